# The user's own settings of the program, before and after the tests that run the window or
# the program: the tests give themselves homes of their own, and this catches any that does
# not. MODE=record writes down every file in the settings folder with its hash into STATE;
# MODE=check fails if the folder now holds anything else.
#   cmake -DMODE=record|check -DSTATE=<file> -P guard.cmake
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{XDG_CONFIG_HOME} AND NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
  set(settings "$ENV{XDG_CONFIG_HOME}/quadrelle")
else()
  set(settings "$ENV{HOME}/.config/quadrelle")
endif()

set(contents "")
if(IS_DIRECTORY "${settings}")
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${settings}" "${settings}/*")
  list(SORT files)
  foreach(name IN LISTS files)
    if(IS_DIRECTORY "${settings}/${name}")
      string(APPEND contents "${name}/\n")
    else()
      file(SHA256 "${settings}/${name}" hash)
      string(APPEND contents "${name} ${hash}\n")
    endif()
  endforeach()
elseif(EXISTS "${settings}")
  file(SHA256 "${settings}" hash)
  set(contents "${hash}\n")
else()
  set(contents "absent\n")
endif()

if(MODE STREQUAL "record")
  file(WRITE "${STATE}" "${contents}")
elseif(MODE STREQUAL "check")
  file(READ "${STATE}" recorded)
  if(NOT recorded STREQUAL contents)
    message(FATAL_ERROR "the tests changed the user's own settings in ${settings}\n"
                        "before:\n${recorded}after:\n${contents}")
  endif()
  message(STATUS "${settings} is as it was before the tests")
else()
  message(FATAL_ERROR "MODE must be record or check")
endif()
