// What the start tells of a repair that a kill or a failure left unfinished, for each database it
// opens or copies, and what its weekly backup then does with that database.

#include "foundation/ui/arranque.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/reparacion_matada.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using namespace principal_fixture;

namespace {

const QByteArray kSemanaPasada = "la copia de la semana pasada";

class ArranqueReparacionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app().PathAplicacion = CrearCarpetaPrograma(t->folders.root() + "app/");
        EscribirVro(app(), "General", "PathAplicacion", app().PathAplicacion);
        bd_fixture::CrearDatos(app(), app().PathAplicacion + "Datos/");
        // Last week's backup, made on Monday the 12th; the next one is due on Monday the 19th.
        QDir().mkpath(seguridad());
        for (const char* nombre : {"GEN23.MDB.Vro", "QOX23.MDB.Vro", "MAZ23.MDB.Vro", "Seguridad.Vro"})
            Fechar(seguridad() + nombre, nombre == QByteArray("Seguridad.Vro") ? QByteArray() : kSemanaPasada);
    }
    QString datos() { return app().PathDatos; }
    QString seguridad() { return datos() + "Seguridad/"; }

    static void Fechar(const QString& ruta, const QByteArray& contenido)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 6, 12), QTime(9, 0)), QFileDevice::FileModificationTime));
    }

    // Rows in a table of their own that the start does not read, then a damaged page among them:
    // the file opens as ever, and only a full check finds the damage.
    void DanarSinQueLoNoteLaApertura(const QString& ruta)
    {
        {
            Database bd = QFileInfo::exists(ruta) ? Database::open(ruta, RutinasGen::ClaveBD(app()))
                                                  : Database::create(ruta, RutinasGen::ClaveBD(app()));
            bd.beginTransaction();
            bd.execute("CREATE TABLE Relleno (Numero INTEGER, Texto BLOB)");
            for (int i = 0; i < 300; ++i)
                bd.execute("INSERT INTO Relleno VALUES (?, randomblob(900))", {DbValue(i)});
            bd.commit();
        }
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((f.size() * 3 / 4) / 1024 * 1024);
        f.write(QByteArray(2048, '\x33'));
    }
};

}  // namespace

// A repair killed, or whose rename failed, between its note and its swap left the damaged file in
// its place. The start tells that the repair was interrupted and the file not rebuilt, naming only
// the copies there are; the backup of that Monday checks the file as any other, finds the damage,
// says so and keeps last week's copy.
TEST_F(ArranqueReparacionTest, ARepairInterruptedBeforeItsSwapIsToldAsSuchAndTheBackupStillChecksTheFile)
{
    const QString qox = datos() + "QOX23.MDB";
    const QString copiaDanada = qox + ".20230616-090000.CPY";
    DanarSinQueLoNoteLaApertura(qox);
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);  // the opening does not meet the damage
    RutinasGen::CerrarBDs(app());

    const struct {
        const char* donde;
        RepairSwap paso;
        bool falla;
    } casos[] = {
        {"muerta antes de guardar la copia dañada", RepairSwap::KeepDamaged, false},
        {"muerta antes de sustituir la base de datos", RepairSwap::Replace, false},
        {"fallido el cambio de nombre de la base de datos reconstruida", RepairSwap::Replace, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.donde);
        QFile::remove(copiaDanada);
        t->clock->set(QDateTime(QDate(2023, 6, 16), QTime(9, 0)));
        ASSERT_TRUE(c.falla ? RepararConFalloAntesDe(app(), qox, c.paso) : RepararHastaMorir(app(), qox, c.paso));
        ASSERT_TRUE(QFileInfo::exists(qox + ".aviso"));

        QString interrumpida = "La reparación de la base de datos '" + qox
                               + "' se interrumpió antes de terminar: la base de datos no se ha reconstruido y sigue "
                                 "como estaba, con las partes dañadas que encontró la reparación.";
        if (QFileInfo::exists(copiaDanada))
            interrumpida += "\nUna copia de la base de datos tal como estaba se ha guardado en '" + copiaDanada + "'.";
        interrumpida += "\nLa copia de seguridad semanal del 12-06-2023 a las 09:00, anterior a los daños, se conserva "
                        "en '" + seguridad() + "QOX23.MDB.20230612.Vro'.\nVuelva a repararla: salga de los programas "
                        "y use \"Reparar Bases de Datos\" de Vro2023.";
        t->clock->set(QDateTime(QDate(2023, 6, 19), QTime(9, 0)));  // the backup is due
        prompter().expect(interrumpida).expect("La base de datos '" + qox + "' tiene partes dañadas");
        ASSERT_TRUE(Arranque::Arrancar(app(), {}));
        RutinasGen::CerrarBDs(app());
        app().BDTemporal.reset();
        ASSERT_TRUE(prompter().allAnswered());
        EXPECT_EQ(prompter().shown().at(prompter().shown().size() - 2).request.text, interrumpida);
        EXPECT_FALSE(QFileInfo::exists(qox + ".aviso"));
        EXPECT_EQ(Contenido(seguridad() + "QOX23.MDB.Vro"), kSemanaPasada);
        EXPECT_NE(Contenido(seguridad() + "GEN23.MDB.Vro"), kSemanaPasada);
        EXPECT_EQ(QFileInfo(seguridad() + "Seguridad.Vro").lastModified().date(), QDate(2023, 6, 12));
        Fechar(seguridad() + "GEN23.MDB.Vro", kSemanaPasada);
    }
}

// The launcher's repair of a database of another program of the suite, killed once its rebuilt
// file took the name, is told by the next start as the ones of this program are, and that start's
// backup keeps last week's copy of it instead of renewing it from the rebuilt file.
TEST_F(ArranqueReparacionTest, ARepairOfAnotherProgramsDatabaseKilledAfterItsSwapIsToldByTheStart)
{
    const QString maz = datos() + "MAZ23.MDB";
    DanarSinQueLoNoteLaApertura(maz);
    t->clock->set(QDateTime(QDate(2023, 6, 16), QTime(9, 0)));
    ASSERT_TRUE(RepararHastaMorir(app(), maz, RepairStage::Compacting));

    t->clock->set(QDateTime(QDate(2023, 6, 19), QTime(9, 0)));
    prompter().expect("La base de datos '" + maz + "' estaba dañada y se ha reconstruido. No se han podido recuperar "
                      "todos los registros de: Relleno.\nLa base de datos tal como estaba se ha guardado en '" + maz
                      + ".20230616-090000.CPY'.");
    ASSERT_TRUE(Arranque::Arrancar(app(), {}));
    RutinasGen::CerrarBDs(app());
    app().BDTemporal.reset();
    EXPECT_FALSE(QFileInfo::exists(maz + ".aviso"));
    EXPECT_EQ(Contenido(seguridad() + "MAZ23.MDB.Vro"), kSemanaPasada);
    EXPECT_NE(Contenido(seguridad() + "QOX23.MDB.Vro"), kSemanaPasada);
    EXPECT_EQ(QFileInfo(seguridad() + "Seguridad.Vro").lastModified().date(), QDate(2023, 6, 19));
}
