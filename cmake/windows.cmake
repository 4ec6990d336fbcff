# The Windows build's backends: Win32 calls (no SDL, FreeType or fontconfig): sound through winmm's
# MCI, text through GDI, pictures through the shared loader and decoders over libpng and
# libjpeg-turbo, cross-built by scripts/windows-deps over Debian's MinGW-w64 zlib. Every .cpp in
# src/platform/win32 belongs to it.
set(LEAPFORGE_WINDOWS_DEPS_PREFIX ${CMAKE_SOURCE_DIR}/build/windows-deps/prefix CACHE PATH
  "Where libpng and libjpeg were cross-built (scripts/windows-deps)")
foreach(needed lib/libpng16.a lib/libjpeg.a)
  if(NOT EXISTS ${LEAPFORGE_WINDOWS_DEPS_PREFIX}/${needed})
    message(FATAL_ERROR "No ${needed} under LEAPFORGE_WINDOWS_DEPS_PREFIX (${LEAPFORGE_WINDOWS_DEPS_PREFIX}): run scripts/windows-deps")
  endif()
endforeach()
file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp)
add_library(leapforge_win32 STATIC ${WIN32_SOURCES} ${LEAPFORGE_PICTURE_SOURCES} src/platform/image/LibpngWriter.cpp)
target_include_directories(leapforge_win32 PUBLIC ${LEAPFORGE_WINDOWS_DEPS_PREFIX}/include)
# The window backend: user32 and gdi32 for the window and its text, comdlg32 for the open dialog,
# shell32 for dropped files, winmm for the timer resolution and MCI's sound, ole32 for COM.
target_link_libraries(leapforge_win32 PUBLIC leapforge_core user32 gdi32 comdlg32 shell32 winmm ole32 uuid
  ${LEAPFORGE_WINDOWS_DEPS_PREFIX}/lib/libpng16.a ${LEAPFORGE_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a z)
target_compile_definitions(leapforge_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# What platform/NativeServices.h names: files, pictures and text of this build.
add_library(leapforge_native INTERFACE)
target_link_libraries(leapforge_native INTERFACE leapforge_win32)
set(LEAPFORGE_WINDOW_BACKEND leapforge_win32)
# The exe's resources: the icon drawn for Linux packed as an .ico, version information and a
# manifest (per-monitor DPI aware, long paths).
enable_language(RC)
set(LEAPFORGE_ICO ${CMAKE_BINARY_DIR}/packaging/leapforge.ico)
set(LEAPFORGE_ICON_SIZES 16 32 48 64 128 256)
list(TRANSFORM LEAPFORGE_ICON_SIZES REPLACE "(.+)" "${CMAKE_SOURCE_DIR}/packaging/icon/leapforge-\\1.png"
     OUTPUT_VARIABLE LEAPFORGE_ICON_PNGS)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${LEAPFORGE_ICO}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/windows/make-ico.py ${LEAPFORGE_ICO} ${LEAPFORGE_ICON_PNGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/make-ico.py ${LEAPFORGE_ICON_PNGS})
string(REPLACE "." "," LEAPFORGE_VERSION_COMMAS "${PROJECT_VERSION},0")
set(LEAPFORGE_FILE_VERSION "${PROJECT_VERSION}.0")
set(LEAPFORGE_MANIFEST ${CMAKE_BINARY_DIR}/packaging/leapforge.manifest)
configure_file(packaging/windows/leapforge.manifest ${LEAPFORGE_MANIFEST} @ONLY)
configure_file(packaging/windows/leapforge.rc.in ${CMAKE_BINARY_DIR}/packaging/leapforge.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/packaging/leapforge.rc PROPERTIES
  OBJECT_DEPENDS "${LEAPFORGE_ICO};${LEAPFORGE_MANIFEST}")
set(LEAPFORGE_MAIN src/app/WindowsMain.cpp ${CMAKE_BINARY_DIR}/packaging/leapforge.rc)
# A GUI program, so a double-click opens no console; it writes to the console it was started from
# (ConnectStandardStreams).
# Stripped, and with no time stamp in its header: the same sources give the same exe.
set(LEAPFORGE_MAIN_LINK_OPTIONS -mwindows -s -Wl,--no-insert-timestamp)
# The games lie in games\ beside the exe, where the zip puts them.
set(LEAPFORGE_GAMES_FROM_PROGRAM games)

# Tests and the demo replays run under Wine, in a prefix of the build's own.
find_program(LEAPFORGE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LEAPFORGE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
    ${LEAPFORGE_WINE})
endif()
