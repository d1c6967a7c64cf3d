// Build tool: writes the model databases _GEN23.MDB, _QOX23.MDB and the sibling program's
// _MAZ23.MDB into the year's folder of the laid-out program folder, keyed with the default database
// password.

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "platform/core/legacy_error.h"
#include "utilities/esquema_maz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Uso: crear_modelos <carpeta del ejercicio>\n");
        return 2;
    }
    const QString carpeta = QDir(QFile::decodeName(argv[1])).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(carpeta)) {
        std::fprintf(stderr, "No se puede crear la carpeta %s\n", argv[1]);
        return 1;
    }
    try {
        const QString clave = RutinasGen::ClaveBDPredeterminada();
        Esquema::CrearBaseDatos(carpeta + QStringLiteral("_GEN23.MDB"), clave,
                                Esquema::TablasGeneral());
        Esquema::CrearBaseDatos(carpeta + QStringLiteral("_QOX23.MDB"), clave,
                                Esquema::TablasFacturas());
        Esquema::CrearBaseDatos(carpeta + QStringLiteral("_MAZ23.MDB"), clave, EsquemaMaz::Tablas());
    } catch (const LegacyError& e) {
        std::fprintf(stderr, "Error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
