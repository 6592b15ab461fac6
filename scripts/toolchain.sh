# The Node.js and npm that build and test the interface: pinned versions,
# which setup.sh installs into the tree's .tools/ (Debian 12's Node is older
# than the interface's build tools accept). Sourced by the scripts that run
# node or npm, after they set $root; puts the pinned ones first on PATH and
# keeps npm's cache beside them, so removing .tools/ removes both.
node_version=20.20.2
npm_version=11.19.1
tools="$root/.tools"
tools_node="$tools/node"
case ":$PATH:" in *":$tools_node/bin:"*) ;; *) export PATH="$tools_node/bin:$PATH" ;; esac
export npm_config_cache="${npm_config_cache:-$tools/npm-cache}"
