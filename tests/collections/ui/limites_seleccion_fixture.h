#pragma once
// The fixture of the remittance window's and the receipts window's tests: the small firm of the
// remittance tests (tests/collections/remesa_fixture.h) and the window, shown as the user opens
// it. The window goes before the databases close.

#include "tests/collections/remesa_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

template <class Ventana>
class LimitesSeleccionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
    }
    void TearDown() override
    {
        ventana.reset();
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }

    Ventana& Abrir()
    {
        ventana = std::make_unique<Ventana>(app());
        MostrarVentana(*ventana);
        return *ventana;
    }
    // Focuses field `i`, empties it and types `texto` into it key by key.
    void Escribir(int i, const QString& texto)
    {
        QLineEdit* c = ventana->Cmp[i];
        c->setFocus(Qt::OtherFocusReason);
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Delete);
        Teclear(c, texto);
    }
    QWidget* Foco() const { return QApplication::focusWidget(); }
    // How many invoices carry a payment date.
    qint64 ConFecha()
    {
        return app()
            .BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM Cabeceras WHERE FechaPago IS NOT NULL"))
            .toInt64();
    }

    std::unique_ptr<Ventana> ventana;
};
