# The Node.js and npm the build runs: the pinned ones scripts/setup.sh puts
# in .tools/node come first, then whatever PATH has, if new enough. Not
# cached, so a tree that gains .tools/ later switches to it.
find_program(NODE node HINTS "${CMAKE_SOURCE_DIR}/.tools/node/bin" NO_CACHE)
if(NOT NODE)
  message(FATAL_ERROR "Node.js is missing: run scripts/setup.sh, which installs the pinned one into .tools/node")
endif()
execute_process(COMMAND "${NODE}" -p "process.versions.node" OUTPUT_VARIABLE _node_version
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _node_result)
if(NOT _node_result EQUAL 0 OR _node_version VERSION_LESS 20.19)
  message(FATAL_ERROR "Node.js ${_node_version} (${NODE}) is older than 20.19, which the interface's build "
                      "tools need: run scripts/setup.sh, which installs the pinned one into .tools/node")
endif()
get_filename_component(TAVREL_NODE_DIR "${NODE}" DIRECTORY)
find_program(NPM npm HINTS "${TAVREL_NODE_DIR}" NO_CACHE REQUIRED)
# npm starts the build tools through `#!/usr/bin/env node`, so the same
# node must come first on their PATH.
set(TAVREL_WITH_NODE ${CMAKE_COMMAND} -E env "PATH=${TAVREL_NODE_DIR}:$ENV{PATH}")
