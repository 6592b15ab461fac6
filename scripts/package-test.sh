#!/usr/bin/env bash
# Builds the Debian packages from BUILD and checks them: their contents and
# control fields listed, what a team server needs in them (the room page,
# the Janus configuration and unit, the folders' entry, manual pages) with
# their modes, lintian with no errors or warnings, the service units
# accepted by systemd-analyze (and their sandboxes rated), and each program
# answering --help from the unpacked tree. Nothing is installed on this
# machine; package-install-test.sh installs the server into a throwaway one.
#   package-test.sh BUILD
set -euo pipefail
build=$(realpath "${1:?usage: package-test.sh BUILD}")
for tool in cpack dpkg-deb lintian systemd-analyze; do
  command -v "$tool" >/dev/null || { echo "package-test: skipped, $tool is not installed (scripts/setup.sh test)"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# cpack's tools and lintian leave their scratch files with the test's own.
mkdir "$out/tmp"
export TMPDIR="$out/tmp"
fail() { echo "package-test: FAILED: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 2 ] || fail "expected two packages, got: ${debs[*]##*/}"
for deb in "${debs[@]}"; do
  echo "== ${deb##*/}"
  dpkg-deb --field "$deb" Package Version Depends Suggests
  dpkg-deb --contents "$deb" | awk '{print $1, $6}' | tee -a "$out/contents"
  lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings in ${deb##*/}"
  dpkg-deb --extract "$deb" "$out/root"
done
[ "$(dpkg-deb --field "$out"/tavrel-cloud_*.deb Suggests)" = "janus, coturn" ] || fail "tavrel-cloud suggests no janus, coturn"

# What the packages hold, with the modes dpkg gives them (the folders made
# at install are in the tmpfiles entry, below).
while read -r mode path; do
  grep -qxF -- "$mode ./$path" "$out/contents" || fail "/$path is not in the packages as $mode"
done <<'LIST'
-rwxr-xr-x usr/bin/tavrel
-rw-r--r-- usr/share/man/man1/tavrel.1.gz
-rw-r--r-- usr/share/applications/tavrel.desktop
-rw-r--r-- usr/share/metainfo/com.tavrel.Tavrel.metainfo.xml
-rw-r--r-- usr/share/icons/hicolor/48x48/apps/tavrel.png
-rw-r--r-- usr/share/icons/hicolor/256x256/apps/tavrel.png
-rwxr-xr-x usr/bin/tavrel-cloud
-rw-r--r-- usr/share/man/man1/tavrel-cloud.1.gz
-rw-r--r-- lib/systemd/system/tavrel-cloud.service
-rw-r--r-- lib/systemd/system/tavrel-cloud-janus.service
-rw-r--r-- usr/lib/sysusers.d/tavrel-cloud.conf
-rw-r--r-- usr/lib/tmpfiles.d/tavrel-cloud.conf
-rw-r--r-- etc/tavrel-cloud/config.json
-rw-r--r-- usr/share/tavrel-cloud/rooms/room.html
-rwxr-xr-x usr/share/tavrel-cloud/janus-config.sh
LIST
tree="$out/root"
# The room page whole: each asset room.html names is packaged beside it.
assets=$(grep -o '/rooms/assets/[^"]*' "$tree/usr/share/tavrel-cloud/rooms/room.html") || fail "room.html names no assets"
for asset in $assets; do
  [ -f "$tree/usr/share/tavrel-cloud$asset" ] || fail "the room page's $asset is not packaged"
done
while read -r entry; do
  grep -qxF "$entry" "$tree/usr/lib/tmpfiles.d/tavrel-cloud.conf" || fail "no folder entry \"$entry\""
done <<'LIST'
d /var/lib/tavrel-cloud 0700 tavrel-cloud tavrel-cloud -
d /var/backups/tavrel-cloud 0700 tavrel-cloud tavrel-cloud -
d /etc/tavrel-cloud/tls 0750 root tavrel-cloud -
LIST
for program in tavrel tavrel-cloud; do
  help=$("$tree/usr/bin/$program" --help) || fail "$program --help ended with an error"
  [[ "$help" == "usage: $program"* ]] || fail "$program --help: $help"
done
# The packaged server serves the packaged room page, not the builder's, and
# its e-mail links point where it listens.
"$tree/usr/bin/tavrel-cloud" --help | grep -qF "(default /usr/share/tavrel-cloud/rooms," ||
  fail "tavrel-cloud's default room page folder is not /usr/share/tavrel-cloud/rooms"
grep -qF '"public-origin": "http://127.0.0.1:8080"' "$tree/etc/tavrel-cloud/config.json" ||
  fail "the packaged configuration's public origin is not its own address"

# The units as installed, their programs taken from the unpacked tree
# (verify checks that each command names an executable; Janus is only
# suggested, so a stub stands in where it is not installed).
janus=/usr/bin/janus
[ -x "$janus" ] || { janus="$out/janus" && printf '#!/bin/sh\n' >"$janus" && chmod +x "$janus"; }
for name in tavrel-cloud tavrel-cloud-janus; do
  sed -e "s|/usr/bin/tavrel-cloud|$tree/usr/bin/tavrel-cloud|" -e "s|/usr/share/tavrel-cloud/|$tree/usr/share/tavrel-cloud/|" \
    -e "s|/usr/bin/janus|$janus|" "$tree/lib/systemd/system/$name.service" >"$out/$name.service"
  systemd-analyze verify --man=no "$out/$name.service" || fail "systemd-analyze verify $name.service"
  systemd-analyze security --offline=yes --root="$tree" --threshold=30 "$name.service" | tail -1 ||
    fail "the sandbox of $name.service rates worse than 3.0"
done
systemd-sysusers --dry-run "$tree/usr/lib/sysusers.d/tavrel-cloud.conf" >/dev/null 2>&1 || fail "the service's user entry"
echo "package-test: 1 passed, 0 failed"
