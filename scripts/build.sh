#!/usr/bin/env bash
# Configures and builds into build/: everything (program, launcher, tests, benchmarks), or only the
# targets named (`bash scripts/build.sh carpeta_programa`: the programs and their program folder).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$here/build" -j "$(nproc)" --target "$@"
else
  cmake --build "$here/build" -j "$(nproc)"
fi
