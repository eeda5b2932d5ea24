# Runs CheckLayering.cmake on each small tree under tests/data/layering/ and fails unless each gives what its
# case.cmake expects:
#
#   cmake -DSOURCE_DIR=<root> -P CheckLayeringCases.cmake
#
# A case.cmake sets LIBRARIES and the <LIB>_FLOORS of its tree as the real run passes them, and EXPECT: a
# regular expression the check's output must match when the check fails, or empty for a tree the check must
# pass. A tree that passes shows that the faults of the others are what fails them. SAYS, when set, is a
# regular expression the output must match as well, failing or passing.

cmake_policy(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayeringCases.cmake needs SOURCE_DIR")
endif()

set(_failures 0)

function(_run_case dir)
  unset(EXPECT)
  unset(SAYS)
  include("${dir}/case.cmake")
  if(NOT DEFINED EXPECT OR NOT DEFINED LIBRARIES)
    message("${dir}/case.cmake: sets neither EXPECT nor LIBRARIES")
    set(_failed TRUE PARENT_SCOPE)
    return()
  endif()
  set(_args "-DSOURCE_DIR=${dir}" "-DLIBRARIES=${LIBRARIES}")
  string(REPLACE "|" ";" _libs "${LIBRARIES}")
  foreach(_lib IN LISTS _libs)
    string(TOUPPER "${_lib}" _upper)
    if(DEFINED ${_upper}_FLOORS)
      list(APPEND _args "-D${_upper}_FLOORS=${${_upper}_FLOORS}")
    endif()
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" ${_args} -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayering.cmake"
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  get_filename_component(_name "${dir}" NAME)
  set(_failed FALSE)
  if(EXPECT STREQUAL "")
    if(NOT _result EQUAL 0)
      message("${_name}: the check fails on a tree without faults:\n${_out}")
      set(_failed TRUE)
    else()
      message(STATUS "${_name}: passes, as expected")
    endif()
  elseif(_result EQUAL 0)
    message("${_name}: the check passes, expected a failure matching '${EXPECT}'")
    set(_failed TRUE)
  elseif(NOT _out MATCHES "${EXPECT}")
    message("${_name}: the check fails without '${EXPECT}':\n${_out}")
    set(_failed TRUE)
  else()
    message(STATUS "${_name}: as expected")
  endif()
  if(DEFINED SAYS AND NOT _out MATCHES "${SAYS}")
    message("${_name}: the check does not say '${SAYS}':\n${_out}")
    set(_failed TRUE)
  endif()
  set(_failed ${_failed} PARENT_SCOPE)
endfunction()

file(GLOB _cases LIST_DIRECTORIES true "${SOURCE_DIR}/tests/data/layering/*")
list(LENGTH _cases _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no cases under ${SOURCE_DIR}/tests/data/layering")
endif()
foreach(_case IN LISTS _cases)
  if(IS_DIRECTORY "${_case}")
    _run_case("${_case}")
    if(_failed)
      math(EXPR _failures "${_failures} + 1")
    endif()
  endif()
endforeach()
if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} of ${_count} layering case(s) went otherwise than expected")
endif()
