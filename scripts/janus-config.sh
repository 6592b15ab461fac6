#!/usr/bin/env bash
# Writes a configuration for Debian's janus into FOLDER: only the HTTP
# transport, on 127.0.0.1:PORT, only the VideoRoom plugin, no admin API, and
# a random api_secret (FOLDER/api-secret) and VideoRoom admin_key
# (FOLDER/admin-key), kept across runs and readable by this user only.
# tavrel-cloud is Janus's only client; browsers reach it through
# tavrel-cloud, which adds the secret.
#   janus-config.sh FOLDER [PORT]     (PORT: 8088)
# Start Janus on it with: janus -C FOLDER/janus.jcfg -F FOLDER
set -euo pipefail
folder=$1
port=${2:-8088}
mkdir -p "$folder"
chmod 700 "$folder"
modules=$(ls -d /usr/lib/*/janus 2>/dev/null | head -1)
[ -n "$modules" ] || { echo "janus-config: Janus is not installed (apt-get install janus)" >&2; exit 1; }

secret_file() {
  [ -s "$1" ] || (umask 077 && head -c 32 /dev/urandom | base64 | tr -d '/+=\n' >"$1")
  cat "$1"
}
api_secret=$(secret_file "$folder/api-secret")
admin_key=$(secret_file "$folder/admin-key")

# Every module of a folder but the one we use, as Janus's "disable" list.
all_but() { (cd "$modules/$1" && ls lib*.so 2>/dev/null | grep -vx "$2" | paste -sd, -) || true; }

umask 077
cat >"$folder/janus.jcfg" <<JCFG
general: {
	configs_folder = "$folder"
	plugins_folder = "$modules/plugins"
	transports_folder = "$modules/transports"
	events_folder = "$modules/events"
	loggers_folder = "$modules/loggers"
	debug_level = 3
	api_secret = "$api_secret"
	session_timeout = 60
	server_name = "tavrel-janus"
}
media: {
}
nat: {
	ice_ignore_list = "vmnet"
}
plugins: {
	disable = "$(all_but plugins libjanus_videoroom.so)"
}
transports: {
	disable = "$(all_but transports libjanus_http.so)"
}
loggers: {
	disable = "$(all_but loggers none)"
}
events: {
	broadcast = false
}
JCFG
cat >"$folder/janus.transport.http.jcfg" <<JCFG
general: {
	json = "compact"
	base_path = "/janus"
	http = true
	port = $port
	ip = "127.0.0.1"
	https = false
}
admin: {
	admin_http = false
	admin_https = false
}
JCFG
cat >"$folder/janus.plugin.videoroom.jcfg" <<JCFG
general: {
	admin_key = "$admin_key"
	lock_rtp_forward = true
}
JCFG
