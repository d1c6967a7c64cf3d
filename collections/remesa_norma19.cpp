/*
 * Writes a Norma 19 remittance entirely in memory. It first runs ComprobarRemesa with one limit
 * for each debit and for the total, then builds the records that the header comment lists. Every
 * record starts with its code, the nine-character NIF and the suffix; the file's closing records
 * carry the sum of the rounded debits and the record counts.
 */
#include "collections/remesa_norma19.h"

#include "collections/remesa_texto.h"
#include "platform/core/spanish_format.h"

namespace Remesa {

namespace {

constexpr int kLongitud = 162;

QString ddmmyy(const QDate& fecha) { return SpanishFormat::formatDate(fecha, QStringLiteral("ddmmyy")); }

}  // namespace

FicheroRemesa EscribirNorma19(const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos)
{
    Acreedor acreedor;
    Currency total;
    // Importe(…, 8) holds eight integer digits, so 99.999.999,99 is the largest amount a debit or
    // the total can have.
    const Currency limite = Currency::fromUnits(100'000'000);
    // A refusal is returned before any record exists, so Bytes stays empty.
    if (auto rechazo = ComprobarRemesa(remesa, adeudos, limite, limite, acreedor, total))
        return *rechazo;

    const QString nif9 = acreedor.Nif9;
    const QString sufijo = acreedor.Sufijo;
    const QString nombre = TextoWindows1252(remesa.Asesoria.Nombre, true);
    const QString presentacion = ddmmyy(remesa.FechaPresentacion);
    const QString cuentaBanco = CuentaCCC(acreedor.Cuenta);
    const QString texto = TextoWindows1252(remesa.Texto1, true);

    // Shared prefix: code at positions 1–4, nif9 at 5–13, suffix at 14–16.
    auto registro = [&](const char* codigo) {
        RegistroAnchoFijo r(kLongitud);
        r.Poner(1, 4, QString::fromLatin1(codigo));
        r.Poner(5, 9, nif9);
        r.Poner(14, 3, sufijo);
        return r;
    };

    FicheroRemesa f;
    f.T = total;

    RegistroAnchoFijo r5180 = registro("5180");
    r5180.Poner(17, 6, presentacion);
    r5180.Poner(29, 40, nombre);
    // Only the first eight characters of the creditor's CuentaCCC go into the presenter record,
    // split in two fields of four.
    r5180.Poner(89, 4, cuentaBanco.left(4));
    r5180.Poner(93, 4, cuentaBanco.mid(4, 4));
    f.Bytes += r5180.Bytes();

    RegistroAnchoFijo r5380 = registro("5380");
    r5380.Poner(17, 6, presentacion);
    r5380.Poner(23, 6, ddmmyy(remesa.FechaCargo));
    r5380.Poner(29, 40, nombre);
    r5380.Poner(69, 20, TextoWindows1252(cuentaBanco));
    r5380.Poner(97, 2, QStringLiteral("01"));
    f.Bytes += r5380.Bytes();

    for (const Adeudo& a : adeudos) {
        RegistroAnchoFijo r5680 = registro("5680");
        r5680.Poner(17, 12, TextoWindows1252(a.Codigo));
        r5680.Poner(29, 40, TextoWindows1252(a.NombreEnvio, true));
        r5680.Poner(69, 20, TextoWindows1252(CuentaCCC(a.Cuenta)));
        r5680.Poner(89, 10, Importe(ImporteAdeudo(a), 8));
        r5680.Poner(115, 40, texto);
        f.Bytes += r5680.Bytes();
        ++f.n;
    }

    RegistroAnchoFijo r5880 = registro("5880");
    r5880.Poner(89, 10, Importe(f.T, 8));
    r5880.Poner(105, 10, Contador(f.n, 10));
    // n + 2 counts the 5380 record, the n 5680 records and this 5880: with 3 debits, 5.
    r5880.Poner(115, 10, Contador(f.n + 2, 10));
    f.Bytes += r5880.Bytes();

    RegistroAnchoFijo r5980 = registro("5980");
    r5980.Poner(69, 4, QStringLiteral("0001"));
    r5980.Poner(89, 10, Importe(f.T, 8));
    r5980.Poner(105, 10, Contador(f.n, 10));
    // n + 4 counts every record of the file: 5180, 5380, the n debits, 5880 and 5980. With 3
    // debits, that is 7.
    r5980.Poner(115, 10, Contador(f.n + 4, 10));
    f.Bytes += r5980.Bytes();
    return f;
}

}  // namespace Remesa
