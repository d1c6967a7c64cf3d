#!/usr/bin/env python3
"""Writes the folders importar_<case>/ of hostile and odd client files for the import tests.

Each folder holds A1.QOX and esperado.txt ("rechazado: <reason>", "omitidas: <n>" or "correcto").
The substitution table is the program's own (utilities/fichero_qox.cpp); run from this folder.
"""
import os

PARES = [("de", 0xA2), ("es", 0xA4), ("00", 0xA5), ("en", 0xA6), ("a", 0xA8), ("e", 0xAC), ("o", 0xAF),
         ("0", 0xB6), ("1", 0xB8), ("|", 0xB9), ("-", 0xBC), (" ", 0xBD), ("i", 0xBE)]


def enc(texto):
    b = texto.encode("cp1252")
    for origen, sustituto in PARES:
        b = b.replace(origen.encode("cp1252"), bytes([sustituto]))
    return b


DESCRIPTORES = open("exportar_cliente_completo/esperado.QOX", "rb").read().split(b"\r\n")[4:7]


def cliente(codigo="A1", nif="12345678Z", apellido="Nuevo"):
    campos = [codigo, nif, apellido, " ", "Importado"] + [" "] * 10 + ["Logroño", " ", " ", "15,25", "21", "0"] \
        + [" "] * 5 + ["0"] + [" "] * 10 + [" ", " ", "0", "0", "1", "0", "0"]
    return "00-" + "|".join(campos)


def concepto(codigo="A1", concepto="C5", descripcion="Mensual"):
    return "01-" + "|".join(["0", codigo, concepto, "33,5", "0", "0", "M", descripcion, "0"])


def incidencia(codigo="A1"):
    return "02-" + "|".join(["0", codigo, "1", "I1", "01/02/2023", "Visita", "12", "0", "0", "Sí", " ", "0"])


def fichero(datos, cuenta="3", identificador="..QOX2023..", fin=b"\r\n", descriptores=None):
    lineas = [b"[Control]", ("Identificador=" + identificador).encode(), "Nombre=Nuevo Importado".encode("cp1252"),
              cuenta.encode()]
    lineas += DESCRIPTORES if descriptores is None else descriptores
    lineas += [enc(d) for d in datos]
    return fin.join(lineas) + fin


CASOS = {
    "tablas_9": (fichero([cliente()], cuenta="9"), "rechazado: el número de tablas del fichero no es válido"),
    "tabla_7": (fichero([cliente(), "07-0|A1|X"]),
                "rechazado: una línea de datos es de una tabla que el fichero no describe"),
    "barra_en_valor": (fichero([cliente(), concepto(descripcion="Mes|ual"), concepto(concepto="C6"), incidencia()]),
                       "omitidas: 1"),
    "barra_en_cliente": (fichero([cliente(apellido="Nue|vo"), concepto()]),
                         "rechazado: el fichero no contiene los datos del cliente"),
    # With two tables the file leaves Incidencias alone; the client row that does not split into its fields
    # still refuses the whole file.
    "barra_en_cliente_dos_tablas": (fichero([cliente(apellido="Nue|vo"), concepto()], cuenta="2",
                                            descriptores=DESCRIPTORES[:2]),
                                    "rechazado: el fichero no contiene los datos del cliente"),
    "otro_cliente": (fichero([cliente(), concepto(codigo="B2")]),
                     "rechazado: el fichero contiene datos de otro cliente"),
    "cortado": (fichero([]), "rechazado: el fichero no contiene los datos del cliente"),
    "basura": (b"[Control]\r\nIdentificador=..QOX2023..\r\nNombre=X\r\n" + bytes((i * 97 + 13) % 256 for i in range(600)),
               "rechazado: el número de tablas del fichero no es válido"),
    "otro_ejercicio": (fichero([cliente()], identificador="..QOX2022.."),
                       "rechazado: el fichero no es de este programa y ejercicio"),
    "valor_largo": (fichero([cliente(nif="123456789012345")]), "rechazado: un valor no cabe en el campo Nif"),
    "dos_clientes": (fichero([cliente(), cliente()]), "rechazado: el fichero no contiene los datos del cliente"),
    "linea_rota": (fichero([cliente(), "x1-abc"]), "rechazado: una línea de datos no es válida"),
    "saltos_lf": (fichero([cliente(), concepto(), incidencia()], fin=b"\n"), "correcto"),
    "dos_tablas": (fichero([cliente(), concepto()], cuenta="2", descriptores=DESCRIPTORES[:2]), "correcto"),
}

for nombre, (datos, esperado) in CASOS.items():
    carpeta = "importar_" + nombre
    os.makedirs(carpeta, exist_ok=True)
    with open(os.path.join(carpeta, "A1.QOX"), "wb") as f:
        f.write(datos)
    with open(os.path.join(carpeta, "esperado.txt"), "w", encoding="utf-8") as f:
        f.write(esperado + "\n")
