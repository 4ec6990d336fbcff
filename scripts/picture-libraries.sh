# The picture libraries every build decodes through, built from Debian's source packages into a
# prefix of static libraries: what scripts/build-web does with emcc and scripts/windows-deps with
# MinGW-w64. Source scripts/debian-sources.sh first, then this file, with `deps` (the folder of
# sources and logs), `prefix` (where the libraries go), `jobs` and `cmake_launcher` (a command that
# runs cmake for the target, e.g. emcmake, or nothing) set, and the target's CMake options in
# `target_options`.
# shellcheck shell=bash

# Configures, builds and installs one CMake project as a static library; its log is kept.
build_cmake_dep() {
  local name=$1 source=$2
  shift 2
  quietly "$deps/$name.configure.log" ${cmake_launcher:+"$cmake_launcher"} cmake -S "$source" \
    -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "${target_options[@]}" "$@"
  quietly "$deps/$name.build.log" cmake --build "$deps/build-$name" -j"$jobs"
  quietly "$deps/$name.install.log" cmake --install "$deps/build-$name"
}

# libpng over the zlib at $1 (its header folder) and $2 (its library), once.
build_libpng() {
  [ -e "$prefix/lib/libpng16.a" ] && return 0
  echo "Building libpng"
  fetch_source libpng1.6
  build_cmake_dep libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$1" -DZLIB_LIBRARY="$2" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
}

# libjpeg-turbo's libjpeg (the 6.2 interface the Linux desktop links), once, with the target's extra
# CMake options. Its SIMD code gives the same pixels as its C code, so the C code serves every target.
build_libjpeg() {
  [ -e "$prefix/lib/libjpeg.a" ] && return 0
  echo "Building libjpeg-turbo"
  fetch_source libjpeg-turbo
  build_cmake_dep libjpeg "$(source_dir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF "$@"
}
