#!/usr/bin/env python3
"""Writes data/2023/Bancos.Txt, the list of Spanish bank entities and their BIC, from the npm
package iban-to-bic (MIT licence), file datasets/es.json.

Usage (only this script is kept in the repository, not the package):
    npm pack iban-to-bic@1.4.0
    python3 data/tools/generar_bancos.py iban-to-bic-1.4.0.tgz

One line per entity in code order: the four digits of the entity, the BIC blank-padded to twelve
characters, CR LF. Keys of the dataset that are not four-digit entity codes (a few tax numbers)
are left out: they would break the fixed layout.
"""
import json
import pathlib
import re
import sys
import tarfile

VERSION = "1.4.0"


def main(tgz):
    with tarfile.open(tgz) as t:
        paquete = json.load(t.extractfile("package/package.json"))
        datos = json.load(t.extractfile("package/datasets/es.json"))
    if paquete.get("name") != "iban-to-bic" or paquete.get("version") != VERSION:
        sys.exit(f"se esperaba iban-to-bic {VERSION}, no {paquete.get('name')} {paquete.get('version')}")

    lineas = []
    omitidas = []
    for entidad in sorted(datos):
        bic = datos[entidad].strip().upper()
        if not re.fullmatch(r"[0-9]{4}", entidad):
            omitidas.append(entidad)
            continue
        if not re.fullmatch(r"[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?", bic):
            sys.exit(f"BIC no válido para {entidad}: {bic!r}")
        lineas.append(entidad + bic.ljust(12) + "\r\n")

    destino = pathlib.Path(__file__).resolve().parent.parent / "2023" / "Bancos.Txt"
    destino.write_bytes("".join(lineas).encode("ascii"))
    print(f"{destino}: {len(lineas)} entidades; omitidas {', '.join(omitidas) or 'ninguna'}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
