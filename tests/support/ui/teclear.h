#pragma once
// Typing into widgets from tests. QTest::keyClicks aborts on characters outside ASCII (ñ, é, €),
// so those go as key events of their own.

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

inline void Teclear(QWidget* w, const QString& texto)
{
    for (QChar c : texto) {
        if (c.unicode() >= 32 && c.unicode() < 127)
            QTest::keyClick(w, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Focuses the box and types over its whole text; "" empties it.
inline void EscribirSobre(QLineEdit* c, const QString& texto)
{
    c->setFocus(Qt::OtherFocusReason);
    c->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(c, Qt::Key_Delete);
    else
        Teclear(c, texto);
}
