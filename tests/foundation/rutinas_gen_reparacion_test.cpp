#include "foundation/rutinas_gen_reparacion.h"

#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"

#include "platform/db/database.h"
#include "platform/db/repair.h"
#include "tests/support/reparacion_matada.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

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

// The weekly copy of a rebuilt database is kept under its own date, once: a dated copy already
// there is never replaced. The rebuild's message says where it is and when it was made (what was
// typed after that is only in the damaged copy) or, when it could not be kept apart, asks the user
// to keep it.
TEST(AvisoReconstruccion, KeepsTheWeeklyCopyUnderItsDateAndNamesIt)
{
    TempFolders carpetas;
    const QString datos = carpetas.root() + QStringLiteral("Datos/");
    QDir().mkpath(datos + QStringLiteral("Seguridad"));
    RepairResult r;
    r.rebuilt = true;
    r.path = datos + QStringLiteral("QOX23.MDB");
    r.copyPath = datos + QStringLiteral("QOX23.MDB.20230619-090000.CPY");
    const QString inicio = QStringLiteral("La base de datos '") + r.path
                           + QStringLiteral("' estaba dañada y se ha reconstruido sin perder registros.\nLa base de "
                                            "datos tal como estaba se ha guardado en '") + r.copyPath + QStringLiteral("'.");
    const QString semanal = datos + QStringLiteral("Seguridad/QOX23.MDB.Vro");
    const QString fechada = datos + QStringLiteral("Seguridad/QOX23.MDB.20230612.Vro");
    const auto escribir = [](const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 6, 12), QTime(9, 0)), QFileDevice::FileModificationTime));
    };
    const auto leer = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // No weekly copy: nothing to keep, nothing said of it.
    EXPECT_EQ(CopiaSeguridad::ConservarCopiaSemanal(r.path), QString());
    EXPECT_EQ(RutinasGen::AvisoReconstruccion(r), inicio);

    // A weekly copy not kept apart (the keeping failed): the user is asked to keep it.
    escribir(semanal, "la del lunes 12");
    EXPECT_EQ(RutinasGen::AvisoReconstruccion(r),
              inicio + QStringLiteral("\nLa copia de seguridad semanal del 12-06-2023 a las 09:00, '") + semanal
                  + QStringLiteral("', guarda la base de datos tal como estaba a esa hora, pero no se ha podido "
                                   "conservar aparte: cópiela en otra carpeta antes de la próxima copia semanal, que "
                                   "la reemplazará. Lo que se tecleó después y no se ha podido recuperar solo está en "
                                   "la copia de la base de datos dañada."));

    // Kept under the copy's date, which the message gives.
    EXPECT_EQ(CopiaSeguridad::ConservarCopiaSemanal(r.path), fechada);
    EXPECT_EQ(leer(fechada), QByteArray("la del lunes 12"));
    EXPECT_EQ(QFileInfo(fechada).lastModified(), QDateTime(QDate(2023, 6, 12), QTime(9, 0)));
    EXPECT_EQ(RutinasGen::AvisoReconstruccion(r),
              inicio + QStringLiteral("\nLa copia de seguridad semanal del 12-06-2023 a las 09:00, anterior a la "
                                      "reconstrucción, se conserva en '") + fechada
                  + QStringLiteral("' y las copias semanales siguientes no la reemplazan: guarda la base de datos tal "
                                   "como estaba a esa hora. Lo que se tecleó después y no se ha podido recuperar solo "
                                   "está en la copia de la base de datos dañada."));

    // A weekly copy of the same date met again (a second rebuild that week) leaves the dated one.
    escribir(semanal, "otra del mismo día");
    EXPECT_EQ(CopiaSeguridad::ConservarCopiaSemanal(r.path), fechada);
    EXPECT_EQ(leer(fechada), QByteArray("la del lunes 12"));
}

namespace {

class RepararBDTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app().PathAplicacion = t->folders.root() + QStringLiteral("VRO/");
        app().PathDatos = app().PathAplicacion + QStringLiteral("Datos/");
        QDir().mkpath(app().PathDatos);
        facturas = app().PathDatos + QStringLiteral("QOX23.MDB");
        seguridad = app().PathDatos + QStringLiteral("Seguridad/");
    }
    // A billing database of 300 lines written with `sana`, and a copy of it with a damaged page
    // near its end in `danada`.
    void CrearLineas(QByteArray& sana, QByteArray& danada)
    {
        {
            Database bd = Database::create(facturas, RutinasGen::ClaveBD(app()));
            bd.beginTransaction();
            bd.execute(QStringLiteral("CREATE TABLE Lineas (Numero INTEGER, Texto BLOB)"));
            for (int i = 0; i < 300; ++i)
                bd.execute(QStringLiteral("INSERT INTO Lineas VALUES (?, randomblob(900))"), {DbValue(i)});
            bd.commit();
        }
        QFile f(facturas);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sana = f.readAll();
        danada = sana;
        for (int i = 0; i < 64; ++i)
            danada[danada.size() - 3000 + i] = char(~danada[danada.size() - 3000 + i]);
    }
    static void Escribir(const QString& ruta, const QByteArray& datos)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    int Filas(const QString& ruta)
    {
        Database bd = Database::open(ruta, RutinasGen::ClaveBD(app()), OpenMode::SharedReadOnly);
        return bd.scalar(QStringLiteral("SELECT count(*) FROM Lineas")).toInt();
    }
    QString facturas, seguridad;
};

}  // namespace

// A repair killed (kill -9) at any point, or whose swap's rename fails: before it wrote anything,
// between its note and its swap, or once the rebuilt file has taken the database's name. A swap
// that never happened is told as a repair interrupted, naming only the copies there are; the
// weekly copy made before the damage ends up kept under its date, with every row, by the killed
// repair or by the next one; the next backups renew the weekly copy from the rebuilt file and
// leave the dated one.
TEST_F(RepararBDTest, ARepairKilledAnywhereLeavesTheRowsBeforeTheDamageInACopyNoBackupReplaces)
{
    const QString clave = RutinasGen::ClaveBD(app());
    QByteArray sana, danada;
    CrearLineas(sana, danada);
    const QString fechada = seguridad + QStringLiteral("QOX23.MDB.20230615.Vro");
    const QString copiaDanada = facturas + QStringLiteral(".20230616-090000.CPY");

    struct Caso {
        const char* donde;
        std::optional<RepairStage> etapa;  // killed as this stage starts
        std::optional<RepairSwap> paso;    // killed, or failed, just before this rename
        bool falla;                        // the rename fails instead of a kill
        bool reconstruidaAlMorir;
    };
    const Caso casos[] = {
        {"al empezar, sin haber escrito nada", RepairStage::Checking, {}, false, false},
        {"con su aviso escrito, antes de guardar la copia dañada", {}, RepairSwap::KeepDamaged, false, false},
        {"con la copia dañada guardada, antes de sustituir la base de datos", {}, RepairSwap::Replace, false, false},
        {"al fallar el cambio de nombre de la copia dañada", {}, RepairSwap::KeepDamaged, true, false},
        {"al fallar el cambio de nombre de la base de datos reconstruida", {}, RepairSwap::Replace, true, false},
        {"con la base de datos ya reconstruida en su sitio", RepairStage::Compacting, {}, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.donde);
        QDir(seguridad).removeRecursively();
        for (const QString& resto : QDir(app().PathDatos).entryList({QStringLiteral("QOX23.MDB*")}, QDir::Files))
            QFile::remove(app().PathDatos + resto);
        {
            QFile escrita(facturas);
            ASSERT_TRUE(escrita.open(QIODevice::WriteOnly));
            escrita.write(sana);
        }
        t->clock->set(QDateTime(QDate(2023, 6, 15), QTime(9, 0)));  // Thursday
        ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), CopiaSeguridad::Resultado::Hecha);
        {
            QFile copia(seguridad + QStringLiteral("QOX23.MDB.Vro"));  // made on that Thursday
            ASSERT_TRUE(copia.open(QIODevice::ReadWrite));
            ASSERT_TRUE(copia.setFileTime(QDateTime(QDate(2023, 6, 15), QTime(9, 0)),
                                          QFileDevice::FileModificationTime));
        }
        {
            QFile escrita(facturas);
            ASSERT_TRUE(escrita.open(QIODevice::WriteOnly));
            escrita.write(danada);
        }

        t->clock->set(QDateTime(QDate(2023, 6, 16), QTime(9, 0)));
        ASSERT_TRUE(c.falla ? RepararConFalloAntesDe(app(), facturas, *c.paso)
                            : RepararHastaMorir(app(), facturas, c.etapa, c.paso));
        ASSERT_EQ(Database::open(facturas, clave, OpenMode::SharedReadOnly).integrityCheck() == QStringList{"ok"},
                  c.reconstruidaAlMorir);

        // What the note tells before the next repair: the rebuild, or a repair that did not
        // rebuild the file, with the copies that are there.
        EXPECT_EQ(QFileInfo::exists(RutinasGen::NotaReparacion(facturas)), c.paso || c.reconstruidaAlMorir);
        if (c.paso) {
            bool reconstruida = true;
            const QStringList avisos = RutinasGen::AvisosPendientes(facturas, &reconstruida);
            EXPECT_FALSE(reconstruida);
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("La reparación de la base de datos '") + facturas
                                             + QStringLiteral("' se interrumpió antes de terminar: la base de datos "
                                                              "no se ha reconstruido")))
                << avisos[0].toStdString();
            EXPECT_FALSE(avisos[0].contains(QStringLiteral("estaba dañada y se ha reconstruido")));
            EXPECT_EQ(avisos[0].contains(copiaDanada), QFileInfo::exists(copiaDanada));
            EXPECT_EQ(QFileInfo::exists(copiaDanada), c.paso == RepairSwap::Replace);
            EXPECT_TRUE(avisos[0].contains(QStringLiteral("se conserva en '") + fechada + u'\''));
        }

        // The next repair: a sound file, or the rebuild done again. Either way the rebuild is told
        // once, by the note the swap leaves until its notice has been shown.
        const RepairResult r = RutinasGen::RepararBD(app(), facturas, {});
        EXPECT_EQ(r.rebuilt, !c.reconstruidaAlMorir);
        ASSERT_LT(Filas(facturas), 300);
        bool reconstruida = false;
        const QStringList avisos = RutinasGen::AvisosPendientes(facturas, &reconstruida);
        EXPECT_TRUE(reconstruida);
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("se ha reconstruido")));
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("No se han podido recuperar todos los registros de: Lineas.")));
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("se conserva en '") + fechada + u'\''));
        RutinasGen::QuitarNotaReparacion(facturas);
        EXPECT_FALSE(QFileInfo::exists(RutinasGen::NotaReparacion(facturas)));

        // The next backups copy the rebuilt file; the dated copy stays, with every row.
        for (const QDate& lunes : {QDate(2023, 6, 19), QDate(2023, 6, 26)}) {
            t->clock->set(QDateTime(lunes, QTime(9, 0)));
            ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), CopiaSeguridad::Resultado::Hecha);
            EXPECT_EQ(Filas(seguridad + QStringLiteral("QOX23.MDB.Vro")), Filas(facturas));
            ASSERT_TRUE(QFileInfo::exists(fechada));
            EXPECT_EQ(Filas(fechada), 300);
        }
        EXPECT_TRUE(prompter().allAnswered());
    }
}

// What a note beside the database holds is told as it was written, even when the copies it names
// are gone or another file has taken the database's place since; two rebuilds not yet told are
// told in their order; a note that cannot be read is told in plain words and left to the user, and
// a later rebuild keeps telling it.
TEST_F(RepararBDTest, TheNoteOfARebuildIsToldAsWrittenAndOnlyARebuildThatHappened)
{
    QByteArray sana, danada;
    CrearLineas(sana, danada);
    Escribir(facturas, danada);
    const QString nota = RutinasGen::NotaReparacion(facturas);
    EXPECT_EQ(nota, facturas + QStringLiteral(".aviso"));
    EXPECT_TRUE(RutinasGen::AvisosPendientes(facturas).isEmpty());

    const RepairResult r = RutinasGen::RepararBD(app(), facturas, {});
    ASSERT_TRUE(r.rebuilt);
    const QString aviso = RutinasGen::AvisoReconstruccion(r);
    EXPECT_EQ(RutinasGen::AvisosPendientes(facturas), QStringList{aviso});

    // Another file put in its place since (the folder moved to another disk, a copy put back by
    // hand) leaves the rebuild told as a rebuild.
    const QString movida = facturas + QStringLiteral(".movida");
    ASSERT_TRUE(QFile::copy(facturas, movida));
    ASSERT_TRUE(QFile::remove(facturas));
    ASSERT_TRUE(QFile::rename(movida, facturas));
    EXPECT_EQ(RutinasGen::AvisosPendientes(facturas), QStringList{aviso});

    // The rebuilt file damaged again and rebuilt before the first notice was shown.
    Escribir(facturas, danada);
    t->clock->set(QDateTime(QDate(2023, 6, 15), QTime(11, 0)));
    const RepairResult otra = RutinasGen::RepararBD(app(), facturas, {});
    ASSERT_TRUE(otra.rebuilt);
    const QStringList ambos = {aviso, RutinasGen::AvisoReconstruccion(otra)};
    EXPECT_EQ(RutinasGen::AvisosPendientes(facturas), ambos);

    // Their copies gone: what they say is told all the same, then the note goes.
    ASSERT_TRUE(QFile::remove(r.copyPath));
    ASSERT_TRUE(QFile::remove(otra.copyPath));
    EXPECT_EQ(RutinasGen::AvisosPendientes(facturas), ambos);
    RutinasGen::QuitarNotaReparacion(facturas);
    EXPECT_FALSE(QFileInfo::exists(nota));

    // A note that cannot be read: the plain notice, and the note stays.
    for (const QByteArray& ilegible : {QByteArray("\xff\xfe basura"), QByteArray("{\"avisos\": [{\"base\": 3}]}")}) {
        SCOPED_TRACE(ilegible.toStdString());
        Escribir(nota, ilegible);
        const QStringList avisos = RutinasGen::AvisosPendientes(facturas);
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("No se ha podido leer el aviso que una reparación dejó en '")
                                         + nota + QStringLiteral("': la base de datos '") + facturas + u'\''))
            << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("'QOX23.MDB.AAAAMMDD-HHMMSS.CPY'")));
        EXPECT_TRUE(avisos[0].endsWith(QStringLiteral(" Cuando las haya revisado, borre '") + nota + QStringLiteral("'.")));
        RutinasGen::QuitarNotaReparacion(facturas);
        EXPECT_EQ(QFileInfo(nota).size(), ilegible.size());
    }

    // A rebuild over it tells both: that an earlier notice could not be read, and its own.
    Escribir(facturas, danada);
    t->clock->set(QDateTime(QDate(2023, 6, 15), QTime(12, 0)));
    const RepairResult tercera = RutinasGen::RepararBD(app(), facturas, {});
    const QStringList avisos = RutinasGen::AvisosPendientes(facturas);
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("No se ha podido leer el aviso")));
    EXPECT_FALSE(avisos[0].contains(QStringLiteral("borre")));
    EXPECT_EQ(avisos[1], RutinasGen::AvisoReconstruccion(tercera));
    RutinasGen::QuitarNotaReparacion(facturas);
    EXPECT_FALSE(QFileInfo::exists(nota));
}
