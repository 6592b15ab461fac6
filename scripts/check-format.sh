#!/usr/bin/env bash
# The project's C and C++ files as .clang-format lays them out: names each
# file that differs and the command that rewrites them all.
#   check-format.sh        checks
#   check-format.sh --fix  rewrites them in place (what `make format` runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is missing: scripts/setup.sh installs it" >&2; exit 1; }

# The files git tracks, so build folders and installed packages never count;
# a tree without git (an unpacked source archive) is searched instead.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -name 'build*' -o -name node_modules -o -name '.*' -a ! -name . \) -prune -o \
    -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi

if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

differing=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done
if [ ${#differing[@]} -gt 0 ]; then
  printf 'not formatted as .clang-format says: %s\n' "${differing[@]}" >&2
  echo "fix them all with: make format   (or one file: clang-format -i FILE)" >&2
  exit 1
fi
echo "format: ${#files[@]} C and C++ files as .clang-format lays them out"
