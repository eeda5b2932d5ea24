# Helpers that keep the per-folder CMake files short.
#
# Sources are picked up by glob (CONFIGURE_DEPENDS), so adding a file to a folder needs no CMake edit.

include(${CMAKE_CURRENT_LIST_DIR}/CorvanaTestSuites.cmake)

set(CORVANA_PCH_QT   "${CMAKE_SOURCE_DIR}/cmake/pch/qt_pch.h")
set(CORVANA_PCH_ARMA "${CMAKE_SOURCE_DIR}/cmake/pch/arma_pch.h")

# AUTOMOC under Ninja re-runs only when a file its depfile names changes, so a header added since the
# last build (found by the glob) was never mocced until the build folder was cleared. When the list of a
# target's sources changes, the configure run the glob triggers drops the autogen stamp: the step then
# runs again and scans every header.
function(corvana_autogen_follows_sources target)
  get_target_property(_sources ${target} SOURCES)
  list(JOIN _sources "\n" _content)
  set(_listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(_previous "")
  if(EXISTS "${_listing}")
    file(READ "${_listing}" _previous)
  endif()
  if(NOT _previous STREQUAL _content)
    file(WRITE "${_listing}" "${_content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# corvana_add_library(<target> DIRS <dir>... [EXCLUDE <file>...] [LINK <lib>...] [ARMADILLO])
# A static library from every .cpp/.h below the given folders (relative to the current source dir), but the
# excluded files (a program's main, say).
function(corvana_add_library target)
  cmake_parse_arguments(ARG "ARMADILLO" "" "DIRS;EXCLUDE;LINK" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS ARG_EXCLUDE)
    string(REPLACE "." "\\." file "${file}")
    list(FILTER sources EXCLUDE REGEX "/${file}$")
  endforeach()
  add_library(${target} STATIC ${sources})
  corvana_autogen_follows_sources(${target})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC Qt5::Core ${ARG_LINK})
  if(ARG_ARMADILLO)
    target_link_libraries(${target} PUBLIC Corvana::Armadillo)
    target_precompile_headers(${target} PRIVATE "${CORVANA_PCH_QT}" "${CORVANA_PCH_ARMA}")
  else()
    target_precompile_headers(${target} PRIVATE "${CORVANA_PCH_QT}")
  endif()
endfunction()

# corvana_add_test(<target> DIRS <dir>... LINK <lib>...)
# One GoogleTest executable from every .cpp below the given folders, with the shared test main.
function(corvana_add_test target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  add_executable(${target} ${sources})
  corvana_autogen_follows_sources(${target})
  # The resources are linked directly: an object library's objects reach only the targets that link it
  # themselves, and a static archive would drop their unreferenced initialisers.
  target_link_libraries(${target} PRIVATE corvana_testmain corvana_resources ${ARG_LINK})
  target_precompile_headers(${target} PRIVATE "${CORVANA_PCH_QT}" <gtest/gtest.h>)
  # Optimised, GCC 12 takes the tests' writes through QByteArray::data() for writes into Qt's shared
  # empty header and Armadillo's local-buffer branch for a free of the stack: false alarms, seen only
  # where tests patch images in place.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-free-nonheap-object)
  endif()
  corvana_add_test_suites(${target})
  # CTest runs each suite in a process of its own, where state one suite leaves behind never meets the
  # next; the whole executable in one process is where such a coupling shows.
  if(CORVANA_WHOLE_TESTS)
    add_test(NAME whole.${target} COMMAND ${target})
    set_tests_properties(whole.${target} PROPERTIES LABELS whole TIMEOUT 1800)
  endif()
endfunction()
