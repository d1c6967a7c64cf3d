/*
 * Deterministic fixtures for report tests. Datos makes rows grouped by series and client code.
 * Informe builds a report with every section kind, including group header and footer, page header
 * and footer, and report totals. ConNombres is a smaller report with controls named in several
 * styles. SumaCentimos totals a row range so tests can compare printed sums with the data. The
 * print date is fixed rather than taken from the clock.
 */
#include "tests/support/informe_prueba.h"

#include <QDate>

namespace InformePrueba {

ReportData Datos(int filas)
{
    ReportData d({QStringLiteral("Serie"), QStringLiteral("Codigo"), QStringLiteral("Fecha"),
                  QStringLiteral("Concepto"), QStringLiteral("Importe")});
    const QString largo = QStringLiteral(
        "Asesoramiento fiscal del trimestre con revisión de los libros registro, "
        "preparación de las declaraciones y atención de los requerimientos recibidos");
    for (int i = 0; i < filas; ++i) {
        // Groups of 1 to 17 rows: the series changes every 60 rows, the client code more often.
        const QString serie = i < 60 ? QStringLiteral("A") : QStringLiteral("B");
        // Rows 0-9 have i*i below 97, so all ten get code 100. Row 60 gives 3600/97 = 37, plus
        // 1000, which is code 1137.
        const int codigo = 100 + (i * i / 97) % 50 + (i < 60 ? 0 : 1000);
        // Rows 0, 7, 14 and so on get the long text, for the concept box that can grow.
        const QString concepto = i % 7 == 0 ? largo : QStringLiteral("Cuota mensual %1").arg(i + 1);
        // Between 1000 and 250999 cents. Row 1 gives 1379 + 1000 = 2379 cents, which is 23,79.
        const Currency importe = Currency::fromCents((i * 1379) % 250000 + 1000);
        // Months cycle 1-12 and days 1-28, so every date is valid.
        d.addRow({serie, QString::number(codigo), QDate(2023, 1 + i % 12, 1 + i % 28), concepto, importe});
    }
    return d;
}

std::unique_ptr<Report> Informe()
{
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Informe de prueba");
    r->tag = r->title;
    // Groups nest series first, then code. This matches the data, where the series changes only
    // once, at row 60.
    r->groupFields = {QStringLiteral("Serie"), QStringLiteral("Codigo")};
    r->printDate = QDateTime(QDate(2023, 6, 15), QTime(10, 0));

    ReportSection& inf = r->addSection(SectionKind::ReportHeader, QStringLiteral("Informe"), 500);
    ReportControl& portada = inf.addLabel(QStringLiteral("LbPortada"), {0, 0, 10000, 400},
                                          QStringLiteral("INFORME DE PRUEBA - %i"));
    portada.font.pointSize = 14;
    portada.font.bold = true;

    ReportSection& pag = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 700);
    pag.addShape(QStringLiteral("Forma1"), {0, 0, 10466, 600}).backStyle = BackStyle::Transparent;
    ReportControl& titulo = pag.addLabel(QStringLiteral("LbTitulo"), {100, 60, 6000, 300},
                                         QStringLiteral("Cabecera de página"));
    titulo.font.bold = true;
    ReportControl& fecha = pag.addLabel(QStringLiteral("LbFecha"), {6200, 60, 4100, 300},
                                        QStringLiteral("Impreso el %d"));
    fecha.alignment = Alignment::Right;
    pag.addLine(QStringLiteral("Linea1"), {0, 650, 10466, 0});

    ReportSection& gc = r->addSection(SectionKind::GroupHeader, QStringLiteral("GrupoCodigo"), 320);
    ReportControl& lbGrupo = gc.addLabel(QStringLiteral("Label1"), {0, 40, 1400, 260}, QStringLiteral("Grupo"));
    lbGrupo.font.bold = true;
    gc.addTextBox(QStringLiteral("txtSerie"), {1400, 40, 600, 260}, QStringLiteral("Serie")).font.bold = true;
    gc.addTextBox(QStringLiteral("txtCodigo"), {2000, 40, 1400, 260}, QStringLiteral("Codigo")).font.bold = true;

    ReportSection& det = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), 260);
    det.addTextBox(QStringLiteral("Texto1"), {200, 0, 1200, 240}, QStringLiteral("Fecha"), QStringLiteral("dd-MM-yyyy"));
    ReportControl& concepto = det.addTextBox(QStringLiteral("Texto2"), {1500, 0, 6500, 240}, QStringLiteral("Concepto"));
    concepto.canGrow = true;
    ReportControl& importe = det.addTextBox(QStringLiteral("Texto3"), {8200, 0, 2000, 240},
                                            QStringLiteral("Importe"), QStringLiteral("#,##0.00"));
    importe.alignment = Alignment::Right;

    ReportSection& pgc = r->addSection(SectionKind::GroupFooter, QStringLiteral("PieGrupoCodigo"), 360);
    pgc.addLabel(QStringLiteral("Etiqueta1"), {1500, 40, 4000, 260}, QStringLiteral("Total del grupo"));
    // Count takes no field, and its format appends the literal word "filas".
    pgc.addFunction(QStringLiteral("FuncionCuenta"), {5600, 40, 1200, 260}, QString(), FunctionType::Count,
                    QStringLiteral("#,##0 \"filas\""));
    // The group sum has a solid border, right-aligned like the detail amounts above it.
    ReportControl& sumaGrupo = pgc.addFunction(QStringLiteral("FuncionGrupo"), {8200, 40, 2000, 260},
                                               QStringLiteral("Importe"), FunctionType::Sum,
                                               QStringLiteral("#,##0.00"));
    sumaGrupo.alignment = Alignment::Right;
    sumaGrupo.borderStyle = BorderStyle::Solid;

    ReportSection& pie = r->addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 400);
    pie.addLine(QStringLiteral("Linea2"), {0, 40, 10466, 0});
    ReportControl& pagina = pie.addLabel(QStringLiteral("LbPagina"), {0, 100, 10466, 260},
                                         QStringLiteral("Página %p de %P"));
    pagina.alignment = Alignment::Center;

    ReportSection& fin = r->addSection(SectionKind::ReportFooter, QStringLiteral("PieInforme"), 500);
    fin.addLabel(QStringLiteral("Etiqueta2"), {1500, 100, 4000, 300}, QStringLiteral("Total del informe"));
    ReportControl& total = fin.addFunction(QStringLiteral("FuncionTotal"), {8200, 100, 2000, 300},
                                           QStringLiteral("Importe"), FunctionType::Sum,
                                           QStringLiteral("#,##0.00"));
    total.alignment = Alignment::Right;
    total.font.bold = true;
    return r;
}

// Controls carry Lb, Label, Etiqueta, Texto, txt, Forma, Linea and Funcion names, with some
// colours, italic text, an empty caption and an unformatted sum. The sections hold no data fields
// beyond Fecha, Nif and Importe.
std::unique_ptr<Report> ConNombres()
{
    auto r = std::make_unique<Report>();
    ReportSection& pag = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 1000);
    pag.addLabel(QStringLiteral("LbTitulo"), {0, 0, 5000, 300}, QStringLiteral("Listado de prueba"));
    pag.addLabel(QStringLiteral("LbCodigo"), {0, 300, 1000, 300}, QStringLiteral("Código"));
    pag.addShape(QStringLiteral("Forma2"), {0, 0, 9000, 900});
    pag.addLabel(QStringLiteral("Label1"), {0, 600, 1000, 300}, QStringLiteral("Fecha")).foreColor = Qt::white;
    pag.addLabel(QStringLiteral("Label2"), {1000, 600, 1000, 300}, QStringLiteral("Importe")).font.italic = true;
    pag.addLabel(QStringLiteral("Etiqueta10"), {2000, 600, 1000, 300}, QStringLiteral("Cabecera"));
    pag.addLabel(QStringLiteral("LbRemesa"), {3000, 600, 1000, 300}, QStringLiteral("Remesa")).foreColor = Qt::red;
    ReportSection& det = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), 300);
    det.addTextBox(QStringLiteral("Texto1"), {0, 0, 1000, 250}, QStringLiteral("Fecha"));
    det.addTextBox(QStringLiteral("txtNif"), {1000, 0, 1000, 250}, QStringLiteral("Nif"));
    det.addLine(QStringLiteral("Linea1"), {0, 280, 9000, 0});
    ReportSection& pie = r->addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 600);
    pie.addShape(QStringLiteral("Forma1"), {0, 0, 9000, 500});
    pie.addLabel(QStringLiteral("Etiqueta9"), {0, 0, 3000, 250}, QStringLiteral("Pie"));
    pie.addLabel(QStringLiteral("LbEmpresa"), {3000, 0, 3000, 250}, QString());
    pie.addFunction(QStringLiteral("FuncionTotal"), {6000, 0, 2000, 250}, QStringLiteral("Importe"), FunctionType::Sum);
    return r;
}

// The range is inclusive, so rows 0 to 1 give 1000 + 2379 = 3379, and desde > hasta gives 0.
// Integer division of raw() truncates toward zero.
qint64 SumaCentimos(const ReportData& datos, int desde, int hasta)
{
    Currency total;
    for (int i = desde; i <= hasta; ++i)
        total += datos.value(i, QStringLiteral("Importe")).toCurrency();
    return total.raw() / 100;
}

}  // namespace InformePrueba
