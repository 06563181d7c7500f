#!/usr/bin/env bash
# scripts/corpus-smoke.sh <build-dir>: the smoke run over real Pascal code. The corpus runner of the
# build analyses the Delphi-mode units of Free Pascal's sources and an even sample of the others, each
# alone in quick mode with every check selected, and fails on a crash, a hang or (in a sanitizer build)
# a sanitizer finding or a leak; syntax errors are reported but do not fail it, since much of that code
# is not valid Delphi.
set -euo pipefail
build=${1:?usage: scripts/corpus-smoke.sh <build-dir>}
runner=$build/tools/corpus/rux_corpus
fpc=$(ls -d /usr/share/fpcsrc/*/ 2>/dev/null | sort -V | tail -1)
if [ -z "$fpc" ]; then
  echo "corpus smoke run: Free Pascal's sources are missing (Debian package fpc-source)" >&2
  exit 1
fi
common=(--jobs "${RUX_JOBS:-$(nproc)}" --timeout "${RUX_SMOKE_TIMEOUT:-60}" --quiet --faults-only --checks all
        --no-findings)
status=0
echo "-- Delphi-mode units of $fpc"
"$runner" "${common[@]}" --marker 'mode delphi' "$fpc/rtl" "$fpc/packages" || status=1
echo "-- a sample of the other units"
"$runner" "${common[@]}" --sample "${RUX_SMOKE_SAMPLE:-200}" --ext .pp,.pas "$fpc/rtl" "$fpc/packages" \
  || status=1
exit $status
