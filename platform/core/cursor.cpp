/*
 * Shows and clears the wait cursor through Qt's override-cursor stack, only when a QGuiApplication
 * is running; Normal empties the whole stack.
 */
#include "platform/core/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace Cursor {
void Espera()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void Normal()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}
}  // namespace Cursor
