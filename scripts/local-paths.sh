# Where this machine keeps the local cloud's data and its TLS certificates;
# sourced by the scripts that need them.
cloud_data="${TAVREL_CLOUD_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tavrel-cloud}"
cloud_tls="$cloud_data/tls"
