/*
 * Helpers for tests that need last year's databases: creating both files from the schema
 * catalogue, opening them by fixed names, inserting rows and dumping a file as text. All of them
 * use the password from RutinasGen::ClaveBD, so files made by Crear open with the same key.
 */
#include "tests/support/ejercicio_anterior.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "platform/db/recordset.h"

#include <QStringList>

namespace ejercicio_anterior {

void Crear(AppState& app, const QString& general, const QString& facturas)
{
    const QString clave = RutinasGen::ClaveBD(app);
    Esquema::CrearBaseDatos(app.PathDatos + general, clave, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(app.PathDatos + facturas, clave, Esquema::TablasFacturas());
}

Database AbrirGeneral(const AppState& app)
{
    // Opens the fixed name GEN22.MDB, whatever name was given to Crear.
    return Database::open(app.PathDatos + QStringLiteral("GEN22.MDB"), RutinasGen::ClaveBD(app));
}

Database AbrirFacturas(const AppState& app)
{
    return Database::open(app.PathDatos + QStringLiteral("QOX22.MDB"), RutinasGen::ClaveBD(app));
}

// std::map iterates in key order, so columns, placeholders and parameters are built in the same
// order and stay aligned. Bracketing allows names with spaces.
void Fila(Database& db, const QString& tabla, const std::map<QString, DbValue>& valores)
{
    QStringList cols, marcas;
    DbValues params;
    for (const auto& [campo, valor] : valores) {
        cols << QLatin1Char('[') + campo + QLatin1Char(']');
        marcas << QStringLiteral("?");
        params.push_back(valor);
    }
    db.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                   .arg(tabla, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
               params);
}

QString Volcado(const QString& ruta, const QString& clave)
{
    // Shared read-only, so taking the dump cannot change the file it describes.
    Database db = Database::open(ruta, clave, OpenMode::SharedReadOnly);
    QString r;
    for (const QString& tabla : db.tableNames()) {
        r += QStringLiteral("== %1\n").arg(tabla);
        // rowid order makes the dump stable between runs.
        Recordset rs = db.query(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(tabla));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList valores;
            for (int i = 0; i < rs.fieldCount(); ++i)
                valores << (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toString());
            r += valores.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return r;
}

}  // namespace ejercicio_anterior
