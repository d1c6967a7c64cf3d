#!/usr/bin/env python3
"""Builds and signs an update package of Cobrix from a program folder.

  crear_actualizacion.py claves PRIVADA
      Makes a new Ed25519 key pair: the private key goes into the file PRIVADA (mode 0600; keep it
      offline, never in the repository) and the public key is printed, ready for the build setting
      FENDRAL_CLAVE_ACTUALIZACIONES.

  crear_actualizacion.py paquete --carpeta DIR --clave PRIVADA --version V --salida vroqox.upd
                                 [--vro VROQOX.Vro] [--excluir NOMBRE ...] [RUTA ...]
      Packs the files of the program folder DIR (the RUTAs given, files or folders relative to
      DIR; all of it when none) with their manifest, signs the package with the private key and
      writes it. With --vro it also writes the ".Vro" form for the manual update. V is numbers
      joined by dots ("1.01"); the program installs only a version above the one it runs.

Package layout: "VROUPD01", the 64-byte signature of ("VROUPD01" + length + archive), the 8-byte
little-endian length, then the tar.gz archive holding "manifiesto.json" and the files.
"""

import argparse
import ctypes
import ctypes.util
import hashlib
import io
import json
import os
import re
import struct
import sys
import tarfile

MAGIA = b"VROUPD01"
EXCLUIDOS = ["Datos", "CMakeFiles", "cmake_install.cmake", "crear_modelos"]


def sodium():
    nombre = ctypes.util.find_library("sodium") or "libsodium.so.23"
    lib = ctypes.CDLL(nombre)
    if lib.sodium_init() < 0:
        sys.exit("No se puede iniciar libsodium")
    return lib


def generar_claves(ruta):
    lib = sodium()
    publica = ctypes.create_string_buffer(32)
    privada = ctypes.create_string_buffer(64)
    lib.crypto_sign_keypair(publica, privada)
    fd = os.open(ruta, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(privada.raw.hex() + "\n")
    print(publica.raw.hex())


def leer_privada(ruta):
    with open(ruta) as f:
        clave = bytes.fromhex(f.read().strip())
    if len(clave) != 64:
        sys.exit("La clave privada ha de tener 128 dígitos hexadecimales")
    return clave


def ficheros(carpeta, rutas, excluidos):
    def excluido(rel):
        partes = rel.split("/")
        return any(p in excluidos or p.endswith("_autogen") for p in partes)

    elegidos = []
    for ruta in rutas or ["."]:
        base = os.path.normpath(os.path.join(carpeta, ruta))
        if os.path.isfile(base) and not os.path.islink(base):
            elegidos.append(os.path.relpath(base, carpeta))
            continue
        for raiz, dirs, nombres in os.walk(base):
            dirs.sort()
            for n in sorted(nombres):
                completo = os.path.join(raiz, n)
                rel = os.path.relpath(completo, carpeta).replace(os.sep, "/")
                if os.path.islink(completo) or excluido(rel):
                    continue
                elegidos.append(rel)
    for rel in elegidos:
        if rel.startswith("..") or os.path.isabs(rel):
            sys.exit("Ruta fuera de la carpeta: " + rel)
    return elegidos


def archivo(carpeta, rutas, producto, ejercicio, version):
    lista = []
    contenidos = []
    for rel in rutas:
        with open(os.path.join(carpeta, rel), "rb") as f:
            datos = f.read()
        ejecutable = os.access(os.path.join(carpeta, rel), os.X_OK)
        lista.append({"ruta": rel, "sha256": hashlib.sha256(datos).hexdigest()})
        contenidos.append((rel, datos, ejecutable))
    manifiesto = json.dumps({"producto": producto, "ejercicio": ejercicio, "version": version,
                             "ficheros": lista}, indent=1).encode()
    salida = io.BytesIO()
    with tarfile.open(fileobj=salida, mode="w:gz", format=tarfile.PAX_FORMAT) as tar:
        for rel, datos, ejecutable in [("manifiesto.json", manifiesto, False)] + contenidos:
            info = tarfile.TarInfo(rel)
            info.size = len(datos)
            info.mode = 0o755 if ejecutable else 0o644
            tar.addfile(info, io.BytesIO(datos))
    return salida.getvalue()


def firmar(datos, privada):
    lib = sodium()
    largo = struct.pack("<Q", len(datos))
    mensaje = MAGIA + largo + datos
    firma = ctypes.create_string_buffer(64)
    lib.crypto_sign_detached(firma, None, mensaje, ctypes.c_ulonglong(len(mensaje)), privada)
    return MAGIA + firma.raw + largo + datos


def escribir(ruta, datos):
    temporal = ruta + ".tmp"
    with open(temporal, "wb") as f:
        f.write(datos)
    os.replace(temporal, ruta)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="orden", required=True)
    c = sub.add_parser("claves")
    c.add_argument("privada")
    k = sub.add_parser("paquete")
    k.add_argument("--carpeta", required=True)
    k.add_argument("--clave", required=True)
    k.add_argument("--version", required=True)
    k.add_argument("--salida", required=True)
    k.add_argument("--vro")
    k.add_argument("--producto", default="QOX")
    k.add_argument("--ejercicio", type=int, default=2023)
    k.add_argument("--excluir", action="append", default=[])
    k.add_argument("rutas", nargs="*")
    a = p.parse_args()

    if a.orden == "claves":
        generar_claves(a.privada)
        return
    # The program installs only a version above its own, comparing the numbers one by one.
    if not re.fullmatch(r"[0-9]+(\.[0-9]+)*", a.version.strip()):
        sys.exit('La versión ha de ser de números separados por puntos ("1.01"): ' + a.version)
    if a.vro:
        nombre = os.path.basename(a.vro)
        if not nombre.upper().startswith("VRO") or not nombre.upper().endswith(".VRO"):
            sys.exit('El fichero ".Vro" ha de empezar por "VRO" y acabar en ".Vro"')
    rutas = ficheros(a.carpeta, a.rutas, set(EXCLUIDOS + a.excluir))
    if not rutas:
        sys.exit("No hay ficheros que empaquetar")
    paquete = firmar(archivo(a.carpeta, rutas, a.producto, a.ejercicio, a.version), leer_privada(a.clave))
    escribir(a.salida, paquete)
    if a.vro:
        escribir(a.vro, paquete[::-1] + b"\r\n")
    print("%s: %d ficheros, %d bytes" % (a.salida, len(rutas), len(paquete)))


if __name__ == "__main__":
    main()
