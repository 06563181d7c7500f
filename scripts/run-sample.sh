#!/usr/bin/env bash
# Builds the engine and the command-line host and analyses the bundled sample project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/ensure-packages.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
exec build/release/host/rux "$@" samples/Demo/Demo.dproj
