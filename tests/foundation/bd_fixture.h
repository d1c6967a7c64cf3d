#pragma once
// Small year databases for the database tests: a data folder with GEN23.MDB and QOX23.MDB built
// from the schema catalogue with the configured password, and a few row writers.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

namespace bd_fixture {

// Sets app.PathDatos to `carpeta` (ending in "/") and creates both databases there.
inline void CrearDatos(AppState& app, const QString& carpeta)
{
    QDir().mkpath(carpeta);
    app.PathDatos = carpeta;
    const QString clave = RutinasGen::ClaveBD(app);
    Esquema::CrearBaseDatos(carpeta + QStringLiteral("GEN23.MDB"), clave, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(carpeta + QStringLiteral("QOX23.MDB"), clave, Esquema::TablasFacturas());
}

inline Database AbrirGeneral(const AppState& app)
{
    return Database::open(app.PathDatos + QStringLiteral("GEN23.MDB"), RutinasGen::ClaveBD(app));
}

inline Database AbrirFacturas(const AppState& app)
{
    return Database::open(app.PathDatos + QStringLiteral("QOX23.MDB"), RutinasGen::ClaveBD(app));
}

// The data folder "Datos/" under `raiz` with both databases, the billing one open in the program
// state and, with `conGeneral`, the general one too.
inline void AbrirDatos(AppState& app, const QString& raiz, bool conGeneral = true)
{
    CrearDatos(app, raiz + QStringLiteral("Datos/"));
    app.BDFacturas = std::make_shared<Database>(AbrirFacturas(app));
    if (conGeneral)
        app.BDGeneral = std::make_shared<Database>(AbrirGeneral(app));
}

// Closes what AbrirDatos opened, the general concepts' cursor on it first.
inline void CerrarDatos(AppState& app)
{
    app.TablaConceptosGen.reset();
    app.BDFacturas.reset();
    app.BDGeneral.reset();
}

inline void InsertarCliente(Database& db, const QString& codigo, const QString& apellido1 = {},
                            const QString& nombre = {}, int apl3 = 1)
{
    db.execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Apellido1, Nombre, Apl1, Apl2, "
                              "Apl3, Apl4, Apl5) VALUES (?, ?, ?, 0, 0, ?, 0, 0)"),
               {DbValue(codigo), DbValue(apellido1), DbValue(nombre), DbValue(apl3)});
}

struct Factura {
    int asesor = 0;
    QString canal;
    int numero = 0;
    QDate fecha;
    QString codigo;
    QString nif;
    QString nombreEnvio;
    int banco = 0;
    Currency total;
};

inline void InsertarFactura(Database& db, const Factura& f)
{
    db.execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, "
                              "FechaFactura, Codigo, Nif, NombreEnvio, BancoAsesorRemesa, "
                              "TotalFactura) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {DbValue(f.asesor), DbValue(f.canal), DbValue(f.numero), DbValue(f.fecha),
                DbValue(f.codigo), DbValue(f.nif), DbValue(f.nombreEnvio), DbValue(f.banco),
                DbValue(f.total)});
}

// Damage inside a billing database that opening does not notice: the firm's table is filled
// until it takes the end of the file, then a few of its pages are overwritten. A repair rebuilds
// the file and loses some of the table's rows. The file's bytes afterwards.
inline QByteArray DanarAsesoria(const QString& rutaFacturas, const QString& clave)
{
    {
        Database db = Database::open(rutaFacturas, clave);
        const int primero = db.scalar(QStringLiteral("SELECT coalesce(max(Asesor), -1) + 1 FROM Asesoria")).toInt();
        db.beginTransaction();
        for (int i = primero; i < primero + 400; ++i)
            db.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, Aviso) VALUES (?, 'Firma', ?)"),
                       {DbValue(i), DbValue(QString(300, QLatin1Char('a')))});
        db.commit();
    }
    QFile f(rutaFacturas);
    if (!f.open(QIODevice::ReadWrite))
        return {};
    f.seek((f.size() * 3 / 4) / 1024 * 1024);
    f.write(QByteArray(2048, '\x33'));
    f.seek(0);
    return f.readAll();
}

}  // namespace bd_fixture
