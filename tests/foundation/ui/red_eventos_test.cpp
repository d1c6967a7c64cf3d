// The event loop's last net: an exception that escapes a window's event handler, as Qt delivers
// the event, is told through the error window and the program goes on.

#include "foundation/red_eventos.h"

#include "platform/core/legacy_error.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <stdexcept>

namespace {

// A window whose key handler throws what it is given.
class VentanaQueFalla : public QWidget {
public:
    std::function<void()> lanzar;
    int teclas = 0;

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        ++teclas;
        if (lanzar)
            lanzar();
    }
};

using RedEventosTest = AppTest;

TEST_F(RedEventosTest, AnEscapingExceptionIsReportedAndTheProgramGoesOn)
{
    prompter().allowErrorReports();
    VentanaQueFalla w;
    w.setObjectName(QStringLiteral("EntradaFacturasCan"));
    const auto entregar = [&] {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        return RutinasGen::EntregarConRed(app(), w.objectName(), [&] { return QApplication::sendEvent(&w, &tecla); });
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
        const std::size_t antes = prompter().errorReports().size();
        w.lanzar = c.lanzar;
        EXPECT_FALSE(entregar());
        ASSERT_EQ(prompter().errorReports().size(), antes + 1);
        const ErrorReport& r = prompter().errorReports().back();
        EXPECT_EQ(r.module, QStringLiteral("EntradaFacturasCan"));
        EXPECT_EQ(r.number, c.numero);
        EXPECT_EQ(r.description, QString::fromLatin1(c.descripcion));
    }
    // The window still takes its events.
    w.lanzar = nullptr;
    EXPECT_TRUE(entregar());
    EXPECT_EQ(w.teclas, 4);
    EXPECT_EQ(prompter().errorReports().size(), 3u);
}

}  // namespace
