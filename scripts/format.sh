#!/usr/bin/env bash
# scripts/format.sh [--check] [FILE...]: clang-format 14 with the root .clang-format over the tracked C and
# C++ sources (or the files named). --check changes nothing: it lists every file that drifts and fails
# when any does; without it the files are formatted in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
here=$PWD
cd "$root"

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "format.sh: clang-format 14 is not installed (scripts/ensure-packages.sh installs it)" >&2
  exit 2
fi

files=()
if [ $# -gt 0 ]; then
  for f in "$@"; do
    case $f in /*) files+=("$f") ;; *) files+=("$here/$f") ;; esac
  done
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(git ls-files -z -- '*.cpp' '*.h' '*.c')
fi
[ ${#files[@]} -gt 0 ] || exit 0

if ! $check; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "${RUX_JOBS:-$(nproc)}" "$format" -i --style=file
  exit 0
fi

# --dry-run names a drifting file once per drifting place; one line per file is enough. One process at a
# time: the reports of parallel ones would interleave.
if ! out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 100 "$format" --dry-run --style=file 2>&1); then
  echo "$out" >&2
  echo "format.sh: clang-format failed" >&2
  exit 2
fi
drift=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' <<<"$out" | sort -u)
if [ -n "$drift" ]; then
  echo "$drift"
  echo "format.sh: $(wc -l <<<"$drift") file(s) drift from .clang-format; scripts/format.sh FILE... formats them" >&2
  exit 1
fi
