# The CP932 table (src/platform/charset/Cp932Table.h) taken from the build machine's glibc:
# cmake/MakeCp932Table.cpp is built for the build machine and run there, also when the rest is
# cross-compiled (Windows, the page), where it is built with the machine's own C++ compiler.
#   leapforge_cp932_table(TARGET)  compiles the table's code into TARGET
function(leapforge_cp932_table target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/cp932)
  set(maker_source ${PROJECT_SOURCE_DIR}/cmake/MakeCp932Table.cpp)
  if(CMAKE_CROSSCOMPILING)
    find_program(LEAPFORGE_HOST_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(maker ${dir}/MakeCp932Table)
    add_custom_command(OUTPUT ${maker}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${LEAPFORGE_HOST_CXX} -std=c++20 -O2 -Wall -Wextra ${maker_source} -o ${maker}
      DEPENDS ${maker_source}
      COMMENT "Building the CP932 table maker for the build machine")
  else()
    add_executable(MakeCp932Table ${maker_source})
    set(maker MakeCp932Table)
  endif()
  add_custom_command(OUTPUT ${dir}/Cp932Table.inc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${maker} ${dir}/Cp932Table.inc
    DEPENDS ${maker}
    COMMENT "Writing the CP932 table from glibc's iconv")
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/charset/Cp932Table.cpp ${dir}/Cp932Table.inc)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
