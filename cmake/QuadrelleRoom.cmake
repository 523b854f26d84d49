# A room exports a folder of its own in the build tree that holds nothing but the room, reached
# by the room's path ("media" -> rooms/media/media), so that "media/gst_handle.h" resolves for the
# targets that link the room and for no other. Exporting the project's root instead would let
# any room include any other, and a wrong-way include would build.
function(quadrelle_room_includes target scope)
  file(RELATIVE_PATH room "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(folder "${PROJECT_BINARY_DIR}/rooms/${room}")
  set(link "${folder}/${room}")
  get_filename_component(parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${link}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${folder}")
endfunction()
