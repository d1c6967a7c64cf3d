/*
 * Checks the help routine and the files it relies on. MostrarAyuda must find the year folder's
 * page under either letter case and hand it to the launcher as a file URL. A missing page, or a
 * launcher that refuses it, must be reported with the full path and give zero. F1 in a field must
 * open the same page, and the busy window must show without blocking and be gone once its owning
 * handle is released. A second group checks the shipped help files: the field texts are UTF-8,
 * present and short enough, the manual names each main-window option, and the build copies both
 * files into the installed year folder.
 */
#include "foundation/ui/ayuda.h"
#include "foundation/ui/edit_send_mail.h"
#include "platform/core/ini_file.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>

namespace {

// PathAplicacion on a fresh folder, with the help page under the given name (none when empty).
QString PrepararPrograma(AppState& app, const QString& root, const QString& nombrePagina)
{
    // The program folder sits under the given root, so each call gets its own tree; the 2023
    // subfolder is where the tests below expect the page.
    app.PathAplicacion = root + QStringLiteral("programa/");
    QDir().mkpath(app.PathAplicacion + QStringLiteral("2023"));
    const QString ruta = app.PathAplicacion + QStringLiteral("2023/") + nombrePagina;
    // An empty name leaves the year folder empty, which the missing-page test relies on; the path
    // is still built and returned.
    if (!nombrePagina.isEmpty()) {
        QFile f(ruta);
        // A failed open marks the test failed but carries on, so the later checks still report
        // what the routine did.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Any content works here: the tests only compare the path handed to the launcher.
        f.write("<html></html>");
    }
    return ruta;
}

// Gives an empty array when the file can't be opened, so the callers' isEmpty checks treat a
// missing file and an empty one alike.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace

using AyudaTest = AppTest;

TEST_F(AyudaTest, TheHelpPageOpensWithTheDefaultProgram)
{
    // Both the upper- and lower-case names must be found, and each gets its own root, so the page
    // written in the first pass can't satisfy the second.
    for (const QString& nombre : {QStringLiteral("QOX23.HTM"), QStringLiteral("qox23.htm")}) {
        // Clears the launcher's record from the previous pass, so exactly one open per name is
        // counted.
        t->launcher->opened.clear();
        const QString ruta = PrepararPrograma(app(), t->folders.root() + nombre + QLatin1Char('/'), nombre);
        // A nonzero result goes with exactly one page handed to the launcher.
        EXPECT_NE(RutinasGen::MostrarAyuda(app()), 0) << nombre.toStdString();
        ASSERT_EQ(t->launcher->opened.size(), 1u);
        // The URL carries the path exactly as the file was written, in that file's own case.
        EXPECT_EQ(t->launcher->opened[0], QUrl::fromLocalFile(ruta));
    }
}

TEST_F(AyudaTest, AMissingPageIsToldWithItsFullPath)
{
    // The year folder exists but holds no page.
    PrepararPrograma(app(), t->folders.root(), {});
    // The message names the upper-case file even though no page exists under either case.
    const QString ruta = app().PathAplicacion + QStringLiteral("2023/QOX23.HTM");
    prompter().expect(QStringLiteral("No se ha encontrado el fichero de ayudas:\n\n") + ruta,
                      MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_EQ(RutinasGen::MostrarAyuda(app()), 0);
    // Nothing may reach the launcher when the page is missing.
    EXPECT_TRUE(t->launcher->opened.empty());
}

TEST_F(AyudaTest, APageNoProgramOpensIsToldWithItsPath)
{
    const QString ruta = PrepararPrograma(app(), t->folders.root(), QStringLiteral("QOX23.HTM"));
    // The launcher now reports failure, so MostrarAyuda must tell the user and return zero.
    t->launcher->result = false;
    prompter().expect(QStringLiteral("No se ha podido abrir el fichero de ayudas:\n\n") + ruta,
                      MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_EQ(RutinasGen::MostrarAyuda(app()), 0);
}

TEST_F(AyudaTest, F1InAFieldOpensTheHelpPage)
{
    const QString ruta = PrepararPrograma(app(), t->folders.root(), QStringLiteral("QOX23.HTM"));
    // The window is shown before the key press so the field can receive it.
    EditSendMail w(app());
    w.show();
    // F1 on the second field must open the page directly.
    QTest::keyClick(w.Cmp[1], Qt::Key_F1);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0], QUrl::fromLocalFile(ruta));
}

TEST_F(AyudaTest, TheBusyWindowDoesNotBlockAndClosesWithItsOwner)
{
    // A QPointer goes null once its window is deleted, which lets the test see the destruction
    // after the owning handle leaves scope.
    QPointer<EnProceso> visto;
    {
        // The inner block bounds the life of the returned handle.
        auto w = RutinasGen::MostrarEnProceso(app(), QStringLiteral("En proceso ..."));
        ASSERT_TRUE(w);
        visto = w.get();
        EXPECT_EQ(w->objectName(), QStringLiteral("EnProceso"));
        EXPECT_TRUE(w->isVisible());
        // Not modal, so the caller keeps running while the message is up.
        EXPECT_FALSE(w->isModal());
        EXPECT_TRUE(w->windowTitle().isEmpty());
        EXPECT_EQ(w->LbMsg->text(), QStringLiteral("En proceso ..."));
        EXPECT_TRUE(w->LbMsg->font().bold());
        // Showing it must not go through the prompter as a dialog.
        EXPECT_TRUE(prompter().dialogsShown().isEmpty());
    }
    // Releasing the handle at the end of the block deleted the window.
    EXPECT_TRUE(visto.isNull());
    // Built directly, the window carries its default message.
    EnProceso diseno(app());
    EXPECT_EQ(diseno.LbMsg->text(), QStringLiteral("Actualizando ..."));
}

// The field help texts of every window built so far.
TEST(FicherosAyuda, EveryFieldOfEachWindowHasItsHelpText)
{
    // The source copy in the tree is checked, not the installed one.
    const QString ruta = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    const QByteArray bytes = Leer(ruta);
    ASSERT_FALSE(bytes.isEmpty()) << ruta.toStdString();
    // The decoder is fed the whole file once and its result thrown away; afterwards its error flag
    // tells whether any byte sequence was not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(bytes));
    EXPECT_FALSE(utf8.hasError()) << "QOX23.INI is not UTF-8";

    // Each window name is an INI section, and each index is a key that must hold a help text.
    const std::pair<const char*, std::vector<int>> campos[] = {
        {"PresentarError", {0}}, {"CambiarDir", {0, 1}}, {"SelecDir", {0}},
        {"Colores", {0, 1, 2, 3}}, {"EditSendMail", {0, 1, 2}},
    };
    const IniFile ini(ruta);
    for (const auto& [ventana, indices] : campos) {
        for (int i : indices) {
            // LeerIni reads at most 249 characters: a longer text would be cut.
            const QString texto = ini.read(QString::fromLatin1(ventana), QString::number(i), 9999);
            EXPECT_FALSE(texto.isEmpty()) << ventana << " " << i;
            // The read limit of 9999 is far above 249, so an over-long text shows up here in full
            // instead of being cut.
            EXPECT_LT(texto.size(), 249) << ventana << " " << i;
        }
    }
}

TEST(FicherosAyuda, TheManualExplainsEveryOptionOfTheMainWindow)
{
    const QString html = QString::fromUtf8(Leer(SourceDir() + QStringLiteral("data/2023/QOX23.HTM")));
    // The page must declare UTF-8, since it is decoded as UTF-8 here and the accented option names
    // must match.
    ASSERT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    const char* const opciones[] = {
        "Entrada de clientes", "Información de la asesoría", "Conceptos generales",
        "Mantenimiento de bancos", "Generación de facturas", "Entrada y modificación de facturas",
        "Eliminación de facturas", "Listado de facturas", "Generar remesas", "Diario de facturación",
        "Listado resumen de facturas", "Listado de incidencias", "Listado de la ficha del cliente",
        "Listado de clientes", "Traspaso a Mazerine", "Gestión de códigos", "Teléfonos y email",
        "Edición de cartas", "Etiquetas postales", "Listado de recibos",
        "Utilidades para base de datos", "Actualizar versión", "Manual de ayuda", "Acerca de Cobrix",
        "Cambiar el color", "Mazerine", "Nevoria", "Duvalis", "Cambiar directorio de datos",
        "Traspaso de datos", "Ejercicios anteriores", "Duplicar", "Importar", "Exportar",
        "Buscar un Valor", "Analizar la Base de Datos", "F1", "F2", "F3"};
    // Only presence anywhere in the page is checked, accents included, not where the text appears.
    for (const char* o : opciones)
        EXPECT_TRUE(html.contains(QString::fromUtf8(o))) << o;
}

TEST(FicherosAyuda, TheBuildInstallsThemIntoTheYearFolder)
{
    // When the variable is unset the path becomes "/2023/", nothing is read and the comparison
    // fails.
    const QString instalado = qEnvironmentVariable("FENDRAL_APP_DIR") + QStringLiteral("/2023/");
    for (const QString& nombre : {QStringLiteral("QOX23.HTM"), QStringLiteral("QOX23.INI")}) {
        const QByteArray fuente = Leer(SourceDir() + QStringLiteral("data/2023/") + nombre);
        ASSERT_FALSE(fuente.isEmpty());
        // The installed bytes must equal the source bytes exactly.
        EXPECT_EQ(Leer(instalado + nombre), fuente) << nombre.toStdString() << " in " << instalado.toStdString();
    }
}
