#pragma once
// Fixtures for the start-up, main-window and exit tests: a ready program folder (the year's
// folder with the two model databases), the settings that name it, a data folder with open
// databases (the main window's recording windows are in tests/foundation/ui/principal_fixture.h).

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_ini.h"
#include "tests/foundation/bd_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace principal_fixture {

// The two models, made once per test program (key derivation is slow) and copied where needed.
inline QString CarpetaModelos()
{
    static QTemporaryDir dir;
    static bool hecho = false;
    if (!hecho) {
        const QString clave = RutinasGen::ClaveBDPredeterminada();
        Esquema::CrearBaseDatos(dir.path() + QStringLiteral("/_GEN23.MDB"), clave, Esquema::TablasGeneral());
        Esquema::CrearBaseDatos(dir.path() + QStringLiteral("/_QOX23.MDB"), clave, Esquema::TablasFacturas());
        hecho = true;
    }
    return dir.path() + QLatin1Char('/');
}

// Lays out a program folder (ending in "/") with "2023/" and the models; returns it.
inline QString CrearCarpetaPrograma(const QString& carpeta)
{
    QDir().mkpath(carpeta + QStringLiteral("2023"));
    for (const char* nombre : {"_GEN23.MDB", "_QOX23.MDB"})
        QFile::copy(CarpetaModelos() + QLatin1String(nombre),
                    carpeta + QStringLiteral("2023/") + QLatin1String(nombre));
    return carpeta;
}

inline void EscribirVro(const AppState& app, const QString& seccion, const QString& clave,
                        const QString& valor)
{
    QDir().mkpath(app.locations.windowsDir);
    RutinasGen::EscribirIni(app, app.FicheroIni, seccion, clave, valor);
}

inline QString LeerVro(const AppState& app, const QString& seccion, const QString& clave)
{
    return RutinasGen::LeerIni(app, app.FicheroIni, seccion, clave);
}

inline QString RutaVro(const AppState& app) { return app.locations.resolve(app.FicheroIni); }

inline QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void CrearFichero(const QString& ruta, const QByteArray& datos = "x")
{
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
}

// A program folder and a data folder with the two databases open, as after a start-up.
inline void ProgramaAbierto(AppState& app, const QString& raiz)
{
    app.PathAplicacion = CrearCarpetaPrograma(raiz + QStringLiteral("app/"));
    bd_fixture::CrearDatos(app, raiz + QStringLiteral("app/Datos/"));
    EscribirVro(app, QStringLiteral("General"), QStringLiteral("PathAplicacion"), app.PathAplicacion);
    ASSERT_EQ(RutinasGen::AbrirBDs(app), -1);
}

}  // namespace principal_fixture
