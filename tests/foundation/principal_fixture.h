#pragma once
// Fixtures for the start-up, main-window and exit tests: a ready program folder (the year's
// folder with the two model databases), the settings that name it, a data folder with open
// databases, and a table of windows that records which one an option opened.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/principal.h"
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

// Every window of the table records its name (and its argument) in `llamadas` instead of opening.
inline VentanasPrincipal VentanasEspia(QStringList& llamadas)
{
    VentanasPrincipal v;
    auto espia = [&llamadas](const char* nombre) {
        return [&llamadas, nombre](Principal&) { llamadas << QString::fromLatin1(nombre); };
    };
    v.Contribuyentes = [&llamadas](Principal&, std::optional<int> n) {
        llamadas << (n ? QStringLiteral("Contribuyentes %1").arg(*n) : QStringLiteral("Contribuyentes"));
    };
    v.Asesoria = espia("Asesoria");
    v.ConceptosGen = espia("ConceptosGen");
    v.ConceptosGenCan = espia("ConceptosGenCan");
    v.Bancos = espia("Bancos");
    v.GeneracionFac = espia("GeneracionFac");
    v.VerFactura = espia("VerFactura");
    v.EntradaFacturas = espia("EntradaFacturas");
    v.EntradaFacturasCan = espia("EntradaFacturasCan");
    v.EliminaFac = espia("EliminaFac");
    v.LimitesLisFactura = espia("LimitesLisFactura");
    v.LimitesRemesa = espia("LimitesRemesa");
    v.LimitesRecibo = espia("LimitesRecibo");
    v.LimitesDiario = espia("LimitesDiario");
    v.LimitesResumen = espia("LimitesResumen");
    v.LimitesIncidencias = espia("LimitesIncidencias");
    v.ListadoFichaCliente = espia("ListadoFichaCliente");
    v.ListadoClientes = espia("ListadoClientes");
    v.TraspasoQoxMaz = espia("TraspasoQoxMaz");
    v.TelEmail = espia("TelEmail");
    v.ActualizacionManual = espia("ActualizacionManual");
    v.ActualizacionAutomatica = espia("ActualizacionAutomatica");
    v.TraspasoEjer = espia("TraspasoEjer");
    v.Ayuda = espia("Ayuda");
    v.AcercaDe = espia("AcercaDe");
    v.PaginaWeb = espia("PaginaWeb");
    v.CorreoFabricante = espia("CorreoFabricante");
    v.CambiarDuplicarCodigo = [&llamadas](Principal&, const QString& tag) {
        llamadas << QStringLiteral("CambiarDuplicarCodigo ") + tag;
    };
    v.TraspasarCodigos = [&llamadas](Principal&, const QString& parametro) {
        llamadas << QStringLiteral("TraspasarCodigos ") + parametro;
    };
    v.Buscar = espia("Buscar");
    v.AnalizarBD = espia("AnalizarBD");
    v.Reparacion = espia("Reparacion");
    v.CambiarDir = espia("CambiarDir");
    return v;
}

}  // namespace principal_fixture
