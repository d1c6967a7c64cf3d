/*
 * Runs pdftotext on one page of a PDF and reads back each word with its box, converted from points
 * into twips. It then lists the pairs of boxes that cover one another; PalabrasPdf feeds
 * PalabrasSolapadas and they share nothing else.
 */
#include "tests/support/palabras_pdf.h"

#include "platform/report/report.h"

#include <QProcess>
#include <QRegularExpression>

std::vector<PalabraPdf> PalabrasPdf(const QString& pdf, int pagina)
{
    QProcess p;
    // With -bbox, pdftotext writes each word as an HTML word element with its box in points. The
    // same number for -f and -l limits it to that page, and "-" sends the output to standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pagina),
                                          QStringLiteral("-l"), QString::number(pagina), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression palabra(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PalabraPdf> palabras;
    for (auto it = palabra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const auto twips = [&](int i) { return m.captured(i).toDouble() * Twips::PerPoint; };
        QString texto = m.captured(5);
        // Only these four entities are turned back into characters.
        texto.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        palabras.push_back({texto, QRectF(QPointF(twips(1), twips(2)), QPointF(twips(3), twips(4)))});
    }
    return palabras;
}

QStringList PalabrasSolapadas(const std::vector<PalabraPdf>& palabras)
{
    constexpr qreal kRoce = 2;  // twips: boxes that meet share an edge, rounded
    QStringList solapadas;
    for (std::size_t i = 0; i < palabras.size(); ++i)
        for (std::size_t j = i + 1; j < palabras.size(); ++j) {
            const QRectF comun = palabras[i].caja.intersected(palabras[j].caja);
            // Each pair is checked once, since j starts after i. A 1 twip sliver from rounding
            // passes; a 3 by 3 twip overlap is listed.
            if (comun.width() > kRoce && comun.height() > kRoce)
                solapadas << QStringLiteral("«%1» sobre «%2»").arg(palabras[i].texto, palabras[j].texto);
        }
    return solapadas;
}
