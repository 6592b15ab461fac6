#!/usr/bin/env bash
# The local certificate authority and the certificate of the local cloud.
#   local-certs.sh DIR          makes, once a year, an authority that can vouch
#                               only for this machine (127.0.0.1, ::1,
#                               localhost) and a certificate for those names
#                               (DIR/ca.pem, DIR/server.pem, DIR/server-key.pem),
#                               and installs the authority into the system
#                               trust store so the web view and libcurl trust
#                               the local cloud
#   local-certs.sh --remove [DIR]
#                               takes the authority out of the trust store and
#                               deletes it with the certificate and keys (DIR:
#                               the local cloud's, by default)
set -euo pipefail
remove=0
if [ "${1:-}" = "--remove" ]; then
  remove=1
  shift
fi
if [ "$remove" = 1 ] && [ -z "${1:-}" ]; then
  . "$(dirname "$0")/local-paths.sh"
  set -- "$cloud_tls"
fi
dir=${1:?usage: local-certs.sh [--remove] DIR}
trusted=/usr/local/share/ca-certificates/tavrel-local-ca.crt
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ "$remove" = 1 ]; then
  if [ -e "$trusted" ]; then
    echo "local-certs: removing the local authority from the system trust store"
    as_root rm -f "$trusted"
    # Without --fresh Debian keeps the authority's links in /etc/ssl/certs
    # whenever it counts no other change, so the machine would still trust it.
    as_root update-ca-certificates --fresh >/dev/null
  fi
  rm -f "$dir"/ca.pem "$dir"/ca-key.pem "$dir"/ca.srl "$dir"/server.pem "$dir"/server-key.pem
  rmdir "$dir" 2>/dev/null || true
  echo "local-certs: the local authority and its keys are deleted"
  exit 0
fi

umask 077
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"

# An authority from an earlier version had no name constraints and ten years
# of validity; it is replaced (and so taken out of the trust store, where the
# new one takes its file's place), as is one about to expire.
if [ ! -f ca.pem ] || [ ! -f ca-key.pem ] || ! openssl x509 -checkend $((30 * 86400)) -noout -in ca.pem >/dev/null ||
  ! openssl x509 -noout -ext nameConstraints -in ca.pem 2>/dev/null | grep -q Permitted; then
  echo "local-certs: making the local certificate authority in $dir (valid for 127.0.0.1, ::1 and localhost only)"
  openssl ecparam -name prime256v1 -genkey -noout -out ca-key.pem
  openssl req -x509 -new -key ca-key.pem -sha256 -days 365 -subj "/CN=Tavrel local certificate authority" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -addext "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff,permitted;DNS:localhost" \
    -out ca.pem
  rm -f server.pem ca.srl
fi

if [ ! -f server.pem ] || ! openssl x509 -checkend 86400 -noout -in server.pem >/dev/null ||
  ! openssl verify -CAfile ca.pem server.pem >/dev/null 2>&1; then
  echo "local-certs: making the certificate for 127.0.0.1, ::1 and localhost"
  openssl ecparam -name prime256v1 -genkey -noout -out server-key.pem
  openssl req -new -key server-key.pem -subj "/CN=localhost" -out server.csr
  printf '%s\n' "subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost" "basicConstraints=CA:FALSE" \
    "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" > server.ext
  # Never longer than the authority that signs it.
  days=$(( ($(date -d "$(openssl x509 -enddate -noout -in ca.pem | cut -d= -f2)" +%s) - $(date +%s)) / 86400 ))
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days "$days" -sha256 \
    -extfile server.ext -out server.pem 2>/dev/null
  rm -f server.csr server.ext
fi
chmod 600 ./*-key.pem

if ! cmp -s ca.pem "$trusted"; then
  echo "local-certs: installing the authority into the system trust store ($trusted)"
  as_root install -m 644 ca.pem "$trusted"
  as_root update-ca-certificates >/dev/null
fi
