# Registers a GoogleTest executable with CTest one test suite per entry: a process runs a whole suite,
# so process start-up (sanitizers, Qt, leak check at exit) is paid once per suite, not once per case.
# `ctest -R Suite` still selects, and GoogleTest's output names every failing case.
#
# At configure time corvana_add_test_suites() writes a small file that CTest includes; at test time that
# file lists the executable's suites (again only when the executable changed) and adds one test per suite,
# named <executable without _tests>.<Suite>, running --gtest_filter=<Suite>.*.
#
# In script mode (cmake -P, or included by CTest with CORVANA_SUITES_EXECUTABLE set) this file does
# the listing.

if(CMAKE_SCRIPT_MODE_FILE OR DEFINED CORVANA_SUITES_EXECUTABLE)
  # Listing: writes CORVANA_SUITES_FILE with an add_test() per suite of CORVANA_SUITES_EXECUTABLE.
  execute_process(
    COMMAND "${CORVANA_SUITES_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE _listing
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _result
    TIMEOUT 120)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${CORVANA_SUITES_EXECUTABLE} failed (${_result}):\n${_listing}\n${_errors}")
  endif()
  string(REPLACE ";" "," _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  set(_script "")
  foreach(_line IN LISTS _lines)
    # Suite lines start in the first column and end in '.', maybe followed by a '# TypeParam' comment.
    if(_line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      string(APPEND _script
        "add_test([==[${CORVANA_SUITES_PREFIX}.${_suite}]==] [==[${CORVANA_SUITES_EXECUTABLE}]==] "
        "[==[--gtest_filter=${_suite}.*]==])\n")
    endif()
  endforeach()
  if(_script STREQUAL "")
    message(FATAL_ERROR "${CORVANA_SUITES_EXECUTABLE} lists no test suite")
  endif()
  file(WRITE "${CORVANA_SUITES_FILE}" "${_script}")
  unset(CORVANA_SUITES_EXECUTABLE)
  return()
endif()

set(_CORVANA_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# corvana_add_test_suites(<target>)
function(corvana_add_test_suites target)
  string(REGEX REPLACE "_tests$" "" prefix "${target}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${suites_file}]==] OR NOT [==[${suites_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==])
    set(CORVANA_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
    set(CORVANA_SUITES_FILE [==[${suites_file}]==])
    set(CORVANA_SUITES_PREFIX [==[${prefix}]==])
    include([==[${_CORVANA_TEST_SUITES_SCRIPT}]==])
  endif()
  include([==[${suites_file}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
