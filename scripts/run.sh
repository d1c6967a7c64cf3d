#!/usr/bin/env bash
# Sets up the machine, builds the programs and lays out the program folder in build/app/ (Qox2023
# and the launcher Vro2023 side by side; the tests and benchmarks are the test command's) and starts
# Qox2023 on it; with --lanzador, starts Vro2023. Unless set before, the data folder is
# ~/.local/share/fendral/Datos/ ($XDG_DATA_HOME/fendral/Datos/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Cobrix 2023 necesita un escritorio (no hay DISPLAY ni WAYLAND_DISPLAY)." >&2
  exit 1
fi
bash "$here/scripts/build.sh" carpeta_programa

app="$here/build/app"
# Point the program at the laid-out program folder, unless a program folder is already set.
"$app/Qox2023" --set-program-folder "$app/"
# The data (a firm's year of invoices) never live inside build/: unless a data folder is already
# set, they go to the user's data folder, which a new build or `rm -rf build` leaves alone.
"$app/Qox2023" --set-data-folder "${XDG_DATA_HOME:-$HOME/.local/share}/fendral/Datos/"
if [ "${1:-}" = "--lanzador" ]; then
  shift
  exec "$app/Vro2023" "$@"
fi
exec "$app/Qox2023" "$@"
