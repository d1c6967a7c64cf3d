/*
 * Every Qt event passes through here. Without a program set, it goes to `QApplication` unchanged.
 * Otherwise, key and mouse input is counted as user activity, and delivery runs inside
 * `red_.Entregar` with the window and object names for its report.
 */
#include "foundation/ui/red_eventos.h"

#include "platform/ui/enter_on_button.h"

#include <QWidget>

bool AplicacionConRed::notify(QObject* receptor, QEvent* evento)
{
    // The object is held for the whole call, including the path taken without a program.
    const EnterOnButton intro(receptor, evento);
    if (!app_)
        return QApplication::notify(receptor, evento);
    QString ventana;
    if (receptor && receptor->isWidgetType())
        ventana = static_cast<QWidget*>(receptor)->window()->objectName();
    else if (receptor)
        ventana = receptor->objectName();
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::Shortcut:  // a key that a shortcut takes reaches no key handler
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        red_.AccionDelUsuario();
        break;
    default:
        break;
    }
    const QString objeto =
        receptor ? QString::fromLatin1(receptor->metaObject()->className()) + u' ' + receptor->objectName() : QString();
    return red_.Entregar(*app_, ventana, objeto, [&] { return QApplication::notify(receptor, evento); });
}
