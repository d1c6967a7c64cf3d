/*
 * Fills the invoice tables with fixture invoices for the invoicing tests. InsertarF1 writes one
 * complete header carrying the run's stored bases, quotas and total, then writes its four lines
 * through InsertarLinea. InsertarCabecera writes a bare header whose total is whatever the caller
 * passes. Every value goes through a bound parameter, and amounts are parsed into Currency by C,
 * so the tables hold typed amounts rather than text.
 */
#pragma once
// Invoice F1 as the generation run wrote it (client VAT 21, withholding 15, header discount 5): four
// lines, one of them 3 × 12,50, one without withholding and with disbursements, one without VAT
// and with a provision; its header holds the run's totals (total 133,80). Plus a plain invoice
// writer for the other invoices of a fixture.

#include "platform/core/currency.h"
#include "platform/db/database.h"

#include <QDate>
#include <QString>

namespace factura_f1 {

// Parses one of the fixture's fixed literals, such as "213.72", and takes the amount out of the
// parse result.
inline Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Each header is dated 2023-06-30 with VAT 21, withholding 15 and no discount, a blank second
// surname and name, and a single blank as notes; the total defaults to an empty Currency.
inline void InsertarCabecera(Database& bd, const QString& canal, qint64 numero, const QString& codigo,
                             const QString& apellido1, Currency total = {})
{
    bd.execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, "
                              "Apellido1, Apellido2, Nombre, PorcentajeIVA, PorcentajeRetencion, "
                              "PorcentajeDescuento, TotalFactura, Notas) "
                              "VALUES (0, ?, ?, '2023-06-30', ?, ?, '', '', ?, ?, 0, ?, ' ')"),
               {DbValue(canal), DbValue(std::int64_t(numero)), DbValue(codigo), DbValue(apellido1), DbValue(C("21")),
                DbValue(C("15")), DbValue(total)});
}

// Lines always belong to client C001 and concept SERV, whatever the header's code. By default a
// line bears withholding and VAT, with no disbursements, provision, quantity or price.
inline void InsertarLinea(Database& bd, const QString& canal, qint64 numero, const char* importe,
                          const char* ret = "Sí", const char* iva = "Sí", const char* suplidos = "0",
                          const char* provision = "0", const char* cantidad = "0", const char* precio = "0",
                          const char* fecha = "2023-06-30")
{
    // The two flags are read as UTF-8 because "Sí" holds an accented letter; the line's own
    // discount is always 0.
    bd.execute(QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                              "CodigoConcepto, DescripcionConcepto, Cantidad, Precio, ImporteConcepto, "
                              "ImporteSuplidos, ImporteProvision, AplicaRetencion, AplicaIva, PorcentajeDescuento) "
                              "VALUES (0, 'C001', ?, ?, ?, 'SERV', 'Servicio', ?, ?, ?, ?, ?, ?, ?, 0)"),
               {DbValue(canal), DbValue(std::int64_t(numero)), DbValue(QString::fromLatin1(fecha)), DbValue(C(cantidad)),
                DbValue(C(precio)), DbValue(C(importe)), DbValue(C(suplidos)), DbValue(C(provision)),
                DbValue(QString::fromUtf8(ret)), DbValue(QString::fromUtf8(iva))});
}

inline void InsertarF1(Database& bd, const QString& canal = QStringLiteral("A"), qint64 numero = 1)
{
    // The stored figures agree with the lines: base 90,67 + 37,50 + 30,00 + 55,55 = 213,72,
    // discount 5 % = 10,69; VAT base 158,17 × 0,95 = 150,26, quota 31,55; withholding base 183,72
    // × 0,95 = 174,53, withholding 26,18; total 213,72 − 10,69 + 31,55 − 26,18 − 100 + 25,40 =
    // 133,80.
    bd.execute(QStringLiteral(
                   "INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, Nif, "
                   "Apellido1, Apellido2, Nombre, Domicilio, PorcentajeIVA, PorcentajeRetencion, PorcentajeDescuento, "
                   "BancoAsesorRemesa, BaseImponible, ProvisionFondos, Suplidos, BaseIva, CuotaIva, BaseRetencion, "
                   "Retencion, BaseDescuento, ImporteDescuento, TotalFactura, HonorariosTxt, ProvisionesTxt, "
                   "SuplidosTxt, IvaTxt, RetencionTxt, DescuentoTxt, Notas) VALUES (0, ?, ?, '2023-06-30', 'C001', "
                   "'12345678Z', 'García', 'López', 'Ana', 'Mayor', ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "'HONORARIOS', 'PROVISIONES', 'SUPLIDOS', 'IVA %', 'RETENCION %', 'DESCUENTO', 'Notas de F1')"),
               {DbValue(canal), DbValue(std::int64_t(numero)), DbValue(C("21")), DbValue(C("15")), DbValue(C("5")),
                DbValue(C("213.72")), DbValue(C("100")),
                DbValue(C("25.40")), DbValue(C("150.26")), DbValue(C("31.55")), DbValue(C("174.53")),
                DbValue(C("26.18")), DbValue(C("90.67")), DbValue(C("10.69")), DbValue(C("133.80"))});
    InsertarLinea(bd, canal, numero, "90.67");
    InsertarLinea(bd, canal, numero, "37.50", "Sí", "Sí", "0", "0", "3", "12.50");
    InsertarLinea(bd, canal, numero, "30.00", "No", "Sí", "25.40");
    InsertarLinea(bd, canal, numero, "55.55", "Sí", "No", "0", "100.00");
}

}  // namespace factura_f1
