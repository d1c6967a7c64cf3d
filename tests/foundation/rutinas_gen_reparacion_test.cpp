#include "foundation/rutinas_gen_reparacion.h"

#include "platform/db/database.h"
#include "platform/db/repair.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(AvisoReconstruccion, SaysWhatWasLostAndWhereTheDamagedFileIsKept)
{
    RepairResult r;
    r.path = QStringLiteral("/datos/QOX23.MDB");
    r.copyPath = QStringLiteral("/datos/QOX23.MDB.CPY");
    EXPECT_EQ(RutinasGen::AvisoReconstruccion(r), QString());

    r.rebuilt = true;
    r.copyPath = QStringLiteral("/datos/QOX23.MDB.20230615-100000.CPY");
    EXPECT_EQ(RutinasGen::AvisoReconstruccion(r),
              QStringLiteral("La base de datos '/datos/QOX23.MDB' estaba dañada y se ha reconstruido sin perder "
                             "registros.\nLa base de datos tal como estaba se ha guardado en "
                             "'/datos/QOX23.MDB.20230615-100000.CPY'."));
    r.tablesWithLostRows = QStringList{QStringLiteral("Cabeceras"), QStringLiteral("Lineas")};
    EXPECT_EQ(RutinasGen::AvisoReconstruccion(r),
              QStringLiteral("La base de datos '/datos/QOX23.MDB' estaba dañada y se ha reconstruido. No se han "
                             "podido recuperar todos los registros de: Cabeceras, Lineas.\nLa base de datos tal "
                             "como estaba se ha guardado en '/datos/QOX23.MDB.20230615-100000.CPY'."));
}

// A database that could not be repaired: the failure, what a file that is not a database may
// mean, and the weekly copy to go back to, with its date and how. A file in use only says so: it
// can be repaired once it is free.
TEST(AvisoReparacionFallida, NamesTheWeeklyCopyAndHowToPutItBack)
{
    TempFolders carpetas;
    const QString datos = carpetas.root() + QStringLiteral("Datos/");
    const QString ruta = datos + QStringLiteral("QOX23.MDB");
    const QString copia = datos + QStringLiteral("Seguridad/QOX23.MDB.Vro");
    const QString comoVolver =
        QStringLiteral("\n\nHay una copia de seguridad semanal de esta base de datos, del 12-06-2023: '") + copia
        + QStringLiteral("'. Para volver a ella, salga de los programas, cambie el nombre de '") + ruta
        + QStringLiteral("' (no lo borre) y copie en su lugar la copia semanal con el nombre 'QOX23.MDB'.");
    const QString noEsBaseDatos = QStringLiteral("\n\nEl fichero no es una base de datos de este programa, o la clave "
                                                 "de las bases de datos configurada no lo abre.");
    struct Caso {
        int numero;
        bool copiaSemanal;
        QString despues;  // what follows the failure's own description
    };
    const Caso casos[] = {
        {ErrorNumbers::UnrecognizedFormat, true, noEsBaseDatos + comoVolver},
        {ErrorNumbers::UnrecognizedFormat, false, noEsBaseDatos},
        {ErrorNumbers::Damaged, true, comoVolver},
        {ErrorNumbers::PathFileAccess, true, comoVolver},
        {ErrorNumbers::Locked, true, {}},
        {3045, true, {}},  // in use by another program
    };
    QDir().mkpath(datos + QStringLiteral("Seguridad"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        QFile::remove(copia);
        if (c.copiaSemanal) {
            QFile f(copia);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 6, 12), QTime(9, 0)), QFileDevice::FileModificationTime));
        }
        const LegacyError e(c.numero, QStringLiteral("Lo que falló."));
        EXPECT_EQ(RutinasGen::AvisoReparacionFallida(e, ruta), QStringLiteral("Lo que falló.") + c.despues);
    }
}
