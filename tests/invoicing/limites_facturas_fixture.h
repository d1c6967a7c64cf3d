#pragma once
// Invoices in two series on several days of March to June, of the clients "1", "2", "3" and "10",
// each with two lines; the firm has the series "A" and "B" and prints two copies.

#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QDate>
#include <QStringList>

namespace limites_facturas_fixture {

struct Fila {
    const char* canal;
    int numero;
    const char* fecha;
    const char* codigo;
};

// Deliberately out of order, so the runs' own order shows.
inline const Fila kFacturas[] = {
    {"B", 6, "2023-03-20", "2"},  {"A", 1, "2023-02-28", "1"},  {"A", 2, "2023-03-01", "2"},
    {"A", 3, "2023-03-15", "10"}, {"A", 4, "2023-03-31", "3"},  {"A", 5, "2023-04-01", "1"},
    {"A", 6, "2023-04-02", "2"},  {"A", 7, "2023-04-03", "10"}, {"A", 8, "2023-05-01", "3"},
    {"B", 5, "2023-03-15", "1"},  {"B", 7, "2023-04-10", "10"}, {"B", 8, "2023-06-01", "3"},
};

inline void InsertarLinea(Database& bd, const QString& canal, int numero, const QString& codigo, const QString& texto)
{
    bd.execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                              "DescripcionConcepto, ImporteConcepto) VALUES (0, ?, ?, ?, '2023-03-01', ?, 100000)"),
               {DbValue(codigo), DbValue(canal), DbValue(numero), DbValue(texto)});
}

inline void InsertarFacturaConLineas(Database& bd, const QString& canal, int numero, const QDate& fecha,
                                     const QString& codigo)
{
    bd_fixture::Factura f;
    f.canal = canal;
    f.numero = numero;
    f.fecha = fecha;
    f.codigo = codigo;
    f.nombreEnvio = QStringLiteral("Cliente ") + codigo;
    f.total = Currency::fromRaw(100000);
    bd_fixture::InsertarFactura(bd, f);
    InsertarLinea(bd, canal, numero, codigo, QStringLiteral("Contabilidad"));
    InsertarLinea(bd, canal, numero, codigo, QStringLiteral("Nóminas"));
}

// The firm, the invoices above, a client concept and an incident in the open billing database.
inline void Llenar(AppState& app)
{
    Database& bd = *app.BDFacturas;
    Transaction t(bd);
    bd.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, NumeroCopias, CanalFactura1, NumeroFactura1, "
                              "CanalFactura2, NumeroFactura2, MostrarCantidad) "
                              "VALUES (0, 'Asesoría Prueba', 2, 'A', 9, 'B', 9, 'No')"));
    bd.execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto) VALUES (0, '1', 'C1')"));
    bd.execute(QStringLiteral("INSERT INTO Incidencias (Asesor, Codigo, Concepto, FechaIncidencia) "
                              "VALUES (0, '2', 'I1', '2023-03-05')"));
    for (const Fila& f : kFacturas)
        InsertarFacturaConLineas(bd, QString::fromLatin1(f.canal), f.numero,
                                 QDate::fromString(QLatin1String(f.fecha), Qt::ISODate), QString::fromLatin1(f.codigo));
    t.commit();
}

// A data folder under `raiz` with the rows above.
inline void Crear(AppState& app, const QString& raiz)
{
    bd_fixture::AbrirDatos(app, raiz, false);
    Llenar(app);
}

// The invoices left, as "A1", "B5", in series and number order.
inline QStringList Facturas(Database& bd)
{
    QStringList r;
    bd.forEachRow(QStringLiteral("SELECT CanalFactura, NumeroFactura FROM Cabeceras ORDER BY 1, 2"), {},
                  [&](const Recordset& fila) {
                      r << fila.field(QStringLiteral("CanalFactura")).toString().trimmed()
                               + QString::number(fila.field(QStringLiteral("NumeroFactura")).toInt64());
                      return true;
                  });
    return r;
}

// The invoices that have lines, each once, in the same form.
inline QStringList FacturasConLineas(Database& bd)
{
    QStringList r;
    bd.forEachRow(QStringLiteral("SELECT DISTINCT CanalFactura, NumeroFactura FROM Lineas ORDER BY 1, 2"), {},
                  [&](const Recordset& fila) {
                      r << fila.field(QStringLiteral("CanalFactura")).toString().trimmed()
                               + QString::number(fila.field(QStringLiteral("NumeroFactura")).toInt64());
                      return true;
                  });
    return r;
}

inline QStringList Todas()
{
    return {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "B5", "B6", "B7", "B8"};
}

// Every invoice but those named.
inline QStringList Salvo(const QStringList& quitadas)
{
    QStringList r = Todas();
    for (const QString& q : quitadas)
        r.removeAll(q);
    return r;
}

}  // namespace limites_facturas_fixture
