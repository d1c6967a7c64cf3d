/*
 * Builds a remittance file of fixed-width records of kLongitud characters: a 01 header, a 02
 * creditor record, one 03 record per debit, then 04 and 05 totals and a 99 trailer.
 * ComprobarRemesa first checks the remittance and supplies the creditor data and the total. Each
 * record is a RegistroAnchoFijo whose Poner places a text at a 1-based position and width, and its
 * bytes are appended to the result in that order.
 */
#include "collections/remesa_sepa1914.h"

#include "collections/remesa_texto.h"
#include "platform/core/clock.h"
#include "platform/core/spanish_format.h"

#include <limits>

namespace Remesa {

namespace {

constexpr int kLongitud = 600;

}  // namespace

FicheroRemesa EscribirSepa1914(const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                               const Clock& reloj)
{
    Acreedor datosAcreedor;
    Currency total;
    // The check gets two amount limits and fills datosAcreedor and total; any rejection it returns
    // becomes the result, and no record is built.
    if (auto rechazo = ComprobarRemesa(remesa, adeudos,
                                       Currency::fromUnits(1'000'000'000),
                                       Currency::fromRaw(std::numeric_limits<std::int64_t>::max()),
                                       datosAcreedor, total))
        return *rechazo;

    const QString version = TextoWindows1252(VersionCuaderno(remesa.TipoAdeudo));
    const QString acreedor = datosAcreedor.Identificador;
    const QString nombre = TextoWindows1252(remesa.Asesoria.Nombre, true);
    const QString presentacion = SpanishFormat::yyyymmdd(remesa.FechaPresentacion);
    const QString cargo = SpanishFormat::yyyymmdd(remesa.FechaCargo);
    const QString mandatos = SpanishFormat::yyyymmdd(kFechaMandatos);
    const QString cuentaBanco = CuentaCCC(datosAcreedor.Cuenta);
    const QString texto = TextoWindows1252(remesa.Texto1, true);

    // Records 01, 02 and 03 start with their code, the version and their data number.
    auto registro = [&](const char* codigo, const char* dato) {
        RegistroAnchoFijo r(kLongitud);
        r.Poner(1, 2, QString::fromLatin1(codigo));
        r.Poner(3, 5, version);
        r.Poner(8, 3, QString::fromLatin1(dato));
        return r;
    };

    FicheroRemesa f;
    // The total comes from the check, not from summing the loop; records 04, 05 and 99 all write
    // it.
    f.T = total;

    RegistroAnchoFijo r01 = registro("01", "001");
    r01.Poner(11, 35, acreedor);
    r01.Poner(46, 70, nombre);
    r01.Poner(116, 8, presentacion);
    r01.Poner(124, 3, QStringLiteral("PRE"));
    // 19 characters: the eight-digit presentation date, six characters from HoraMinutoSegundo and
    // five zeros.
    r01.Poner(127, 19, presentacion + HoraMinutoSegundo(reloj.now()) + QStringLiteral("00000"));
    // The bank code padded to three digits, keeping only the last three (81 gives 081), followed
    // by the trimmed NIF.
    r01.Poner(146, 13,
              QString::number(remesa.Banco.CodigoBanco).rightJustified(3, u'0').right(3)
                  + TextoWindows1252(remesa.Asesoria.Nif.trimmed()));
    // The first eight characters of the account in CCC form, split into two groups of four.
    r01.Poner(159, 4, cuentaBanco.left(4));
    r01.Poner(163, 4, cuentaBanco.mid(4, 4));
    f.Bytes += r01.Bytes();

    RegistroAnchoFijo r02 = registro("02", "002");
    r02.Poner(11, 35, acreedor);
    r02.Poner(46, 8, cargo);
    r02.Poner(54, 70, nombre);
    r02.Poner(264, 2, QStringLiteral("ES"));
    r02.Poner(266, 34, CuentaIBAN(datosAcreedor.Cuenta));
    f.Bytes += r02.Bytes();

    int s = 0;
    for (const Adeudo& a : adeudos) {
        ++s;
        RegistroAnchoFijo r03 = registro("03", "003");
        // The debit's reference: presentation date, the time read again from the clock for this
        // record, and the 1-based sequence padded to five digits, so the seventh debit ends in
        // 00007.
        r03.Poner(11, 35,
                  presentacion + HoraMinutoSegundo(reloj.now())
                      + QString::number(s).rightJustified(5, u'0').right(5));
        r03.Poner(46, 35, TextoWindows1252(a.Codigo));
        r03.Poner(81, 4, QStringLiteral("RCUR"));
        r03.Poner(89, 11, Importe(ImporteAdeudo(a), 9));
        r03.Poner(100, 8, mandatos);
        r03.Poner(119, 70, TextoWindows1252(a.NombreEnvio, true));
        r03.Poner(329, 2, QStringLiteral("ES"));
        r03.Poner(403, 1, QStringLiteral("A"));
        r03.Poner(404, 34, TextoWindows1252(CuentaIBAN(a.Cuenta)));
        r03.Poner(442, 140, texto);
        f.Bytes += r03.Bytes();
        // f.n counts the 03 records written, for the counters of the closing records.
        ++f.n;
    }

    RegistroAnchoFijo r04(kLongitud);
    r04.Poner(1, 2, QStringLiteral("04"));
    r04.Poner(3, 35, acreedor);
    r04.Poner(38, 8, cargo);
    r04.Poner(46, 17, Importe(f.T, 15));
    r04.Poner(63, 8, Contador(f.n, 8));
    // Record count up to here: the 02, the n 03 records and this 04, so three debits give 5.
    r04.Poner(71, 10, Contador(f.n + 2, 10));
    f.Bytes += r04.Bytes();

    RegistroAnchoFijo r05(kLongitud);
    r05.Poner(1, 2, QStringLiteral("05"));
    r05.Poner(3, 35, acreedor);
    r05.Poner(38, 17, Importe(f.T, 15));
    r05.Poner(55, 8, Contador(f.n, 8));
    // Adds this 05 to the count: three debits give 6.
    r05.Poner(63, 10, Contador(f.n + 3, 10));
    f.Bytes += r05.Bytes();

    RegistroAnchoFijo r99(kLongitud);
    r99.Poner(1, 2, QStringLiteral("99"));
    r99.Poner(3, 17, Importe(f.T, 15));
    r99.Poner(20, 8, Contador(f.n, 8));
    // Adds the 01 and this 99 as well: three debits give 8.
    r99.Poner(28, 10, Contador(f.n + 5, 10));
    f.Bytes += r99.Bytes();
    return f;
}

}  // namespace Remesa
