# Builds a target that must compile and targets that must not, failing unless each goes as expected:
#
#   cmake -DBUILD_DIR=<build> -DGOOD=<target> -DBAD=<target>|<target>... -DEXPECT=<regex> -P CheckCompileFails.cmake
#
# A bad target must fail with output matching EXPECT (the compiler's message for the planted fault), so
# that a fault of another kind (a missing include, a typo) does not pass for the one it plants. The good
# target, of the same source without the plant, shows that the source compiles otherwise.

cmake_policy(VERSION 3.25)

foreach(_var BUILD_DIR GOOD BAD EXPECT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "CheckCompileFails.cmake needs ${_var}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${GOOD}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${GOOD}: does not compile without a planted fault:\n${_out}")
endif()
message(STATUS "${GOOD}: compiles, as expected")

string(REPLACE "|" ";" _bad "${BAD}")
set(_failures 0)
foreach(_target IN LISTS _bad)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${_target}"
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(_result EQUAL 0)
    message("${_target}: compiles, expected a failure matching '${EXPECT}'")
    math(EXPR _failures "${_failures} + 1")
  elseif(NOT _out MATCHES "${EXPECT}")
    message("${_target}: fails without '${EXPECT}':\n${_out}")
    math(EXPR _failures "${_failures} + 1")
  else()
    message(STATUS "${_target}: does not compile, as expected")
  endif()
endforeach()
if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} planted fault(s) went otherwise than expected")
endif()
