# The page's build (emcmake, Emscripten 3.1.6): the web backend, with the desktop's FreeType text,
# picture decoders and POSIX files on Emscripten's file system. scripts/build-web builds FreeType,
# libpng, libjpeg-turbo and zlib first, and names them here (the CP932 table: cmake/Cp932Table.cmake).
set(LEAPFORGE_DEPS_PREFIX "" CACHE PATH "Where FreeType, libpng, libjpeg and zlib were installed (scripts/build-web)")
foreach(needed lib/libfreetype.a lib/libpng16.a lib/libjpeg.a lib/libz.a)
  if(NOT EXISTS ${LEAPFORGE_DEPS_PREFIX}/${needed})
    message(FATAL_ERROR "No ${needed} under LEAPFORGE_DEPS_PREFIX (${LEAPFORGE_DEPS_PREFIX}): build with scripts/build-web")
  endif()
endforeach()

# The core reports failures by exceptions: they must be caught, not abort the program. size_t is 32
# bits here: the core's guards against sizes beyond 4 GB can never fire, and say so. Emscripten's
# C++ library lacks a few C++20 pieces, filled in by LibraryShims.h before every source.
target_compile_options(leapforge_core PUBLIC -fexceptions -Wno-tautological-constant-out-of-range-compare
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/LibraryShims.h")
target_link_options(leapforge_core PUBLIC -fexceptions)
# The page lays the demo games in /leapforge/games and runs the program from /leapforge/bin.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/InstalledGames.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  LEAPFORGE_GAMES_FROM_PROGRAM="../games")

# The web backend (every .cpp in src/platform/web) with the desktop's POSIX files, picture decoders
# and FreeType text: pictures and text as the desktop gives them.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(leapforge_web STATIC ${WEB_SOURCES}
  src/platform/posix/PosixFiles.cpp src/platform/posix/NativeFiles.cpp
  ${LEAPFORGE_PICTURE_SOURCES} src/platform/image/LibpngWriter.cpp
  src/platform/text/FreeTypeText.cpp)
target_include_directories(leapforge_web PUBLIC ${LEAPFORGE_DEPS_PREFIX}/include ${LEAPFORGE_DEPS_PREFIX}/include/freetype2)
target_link_libraries(leapforge_web PUBLIC leapforge_core
  ${LEAPFORGE_DEPS_PREFIX}/lib/libfreetype.a ${LEAPFORGE_DEPS_PREFIX}/lib/libpng16.a ${LEAPFORGE_DEPS_PREFIX}/lib/libjpeg.a
  ${LEAPFORGE_DEPS_PREFIX}/lib/libz.a)
# What the page's scripts (web/) expect of the program. The frame loop blocks: its sleeps and the
# page's dialogs await the browser through ASYNCIFY; only these imports may
# unwind, which keeps the instrumented code small.
set(ASYNC_IMPORTS "lf_web_sleep_until,lf_web_message_box,lf_web_choose_file")
target_link_options(leapforge_web INTERFACE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[${ASYNC_IMPORTS}] -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sMODULARIZE -sEXPORT_NAME=createLeapforge -sENVIRONMENT=web,node
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM
  -sEXPORTED_RUNTIME_METHODS=[callMain,FS,IDBFS,HEAPU8,UTF8ToString,stringToUTF8,lengthBytesUTF8]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -lidbfs.js)

# What platform/NativeServices.h names: files, pictures and text of this build.
add_library(leapforge_native INTERFACE)
target_link_libraries(leapforge_native INTERFACE leapforge_web)
set(LEAPFORGE_WINDOW_BACKEND leapforge_web)
set(LEAPFORGE_MAIN src/app/WebMain.cpp)
