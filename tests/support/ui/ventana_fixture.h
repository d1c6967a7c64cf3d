#pragma once
// The fixture of a window test on an open data folder: both year databases open, the program's
// colours, and the window built by Abrir() and shown as the user opens it. The window goes before
// the databases close.
//
//     class BancosTest : public VentanaTest<Bancos> { ... };
//     auto& w = Abrir();  Escribir(1, QStringLiteral("B12345674"));

#include "foundation/colores.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QLineEdit>
#include <memory>
#include <utility>

template <class Ventana>
class VentanaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        bd_fixture::AbrirDatos(app(), t->folders.root());
    }
    void TearDown() override
    {
        ventana.reset();
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }

    Database& Bd() { return *app().BDFacturas; }

    // Builds the window (on the program state and `args`), shows it and lets its first
    // activation run.
    template <class... Args>
    Ventana& Abrir(Args&&... args)
    {
        ventana = std::make_unique<Ventana>(app(), std::forward<Args>(args)...);
        MostrarVentana(*ventana);
        return *ventana;
    }
    QLineEdit* Linea(int i) { return qobject_cast<QLineEdit*>(ventana->Campo(i)); }
    // Focuses the box and types over its whole text.
    void Escribir(int i, const QString& texto) { EscribirSobre(Linea(i), texto); }
    QString UltimoMensaje() const { return t->prompter->shown().back().request.text; }

    std::unique_ptr<Ventana> ventana;
};
