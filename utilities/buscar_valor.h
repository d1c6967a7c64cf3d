#pragma once
// The database search, callable without its window: every row of every user table of the general
// database, then of the billing database, as one text (each field in its fixed form followed by
// "|"), listed when it contains the searched text without regard to case. Also the record view of
// a result line.

#include <QString>
#include <functional>

class AppState;
class Database;
class Recordset;

namespace BuscarValor {

inline const QString kModulo = QStringLiteral("Buscar");
inline const QString kSeparador = QStringLiteral("-");
constexpr int kAnchoTabla = 25;

// Upper case over every letter (á, é, í, ó, ú, ü, ñ, ç and the rest), the same on every machine.
QString Mayusculas(const QString& texto);

// The row text: every field of the current record in order, its fixed text (Null empty) and "|".
// `desde` skips leading columns that are not the table's (a row id).
QString TextoFila(const Recordset& registro, int desde = 0);
// Left(table & 25 blanks, 25) & the row text.
QString LineaResultado(const QString& tabla, const QString& textoFila);

// Where the lines go: each result or separator line, and the progress text ("" when a table is
// done). The caller's list decides how often it repaints.
struct Sumidero {
    std::function<void(const QString& linea)> Linea;
    std::function<void(const QString& texto)> Progreso;
};

// The tables left out of every search besides the engine's own.
bool TablaExcluida(const QString& tabla);

// Searches both open databases for the text (trimmed, not blank) and returns the number of lines
// given to the sink, separators included. A database error goes to the error handler: 99 repeats
// the read, any other answer ends the scan of that database and the search goes on with the next.
int Buscar(AppState& app, const QString& texto, const Sumidero& sumidero);

// The record view of a result line: "FICHERO: " & table, a blank line, the heading, 60 dashes and
// one line per field (its name in 25 characters, then the value); "" for a separator line or a
// table that does not exist. *coincidencia gets the position of the searched text in it (-1 when
// absent).
QString TextoFicha(AppState& app, const QString& linea, const QString& buscado, int* coincidencia = nullptr);

}  // namespace BuscarValor
