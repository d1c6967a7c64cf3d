#!/usr/bin/env bash
# Builds the fuzz target of the client file reader with clang, libFuzzer, ASan and UBSan, and runs
# it over the golden client files and the saved regressions.
#   bash scripts/fuzz.sh [runs] [jobs]   (default 10,000,000 executions in one process; with jobs,
#                                         that many processes share the executions)
# An input that makes it fail is saved in fuzz/regresiones/, which the test suite replays.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-10000000}
jobs=${2:-1}
if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: apt-get install clang libclang-rt-14-dev" >&2
  exit 1
fi
out=$root/build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  utilities/fichero_qox.cpp fuzz/fichero_qox_fuzz.cpp -o "$out/fichero_qox_fuzz"
# Each seed under the name of its content: the golden folders all hold a file of the same name.
find tests/utilities/golden -name '*.QOX' -print0 | while IFS= read -r -d '' f; do
  cp "$f" "$out/corpus/$(sha1sum "$f" | cut -c1-40)"
done
opciones=(-max_len=4096 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$root/fuzz/regresiones/"
          -print_final_stats=1)
cd "$out"
if [ "$jobs" -gt 1 ]; then
  # Each process writes its log to fuzz-<n>.log here.
  ./fichero_qox_fuzz corpus "$root/fuzz/regresiones" -runs=$(( (runs + jobs - 1) / jobs )) \
    -jobs="$jobs" -workers="$jobs" "${opciones[@]}"
else
  ./fichero_qox_fuzz corpus "$root/fuzz/regresiones" -runs="$runs" "${opciones[@]}"
fi
