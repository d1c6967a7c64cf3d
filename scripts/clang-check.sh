#!/usr/bin/env bash
# Checks that the libraries without windows (what a fuzz target links) compile with clang as well
# as with gcc: each of their translation units in the build's compile database is compiled again
# by clang++, without writing an object.
#   bash scripts/clang-check.sh <build folder>
# Exits with 77 (skipped) when clang++ is not installed.
set -euo pipefail
build=$(cd "${1:?usage: clang-check.sh <build folder>}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: apt-get install clang" >&2
  exit 77
fi
python3 - "$build/compile_commands.json" "$source" <<'PY'
import concurrent.futures, json, os, re, shlex, subprocess, sys

database, source = sys.argv[1], sys.argv[2]
libraries = re.compile(r"^(platform/(core|db|report|process|mail)|foundation|clients|invoicing|collections"
                       r"|utilities|launcher)/[^/]+\.cpp$")
units = []
for entry in json.load(open(database)):
    relative = os.path.relpath(entry["file"], source)
    if not libraries.match(relative):
        continue
    words = shlex.split(entry["command"])[1:]
    keep, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w == "-o":
            skip = True
        elif w != "-c":
            keep.append(w)
    units.append((relative, ["clang++", "-fsyntax-only", "-w"] + keep, entry["directory"]))

def check(unit):
    relative, command, folder = unit
    r = subprocess.run(command, cwd=folder, capture_output=True, text=True)
    return relative, r.returncode, r.stderr

failed = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
    for relative, code, errors in pool.map(check, sorted(units)):
        if code != 0:
            failed += 1
            print(f"clang++ refuses {relative}:\n{errors}", file=sys.stderr)
print(f"{len(units) - failed} of {len(units)} translation units compile with clang++")
sys.exit(1 if failed or not units else 0)
PY
