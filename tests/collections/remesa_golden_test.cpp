// Every folder under golden/remesas is one remittance: entrada.txt gives the firm, the bank, the
// window's values, the clock and the debits; esperado holds the exact bytes of the file, or, for
// a remittance the writer must refuse, entrada.txt names the refusal and there is no esperado.

#include "collections/remesa_norma19.h"
#include "collections/remesa_sepa1914.h"
#include "platform/core/clock.h"
#include "tests/collections/remesa_entrada.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString CarpetaGolden() { return SourceDir() + QStringLiteral("tests/collections/golden/remesas/"); }

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first position where the two differ, by line and column, for a readable failure.
std::string Diferencia(const QByteArray& obtenido, const QByteArray& esperado)
{
    const qsizetype n = qMin(obtenido.size(), esperado.size());
    qsizetype i = 0;
    while (i < n && obtenido[i] == esperado[i])
        ++i;
    const qsizetype linea = esperado.left(i).count("\r\n");
    const qsizetype inicio = esperado.lastIndexOf("\r\n", i - 1);
    const qsizetype columna = i - (inicio < 0 ? 0 : inicio + 2) + 1;
    return "sizes " + std::to_string(obtenido.size()) + "/" + std::to_string(esperado.size())
           + ", first difference at line " + std::to_string(linea + 1) + " position "
           + std::to_string(columna) + ": got \"" + obtenido.mid(i, 20).toStdString()
           + "\" expected \"" + esperado.mid(i, 20).toStdString() + "\"";
}

}  // namespace

TEST(RemesaGolden, EveryCaseGivesItsBytes)
{
    const QStringList casos = QDir(CarpetaGolden()).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                              QDir::Name);
    ASSERT_FALSE(casos.isEmpty());
    int comprobados = 0;
    for (const QString& caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        const QString carpeta = CarpetaGolden() + caso + u'/';
        const EntradaRemesa e = LeerEntradaRemesa(carpeta + QStringLiteral("entrada.txt"));
        const FixedClock reloj(e.Reloj);
        const QString formato = e.Valor("Formato");
        Remesa::FicheroRemesa f;
        if (formato == QLatin1String("SEPA1914"))
            f = Remesa::EscribirSepa1914(e.Remesa, e.Adeudos, reloj);
        else if (formato == QLatin1String("NORMA19"))
            f = Remesa::EscribirNorma19(e.Remesa, e.Adeudos);
        else
            continue;  // other formats have their own test
        ++comprobados;

        if (e.Tiene("Rechazo")) {
            EXPECT_FALSE(f.Generado());
            EXPECT_TRUE(f.Bytes.isEmpty());
            EXPECT_TRUE(f.Rechazo.contains(e.Valor("Rechazo"))) << f.Rechazo.toStdString();
            QStringList nombres;
            for (const Remesa::Adeudo& a : f.Rechazados)
                nombres << Remesa::NombreFactura(a);
            EXPECT_EQ(nombres.join(u','), e.Valor("Rechazados"));
            EXPECT_FALSE(QFile::exists(carpeta + QStringLiteral("esperado")));
            continue;
        }
        ASSERT_TRUE(f.Generado()) << f.Rechazo.toStdString();
        const QByteArray esperado = LeerBytes(carpeta + QStringLiteral("esperado"));
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_TRUE(f.Bytes == esperado) << Diferencia(f.Bytes, esperado);
        EXPECT_EQ(f.n, e.Valor("n").toInt());
        EXPECT_EQ(f.T, Currency::parse(e.Valor("T")).value());
    }
    EXPECT_GE(comprobados, 9);
}
