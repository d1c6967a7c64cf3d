#include "foundation/rutinas_gen_reparacion.h"

#include "platform/db/repair.h"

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
