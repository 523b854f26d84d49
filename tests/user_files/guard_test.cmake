# The guard itself, on settings of its own in WORK_DIR: it passes settings that stayed as they
# were, and fails every change a test run could make to them.
#   cmake -DGUARD=<guard.cmake> -DWORK_DIR=<folder> -P guard_test.cmake
cmake_minimum_required(VERSION 3.25)

set(config "${WORK_DIR}/config")
set(settings "${config}/quadrelle")
set(state "${WORK_DIR}/state.txt")
set(ENV{XDG_CONFIG_HOME} "${config}")

# guard(MODE EXPECTED): runs the guard and fails this test unless it passed (0) or failed (1)
# as expected.
function(guard mode expected what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DSTATE=${state} -P ${GUARD}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(expected EQUAL 0 AND NOT result EQUAL 0)
    message(FATAL_ERROR "the guard failed ${what}")
  elseif(expected EQUAL 1 AND result EQUAL 0)
    message(FATAL_ERROR "the guard missed ${what}")
  endif()
endfunction()

# start_with(CONTENT): settings of that content (none: no settings at all), recorded.
macro(start_with content)
  file(REMOVE_RECURSE "${WORK_DIR}")
  if(NOT "${content}" STREQUAL "none")
    file(WRITE "${settings}/quadrelle.conf" "${content}")
  endif()
  guard(record 0 "to record")
endmacro()

start_with(none)
guard(check 0 "settings that were never there")
start_with("[General]\nLastMovieFolder=/home/someone/films\n")
guard(check 0 "settings that stayed")

start_with(none)
file(WRITE "${settings}/quadrelle.conf" "[General]\nLastMovieFolder=/build/tests/movies\n")
guard(check 1 "settings made by the tests")
start_with("[General]\nLastMovieFolder=/home/someone/films\n")
file(WRITE "${settings}/quadrelle.conf" "[General]\nLastMovieFolder=/build/tests/movies\n")
guard(check 1 "rewritten settings")
start_with("[General]\nLastMovieFolder=/home/someone/films\n")
file(WRITE "${settings}/quadrelle.conf.lock" "")
guard(check 1 "a file beside the settings")
start_with("[General]\nLastMovieFolder=/home/someone/films\n")
file(REMOVE "${settings}/quadrelle.conf")
guard(check 1 "removed settings")
file(REMOVE_RECURSE "${WORK_DIR}")
