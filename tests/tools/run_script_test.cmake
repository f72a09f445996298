# Runs vxhost once and checks what it did. Called as
#   cmake -DVXHOST=... -DWORKDIR=... [-DSCRIPT=...] [-DARGS=a|b|c] [-DEXIT=n]
#         [-DEXPECT=file] [-DEXPECT_STDERR=file] [-DSTDERR_CONTAINS=text]
#         [-DSTDOUT_LINES=n] [-DENV=NAME=value|...] -P run_script_test.cmake
# ARGS separates vxhost's options with "|"; ENV sets variables for vxhost
# alone (a preloaded library must not reach this cmake process, which a
# sanitizer runtime would break). stdout must equal EXPECT byte for
# byte, stderr must equal EXPECT_STDERR or contain STDERR_CONTAINS, and the
# exit code must be EXIT (0 when not given).
cmake_minimum_required(VERSION 3.25)

set(command "${VXHOST}")
if(DEFINED ENV AND NOT ENV STREQUAL "")
  string(REPLACE "|" ";" environment "${ENV}")
  set(command "${CMAKE_COMMAND}" -E env ${environment} "${VXHOST}")
endif()
if(DEFINED ARGS AND NOT ARGS STREQUAL "")
  string(REPLACE "|" ";" option_list "${ARGS}")
  list(APPEND command ${option_list})
endif()
if(DEFINED SCRIPT AND NOT SCRIPT STREQUAL "")
  list(APPEND command "${SCRIPT}")
endif()
if(NOT DEFINED EXIT OR EXIT STREQUAL "")
  set(EXIT 0)
endif()

execute_process(COMMAND ${command}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE actual_stdout
  ERROR_VARIABLE actual_stderr)

set(failures "")
if(NOT exit_code STREQUAL "${EXIT}")
  string(APPEND failures "exit code ${exit_code}, expected ${EXIT}\n")
endif()
if(DEFINED EXPECT AND NOT EXPECT STREQUAL "")
  file(READ "${EXPECT}" expected_stdout)
  if(NOT actual_stdout STREQUAL expected_stdout)
    string(APPEND failures "stdout differs from ${EXPECT}; expected:\n${expected_stdout}\n")
  endif()
endif()
if(DEFINED EXPECT_STDERR AND NOT EXPECT_STDERR STREQUAL "")
  file(READ "${EXPECT_STDERR}" expected_stderr)
  if(NOT actual_stderr STREQUAL expected_stderr)
    string(APPEND failures "stderr differs from ${EXPECT_STDERR}; expected:\n${expected_stderr}\n")
  endif()
endif()
if(DEFINED STDERR_CONTAINS AND NOT STDERR_CONTAINS STREQUAL "")
  string(FIND "${actual_stderr}" "${STDERR_CONTAINS}" found)
  if(found EQUAL -1)
    string(APPEND failures "stderr does not contain \"${STDERR_CONTAINS}\"\n")
  endif()
endif()
if(DEFINED STDOUT_LINES AND NOT STDOUT_LINES STREQUAL "")
  string(REGEX MATCHALL "\n" newlines "${actual_stdout}")
  list(LENGTH newlines line_count)
  if(NOT line_count EQUAL STDOUT_LINES)
    string(APPEND failures "stdout has ${line_count} lines, expected ${STDOUT_LINES}\n")
  endif()
endif()

if(failures)
  list(JOIN command " " command_line)
  message(FATAL_ERROR "${failures}\ncommand: ${command_line}\nin: ${WORKDIR}\n"
    "--- stdout ---\n${actual_stdout}--- stderr ---\n${actual_stderr}--- end ---")
endif()
