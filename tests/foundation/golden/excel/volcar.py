"""Prints a workbook's sheet as text: its name, each column's width, and every cell with a value
(coordinate, value, number format when not the general one, bold, fill colour), row by row. A date
cell's value is its date."""
import datetime
import sys

import openpyxl

libro = openpyxl.load_workbook(sys.argv[1])
hoja = libro.active
print("hoja=" + hoja.title)
for letra, dim in sorted(hoja.column_dimensions.items()):
    if dim.width:
        print("ancho %s=%g" % (letra, dim.width))
for fila in hoja.iter_rows():
    for celda in fila:
        if celda.value is None:
            continue
        valor = celda.value
        if isinstance(valor, datetime.datetime):
            valor = valor.date().isoformat()
        formato = "" if celda.number_format == "General" else " formato=" + celda.number_format
        relleno = ""
        if celda.fill is not None and celda.fill.fill_type == "solid":
            relleno = " relleno=" + str(celda.fill.fgColor.rgb)[-6:]
        print("%s=%s%s%s%s" % (celda.coordinate, valor, formato, " negrita" if celda.font.b else "", relleno))
