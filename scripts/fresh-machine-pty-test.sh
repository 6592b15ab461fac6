#!/usr/bin/env bash
# The fresh-machine check's keyboard: it answers sudo's prompt and other
# questions on a real pseudo-terminal without the password reaching the log,
# presses Ctrl-C once the ready check passes, and says when it never does.
set -euo pipefail
driver="$(cd "$(dirname "$0")" && pwd)/fresh-machine-pty.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'hunter2-secret' >"$work/password"

# A stand-in for make: asks as sudo does (echo off), then as uninstall does,
# then serves until Ctrl-C, which it reports as a clean stop.
cat >"$work/asker.sh" <<'EOF'
#!/usr/bin/env bash
[ -t 0 ] || { echo "not on a terminal"; exit 3; }
read -rsp '[sudo] password for newcomer: ' pw; echo
[ "$pw" = hunter2-secret ] || { echo "wrong password: $pw"; exit 4; }
read -rp 'Remove all of this? [y/N] ' answer
[ "$answer" = y ] || { echo "answered: $answer"; exit 5; }
trap 'echo stopped; exit 0' INT
touch "$1/serving"
while :; do sleep 0.1; done
EOF
chmod +x "$work/asker.sh"

failures=0
check() { # check NAME EXPECTED-STATUS LOG-TEXT -- DRIVER-OPTIONS
  local name=$1 expected=$2 text=$3 status=0
  shift 4
  rm -f "$work/serving" "$work/log"
  timeout 60 python3 "$driver" --password-file "$work/password" --log "$work/log" --check-every 0.2 "$@" \
    -- "$work/asker.sh" "$work" >/dev/null || status=$?
  if [ "$status" != "$expected" ] || ! grep -qF -- "$text" "$work/log" || grep -q hunter2-secret "$work/log"; then
    echo "FAIL: $name: status $status (expected $expected), log:"
    cat "$work/log"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check "answers, then Ctrl-C once ready" 0 stopped -- \
  --answer 'Remove all of this? [y/N]' y --ready-check "test -f $work/serving"
check "a ready check that never passes" 125 never-ready -- \
  --answer 'Remove all of this? [y/N]' y --ready-check false --ready-timeout 1
check "a question it was not told to answer" 124 timeout -- --timeout 3
[ "$failures" = 0 ]
