// What the exe itself declares to Windows.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>
#include <winver.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/WideText.h"
#include "state/Version.h"
#include "support/Scenario.h"

namespace {

namespace fs = std::filesystem;

std::string ExeBytes() {
    std::ifstream in(LEAPFORGE_BINARY, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// A double-click must not open a console beside the window: the exe is a GUI program (subsystem 2,
// IMAGE_SUBSYSTEM_WINDOWS_GUI), and its output still reaches a pipe (every captured test run).
TEST(Win32Program, TheExeIsAGuiProgram) {
    const std::string exe = ExeBytes();
    ASSERT_GT(exe.size(), 0x40u);
    const size_t header = LittleEndian(exe, 0x3C, 4);  // e_lfanew: the "PE\0\0" signature
    ASSERT_EQ(exe.substr(header, 4), std::string("PE\0\0", 4));
    const size_t optionalHeader = header + 4 + 20;
    EXPECT_EQ(LittleEndian(exe, optionalHeader + 68, 2), 2u);
}

// The same sources give the same exe: no time stamp in its header, and no symbols (stripped).
TEST(Win32Program, TheExeIsReproducibleAndStripped) {
    const std::string exe = ExeBytes();
    const size_t header = LittleEndian(exe, 0x3C, 4);
    EXPECT_EQ(LittleEndian(exe, header + 8, 4), 0u) << "TimeDateStamp";
    EXPECT_EQ(LittleEndian(exe, header + 12, 4), 0u) << "PointerToSymbolTable";
    EXPECT_EQ(LittleEndian(exe, header + 16, 4), 0u) << "NumberOfSymbols";
}

// What Explorer shows and the system reads: the icon, the version and the manifest's settings.
TEST(Win32Program, TheExeCarriesItsIconVersionAndManifest) {
    const std::wstring path = lf::platform::WideFromUtf8(LEAPFORGE_BINARY);
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                           ::SizeofResource(module, manifest));
    EXPECT_NE(text.find("PerMonitorV2"), std::string::npos) << text;
    EXPECT_NE(text.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<"),
              std::string::npos)
        << text;
    ::FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                 reinterpret_cast<void**>(&version), &length));
    EXPECT_EQ(lf::platform::Utf8FromWide(version), lf::state::ProgramVersion);
}

// As the zip lays it out: leapforge.exe with games\ beside it. Started without a game, it opens
// the first demo, as a double-click does.
TEST(Win32Program, StartedWithoutAGameTheExeOpensTheFirstDemoBesideIt) {
    lf::testing::Scenario s;
    const fs::path unpacked = s.dir() / "leapforge";
    fs::create_directories(unpacked);
    fs::copy_file(LEAPFORGE_BINARY, unpacked / "leapforge.exe");
    fs::copy(fs::path(LEAPFORGE_SOURCE_DIR) / "games", unpacked / "games", fs::copy_options::recursive);
    lf::testing::Invocation run;
    run.program = unpacked / "leapforge.exe";
    run.frames = 3;
    const lf::testing::RunResult result = s.Run(run);
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(result.traced);
    ASSERT_FALSE(result.trace.turns.empty());
    EXPECT_EQ(result.trace.turns.back().loaded, 1);
}

}  // namespace
