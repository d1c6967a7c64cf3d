/*
 * Gives the client sub-window tests a program opened on the test folder, as after start-up, with
 * both year databases reachable through Bd() and Gen(). SetUp sets colour scheme 1, opens the
 * program and turns MostrarCantidad to "No". The insert helpers write rows under Asesor 0 with
 * fixed filler values, so each test names only the columns it checks. Abrir hands the built window
 * to `ventana`, and TearDown resets it before AppTest::TearDown, so the window is destroyed while
 * the state it was built on still exists.
 */
#pragma once
// A data folder with both year databases open (as after start-up), row writers for clients,
// general concepts, client concepts, incidents and banks, and the showing and typing helpers of
// the client sub-window tests.

#include "clients/ui/sub_ventana_cliente.h"
#include "foundation/ui/colores.h"
#include "platform/db/database.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace sub_ventanas {

// One general concept row; the three text flags default to "Sí", "Sí" and "T", and the Currency
// fields keep their default-constructed values unless a test sets them.
struct ConceptoGen {
    const char* concepto;
    const char* descripcion = "";
    Currency importe;
    Currency suplidos;
    const char* retencion = "Sí";
    const char* iva = "Sí";
    const char* periodicidad = "T";
    Currency cantidad;
};

class SubVentanaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        principal_fixture::ProgramaAbierto(app(), t->folders.root());
        app().MostrarCantidad = QStringLiteral("No");
    }
    void TearDown() override
    {
        ventana.reset();
        AppTest::TearDown();
    }

    Database& Bd() { return *app().BDFacturas; }
    Database& Gen() { return *app().BDGeneral; }

    void Cliente(const QString& codigo, const QVariant& apellido1, const QVariant& apellido2,
                 const QVariant& nombre, int apl3 = 1)
    {
        // Apl1, Apl2, Apl4 and Apl5 are always written 0 and only Apl3 takes `apl3`; the QVariant
        // parameters let a test store a Null surname or name through DbValue::fromVariant.
        Gen().execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Apellido1, Apellido2, Nombre, "
                                     "Apl1, Apl2, Apl3, Apl4, Apl5) VALUES (?, ?, ?, ?, 0, 0, ?, 0, 0)"),
                      {DbValue(codigo), DbValue::fromVariant(apellido1), DbValue::fromVariant(apellido2),
                       DbValue::fromVariant(nombre), DbValue(apl3)});
    }
    void General(const ConceptoGen& c)
    {
        Bd().execute(QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto, DescripcionConcepto, "
                                    "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, "
                                    "Periodicidad, Cantidad) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {DbValue(c.concepto), DbValue(c.descripcion), DbValue(c.importe), DbValue(c.suplidos),
                      DbValue(c.retencion), DbValue(c.iva), DbValue(c.periodicidad), DbValue(c.cantidad)});
    }
    void ConceptoCliente(const QString& codigo, const QString& concepto,
                         Currency importe = Currency::fromUnits(0), const QString& periodicidad = QStringLiteral("T"))
    {
        // Discount, supplied expenses and particular quantity are written 0 and the periodicity
        // description a single blank, so only code, concept, amount and periodicity vary.
        Bd().execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto, "
                                    "ImporteParticularConcepto, PorcentajeDescuento, ImporteSuplidos, "
                                    "Periodicidad, DescripcionPeriodicidad, CantidadParticular) "
                                    "VALUES (0, ?, ?, ?, 0, 0, ?, ' ', 0)"),
                     {DbValue(codigo), DbValue(concepto), DbValue(importe), DbValue(periodicidad)});
    }
    std::int64_t Incidencia(const QString& codigo, const QString& concepto, const QString& descripcion,
                            const QDate& fecha = QDate(2023, 3, 1))
    {
        // Every incident gets an amount of 10 units with no provision, expenses, VAT or
        // withholding; the row id is returned so a test can open that incident by its key.
        Bd().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, FechaIncidencia, "
                                    "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos, "
                                    "AplicaIVA, AplicaRetencion, Cantidad) "
                                    "VALUES (0, ?, ?, ?, ?, ?, 0, 0, 'No', 'No', 0)"),
                     {DbValue(codigo), DbValue(concepto), DbValue(fecha), DbValue(descripcion),
                      DbValue(Currency::fromUnits(10))});
        return Bd().lastInsertRowId();
    }
    DbValue Valor(const QString& sql, const DbValues& parametros = {}) { return Bd().scalar(sql, parametros); }

    // Builds the window of type W for client "C1", shows it and lets its first activation run.
    template <class W>
    W& Abrir(const QString& clave = {}, const std::function<void(W&)>& antes = {})
    {
        // The window is always built for client "C1"; `antes` runs before it is shown, so it can
        // set what the first activation reads.
        auto w = std::make_unique<W>(app(), QStringLiteral("C1"), clave);
        W& ref = *w;
        if (antes)
            antes(ref);
        // Moving into `ventana` destroys any window a previous Abrir left there, and keeps the new
        // one alive after `ref` is returned.
        ventana = std::move(w);
        MostrarVentana(ref);
        return ref;
    }
    // Returns nullptr when field `i` is not a QLineEdit.
    static QLineEdit* Linea(SubventanaCliente& w, int i) { return qobject_cast<QLineEdit*>(w.Campo(i)); }
    // Focuses a field and types over its whole text.
    static void Escribir(SubventanaCliente& w, int i, const QString& texto)
    {
        EscribirSobre(Linea(w, i), texto);
    }
    // Needs at least one message shown by the prompter, since back() on an empty list is
    // undefined.
    QString UltimoMensaje() const { return t->prompter->shown().back().request.text; }

    std::unique_ptr<SubventanaCliente> ventana;
};

}  // namespace sub_ventanas
