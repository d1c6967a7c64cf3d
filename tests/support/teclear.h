#pragma once
// Typing into widgets from tests. QTest::keyClicks aborts on characters outside ASCII (ñ, é, €),
// so those go as key events of their own.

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
