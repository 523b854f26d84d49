# The Debian package carries the desktop entry as the source has it, and recommends the plugins
# that read the other movies the entry offers the program for: builds the package of BUILD_DIR
# into WORK_DIR with cpack, then unpacks it.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<folder> -DDESKTOP_ENTRY=<source .desktop> -P desktop_entry.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB -B "${WORK_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB packages "${WORK_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
endif()

execute_process(COMMAND dpkg-deb -x "${packages}" "${WORK_DIR}/unpacked" COMMAND_ERROR_IS_FATAL ANY)
set(entry "${WORK_DIR}/unpacked/usr/share/applications/quadrelle.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "the package has no desktop entry")
endif()
file(SHA256 "${entry}" packaged)
file(SHA256 "${DESKTOP_ENTRY}" source)
if(NOT packaged STREQUAL source)
  message(FATAL_ERROR "the package's desktop entry is not the source's")
endif()

execute_process(COMMAND dpkg-deb -f "${packages}" Recommends OUTPUT_VARIABLE recommends COMMAND_ERROR_IS_FATAL ANY)
foreach(plugins gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly)
  if(NOT recommends MATCHES "${plugins}")
    message(FATAL_ERROR "the package does not recommend ${plugins}: ${recommends}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
