// The weekly backup: when it runs, what it copies and how a failure leaves it to the next start.

#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using CopiaSeguridad::Resultado;

namespace {

const QDate kJueves(2023, 6, 15);
const QDate kLunes(2023, 6, 19);

TEST(TocaCopiaTest, MondayOnceADayAfterTheMarker)
{
    struct Caso {
        QDate hoy;
        std::optional<QDate> marca;
        bool toca;
    };
    const Caso casos[] = {
        {kJueves, std::nullopt, true},             // no marker: any day
        {kLunes, std::nullopt, true},
        {kLunes, QDate(2023, 6, 12), true},        // last Monday's backup
        {kLunes, QDate(2023, 6, 18), true},        // Sunday's marker
        {kLunes, kLunes, false},                   // already done today
        {QDate(2023, 6, 20), QDate(2023, 6, 12), false},  // Tuesday, Monday missed
        {kJueves, QDate(2023, 1, 2), false},       // months old, but not a Monday
        {kLunes, QDate(2023, 7, 3), false},        // a marker dated ahead of today
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CopiaSeguridad::TocaCopia(c.hoy, c.marca), c.toca)
            << c.hoy.toString(Qt::ISODate).toStdString() << " / "
            << (c.marca ? c.marca->toString(Qt::ISODate).toStdString() : "sin marca");
}

class CopiaSeguridadTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app().PathAplicacion = t->folders.root() + QStringLiteral("VRO/");
        app().PathDatos = app().PathAplicacion + QStringLiteral("Datos/");
        QDir().mkpath(app().PathDatos);
        crearBD(app().PathDatos + QStringLiteral("GEN23.MDB"), RutinasGen::ClaveBD(app()));
        crearBD(app().PathDatos + QStringLiteral("QOX23.MDB"), RutinasGen::ClaveBD(app()));
        crearBD(app().PathDatos + QStringLiteral("MAZ23.MDB"), QStringLiteral("otra clave"));
        escribir(app().PathDatos + QStringLiteral("Nev23.Mdb"), "no es una base de datos");
        escribir(app().PathAplicacion + QStringLiteral("QOXMOD.INI"), "[Factura]\r\n");
        escribir(app().PathAplicacion + QStringLiteral("vroqox.bmp"), "BM");
        seguridad = app().PathDatos + QStringLiteral("Seguridad/");
    }

    static void crearBD(const QString& ruta, const QString& clave)
    {
        Database bd = Database::create(ruta, clave);
        bd.execute(QStringLiteral("CREATE TABLE Prueba (Valor INTEGER)"));
        bd.execute(QStringLiteral("INSERT INTO Prueba VALUES (7)"));
    }

    static void escribir(const QString& ruta, const QByteArray& datos)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }

    static QByteArray leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void hoy(const QDate& fecha) { t->clock->set(QDateTime(fecha, QTime(9, 30))); }

    // The program's own connection to GEN23.MDB in the middle of a write transaction whose pages
    // already reached the file (more than its small cache holds).
    Database EscribiendoGeneral()
    {
        Database programa = Database::open(app().PathDatos + QStringLiteral("GEN23.MDB"), RutinasGen::ClaveBD(app()));
        programa.execute(QStringLiteral("PRAGMA cache_size=10"));
        programa.beginTransaction();
        programa.execute(QStringLiteral("CREATE TABLE Relleno (Datos BLOB)"));
        for (int i = 0; i < 100; ++i)
            programa.execute(QStringLiteral("INSERT INTO Relleno VALUES (randomblob(4000))"));
        return programa;
    }

    // Fills a database of the data folder with rows of about 900 bytes, in one transaction.
    void Relleno(const QString& nombre, int filas)
    {
        Database bd = Database::open(app().PathDatos + nombre, RutinasGen::ClaveBD(app()));
        bd.beginTransaction();
        bd.execute(QStringLiteral("CREATE TABLE Relleno (Datos BLOB)"));
        for (int i = 0; i < filas; ++i)
            bd.execute(QStringLiteral("INSERT INTO Relleno VALUES (randomblob(900))"));
        bd.commit();
    }

    QStringList copias() const
    {
        return QDir(seguridad).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QDate fechaMarca() const
    {
        const QFileInfo marca(seguridad + QStringLiteral("Seguridad.Vro"));
        return marca.exists() ? marca.lastModified().date() : QDate();
    }

    QString seguridad;
};

TEST_F(CopiaSeguridadTest, FirstStartCreatesTheFolderAndCopiesWhatOpensWithTheKey)
{
    hoy(kJueves);
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);

    // The databases that do not open with the key (another program's key, not a database) and
    // the files that are missing are skipped without a word.
    EXPECT_EQ(copias(), (QStringList{QStringLiteral("GEN23.MDB.Vro"), QStringLiteral("QOX23.MDB.Vro"),
                                     QStringLiteral("QOXMOD.INI.Vro"), QStringLiteral("Seguridad.Vro"),
                                     QStringLiteral("vroqox.bmp.Vro")}));
    EXPECT_EQ(leer(seguridad + QStringLiteral("QOXMOD.INI.Vro")), QByteArray("[Factura]\r\n"));
    EXPECT_EQ(leer(seguridad + QStringLiteral("Seguridad.Vro")), QByteArray());
    EXPECT_EQ(fechaMarca(), kJueves);

    // The copy is a usable database with the same key.
    Database copia = Database::open(seguridad + QStringLiteral("QOX23.MDB.Vro"), RutinasGen::ClaveBD(app()));
    EXPECT_EQ(copia.scalar(QStringLiteral("SELECT Valor FROM Prueba")).toInt(), 7);
}

TEST_F(CopiaSeguridadTest, RunsOnceAWeekOnMondaysAndWhenTheMarkerIsMissing)
{
    hoy(kJueves);
    ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    escribir(app().PathAplicacion + QStringLiteral("QOXMOD.INI"), "[Factura]\r\nnuevo\r\n");

    // Later the same day, and on the days up to Monday: nothing.
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::NoToca);
    hoy(QDate(2023, 6, 18));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::NoToca);
    EXPECT_EQ(leer(seguridad + QStringLiteral("QOXMOD.INI.Vro")), QByteArray("[Factura]\r\n"));

    // Monday: the copies are replaced, once.
    hoy(kLunes);
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    EXPECT_EQ(leer(seguridad + QStringLiteral("QOXMOD.INI.Vro")), QByteArray("[Factura]\r\nnuevo\r\n"));
    EXPECT_EQ(fechaMarca(), kLunes);
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::NoToca);

    // Without its marker the backup runs on any day.
    hoy(QDate(2023, 6, 21));
    ASSERT_TRUE(QFile::remove(seguridad + QStringLiteral("Seguridad.Vro")));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    EXPECT_EQ(fechaMarca(), QDate(2023, 6, 21));
}

TEST_F(CopiaSeguridadTest, SwitchedOffByTheSettingInAnyCase)
{
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"),
                                        QStringLiteral("CopiaSeguridadBD"), QStringLiteral("n")));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Desactivada);
    EXPECT_FALSE(QFileInfo::exists(seguridad));

    ASSERT_TRUE(RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"),
                                        QStringLiteral("CopiaSeguridadBD"), QStringLiteral("S")));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
}

TEST_F(CopiaSeguridadTest, AFailedCopyIsToldOnceAndTheNextStartTriesAgain)
{
    hoy(kJueves);
    ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    const QByteArray copiaAnterior = leer(seguridad + QStringLiteral("QOX23.MDB.Vro"));

    // Monday: the billing database's copy cannot be written (a folder stands in its way).
    hoy(kLunes);
    escribir(app().PathAplicacion + QStringLiteral("QOXMOD.INI"), "[Factura]\r\nnuevo\r\n");
    ASSERT_TRUE(QFile::remove(seguridad + QStringLiteral("QOX23.MDB.Vro")));
    ASSERT_TRUE(QDir().mkdir(seguridad + QStringLiteral("QOX23.MDB.Vro")));
    prompter().expect(QStringLiteral("No se ha podido terminar la copia de seguridad semanal en '") + seguridad
                      + QStringLiteral("':\n\n"));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Fallida);
    EXPECT_EQ(prompter().shown().size(), 1u);
    EXPECT_TRUE(prompter().shown().front().request.text.contains(QStringLiteral("próxima vez que se inicie")));
    EXPECT_EQ(fechaMarca(), kJueves);  // the week does not count as done
    EXPECT_EQ(leer(seguridad + QStringLiteral("QOXMOD.INI.Vro")), QByteArray("[Factura]\r\n"));
    EXPECT_TRUE(QFileInfo::exists(seguridad + QStringLiteral("GEN23.MDB.Vro")));

    // Once the way is clear, the next start of the day does the backup, without a word.
    ASSERT_TRUE(QDir().rmdir(seguridad + QStringLiteral("QOX23.MDB.Vro")));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    EXPECT_EQ(prompter().shown().size(), 1u);
    EXPECT_EQ(fechaMarca(), kLunes);
    EXPECT_EQ(leer(seguridad + QStringLiteral("QOX23.MDB.Vro")).size(), copiaAnterior.size());
    EXPECT_EQ(leer(seguridad + QStringLiteral("QOXMOD.INI.Vro")), QByteArray("[Factura]\r\nnuevo\r\n"));
    // No temporary file is left behind.
    for (const QString& f : copias())
        EXPECT_TRUE(f.endsWith(QStringLiteral(".Vro"))) << f.toStdString();
}

TEST_F(CopiaSeguridadTest, ADatabaseInUseIsSkippedAndTheRestIsCopied)
{
    hoy(kJueves);
    Database abierta = Database::open(app().PathDatos + QStringLiteral("GEN23.MDB"),
                                      RutinasGen::ClaveBD(app()), OpenMode::Exclusive);
    if (!Database::isFileInUse(app().PathDatos + QStringLiteral("GEN23.MDB")))
        GTEST_SKIP() << "this process's own connection does not count as another user";
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    EXPECT_FALSE(QFileInfo::exists(seguridad + QStringLiteral("GEN23.MDB.Vro")));
    EXPECT_TRUE(QFileInfo::exists(seguridad + QStringLiteral("QOX23.MDB.Vro")));
    EXPECT_EQ(fechaMarca(), kJueves);
}

// The program's own connection holds a write transaction whose pages already reached the file
// (more than its cache holds) when the backup starts: a copy of the bytes on disk would be half of
// it. The copy waits for the commit and holds the committed rows, whole.
TEST_F(CopiaSeguridadTest, ADatabaseBeingWrittenIsCopiedAsOneCommittedState)
{
    hoy(kJueves);
    auto preparada = CopiaSeguridad::Preparar(app());
    ASSERT_TRUE(std::holds_alternative<CopiaSeguridad::Plan>(preparada));

    Database programa = EscribiendoGeneral();
    for (int i = 0; i < 200; ++i)
        programa.execute(QStringLiteral("INSERT INTO Prueba VALUES (?)"), {DbValue(1000 + i)});

    CopiaSeguridad::EnCurso copia(std::get<CopiaSeguridad::Plan>(std::move(preparada)), app().threads());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(copia.terminada());
    programa.commit();
    EXPECT_EQ(copia.esperar().resultado, Resultado::Hecha);
    EXPECT_TRUE(copia.terminada());

    Database copiada = Database::open(seguridad + QStringLiteral("GEN23.MDB.Vro"), RutinasGen::ClaveBD(app()));
    EXPECT_EQ(copiada.integrityCheck(), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(copiada.scalar(QStringLiteral("SELECT count(*) FROM Prueba")).toInt(), 201);
    EXPECT_EQ(copiada.scalar(QStringLiteral("SELECT count(*) FROM Relleno")).toInt(), 100);
    EXPECT_EQ(fechaMarca(), kJueves);
}

// Stopped half-way (the program closing) after its first step into the general database's
// temporary copy, the backup leaves the copies it had, no temporary and no journal, and the week
// is not counted as done.
TEST_F(CopiaSeguridadTest, AStoppedBackupLeavesNoHalfFileAndTheNextStartTriesAgain)
{
    Relleno(QStringLiteral("GEN23.MDB"), 2000);
    hoy(kJueves);
    auto preparada = CopiaSeguridad::Preparar(app());
    ASSERT_TRUE(std::holds_alternative<CopiaSeguridad::Plan>(preparada));
    // Asked before each step: it answers no once the first step has begun the temporary's journal.
    QString temporal;
    const auto seguir = [&] {
        for (const QString& f : copias()) {
            if (f.startsWith(QStringLiteral("GEN23.MDB.Vro.tmp-")) && f.endsWith(QStringLiteral("-journal")))
                temporal = f.chopped(8);
        }
        return temporal.isEmpty();
    };
    const CopiaSeguridad::Informe informe = CopiaSeguridad::Ejecutar(std::get<CopiaSeguridad::Plan>(preparada), seguir);
    EXPECT_EQ(informe.resultado, Resultado::Interrumpida);
    EXPECT_TRUE(informe.error.isEmpty());
    EXPECT_TRUE(CopiaSeguridad::Aviso(informe).isEmpty());
    ASSERT_FALSE(temporal.isEmpty()) << "the copy never reached its first step";
    EXPECT_TRUE(copias().isEmpty()) << copias().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(fechaMarca().isValid());
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
}

// A backup killed (kill -9) in the middle of its first database leaves its temporary and the
// engine's journal; the next backup removes them. A build of a process still running, and files
// that are no build's, stay.
TEST_F(CopiaSeguridadTest, TheNextBackupRemovesWhatAKilledOneLeftBehind)
{
    Relleno(QStringLiteral("GEN23.MDB"), 2000);
    hoy(kJueves);
    auto preparada = CopiaSeguridad::Preparar(app());
    ASSERT_TRUE(std::holds_alternative<CopiaSeguridad::Plan>(preparada));
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        CopiaSeguridad::Ejecutar(std::get<CopiaSeguridad::Plan>(preparada), [this] {
            for (const QString& f : copias())
                if (f.endsWith(QStringLiteral("-journal")))
                    ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado));
    const QStringList restos = copias();
    ASSERT_EQ(restos.size(), 2) << restos.join(QLatin1Char(' ')).toStdString();
    for (const QString& f : restos)
        EXPECT_TRUE(f.startsWith("GEN23.MDB.Vro." + FileUtils::ownerTag("tmp", hijo))) << f.toStdString();

    const QStringList ajenos = {
        "QOX23.MDB.Vro." + FileUtils::ownerTag("tmp") + "0badc0",         // being made now
        "GEN23.MDB.Vro." + FileUtils::ownerTag("tmp", 1) + "0badc0-journal",  // the system's first process
        "QOX23.MDB.Vro.tmp-otro-equipo-" + QString::number(hijo) + "-0badc0",  // another computer's
        // a machine of this one's host name: its process numbers are not this computer's
        "QOX23.MDB.Vro.tmp-" + FileUtils::hostTagFor("0123456789abcdef0123456789abcdef", QSysInfo::machineHostName())
            + "-" + QString::number(hijo) + "-0badc0",
        "notas." + FileUtils::ownerTag("tmp", hijo) + "0badc0.txt",       // not a build's
        "QOX23.MDB.Vro." + FileUtils::ownerTag("tmp", hijo) + "xyz",
    };
    for (const QString& f : ajenos)
        escribir(seguridad + f, QByteArray(4096, 'x'));

    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    for (const QString& f : restos)
        EXPECT_FALSE(QFileInfo::exists(seguridad + f)) << f.toStdString();
    for (const QString& f : ajenos)
        EXPECT_TRUE(QFileInfo::exists(seguridad + f)) << f.toStdString();
    EXPECT_EQ(fechaMarca(), kJueves);
}

// A flipped block near the end of the billing database: the start-up reads none of it. The new
// copy is checked before it replaces last week's, which stays; the user is told once, with the
// file, the copy kept and the repair. Damage in the last page passes the engine's copy (the check
// of the copy finds it); damage further in stops the copy (the check of the file finds it).
TEST_F(CopiaSeguridadTest, ADamagedDatabaseKeepsLastWeeksCopyAndIsToldOnce)
{
    const QString facturas = app().PathDatos + QStringLiteral("QOX23.MDB");
    Relleno(QStringLiteral("QOX23.MDB"), 300);
    const QByteArray sana = leer(facturas);
    for (const int desdeElFinal : {500, 3000}) {
        SCOPED_TRACE(desdeElFinal);
        QFile::remove(seguridad + QStringLiteral("Seguridad.Vro"));
        escribir(facturas, sana);
        hoy(kJueves);
        ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
        const QByteArray copiaAnterior = leer(seguridad + QStringLiteral("QOX23.MDB.Vro"));
        const QByteArray generalAnterior = leer(seguridad + QStringLiteral("GEN23.MDB.Vro"));

        QByteArray danada = sana;
        for (int i = 0; i < 64; ++i)
            danada[danada.size() - desdeElFinal + i] = char(~danada[danada.size() - desdeElFinal + i]);
        escribir(facturas, danada);
        ASSERT_TRUE(RutinasGen::BDAccesible(app(), facturas));  // the opening sees nothing

        hoy(kLunes);
        prompter().expect(QStringLiteral("La base de datos '") + facturas
                          + QStringLiteral("' tiene partes dañadas que el programa no lee al empezar. Su copia de "
                                           "seguridad semanal no se ha renovado: se conserva la anterior, '")
                          + seguridad + QStringLiteral("QOX23.MDB.Vro', del ")
                          + QFileInfo(seguridad + QStringLiteral("QOX23.MDB.Vro")).lastModified().toString(QStringLiteral("dd-MM-yyyy"))
                          + QStringLiteral(".\n\nSalga del programa y repárela con \"Reparar Bases de Datos\" de Vro2023."));
        EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Fallida);
        EXPECT_EQ(leer(seguridad + QStringLiteral("QOX23.MDB.Vro")), copiaAnterior);
        EXPECT_NE(leer(seguridad + QStringLiteral("GEN23.MDB.Vro")), generalAnterior);  // the others are copied
        EXPECT_EQ(fechaMarca(), kJueves);
        EXPECT_EQ(leer(facturas), danada);
        for (const QString& f : copias())
            EXPECT_TRUE(f.endsWith(QStringLiteral(".Vro"))) << f.toStdString();
    }
}

// A database of the suite that the key still opens somewhere but whose first page or a page of its
// schema no longer reads (the schema's tree, or the text of a table's definition, which fails the
// opening as a plain engine error) cannot be copied: it is told as damaged, its last copy stays and
// the week is not counted as done. A missing one or another program's (another key) stays silent.
TEST_F(CopiaSeguridadTest, ADatabaseThatTheBackupCannotOpenIsToldUnlessItIsMissingOrAnotherProgramsOne)
{
    const QString maz = app().PathDatos + QStringLiteral("MAZ23.MDB");
    QFile::remove(maz);
    QList<int> paginasDefinicion;  // the pages that hold the rest of a long table definition
    {
        Database bd = Database::create(maz, RutinasGen::ClaveBD(app()));
        bd.beginTransaction();
        // A table whose definition does not fit in the schema's first page: the pages its creation
        // adds, besides its own root page, hold the rest of its text.
        const int antes = bd.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        QStringList campos{QStringLiteral("Codigo TEXT(6) NOT NULL")};
        for (int i = 1; i <= 15; ++i)
            campos << QStringLiteral("[DescripcionIngreso%1] TEXT(40) DEFAULT 'sin descripción del ingreso'").arg(i);
        bd.execute(QStringLiteral("CREATE TABLE Conceptos (%1)").arg(campos.join(QStringLiteral(", "))));
        const int raiz = bd.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Conceptos'")).toInt();
        for (int p = antes + 1; p <= bd.scalar(QStringLiteral("PRAGMA page_count")).toInt(); ++p)
            if (p != raiz)
                paginasDefinicion << p;
        // Enough tables for the schema to fill pages of its own beyond the first.
        for (int i = 0; i < 60; ++i)
            bd.execute(QStringLiteral("CREATE TABLE Tabla%1 (Campo%1 TEXT, Otro%1 TEXT, Mas%1 INTEGER, "
                                      "Comentario%1 TEXT DEFAULT 'un valor por defecto largo para llenar')")
                           .arg(i));
        bd.commit();
    }
    const QByteArray sana = leer(maz);
    int paginaEsquema = 0;  // a page of the schema other than the first
    int tamano = 0;
    {
        Database bd = Database::open(maz, RutinasGen::ClaveBD(app()), OpenMode::SharedReadOnly);
        // The tables are empty, one page each: every other page past the first holds the schema.
        const int paginas = bd.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        tamano = bd.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        QSet<int> raices;
        for (Recordset rs = bd.query(QStringLiteral("SELECT rootpage FROM sqlite_master")); !rs.eof(); rs.moveNext())
            raices << rs.field(0).toInt();
        for (int p = 2; p <= paginas; ++p)
            if (!raices.contains(p))
                paginaEsquema = p;
    }
    ASSERT_GT(paginaEsquema, 1);
    ASSERT_FALSE(paginasDefinicion.isEmpty());
    ASSERT_EQ(sana.size() % tamano, 0);

    const auto volteada = [&](int pagina) {
        QByteArray b = sana;
        for (int i = 256; i < 512; ++i)
            b[(pagina - 1) * tamano + i] = char(~b[(pagina - 1) * tamano + i]);
        return b;
    };
    struct Caso {
        const char* nombre;
        QByteArray contenido;  // empty: no file
        bool avisada;
    };
    const Caso casos[] = {
        {"primera página", volteada(1), true},
        {"página del esquema", volteada(paginaEsquema), true},
        {"texto de la definición de una tabla", volteada(paginasDefinicion.first()), true},
        {"sin fichero", QByteArray(), false},
        {"sana", sana, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(maz);
        QFile::remove(seguridad + QStringLiteral("Seguridad.Vro"));
        QFile::remove(seguridad + QStringLiteral("MAZ23.MDB.Vro"));
        escribir(maz, sana);
        hoy(kJueves);
        ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
        const QByteArray copiaAnterior = leer(seguridad + QStringLiteral("MAZ23.MDB.Vro"));
        ASSERT_FALSE(copiaAnterior.isEmpty());

        QFile::remove(maz);
        if (!c.contenido.isEmpty())
            escribir(maz, c.contenido);
        hoy(kLunes);
        if (c.avisada)
            prompter().expect(QStringLiteral("La base de datos '") + maz
                              + QStringLiteral("' tiene partes dañadas que el programa no lee al empezar. Su copia "
                                               "de seguridad semanal no se ha renovado: se conserva la anterior, '")
                              + seguridad + QStringLiteral("MAZ23.MDB.Vro'"));
        EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), c.avisada ? Resultado::Fallida : Resultado::Hecha);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(fechaMarca(), c.avisada ? kJueves : kLunes);
        if (c.avisada || c.contenido.isEmpty()) {
            EXPECT_EQ(leer(seguridad + QStringLiteral("MAZ23.MDB.Vro")), copiaAnterior);
        }
    }
}

// What a killed backup left in the folder goes at the next start, whether or not a backup is due
// that day; a temporary of a backup still running stays.
TEST_F(CopiaSeguridadTest, EveryStartRemovesWhatAKilledBackupLeft)
{
    hoy(kJueves);
    ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::Hecha);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(hijo, nullptr, 0), hijo);
    const QString muerto = "QOX23.MDB.Vro." + FileUtils::ownerTag("tmp", hijo) + "0badc0";
    const QString vivo = "GEN23.MDB.Vro." + FileUtils::ownerTag("tmp") + "0badc0";
    const QString plantilla = ".QOXMOD.INI.Vro." + FileUtils::ownerTag("tmp", hijo) + "aB3dE9";  // a layout's copy
    const QString fechada = ".QOX23.MDB.20230612.Vro." + FileUtils::ownerTag("tmp", hijo) + "aB3dE9";  // a dated copy's
    for (const QString& f : {muerto, muerto + QStringLiteral("-journal"), vivo, plantilla, fechada})
        escribir(seguridad + f, QByteArray(4096, 'x'));

    hoy(QDate(2023, 6, 16));  // Friday: no backup due
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::NoToca);
    EXPECT_FALSE(QFileInfo::exists(seguridad + muerto));
    EXPECT_FALSE(QFileInfo::exists(seguridad + muerto + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(seguridad + plantilla));
    EXPECT_FALSE(QFileInfo::exists(seguridad + fechada));
    EXPECT_TRUE(QFileInfo::exists(seguridad + vivo));
    EXPECT_EQ(fechaMarca(), kJueves);
}

TEST_F(CopiaSeguridadTest, AFolderThatCannotBeCreatedIsReported)
{
    escribir(app().PathDatos + QStringLiteral("Seguridad"), "un fichero, no una carpeta");
    prompter().expect(QStringLiteral("Se ha producido un error al intentar crear el directorio:"));
    EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), Resultado::SinCarpeta);
}

}  // namespace
