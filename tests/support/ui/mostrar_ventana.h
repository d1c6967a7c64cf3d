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
