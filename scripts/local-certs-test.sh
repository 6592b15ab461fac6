#!/usr/bin/env bash
# The local authority vouches for this machine only, replaces an authority
# of an earlier version, and its removal leaves the trust store as it was.
# It runs the real script against the real update-ca-certificates, inside a
# mount namespace over copies of the trust store, so the machine's own is
# never touched. Needs root (for the namespace); exits 77 (skipped) without.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${TAVREL_IN_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "local-certs-test: skipped, needs root"; exit 77; }
  unshare --mount --propagation private true 2>/dev/null || { echo "local-certs-test: skipped, no mount namespace"; exit 77; }
  exec unshare --mount --propagation private env TAVREL_IN_NAMESPACE=1 "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for store in /etc/ssl/certs /usr/local/share/ca-certificates; do
  mkdir -p "$work/copy$store"
  cp -a "$store/." "$work/copy$store/"
  mount --bind "$work/copy$store" "$store"
done
# The machine's own local authority, if any, is not part of "as it was",
# nor are links an earlier run may have left.
rm -f /usr/local/share/ca-certificates/tavrel-local-ca.crt
update-ca-certificates --fresh >/dev/null
snapshot() {
  (cd /etc/ssl/certs && find . -printf '%p -> %l\n' | sort && sha256sum ca-certificates.crt)
  (cd /usr/local/share/ca-certificates && find . -type f -exec sha256sum {} + | sort)
}
snapshot > "$work/before"
fail() { echo "local-certs-test: FAILED: $*"; exit 1; }

# An authority as earlier versions made it: ten years, no constraints.
tls="$work/tls"
mkdir -p "$tls"
openssl ecparam -name prime256v1 -genkey -noout -out "$tls/ca-key.pem"
openssl req -x509 -new -key "$tls/ca-key.pem" -sha256 -days 3650 -subj "/CN=Tavrel local certificate authority" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out "$tls/ca.pem"
cp "$tls/ca.pem" "$work/old-ca.pem"

"$root/scripts/local-certs.sh" "$tls" >/dev/null
cmp -s "$tls/ca.pem" "$work/old-ca.pem" && fail "the unconstrained authority was kept"
cmp -s "$tls/ca.pem" /usr/local/share/ca-certificates/tavrel-local-ca.crt || fail "the new authority is not the trusted one"
[ "$(stat -c %a "$tls/ca-key.pem")" = 600 ] || fail "the authority's key is not 0600"
[ "$(stat -c %a "$tls/server-key.pem")" = 600 ] || fail "the server's key is not 0600"
not_after=$(date -d "$(openssl x509 -enddate -noout -in "$tls/ca.pem" | cut -d= -f2)" +%s)
[ $(( (not_after - $(date +%s)) / 86400 )) -le 366 ] || fail "the authority is valid for more than a year"
openssl verify -CAfile /etc/ssl/certs/ca-certificates.crt "$tls/server.pem" >/dev/null || fail "the trust store does not vouch for the local cloud"
"$root/scripts/local-certs.sh" "$tls" >/dev/null
cmp -s "$tls/ca.pem" /usr/local/share/ca-certificates/tavrel-local-ca.crt || fail "a second run changed the authority"

# What the authority signs: accepted for this machine's names only.
sign() {  # sign NAME SUBJECT-ALT-NAMES
  openssl ecparam -name prime256v1 -genkey -noout -out "$work/$1-key.pem"
  openssl req -new -key "$work/$1-key.pem" -subj "/CN=$1" -out "$work/$1.csr"
  openssl x509 -req -in "$work/$1.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca-key.pem" -CAcreateserial -days 30 \
    -extfile <(echo "subjectAltName=$2") -out "$work/$1.pem" 2>/dev/null
}
while read -r name alt expected; do
  sign "$name" "$alt"
  if openssl verify -CAfile "$tls/ca.pem" "$work/$name.pem" >"$work/verify.txt" 2>&1; then got=accepted; else got=rejected; fi
  [ "$got" = "$expected" ] || fail "a certificate for $alt was $got: $(cat "$work/verify.txt")"
done <<'CASES'
loopback IP:127.0.0.1 accepted
loopback6 IP:::1 accepted
localhost DNS:localhost accepted
other-host DNS:example.com rejected
other-address IP:10.0.0.1 rejected
mixed DNS:localhost,DNS:bank.example rejected
CASES

"$root/scripts/local-certs.sh" --remove "$tls" >/dev/null
[ ! -e "$tls" ] || fail "the authority's folder is left: $(ls -A "$tls")"
snapshot > "$work/after"
diff "$work/before" "$work/after" || fail "the trust store is not as it was"
echo "local-certs-test: 1 passed, 0 failed"
