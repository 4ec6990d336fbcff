# The Windows build's backends: Win32 calls only (no SDL, FreeType or fontconfig): sound through
# winmm's MCI, text through GDI, pictures through WIC. Every .cpp in src/platform/win32 belongs to it.
file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp)
# The GIF decoder and the header check are plain C++, shared with the Linux image loader.
add_library(leapforge_win32 STATIC ${WIN32_SOURCES} src/platform/image/GifDecoder.cpp src/platform/image/ImageHeader.cpp)
# The window backend: user32 and gdi32 for the window and its text, comdlg32 for the open dialog,
# shell32 for dropped files, winmm for the timer resolution and MCI's sound, ole32 and
# windowscodecs for WIC's pictures.
target_link_libraries(leapforge_win32 PUBLIC leapforge_core user32 gdi32 comdlg32 shell32 winmm ole32 windowscodecs uuid)
target_compile_definitions(leapforge_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# What platform/NativeServices.h names: files, pictures and text of this build.
add_library(leapforge_native INTERFACE)
target_link_libraries(leapforge_native INTERFACE leapforge_win32)
set(LEAPFORGE_WINDOW_BACKEND leapforge_win32)
set(LEAPFORGE_MAIN src/app/WindowsMain.cpp)
# A GUI program, so a double-click opens no console; it writes to the console it was started from
# (ConnectStandardStreams).
set(LEAPFORGE_MAIN_LINK_OPTIONS -mwindows)
# The games lie in games\ beside the exe, where the zip puts them.
set(LEAPFORGE_GAMES_FROM_PROGRAM games)

# Tests and the demo replays run under Wine, in a prefix of the build's own.
find_program(LEAPFORGE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LEAPFORGE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
    ${LEAPFORGE_WINE})
endif()
