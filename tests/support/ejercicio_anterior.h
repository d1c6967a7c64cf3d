#pragma once
// Last year's databases beside this year's, for the carry-over tests and benchmark: GEN22.MDB and
// QOX22.MDB built from the schema catalogue with the configured password, a row writer, and a
// dump of a whole database file for "nothing changed".

#include "platform/db/database.h"

#include <QString>
#include <map>

class AppState;

namespace ejercicio_anterior {

// Creates last year's general and billing databases in app.PathDatos under these names.
void Crear(AppState& app, const QString& general = QStringLiteral("GEN22.MDB"),
           const QString& facturas = QStringLiteral("QOX22.MDB"));

Database AbrirGeneral(const AppState& app);
Database AbrirFacturas(const AppState& app);

// Inserts a row with the given fields; the others stay Null.
void Fila(Database& db, const QString& tabla, const std::map<QString, DbValue>& valores);

// Every table of the file with every row (counters included), in name and row order, as text.
QString Volcado(const QString& ruta, const QString& clave);

}  // namespace ejercicio_anterior
