#pragma once
// A field's value list as a mouse user meets it. A window test calls
//
//     ComprobarListaConRaton(ventana, *ventana.LsCmp, campo);
//
// which gives the field the focus (the list opens), checks that the list lies inside the window
// and shows every one of its rows whole, then double-clicks the row the field does not hold and
// checks that the field took it. The field keeps the text it had.

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

inline void ComprobarListaConRaton(QWidget& ventana, QListWidget& lista, QLineEdit& campo)
{
    const QString nombre = ventana.objectName() + QLatin1Char('.') + campo.objectName();
    SCOPED_TRACE(nombre.toStdString());
    const QString antes = campo.text();
    campo.setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_FALSE(lista.isHidden());
    ASSERT_GT(lista.count(), 1);
    EXPECT_TRUE(ventana.rect().contains(QRect(lista.mapTo(&ventana, QPoint(0, 0)), lista.size())))
        << "the list " << lista.geometry().top() << ".." << lista.geometry().bottom() << " in a window of height "
        << ventana.height();
    const QRect vista = lista.viewport()->rect();
    for (int i = 0; i < lista.count(); ++i)
        EXPECT_TRUE(vista.contains(lista.visualItemRect(lista.item(i))))
            << "row " << i << " \"" << lista.item(i)->text().toStdString() << "\" is not shown whole";

    const int otra = (lista.currentRow() + 1) % lista.count();
    const QString elegida = lista.item(otra)->text();
    // A double click as the mouse sends it: a click, then the second press.
    const QPoint punto = lista.visualItemRect(lista.item(otra)).center();
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    QTest::mouseDClick(lista.viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    EXPECT_EQ(campo.text(), elegida);
    campo.setText(antes);
}
