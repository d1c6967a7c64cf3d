// The filing sender: the companion program of the program folder is run with its one argument, and
// its answer is logged in ModelosPresentados; without a connection or without the program nothing
// runs and the user is told why.

#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_prot_envio.h"
#include "platform/db/recordset.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace {

// The companion program as the launcher runs it: it reads its argument and writes the answer.
class CompanionFalso : public ProcessLauncher {
public:
    // Bytes written as the answer file. A null array writes no file at all, while an empty but
    // non-null one creates an empty file; the second test uses both.
    QByteArray respuesta = "{\"estado\":\"presentado\",\"csv\":\"ABCD1234\"}";
    // Every call in order, program and argument list, including calls whose argument count is
    // wrong, so tests can check that nothing ran or that it ran once.
    std::vector<std::pair<QString, QStringList>> ejecutados;
    // Set on each "/F=" piece, so it reflects the files present at the moment the companion ran,
    // after EnvioJSON's own preparation.
    bool habiaRespuestaAnterior = false;

    // Detached starts and URL opening report failure, so only the waiting run can make a sending
    // succeed here.
    bool startDetached(const QString&, const QStringList&, const QString&) override { return false; }
    bool openUrl(const QUrl&, std::function<void()>) override { return false; }
    // Only this override does work, and it returns true whatever it receives. With exactly one
    // argument it splits it on the U+00AC separator and acts only on the "/F=" piece: for
    // "/O=presentar¬…¬/F=/tmp/x/respuesta 303.json¬/D=…", mid(3) gives "/tmp/x/respuesta
    // 303.json". It records whether an answer or ".Errores.Txt" file was already there, then
    // writes respuesta into that file.
    bool runAndWait(const QString& programa, const QStringList& argumentos, int) override
    {
        ejecutados.emplace_back(programa, argumentos);
        if (argumentos.size() != 1)
            return true;
        for (const QString& parte : argumentos[0].split(QChar(0x00AC))) {
            if (!parte.startsWith(QStringLiteral("/F=")))
                continue;
            const QString fichero = parte.mid(3);
            habiaRespuestaAnterior = QFile::exists(fichero) || QFile::exists(fichero + ".Errores.Txt");
            if (!respuesta.isNull()) {
                QFile f(fichero);
                f.open(QIODevice::WriteOnly);
                f.write(respuesta);
            }
        }
        return true;
    }
};

class EnvioJsonTest : public AppTest {
protected:
    // Order matters: the data must be open before Registrados queries BDFacturas, and the ini must
    // name a listening address before any sending.
    void SetUp() override
    {
        AppTest::SetUp();
        // Opens the data under the test root so ModelosPresentados is there to be queried by
        // Registrados.
        bd_fixture::AbrirDatos(app(), t->folders.root());
        app().PathAplicacion = t->folders.root() + QStringLiteral("programa/");
        QDir().mkpath(app().PathAplicacion);
        // The companion file must exist in the program folder or EnvioJSON stops before running
        // anything; the third test deletes it to get that message.
        Crear(app().PathAplicacion + QStringLiteral("VroJSON2023"), "#!/bin/sh\n");
        // A local listening server gives the ini's web address something that accepts connections,
        // so the connection check passes.
        ASSERT_TRUE(internet.listen(QHostAddress::LocalHost));
        QDir().mkpath(app().locations.windowsDir);
        Web(QStringLiteral("http://127.0.0.1:%1").arg(internet.serverPort()));
        // The app takes ownership of the launcher; companion is a raw pointer that stays valid
        // while the app holds it.
        auto c = std::make_unique<CompanionFalso>();
        companion = c.get();
        app().setLauncher(std::move(c));
        // The answer path holds a space, which must survive inside the single argument unquoted.
        respuesta = t->folders.root() + QStringLiteral("respuesta 303.json");
    }
    void Web(const QString& direccion)
    {
        RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("Fabricante"), QStringLiteral("Web"),
                                direccion);
    }
    static void Crear(const QString& ruta, const QByteArray& datos)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    bool Enviar()
    {
        // Fixed arguments: the user name carries "ñ" and the data folder a space and backslashes,
        // to check they pass through unchanged.
        return RutinasProt::EnvioJSON(app(), QStringLiteral("A1"), QStringLiteral("303"), QStringLiteral("I"),
                                      QStringLiteral("presentar"), QStringLiteral("B12345678"), respuesta,
                                      QStringLiteral("usuario ñ"), QStringLiteral("c:\\datos 2023"));
    }
    QStringList Registrados()
    {
        QStringList r;
        // One "Codigo|Modelo|Tipo|Respuesta" string per row, in query order.
        Recordset rs = app().BDFacturas->query(
            QStringLiteral("SELECT Codigo, Modelo, Tipo, Respuesta FROM ModelosPresentados"));
        for (; !rs.eof(); rs.moveNext())
            r << rs.field(0).toString() + '|' + rs.field(1).toString() + '|' + rs.field(2).toString() + '|'
                     + rs.field(3).toString();
        return r;
    }

    QTcpServer internet;
    CompanionFalso* companion = nullptr;
    QString respuesta;
};

}  // namespace

TEST_F(EnvioJsonTest, TheCompanionGetsItsOneArgumentAndItsAnswerIsLogged)
{
    // Both earlier files exist before sending, so habiaRespuestaAnterior can only be false if
    // EnvioJSON removed them first.
    Crear(respuesta, "de una presentación anterior");
    Crear(respuesta + ".Errores.Txt", "errores anteriores");
    EXPECT_TRUE(Enviar());
    ASSERT_EQ(companion->ejecutados.size(), 1u);
    EXPECT_EQ(companion->ejecutados[0].first, app().PathAplicacion + QStringLiteral("VroJSON2023"));
    const QString s = QString(QChar(0x00AC));
    // One argument with pieces in the order O, A, C, U, F, D; the "/A=QOX" piece comes from the
    // app, not from Enviar's arguments.
    EXPECT_EQ(companion->ejecutados[0].second,
              QStringList{QStringLiteral("/O=presentar") + s + QStringLiteral("/A=QOX") + s
                          + QStringLiteral("/C=B12345678") + s + QStringLiteral("/U=usuario ñ") + s
                          + QStringLiteral("/F=") + respuesta + s + QStringLiteral("/D=c:\\datos 2023")});
    EXPECT_FALSE(companion->habiaRespuestaAnterior) << "the earlier answer and errors are removed first";
    // The logged Respuesta is the answer file's text exactly as the companion wrote it.
    EXPECT_EQ(Registrados(),
              QStringList{QStringLiteral("A1|303|I|{\"estado\":\"presentado\",\"csv\":\"ABCD1234\"}")});
}

TEST_F(EnvioJsonTest, NoAnswerOrAnEmptyOneLogsNothing)
{
    // Null: no answer file; then "": an empty file. Both runs happen, both return false, and
    // neither is logged.
    companion->respuesta = QByteArray();
    EXPECT_FALSE(Enviar());
    companion->respuesta = "";
    EXPECT_FALSE(Enviar());
    EXPECT_EQ(companion->ejecutados.size(), 2u);
    EXPECT_TRUE(Registrados().isEmpty());
}

TEST_F(EnvioJsonTest, WithoutAConnectionOrWithoutTheCompanionNothingRuns)
{
    // A port nobody listens on.
    QTcpServer cerrado;
    // Binding and then closing yields a port that surely has no listener, so the connection check
    // fails.
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    Web(QStringLiteral("http://127.0.0.1:%1").arg(puerto));
    prompter().expect(QStringLiteral("Para acceder a esta opción el ordenador ha de estar conectado a Internet."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_FALSE(Enviar());

    Web(QStringLiteral("http://127.0.0.1:%1").arg(internet.serverPort()));
    // With the connection restored, only the missing companion stops the sending.
    ASSERT_TRUE(QFile::remove(app().PathAplicacion + QStringLiteral("VroJSON2023")));
    prompter().expect(QStringLiteral("No se encuentra en la partición de programas el fichero ")
                          + (app().PathAplicacion + QStringLiteral("VroJSON2023.Exe")).toUpper()
                          + QStringLiteral("\r\n\r\nIntente reinstalar la aplicación o contacte con VRO Informática."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_FALSE(Enviar());
    EXPECT_TRUE(companion->ejecutados.empty());
    EXPECT_TRUE(Registrados().isEmpty());
}

TEST_F(EnvioJsonTest, AnAnswerFileThatCannotBeReplacedIsReportedUnderTheRoutinesLabel)
{
    // A folder where the answer file goes cannot be deleted as a file; EnvioJSON reports it under
    // its module and routine labels and returns false before running the companion.
    ASSERT_TRUE(QDir().mkpath(respuesta));  // a folder where the answer should go
    prompter().allowErrorReports();
    EXPECT_FALSE(Enviar());
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, QStringLiteral("Rutinas de Protección"));
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("EnvioJSON()"));
    EXPECT_TRUE(companion->ejecutados.empty());
}
