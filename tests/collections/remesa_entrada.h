/*
 * Reads a golden remittance case's input file into an EntradaRemesa. Each non-empty, non-comment
 * line is split at its first '='; Adeudo lines become debits in file order, and every other key is
 * kept in Valores. The firm, bank, dates and texts are filled from Valores only after the whole
 * file is read, so those keys may appear anywhere. An unreadable file, a line without '=' or an
 * Adeudo without exactly ten parts throws std::runtime_error.
 */
#pragma once
// The input of a golden remittance case: a small text file of "key=value" lines (UTF-8, "#"
// starts a comment, "\n" in a value is a line break). Adeudo lines repeat, one per debit:
//   Banco=code|BancoIBAN|BancoEntidad|BancoOficina|BancoDC|BancoCuenta
//   Adeudo=CanalFactura|NumeroFactura|Codigo|NombreEnvio|TotalFactura|BancoIBAN|BancoEntidad|
//          BancoOficina|BancoDC|BancoCuenta

#include "collections/remesa_valores.h"
#include "platform/core/spanish_format.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <stdexcept>
#include <vector>

struct EntradaRemesa {
    QMap<QString, QString> Valores;  // every key but Adeudo
    Remesa::DatosRemesa Remesa;
    std::vector<Remesa::Adeudo> Adeudos;
    QDateTime Reloj;

    QString Valor(const char* clave) const { return Valores.value(QString::fromLatin1(clave)); }
    bool Tiene(const char* clave) const { return Valores.contains(QString::fromLatin1(clave)); }
};

// Copies five consecutive parts from desde on. QStringList::value gives an empty string past the
// end, so a Banco line holding only its code yields an empty account. Adeudo passes 5, reading
// parts 5 to 9.
inline Remesa::CuentaBancaria CuentaDe(const QStringList& p, int desde)
{
    Remesa::CuentaBancaria c;
    c.BancoIBAN = p.value(desde);
    c.BancoEntidad = p.value(desde + 1);
    c.BancoOficina = p.value(desde + 2);
    c.BancoDC = p.value(desde + 3);
    c.BancoCuenta = p.value(desde + 4);
    return c;
}

inline EntradaRemesa LeerEntradaRemesa(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no se puede leer " + ruta.toStdString());
    EntradaRemesa e;
    for (const QString& linea : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Drops a trailing '\r' so a file with CRLF endings gives the same keys and values.
        const QString l = linea.endsWith(u'\r') ? linea.chopped(1) : linea;
        if (l.isEmpty() || l.startsWith(u'#'))
            continue;
        // Only the first '=' splits, so a value may itself contain '='.
        const qsizetype igual = l.indexOf(u'=');
        if (igual < 0)
            throw std::runtime_error("línea sin '=': " + l.toStdString());
        const QString clave = l.left(igual);
        // Backslash followed by n becomes a line break before an Adeudo value is split on '|'.
        const QString valor = l.mid(igual + 1).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (clave == QLatin1String("Adeudo")) {
            const QStringList p = valor.split(u'|');
            if (p.size() != 10)
                throw std::runtime_error("adeudo de " + std::to_string(p.size()) + " partes");
            Remesa::Adeudo a;
            a.CanalFactura = p[0];
            a.NumeroFactura = p[1].toLongLong();
            a.Codigo = p[2];
            a.NombreEnvio = p[3];
            a.TotalFactura = Currency::parse(p[4]).value();
            a.Cuenta = CuentaDe(p, 5);
            e.Adeudos.push_back(a);
        } else {
            // A repeated key other than Adeudo replaces the earlier one, so the last occurrence
            // wins.
            e.Valores.insert(clave, valor);
        }
    }
    Remesa::DatosRemesa& r = e.Remesa;
    r.Asesoria.Nif = e.Valor("Nif");
    r.Asesoria.Nombre = e.Valor("Nombre");
    const QStringList banco = e.Valor("Banco").split(u'|');
    // An empty or non-numeric code gives 0.
    r.Banco.CodigoBanco = banco.value(0).toInt();
    r.Banco.Cuenta = CuentaDe(banco, 1);
    r.FechaPresentacion = SpanishFormat::parseDate(e.Valor("FechaPresentacion"), 2023).value_or(QDate());
    r.FechaCargo = SpanishFormat::parseDate(e.Valor("FechaCargo"), 2023).value_or(QDate());
    r.Texto1 = e.Valor("Texto1");
    r.TipoAdeudo = e.Valor("TipoAdeudo");
    r.Sufijo = e.Valor("Sufijo");
    // An absent or non-ISO Reloj gives an invalid QDateTime.
    e.Reloj = QDateTime::fromString(e.Valor("Reloj"), Qt::ISODate);
    return e;
}
