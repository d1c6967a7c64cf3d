/*
 * Test helpers that write rows straight into the invoicing and general databases through
 * parameterised INSERTs, so the generation window and result browser tests start from known data.
 * AbrirFirma must come first: it opens the program's databases through the start-up fixture and
 * only then writes the firm's record. The other writers need those database handles open. Every
 * row written to the invoicing database carries Asesor 0, so all of them belong to the one firm
 * the record sets up.
 */
#pragma once
// A small firm for the generation window and the result browser: the program's databases open
// (as after the start-up), the firm's record with its two series and criteria, and writers for
// clients, general and client concepts, and invoices.

#include "foundation/app_state.h"
#include "platform/db/database.h"
#include "tests/foundation/ui/principal_fixture.h"

#include <QDate>
#include <QString>
#include <array>

namespace generacion_ventanas {

// Holds the firm's two invoice series, each with its number, and the five selection criteria
// names; by default the last three criteria are empty.
struct Firma {
    QString canal1 = QStringLiteral("A");
    qint64 numero1 = 7;
    QString canal2 = QStringLiteral("B");
    qint64 numero2 = 300;
    std::array<QString, 5> seleccion{QStringLiteral("Moroso"), QStringLiteral("Baja"), {}, {}, {}};
};

// Writes the one firm record with Asesor 0 and MostrarCantidad 'No'. The qint64 numbers are cast
// to std::int64_t before they go into DbValue; with the default Firma the series are A/7 and
// B/300.
inline void InsertarAsesoria(AppState& app, const Firma& f = {})
{
    app.BDFacturas->execute(
        QStringLiteral("INSERT INTO [Asesoria] (Asesor, Nombre, CanalFactura1, NumeroFactura1, CanalFactura2, "
                       "NumeroFactura2, Seleccion1, Seleccion2, Seleccion3, Seleccion4, Seleccion5, "
                       "MostrarCantidad) VALUES (0, 'Asesoría Prueba', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'No')"),
        {DbValue(f.canal1), DbValue(static_cast<std::int64_t>(f.numero1)), DbValue(f.canal2),
         DbValue(static_cast<std::int64_t>(f.numero2)), DbValue(f.seleccion[0]), DbValue(f.seleccion[1]),
         DbValue(f.seleccion[2]), DbValue(f.seleccion[3]), DbValue(f.seleccion[4])});
}

// Writes a client into the general database with 21 VAT, 15 retention and no discount as Currency
// amounts, and an empty second surname. criterio1 goes into CodigoSeleccion1 and defaults to 'No';
// Apl3 is 1 and the other Apl flags are 0.
inline void InsertarCliente(AppState& app, const QString& codigo, const QString& apellido1,
                            const QString& nombre = {}, const QString& criterio1 = QStringLiteral("No"))
{
    app.BDGeneral->execute(
        QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Apellido1, Apellido2, Nombre, PorcentajeIVA, "
                       "PorcentajeRetencion, PorcentajeDescuento, CodigoSeleccion1, Apl1, Apl2, Apl3, Apl4, "
                       "Apl5) VALUES (?, ?, '', ?, ?, ?, ?, ?, 0, 0, 1, 0, 0)"),
        {DbValue(codigo), DbValue(apellido1), DbValue(nombre), DbValue(Currency::fromUnits(21)),
         DbValue(Currency::fromUnits(15)), DbValue(Currency()), DbValue(criterio1)});
}

// Adds a general concept with periodicity 'M', no supplies amount, retention and VAT both applied,
// and quantity 0; only the code, description and amount vary.
inline void InsertarConceptoGen(AppState& app, const QString& concepto, const QString& descripcion,
                                Currency importe)
{
    app.BDFacturas->execute(
        QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto, DescripcionConcepto, "
                       "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, Periodicidad, Cantidad) "
                       "VALUES (0, ?, ?, ?, 0, 'Sí', 'Sí', 'M', 0)"),
        {DbValue(concepto), DbValue(descripcion), DbValue(importe)});
}

// Links a concept to a client with zero particular amount, discount, supplies and quantity, so the
// periodicity passed here is the only thing that varies.
inline void InsertarConceptoCli(AppState& app, const QString& codigo, const QString& concepto,
                                const QString& periodicidad)
{
    app.BDFacturas->execute(
        QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto, ImporteParticularConcepto, "
                       "PorcentajeDescuento, ImporteSuplidos, Periodicidad, CantidadParticular) "
                       "VALUES (0, ?, ?, 0, 0, 0, ?, 0)"),
        {DbValue(codigo), DbValue(concepto), DbValue(periodicidad)});
}

// One invoice header. numero defaults to 0 and the Currency amounts are default-constructed, so a
// test sets only the fields it checks.
struct Factura {
    QString canal;
    qint64 numero = 0;
    QDate fecha;
    QString codigo;
    QString apellido1;
    QString apellido2;
    QString nombre;
    Currency base, provision, suplidos, total;
};

// Writes only the header into Cabeceras, with no lines; tests that print insert their own rows
// into Lineas.
inline void InsertarFactura(AppState& app, const Factura& f)
{
    app.BDFacturas->execute(
        QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, "
                       "Apellido1, Apellido2, Nombre, BaseImponible, ProvisionFondos, Suplidos, TotalFactura) "
                       "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {DbValue(f.canal), DbValue(static_cast<std::int64_t>(f.numero)), DbValue(f.fecha), DbValue(f.codigo),
         DbValue(f.apellido1), DbValue(f.apellido2), DbValue(f.nombre), DbValue(f.base), DbValue(f.provision),
         DbValue(f.suplidos), DbValue(f.total)});
}

// The databases open, the firm's record written and the help file of the source tree.
inline void AbrirFirma(AppState& app, const QString& raiz, const Firma& firma = {})
{
    // The order matters: the Asesoria insert goes into BDFacturas, which the start-up fixture
    // opens.
    principal_fixture::ProgramaAbierto(app, raiz);
    InsertarAsesoria(app, firma);
}

}  // namespace generacion_ventanas
