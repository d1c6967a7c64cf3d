#pragma once
// The tables of MAZ23.MDB, the yearly database of the estimates-and-VAT program (Mazerine), as far
// as the invoice transfer reads and writes them. This file is the contract between the two
// programs: the model _MAZ23.MDB is built from it, and a port of the sibling program must keep
// these tables, fields, types, sizes and indexes.

#include "platform/db/schema.h"

#include <QList>
#include <QString>

namespace EsquemaMaz {

inline const QString kFichero = QStringLiteral("MAZ23.MDB");

inline const QString kConceptos = QStringLiteral("Conceptos");
inline const QString kActividades = QStringLiteral("Actividades Directas");
inline const QString kMovimientos = QStringLiteral("Movimientos");
inline const QString kClientesProveedores = QStringLiteral("ClientesProveedores");

// The income concepts a taxpayer has names for: DescripcionIngreso1 to DescripcionIngreso15.
constexpr int kConceptosIngreso = 15;

// Conceptos, Actividades Directas, Movimientos and ClientesProveedores.
const QList<TableDef>& Tablas();

}  // namespace EsquemaMaz
