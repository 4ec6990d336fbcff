# The Linux build's backends: SDL2 for the window and sound, FreeType for text, libpng, libjpeg and
# SDL2_image (PNG writing) for pictures, POSIX calls for files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# Text output through FreeType and fontconfig, shared by both backends.
file(GLOB TEXT_SOURCES CONFIGURE_DEPENDS src/platform/text/*.cpp)
add_library(leapforge_text STATIC ${TEXT_SOURCES})
target_link_libraries(leapforge_text PUBLIC leapforge_core PkgConfig::FREETYPE PkgConfig::FONTCONFIG)

# Image files through the shared decoders over libpng and libjpeg, written through SDL2_image (no
# window needed), shared by both backends.
add_library(leapforge_image STATIC ${LEAPFORGE_PICTURE_SOURCES} src/platform/image/SdlPngWriter.cpp)
target_link_libraries(leapforge_image PUBLIC leapforge_core leapforge_posix PkgConfig::LIBPNG PkgConfig::LIBJPEG
  PkgConfig::SDL2_IMAGE PkgConfig::SDL2)

# Files through POSIX calls, shared by both backends.
file(GLOB POSIX_SOURCES CONFIGURE_DEPENDS src/platform/posix/*.cpp)
add_library(leapforge_posix STATIC ${POSIX_SOURCES})
target_link_libraries(leapforge_posix PUBLIC leapforge_core)

# What platform/NativeServices.h names: files, pictures and text of this build.
add_library(leapforge_native INTERFACE)
target_link_libraries(leapforge_native INTERFACE leapforge_posix leapforge_text leapforge_image)

file(GLOB SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
add_library(leapforge_sdl STATIC ${SDL_SOURCES})
target_link_libraries(leapforge_sdl PUBLIC leapforge_core leapforge_posix leapforge_text leapforge_image
  PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
set(LEAPFORGE_WINDOW_BACKEND leapforge_sdl)
set(LEAPFORGE_MAIN src/app/Main.cpp)
