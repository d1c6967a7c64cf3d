#!/usr/bin/env bash
# Puts the ISO 20022 schema of the SEPA direct-debit message (pain.008.001.02.xsd) into the folder
# given, for the tests that validate the XML remittance. The schema comes from Debian's package
# tryton-modules-account-payment-sepa (which ships it with its own tests): the package is downloaded
# and unpacked in a scratch folder, never installed, and only the schema is kept.
set -euo pipefail
dir=${1:?Uso: obtener-esquema-sepa.sh CARPETA}
xsd="$dir/pain.008.001.02.xsd"
[ -s "$xsd" ] && exit 0

paquete=tryton-modules-account-payment-sepa
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"   # apt's download user must be able to write there

descargar() { (cd "$tmp" && apt-get download -q "$paquete" >/dev/null 2>&1); }
if ! descargar; then
  # A machine whose package lists were never read cannot find the package.
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  descargar || { echo "No se pudo descargar $paquete" >&2; exit 1; }
fi
dpkg -x "$tmp"/"$paquete"_*.deb "$tmp/x"
origen=$(find "$tmp/x" -path '*account_payment_sepa/tests/pain.008.001.02.xsd' | head -n 1)
[ -n "$origen" ] || { echo "El paquete $paquete no trae pain.008.001.02.xsd" >&2; exit 1; }
mkdir -p "$dir"
cp "$origen" "$xsd.tmp" && mv "$xsd.tmp" "$xsd"
