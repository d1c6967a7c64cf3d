// The manual and the automatic update without their windows: the restoration of a ".Vro" file,
// the checks of its name, the signature check, and the download with a fake downloader.

#include "foundation/rutinas_gen_ini.h"
#include "tests/support/test_env.h"
#include "tests/utilities/paquete_prueba.h"
#include "utilities/actualizaciones.h"
#include "utilities/descargador.h"
#include "utilities/instalar_actualizacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace paquete_prueba;

namespace {

// Two separate key pairs: a package signed with kOtras has to be refused when it is checked
// against kClaves.publica.
const Claves kClaves = Claves::Nuevas();
const Claves kOtras = Claves::Nuevas();



// A one-entry package signed with kClaves. Preparar accepts it, and the automatic update starts
// the updater with it.
QByteArray BuenPaquete() { return Paquete({{QStringLiteral("Qox2023"), "nuevo", true}}, kClaves); }

}  // namespace

TEST(RestaurarFicheroActualizacion, ATableOfFilesComesBackReversedWithCrLf)
{
    // Taken together, the cases show RestaurarBytes reversing the bytes and dropping everything up
    // to the first CR or LF, together with the CR and LF run that follows. It keeps the rest and
    // appends CRLF. For example, "cba\n\r\n\rXY" reversed is "YX\r\n\r\nabc", which loses
    // "YX\r\n\r\n" and becomes "abc\r\n".
    struct {
        QByteArray vro, restaurado;
    } casos[] = {
        {"", "\r\n"},
        {"a", "\r\n"},
        {"ab", "\r\n"},
        {"\r\n", "\r\n"},
        {"cba\r\n", "abc\r\n"},
        {"cba\n\r\n\rXY", "abc\r\n"},     // the leading CR and LF of the reversed text are skipped
        {"c\r\nba\r\nXY", "ab\n\rc\r\n"}, // the ones inside stay, reversed
    };
    // On failure, the input is printed in hex because it holds control characters.
    for (const auto& c : casos)
        EXPECT_EQ(RutinasProt::RestaurarBytes(c.vro), c.restaurado) << c.vro.toHex().constData();

    TempFolders carpetas;
    const QString ruta = carpetas.root() + QStringLiteral("VROQOX.VRO");
    // "zyx\n\rAB" reversed is "BA\r\nxyz"; "BA" and the "\r\n" after it go, which leaves "xyz"
    // plus CRLF.
    Escribir(ruta, "zyx\n\rAB");
    Escribir(ruta + ".exe", "anterior");
    // The restored bytes go to the path with ".exe" added and replace what that file held.
    RutinasProt::RestaurarFicheroActualizacion(ruta);
    EXPECT_EQ(Leer(ruta + ".exe"), QByteArray("xyz\r\n"));
    EXPECT_EQ(QDir(carpetas.root()).entryList(QDir::Files).size(), 2);  // no temporary left
}

class ManualTest : public AppTest {};

TEST_F(ManualTest, TheNameChecksComeInOrderAndIgnoreCase)
{
    const QString carpeta = t->folders.root();
    // These files exist so that the later cases fail on the name rather than on existence: one is
    // a wrong name, one a wrong extension.
    for (const char* n : {"UPDATE.VRO", "VROQOX.VRO", "vroqox.vro", "VROQOX.TXT"})
        Escribir(carpeta + QLatin1String(n), "x");
    // The cases run in the order of the checks that refuse them: empty (including very short
    // texts), missing, then wrong name. The last two pass despite surrounding blanks and lower
    // case.
    struct {
        QString texto;
        QString mensaje;
    } casos[] = {
        {QStringLiteral("   "), Actualizaciones::kMensajeVacio},
        {QStringLiteral(" /ab "), Actualizaciones::kMensajeVacio},  // three characters once trimmed
        {carpeta + "VROOTRO.VRO", Actualizaciones::kMensajeNoExiste},
        {carpeta, Actualizaciones::kMensajeNoExiste},  // a folder is no file
        {carpeta + "UPDATE.VRO", Actualizaciones::kMensajeNombre},
        {carpeta + "VROQOX.TXT", Actualizaciones::kMensajeNombre},
        {"  " + carpeta + "VROQOX.VRO ", QString()},
        {carpeta + "vroqox.vro", QString()},
    };
    for (const auto& c : casos) {
        const auto r = Actualizaciones::Comprobar(c.texto);
        EXPECT_EQ(r.mensaje, c.mensaje) << qPrintable(c.texto);
        // For every case, correcta follows an empty message, and ruta is the input trimmed,
        // whatever the verdict.
        EXPECT_EQ(r.correcta, c.mensaje.isEmpty());
        EXPECT_EQ(r.ruta, c.texto.trimmed());
    }
    EXPECT_EQ(Actualizaciones::kMensajeNombre,
              QStringLiteral("No existe el fichero de actualización o el nombre es incorrecto."));
}

TEST_F(ManualTest, AGoodFileIsRestoredBesideItselfAndRememberedWithoutItsEnding)
{
    EXPECT_EQ(Actualizaciones::CodigoProducto(QStringLiteral("QOX23")), QStringLiteral("QOX"));
    EXPECT_EQ(Actualizaciones::CodigoProducto(QStringLiteral("xuv23")), QStringLiteral("ZEB"));
    // With nothing remembered yet, the starting path is VroQOX.Vro in the home folder.
    EXPECT_EQ(Actualizaciones::RutaInicial(app()), QDir::homePath() + QStringLiteral("/VroQOX.Vro"));

    QDir().mkpath(app().locations.windowsDir);
    // Both spellings of the name run the same full path. The file is restored beside itself as
    // ".exe" holding the package plus CRLF, the INI keeps that ".exe" path, and RutaInicial gives
    // back the ".Vro" path.
    for (const QString& nombre : {QStringLiteral("VROQOX.VRO"), QStringLiteral("vroqox.vro")}) {
        const QString ruta = t->folders.root() + nombre;
        const QByteArray paquete = BuenPaquete();
        Escribir(ruta, FormaVro(paquete));
        const auto p = Actualizaciones::Preparar(app(), ruta, kClaves.publica);
        EXPECT_TRUE(p.mensaje.isEmpty()) << qPrintable(p.mensaje);
        EXPECT_EQ(p.paquete, ruta + QStringLiteral(".exe"));
        EXPECT_EQ(Leer(p.paquete), paquete + "\r\n");
        EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, "General", "PathActualizacionQOX"), p.paquete);
        EXPECT_EQ(Actualizaciones::RutaInicial(app()), ruta);
    }
}

TEST_F(ManualTest, ARefusedFileLeavesNoPackageAndWithoutAKeyNothingIsWritten)
{
    QDir().mkpath(app().locations.windowsDir);
    const QString ruta = t->folders.root() + QStringLiteral("VROQOX.VRO");
    // A package signed with the other key is refused, and no ".exe" is written.
    Escribir(ruta, FormaVro(Paquete({{QStringLiteral("Qox2023"), "nuevo"}}, kOtras)));
    auto p = Actualizaciones::Preparar(app(), ruta, kClaves.publica);
    EXPECT_EQ(p.mensaje, QStringLiteral("El fichero de actualización no es válido y no se instalará."));
    EXPECT_TRUE(p.paquete.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ruta + ".exe"));

    // A file that is only reversed bytes, with no signed package in it, fails with
    // kMensajeNoValido.
    Escribir(ruta, "reversed bytes check nothing");  // a ".Vro" of the old kind
    p = Actualizaciones::Preparar(app(), ruta, kClaves.publica);
    EXPECT_EQ(p.mensaje, PaqueteActualizacion::kMensajeNoValido);
    EXPECT_FALSE(QFileInfo::exists(ruta + ".exe"));

    Escribir(ruta, FormaVro(BuenPaquete()));
    Escribir(ruta + ".exe", "anterior");
    // With an empty key, Preparar stops with its own message. The previous ".exe" keeps its
    // content, and the INI setting stays empty.
    p = Actualizaciones::Preparar(app(), ruta, QByteArray());
    EXPECT_EQ(p.mensaje, QStringLiteral("No se ha configurado la clave para verificar las actualizaciones."));
    EXPECT_EQ(Leer(ruta + ".exe"), QByteArray("anterior"));
    EXPECT_TRUE(RutinasGen::LeerIni(app(), app().FicheroIni, "General", "PathActualizacionQOX").isEmpty());
}

TEST_F(ManualTest, APackageNotNewerThanTheRunningVersionIsRefusedNamingBothVersions)
{
    QDir().mkpath(app().locations.windowsDir);
    const QString ruta = t->folders.root() + QStringLiteral("VROQOX.VRO");
    struct {
        const char* version;
        const char* mensaje;
    } const casos[] = {
        {"1.00", "La actualización es de la versión 1.00 y la aplicación ya tiene la versión 1.00."},
        {"0.99", "La actualización es de la versión 0.99 y la aplicación ya tiene la versión 1.00."},
        {"1.0", "La actualización es de la versión 1.0 y la aplicación ya tiene la versión 1.00."},
        {"", "La actualización no indica su versión"},
        {"1.x", "La actualización es de la versión 1.x y la aplicación ya tiene la versión 1.00."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        Escribir(ruta, FormaVro(Paquete({{QStringLiteral("Qox2023"), "viejo", true}}, kClaves,
                                        QString::fromUtf8(c.version))));
        const auto p = Actualizaciones::Preparar(app(), ruta, kClaves.publica);
        EXPECT_TRUE(p.mensaje.startsWith(QString::fromUtf8(c.mensaje))) << qPrintable(p.mensaje);
        EXPECT_TRUE(p.paquete.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(ruta + ".exe"));
    }
    // No refused package leaves its path in the INI.
    EXPECT_TRUE(RutinasGen::LeerIni(app(), app().FicheroIni, "General", "PathActualizacionQOX").isEmpty());
}

TEST_F(ManualTest, AtTheStartAStoppedInstallationIsUndoneToldAndTheProgramCloses)
{
    app().PathAplicacion = t->folders.root() + QStringLiteral("programa/");
    Escribir(app().PathAplicacion + "Qox2023", "antes");
    Escribir(app().PathAplicacion + "QOXMOD.INI", "diseño");
    const QString paquete = t->folders.root() + QStringLiteral("vroqox.upd");
    Escribir(paquete, Paquete({{QStringLiteral("QOXMOD.INI"), "nuevo"}, {QStringLiteral("Qox2023"), "nuevo", true}},
                              kClaves));
    InstalarActualizacion::Opciones o;
    // The hook throws before replacing step 1 of the Reemplazar phase, so the installation stops
    // partway.
    o.antesDePaso = [](InstalarActualizacion::Fase fase, int i) {
        if (fase == InstalarActualizacion::Fase::Reemplazar && i == 1)
            throw 1;  // the updater is killed with one file in place
    };
    EXPECT_ANY_THROW(InstalarActualizacion::Instalar(paquete, app().PathAplicacion, kClaves.publica, o));
    // The interruption left QOXMOD.INI already replaced, so recovery has something to undo.
    ASSERT_EQ(Leer(app().PathAplicacion + "QOXMOD.INI"), QByteArray("nuevo"));

    prompter().expect(QStringLiteral("La instalación de la última actualización se interrumpió y se ha deshecho"));
    // Recovery shows the expected message, returns true, and puts both files back. The folder
    // listing, hidden files included, shows that nothing else is left behind.
    EXPECT_TRUE(Actualizaciones::RecuperarAlArrancar(app()));
    EXPECT_EQ(Leer(app().PathAplicacion + "QOXMOD.INI"), QByteArray("diseño"));
    EXPECT_EQ(Leer(app().PathAplicacion + "Qox2023"), QByteArray("antes"));
    EXPECT_EQ(QDir(app().PathAplicacion).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("QOXMOD.INI"), QStringLiteral("Qox2023")}));

    // The next start finds nothing to do and says nothing.
    EXPECT_FALSE(Actualizaciones::RecuperarAlArrancar(app()));
    app().PathAplicacion.clear();
    EXPECT_FALSE(Actualizaciones::RecuperarAlArrancar(app()));
}

// ---- The automatic update -------------------------------------------------------------------

namespace {

class DescargadorFalso : public Descargador {
public:
    int codigo = 0;
    QByteArray datos;
    QList<QUrl> pedidas;
    int Descargar(const QUrl& url, const QString& destino) override
    {
        pedidas << url;
        if (codigo == 0) {
            QFile f(destino);
            f.open(QIODevice::WriteOnly);
            f.write(datos);
        }
        return codigo;
    }
};

class AutomaticaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app().PathAplicacion = t->folders.root() + QStringLiteral("app/");
        // The updater program has to exist in the application folder for the update to start it.
        Escribir(app().PathAplicacion + "VroActualizador", "#!");
        QDir().mkpath(app().locations.windowsDir);
        RutinasGen::EscribirIni(app(), app().FicheroIni, "Fabricante", "Actualizaciones",
                                "https://actualiza.example.net/");
        // EjecutarEXE is set to "pendiente" so the tests can check that the update leaves it
        // unchanged.
        RutinasGen::EscribirIni(app(), app().FicheroIni, "Actualizaciones", "EjecutarEXE", "pendiente");
        // Each time the busy indicator is shown the count goes up; the empty shared_ptr stands for
        // nothing to release.
        acciones.mostrarEnProceso = [this] {
            ++ocupado;
            return std::shared_ptr<void>();
        };
        acciones.abrirPaginaWeb = [this](const QString& d) { paginas << d; };
        acciones.cerrarPrograma = [this] { ++cerrado; };
    }
    void Ejecutar(const QByteArray& clave = kClaves.publica)
    {
        Actualizaciones::ActualizarAutomatica(app(), descargador, clave, acciones);
    }
    // The path where the download is expected to land in the temporary folder.
    QString Descarga() { return t->folders.tempDir() + QStringLiteral("vroqox.upd"); }

    DescargadorFalso descargador;
    Actualizaciones::AccionesAutomatica acciones;
    int ocupado = 0;
    int cerrado = 0;
    QStringList paginas;
};

}  // namespace

TEST_F(AutomaticaTest, AGoodPackageStartsTheUpdaterAndClosesLeavingEjecutarExeAsItWas)
{
    // Older vroqox files in the temporary folder are gone afterwards; only the fresh download
    // remains.
    Escribir(t->folders.tempDir() + "vroqox.exe", "anterior");
    Escribir(t->folders.tempDir() + "vroqox1.upd", "anterior");
    descargador.datos = BuenPaquete();
    Ejecutar();
    ASSERT_EQ(descargador.pedidas.size(), 1);
    // The request URL is the INI's base address followed by "version/2023/vroqox.upd".
    EXPECT_EQ(descargador.pedidas[0], QUrl("https://actualiza.example.net/version/2023/vroqox.upd"));
    EXPECT_EQ(ocupado, 1);
    EXPECT_EQ(QDir(t->folders.tempDir()).entryList({"vroqox*"}, QDir::Files), QStringList{"vroqox.upd"});
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, app().PathAplicacion + "VroActualizador");
    // The updater receives the downloaded package's path and this process's id.
    EXPECT_EQ(t->launcher->starts[0].arguments,
              (QStringList{Descarga(), QString::number(QCoreApplication::applicationPid())}));
    EXPECT_EQ(cerrado, 1);
    EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, "Actualizaciones", "EjecutarEXE"),
              QStringLiteral("pendiente"));
}

// A package that is not installed: nothing is started, nothing downloaded is left, and the
// program closes only when the user chose the maker's page. A failed download asks with its code;
// a package with a bad signature is told and then asked about as a failed download; the version
// already running is told.
TEST_F(AutomaticaTest, ARefusedUpdateStartsNothingAndLeavesNothing)
{
    const QString noDescargado = QStringLiteral("No se ha podido descargar");
    // One expected message: a text the prompter has to show (only its start is compared), the
    // answer given to it, and the title it is expected with.
    struct Mensaje {
        QString texto;
        MsgAnswer respuesta = MsgAnswer::Ok;
        QString titulo;
    };
    const struct {
        const char* caso;
        int codigo;  // the downloader's answer
        QByteArray datos;
        std::vector<Mensaje> mensajes;
        QStringList paginas;
        int cerrado;
    } casos[] = {
        {"download failed, Yes", 404, {},
         {{QStringLiteral("No se ha podido descargar el fichero de actualización:  \"VROQOX.UPD\"\r\n\r\n"
                          "¿Desea descargar la actualización desde nuestra página Web?\r\n\r\n"),
           MsgAnswer::Yes, QStringLiteral("Actualizar versión  (ID 404)")}},
         {QStringLiteral("https://actualiza.example.net/clientes.html")}, 1},
        {"download failed (host not found), No", 3, {},
         {{noDescargado, MsgAnswer::No, QStringLiteral("(ID 3)")}}, {}, 0},
        {"bad signature", 0, Paquete({{QStringLiteral("Qox2023"), "nuevo"}}, kOtras),
         {{QStringLiteral("El fichero de actualización no es válido y no se instalará."), MsgAnswer::Ok, {}},
          {noDescargado, MsgAnswer::No, QStringLiteral("(ID 3)")}},
         {}, 0},
        {"the version already running", 0,
         Paquete({{QStringLiteral("Qox2023"), "igual", true}}, kClaves, QStringLiteral("1.00")),
         {{QStringLiteral("La actualización es de la versión 1.00 y la aplicación ya tiene la versión "
                          "1.00. Solo se instalan versiones posteriores."),
           MsgAnswer::Ok, {}}},
         {}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        descargador.codigo = c.codigo;
        descargador.datos = c.datos;
        // The pages and the close count are reset for each case. The launcher's starts are never
        // reset, so they have to stay empty across all cases.
        paginas.clear();
        cerrado = 0;
        for (const Mensaje& m : c.mensajes)
            prompter().expect(m.texto, m.respuesta, m.titulo);
        Ejecutar();
        // Every message the case expected has been shown, in order.
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_FALSE(QFileInfo::exists(Descarga()));
        EXPECT_TRUE(t->launcher->starts.empty());
        EXPECT_EQ(paginas, c.paginas);
        EXPECT_EQ(cerrado, c.cerrado);
    }
}

TEST_F(AutomaticaTest, AnHttpAddressIsAFailedDownloadAndNoKeyDownloadsNothing)
{
    // With an http address nothing is requested, and the failure is asked about with the
    // ErrorNoHttps code.
    RutinasGen::EscribirIni(app(), app().FicheroIni, "Fabricante", "Actualizaciones", "http://actualiza.example.net");
    prompter().expect(QStringLiteral("No se ha podido descargar"), MsgAnswer::No,
                      QStringLiteral("(ID %1)").arg(ErrorNoHttps()));
    Ejecutar();
    EXPECT_TRUE(descargador.pedidas.isEmpty());

    prompter().expect(QStringLiteral("No se ha configurado la clave para verificar las actualizaciones."));
    // With an empty key, the message is shown and nothing is downloaded.
    Ejecutar(QByteArray());
    EXPECT_TRUE(descargador.pedidas.isEmpty());
    EXPECT_TRUE(t->launcher->starts.empty());
    EXPECT_EQ(cerrado, 0);
}

TEST_F(AutomaticaTest, WithoutAnAddressTheNeutralDefaultIsUsed)
{
    RutinasGen::EscribirIni(app(), app().FicheroIni, "Fabricante", "Actualizaciones", "");
    EXPECT_EQ(Actualizaciones::UrlPaquete(app()), QUrl("https://www.example.com/version/2023/vroqox.upd"));
}
