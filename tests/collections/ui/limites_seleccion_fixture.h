#pragma once
// The fixture of the remittance window's and the receipts window's tests: the small firm of the
// remittance tests (tests/collections/remesa_fixture.h) and the window, shown as the user opens
// it (either window, for the tests of what both share). The window goes before the databases
// close.

#include "foundation/ui/aspecto_form.h"
#include "tests/collections/remesa_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

template <class Ventana>
class LimitesSeleccionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
        // Today is the presentation date of the tests: their charge date is not past.
        t->clock->set(QDateTime(QDate(2023, 3, 10), QTime(10, 0)));
    }
    void TearDown() override
    {
        ventana.reset();
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }

    Ventana& Abrir() { return Abrir<Ventana>(); }
    // A window of class V, for a test over both windows (Ventana their base).
    template <class V>
    V& Abrir()
    {
        auto nueva = std::make_unique<V>(app());
        V& w = *nueva;
        ventana = std::move(nueva);
        MostrarVentana(w);
        return w;
    }
    // Focuses field `i`, empties it and types `texto` into it key by key.
    void Escribir(int i, const QString& texto) { BorrarYTeclear(ventana->Cmp[i], texto); }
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
