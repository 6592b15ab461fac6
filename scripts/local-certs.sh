#!/usr/bin/env bash
# Makes, once, a local certificate authority and a certificate for
# 127.0.0.1 and localhost signed by it, and installs the authority into the
# system trust store so the web view and libcurl trust the local cloud.
#   local-certs.sh DIR   (writes DIR/ca.pem, DIR/server.pem, DIR/server-key.pem)
set -euo pipefail
dir=${1:?usage: local-certs.sh DIR}
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"

if [ ! -f ca.pem ] || [ ! -f ca-key.pem ]; then
  echo "local-certs: making the local certificate authority in $dir"
  openssl ecparam -name prime256v1 -genkey -noout -out ca-key.pem
  openssl req -x509 -new -key ca-key.pem -sha256 -days 3650 -subj "/CN=Tavrel local certificate authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out ca.pem
  rm -f server.pem
fi

if [ ! -f server.pem ] || ! openssl x509 -checkend 86400 -noout -in server.pem >/dev/null; then
  echo "local-certs: making the certificate for 127.0.0.1 and localhost"
  openssl ecparam -name prime256v1 -genkey -noout -out server-key.pem
  openssl req -new -key server-key.pem -subj "/CN=127.0.0.1" -out server.csr
  printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
    "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 825 -sha256 \
    -extfile server.ext -out server.pem
  rm -f server.csr server.ext
fi
chmod 600 ./*-key.pem

trusted=/usr/local/share/ca-certificates/tavrel-local-ca.crt
if ! cmp -s ca.pem "$trusted"; then
  echo "local-certs: installing the authority into the system trust store"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd install -m 644 ca.pem "$trusted"
  $sudo_cmd update-ca-certificates >/dev/null
fi
