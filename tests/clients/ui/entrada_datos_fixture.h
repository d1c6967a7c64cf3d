#pragma once
// The clients window on the data folder of tests/clients/clientes_fixture.h, and the showing and
// typing helpers of the clients window tests.

#include "clients/ui/entrada_datos.h"
#include "tests/clients/clientes_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "foundation/ui/selectores.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace entrada_datos {

using clientes_fixture::Cliente;

class EntradaDatosTest : public clientes_fixture::ClientesTest {
protected:
    void TearDown() override
    {
        ventana.reset();
        ClientesTest::TearDown();
    }

    // Builds the clients window, shows it and lets its first activation run.
    EntradaDatos& Abrir(const std::function<void(EntradaDatos&)>& antes = {})
    {
        ventana = std::make_unique<EntradaDatos>(app());
        EntradaDatos& w = *ventana;
        Selectores::De(app()).Brw = [this](const QString& tipo, const QString& codigo, const QString&) {
            Busquedas << tipo + QLatin1Char('|') + codigo;
            return ClaveBrw;
        };
        if (antes)
            antes(w);
        MostrarVentana(w);
        return w;
    }
    // Destroys the window (its unloading writes the remembered code).
    void Cerrar() { ventana.reset(); }

    QLineEdit* Linea(int i) const { return qobject_cast<QLineEdit*>(ventana->Campo(i)); }
    void Escribir(int i, const QString& texto)
    {
        EscribirSobre(Linea(i), texto);
    }
    QString UltimoMensaje() const { return t->prompter->shown().back().request.text; }

    std::unique_ptr<EntradaDatos> ventana;
    QStringList Busquedas;
    QString ClaveBrw;
};

}  // namespace entrada_datos
