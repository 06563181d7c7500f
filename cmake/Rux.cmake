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

# Includes are written from the project root ("engine/api/engine_api.h"), so every target compiles with
# the root as include path. What keeps that from hiding a missing dependency is the include check: each
# target names the folder it is built from (rux_folder), and the test IncludeCheck.IncludesFollowTheLinks
# (cmake/check_includes.cmake) fails for any #include of a header whose folder belongs to a target that
# the including target does not link, directly or through its dependencies. A subfolder that another
# target names belongs to that target (engine/run/library to the engine library, not to rux_run).
#
# rux_folder(<target> <folder> [<folder of shared helpers>...]): <target> is built from <folder>; the
# further folders are ones it may include from without linking a target for them (the tests' helpers).
function(rux_folder target folder)
  set_property(TARGET ${target} PROPERTY RUX_FOLDER ${folder})
  set_property(TARGET ${target} PROPERTY RUX_FREE_FOLDERS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY RUX_FOLDER_TARGETS ${target})
endfunction()

# The targets of ours that Target links, directly or through its dependencies.
function(_rux_linked_targets target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l} AND NOT l IN_LIST seen)
        get_target_property(aliased ${l} ALIASED_TARGET)
        if(NOT aliased)
          list(APPEND seen ${l})
          list(APPEND todo ${l})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes what the include check needs (every named folder with the folders its target may include from)
# and adds the check as a test. Called once, after every target exists.
function(rux_add_include_check)
  get_property(targets GLOBAL PROPERTY RUX_FOLDER_TARGETS)
  set(map "")
  foreach(t ${targets})
    get_target_property(folder ${t} RUX_FOLDER)
    get_target_property(free ${t} RUX_FREE_FOLDERS)
    set(allowed ${folder})
    _rux_linked_targets(${t} linked)
    foreach(l ${linked})
      get_target_property(f ${l} RUX_FOLDER)
      if(f)
        list(APPEND allowed ${f})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    list(JOIN allowed "," allowed)
    if(NOT free)
      set(free "")
    endif()
    list(JOIN free "," free)
    string(APPEND map "${t}|${folder}|${allowed}|${free}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/include_map.txt "${map}")
  if(RUX_TESTS)
    add_test(NAME IncludeCheck.IncludesFollowTheLinks
             COMMAND ${CMAKE_COMMAND} -DMAP=${PROJECT_BINARY_DIR}/include_map.txt
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
    set_tests_properties(IncludeCheck.IncludesFollowTheLinks PROPERTIES LABELS layout)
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
  rux_folder(${name} ${ARG_DIR})
endfunction()
