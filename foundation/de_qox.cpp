/*
 * Implements the report queries over the three program-wide database handles. Every query goes
 * through BaseDe, which picks a connection's handle at call time and throws 3420 when it is
 * missing or closed, so no query keeps a database of its own. Whole tables are read as a "SELECT
 * *" snapshot, scratch tables through an editable table cursor without an index, and Abrir tells a
 * bare table name from an SQL statement. rsCabecerasGrupos first queries the distinct client keys
 * within the ranges, then runs one child query per group with the same range parameters plus that
 * group's keys.
 */
#include "foundation/de_qox.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"

#include <QRegularExpression>

namespace DeQox {

namespace {

// Only word characters, with or without square brackets around them, count as a table name:
// "Bancos" and "[Bancos]" match, while "SELECT * FROM Bancos" does not because of its blanks.
bool esNombreDeTabla(const QString& fuente)
{
    static const QRegularExpression nombre(QStringLiteral("^\\[?\\w+\\]?$"));
    return nombre.match(fuente.trimmed()).hasMatch();
}

Recordset tablaCompleta(AppState& app, Conexion conexion, const QString& tabla)
{
    // The brackets quote the name as an identifier, so a name that is also an SQL keyword still
    // reads as a table.
    return BaseDe(app, conexion).query(QStringLiteral("SELECT * FROM [") + tabla + QLatin1Char(']'));
}

Recordset cursorEditable(AppState& app, Conexion conexion, const QString& tabla)
{
    TableCursorOptions opciones;
    // With no index the cursor runs in the table's stored order, which is the order the header
    // gives for the scratch tables.
    opciones.index.clear();
    return BaseDe(app, conexion).openTable(tabla, opciones);
}

// The eight "?" are the low and high bounds of canal, code, invoice date and remittance bank, in
// that order; every parameter list bound to these conditions must keep it. Only rows with Asesor 0
// are taken.
const QString kCondicionesGrupos = QStringLiteral(
    "Asesor=0 AND (CanalFactura BETWEEN ? AND ?) AND (Codigo BETWEEN ? AND ?) "
    "AND (FechaFactura BETWEEN ? AND ?) AND (BancoAsesorRemesa BETWEEN ? AND ?)");

}  // namespace

Database& BaseDe(AppState& app, Conexion conexion)
{
    // The switch names every Conexion, so bd stays null only for a value outside the enum; that
    // case gets the same 3420 error as a closed database.
    std::shared_ptr<Database>* bd = nullptr;
    switch (conexion) {
    case Conexion::ConGen: bd = &app.BDGeneral; break;
    case Conexion::ConQox: bd = &app.BDFacturas; break;
    case Conexion::ConTmp: bd = &app.BDTemporal; break;
    }
    if (!bd || !*bd || !(*bd)->isOpen())
        throw LegacyError(3420, QStringLiteral("El objeto no es válido o no está definido."));
    return **bd;
}

Recordset Abrir(AppState& app, Conexion conexion, const QString& fuente, const DbValues& parametros)
{
    // Any parameter sends the source down the SQL path, even when it looks like a table name.
    if (parametros.empty() && esNombreDeTabla(fuente)) {
        QString tabla = fuente.trimmed();
        // Only a bracket pair around the whole name is stripped; tablaCompleta puts the brackets
        // back.
        if (tabla.startsWith(QLatin1Char('[')) && tabla.endsWith(QLatin1Char(']')))
            tabla = tabla.mid(1, tabla.size() - 2);
        return tablaCompleta(app, conexion, tabla);
    }
    return BaseDe(app, conexion).query(fuente, parametros);
}

Recordset rsContribuyentes(AppState& app, const QString& pCod)
{
    return BaseDe(app, Conexion::ConGen)
        .query(QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo = ?"), {DbValue(pCod)});
}

Recordset rsConceptosCli(AppState& app)
{
    return tablaCompleta(app, Conexion::ConQox, QStringLiteral("ConceptosCliente"));
}

Recordset rsIncidencias(AppState& app)
{
    return tablaCompleta(app, Conexion::ConQox, QStringLiteral("Incidencias"));
}

Recordset rsBancos(AppState& app)
{
    return tablaCompleta(app, Conexion::ConQox, QStringLiteral("Bancos"));
}

Recordset rsLineas(AppState& app)
{
    return tablaCompleta(app, Conexion::ConQox, QStringLiteral("Lineas"));
}

Recordset rsCabeceras(AppState& app)
{
    return tablaCompleta(app, Conexion::ConQox, QStringLiteral("Cabeceras"));
}

Recordset rsConceptosGen(AppState& app)
{
    return tablaCompleta(app, Conexion::ConQox, QStringLiteral("ConceptosGenerales"));
}

Recordset rsIncidenTMP(AppState& app)
{
    return cursorEditable(app, Conexion::ConTmp, QStringLiteral("IncidenciasTMP"));
}

Recordset rsCabecerasTMP(AppState& app)
{
    return cursorEditable(app, Conexion::ConTmp, QStringLiteral("CabecerasTMP"));
}

std::vector<GrupoCabeceras> rsCabecerasGrupos(AppState& app, const ParametrosCabecerasGrupos& p)
{
    // The limits are put in order on a copy, so the caller's struct stays as it was given.
    ParametrosCabecerasGrupos l = p;
    RutinasMnt::OrdenarLimites(l.CanalDesde, l.CanalHasta);
    RutinasMnt::OrdenarLimites(l.CDesde, l.CHasta);
    RutinasMnt::OrdenarLimites(l.FDesde, l.FHasta);
    RutinasMnt::OrdenarLimites(l.RemesaDesde, l.RemesaHasta);
    const DbValues limites{DbValue(l.CanalDesde), DbValue(l.CanalHasta), DbValue(l.CDesde),
                           DbValue(l.CHasta),     DbValue(l.FDesde),     DbValue(l.FHasta),
                           DbValue(l.RemesaDesde), DbValue(l.RemesaHasta)};

    Database& db = BaseDe(app, Conexion::ConQox);
    // The groups compare their keys in the text columns' own order, as the rows were selected.
    Recordset grupos = db.query(
        QStringLiteral("SELECT Codigo, Nif, NombreEnvio FROM [Cabeceras] WHERE ") + kCondicionesGrupos
            + QStringLiteral(" GROUP BY Codigo, Nif, NombreEnvio ORDER BY Codigo, Nif, NombreEnvio"),
        limites);

    // "IS" rather than "=" lets a group whose key is NULL find its rows, since NULL = NULL is
    // never true in SQL. Repeating the range conditions keeps each group to the headers the
    // grouping query selected.
    const QString hijos = QStringLiteral("SELECT * FROM [Cabeceras] WHERE ") + kCondicionesGrupos
        + QStringLiteral(" AND Codigo IS ? AND Nif IS ? AND NombreEnvio IS ?"
                         " ORDER BY FechaFactura, CanalFactura, NumeroFactura");
    std::vector<GrupoCabeceras> resultado;
    for (grupos.moveFirst(); !grupos.eof(); grupos.moveNext()) {
        GrupoCabeceras g;
        g.Codigo = grupos.field(0);
        g.Nif = grupos.field(1);
        g.NombreEnvio = grupos.field(2);
        // The eight limits come first and the group's Codigo, Nif and NombreEnvio after them,
        // matching the order of the placeholders in hijos.
        DbValues parametros = limites;
        parametros.push_back(g.Codigo);
        parametros.push_back(g.Nif);
        parametros.push_back(g.NombreEnvio);
        g.CabecerasG = db.query(hijos, parametros);
        resultado.push_back(std::move(g));
    }
    return resultado;
}

}  // namespace DeQox
