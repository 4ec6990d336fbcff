/*
 * Holds one folder's list and moves a selection through it. The constructor and every change of
 * folder go through Open, which asks the lister, filters, sorts and starts again at the top. Press
 * and Wheel change the selection and then pull the view after it; Enter and a double click meet in
 * Activate, which opens a folder or stores the path of a file. A caller reads that path once it
 * has been told Chosen.
 */
#include "core/FileChooser.h"

#include <algorithm>
#include <cctype>

#include "core/CodePage.h"
#include "core/NativePath.h"

namespace lf::core {

namespace fs = std::filesystem;

bool ChooserShows(const std::string& name, bool isDirectory, const std::string& pattern) {
    if (isDirectory) return true;
    if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
    // A pattern that does not begin with "*." must equal the whole name, letter case included.
    if (pattern.rfind("*.", 0) != 0) return name == pattern;
    std::string extension = pattern.substr(1);
    // "*.lfa" leaves ".lfa", and a name must be longer than that, so a bare ".lfa" does not match.
    if (name.size() <= extension.size()) return false;
    std::string tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

FileChooser::Lister FolderLister(platform::FileSystem& files) {
    return [&files](const fs::path& folder) {
        std::vector<ChooserEntry> entries;
        std::optional<std::vector<platform::DirectoryEntry>> listed = files.ListDirectory(Utf8FromPath(folder));
        // An unreadable folder looks like an empty one, and Open still adds ".." as a way out.
        if (!listed) return entries;
        for (platform::DirectoryEntry& entry : *listed)
            entries.push_back({std::move(entry.name), entry.kind == platform::FileKind::Directory});
        return entries;
    };
}

fs::path ChooserStartFolder(const std::string& initialDir) {
    std::error_code ec;
    fs::path dir = PathFromUtf8(initialDir);
    // The error_code overloads make a missing or unreadable folder fail the test instead of
    // throwing.
    if (!fs::is_directory(dir, ec)) dir = PathFromUtf8(AnsiToUtf8(initialDir));
    if (!fs::is_directory(dir, ec)) dir = fs::current_path(ec);
    return dir;
}

FileChooser::FileChooser(const fs::path& folder, std::string pattern, Lister lister)
    : pattern_(std::move(pattern)), lister_(std::move(lister)) {
    // Open already needs the pattern and the lister, so both must be set in the initialiser list.
    Open(folder);
}

// The root has itself as its parent path, so the first test alone would offer ".." there for ever.
bool FileChooser::HasParent() const { return folder_.has_parent_path() && folder_ != folder_.root_path(); }

void FileChooser::Open(const fs::path& folder) {
    folder_ = folder.lexically_normal();
    entries_.clear();
    for (ChooserEntry& entry : lister_(folder_)) {
        if (entry.name.empty() || entry.name[0] == '.') continue;  // hidden files, and "." and ".."
        if (ChooserShows(entry.name, entry.directory, pattern_)) entries_.push_back(std::move(entry));
    }
    std::sort(entries_.begin(), entries_.end(), [](const ChooserEntry& a, const ChooserEntry& b) {
        if (a.directory != b.directory) return a.directory;
        // Compares bytes, so capitals come first: "Zoo" stands before "apple".
        return a.name < b.name;
    });
    // Added after sorting so that it stays first. The listing's own ".." was dropped above with
    // the dot names.
    if (HasParent()) entries_.insert(entries_.begin(), {"..", true});
    selected_ = top_ = 0;
}

ChooserResult FileChooser::Press(ChooserKey key) {
    // An empty list gives 0 here, as size() - 1 would wrap to a huge index.
    const size_t last = entries_.empty() ? 0 : entries_.size() - 1;
    switch (key) {
        case ChooserKey::Up:
            if (selected_ > 0) --selected_;
            break;
        case ChooserKey::Down:
            if (selected_ < last) ++selected_;
            break;
        case ChooserKey::PageUp:
            // Compared before subtracting because the index is unsigned: 20 goes to 8, and 5 goes
            // to 0.
            selected_ = selected_ > ChooserRows ? selected_ - ChooserRows : 0;
            break;
        case ChooserKey::PageDown:
            selected_ = std::min(last, selected_ + ChooserRows);
            break;
        case ChooserKey::Home:
            selected_ = 0;
            break;
        case ChooserKey::End:
            selected_ = last;
            break;
        case ChooserKey::Backspace:
            if (HasParent()) Open(folder_.parent_path());
            break;
        case ChooserKey::Escape:
            return ChooserResult::Cancelled;
        case ChooserKey::Enter:
            return Activate();
    }
    KeepSelectionInView();
    return ChooserResult::Open;
}

ChooserResult FileChooser::Click(size_t row, bool activate) {
    size_t index = top_ + row;
    // The row test also catches a negative row converted to size_t: -1 would wrap `index` to top_
    // - 1, an entry out of view.
    if (row >= ChooserRows || index >= entries_.size()) return ChooserResult::Open;
    selected_ = index;
    return activate ? Activate() : ChooserResult::Open;
}

void FileChooser::Wheel(int direction) {
    if (direction > 0 && selected_ > 0) --selected_;
    if (direction < 0 && selected_ + 1 < entries_.size()) ++selected_;
    KeepSelectionInView();
}

ChooserResult FileChooser::Activate() {
    if (selected_ < entries_.size()) {
        const ChooserEntry& entry = entries_[selected_];
        if (entry.name == "..") {
            Open(folder_.parent_path());
        } else if (entry.directory) {
            // Open clears the list that `entry` refers to, so the new path is built before the
            // call and `entry` must not be used after it.
            Open(folder_ / PathFromUtf8(entry.name));
        } else {
            chosen_ = Utf8FromPath(folder_ / PathFromUtf8(entry.name));
            return ChooserResult::Chosen;
        }
    }
    KeepSelectionInView();
    return ChooserResult::Open;
}

void FileChooser::KeepSelectionInView() {
    // Moves the view no further than needed: with top_ at 0, selecting entry 12 gives top_ = 12 -
    // 12 + 1 = 1, which puts it in the last row.
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + ChooserRows) top_ = selected_ - ChooserRows + 1;
}

}  // namespace lf::core
