// The system utilities without a window: the registry routines over the registry file, the
// browser component's entry, the kernel's version, error texts, volumes, the connection check,
// the split of a certificate's name and the file error message.

#include "foundation/app_state.h"
#include "foundation/rutinas_prot_sistema.h"
#include "foundation/rutinas_prot_utilidades.h"
#include "platform/core/legacy_error.h"
#include "tests/support/test_env.h"

#include <QTcpServer>
#include <cerrno>
#include <sys/utsname.h>

using namespace RutinasProt;

namespace {

class Utilidades : public AppTest {};

// The key path used by the registry tests, in the current-user hive unless another is given.
const QString kClave = QStringLiteral("Software\\Fendral\\Pruebas");

}  // namespace

// The registry routines work over a registry file found from app().locations. GuardarValorRegistro
// does not create keys, so it answers RegistryStore::NotFound until CrearClaveRegistro has
// returned 0 for the key.
TEST_F(Utilidades, RegistroGuardaYLeeCadaTipo)
{
    const RaizRegistro hkcu = RaizRegistro::CurrentUser;
    // Nothing yet: a missing key, then a missing value, read as "".
    EXPECT_EQ(LeerClaveRegistro(app(), hkcu, kClave, QStringLiteral("Texto")), QString());
    EXPECT_EQ(GuardarValorRegistro(app(), hkcu, kClave, QStringLiteral("Texto"), QStringLiteral("abc"), kTipoTexto),
              RegistryStore::NotFound);
    ASSERT_EQ(CrearClaveRegistro(app(), hkcu, kClave), 0);
    EXPECT_EQ(LeerClaveRegistro(app(), hkcu, kClave, QStringLiteral("Texto")), QString());

    // Each case gives the value written and its type, the codes expected from the write and the
    // read, and the value read back. Text keeps its blanks, and a number reads back as an unsigned
    // 123456. The binary type is refused with InvalidParameter, so the later read finds nothing
    // and leaves the output untouched.
    struct Caso {
        QString nombre;
        QVariant valor;
        int tipo;
        long resultado;
        long lectura;
        QVariant leido;
    } casos[] = {
        {QStringLiteral("Texto"), QStringLiteral("abc"), kTipoTexto, 0, 0, QStringLiteral("abc")},
        {QStringLiteral("Blancos"), QStringLiteral("  a b  "), kTipoTexto, 0, 0, QStringLiteral("  a b  ")},
        {QStringLiteral("Numero"), 123456, kTipoNumero, 0, 0, 123456u},
        {QStringLiteral("Binario"), QStringLiteral("x"), RegistryStore::Binary, RegistryStore::InvalidParameter,
         RegistryStore::NotFound, QVariant()},
    };
    // A key handle built straight on the store, so EscribirValorRegistro and LeerValorRegistro can
    // be called without the app-level wrappers.
    const RutinasImp::ClaveRegistro clave{RegistryStore::of(app().locations), hkcu, kClave};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        EXPECT_EQ(EscribirValorRegistro(clave, c.nombre, c.tipo, c.valor), c.resultado);
        // Preset so the test can see whether a failed read leaves the variable as it was.
        QVariant leido = QStringLiteral("antes");
        EXPECT_EQ(LeerValorRegistro(clave, c.nombre, leido), c.lectura);
        EXPECT_EQ(leido, c.lectura == 0 ? c.leido : QVariant(QStringLiteral("antes")));
    }
    // LeerClaveRegistro turns the stored number into its decimal text.
    EXPECT_EQ(LeerClaveRegistro(app(), hkcu, kClave, QStringLiteral("Numero")), QStringLiteral("123456"));
    // Key and value names ignore case; the other hive is another place.
    EXPECT_EQ(LeerClaveRegistro(app(), hkcu, kClave.toUpper(), QStringLiteral("texto")), QStringLiteral("abc"));
    EXPECT_EQ(LeerClaveRegistro(app(), RaizRegistro::LocalMachine, kClave, QStringLiteral("Texto")), QString());

    // A value of another type in the file reads -1, its text "".
    RegistryStore almacen = RegistryStore::of(app().locations);
    // The binary value is put straight into the store, since EscribirValorRegistro refuses that
    // type.
    RegistryStore::Value binario;
    binario.type = RegistryStore::Binary;
    binario.bytes = QByteArray("\x01\x02", 2);
    ASSERT_EQ(almacen.setValue(hkcu, kClave, QStringLiteral("Bytes"), binario), 0);
    QVariant leido;
    EXPECT_EQ(LeerValorRegistro(clave, QStringLiteral("Bytes"), leido), -1);
    EXPECT_FALSE(leido.isValid());
    EXPECT_EQ(LeerClaveRegistro(app(), hkcu, kClave, QStringLiteral("Bytes")), QString());
}

// WebView2_Instalado asks a lookup for the value called name under four keys in a fixed order,
// alternating the machine and user hives. It stops at the first answer that is not blank; blanks
// count as absent. With conNombre = 1, the second place answers, so two places are asked and the
// result is true. With -1, all four are asked and the result is false.
TEST_F(Utilidades, WebView2PreguntaLosCuatroLugaresEnOrden)
{
    const QString cliente = QStringLiteral("{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}");
    const QStringList lugares = {
        QStringLiteral("HKLM SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\") + cliente,
        QStringLiteral("HKCU Software\\Microsoft\\EdgeUpdate\\Clients\\") + cliente,
        QStringLiteral("HKLM SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\") + cliente,
        QStringLiteral("HKCU Software\\Microsoft\\EdgeUpdate\\Clients\\") + cliente,
    };
    // The place (0 to 3) that holds a name, or -1 for none.
    for (int conNombre = -1; conNombre < 4; ++conNombre) {
        SCOPED_TRACE(conNombre);
        QStringList preguntados;
        const bool instalado = WebView2_Instalado(app(), [&](RaizRegistro raiz, const QString& clave,
                                                             const QString& nombre) {
            EXPECT_EQ(nombre, QStringLiteral("name"));
            preguntados << (raiz == RaizRegistro::LocalMachine ? QStringLiteral("HKLM ") : QStringLiteral("HKCU "))
                               + clave;
            return preguntados.size() - 1 == conNombre ? QStringLiteral("Microsoft Edge WebView2") : QStringLiteral("  ");
        });
        EXPECT_EQ(instalado, conNombre >= 0);
        EXPECT_EQ(preguntados, lugares.mid(0, conNombre >= 0 ? conNombre + 1 : 4));
    }

    // Over the registry file: the current user's entry is found.
    EXPECT_FALSE(WebView2_Instalado(app()));
    // Without a lookup argument, the function reads the registry file, so creating the user key
    // with a name value is enough for true.
    const QString clave = QStringLiteral("Software\\Microsoft\\EdgeUpdate\\Clients\\") + cliente;
    ASSERT_EQ(CrearClaveRegistro(app(), RaizRegistro::CurrentUser, clave), 0);
    ASSERT_EQ(GuardarValorRegistro(app(), RaizRegistro::CurrentUser, clave, QStringLiteral("name"),
                                   QStringLiteral("WebView2"), kTipoTexto),
              0);
    EXPECT_TRUE(WebView2_Instalado(app()));

    // A failure is reported under the module's title and answers true.
    prompter().allowErrorReports();
    EXPECT_TRUE(WebView2_Instalado(app(), [](RaizRegistro, const QString&, const QString&) -> QString {
        throw LegacyError(75, QStringLiteral("Error de acceso a la ruta o al archivo"));
    }));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, QStringLiteral("Rutinas Protección"));
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("WebView2_Instalado()"));
}

// NombreOrdenador uses the trimmed machine name. When that is blank it falls back to the trimmed
// user name, and when both are blank it gives SinIdentificacion. The case of the input is kept,
// which the upper-case pass checks, while the fixed fallback stays as it is.
TEST(NombreOrdenador, CadaNombreQueFaltaDaPasoAlSiguiente)
{
    struct Caso {
        QString maquina, usuario, esperado;
    } casos[] = {
        {QStringLiteral(" equipo1 "), QStringLiteral("ana"), QStringLiteral("equipo1")},
        {QStringLiteral("  "), QStringLiteral(" ana "), QStringLiteral("ana")},
        {QString(), QString(), QStringLiteral("SinIdentificacion")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(RutinasProt::NombreOrdenador(c.maquina, c.usuario), c.esperado);
        EXPECT_EQ(RutinasProt::NombreOrdenador(c.maquina.toUpper(), c.usuario.toUpper()),
                  c.esperado == QStringLiteral("SinIdentificacion") ? c.esperado : c.esperado.toUpper());
    }
    // The forms without arguments read the real machine; the upper-case one must equal the other,
    // upper-cased.
    EXPECT_EQ(NombreOrdenadorMayusculas(), NombreOrdenador().toUpper());
}

// VersionWindows reports the running kernel's release as major,minor, reading the minor as a
// number. VersionNucleo parses a release string the same way, so "10.12rc3" gives "10,12" and a
// string with no leading number gives an empty string. TextoErrorSistema gives the system text for
// an errno value, and "Unknown Error." for 0 and for a code it does not know.
TEST(SistemaLinux, VersionErroresYUnidades)
{
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    const QStringList r = QString::fromLatin1(u.release).split(QLatin1Char('.'));
    EXPECT_EQ(VersionWindows(), r[0] + QLatin1Char(',') + QString::number(r[1].toInt()));
    EXPECT_EQ(VersionNucleo(QStringLiteral("6.1.0-18-amd64")), QStringLiteral("6,1"));
    EXPECT_EQ(VersionNucleo(QStringLiteral("10.12rc3")), QStringLiteral("10,12"));
    EXPECT_EQ(VersionNucleo(QStringLiteral("raro")), QString());

    EXPECT_EQ(TextoErrorSistema(ENOENT), QStringLiteral("No such file or directory"));
    EXPECT_EQ(TextoErrorSistema(987654), QStringLiteral("Unknown Error."));
    EXPECT_EQ(TextoErrorSistema(0), QStringLiteral("Unknown Error."));
}

// UnidadesLogicas joins the root paths of the Storage volumes, each followed by a NUL character.
// Two volumes give "/", NUL, "/media/usb", NUL; no volumes give an empty string.
TEST_F(Utilidades, UnidadesLogicasSonLosPuntosDeMontaje)
{
    struct Almacen : Storage {
        QList<StorageVolume> volumes() const override
        {
            StorageVolume a, b;
            a.rootPath = QStringLiteral("/");
            b.rootPath = QStringLiteral("/media/usb");
            return {a, b};
        }
    };
    // With the real storage, the root filesystem is expected to come first.
    EXPECT_TRUE(UnidadesLogicas(app()).startsWith(QStringLiteral("/") + QChar(0)));  // the real volumes
    app().setStorage(std::make_unique<Almacen>());
    EXPECT_EQ(UnidadesLogicas(app()), QStringLiteral("/") + QChar(0) + QStringLiteral("/media/usb") + QChar(0));
    struct Vacio : Storage {
        QList<StorageVolume> volumes() const override { return {}; }
    };
    app().setStorage(std::make_unique<Vacio>());
    EXPECT_EQ(UnidadesLogicas(app()), QString());
}

// HayConexionInternet is true only when the URL's host and port accept a connection. A listening
// local server gives true, the same port after close() gives false, and an empty URL gives false.
TEST(HayConexionInternet, AbiertoYCerradoEnLaMaquina)
{
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    const quint16 abierto = servidor.serverPort();
    EXPECT_TRUE(HayConexionInternet(QStringLiteral("http://127.0.0.1:%1/ruta").arg(abierto)));
    servidor.close();
    EXPECT_FALSE(HayConexionInternet(QStringLiteral("http://127.0.0.1:%1/").arg(abierto)));
    EXPECT_FALSE(HayConexionInternet(QString()));
}

// With "(R: ...)", the identifier is the text inside the brackets and the holder is the words
// between the leading code and the bracket. With " - ", the holder comes before the dash and the
// identifier after it. With neither, both come back empty. In every case here both outputs are
// overwritten, as the "viejo" presets show.
TEST(TrocearCertificado, PorRepresentanteGuionONinguno)
{
    struct Caso {
        QString nombre, identificador, titular;
    } casos[] = {
        {QStringLiteral("12345678Z GARCIA LOPEZ ANA (R: B12345678)"), QStringLiteral("B12345678"),
         QStringLiteral("GARCIA LOPEZ ANA")},
        {QStringLiteral("GARCIA LOPEZ ANA - 12345678Z"), QStringLiteral("12345678Z"), QStringLiteral("GARCIA LOPEZ ANA")},
        {QStringLiteral("Certificado sin marcas"), QString(), QString()},
        {QStringLiteral("(R: X)"), QStringLiteral("X"), QString()},
    };
    for (const Caso& c : casos) {
        QString id = QStringLiteral("viejo"), titular = QStringLiteral("viejo");
        TrocearCertificado(c.nombre, id, titular);
        EXPECT_EQ(id, c.identificador) << c.nombre.toStdString();
        EXPECT_EQ(titular, c.titular) << c.nombre.toStdString();
    }
}

// TextoErrorFichero maps 21 and 45601 to 45604 to fixed texts, putting the file name in where the
// text names it, and any other code to "Unknown error.". A nonzero errno adds one line with its
// number and one with the system text. PresentarErrorFichero shows that text with an Ok button
// only.
TEST_F(Utilidades, PresentarErrorFicheroDaElTextoDeCadaCodigo)
{
    struct Caso {
        int codigo;
        QString texto;
    } casos[] = {
        {21, QStringLiteral("La unidad no esta preparada.")},
        {45601, QStringLiteral("El fichero 'a.txt' ya está abierto.")},
        {45602, QStringLiteral("Error abriendo 'a.txt'.")},
        {45603, QStringLiteral("No se puede abrir el fichero.")},
        {45604, QStringLiteral("Error de posicionamiento.")},
        {7, QStringLiteral("Unknown error.")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TextoErrorFichero(c.codigo, QStringLiteral("a.txt"), 0), c.texto);
        EXPECT_EQ(TextoErrorFichero(c.codigo, QStringLiteral("a.txt"), ENOENT),
                  c.texto + QStringLiteral("\nError 2\nNo such file or directory"));
    }
    prompter().expect(QStringLiteral("Error abriendo 'b.dat'.\nError 13\nPermission denied"));
    PresentarErrorFichero(app(), 45602, QStringLiteral("b.dat"), EACCES);
    ASSERT_EQ(prompter().shown().size(), 1u);
    EXPECT_EQ(prompter().shown()[0].request.buttons, MsgButtons::Ok);
}
