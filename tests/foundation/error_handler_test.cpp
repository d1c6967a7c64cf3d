/*
 * Checks the error routines: ClaseError sorts error numbers into classes, TratarError shows a
 * prompt per class and returns an answer it also stores in app().UltimaRespuesta.RutinasGen, and
 * ConReintento runs a step, passes any thrown LegacyError to TratarError and runs the step again
 * while the answer asks for a retry. The prompter is scripted with the expected dialogs in order,
 * and error reports fail a test unless allowErrorReports was called. A lock gives a Retry/Cancel
 * question (99 on Retry, 1 on Cancel), damage gives an OK notice answering 2, and any other error
 * is reported and answers 0. The namespace counter llamadas is shared by the ConReintento steps
 * and reset by each test that reads it.
 */
#include "foundation/rutinas_gen_errores.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/permisos_efectivos.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>


using namespace RutinasGen;

namespace {
// ConReintento is given captureless lambdas, so the count of step runs lives at namespace scope;
// each test that reads it sets it to 0 first.
int llamadas = 0;
}

TEST(ClaseError, LockedDamagedAndOthersByNumber)
{
    // In the listed pairs, number to class: 1 for the numbers handled as a lock, 2 for those
    // handled as damage, and every other number, 0 included, maps to itself.
    const std::pair<int, int> casos[] = {
        {3000, 1}, {3006, 1}, {3008, 1}, {3009, 1}, {3045, 1}, {3184, 3184}, {3185, 1},
        {3189, 1}, {3190, 3190}, {3197, 1}, {3259, 3259}, {3260, 1}, {3262, 1}, {3263, 3263},
        {3356, 1}, {3049, 2}, {3050, 3050}, {3051, 2}, {3343, 2}, {3265, 3265}, {53, 53}, {0, 0},
    };
    for (auto [numero, clase] : casos)
        EXPECT_EQ(ClaseError(numero), clase) << numero;
}

using TratarErrorTest = AppTest;

TEST_F(TratarErrorTest, LockAsksAgainOnEveryRetryUntilCancel)
{
    // Each TratarError call shows exactly one prompt and consumes one scripted answer, so three
    // calls match three expectations.
    prompter()
        .expect(QStringLiteral("Fichero bloqueado(a) en estos momentos."), MsgAnswer::Retry)
        .expect(QStringLiteral("Fichero bloqueado(a) en estos momentos."), MsgAnswer::Retry)
        .expect(QStringLiteral("Fichero bloqueado(a) en estos momentos."), MsgAnswer::Cancel);
    const LegacyError e(3260, QStringLiteral("bloqueado"));
    const QString mod = QStringLiteral("Rutinas Generales");
    const QString rut = QStringLiteral("AbrirBDs%()");
    // 99 means the user chose Retry; the same value is stored in UltimaRespuesta.RutinasGen.
    EXPECT_EQ(TratarError(app(), e, mod, rut), 99);
    EXPECT_EQ(app().UltimaRespuesta.RutinasGen, 99);
    EXPECT_EQ(TratarError(app(), e, mod, rut), 99);
    // Cancel ends with 1, again mirrored in UltimaRespuesta.
    EXPECT_EQ(TratarError(app(), e, mod, rut), 1);
    EXPECT_EQ(app().UltimaRespuesta.RutinasGen, 1);

    // Only the first prompt is inspected; all three carry the same text.
    const MsgRequest& r = prompter().shown().front().request;
    EXPECT_EQ(r.text, QStringLiteral("Fichero bloqueado(a) en estos momentos."));
    EXPECT_EQ(r.buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(r.icon, MsgIcon::Question);
    EXPECT_EQ(r.title, QStringLiteral("Información"));
}

TEST_F(TratarErrorTest, LockNamesTheFileWhenGiven)
{
    prompter().expect(QStringLiteral("Clientes bloqueado(a)"), MsgAnswer::Cancel);
    // The fifth argument names the file: with "Clientes" the text becomes "Clientes bloqueado(a)
    // en estos momentos.", and Cancel answers 1.
    EXPECT_EQ(TratarError(app(), LegacyError(3186, {}), QStringLiteral("Clientes"),
                          QStringLiteral("Grabar"), QStringLiteral("Clientes")),
              1);
    EXPECT_EQ(prompter().shown().front().request.text,
              QStringLiteral("Clientes bloqueado(a) en estos momentos."));
}

TEST_F(TratarErrorTest, DamagedDatabaseSendsToTheRepairAndAnswers2)
{
    prompter().expect(
        QStringLiteral("GEN23.MDB está defectuosa o el formato de la base de datos es incorrecto."));
    // 3343 is class 2; the given file name leads the message and the answer is 2 whatever the user
    // presses, as there is only an OK button.
    EXPECT_EQ(TratarError(app(), LegacyError(3343, QStringLiteral("Formato no reconocido")),
                          QStringLiteral("Rutinas Generales"), QStringLiteral("AbrirBDs%()"),
                          QStringLiteral("GEN23.MDB")),
              2);
    EXPECT_EQ(app().UltimaRespuesta.RutinasGen, 2);
    const MsgRequest& r = prompter().shown().front().request;
    EXPECT_EQ(r.icon, MsgIcon::Information);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
    // It names the repairs that work whatever the damage: start-up offers one only when the
    // opening fails, and damage inside a table passes the opening.
    EXPECT_FALSE(r.text.contains(QStringLiteral("al arrancar")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("\"Reparar Bases de Datos\" de Vro2023")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("\"Analizar la Base de Datos\"")));
    EXPECT_FALSE(r.text.contains(QStringLiteral("Reparar y compactar")));
    EXPECT_TRUE(r.text.endsWith(
        QStringLiteral("Si el problema persiste anote este error y contacte con VRO.")));
    EXPECT_FALSE(r.text.contains(QStringLiteral("WINDOWS")));
}

TEST_F(TratarErrorTest, DamageInsideTheInvoiceLinesPassesTheOpeningAndTheAdviceSaysWhatRepairsIt)
{
    // 2000 rows with a 150-character description make the file large enough that its middle lies
    // in table data rather than in what is read on opening.
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
    const QString ruta = app().PathDatos + QStringLiteral("QOX23.MDB");
    {
        Database db = bd_fixture::AbrirFacturas(app());
        db.beginTransaction();
        for (int i = 1; i <= 2000; ++i)
            db.execute(QStringLiteral("INSERT INTO Lineas (Asesor, CanalFactura, NumeroFactura, "
                                      "DescripcionConcepto) VALUES (0, 'A', ?, ?)"),
                       {DbValue(i), DbValue(QString(150, QLatin1Char('l')))});
        db.commit();
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Half the size rounded down to a 1024-byte boundary: for a 1,000,000-byte file, 500,000
    // becomes 488 × 1024 = 499,712, where 3 KiB of one repeated byte overwrite the data.
    f.seek((f.size() / 2) / 1024 * 1024);
    f.write(QByteArray(3 * 1024, '\x5a'));
    f.close();

    // Start-up opens the databases: it has no damage to offer a repair for.
    ASSERT_EQ(AbrirBDs(app()), -1);
    prompter().expect(QStringLiteral("QOX23.MDB está defectuosa"));
    // Only reading every row reaches the overwritten pages; ConReintento shows the damage notice
    // and returns false.
    EXPECT_FALSE(ConReintento(app(), QStringLiteral("Rutinas Generales"), QStringLiteral("Leer"),
                              QStringLiteral("QOX23.MDB"), [&] {
                                  Recordset rs = app().BDFacturas->query(QStringLiteral("SELECT * FROM Lineas"));
                                  while (!rs.eof())
                                      rs.moveNext();
                              }));
    EXPECT_EQ(prompter().shown().back().request.text,
              QStringLiteral("QOX23.MDB está defectuosa o el formato de la base de datos es incorrecto.\n\n"
                             "Repárela con \"Analizar la Base de Datos\" de las \"Utilidades para Base de "
                             "Datos\" de este programa, o salga de esta aplicación y ejecute \"Reparar Bases de "
                             "Datos\" de Vro2023. Si el problema persiste anote este error y contacte con VRO."));
    // Closes the databases AbrirBDs opened.
    CerrarBDs(app());
}

TEST_F(TratarErrorTest, OtherErrorIsReportedAndAnswers0)
{
    prompter().allowErrorReports();
    // A stale 99 is set first, to prove the other-error path overwrites it with 0.
    app().UltimaRespuesta.RutinasGen = 99;
    EXPECT_EQ(TratarError(app(), LegacyError(3265, QStringLiteral("Elemento no encontrado.")),
                          QStringLiteral("Rutinas de Mantenimiento"), QStringLiteral("BrwLlamada()"),
                          QStringLiteral("Clientes")),
              0);
    EXPECT_EQ(app().UltimaRespuesta.RutinasGen, 0);
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    const ErrorReport& r = prompter().errorReports()[0];
    EXPECT_EQ(r.application, QStringLiteral("QOX23 - Versión 1.00"));
    EXPECT_EQ(r.module, QStringLiteral("Rutinas de Mantenimiento"));
    EXPECT_EQ(r.routine, QStringLiteral("BrwLlamada()"));
    EXPECT_EQ(r.number, 3265);
    // With a file name the report's description gets "Fichero: <name>" and a line break before the
    // error text; compare the case without a file below.
    EXPECT_EQ(r.description, QStringLiteral("Fichero: Clientes\nElemento no encontrado."));
}

// A data folder or database the user may not write is a matter of permissions, told as such and
// naming the file, never as an unexpected fault with a report to mail; other faults still are.
TEST_F(TratarErrorTest, AFolderOrDatabaseThatCannotBeWrittenIsToldAsAPermissionsProblem)
{
    const QString carpeta = t->folders.root() + QStringLiteral("Datos/");
    QDir().mkpath(carpeta);
    const QString ruta = carpeta + QStringLiteral("GEN23.MDB");
    Database::create(ruta, QStringLiteral("clave")).close();
    // The folder keeps execute so it can still be entered; escritura adds only write.
    const auto lectura = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const auto escritura = lectura | QFileDevice::WriteOwner;
    struct Caso {
        const char* nombre;
        bool carpetaSoloLectura, ficheroSoloLectura;
    } const casos[] = {
        {"la carpeta de solo lectura", true, false},
        {"la base de datos de solo lectura", false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case sets the file and then the folder, and both are made writable again at the end
        // of the loop, so the next case and the cleanup start from a writable state.
        QFile::setPermissions(ruta, c.ficheroSoloLectura ? QFileDevice::ReadOwner : QFileDevice::ReadOwner
                                                                                          | QFileDevice::WriteOwner);
        QFile::setPermissions(carpeta, c.carpetaSoloLectura ? lectura : escritura);
        {
            PermisosEfectivos permisos;
            // When the helper reports itself inactive, file modes do not stop this user from
            // writing, so the case cannot fail for permissions and the test is skipped.
            if (!permisos.activo())
                GTEST_SKIP() << "file modes do not bind this user";
            Database db = Database::open(ruta, QStringLiteral("clave"));
            prompter().expect(QStringLiteral("Su usuario no tiene permiso para escribir"), MsgAnswer::Ok,
                              QStringLiteral("Información"));
            // The failing CREATE TABLE must give the permissions notice naming the database path
            // rather than the routine name, with no error report.
            EXPECT_FALSE(ConReintento(app(), QStringLiteral("Clientes"), QStringLiteral("Grabar"),
                                      QStringLiteral("Contribuyentes"),
                                      [&] { db.execute(QStringLiteral("CREATE TABLE Nueva (A TEXT)")); }));
            const QString texto = prompter().shown().back().request.text;
            EXPECT_TRUE(texto.contains(ruta)) << qPrintable(texto);
            EXPECT_FALSE(texto.contains(QStringLiteral("Grabar"))) << qPrintable(texto);
            EXPECT_TRUE(prompter().errorReports().empty());
        }
        QFile::setPermissions(carpeta, escritura);
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(TratarErrorTest, OtherErrorWithoutFileShowsTheDescriptionAlone)
{
    prompter().allowErrorReports();
    EXPECT_EQ(TratarError(app(), LegacyError(53, QStringLiteral("No se encontró el archivo")),
                          QStringLiteral("Principal"), QStringLiteral("GeneraFactura")),
              0);
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].description, QStringLiteral("No se encontró el archivo"));
}

using ConReintentoTest = AppTest;

TEST_F(ConReintentoTest, RepeatsTheStepWhileTheUserRetries)
{
    // Two Retry answers; the third run succeeds, so no third prompt is shown.
    prompter()
        .expect(QStringLiteral("QOX23.MDB bloqueado(a)"), MsgAnswer::Retry)
        .expect(QStringLiteral("QOX23.MDB bloqueado(a)"), MsgAnswer::Retry);
    llamadas = 0;
    // -1 is a sentinel: a step that ends up succeeding leaves the answer untouched.
    int respuesta = -1;
    EXPECT_TRUE(ConReintento(
        app(), QStringLiteral("Rutinas Generales"), QStringLiteral("Grabar()"),
        QStringLiteral("QOX23.MDB"),
        [] {
            if (++llamadas < 3)
                throw LegacyError(3260, QStringLiteral("bloqueado"));
        },
        &respuesta));
    EXPECT_EQ(llamadas, 3);
    EXPECT_EQ(respuesta, -1);
}

TEST_F(ConReintentoTest, GivesUpWithTheHandlersAnswer)
{
    prompter()
        .expect(QStringLiteral("bloqueado(a)"), MsgAnswer::Retry)
        .expect(QStringLiteral("bloqueado(a)"), MsgAnswer::Cancel);
    llamadas = 0;
    int respuesta = -1;
    // Makes a step that counts its run and always throws the given error number.
    auto fallaSiempre = [](int numero) {
        return [numero] {
            ++llamadas;
            throw LegacyError(numero, QStringLiteral("fallo"));
        };
    };
    // 3261 is handled as a lock: Retry, then Cancel, gives two runs and the answer 1.
    EXPECT_FALSE(ConReintento(app(), QStringLiteral("M"), QStringLiteral("R"), {},
                              fallaSiempre(3261), &respuesta));
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(respuesta, 1);

    // An unexpected error is reported once and never repeated.
    prompter().allowErrorReports();
    llamadas = 0;
    // 3021 takes the report path: one run, one report, answer 0, and no retry offered.
    EXPECT_FALSE(ConReintento(app(), QStringLiteral("M"), QStringLiteral("R"), {},
                              fallaSiempre(3021), &respuesta));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(respuesta, 0);
}
