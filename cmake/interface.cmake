# Builds the interface with Vite whenever its sources change, so every build
# of the programs embeds the current interface.

set(TAVREL_UI_DIR "${CMAKE_SOURCE_DIR}/ui")
set(TAVREL_UI_DIST "${CMAKE_BINARY_DIR}/ui-dist")
file(GLOB_RECURSE _ui_sources CONFIGURE_DEPENDS
     "${TAVREL_UI_DIR}/src/*" "${TAVREL_UI_DIR}/public/*")
list(FILTER _ui_sources EXCLUDE REGEX "\\.test\\.tsx?$")

add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/ui-dist.stamp"
  COMMAND ${TAVREL_WITH_NODE} "TAVREL_CONFIG=${TAVREL_DEPLOYMENT}" ${NPM} run --silent build -- --outDir "${TAVREL_UI_DIST}" --emptyOutDir --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/ui-dist.stamp"
  WORKING_DIRECTORY "${TAVREL_UI_DIR}"
  DEPENDS ${_ui_sources} "${TAVREL_UI_DIR}/index.html" "${TAVREL_UI_DIR}/vite.config.ts"
          "${TAVREL_UI_DIR}/package-lock.json" "${TAVREL_UI_DIR}/tsconfig.json" "${TAVREL_DEPLOYMENT}"
  COMMENT "Building the interface"
  VERBATIM)
add_custom_target(tavrel_ui DEPENDS "${CMAKE_BINARY_DIR}/ui-dist.stamp")

# The video room page that tavrel-cloud serves under its rooms prefix: a
# build of its own (see ui/vite.room.config.ts).
set(TAVREL_ROOM_DIST "${CMAKE_BINARY_DIR}/room-dist")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/room-dist.stamp"
  COMMAND ${TAVREL_WITH_NODE} ${NPM} run --silent build:room -- --outDir "${TAVREL_ROOM_DIST}" --emptyOutDir --logLevel error
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/room-dist.stamp"
  WORKING_DIRECTORY "${TAVREL_UI_DIR}"
  DEPENDS ${_ui_sources} "${TAVREL_UI_DIR}/room.html" "${TAVREL_UI_DIR}/vite.room.config.ts"
          "${TAVREL_UI_DIR}/package-lock.json" "${TAVREL_UI_DIR}/tsconfig.json"
  COMMENT "Building the video room page"
  VERBATIM)
add_custom_target(tavrel_room_page ALL DEPENDS "${CMAKE_BINARY_DIR}/room-dist.stamp")
