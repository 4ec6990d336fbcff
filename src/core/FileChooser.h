// The built-in open-file chooser as a state: a folder, its entries (folders first, then the
// files the pattern lets through), the selected entry and the first row in view. Keys and clicks
// move the selection, open folders and take a file; the backends only feed them in and show the
// chooser's picture.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace lf::core {

struct ChooserEntry {
    std::string name;  // as the file system has it (UTF-8); ".." for the parent folder
    bool directory = false;
    bool operator==(const ChooserEntry&) const = default;
};

enum class ChooserKey { Up, Down, PageUp, PageDown, Home, End, Enter, Backspace, Escape };
enum class ChooserResult { Open, Chosen, Cancelled };

// Rows of entries in view at once; PageUp and PageDown move by as many.
constexpr size_t ChooserRows = 12;

// Does a directory entry belong in the chooser list? Folders always; files whose name matches
// the pattern ("*.lfa": the extension, without regard to letter case).
bool ChooserShows(const std::string& name, bool isDirectory, const std::string& pattern);

// Where the chooser opens: `initialDir` as a native path, else as a code-page path, else the
// current folder.
std::filesystem::path ChooserStartFolder(const std::string& initialDir);

class FileChooser {
public:
    // Every entry of a folder, unsorted and unfiltered; none when it cannot be read.
    using Lister = std::function<std::vector<ChooserEntry>(const std::filesystem::path& folder)>;

    FileChooser(const std::filesystem::path& folder, std::string pattern, Lister lister);

    ChooserResult Press(ChooserKey key);
    // A click on row `row` of those in view selects its entry; `activate` (a double click) then
    // acts as Enter. Rows below the last entry do nothing.
    ChooserResult Click(size_t row, bool activate);
    // The mouse wheel: up (> 0) or down (< 0) one entry.
    void Wheel(int direction);

    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<ChooserEntry>& Entries() const { return entries_; }
    size_t Selected() const { return selected_; }
    size_t Top() const { return top_; }  // the entry in the first row in view
    // The full native path of the file taken (after ChooserResult::Chosen).
    const std::string& Chosen() const { return chosen_; }

private:
    void Open(const std::filesystem::path& folder);
    ChooserResult Activate();
    void KeepSelectionInView();
    bool HasParent() const;

    std::filesystem::path folder_;
    std::string pattern_;
    Lister lister_;
    std::vector<ChooserEntry> entries_;
    size_t selected_ = 0;
    size_t top_ = 0;
    std::string chosen_;
};

// Lists folders through the file system; the lister keeps a reference to it.
FileChooser::Lister FolderLister(platform::FileSystem& files);

}  // namespace lf::core
