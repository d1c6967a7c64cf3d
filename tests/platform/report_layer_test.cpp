// The report layer: pagination, groups, sums, page count, CanGrow, PDF, HTML and text.

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/report/report.h"
#include "platform/report/report_data.h"
#include "platform/report/report_export.h"
#include "platform/report/report_render.h"
#include "tests/support/informe_prueba.h"
#include "tests/support/palabras_pdf.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <gtest/gtest.h>

namespace {

// Runs an external tool, waits up to 60 seconds and returns whatever it wrote to standard output
// as UTF-8. The result is empty if the tool never started.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The "-" argument makes pdftotext write the text to standard output, and "-layout" keeps the
// columns in place. Its form feeds between pages are what the tests split on.
QString PdfText(const QString& pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Looks for the line that starts with the key and a colon and returns the rest trimmed, so "Pages:
// 4" gives "4". An absent key gives an empty string.
QString PdfInfo(const QString& pdf, const QString& key)
{
    for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// A missing file reads as empty, so a missing golden file fails the comparison and prints the
// whole actual text.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with a golden file of tests/platform/golden; FENDRAL_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const QByteArray& actual, const QString& name)
{
    // With the variable set, the golden file is rewritten first, so the comparison that follows
    // passes. Comparing std::string values makes gtest print both texts on a mismatch.
    const QString path = SourceDir() + QStringLiteral("tests/platform/golden/") + name;
    if (qEnvironmentVariableIsSet("FENDRAL_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    EXPECT_EQ(QString::fromUtf8(ReadFile(path)).toStdString(), QString::fromUtf8(actual).toStdString())
        << "golden file " << path.toStdString();
}

// Removes the thousands dots and the decimal comma, so "1.234,56" becomes 123456. The result is in
// cents only because every amount is printed with two decimals.
qint64 CentsOf(const QString& amount)  // "1.234,56"
{
    QString t = amount;
    t.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    return t.toLongLong();
}

// The group sums and the row count shown after each "Total del grupo", and the report total.
struct Totals {
    std::vector<qint64> groupCents;
    std::vector<int> groupRows;
    // -1 stays when no report total is found in the text.
    qint64 reportCents = -1;
};

// Collects, in order, every group total with its row count and amount, and the first report total.
// "\\s+" lets a match span the blanks and line breaks that the layout puts between columns.
Totals TotalsIn(const QString& text)
{
    Totals t;
    static const QRegularExpression grupo(QStringLiteral("Total del grupo\\s+(\\d+) filas\\s+([\\d.,]+)"));
    for (auto it = grupo.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        t.groupRows.push_back(m.captured(1).toInt());
        t.groupCents.push_back(CentsOf(m.captured(2)));
    }
    static const QRegularExpression informe(QStringLiteral("Total del informe\\s+([\\d.,]+)"));
    const auto m = informe.match(text);
    if (m.hasMatch())
        t.reportCents = CentsOf(m.captured(1));
    return t;
}

}  // namespace

TEST(ReportLayer, SampleReportToPdfShowsHeadersPagesAndSums)
{
    QTemporaryDir dir;
    const auto report = InformePrueba::Informe();
    const ReportData data = InformePrueba::Datos();
    const QString pdf = dir.filePath(QStringLiteral("prueba.pdf"));
    QString error;
    ASSERT_TRUE(ReportExport::writePdf(*report, data, pdf, &error)) << error.toStdString();

    // The page count comes from paginating the same report and data, so the PDF must agree with
    // the layout. More than three pages are needed for the header and numbering checks to mean
    // anything.
    const int pages = ReportLayout::paginate(*report, data).pageCount();
    ASSERT_GT(pages, 3);
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")).toInt(), pages);
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Informe de prueba"));

    const QString text = PdfText(pdf);
    ExpectGolden(text.toUtf8(), QStringLiteral("informe_prueba.txt"));

    // Splitting on form feeds gives one text per page. SkipEmptyParts drops the empty piece after
    // the last form feed.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Cabecera de página"))) << "page " << i + 1;
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Impreso el 15-06-2023"))) << "page " << i + 1;
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages)))
            << "page " << i + 1;
    }
    // The report header appears on the first page only, and its text appears once in the whole
    // document.
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("INFORME DE PRUEBA - Informe de prueba")));
    EXPECT_EQ(text.count(QStringLiteral("INFORME DE PRUEBA")), 1);

    // Each group's sum is the sum of its rows, and the report's the sum of all.
    const Totals totals = TotalsIn(text);
    // Groups are runs of consecutive rows with the same Serie and Codigo, and j ends each run one
    // past its last row. For example, rows 0 to 2 sharing both give a group of 3 rows, summed by
    // SumaCentimos(data, 0, 2).
    std::vector<qint64> expected;
    std::vector<int> rows;
    for (int i = 0; i < data.rowCount();) {
        int j = i + 1;
        while (j < data.rowCount() && data.value(j, QStringLiteral("Serie")).toString() ==
                                          data.value(i, QStringLiteral("Serie")).toString() &&
               data.value(j, QStringLiteral("Codigo")).toString() == data.value(i, QStringLiteral("Codigo")).toString())
            ++j;
        expected.push_back(InformePrueba::SumaCentimos(data, i, j - 1));
        rows.push_back(j - i);
        i = j;
    }
    EXPECT_EQ(totals.groupCents, expected);
    EXPECT_EQ(totals.groupRows, rows);
    EXPECT_EQ(totals.reportCents, InformePrueba::SumaCentimos(data, 0, data.rowCount() - 1));
}

TEST(ReportLayer, PaginationNeverSplitsBandsAndGrowsTheLongTexts)
{
    const auto report = InformePrueba::Informe();
    const ReportData data = InformePrueba::Datos();
    const ReportLayout layout = ReportLayout::paginate(*report, data);
    // All heights are in twips. The page footer is pinned at the page height minus the bottom
    // margin and the footer height, and every other band must end at or above that line.
    const int pageHeight = report->pageSizeTwips().height();
    const int footer = report->section(QStringLiteral("piepagina"))->height;
    int details = 0;
    for (const ReportPage& page : layout.pages()) {
        ASSERT_FALSE(page.bands.empty());
        // The page header opens each page except the first, where the report header comes first.
        const ReportPage* first = &layout.pages().front();
        EXPECT_EQ(page.bands[&page == first ? 1 : 0].section->kind(), SectionKind::PageHeader);
        EXPECT_EQ(page.bands.back().section->kind(), SectionKind::PageFooter);
        EXPECT_EQ(page.bands.back().top, pageHeight - report->bottomMargin - footer);
        for (const PlacedBand& b : page.bands) {
            if (b.section->kind() == SectionKind::PageFooter)
                continue;
            EXPECT_LE(b.top + b.height, pageHeight - report->bottomMargin - footer);
            if (b.section->kind() != SectionKind::Detail)
                continue;
            ++details;
            // Rows whose index is a multiple of 7 (0, 7, 14, and so on) must grow past 260 twips,
            // and no other row may.
            const bool largo = b.row % 7 == 0;
            EXPECT_EQ(b.height > 260, largo) << "row " << b.row;
        }
        // A group header is never the last band before the footer.
        EXPECT_NE(page.bands[page.bands.size() - 2].section->kind(), SectionKind::GroupHeader);
    }
    // Each of the 120 rows appears as exactly one Detail band, so no row is lost or split.
    EXPECT_EQ(details, 120);
    // The report footer is the band just before the last page's footer.
    EXPECT_EQ(layout.pages().back().bands[layout.pages().back().bands.size() - 2].section->kind(),
              SectionKind::ReportFooter);
}

TEST(ReportLayer, ReportFooterThatDoesNotFitGoesToANewPage)
{
    const auto report = InformePrueba::Informe();
    // A report footer 6000 twips high cannot fit after the details, so it must start a page of its
    // own.
    report->section(QStringLiteral("PieInforme"))->height = 6000;
    const ReportData data = InformePrueba::Datos(120);
    const ReportLayout layout = ReportLayout::paginate(*report, data);
    const ReportPage& last = layout.pages().back();
    ASSERT_EQ(last.bands.size(), 3u);  // page header, report footer, page footer
    EXPECT_EQ(last.bands[1].section->kind(), SectionKind::ReportFooter);
    // It follows the page header directly, which takes the first 700 twips below the top margin.
    EXPECT_EQ(last.bands[1].top, report->topMargin + 700);
}

TEST(ReportLayer, EmptyDataGivesOnePageWithZeroTotals)
{
    const auto report = InformePrueba::Informe();
    const ReportData data = InformePrueba::Datos(0);
    const ReportLayout layout = ReportLayout::paginate(*report, data);
    // Even with no rows, one page is produced. The report total shows 0,00 and no group footer
    // appears, because there are no groups.
    ASSERT_EQ(layout.pageCount(), 1);
    const QByteArray text = ReportExport::text(*report, data);
    EXPECT_TRUE(text.contains("Total del informe")) << text.toStdString();
    EXPECT_TRUE(text.contains("0,00"));
    EXPECT_FALSE(text.contains("Total del grupo"));
}

TEST(ReportLayer, LandscapeReportGivesLandscapePages)
{
    QTemporaryDir dir;
    const auto report = InformePrueba::Informe();
    // Changing the orientation changes pageSizeTwips, and with it the band width checked below.
    report->orientation = QPageLayout::Landscape;
    const ReportData data = InformePrueba::Datos(30);
    const QString pdf = dir.filePath(QStringLiteral("apaisado.pdf"));
    ASSERT_TRUE(ReportExport::writePdf(*report, data, pdf));
    // pdfinfo gives sizes in points, and 842 x 595 is A4 on its side.
    EXPECT_TRUE(PdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << PdfInfo(pdf, QStringLiteral("Page size")).toStdString();
    // The band width is the page width less 1440 twips, the 720-twip left and right margins
    // together.
    EXPECT_EQ(report->bandWidth(), report->pageSizeTwips().width() - 1440);
    EXPECT_GT(report->pageSizeTwips().width(), report->pageSizeTwips().height());
}

TEST(ReportLayer, PdfToAFolderThatDoesNotExistFailsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const auto report = InformePrueba::Informe();
    QString error;
    // writePdf does not create the folder "no", so the export fails with a message and leaves no
    // file behind.
    const QString pdf = dir.filePath(QStringLiteral("no/existe.pdf"));
    EXPECT_FALSE(ReportExport::writePdf(*report, InformePrueba::Datos(3), pdf, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportLayer, HtmlAndTextExportsOfTheSampleReport)
{
    const auto report = InformePrueba::Informe();
    const ReportData data = InformePrueba::Datos(20);
    // The html format is looked up by its key among the report's own export formats, and its page
    // template shapes the page.
    const ExportFormat* html = ReportExport::formatByKey(*report, QStringLiteral("html"));
    ASSERT_NE(html, nullptr);
    const QByteArray page = ReportExport::html(*report, data, html->pageTemplate);
    ExpectGolden(page, QStringLiteral("informe_prueba.html"));
    // The page starts with upper-case tags and CRLF line breaks, and the accented letters become
    // numeric entities such as "&#225;".
    EXPECT_TRUE(page.startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>Informe de prueba</TITLE>"));
    EXPECT_TRUE(page.contains("P&#225;gina 1 de 1"));
    // Only ASCII: the accents are entities.
    for (char c : page)
        ASSERT_GE(static_cast<unsigned char>(c), 0) << "non-ASCII byte";
    EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));

    // The text export is compared with a golden file of its own.
    ExpectGolden(ReportExport::text(*report, data), QStringLiteral("informe_prueba_texto.txt"));
}

TEST(ReportLayer, ValuesFollowTheFormatTextsWhateverTheLocale)
{
    // The default locale is set to US English to show that it has no effect: the formats always
    // use "." for thousands and "," for decimals.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Worked cases: a three-part format uses its second part for negatives, so -123456 cents
    // prints as "-1234,56" with no thousands dot. Currency() prints nothing under that format. The
    // texts "1234.5" and "2023-03-05" are read as a number and a date, and a null value prints
    // nothing under any format.
    struct Case {
        DbValue value;
        const char* format;
        const char* expected;
    } cases[] = {
        {Currency::fromCents(123456), "#,##0.00", "1.234,56"},
        {Currency::fromCents(-123456), "#,##0.00;-###0.00;#", "-1234,56"},
        {Currency(), "#,##0.00;-###0.00;#", ""},
        {DbValue(1234567), "#,###", "1.234.567"},
        {DbValue(2.5), "#,##0.00", "2,50"},
        {DbValue("1234.5"), "#,##0.00", "1.234,50"},
        {DbValue(QDate(2023, 3, 5)), "dd-MM", "05-03"},
        {DbValue(QDate(2023, 3, 5)), "dd-MM-yyyy", "05-03-2023"},
        {DbValue("2023-03-05"), "dd-MM-yyyy", "05-03-2023"},
        {DbValue(QDate(2023, 3, 5)), "", "05-03-2023"},
        {DbValue("texto"), "", "texto"},
        {DbValue(), "#,##0.00", ""},
        {DbValue(), "dd-MM-yyyy", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatReportValue(c.value, QString::fromUtf8(c.format)).toStdString(), c.expected)
            << c.format;
    // Restores the C locale so that tests which run later do not inherit US English.
    QLocale::setDefault(QLocale::c());
}

TEST(ReportLayer, SectionsAndControlsAreFoundByNumberAndByNameIgnoringCase)
{
    const auto report = InformePrueba::Informe();
    // Lookup by name ignores case and gives the same object as lookup by number. Numbers 0 and 8
    // give nullptr.
    EXPECT_EQ(report->section(QStringLiteral("pagina")), report->section(2));
    EXPECT_EQ(report->section(QStringLiteral("PIEPAGINA"))->kind(), SectionKind::PageFooter);
    EXPECT_EQ(report->section(QStringLiteral("NoExiste")), nullptr);
    EXPECT_EQ(report->section(0), nullptr);
    EXPECT_EQ(report->section(8), nullptr);
    ReportSection& pag = *report->section(QStringLiteral("Pagina"));
    EXPECT_EQ(pag.control(QStringLiteral("lbtitulo")), pag.control(2));
    EXPECT_EQ(pag.control(QStringLiteral("x")), nullptr);
    // A shape has no fore colour or caption: setting them changes nothing.
    ReportControl& forma = *pag.control(QStringLiteral("Forma1"));
    EXPECT_FALSE(forma.setForeColor(Qt::red));
    EXPECT_FALSE(forma.setDataMember(QStringLiteral("x")));
    EXPECT_TRUE(forma.setBackColor(Qt::red));
    EXPECT_EQ(forma.backColor, QColor(Qt::red));
    // A report takes one Detail section, and the sample already has one, so adding another throws
    // std::logic_error.
    EXPECT_THROW(report->addSection(SectionKind::Detail, QStringLiteral("Otro"), 100), std::logic_error);
}

TEST(ReportLayer, RowsFromARecordset)
{
    QTemporaryDir dir;
    Database db = Database::create(dir.filePath(QStringLiteral("r.db")), QStringLiteral("k"));
    db.execute(QStringLiteral("CREATE TABLE T (Codigo TEXT, Importe INTEGER)"));
    // The values bind to the placeholders in order, giving the rows ("b", 7) and ("a", 5).
    db.execute(QStringLiteral("INSERT INTO T VALUES (?, ?), (?, ?)"),
               {QStringLiteral("b"), 7, QStringLiteral("a"), 5});
    // Both rows pass the filter Importe > 1, and ORDER BY puts "a" in row 0.
    Recordset rs = db.query(QStringLiteral("SELECT Codigo, Importe FROM T WHERE Importe > ? ORDER BY Codigo"), {1});
    const ReportData data = ReportData::fromRecordset(rs);
    // The columns keep the query's spelling, while value() matches them without regard to case. A
    // row past the end gives a null value rather than an error.
    EXPECT_EQ(data.columns(), (QStringList{QStringLiteral("Codigo"), QStringLiteral("Importe")}));
    ASSERT_EQ(data.rowCount(), 2);
    EXPECT_EQ(data.value(0, QStringLiteral("codigo")).toString(), QStringLiteral("a"));
    EXPECT_EQ(data.value(1, QStringLiteral("IMPORTE")).toInt(), 7);
    EXPECT_TRUE(data.value(2, 0).isNull());
    // A query that matches nothing still converts, and gives no rows.
    Recordset vacio = db.query(QStringLiteral("SELECT Codigo FROM T WHERE 0"));
    EXPECT_EQ(ReportData::fromRecordset(vacio).rowCount(), 0);
}

// The example of report.h, as a listing would write it.
TEST(ReportLayer, ExampleOfTheHeader)
{
    // Each add call returns a reference to the new section or control, so a property can be set in
    // the same statement.
    Report r;
    r.title = QStringLiteral("Listado de clientes");
    ReportSection& pag = r.addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 600);
    pag.addLabel(QStringLiteral("LbTitulo"), {0, 0, 9000, 300}, r.title).font.bold = true;
    ReportSection& det = r.addSection(SectionKind::Detail, QStringLiteral("Detalle"), 260);
    det.addTextBox(QStringLiteral("Texto1"), {0, 0, 1200, 240}, QStringLiteral("Codigo"));
    det.addTextBox(QStringLiteral("Texto2"), {1300, 0, 5000, 240}, QStringLiteral("Nombre")).canGrow = true;
    ReportSection& pie = r.addSection(SectionKind::ReportFooter, QStringLiteral("PieInforme"), 300);
    pie.addFunction(QStringLiteral("FuncionTotal"), {6400, 0, 1600, 240}, QStringLiteral("Importe"),
                    FunctionType::Sum, QStringLiteral("#,##0.00"))
        .alignment = Alignment::Right;
    ReportSection& pp = r.addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 300);
    // "%p" and "%P" are filled in with the page number and the page count, so a one-page report
    // shows "Página 1 de 1".
    pp.addLabel(QStringLiteral("LbPagina"), {0, 0, 9000, 240}, QStringLiteral("Página %p de %P"));

    ReportData filas({QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Importe")});
    filas.addRow({QStringLiteral("000001"), QStringLiteral("Pérez Gómez, Ana"), Currency::fromCents(150050)});
    filas.addRow({QStringLiteral("000002"), QStringLiteral("Núñez, Íñigo"), Currency::fromCents(25)});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("clientes.pdf"));
    ASSERT_TRUE(ReportExport::writePdf(r, filas, pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Listado de clientes")));
    EXPECT_TRUE(text.contains(QStringLiteral("Núñez, Íñigo")));
    // The two amounts add to 150050 + 25 = 150075 cents, which the function's "#,##0.00" format
    // prints as 1.500,75.
    EXPECT_TRUE(text.contains(QStringLiteral("1.500,75")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

// Shapes, pictures and backgrounds land where their twips say, in their colours.
TEST(ReportLayer, ControlsAreDrawnAtTheirPlaceInTheirColours)
{
    Report r;
    r.title = QStringLiteral("Formas");
    ReportSection& s = r.addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 2000);
    ReportControl& rect = s.addShape(QStringLiteral("Forma1"), {0, 0, 1440, 1440});
    rect.backStyle = BackStyle::Opaque;
    rect.backColor = Qt::red;
    QImage verde(10, 10, QImage::Format_RGB32);
    verde.fill(Qt::green);
    ReportControl& img = s.addImage(QStringLiteral("Imagen1"), {2000, 0, 1440, 1440}, verde);
    img.sizeMode = SizeMode::Stretch;
    ReportControl& circulo = s.addShape(QStringLiteral("Forma2"), {4000, 0, 1440, 1440}, ShapeKind::Circle);
    circulo.backStyle = BackStyle::Opaque;
    circulo.backColor = Qt::blue;
    ReportControl& etiqueta = s.addLabel(QStringLiteral("Label1"), {6000, 0, 1440, 400}, QStringLiteral("x"));
    etiqueta.backStyle = BackStyle::Opaque;
    etiqueta.backColor = Qt::yellow;
    ReportControl& oculta = s.addShape(QStringLiteral("Forma3"), {8000, 0, 1440, 1440});
    oculta.backStyle = BackStyle::Opaque;
    oculta.backColor = Qt::black;
    oculta.visible = false;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("formas.pdf"));
    ASSERT_TRUE(ReportExport::writePdf(r, ReportData(), pdf));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("formas"))});
    const QImage page(dir.filePath(QStringLiteral("formas.png")));
    ASSERT_FALSE(page.isNull());
    // 72 dpi: 20 twips to the pixel; the page starts at the margins (720, 567).
    // Colours within a step of rounding in the PDF's colour conversion.
    auto at = [&](int x, int y) {
        // Worked example: at(720, 720) reads pixel ((720 + 720) / 20, (567 + 720) / 20), that is
        // (72, 64), the middle of the red square.
        const QColor c = page.pixelColor((720 + x) / 20, (567 + y) / 20);
        return QColor(c.red() / 8 * 8, c.green() / 8 * 8, c.blue() / 8 * 8);
    };
    auto near = [](Qt::GlobalColor g) {
        const QColor c(g);
        return QColor(c.red() / 8 * 8, c.green() / 8 * 8, c.blue() / 8 * 8);
    };
    EXPECT_EQ(at(720, 720), near(Qt::red));
    EXPECT_EQ(at(2720, 720), near(Qt::green));
    EXPECT_EQ(at(4720, 720), near(Qt::blue));
    EXPECT_EQ(at(4060, 60), near(Qt::white));  // outside the circle, inside its box
    EXPECT_EQ(at(6040, 300), near(Qt::yellow));
    EXPECT_EQ(at(8720, 720), near(Qt::white));  // hidden
}

// A text that does not grow shows the whole lines its box holds and nothing of the next one: when
// it is longer, the last line shown ends in "…". Its words all lie inside the box, so a street line
// placed under a client's name is never drawn over. A text that grows still shows all of itself.
TEST(ReportLayer, FixedTextShowsTheWholeLinesItsBoxHoldsAndAnEllipsis)
{
    const QString largo = QStringLiteral("María Ángeles Fernández de la Torre-Villalobos Martínez de Aragón y Castilla");
    struct Case {
        const char* name;
        int height;
        bool canGrow;
        Alignment alignment;
        QString caption;
        int lines;  // 0: as many as the text needs
        bool ellipsis;
    } cases[] = {
        {"one line", 260, false, Alignment::Left, largo, 1, true},
        {"two lines", 500, false, Alignment::Left, largo, 2, true},
        {"right aligned", 260, false, Alignment::Right, largo, 1, true},
        {"fits", 260, false, Alignment::Left, QStringLiteral("Ana Ruiz Gil"), 1, false},
        {"fits in two", 500, false, Alignment::Left, QStringLiteral("Alcalá de Henares\nMadrid"), 2, false},
        {"grows", 260, true, Alignment::Left, largo, 0, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        ReportSection& s = r.addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 2000);
        ReportControl& label = s.addLabel(QStringLiteral("LbNombre"), {1000, 500, 3000, c.height}, c.caption);
        label.font.family = QStringLiteral("DejaVu Sans");
        label.font.pointSize = 10;
        label.font.bold = true;
        label.canGrow = c.canGrow;
        label.alignment = c.alignment;
        const QString pdf = dir.filePath(QStringLiteral("etiqueta.pdf"));
        ASSERT_TRUE(ReportExport::writePdf(r, ReportData(), pdf));

        const std::vector<PalabraPdf> words = PalabrasPdf(pdf);
        ASSERT_FALSE(words.empty());
        // The box is moved by the report's margins into page twips, the units in which the words'
        // boxes are compared.
        const QRectF box(r.leftMargin + 1000, r.topMargin + 500, 3000, c.height);
        QStringList shown;
        std::set<int> tops;
        for (const PalabraPdf& w : words) {
            shown << w.texto;
            // The words of one line share a rounded top, so the size of the set is the number of
            // lines shown.
            tops.insert(qRound(w.caja.top()));
            if (!c.canGrow) {
                // One unit of slack on each side allows for the rounding of the word boxes.
                EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(w.caja))
                    << w.texto.toStdString() << " lies outside its box, down to " << w.caja.bottom();
            }
        }
        if (c.lines > 0) {
            EXPECT_EQ(int(tops.size()), c.lines);
        }
        const QString text = shown.join(QLatin1Char(' '));
        EXPECT_EQ(text.endsWith(QChar(0x2026)), c.ellipsis) << text.toStdString();
        // What is shown is the caption's beginning (the last word may be cut before its "…").
        QString start = text;
        // The ellipsis is dropped so that the rest can be compared with the start of the caption,
        // where line breaks count as spaces.
        start.chop(c.ellipsis ? 1 : 0);
        EXPECT_TRUE(QString(c.caption).replace(QLatin1Char('\n'), QLatin1Char(' ')).startsWith(start))
            << text.toStdString();
        if (!c.ellipsis) {
            EXPECT_EQ(start, QString(c.caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    }
}
