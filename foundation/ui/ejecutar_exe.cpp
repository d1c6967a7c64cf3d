/*
 * Listens for activation requests from later starts of the program and answers each one by
 * showing, raising and activating the program's window, or the modal window open over it.
 */
#include "foundation/ui/ejecutar_exe.h"

#include "foundation/app_state.h"
#include "platform/process/activacion.h"

#include <QApplication>
#include <QWidget>

namespace RutinasGen {

void TraerAlFrente(QWidget* ventana)
{
    if (!ventana)
        return;
    // A modal window open over the main one gets the focus instead, so the user lands on the
    // window waiting for input.
    QWidget* frente = QApplication::activeModalWidget();
    if (!frente)
        frente = ventana;
    if (frente->isMinimized())
        frente->showNormal();
    frente->show();
    frente->raise();
    frente->activateWindow();
}

Activacion::Servidor* AtenderActivaciones(const AppState& app, QWidget* ventana, const QString& titulo)
{
    // The listener is parented to the window, so it is destroyed along with it. If it cannot
    // listen under the title, it is deleted at once.
    auto* servidor = new Activacion::Servidor(ventana);
    if (!servidor->escuchar(Activacion::CarpetaSockets(app.locations.tempDir), titulo)) {
        delete servidor;
        return nullptr;
    }
    QObject::connect(servidor, &Activacion::Servidor::activacionPedida, ventana,
                     [ventana] { TraerAlFrente(ventana); });
    return servidor;
}

}  // namespace RutinasGen
