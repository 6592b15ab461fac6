# The local cloud the desktop tests sign in against, sourced after $workdir,
# $cloud_binary and scripts/local-paths.sh. The app's settings point at
# https://127.0.0.1, so the cloud listens on port 443 with the machine's
# local certificate, which the web view trusts: both are what `make run`
# and `make test` set up, and are checked here rather than changed.
origin=https://127.0.0.1
# The app under test keeps its data (the sign-in, the web view's storage and
# caches) in the work folder, never in the tester's own.
export XDG_DATA_HOME="$workdir/data" XDG_CACHE_HOME="$workdir/cache" XDG_CONFIG_HOME="$workdir/config"
trusted=/usr/local/share/ca-certificates/tavrel-local-ca.crt
if [ ! -f "$cloud_tls/ca.pem" ] || ! cmp -s "$cloud_tls/ca.pem" "$trusted"; then
  echo "FAIL: the local certificate authority is not in the system trust store; run scripts/local-certs.sh \"$cloud_tls\" (make test does)"; exit 1
fi
. "$root/scripts/port-capability.sh"
if [ "$(id -u)" -ne 0 ] && ! has_port_capability "$cloud_binary"; then
  echo "FAIL: $cloud_binary may not listen on port 443; run sudo setcap cap_net_bind_service=+ep $cloud_binary (make test does)"; exit 1
fi
if curl -sf "$origin/healthz" >/dev/null 2>&1; then
  echo "FAIL: a tavrel-cloud already serves $origin; stop it (make run) and test again"; exit 1
fi

# start_cloud [OPTION…]: the cloud on port 443 with its data in the work
# folder; sets $cloud; says why when it does not come up.
start_cloud() {
  "$cloud_binary" --port 443 --data-dir "$workdir/cloud" --tls-cert "$cloud_tls/server.pem" \
    --tls-key "$cloud_tls/server-key.pem" "$@" 2>"$workdir/cloud.log" &
  cloud=$!
  for _ in $(seq 100); do curl -sf "$origin/healthz" >/dev/null 2>&1 && return 0; sleep 0.1; done
  cat "$workdir/cloud.log"
  echo "FAIL: tavrel-cloud did not answer $origin/healthz (its log is above)"; exit 1
}

# Accounts as a person makes them: sign up, then follow the e-mailed link.
api() { curl -sf "$origin/$1?key=tavrel-local-api-key" -H 'Content-Type: application/json' -d "$2"; }
member() { python3 -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }
verified_account() {  # EMAIL -> "ID_TOKEN USER_ID"
  local answer token link
  answer=$(api v1/accounts:signUp "{\"email\":\"$1\",\"password\":\"secret1\",\"returnSecureToken\":true}")
  token=$(member idToken <<<"$answer")
  api v1/accounts:sendOobCode "{\"requestType\":\"VERIFY_EMAIL\",\"idToken\":\"$token\"}" >/dev/null
  link=$(curl -sf "$origin/__/outbox" -H "Cookie: tavrel-outbox=$(cat "$workdir/cloud/outbox-token")" | grep -o "<tr>.*</tr>" | sed 's|</tr>|&\n|g' | grep -F "<td>$1</td>" |
    grep -o "href=\"[^\"]*mode=verifyEmail[^\"]*\"" | head -1 | sed 's/^href="//; s/"$//; s/&amp;/\&/g')
  curl -sf "$link" >/dev/null
  # A token minted after the verification carries it.
  answer=$(api v1/accounts:signInWithPassword "{\"email\":\"$1\",\"password\":\"secret1\",\"returnSecureToken\":true}")
  echo "$(member idToken <<<"$answer") $(member localId <<<"$answer")"
}
