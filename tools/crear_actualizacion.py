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
      The data folder never goes into a package (the program refuses one that brings it): DIR's
      "Datos" whatever the case of its name, and the one VRO.INI names ([General] PathDatos,
      in FENDRAL_WINDOWS_DIR or ~/.config/fendral/) wherever it is, are left out of a folder
      packed whole, and a RUTA inside either is refused.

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
EXCLUIDOS = ["CMakeFiles", "cmake_install.cmake", "crear_modelos"]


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


def leer_ini(ruta, seccion, clave):
    """A value of an INI file as the program reads it: sections and keys in any case, values
    trimmed, UTF-8 or else Windows-1252; "" when missing."""
    try:
        with open(ruta, "rb") as f:
            datos = f.read()
    except OSError:
        return ""
    try:
        texto = datos.decode("utf-8-sig")
    except UnicodeDecodeError:
        texto = datos.decode("cp1252", errors="replace")
    actual = None
    for linea in texto.splitlines():
        linea = linea.strip()
        if linea.startswith("[") and "]" in linea:
            actual = linea[1:linea.index("]")].strip().lower()
        elif actual == seccion.lower() and "=" in linea:
            k, v = linea.split("=", 1)
            if k.strip().lower() == clave.lower():
                return v.strip()
    return ""


def path_datos_configurado():
    """[General] PathDatos of VRO.INI in the program's settings folder."""
    carpeta = os.environ.get("FENDRAL_WINDOWS_DIR")
    if not carpeta:
        config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        carpeta = os.path.join(config, "fendral")
    return leer_ini(os.path.join(carpeta, "VRO.INI"), "General", "PathDatos")


def en_carpeta_datos(carpeta, rel, path_datos):
    """Whether a path of the program folder falls in the data folder: the folder's "Datos" in
    any case, or the configured one wherever it is (through links, ignoring case)."""
    if rel.split("/")[0].lower() == "datos":
        return True
    if not path_datos:
        return False
    datos = os.path.realpath(path_datos).lower()
    destino = os.path.realpath(os.path.join(carpeta, rel)).lower()
    return destino == datos or destino.startswith(datos.rstrip(os.sep) + os.sep)


def ficheros(carpeta, rutas, excluidos, path_datos=""):
    def excluido(rel):
        partes = rel.split("/")
        return any(p in excluidos or p.endswith("_autogen") for p in partes)

    elegidos = []
    for ruta in rutas or ["."]:
        base = os.path.normpath(os.path.join(carpeta, ruta))
        rel_base = os.path.relpath(base, carpeta).replace(os.sep, "/")
        if rel_base != "." and en_carpeta_datos(carpeta, rel_base, path_datos):
            sys.exit("La ruta está en la carpeta de datos y no se empaqueta: " + ruta)
        if os.path.isfile(base) and not os.path.islink(base):
            elegidos.append(rel_base)
            continue
        for raiz, dirs, nombres in os.walk(base):
            dirs.sort()
            # A folder of data is not even walked.
            dirs[:] = [d for d in dirs if not en_carpeta_datos(
                carpeta, os.path.relpath(os.path.join(raiz, d), carpeta).replace(os.sep, "/"), path_datos)]
            for n in sorted(nombres):
                completo = os.path.join(raiz, n)
                rel = os.path.relpath(completo, carpeta).replace(os.sep, "/")
                if os.path.islink(completo) or excluido(rel) or en_carpeta_datos(carpeta, rel, path_datos):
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
    rutas = ficheros(a.carpeta, a.rutas, set(EXCLUIDOS + a.excluir), path_datos_configurado())
    if not rutas:
        sys.exit("No hay ficheros que empaquetar")
    paquete = firmar(archivo(a.carpeta, rutas, a.producto, a.ejercicio, a.version), leer_privada(a.clave))
    escribir(a.salida, paquete)
    if a.vro:
        escribir(a.vro, paquete[::-1] + b"\r\n")
    print("%s: %d ficheros, %d bytes" % (a.salida, len(rutas), len(paquete)))


if __name__ == "__main__":
    main()
