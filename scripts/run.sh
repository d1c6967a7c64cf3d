#!/usr/bin/env bash
# Sets up the machine, builds, lays out the program folder in build/app/ (Qox2023 and the
# launcher Vro2023 side by side) and starts Qox2023 on it; with --lanzador, starts Vro2023.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Cobrix 2023 necesita un escritorio (no hay DISPLAY ni WAYLAND_DISPLAY)." >&2
  exit 1
fi
bash "$here/scripts/build.sh"

app="$here/build/app"
# Point the program at the laid-out program folder, unless a program folder is already set.
"$app/Qox2023" --set-program-folder "$app/"
if [ "${1:-}" = "--lanzador" ]; then
  shift
  exec "$app/Vro2023" "$@"
fi
exec "$app/Qox2023" "$@"
