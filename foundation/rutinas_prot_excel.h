#pragma once
// A grid's rows as a spreadsheet workbook (.xlsx): what a listing or a grid hands to the desktop's
// spreadsheet program.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class AppState;

namespace RutinasProt {

// What is exported of a grid: the captions of its visible columns, in display order, and each
// row's texts of those columns.
struct DatosGrid {
    QStringList columnas;
    QList<QStringList> filas;
};

// Writes the workbook: one sheet named `hoja` (a name a sheet cannot take is made one it can; the
// default name when empty); the title upper-cased and bold in A1 when given; each column packed
// from column A with its caption in row 3 (bold, filled with `colorTitulo`) and its values from
// row 4; column widths fitted to their texts. A value that reads as a number as the program shows
// one ("1.234,56") is written as that number in its column's format (the decimals and grouping its
// values show), one that reads as a date ("15-06-2023") as a date; anything else, and every value
// of a column of codes with leading zeros ("007"), as text. `progreso` (when given) receives each
// value written.
// False when the file cannot be written. Written under a temporary name, then put in place.
bool EscribirLibroExcel(const QString& ruta, const QString& titulo, const QString& hoja, const DatosGrid& datos,
                        const QColor& colorTitulo, const std::function<void(const QString&)>& progreso = {});

inline const QString kSinDatosExcel = QStringLiteral("No hay datos para exportar a excel.");

// Exports the grid to a workbook in the private temp folder, named after the sheet (or
// "Exportacion"), and opens it with the desktop's default program; the progress label receives
// " Traspasando ... " and each value. A grid without rows: kSinDatosExcel and no file. Failures go
// to the central handler ("Rutinas Impreso", "GridToExcel()"). True when the file was written.
bool GridToExcel(AppState& app, const DatosGrid& datos, const QString& titulo, const QString& hoja,
                 const std::function<void(const QString&)>& progreso = {});

}  // namespace RutinasProt
