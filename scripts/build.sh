#!/usr/bin/env bash
# scripts/build.sh <build-dir> [cmake options...]: configure (once) and build with Ninja.
# RUX_JOBS limits the parallel compile jobs (default: all cores); RUX_TARGETS, when set, names the only
# targets to build.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
targets=()
[ -z "${RUX_TARGETS:-}" ] || read -r -a targets <<<"$RUX_TARGETS"
cmake --build "$dir" --parallel "${RUX_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
