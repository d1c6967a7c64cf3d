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

// Focuses the box, empties it with Delete as a user would, and types `texto` into it key by key.
inline void BorrarYTeclear(QLineEdit* c, const QString& texto)
{
    c->setFocus(Qt::OtherFocusReason);
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    Teclear(c, texto);
}

// Clicks into the box near its right end, where a user clicks to type into an empty field, and
// types there: what the box does with the focus that a click gives it.
inline void ClicarYTeclear(QLineEdit* c, const QString& texto)
{
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(c->width() - 4, c->height() / 2));
    Teclear(c, texto);
}
