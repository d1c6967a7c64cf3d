#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite on Qt's offscreen platform,
# with the settings, system and temp folders pointed at fresh temporary folders.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/windows" "$scratch/system" "$scratch/temp"
chmod 700 "$scratch/temp"
export QT_QPA_PLATFORM=offscreen
export FENDRAL_WINDOWS_DIR="$scratch/windows/"
export FENDRAL_SYSTEM_DIR="$scratch/system/"
export FENDRAL_TEMP_DIR="$scratch/temp/"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The tests never touch the user's own home: file dialogs and desktop settings write there.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

cd "$here/build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
