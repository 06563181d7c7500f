# Build helpers shared by every folder: one static library per layer, sources found by glob so that
# adding a file needs no edit here, and one warning/sanitizer policy for all of our own code.

if(RUX_SANITIZE)
  string(REPLACE ";" "," _rux_san "${RUX_SANITIZE}")
  add_compile_options(-fsanitize=${_rux_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_rux_san})
endif()

# Fuzzing instruments all of our code for libFuzzer's coverage and runs it under AddressSanitizer and
# UndefinedBehaviorSanitizer; only the fuzz targets themselves link the fuzzer's main.
if(RUX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RUX_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

function(rux_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(RUX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# rux_library(<name> DIR <folder> [DEPS <libs>...] [EXCLUDE <regex>])
# Every .cpp below <folder> (recursively) becomes part of the static library <name>.
function(rux_library name)
  cmake_parse_arguments(ARG "" "DIR;EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    rux_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
