# velvox_add_script_test(NAME name [SCRIPT file.vxs] [EXPECT file.out]
#                        [EXPECT_STDERR file.err] [STDERR_CONTAINS text]
#                        [EXIT code] [STDOUT_LINES n] [ARGS option ...]
#                        [WORKING_DIRECTORY dir] [LABELS label ...]
#                        [ENV NAME=value ...])
#
# A CTest test that runs vxhost in a fresh process (the real loader, binding
# and calls) and checks its stdout exactly against EXPECT, its stderr against
# EXPECT_STDERR or STDERR_CONTAINS, and its exit code (0 unless EXIT says
# otherwise). ENV sets variables for the vxhost process only. Relative file
# names are taken from the calling folder. vxhost loads libvelvox.so from the
# build root unless ARGS name --library.
#
# vxhost runs in the script's folder with the script's file name, so its
# messages read "file.vxs:LINE: ..." whatever the checkout's path; with
# WORKING_DIRECTORY it runs there and gets the script's full path.
#
# The label "pulse" marks tests that need the PulseAudio server; they take
# turns with the other tests that use it.
function(velvox_add_script_test)
  cmake_parse_arguments(ARG ""
    "NAME;SCRIPT;EXPECT;EXPECT_STDERR;STDERR_CONTAINS;EXIT;STDOUT_LINES;WORKING_DIRECTORY"
    "ARGS;LABELS;ENV" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "velvox_add_script_test needs a NAME")
  endif()

  set(script_argument "")
  set(workdir "${CMAKE_CURRENT_BINARY_DIR}")
  if(ARG_SCRIPT)
    get_filename_component(script "${ARG_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARG_WORKING_DIRECTORY)
      set(script_argument "${script}")
    else()
      get_filename_component(workdir "${script}" DIRECTORY)
      get_filename_component(script_argument "${script}" NAME)
    endif()
  endif()
  if(ARG_WORKING_DIRECTORY)
    get_filename_component(workdir "${ARG_WORKING_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()

  set(definitions -DVXHOST=$<TARGET_FILE:vxhost> "-DWORKDIR=${workdir}" "-DSCRIPT=${script_argument}")
  foreach(file EXPECT EXPECT_STDERR)
    if(ARG_${file})
      get_filename_component(path "${ARG_${file}}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND definitions "-D${file}=${path}")
    endif()
  endforeach()
  foreach(value EXIT STDOUT_LINES STDERR_CONTAINS)
    if(DEFINED ARG_${value})
      list(APPEND definitions "-D${value}=${ARG_${value}}")
    endif()
  endforeach()
  if(ARG_ARGS)
    list(JOIN ARG_ARGS "|" joined)
    list(APPEND definitions "-DARGS=${joined}")
  endif()
  if(ARG_ENV)
    list(JOIN ARG_ENV "|" joined)
    list(APPEND definitions "-DENV=${joined}")
  endif()

  add_test(NAME ${ARG_NAME}
    COMMAND ${CMAKE_COMMAND} ${definitions} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_script_test.cmake)

  velvox_test_properties(properties LABELS ${ARG_LABELS})
  set_tests_properties(${ARG_NAME} PROPERTIES ${properties})
endfunction()
