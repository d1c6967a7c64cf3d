// The event loop's last net: an exception that escapes a window's event handler, as Qt delivers
// the event through the programs' application, is told through the error window, once for each
// action of the user, and the program goes on.

#include "foundation/ui/red_eventos.h"

#include "platform/core/legacy_error.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <stdexcept>

namespace {

// A window whose key handler and repaint throw what they are given.
class VentanaQueFalla : public QWidget {
public:
    std::function<void()> lanzar;
    std::function<void()> lanzarAlPintar;
    int teclas = 0;

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        ++teclas;
        if (lanzar)
            lanzar();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (lanzarAlPintar)
            lanzarAlPintar();
    }
};

class RedEventosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        aplicacion = dynamic_cast<AplicacionConRed*>(QCoreApplication::instance());
        ASSERT_NE(aplicacion, nullptr) << "the window tests run in the programs' application";
        aplicacion->FijarApp(&app());
        prompter().allowErrorReports();
    }
    void TearDown() override
    {
        if (aplicacion)
            aplicacion->FijarApp(nullptr);
        AppTest::TearDown();
    }
    std::size_t Informes() { return prompter().errorReports().size(); }

    AplicacionConRed* aplicacion = nullptr;
};

TEST_F(RedEventosTest, AnEscapingExceptionIsReportedAndTheProgramGoesOn)
{
    VentanaQueFalla w;
    w.setObjectName(QStringLiteral("EntradaFacturasCan"));
    const auto entregar = [&] {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        return QApplication::sendEvent(&w, &tecla);
    };
    const struct {
        const char* caso;
        std::function<void()> lanzar;
        int numero;
        const char* descripcion;
    } casos[] = {
        {"overflow", [] { throw std::overflow_error("Currency overflow"); }, 3001, "Currency overflow"},
        {"legacy", [] { throw LegacyError(3265, QStringLiteral("Elemento no encontrado.")); }, 3265,
         "Elemento no encontrado."},
        {"otro", [] { throw 7; }, 3001, "Error desconocido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::size_t antes = Informes();
        w.lanzar = c.lanzar;
        EXPECT_FALSE(entregar());
        ASSERT_EQ(Informes(), antes + 1);
        const ErrorReport& r = prompter().errorReports().back();
        EXPECT_EQ(r.module, QStringLiteral("EntradaFacturasCan"));
        EXPECT_EQ(r.routine, QStringLiteral("Evento()"));
        EXPECT_EQ(r.number, c.numero);
        EXPECT_EQ(r.description, QString::fromLatin1(c.descripcion));
    }
    // The window still takes its events.
    w.lanzar = nullptr;
    EXPECT_TRUE(entregar());
    EXPECT_EQ(w.teclas, 4);
    EXPECT_EQ(Informes(), 3u);
}

// A button's slot that throws is told at each click or key that sets it off: a save that fails
// again must not look done. The window and its other button go on working, and another fault is
// told.
TEST_F(RedEventosTest, AThrowingSlotIsToldAtEachUserAction)
{
    QWidget w;
    w.setObjectName(QStringLiteral("LimitesRemesa"));
    auto* falla = new QPushButton(QStringLiteral("Grabar"), &w);
    auto* otro = new QPushButton(QStringLiteral("Salir"), &w);
    auto* capa = new QVBoxLayout(&w);
    capa->addWidget(falla);
    capa->addWidget(otro);
    int intentos = 0, salidas = 0;
    QObject::connect(falla, &QPushButton::clicked, [&] {
        ++intentos;
        throw LegacyError(3021, QStringLiteral("No hay registro activo."));
    });
    QObject::connect(otro, &QPushButton::clicked, [&] { ++salidas; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(falla, Qt::LeftButton);
    QTest::keyClick(falla, Qt::Key_Space);
    EXPECT_EQ(intentos, 4);
    ASSERT_EQ(Informes(), 4u);
    for (const ErrorReport& r : prompter().errorReports()) {
        EXPECT_EQ(r.module, QStringLiteral("LimitesRemesa"));
        EXPECT_EQ(r.number, 3021);
    }

    QTest::mouseClick(otro, Qt::LeftButton);
    EXPECT_EQ(salidas, 1);
    EXPECT_EQ(Informes(), 4u);

    // Another fault of the same button is told.
    QObject::disconnect(falla, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(falla, &QPushButton::clicked, [] { throw std::overflow_error("Currency overflow"); });
    QTest::mouseClick(falla, Qt::LeftButton);
    ASSERT_EQ(Informes(), 5u);
    EXPECT_EQ(prompter().errorReports()[4].description, QStringLiteral("Currency overflow"));
}

// A repaint that throws on every paint is told once, not once per paint: neither the paints
// behind the error window nor the click that closes it are the user's next action. After a new
// click on the window the fault, still there, is told again, once.
TEST_F(RedEventosTest, ARepaintThatThrowsAgainIsToldOncePerUserAction)
{
    VentanaQueFalla w;
    w.setObjectName(QStringLiteral("VerFactura"));
    w.resize(200, 100);
    int pintadas = 0;
    w.lanzarAlPintar = [&] {
        ++pintadas;
        throw std::overflow_error("Currency overflow");
    };
    QPushButton cerrarInforme(QStringLiteral("Aceptar"));
    cerrarInforme.setObjectName(QStringLiteral("PresentarError"));
    prompter().onErrorReport = [&](const ErrorReport&) {
        cerrarInforme.show();
        QTest::mouseClick(&cerrarInforme, Qt::LeftButton);
        QTest::keyClick(&cerrarInforme, Qt::Key_Return);
        cerrarInforme.hide();
        w.repaint();
    };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 3; ++i)
        w.repaint();
    EXPECT_GE(pintadas, 4);
    ASSERT_EQ(Informes(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, QStringLiteral("VerFactura"));

    QTest::mouseClick(&w, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        w.repaint();
    EXPECT_EQ(Informes(), 2u);
    prompter().onErrorReport = nullptr;
}

}  // namespace
