// Colour themes: the exact colours of each theme, the reading of the setting, the theme window
// and the theme pictures.

#include "foundation/ui/colores.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/rutinas_gen_ini.h"
#include "tests/support/test_env.h"

#include <QEnterEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Q turns an expected triple into the QColor that the loaded theme fields are compared with.
struct Rgb {
    int r, g, b;
};
QColor Q(Rgb c) { return QColor(c.r, c.g, c.b); }

// The colours as red, green, blue triples: title, button, text, field, background, accent.
struct ColoresEsperados {
    int tema;
    Rgb titulo, boton, texto, campo, fondo, acento;
};
// There is one row per theme index, 0 to 3, in the field order of ColoresEsperados. Border and
// highlight are checked against the title entry, so they have no column of their own.
const ColoresEsperados kEsperados[] = {
    {0, {89, 125, 183}, {168, 198, 231}, {1, 28, 75}, {168, 198, 231}, {224, 239, 244}, {1, 28, 75}},
    {1, {71, 172, 40}, {130, 232, 94}, {0, 128, 0}, {191, 242, 175}, {206, 252, 203}, {0, 128, 0}},
    {2, {240, 170, 49}, {255, 202, 93}, {99, 104, 154}, {255, 212, 155}, {252, 238, 213}, {255, 132, 0}},
    {3, {190, 33, 110}, {234, 116, 164}, {117, 11, 97}, {243, 200, 220}, {250, 222, 234}, {117, 11, 97}},
};

// Writes the Color2023 key in the General section of the application's ini file. On failure, the
// ASSERT inside a void helper ends only this helper, and the calling test carries on.
void EscribirTema(AppState& app, const QString& valor)
{
    ASSERT_TRUE(RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"),
                                        QStringLiteral("Color2023"), valor));
}

QString TemaGuardado(const AppState& app)
{
    return RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"),
                               QStringLiteral("Color2023"));
}

class ColoresTest : public AppTest {};

}  // namespace

TEST(TemaColores, WindowsValuesBecomeRedGreenBlue)
{
    // The value's lowest byte is red and its highest is blue. For 0xB77D59: 0x59 = 89 red, 0x7D =
    // 125 green, 0xB7 = 183 blue.
    EXPECT_EQ(Tema::DesdeBGR(0xB77D59), QColor(89, 125, 183));
    EXPECT_EQ(Tema::DesdeBGR(0x0084FF), QColor(255, 132, 0));
    EXPECT_EQ(Tema::DesdeBGR(0x000000), QColor(0, 0, 0));
    EXPECT_EQ(Tema::DesdeBGR(0xFFFFFF), QColor(255, 255, 255));
}

TEST_F(ColoresTest, EachThemeLoadsItsExactColours)
{
    // Field text, white, border and highlight are checked for every theme: black, white, and the
    // title colour twice. A theme that leaves one of them unset fails.
    for (const ColoresEsperados& e : kEsperados) {
        SCOPED_TRACE(e.tema);
        Tema::AsignaColorAPL(app(), e.tema);
        EXPECT_EQ(app().ColorTitulo, Q(e.titulo));
        EXPECT_EQ(app().ColorBoton, Q(e.boton));
        EXPECT_EQ(app().ColorTexto, Q(e.texto));
        EXPECT_EQ(app().ColorCampo, Q(e.campo));
        EXPECT_EQ(app().ColorFondo, Q(e.fondo));
        EXPECT_EQ(app().ColorTextoCampo, QColor(0, 0, 0));
        EXPECT_EQ(app().ColorBlanco, QColor(255, 255, 255));
        EXPECT_EQ(app().ColorBorde, Q(e.titulo));
        EXPECT_EQ(app().ColorResalte, Q(e.titulo));
        EXPECT_EQ(app().ColorAcento, Q(e.acento));
    }
}

TEST_F(ColoresTest, SettingReadsAsThemeOrDefault)
{
    // With no ini file or no key, the theme is 1. Each case then rewrites the key: surrounding
    // blanks are trimmed (" 2 " gives 2), while empty, out-of-range, negative, fractional,
    // letter-trailed and overflowing values all fall back to 1.
    EXPECT_EQ(Tema::RetornaColorAPL(app()), 1) << "no file, no key";
    const std::pair<const char*, int> casos[] = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {" 2 ", 2}, {"", 1},  {"4", 1},
        {"-1", 1}, {"abc", 1}, {"2.5", 1}, {"2x", 1}, {"99999999999", 1},
    };
    for (const auto& [valor, tema] : casos) {
        EscribirTema(app(), QString::fromUtf8(valor));
        EXPECT_EQ(Tema::RetornaColorAPL(app()), tema) << "Color2023=" << valor;
    }
}

TEST_F(ColoresTest, CargarColoresTakesTheSettingAndAnInvalidOneIsNeverBlack)
{
    EscribirTema(app(), QStringLiteral("2"));
    Tema::CargarColores(app());
    EXPECT_EQ(app().ColorAPL, 2);
    EXPECT_EQ(app().ColorAcento, QColor(255, 132, 0));

    // 7 is out of range, so both the stored index and the colours fall back to theme 1.
    // AsignaColorAPL given 9 does the same, giving theme 1's green text.
    EscribirTema(app(), QStringLiteral("7"));
    Tema::CargarColores(app());
    EXPECT_EQ(app().ColorAPL, 1);
    EXPECT_EQ(app().ColorTitulo, QColor(71, 172, 40));

    Tema::AsignaColorAPL(app(), 9);
    EXPECT_EQ(app().ColorTexto, QColor(0, 128, 0));
}

TEST_F(ColoresTest, WindowTicksAndFramesTheCurrentTheme)
{
    app().ColorAPL = 2;
    Tema::AsignaColorAPL(app(), 2);
    Colores w(app());
    EXPECT_EQ(w.objectName(), QStringLiteral("Colores"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Selección de colores - Ejercicio 2023"));
    EXPECT_EQ(w.Seleccionado(), 2);
    EXPECT_FALSE(w.LbSel->isHidden());
    // Preview 2 is the ticked one, and the tick sits 126 px right and 40 px down from its corner.
    // The expected frame rectangle starts 13 px above and left of the preview and is 28 px larger,
    // so 346×235 gives 374×263, reaching 15 px past the right and bottom.
    const QRect previa = w.ImCol[2]->geometry();
    EXPECT_EQ(previa.size(), QSize(346, 235));
    EXPECT_EQ(w.LbSel->pos(), previa.topLeft() + QPoint(126, 40));
    EXPECT_EQ(w.Sh->geometry(), QRect(previa.left() - 13, previa.top() - 13, previa.width() + 28,
                                      previa.height() + 28));
    EXPECT_EQ(ColorTextoDe(w.Lb[0]), app().ColorTexto);
    EXPECT_EQ(ColorFondoDe(w.CmOp[0]), app().ColorBoton);
    EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Salir"));
    EXPECT_FALSE(w.windowIcon().isNull());
    // Preview 1 lies to the right of preview 2, and preview 3 lies below preview 1.
    EXPECT_TRUE(w.ImCol[1]->geometry().left() > previa.left());
    EXPECT_TRUE(w.ImCol[3]->geometry().top() > w.ImCol[1]->geometry().top());

    // The mouse over another preview moves the frame; over the tick, back to the ticked one.
    QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The same enter event serves both widgets. Entering preview 0 moves the frame around it, and
    // entering the tick brings it back around preview 2.
    QCoreApplication::sendEvent(w.ImCol[0], &entrar);
    EXPECT_TRUE(w.Sh->geometry().contains(w.ImCol[0]->geometry()));
    QCoreApplication::sendEvent(w.LbSel, &entrar);
    EXPECT_TRUE(w.Sh->geometry().contains(previa));
}

TEST_F(ColoresTest, ClickOnAPreviewSavesItAndCloses)
{
    Tema::CargarColores(app());
    Colores w(app());
    w.show();
    // A click alone writes the chosen index to Color2023 and accepts the dialog, which hides it.
    QTest::mouseClick(w.ImCol[3], Qt::LeftButton);
    EXPECT_EQ(TemaGuardado(app()), QStringLiteral("3"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ColoresTest, SalirSavesNothing)
{
    EscribirTema(app(), QStringLiteral("0"));
    Tema::CargarColores(app());
    Colores w(app());
    w.show();
    // SelecColor only moves the selection. Salir rejects the dialog, and the key keeps the 0
    // written first.
    w.SelecColor(3);
    QTest::mouseClick(w.CmOp[0], Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(TemaGuardado(app()), QStringLiteral("0"));
}

TEST_F(ColoresTest, ChoosingAnotherThemeReloadsTheColoursAndTheSameOneDoesNot)
{
    Tema::CargarColores(app());
    // The hook clicks preview 0 in the dialog and returns the result that click produced as the
    // dialog's result.
    prompter().onDialog(QStringLiteral("Colores"), [](QDialog& d) {
        auto& w = static_cast<Colores&>(d);
        w.ImCol_Click(0);
        return w.result();
    });
    EXPECT_TRUE(Tema::ElegirColorApli(app()));
    EXPECT_EQ(app().ColorAPL, 0);
    EXPECT_EQ(app().ColorTitulo, QColor(89, 125, 183));

    // The ticked theme clicked again: saved again, nothing to repaint.
    EscribirTema(app(), QStringLiteral(""));
    // The key is blanked while ColorAPL is still 0. Choosing 0 again writes 0 back, but the call
    // returns false because the theme did not change.
    EXPECT_FALSE(Tema::ElegirColorApli(app()));
    EXPECT_EQ(TemaGuardado(app()), QStringLiteral("0"));
    EXPECT_EQ(app().ColorAPL, 0);
}

TEST(ImagenesTema, EveryPictureIsDrawnAtItsSizeInTheThemeColours)
{
    using Dibujo = QPixmap (*)(int, QSize);
    const std::pair<Dibujo, QSize> dibujos[] = {
        {MenuConIconos::ImApli, MenuConIconos::TamApli},
        {MenuConIconos::ImNom, MenuConIconos::TamNom},
        {MenuConIconos::ImBuscar, MenuConIconos::TamIcono},
        {MenuConIconos::ImBuscar2, MenuConIconos::TamIcono},
        {MenuConIconos::ImInfo, MenuConIconos::TamIcono},
        {MenuConIconos::ImMasDatos, MenuConIconos::TamIcono},
        {MenuConIconos::BotonDebajo, MenuConIconos::TamBotonDebajo},
        {MenuConIconos::VistaPrevia, MenuConIconos::TamVistaPrevia},
    };
    int i = 0;
    for (const auto& [dibujo, tam] : dibujos) {
        SCOPED_TRACE(i++);
        // Every drawing must keep the requested size in each theme and must differ from theme 0 in
        // themes 1 and up. Index 7 draws exactly as the default theme, and any size, such as
        // 40×30, is honoured.
        QImage imagenes[Tema::Cantidad];
        for (int tema = 0; tema < Tema::Cantidad; ++tema) {
            imagenes[tema] = dibujo(tema, tam).toImage();
            EXPECT_EQ(imagenes[tema].size(), tam);
        }
        for (int tema = 1; tema < Tema::Cantidad; ++tema)
            EXPECT_NE(imagenes[tema], imagenes[0]) << "theme " << tema << " looks like theme 0";
        EXPECT_EQ(dibujo(7, tam).toImage(), imagenes[Tema::PorDefecto]);
        EXPECT_EQ(dibujo(0, QSize(40, 30)).size(), QSize(40, 30));
    }
    EXPECT_FALSE(MenuConIconos::IconoAplicacion().isNull());
}
