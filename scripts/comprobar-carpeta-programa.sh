#!/usr/bin/env bash
# Checks what the run command builds (the target carpeta_programa): every file the build has laid
# out in the program folder (build/app/) comes from it, and nothing of the test suite or the
# benchmarks does. Run after a whole build, so that the program folder holds everything.
#   bash scripts/comprobar-carpeta-programa.sh <build folder>
# Exits with 77 (skipped) when the build folder is not a Ninja one.
set -euo pipefail
build=$(cd "${1:?usage: comprobar-carpeta-programa.sh <build folder>}" && pwd)
if [ ! -f "$build/build.ninja" ] || ! command -v ninja >/dev/null; then
  echo "not a Ninja build folder: $build" >&2
  exit 77
fi
source=$(cd "$(dirname "$0")/.." && pwd)
# Every file of the target's dependency graph, as Ninja names it (relative to the build folder).
nodos=$(ninja -C "$build" -t graph carpeta_programa | sed -n 's/.*label="\([^"]*\)".*/\1/p' | sort -u)

fallos=0
# The lock file or journal that opening a model database leaves beside it is no build output.
while IFS= read -r fichero; do
  relativo=${fichero#"$build/"}
  if ! grep -qxF "$relativo" <<<"$nodos"; then
    echo "carpeta_programa does not lay out $relativo" >&2
    fallos=1
  fi
done < <(find "$build/app" -type f ! -name '*.lck' ! -name '*-journal' | sort)
if [ -z "$(find "$build/app" -type f -name Qox2023)" ]; then
  echo "the program folder holds no Qox2023: build everything first" >&2
  fallos=1
fi
if grep -E "^(tests|bench)/|^$source/(tests|bench)/" <<<"$nodos" >&2; then
  echo "carpeta_programa builds part of the test suite or the benchmarks (above)" >&2
  fallos=1
fi
exit "$fallos"
