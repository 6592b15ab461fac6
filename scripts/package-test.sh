#!/usr/bin/env bash
# Builds the Debian packages from BUILD and checks them: their contents and
# control fields listed, lintian with no errors, the service unit accepted by
# systemd-analyze (and its sandbox rated), and each program answering --help
# from the unpacked tree. Nothing is installed on this machine.
#   package-test.sh BUILD
set -euo pipefail
build=$(realpath "${1:?usage: package-test.sh BUILD}")
for tool in cpack dpkg-deb lintian systemd-analyze; do
  command -v "$tool" >/dev/null || { echo "package-test: skipped, $tool is not installed (scripts/setup.sh test)"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package-test: FAILED: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 2 ] || fail "expected two packages, got: ${debs[*]##*/}"
for deb in "${debs[@]}"; do
  echo "== ${deb##*/}"
  dpkg-deb --field "$deb" Package Version Depends
  dpkg-deb --contents "$deb" | awk '{print $1, $6}'
  lintian --fail-on error "$deb" || fail "lintian reports errors in ${deb##*/}"
  dpkg-deb --extract "$deb" "$out/root"
done

tree="$out/root"
for path in usr/bin/tavrel usr/share/applications/tavrel.desktop usr/share/metainfo/com.tavrel.Tavrel.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/tavrel.png usr/share/icons/hicolor/256x256/apps/tavrel.png \
  usr/bin/tavrel-cloud lib/systemd/system/tavrel-cloud.service usr/lib/sysusers.d/tavrel-cloud.conf \
  etc/tavrel-cloud/config.json; do
  [ -e "$tree/$path" ] || fail "/$path is not in the packages"
done
for program in tavrel tavrel-cloud; do
  help=$("$tree/usr/bin/$program" --help) || fail "$program --help ended with an error"
  [[ "$help" == "usage: $program"* ]] || fail "$program --help: $help"
done

# The unit as installed, its program taken from the unpacked tree (verify
# checks that ExecStart names an executable).
unit="$out/tavrel-cloud.service"
sed "s|/usr/bin/tavrel-cloud|$tree/usr/bin/tavrel-cloud|" "$tree/lib/systemd/system/tavrel-cloud.service" >"$unit"
systemd-analyze verify --man=no "$unit" || fail "systemd-analyze verify"
systemd-sysusers --dry-run "$tree/usr/lib/sysusers.d/tavrel-cloud.conf" >/dev/null 2>&1 || fail "the service's user entry"
systemd-analyze security --offline=yes --root="$tree" --threshold=30 tavrel-cloud.service | tail -1 ||
  fail "the service's sandbox rates worse than 3.0"
echo "package-test: 1 passed, 0 failed"
