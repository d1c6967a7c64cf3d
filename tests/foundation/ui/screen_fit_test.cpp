// Windows inside the free part of the screen: the fitting rule, and the report preview (drawn for
// the screen's whole height, and wider than a small screen) shown within the screen.

#include "platform/ui/screen_fit.h"

#include "foundation/rutinas_imp_informes.h"
#include "platform/report/ui/qt_print_service.h"
#include "tests/support/informe_prueba.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/rotulos.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

namespace {

std::string Texto(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST(ScreenFit, AFrameIsMovedAndShrunkIntoTheFreeArea)
{
    // A 1920x1080 screen with a 40-pixel panel at its foot.
    const QRect libre(0, 0, 1920, 1040);
    struct Caso {
        const char* que;
        QRect marco;
        QSize minimo;
        QRect esperado;
    };
    const Caso casos[] = {
        {"fits", {100, 100, 800, 600}, {}, {100, 100, 800, 600}},
        {"the preview: 1,027 px and its frame", {526, 26, 869, 1059}, {}, {526, 0, 869, 1040}},
        {"past the right edge", {1500, 100, 800, 600}, {}, {1120, 100, 800, 600}},
        {"above and left of the screen", {-50, -20, 800, 600}, {}, {0, 0, 800, 600}},
        {"larger than the screen", {-10, -10, 2500, 1200}, {}, libre},
        {"a minimum taller than the area", {300, 300, 800, 1100}, {800, 1100}, {300, 0, 800, 1100}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ScreenFit::fitted(c.marco, libre, c.minimo), c.esperado)
            << c.que << ": " << Texto(ScreenFit::fitted(c.marco, libre, c.minimo));
    // A panel at the top and the left.
    EXPECT_EQ(ScreenFit::fitted({0, 0, 400, 300}, {60, 32, 1860, 1048}, {}), QRect(60, 32, 400, 300));
}

using VentanasEnPantalla = AppTest;

TEST_F(VentanasEnPantalla, TheReportPreviewIsShownWithinTheScreen)
{
    QObject* ajuste = ScreenFit::install(*static_cast<QApplication*>(QCoreApplication::instance()));
    app().setImpresion(std::make_unique<QtPrintService>([this]() -> Prompter& { return prompter(); }));
    auto r = InformePrueba::Informe();
    RutinasImp::AjustarVentanaInforme(*r, 0, 0, true);
    QRect visto;
    QRect libre;
    prompter().onDialog(QStringLiteral("VistaPreviaInforme"), [&](QDialog& d) {
        MostrarVentana(d);
        ComprobarRotulos(d);
        visto = d.frameGeometry();
        libre = d.screen()->availableGeometry();
        return int(QDialog::Accepted);
    });
    app().impresion().preview(*r, InformePrueba::Datos(10));
    delete ajuste;
    EXPECT_TRUE(libre.contains(visto)) << Texto(visto) << " on " << Texto(libre);
    EXPECT_EQ(visto.width(), libre.width()) << "as wide as the screen allows";
}

}  // namespace
