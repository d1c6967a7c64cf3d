#pragma once
// The report data: named queries that the printed reports read their rows from. Each works on the
// database connection its report needs: the billing database (ConQox), the general database
// (ConGen) or the scratch database (ConTmp). They follow the program-wide handles, so they read
// the current data folder after every opening and fail (3420) while the databases are closed.

#include "platform/db/db_value.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QString>
#include <vector>

class AppState;
class Database;

namespace DeQox {

enum class Conexion { ConGen, ConQox, ConTmp };

// The open database behind a connection; throws LegacyError 3420 when it is closed.
Database& BaseDe(AppState& app, Conexion conexion);

// A recordset on a connection from the caller's own source: an SQL statement with "?" parameters,
// or a table name (its rows in stored order). Read-only snapshot.
Recordset Abrir(AppState& app, Conexion conexion, const QString& fuente,
                const DbValues& parametros = {});

// The client with this code (ConGen), or no row.
Recordset rsContribuyentes(AppState& app, const QString& pCod);
// Whole tables, read-only (ConQox).
Recordset rsConceptosCli(AppState& app);
Recordset rsIncidencias(AppState& app);
Recordset rsBancos(AppState& app);
Recordset rsLineas(AppState& app);
Recordset rsCabeceras(AppState& app);
Recordset rsConceptosGen(AppState& app);
// Scratch tables (ConTmp), editable table cursors in stored order.
Recordset rsIncidenTMP(AppState& app);
Recordset rsCabecerasTMP(AppState& app);

// The invoice headers of the firm within four inclusive ranges, grouped by client. A range typed
// from high to low selects the same rows as typed from low to high.
struct ParametrosCabecerasGrupos {
    QString CanalDesde, CanalHasta;
    QString CDesde, CHasta;
    QDate FDesde, FHasta;
    int RemesaDesde = 0, RemesaHasta = 0;
};

// One group: the headers of one client code, tax number and shipping name.
struct GrupoCabeceras {
    DbValue Codigo, Nif, NombreEnvio;
    Recordset CabecerasG;  // ordered by FechaFactura, CanalFactura, NumeroFactura
};

// The groups in the order of Codigo, Nif and NombreEnvio.
std::vector<GrupoCabeceras> rsCabecerasGrupos(AppState& app, const ParametrosCabecerasGrupos& p);

}  // namespace DeQox
