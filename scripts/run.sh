#!/usr/bin/env bash
# Sets up the machine, builds, lays out the program folder in build/app/ and starts Qox2023 on it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Cobrix 2023 necesita un escritorio (no hay DISPLAY ni WAYLAND_DISPLAY)." >&2
  exit 1
fi
bash "$here/scripts/build.sh"

app="$here/build/app"
windows="${FENDRAL_WINDOWS_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/fendral/}"
mkdir -p "$windows"
ini="$windows/VRO.INI"
# Point the program at the laid-out program folder, unless a program folder is already set.
current=$(grep -i -m1 '^[[:space:]]*PathAplicacion[[:space:]]*=' "$ini" 2>/dev/null | cut -d= -f2- | tr -d '\r' | xargs || true)
if [ -z "$current" ]; then
  "$app/Qox2023" --set-program-folder "$app/"
fi
exec "$app/Qox2023" "$@"
