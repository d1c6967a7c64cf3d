#pragma once
// Showing a window from tests as the user would open it.

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Shows and activates the window and lets its first activation run; a window that closed itself
// on that first activation is not waited for.
inline void MostrarVentana(QWidget& w)
{
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
    if (w.isVisible()) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
}

#include <QDialog>
#include <QTimer>

// A modal window over `padre` that the user closes at once, as a picker is: the window under it
// loses and gets back its activation. Call it from a picker's stand-in.
inline void PasarPorVentanaModal(QWidget* padre)
{
    QDialog modal(padre);
    modal.setObjectName(QStringLiteral("VentanaModalPrueba"));
    QTimer::singleShot(0, &modal, [&modal] { modal.accept(); });
    modal.exec();
}

// A message the user answers: `mensaje` takes the activation from `ventana`, closes and gives it
// back, as a real message box does. Call it from the prompter's onMessage.
inline void PasarPorMensaje(QWidget& mensaje, QWidget& ventana)
{
    mensaje.show();
    mensaje.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mensaje));
    mensaje.close();
    ventana.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
}
