#pragma once
// A firm with invoices of three clients in the series "A " and "B", the scratch database open, the
// model _MAZ23.MDB in the program folder and, made from it, a MAZ23.MDB with one taxpayer (MAZ1),
// two activities and concept names in slots 1, 2 and 14.

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "utilities/esquema_maz.h"
#include "utilities/traspaso_maz.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <memory>

namespace traspaso_maz_fixture {

struct Factura {
    QString canal;
    int numero = 0;
    QDate fecha;
    QString codigo;
    DbValue nif;
    QString apellido1;
    DbValue apellido2;
    QString nombre;
    Currency base = Currency::fromUnits(100);
};

inline void InsertarFactura(Database& db, const Factura& f)
{
    const Currency cuota = Currency::fromRaw(f.base.raw() * 21 / 100);
    const Currency retencion = Currency::fromRaw(f.base.raw() * 15 / 100);
    db.execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, "
                              "Nif, Apellido1, Apellido2, Nombre, Domicilio, Poblacion, BaseIva, PorcentajeIVA, "
                              "CuotaIva, Retencion, TotalFactura) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "?, ?)"),
               {DbValue(f.canal), DbValue(f.numero), DbValue(f.fecha), DbValue(f.codigo), f.nif,
                DbValue(f.apellido1), f.apellido2, DbValue(f.nombre), DbValue(QStringLiteral("Calle Mayor")),
                DbValue(QStringLiteral("Logroño")), DbValue(f.base), DbValue(Currency::fromUnits(21)),
                DbValue(cuota), DbValue(retencion), DbValue(f.base + cuota - retencion)});
}

// Writes the model of the sibling database into <program folder>/2023/.
inline void CrearModeloMaz(const AppState& app)
{
    QDir().mkpath(app.PathAplicacion + QStringLiteral("2023"));
    Esquema::CrearBaseDatos(app.PathAplicacion + QStringLiteral("2023/_MAZ23.MDB"), RutinasGen::ClaveBDPredeterminada(),
                            EsquemaMaz::Tablas());
}

// The taxpayer MAZ1 of the sibling database: concepts 1, 2 and 14, activities 1 and 2.
inline void InsertarContribuyenteMaz(Database& maz)
{
    maz.execute(QStringLiteral("INSERT INTO [Conceptos] (Codigo, DescripcionIngreso1, DescripcionIngreso2, "
                               "DescripcionIngreso3, DescripcionIngreso14) VALUES ('MAZ1', 'Honorarios', "
                               "'Otros ingresos', '  ', 'Subvenciones')"));
    maz.execute(QStringLiteral("INSERT INTO [Actividades Directas] (Codigo, Contador, Epigrafe, Descripcion) "
                               "VALUES ('MAZ1', 1, '841', 'Asesoría fiscal'), ('MAZ1', 2, '842', 'Gestoría')"));
}

// Every row of every sibling table, as text: equal dumps mean an unchanged database.
inline QStringList Volcado(Database& maz)
{
    QStringList lineas;
    for (const TableDef& t : EsquemaMaz::Tablas()) {
        Recordset rs = maz.query(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(t.name));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QString linea = t.name;
            for (int i = 0; i < rs.fieldCount(); ++i)
                linea += QLatin1Char('|') + rs.field(i).toString();
            lineas << linea;
        }
    }
    lineas << QStringLiteral("secuencia %1").arg(maz.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='ClientesProveedores'")).toString());
    return lineas;
}

// The databases open as after the start-up with the taxpayers MAZ1 and MAZ2 (no concepts), the model
// and the sibling database with MAZ1, and
// six invoices: series "A " 1 to 12 of three clients (two of them with the same tax id), one of
// series "B".
inline void Preparar(AppState& app, const QString& raiz)
{
    principal_fixture::ProgramaAbierto(app, raiz);
    CrearModeloMaz(app);
    app.BDGeneral->execute(QStringLiteral(
        "INSERT INTO [Contribuyentes] (Codigo, Apellido1, Apellido2, Nombre, Apl1, Apl2, Apl3, Apl4, Apl5) VALUES "
        "('MAZ1', 'Martín', 'Sanz', 'Eva', 1, 0, 0, 0, 0), ('MAZ2', 'Ruiz', 'Gil', ' ', 1, 0, 0, 0, 0)"));
    ASSERT_TRUE(RutinasGen::AbrirBDTemp(app, RutinasGen::RutaBDTemporal(app), app.BDTemporal));
    {
        Database maz = TraspasoMaz::AbrirBDMaz(app);
        InsertarContribuyenteMaz(maz);
    }
    Database& f = *app.BDFacturas;
    const QString a = QStringLiteral("A ");
    InsertarFactura(f, {a, 5, QDate(2023, 3, 1), "C1", DbValue("11111111H"), "García", DbValue("López"), "Ana"});
    InsertarFactura(f, {a, 7, QDate(2023, 1, 15), "C2", DbValue("22222222J"), "Pérez", DbValue(), "Luis"});
    InsertarFactura(f, {a, 10, QDate(2023, 2, 10), "C1", DbValue("11111111H"), "García", DbValue("López"), "Ana"});
    InsertarFactura(f, {a, 12, QDate(2023, 4, 2), "C3", DbValue(), "Sin Nif", DbValue(""), "Eva"});
    InsertarFactura(f, {QStringLiteral("B"), 7, QDate(2023, 5, 5), "C3", DbValue(), "Sin Nif", DbValue(""), "Eva"});
    InsertarFactura(f, {a, 3, QDate(2022, 12, 30), "C2", DbValue("22222222J"), "Pérez", DbValue(), "Luis"});
}

inline void Cerrar(AppState& app)
{
    app.BDTemporal.reset();
    RutinasGen::CerrarBDs(app);
}

}  // namespace traspaso_maz_fixture
