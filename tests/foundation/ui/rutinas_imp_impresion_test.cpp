// The printing routines with the program's print service: the preview sequence answered from the
// script, one job's orientation and duplex, printing with the dialog and copies, the program's
// printer among those of the system, the tractor-feed question, and filling lists.

#include "foundation/rutinas_imp_impresora.h"
#include "foundation/rutinas_imp_informes.h"
#include "foundation/ui/rutinas_imp_listas.h"
#include "platform/report/report_render.h"
#include "platform/report/ui/qt_print_service.h"
#include "platform/report/ui/report_preview.h"
#include "tests/support/carpeta_trabajo.h"
#include "tests/support/informe_prueba.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// Runs pdfinfo on the file, waiting up to sixty seconds, and returns the text after the first
// "Page size:" line; the result is empty when the tool is missing or prints no such line, and then
// both orientation checks below fail instead of passing.
QString PageSize(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

// pdfinfo writes width before height, so "842 x 595" is a page wider than tall; the prefix test
// ignores the unit and anything else that follows.
bool IsLandscape(const QString& pdf)
{
    return PageSize(pdf).startsWith(QStringLiteral("842 x 595"));
}

// The same pair reversed: a page taller than wide.
bool IsPortrait(const QString& pdf)
{
    return PageSize(pdf).startsWith(QStringLiteral("595 x 842"));
}

// A print service whose system reports the printers the test names.
class ServicioConImpresoras : public QtPrintService {
public:
    using QtPrintService::QtPrintService;
    // Printers that the override hands back. The test sets them before use; the list starts empty,
    // so by default the system reports no printers.
    std::vector<SystemPrinter> impresoras;
    // Replaces the real system query, so the default-printer routines see exactly the list the
    // test wrote.
    std::vector<SystemPrinter> systemPrinters() const override { return impresoras; }
};

// Fixture that installs the program's real print service. That service asks the test prompter, so
// the script answers its dialogs and messages.
class RutinasImpInformes : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        AppState& a = app();
        // The lambda calls prompter() each time it runs, so the service always reaches the
        // fixture's current prompter.
        a.setImpresion(std::make_unique<QtPrintService>([this]() -> Prompter& { return prompter(); }));
        // Distinct colours let the tests tell which one each report control was given, as the
        // preview test does with ColorAcento and ColorBorde.
        a.ColorTexto = QColor(3, 3, 3);
        a.ColorBlanco = QColor(255, 255, 255);
        a.ColorAcento = QColor(7, 7, 7);
        a.ColorBorde = QColor(8, 8, 8);
    }
    // The downcast holds only while the installed service is a QtPrintService or a subclass of it;
    // the service installed in SetUp is one.
    QtPrintService& servicio() { return static_cast<QtPrintService&>(app().impresion()); }
    // Joins by plain concatenation, so the root is taken to end with a separator.
    QString Salida(const QString& nombre) { return t->folders.root() + nombre; }
    // Prints the sample report on the program's printer into a PDF file.
    bool Imprimir(const QString& pdf, const PrintJobOptions& opciones = {})
    {
        // A file name on the printer sends the job into that PDF; Qt switches a printer with an
        // output file name to PDF output.
        servicio().printer().setOutputFileName(pdf);
        const auto r = InformePrueba::Informe();
        // Returns the service's own result, which is false when the output cannot be written, as
        // the orientation test shows.
        return app().impresion().print(*r, InformePrueba::Datos(10), opciones);
    }
};

}  // namespace

// The scripted preview must show every page of the layout and carry the report's title. It must
// also export the report to a spreadsheet file and to a PDF.
TEST_F(RutinasImpInformes, PreviewSequenceShowsTheReportAndExportsFromIt)
{
    app().NombreEmpresa = QStringLiteral("Asesoría Núñez");
    // A fixed clock makes the date label's "%d" come out as 01-07-2023 in the exported text and
    // the year label read 2023.
    t->clock->set(QDateTime(QDate(2023, 7, 1), QTime(9, 30)));
    auto r = InformePrueba::ConNombres();
    // The caption is left empty; the checks below expect MostrarInforme to fill it with the
    // clock's year.
    r->section(QStringLiteral("Pagina"))->addLabel(QStringLiteral("LbEjer"), {6000, 0, 2000, 300}, QString());
    r->section(QStringLiteral("Pagina"))->addLabel(QStringLiteral("LbFecha"), {6000, 300, 2000, 300},
                                                  QStringLiteral("%d"));
    ReportData datos({QStringLiteral("Fecha"), QStringLiteral("Nif"), QStringLiteral("Importe")});
    // Eighty rows run the layout over more than one page. Dates cycle through days 1 to 28 and the
    // NIF digit through 0 to 9; for example, row 12 gives 13 January and "12345672Z".
    for (int i = 0; i < 80; ++i)
        datos.addRow({QDate(2023, 1, 1 + i % 28), QStringLiteral("1234567%1Z").arg(i % 10), Currency::fromUnits(i)});
    // No extension is given; the export adds ".XLS", as the file opened below shows.
    const QString xls = Salida(QStringLiteral("listado"));
    const QString pdf = Salida(QStringLiteral("listado.pdf"));

    int paginas = 0;
    QString caption;
    QStringList formatos;
    // Runs inside the modal preview. It records what the preview shows, moves to the last page,
    // exports twice and then accepts.
    prompter().onDialog(QStringLiteral("VistaPreviaInforme"), [&](QDialog& d) {
        auto& vista = dynamic_cast<ReportPreview&>(d);
        paginas = vista.pageCount();
        caption = vista.windowTitle();
        formatos = vista.exportDescriptions();
        // Setting the page to pageCount() and reading the same number back shows pages are
        // numbered from 1 and the last one is reachable.
        vista.setCurrentPage(paginas);
        EXPECT_EQ(vista.currentPage(), paginas);
        EXPECT_TRUE(vista.exportTo(xls, QStringLiteral("Documento Excel (*.xls)")));
        EXPECT_TRUE(vista.exportTo(pdf, QStringLiteral("Documento PDF (*.pdf)")));
        return int(QDialog::Accepted);
    });
    RutinasImp::PasosInforme pasos;
    // Number of header labels passed to MostrarInforme; the colour checks below look at Label1,
    // Label2 and Etiqueta10.
    pasos.etiquetasCabecera = 2;
    RutinasImp::MostrarInforme(app(), *r, datos, pasos);

    // Only the preview is shown; no message or other dialog appears around it.
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("VistaPreviaInforme")});
    // The preview's page count must equal a separate pagination of the same report and data.
    EXPECT_EQ(paginas, ReportLayout::paginate(*r, datos).pageCount());
    EXPECT_GT(paginas, 1);
    EXPECT_EQ(caption, QStringLiteral("Listado de prueba"));
    // After the call, the title, the tag and the window caption all carry the same text.
    EXPECT_EQ(r->title, QStringLiteral("Listado de prueba"));
    EXPECT_EQ(r->tag, QStringLiteral("Listado de prueba"));
    EXPECT_TRUE(formatos.contains(QStringLiteral("Documento Excel (*.xls)")));
    EXPECT_TRUE(formatos.contains(QStringLiteral("Documento Word (*.doc)")));
    ReportSection& pag = *r->section(QStringLiteral("Pagina"));
    EXPECT_EQ(pag.control(QStringLiteral("LbEjer"))->caption, QStringLiteral("Ejercicio 2023"));
    EXPECT_EQ(pag.control(QStringLiteral("Label1"))->foreColor, app().ColorAcento);
    EXPECT_EQ(pag.control(QStringLiteral("Label2"))->foreColor, app().ColorAcento);
    EXPECT_EQ(pag.control(QStringLiteral("Etiqueta10"))->foreColor, app().ColorBorde);
    // The report holds a preview geometry after the preview has run.
    EXPECT_FALSE(r->previewGeometry.isEmpty());

    // The export added the format's extension; the texts come from the rows and the clock.
    QFile f(xls + QStringLiteral(".XLS"));
    // An ASSERT, so the text checks never run against a file that did not open.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The spreadsheet export is HTML with non-ASCII letters written as numeric character
    // references, so the company name is matched in that form.
    EXPECT_TRUE(html.contains(QStringLiteral("Asesor&#237;a N&#250;&#241;ez")));
    EXPECT_TRUE(html.contains(QStringLiteral("01-07-2023")));
    EXPECT_TRUE(html.contains(QStringLiteral("12345679Z")));
    // The PDF export keeps the report's portrait pages.
    EXPECT_TRUE(IsPortrait(pdf));
}

// From the preview, a print into a file and an export each say where the file went, as a batch
// does. The export dialog starts in the documents folder, never where the program was started
// from, and then in the folder of the last export.
TEST_F(RutinasImpInformes, PrintAndExportFromThePreviewSayWhereTheFileWent)
{
    // Created if it is missing, so the export dialog has that folder to start in.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documentos));
    // Checked at the end: the export writes nothing into this other working folder.
    CarpetaTrabajoAjena ajena;
    const QString pdf = Salida(QStringLiteral("vista.pdf"));
    const QString exportado = Salida(QStringLiteral("exportado"));
    // Start of the message told after each file is written; the full text ends with the file's
    // path.
    const QString guardado = QStringLiteral("La impresión se ha guardado en el fichero:\n\n");
    QStringList carpetas;
    // Answers the print dialog by pointing its printer at a PDF file, so the Imprimir action
    // writes `pdf`.
    prompter().onDialog(QStringLiteral("DialogoImprimir"), [&](QDialog& d) {
        QPrinter* p = static_cast<QPrintDialog&>(d).printer();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    // Each export records the folder the dialog opened in, then picks the PDF filter and a name
    // without an extension.
    prompter().onDialog(QStringLiteral("ExportarInforme"), [&](QDialog& d) {
        auto& dialogo = static_cast<QFileDialog&>(d);
        carpetas << QDir(dialogo.directory()).absolutePath();
        dialogo.selectNameFilter(QStringLiteral("Documento PDF (*.pdf)"));
        dialogo.selectFile(exportado);
        return int(QDialog::Accepted);
    });
    // Three messages in order: one for the printed file, then one for each export, with ".pdf"
    // added to the bare name.
    prompter()
        .expect(guardado + pdf)
        .expect(guardado + exportado + QStringLiteral(".pdf"))
        .expect(guardado + exportado + QStringLiteral(".pdf"));
    // Triggers the actions inside the modal preview, in the order the messages are expected.
    prompter().onDialog(QStringLiteral("VistaPreviaInforme"), [&](QDialog& d) {
        auto& vista = dynamic_cast<ReportPreview&>(d);
        vista.action(QStringLiteral("Imprimir"))->trigger();
        vista.action(QStringLiteral("Exportar"))->trigger();
        vista.action(QStringLiteral("Exportar"))->trigger();
        return int(QDialog::Accepted);
    });
    auto r = InformePrueba::Informe();
    app().impresion().preview(*r, InformePrueba::Datos(5));

    // Every scripted message was used.
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_TRUE(IsPortrait(pdf));
    EXPECT_TRUE(IsPortrait(exportado + QStringLiteral(".pdf")));
    // The first export starts in the documents folder and the second in the folder the first
    // export wrote to.
    EXPECT_EQ(carpetas, (QStringList{QDir(documentos).absolutePath(), QDir(t->folders.root()).absolutePath()}));
    EXPECT_TRUE(ajena.contenido().isEmpty());
}

// The orientation set by ConfigurarImpresora belongs to the next job only. The job after it is
// portrait again, even when the landscape job throws or cannot write its file.
TEST_F(RutinasImpInformes, OrientationBelongsToOneJobAlsoWhenItFails)
{
    RutinasImp::ConfigurarImpresora(app(), 1, 2);
    ASSERT_TRUE(Imprimir(Salida(QStringLiteral("1.pdf"))));
    // On failure, the page size that pdfinfo actually reported is printed.
    EXPECT_TRUE(IsLandscape(Salida(QStringLiteral("1.pdf")))) << PageSize(Salida(QStringLiteral("1.pdf"))).toStdString();
    ASSERT_TRUE(Imprimir(Salida(QStringLiteral("2.pdf"))));
    EXPECT_TRUE(IsPortrait(Salida(QStringLiteral("2.pdf"))));

    // A landscape preview that fails half-way.
    RutinasImp::ConfigurarImpresora(app(), 1, 2);
    // The preview must see landscape, then throws as if the job broke half-way.
    prompter().onDialog(QStringLiteral("VistaPreviaInforme"), [](QDialog& d) -> int {
        EXPECT_EQ(dynamic_cast<ReportPreview&>(d).orientation(), QPageLayout::Landscape);
        throw std::runtime_error("fallo a mitad del trabajo");
    });
    auto r = InformePrueba::Informe();
    // The exception must come out of preview() to the caller.
    EXPECT_THROW(app().impresion().preview(*r, InformePrueba::Datos(5)), std::runtime_error);
    // The failed job must not leave landscape behind for this one.
    ASSERT_TRUE(Imprimir(Salida(QStringLiteral("3.pdf"))));
    EXPECT_TRUE(IsPortrait(Salida(QStringLiteral("3.pdf"))));

    // A landscape print whose output cannot be written.
    RutinasImp::ConfigurarImpresora(app(), 2, 2);
    prompter().expect(QStringLiteral("No se puede escribir el informe"));
    // The folder "no/existe" is never created, so the PDF cannot be opened for writing and print()
    // returns false.
    EXPECT_FALSE(Imprimir(Salida(QStringLiteral("no/existe/4.pdf"))));
    ASSERT_TRUE(Imprimir(Salida(QStringLiteral("5.pdf"))));
    EXPECT_TRUE(IsPortrait(Salida(QStringLiteral("5.pdf"))));
    // Duplex is back to none once the jobs are done.
    EXPECT_EQ(servicio().printer().duplex(), QPrinter::DuplexNone);
}

TEST_F(RutinasImpInformes, PrintingWithTheDialogAndCopies)
{
    // Rejecting the print dialog cancels the job: print() gives false and no file appears.
    prompter().onDialog(QStringLiteral("DialogoImprimir"), [](QDialog&) { return int(QDialog::Rejected); });
    // The first option set to true makes the job ask with the print dialog; one copy, no document
    // names.
    EXPECT_FALSE(Imprimir(Salida(QStringLiteral("c.pdf")), {true, 1, {}}));
    EXPECT_FALSE(QFile::exists(Salida(QStringLiteral("c.pdf"))));

    // Two copies with a name each; after the job the printer keeps the last copy's document name.
    PrintJobOptions copias{false, 2, {QStringLiteral("Original"), QStringLiteral("Copia")}};
    ASSERT_TRUE(Imprimir(Salida(QStringLiteral("d.pdf")), copias));
    EXPECT_EQ(servicio().printer().docName(), QStringLiteral("Copia"));
}

// Inside a PrintBatch, jobs sent to one file are added to a single PDF, each job with its own
// orientation. The saved-file message is told once, when the outer batch ends.
TEST_F(RutinasImpInformes, ABatchToAFileIsOneDocumentWithEachJobsOrientation)
{
    auto r = InformePrueba::Informe();
    const ReportData datos = InformePrueba::Datos(10);
    // Pages per job, used below to know where each job's pages fall in the combined file.
    const int paginas = ReportLayout::paginate(*r, datos).pageCount();
    const QString pdf = Salida(QStringLiteral("lote.pdf"));
    servicio().printer().setOutputFileName(pdf);
    // Expected once for the whole batch, not once per job.
    prompter().expect(QStringLiteral("La impresión se ha guardado en el fichero:\n\n") + pdf);
    {
        // The batch lasts to the end of this block; leaving the block finishes the file.
        const PrintBatch lote(app().impresion());
        ASSERT_TRUE(app().impresion().print(*r, datos, {}));
        {
            const PrintBatch anidado(app().impresion());  // an inner batch ends nothing
            // Landscape for the next job only, and that job prints two copies.
            RutinasImp::ConfigurarImpresora(app(), 1, 2);
            // Two copies give two landscape runs of `paginas` pages each.
            ASSERT_TRUE(app().impresion().print(*r, datos, {false, 2, {}}));
        }
        ASSERT_TRUE(app().impresion().print(*r, datos, {}));
    }
    QProcess p;
    // Asks pdfinfo for the size of every page in the four runs.
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QString::number(4 * paginas), pdf});
    p.waitForFinished(60000);
    QStringList tamanos;
    // Captures "W x H" from each "Page N size:" line; the multiline option lets ^ match at every
    // line.
    const QRegularExpression pagina(QStringLiteral("^Page +\\d+ size: +(\\d+ x \\d+)"), QRegularExpression::MultilineOption);
    for (auto m = pagina.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();)
        tamanos << m.next().captured(1);
    QStringList esperados;
    // Worked example: with 2 pages per job, pages 0–1 are portrait, 2–5 landscape and 6–7
    // portrait.
    for (int i = 0; i < 4 * paginas; ++i)
        esperados << (i >= paginas && i < 3 * paginas ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842"));
    EXPECT_EQ(tamanos, esperados) << "portrait, two landscape copies, portrait";

    // A file that cannot be written is told once, and the batch says nothing more.
    servicio().printer().setOutputFileName(Salida(QStringLiteral("no/existe/lote.pdf")));
    prompter().expect(QStringLiteral("No se puede escribir el informe"));
    {
        const PrintBatch lote(app().impresion());
        EXPECT_FALSE(app().impresion().print(*r, datos, {}));
        EXPECT_FALSE(app().impresion().print(*r, datos, {}));
    }
    // Outside a batch a job is a file of its own, as before.
    ASSERT_TRUE(Imprimir(Salida(QStringLiteral("solo.pdf"))));
    EXPECT_TRUE(IsPortrait(Salida(QStringLiteral("solo.pdf"))));
}

TEST_F(RutinasImpInformes, DefaultPrinterIsTheProgramsPrinterAmongThoseOfTheSystem)
{
    // The system of this service lists one printer. `s` keeps a reference after ownership passes
    // to the app.
    auto servicio = std::make_unique<ServicioConImpresoras>([this]() -> Prompter& { return prompter(); });
    servicio->impresoras = {{QStringLiteral("Oficina"), QStringLiteral("HP LaserJet, PCL")}};
    ServicioConImpresoras& s = *servicio;
    app().setImpresion(std::move(servicio));
    // The program's printer name before the calls, to show that none of them changes it.
    const QString antes = s.printerName();

    // A blank name and an unknown name both give 0 and leave the printer alone.
    EXPECT_EQ(RutinasImp::EstablecerImpresoraDefecto(app(), QStringLiteral("  ")), 0);
    EXPECT_EQ(RutinasImp::EstablecerImpresoraDefecto(app(), QStringLiteral("Desconocida")), 0);
    EXPECT_EQ(s.printerName(), antes);
    // The entry is the description with its comma replaced by a space, then a comma and the
    // printer's name.
    EXPECT_EQ(s.printerEntry(QStringLiteral("Oficina")), QStringLiteral("HP LaserJet  PCL,Oficina"));
    // The entry has one comma, so no port: the program's printer stays.
    EXPECT_EQ(RutinasImp::EstablecerImpresoraDefecto(app(), QStringLiteral("Oficina")), 24);
    EXPECT_EQ(s.printerName(), antes);
    // Saving an unknown printer as the default fails.
    EXPECT_FALSE(RutinasImp::GrabarImpresoraDefecto(app(), QStringLiteral("Desconocida"), {}, {}));

    // Opening a raw job on an unknown printer tells this message and fails; closing afterwards
    // also reports false.
    prompter().expect(QStringLiteral("No se reconoce el tipo de impresora."), MsgAnswer::Ok, QStringLiteral("Información"));
    std::unique_ptr<RawPrintJob> trabajo;
    EXPECT_FALSE(RutinasImp::AbrirImpresora(app(), QStringLiteral("Doc"), QStringLiteral("Desconocida"), trabajo));
    EXPECT_FALSE(RutinasImp::CerrarImpresora(trabajo));
}

TEST_F(RutinasImpInformes, TractorFeedCheckAsksForAnotherPrinter)
{
    // The question, carriage returns included, must appear in what the check shows.
    const QString pregunta = QStringLiteral("\r\rLa impresora por defecto no es del tipo matricial. \r"
                                            "¿Desea seleccionar ahora una impresora de este estilo?");
    // Cancel fails the check.
    prompter().expect(pregunta, MsgAnswer::Cancel, QStringLiteral("Información"));
    EXPECT_FALSE(RutinasImp::ComprobarImpresoraMatricial(app()));
    // No keeps the current printer and lets the caller go on.
    prompter().expect(pregunta, MsgAnswer::No);
    EXPECT_TRUE(RutinasImp::ComprobarImpresoraMatricial(app()));
    // Yes opens the print dialog; rejecting it fails the check and accepting it passes.
    prompter().expect(pregunta, MsgAnswer::Yes);
    prompter().onDialog(QStringLiteral("DialogoImprimir"), [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(RutinasImp::ComprobarImpresoraMatricial(app()));
    prompter().expect(pregunta, MsgAnswer::Yes);
    prompter().onDialog(QStringLiteral("DialogoImprimir"), [](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_TRUE(RutinasImp::ComprobarImpresoraMatricial(app()));
    // Expectations match part of the text: the message actually shown starts with "Impresora ",
    // ahead of the question.
    EXPECT_TRUE(prompter().shown().front().request.text.startsWith(QStringLiteral("Impresora ")));

    // A printer that reports tractor feed is accepted without a question (when the printer
    // behind takes the paper source at all).
    servicio().printer().setPaperSource(QPrinter::Tractor);
    if (servicio().printer().paperSource() == QPrinter::Tractor) {
        EXPECT_TRUE(RutinasImp::ComprobarImpresoraMatricial(app()));
    }
}

TEST(RutinasImpListas, CargarListaNulosAddsEveryPiece)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("previo"));
    // Pieces are separated by NULs, and the trailing NUL adds an empty last item. So two pieces
    // add three items after the one already there.
    RutinasImp::CargarListaNulos(&combo, QStringLiteral("uno") + QChar(u'\0') + QStringLiteral("dos") + QChar(u'\0'));
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("uno"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("dos"));
    EXPECT_EQ(combo.itemText(3), QString());
    QListWidget lista;
    // A text without a NUL becomes a single item.
    RutinasImp::CargarListaNulos(&lista, QStringLiteral("solo"));
    ASSERT_EQ(lista.count(), 1);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("solo"));
}
