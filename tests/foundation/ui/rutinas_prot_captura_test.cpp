// Pictures of windows, their printout on the program's printer (recorded, and to a PDF read back
// with pdftotext and pdfimages), and the export of a grid with a hidden column.

#include "foundation/ui/rutinas_prot_captura.h"

#include "foundation/rutinas_prot_excel.h"
#include "platform/core/spanish_format.h"
#include "platform/report/report.h"
#include "platform/report/ui/qt_print_service.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>

using namespace RutinasProt;

namespace {

// A window of known size: red on the left half, blue on the right.
class VentanaDosColores : public QWidget {
public:
    // A fixed size gives pictures of the window known dimensions; autoFillBackground makes each
    // half paint its palette colour.
    VentanaDosColores()
    {
        setWindowTitle(QStringLiteral("Ventana de prueba"));
        setFixedSize(120, 80);
        for (int i = 0; i < 2; ++i) {
            auto* mitad = new QWidget(this);
            mitad->setGeometry(i * 60, 0, 60, 80);
            mitad->setAutoFillBackground(true);
            QPalette p = mitad->palette();
            p.setColor(QPalette::Window, i == 0 ? Qt::red : Qt::blue);
            mitad->setPalette(p);
        }
    }
};

// Runs a tool for up to sixty seconds and returns its standard output; the result is empty if the
// tool does not start.
QString Ejecutar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fixture only; the tests use AppTest's app, prompter and test doubles.
class CapturaTest : public AppTest {};

TEST_F(CapturaTest, TheWindowsPictureHasItsSizeAndColours)
{
    VentanaDosColores w;
    // The whole-window picture has the window's size; each sampled point falls inside one of the
    // halves.
    const QImage todo = CapturarFormulario(&w).toImage();
    ASSERT_EQ(todo.size(), QSize(120, 80));
    EXPECT_EQ(todo.pixelColor(10, 40), QColor(Qt::red));
    EXPECT_EQ(todo.pixelColor(110, 40), QColor(Qt::blue));

    // A 40 by 20 piece starting at x 50 crosses the boundary at 60. Local x 5 is window x 55,
    // which is red; local x 35 is window x 85, which is blue.
    const QImage parte = CapturarVentana(&w, 50, 10, 40, 20).toImage();
    ASSERT_EQ(parte.size(), QSize(40, 20));
    EXPECT_EQ(parte.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(parte.pixelColor(35, 15), QColor(Qt::blue));

    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    // The conversion keeps both size and pixels.
    const QPixmap imagen = CrearImagenDeBitmap(bitmap);
    EXPECT_EQ(imagen.size(), QSize(3, 2));
    EXPECT_EQ(imagen.toImage().pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(CapturaTest, ThePrintoutGoesToTheProgramsPrinterInItsOrientationOnly)
{
    VentanaDosColores w;
    // The recording print service reports this as the current printer, and the final message names
    // it.
    t->impresion->current = QStringLiteral("Oficina");
    QStringList lineas;
    int imagenes = 0;
    // Collects the label captions of section 1 and counts its images.
    t->impresion->onPrint = [&](const Report& r, const ReportData&) {
        const ReportSection& s = *r.section(1);
        for (int i = 1; i <= s.controlCount(); ++i) {
            if (s.control(i)->kind() == ControlKind::Label)
                lineas << s.control(i)->caption;
            else if (s.control(i)->kind() == ControlKind::Image)
                ++imagenes;
        }
    };
    prompter().expect(QStringLiteral("El documento 'Ventana de prueba' se ha enviado a\nla impresora 'Oficina'."),
                      MsgAnswer::Ok, QStringLiteral("Final del listado"));
    // With empty title and subtitle, the window's title serves as both the document name and the
    // heading.
    EXPECT_TRUE(ImprimirPantalla(app(), &w, QString(), QString(), 2));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(t->impresion->jobs[0].options.documentNames, QStringList{QStringLiteral("Ventana de prueba")});
    // The heading is indented by two spaces; the date line is padded with 170 spaces and shows the
    // test clock's date.
    EXPECT_EQ(lineas, (QStringList{QStringLiteral("  Ventana de prueba"),
                                   QString(170, QLatin1Char(' ')) + QStringLiteral("jueves, 15 de junio de 2023")}));
    EXPECT_EQ(imagenes, 1);

    // Without a printer nothing is printed; either way the next job is in portrait.
    t->impresion->current.clear();
    // With no current printer, ImprimirPantalla tells this message, fails and records no job.
    prompter().expect(kVerifiqueImpresora, MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_FALSE(ImprimirPantalla(app(), &w, QStringLiteral("Título"), QString(), 2));
    EXPECT_EQ(t->impresion->jobs.size(), 1u);
    Report otro;
    otro.addSection(SectionKind::Detail, QStringLiteral("Detalle"), 200);
    // A plain job right after must be portrait, so the landscape setting did not linger.
    app().impresion().print(otro, ReportData(), {});
    EXPECT_EQ(t->impresion->jobs.back().orientation, QPageLayout::Portrait);
}

// The program's print service with its printer writing a PDF file under a printer's name.
class ServicioPdf : public QtPrintService {
public:
    using QtPrintService::QtPrintService;
    // Only the name is overridden, so ImprimirPantalla finds a printer while the real printer
    // writes the file set below.
    QString printerName() const override { return QStringLiteral("PDF"); }
};

TEST_F(CapturaTest, OnAPdfPrinterThePageShowsTheTitleTheDateAndOnePicture)
{
    auto servicio = std::make_unique<ServicioPdf>([this]() -> Prompter& { return prompter(); });
    const QString pdf = t->folders.root() + QStringLiteral("pantalla.pdf");
    servicio->printer().setOutputFileName(pdf);
    // A reference kept after ownership moves to the app, for the orientation check at the end.
    QtPrintService& s = *servicio;
    app().setImpresion(std::move(servicio));

    VentanaDosColores w;
    // Matches part of the sent message.
    prompter().expect(QStringLiteral("se ha enviado a"));
    ASSERT_TRUE(ImprimirPantalla(app(), &w, QStringLiteral("Bancos de la asesoría"), QStringLiteral("Ejercicio 2023"), 1));
    // "-" sends the text to standard output; -layout keeps lines as they sit on the page.
    const QString texto = Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Bancos de la asesoría"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("jueves, 15 de junio de 2023"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Ejercicio 2023"))) << texto.toStdString();
    const QStringList imagenes =
        Ejecutar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(imagenes.size(), 3) << "a heading, a rule and one picture";
    // The printer is back in portrait after the job.
    EXPECT_EQ(s.printer().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(CapturaTest, AGridsHiddenColumnLeavesNoGap)
{
    // Two rows and three columns, each cell holding "row-column", so "1-2" is the last row's third
    // cell.
    QStandardItemModel modelo(2, 3);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Oculta"), QStringLiteral("Nombre")});
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 3; ++c)
            modelo.setItem(f, c, new QStandardItem(QStringLiteral("%1-%2").arg(f).arg(c)));
    QTableView grid;
    grid.setModel(&modelo);
    // The hidden middle column must be left out of the sheet, which moves the third column into B.
    grid.setColumnHidden(1, true);
    QStringList avisos;
    QLabel etiqueta;
    ASSERT_TRUE(GridToExcel(app(), &grid, QStringLiteral("Clientes"), QStringLiteral("Hoja"), &etiqueta));
    // The progress label ends on the last cell copied.
    EXPECT_EQ(etiqueta.text(), QStringLiteral(" Traspasando ... 1-2"));
    // The launcher test double opens the finished workbook exactly once.
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    const QString ruta = t->launcher->opened[0].toLocalFile();
    EXPECT_EQ(QFileInfo(ruta).fileName(), QStringLiteral("Hoja.xlsx"));

    // The sheet read back: B holds the third column.
    const QString python =
        QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // A helper script lists cells as "Ref=value". The header sits in row 3 and is marked bold, and
    // data starts in row 4, so row 5 holds the second row.
    const QString volcado =
        Ejecutar(python, {SourceDir() + QStringLiteral("tests/foundation/golden/excel/volcar.py"), ruta});
    EXPECT_TRUE(volcado.contains(QStringLiteral("B3=Nombre negrita")));
    EXPECT_TRUE(volcado.contains(QStringLiteral("B5=1-2\n")));
    // No column C, and no trace of the hidden column's header.
    EXPECT_FALSE(volcado.contains(QStringLiteral("C3=")));
    EXPECT_FALSE(volcado.contains(QStringLiteral("Oculta")));
}

}  // namespace
