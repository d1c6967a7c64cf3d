/*
 * Checks the printing, preview and mailing of invoices against a test billing database. SetUp
 * builds the firm row, the header of invoice A12 and four lines for it, using SQL helpers that
 * later tests call again to change single fields. Each test then calls ImprimirFactura,
 * ImprimirFacturas or EnviarFacturaEMail and inspects one of three things: the jobs recorded by
 * the print service, the arguments captured by the mail editor, or the text that pdftotext pulls
 * from the written PDF. A test must register every prompter expectation before the call that shows
 * that dialog. The FicheroFactura tests at the end check how a series and a number become a file
 * name that no other invoice shares.
 */
#include "invoicing/imprimir_factura.h"

#include "foundation/esquema.h"
#include "platform/core/currency.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/invoicing/fila_fixture.h"
#include "tests/support/palabras_pdf.h"
#include "tests/support/test_env.h"
#include "tests/support/textos_dibujados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

using namespace RutinasImp;
using IntercambioFactura::ClaveFactura;

namespace {

// Returns an empty string when the file cannot be opened. A missing data file therefore reaches
// Insertar as no lines at all, and only its `cambios` are inserted.
QString Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of a PDF, of one page when `pagina` is given.
QString TextoPdf(const QString& ruta, int pagina = 0)
{
    // -layout keeps each printed line of the page on one output line. Checks that compare the
    // positions of two texts within the output depend on this.
    QStringList args{QStringLiteral("-layout")};
    // The first and last page are both set to `pagina`, so only that page is extracted. Without a
    // page, every page is written, each followed by a form feed.
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    // The output file "-" makes pdftotext write to standard output, which is read below.
    args << ruta << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // Waits at most 30 seconds. If pdftotext is missing or fails, the output is empty and the
    // content checks fail; the test does not hang.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The worked invoice A12 (F1) in the billing database, read by the default layouts of the program
// folder; the firm prints `copias` copies.
class ImprimirFacturaTest : public AppTest {
protected:
    // The order matters: the base setup provides the app and the test folders, the billing data
    // must exist before the database is opened, and the firm and header rows must exist before
    // lines refer to invoice A12.
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("datos/"));
        // Replaces the app's billing database. Every fac() call and every printing routine under
        // test reads and writes this one database.
        app().BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(app()));
        // The program folder holds the layout the reports are built from. Tests that edit the
        // layout copy it into the test root and point PathAplicacion there instead.
        app().PathAplicacion = SourceDir() + QStringLiteral("/data/programa/");
        const QString f1 = SourceDir() + QStringLiteral("/tests/invoicing/data/rpt_fac/");
        Insertar(QStringLiteral("Asesoria"), Leer(f1 + QStringLiteral("asesoria.txt")));
        Insertar(QStringLiteral("Cabeceras"), Leer(f1 + QStringLiteral("cabecera.txt")));
        // The four concept amounts add up to the "Honorarios" of 213,72: 90.67 + 37.50 + 30.00 +
        // 55.55. The third line also carries disbursements of 25.40, and the fourth a provision of
        // 100.00.
        Linea(12, "2023-06-30", "Contabilidad mensual", "90.67");
        Linea(12, "2023-06-30", "Confección de nóminas (3)", "37.50");
        Linea(12, "2023-06-30", "Inscripción en el Registro Mercantil", "30.00", "25.40");
        // Its date is in May, before the other three, so it is the line printed first. The
        // sequence checks further down expect "Modelo 200…" as the first line of A12.
        Linea(12, "2023-05-20", "Modelo 200, impuesto sobre sociedades", "55.55", "0", "100.00");
        // Sets the mail folder so that EnviarFacturaEMail writes correo/A12.pdf in the test root,
        // which is the path Pdf() returns.
        Carpeta(t->folders.root() + QStringLiteral("correo"));
    }

    Database& fac() { return *app().BDFacturas; }

    // A row from "Campo=valor" lines, typed as the table's fields are.
    void Insertar(const QString& tabla, const QString& texto, const QStringList& cambios = {})
    {
        // Each line is split at its first '=' only, so a value may itself contain '='. The value
        // is not trimmed: "CanalFactura= A" stores the series with its leading blank.
        const TableDef* def = Esquema::BuscarTabla(Esquema::TablasFacturas(), tabla);
        QStringList campos, marcas;
        DbValues valores;
        // `cambios` come after the file's lines, so they override them. For example,
        // NumeroFactura=12 from the file followed by NumeroFactura=20 leaves one NumeroFactura
        // column with the value 20.
        for (const QString& linea : (texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts) + cambios)) {
            const QString campo = linea.section(QLatin1Char('='), 0, 0);
            const QString valor = linea.section(QLatin1Char('='), 1);
            const auto f = std::find_if(def->fields.begin(), def->fields.end(),
                                        [&](const FieldDef& d) { return d.name == campo; });
            // Because this is an ASSERT inside a void helper, an unknown field name fails the test
            // and returns before any row is inserted. The message names the field.
            ASSERT_NE(f, def->fields.end()) << campo.toStdString();
            const int ya = campos.indexOf(campo);
            const DbValue v = fila_fixture::Valor(*f, valor);
            // A field that is already listed keeps its column position and takes the later value.
            // Only new fields add a column, a placeholder and a value.
            if (ya >= 0) {
                valores[std::size_t(ya)] = v;
                continue;
            }
            campos << campo;
            marcas << QStringLiteral("?");
            valores.push_back(v);
        }
        // One placeholder per distinct field, bound in the order in which the fields first
        // appeared.
        fac().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, campos.join(QLatin1Char(',')),
                                                                           marcas.join(QLatin1Char(','))),
                      valores);
    }
    // Inserts a copy of A12's header under another number, without lines. ImprimirFactura reports
    // such an invoice as SinLineas until the test adds lines with Linea.
    void Cabecera(int numero)
    {
        Insertar(QStringLiteral("Cabeceras"),
                 Leer(SourceDir() + QStringLiteral("/tests/invoicing/data/rpt_fac/cabecera.txt")),
                 {QStringLiteral("NumeroFactura=%1").arg(numero)});
    }
    // Every line goes to series "A", code F1 and Asesor 0. The amounts are parsed as decimal
    // strings with a point, so "37.50" is stored as the Currency 37.50.
    void Linea(int numero, const char* fecha, const char* descripcion, const char* importe,
               const char* suplidos = "0", const char* provision = "0")
    {
        fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                     "DescripcionConcepto, ImporteConcepto, ImporteSuplidos, ImporteProvision) "
                                     "VALUES (0, 'F1', 'A', ?, ?, ?, ?, ?, ?)"),
                      {numero, QDate::fromString(QLatin1String(fecha), Qt::ISODate), QString::fromUtf8(descripcion),
                       *Currency::parse(QLatin1String(importe)), *Currency::parse(QLatin1String(suplidos)),
                       *Currency::parse(QLatin1String(provision))});
    }
    // There is no WHERE clause, so the folder is set on every firm row.
    void Carpeta(const QString& carpeta)
    {
        fac().execute(QStringLiteral("UPDATE Asesoria SET ParticionEMail = ?"), {carpeta});
    }
    // Without a call to Copias, the firm data gives three copies: the batch test expects six jobs
    // for two invoices.
    void Copias(int n) { fac().execute(QStringLiteral("UPDATE Asesoria SET NumeroCopias = ?"), {n}); }

    // Each mail the code hands to the editor, stored as {recipient, subject, body, attachment
    // path}. An empty vector means the editor was never called.
    std::vector<QStringList> Correos;
    EditorCorreo Editor()
    {
        return [this](const QString& para, const QString& asunto, const QString& texto, const QString& adjunto) {
            Correos.push_back({para, asunto, texto, adjunto});
        };
    }
    // Valid only while the mail folder is the one set in SetUp; other folders give other paths.
    QString Pdf() { return t->folders.root() + QStringLiteral("correo/A12.pdf"); }
    // The words of A12 as its PDF for mailing writes them in the layout of a mode ("No", "Sí"),
    // the PDF kept as `nombre` (or `nombreCantidad` in the quantity layout).
    std::vector<PalabraPdf> PalabrasDeA12(const char* modo, const char* nombre, const char* nombreCantidad)
    {
        // "No" selects the plain layout and "Sí" the layout with quantity and price columns. The
        // setting is stored on every firm row.
        fac().execute(QStringLiteral("UPDATE Asesoria SET MostrarCantidad = ?"), {QString::fromUtf8(modo)});
        prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
        // Only the start of the confirmation message is given here, because the full path is
        // already checked elsewhere.
        prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
        EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
        // The first letter of `modo` picks the name: 'N' keeps `nombre`, and anything else keeps
        // `nombreCantidad`.
        Guardar(Pdf(), modo[0] == 'N' ? nombre : nombreCantidad);
        return PalabrasPdf(Pdf());
    }
    void Guardar(const QString& ruta, const char* nombre)
    {
        // FENDRAL_GUARDAR_PDF=<folder> keeps the PDFs for a look.
        const QString destino = qEnvironmentVariable("FENDRAL_GUARDAR_PDF");
        if (!destino.isEmpty()) {
            // QFile::copy does not overwrite an existing file, so an earlier copy is removed
            // first.
            QFile::remove(destino + QLatin1Char('/') + QLatin1String(nombre));
            QFile::copy(ruta, destino + QLatin1Char('/') + QLatin1String(nombre));
        }
    }
};

TEST_F(ImprimirFacturaTest, WorkedInvoiceThroughTheDefaultLayout)
{
    // Answering No means only the PDF is written, and the next dialog reports where it was
    // written.
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No,
                      QStringLiteral("Envio de la Factura por E-Mail"));
    prompter().expect(QStringLiteral("La factura se ha generado en: \r\r") + Pdf(), MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    Guardar(Pdf(), "f1.pdf");
    const QString texto = TextoPdf(Pdf());
    // "213,72" is the sum of the four concept amounts. The line date 2023-06-30 is expected to
    // print as day-month-year.
    for (const char* esperado : {"FACTURA Nº", "A12", "Ana Ruiz Gil", "AV Sol 3", "Asesoría Fernández S.L.",
                                 "Contabilidad mensual", "Confección de nóminas (3)",
                                 "Inscripción en el Registro Mercantil", "Modelo 200, impuesto sobre sociedades",
                                 "133,80", "213,72", "Honorarios", "Pago por banco", "30-06-2023"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The line of May comes first.
    EXPECT_LT(texto.indexOf(QStringLiteral("Modelo 200")), texto.indexOf(QStringLiteral("Contabilidad")));
    // The mail editor is called only after a Yes.
    EXPECT_TRUE(Correos.empty());
}

TEST_F(ImprimirFacturaTest, QuantityModeAddsQuantityAndPrice)
{
    // Amounts are stored in ten-thousandths. ImporteConcepto 375000 is the 37.50 line, and
    // Cantidad 30000 × Precio 125000 is 3.00 × 12.50 = 37.50.
    fac().execute(QStringLiteral("UPDATE Asesoria SET MostrarCantidad = 'Sí'"));
    fac().execute(QStringLiteral("UPDATE Lineas SET Cantidad = 30000, Precio = 125000 WHERE ImporteConcepto = 375000"));
    // 2 x 45,335 = 90,67: the price shows the decimals it has, at least two.
    fac().execute(QStringLiteral("UPDATE Lineas SET Cantidad = 20000, Precio = 453350 WHERE ImporteConcepto = 906700"));
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
    prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    Guardar(Pdf(), "f1-cantidad.pdf");
    const QString texto = TextoPdf(Pdf());
    for (const char* esperado : {"Cantidad", "Precio", "Confección de nóminas (3)", "3,00", "12,50", "37,50", "2,00", "45,335",
                                 "90,67", "133,80"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(ImprimirFacturaTest, LongInvoiceRepeatsThePageHeaderAndTotalsOnce)
{
    // Only the lines are replaced; the header and its totals stay. The total "133,80" comes from
    // the header, not from the sixty lines of 1.00.
    fac().execute(QStringLiteral("DELETE FROM Lineas"));
    for (int i = 1; i <= 60; ++i)
        Linea(12, "2023-06-30", QStringLiteral("Concepto número %1").arg(i).toUtf8().constData(), "1.00");
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
    prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    Guardar(Pdf(), "f1-60.pdf");
    const QString todo = TextoPdf(Pdf());
    // pdftotext ends every page with a form feed, so the count equals the number of pages.
    const int paginas = int(todo.count(QLatin1Char('\f')));
    ASSERT_GE(paginas, 2);
    for (int p = 1; p <= paginas; ++p) {
        const QString texto = TextoPdf(Pdf(), p);
        EXPECT_TRUE(texto.contains(QStringLiteral("FACTURA Nº"))) << p;
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas))) << p;
        // The totals must appear on the last page and only there; every page repeats the title and
        // "Página p de n".
        EXPECT_EQ(texto.contains(QStringLiteral("133,80")), p == paginas) << p;
    }
    EXPECT_EQ(todo.count(QStringLiteral("133,80")), 1);
    EXPECT_TRUE(todo.contains(QStringLiteral("Concepto número 60")));
}

TEST_F(ImprimirFacturaTest, EveryCopyIsAJobOfItsOwn)
{
    Copias(3);
    // With preview off, the invoice is sent straight to the print service, one job per configured
    // copy.
    EXPECT_EQ(ImprimirFactura(app(), QStringLiteral("A"), 12, false, false), ResultadoFactura::Hecho);
    ASSERT_EQ(t->impresion->jobs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(t->impresion->jobs[i].preview);
        EXPECT_FALSE(t->impresion->jobs[i].options.showDialog);
        // Copies are numbered from 1 in the document name. This is what lets a print queue tell
        // the copies apart.
        EXPECT_EQ(t->impresion->jobs[i].options.documentNames,
                  QStringList{QStringLiteral("Listado Factura A12 - Copia %1").arg(i + 1)});
        // Four rows: the four lines of A12 from SetUp.
        EXPECT_EQ(t->impresion->jobs[i].rows, 4);
    }
}

TEST_F(ImprimirFacturaTest, PreviewOffersTheExportFormats)
{
    QStringList claves;
    // The preview hook gets the report before it is shown, so the export formats it offers can be
    // collected.
    t->impresion->onPreview = [&](Report& r, const ReportData&) {
        for (const ExportFormat& f : r.exportFormats)
            claves << f.key;
    };
    // The third argument set to true asks for a preview, which is recorded as one job with preview
    // on.
    EXPECT_EQ(ImprimirFactura(app(), QStringLiteral("A"), 12, true, false), ResultadoFactura::Hecho);
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_TRUE(t->impresion->jobs[0].preview);
    EXPECT_TRUE(claves.contains(QStringLiteral("RptXls")) && claves.contains(QStringLiteral("RptDoc")));
}

TEST_F(ImprimirFacturaTest, HeaderWithoutLinesDoesNothing)
{
    // A header with no lines. Each of the four routines called below must then do nothing: no job,
    // no file and no mail.
    Cabecera(20);
    EXPECT_EQ(ImprimirFactura(app(), QStringLiteral("A"), 20, false, false), ResultadoFactura::SinLineas);
    EXPECT_EQ(ImprimirFactura(app(), QStringLiteral("A"), 20, true, false), ResultadoFactura::SinLineas);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 20, Editor());
    ImprimirFacturas(app(), {ClaveFactura{QStringLiteral("A"), 20}});
    EXPECT_TRUE(t->impresion->jobs.empty());
    EXPECT_TRUE(QDir(t->folders.root() + QStringLiteral("correo")).isEmpty());
    EXPECT_TRUE(Correos.empty());
}

TEST_F(ImprimirFacturaTest, CancelledBatchDialogPrintsNothing)
{
    // Simulates cancelling the print dialog that a batch shows before it prints anything.
    t->impresion->dialogAccepted = false;
    ImprimirFacturas(app(), {ClaveFactura{QStringLiteral("A"), 12}});
    EXPECT_TRUE(t->impresion->jobs.empty());
}

TEST_F(ImprimirFacturaTest, BatchPrintsTheRestAndNamesWhatFailed)
{
    Cabecera(14);
    Linea(14, "2023-06-30", "Otra", "5.00");
    // A13 has neither header nor lines. The batch still prints A12 and A14 and then names the
    // failure in a single message, written with a hyphen.
    prompter().expect(QStringLiteral("No se han podido imprimir las siguientes facturas:\r\rA-13"), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    ImprimirFacturas(app(), {ClaveFactura{QStringLiteral("A"), 12}, ClaveFactura{QStringLiteral("A"), 13},
                             ClaveFactura{QStringLiteral("A"), 14}});
    // A12 fills jobs 0–2 and A14 fills jobs 3–5, so a failed invoice leaves no gap in the job
    // list.
    ASSERT_EQ(t->impresion->jobs.size(), 6u);  // 3 copies each
    EXPECT_EQ(t->impresion->jobs[0].options.documentNames.value(0), "Listado Factura A12 - Copia 1");
    EXPECT_EQ(t->impresion->jobs[3].options.documentNames.value(0), "Listado Factura A14 - Copia 1");
}

TEST_F(ImprimirFacturaTest, MailFolderWithOrWithoutSeparatorAndEarlierFileReplaced)
{
    QDir().mkpath(t->folders.root() + QStringLiteral("correo"));
    // The folder is tried once without its trailing separator and once with it. Both must lead to
    // the same correo/A12.pdf.
    for (const QString& carpeta : {t->folders.root() + QStringLiteral("correo"),
                                   t->folders.root() + QStringLiteral("correo/")}) {
        // An old file with other content is written first, so the check below shows that mailing
        // replaces it with a real PDF.
        QFile viejo(Pdf());
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("antiguo");
        viejo.close();
        Carpeta(carpeta);
        // After Yes, no "generated" message is expected; the editor is called with the file
        // instead.
        prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
        EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
        QFile f(Pdf());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    }
    ASSERT_EQ(Correos.size(), 2u);
    // The recipient comes from the client's header, the subject is the firm's name, the body is
    // empty and the attachment is the PDF path.
    EXPECT_EQ(Correos[0], (QStringList{QStringLiteral("ana@example.com"), QStringLiteral("Asesoría Fernández S.L."),
                                       QString(), Pdf()}));
    // Only A12.pdf remains in the folder, so both passes wrote the same name and no stray file was
    // left.
    EXPECT_EQ(QDir(t->folders.root() + QStringLiteral("correo")).entryList(QDir::Files),
              QStringList{QStringLiteral("A12.pdf")});
}

TEST_F(ImprimirFacturaTest, BlankMailFolderMeansTheDocumentsFolder)
{
    // HOME and XDG_CONFIG_HOME point into the test root while the mail is generated, so the
    // documents folder named in the expectation lies under casa/. Both are restored before the
    // check, so later tests see the original environment.
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", (t->folders.root() + QStringLiteral("casa")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (t->folders.root() + QStringLiteral("casa/.config")).toUtf8());
    Carpeta(QString());
    const QString esperado = t->folders.root() + QStringLiteral("casa/Documents/A12.pdf");
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
    prompter().expect(QStringLiteral("La factura se ha generado en: \r\r") + esperado, MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", xdg);
    EXPECT_TRUE(QFile::exists(esperado));
}

// " A" (a blank at its start) is a series of its own: the preview, the batch and the mail of " A"12
// show that invoice and its one line, and "A"12 stays itself.
TEST_F(ImprimirFacturaTest, LeadingBlankSeriesIsItsOwnInvoice)
{
    // The value after '=' is not trimmed, so this header belongs to series " A", number 12, with
    // its own e-mail address.
    Insertar(QStringLiteral("Cabeceras"), Leer(SourceDir() + QStringLiteral("/tests/invoicing/data/rpt_fac/cabecera.txt")),
             {QStringLiteral("CanalFactura= A"), QStringLiteral("Email=blas@example.com")});
    // 1000000 is 100.00 in ten-thousandths.
    fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                 "DescripcionConcepto, ImporteConcepto) "
                                 "VALUES (0, 'F1', ' A', 12, '2023-06-30', 'Serie con blanco', 1000000)"));
    QStringList primeras;  // the first line of each job
    t->impresion->onPreview = [&](Report&, const ReportData& d) { primeras << d.value(0, "DescripcionConcepto").toString(); };
    t->impresion->onPrint = [&](const Report&, const ReportData& d) { primeras << d.value(0, "DescripcionConcepto").toString(); };
    EXPECT_EQ(ImprimirFactura(app(), QStringLiteral(" A"), 12, true, false), ResultadoFactura::Hecho);
    EXPECT_EQ(ImprimirFactura(app(), QStringLiteral("A"), 12, true, false), ResultadoFactura::Hecho);
    ImprimirFacturas(app(), {ClaveFactura{QStringLiteral(" A"), 12}});
    // The five entries, in order: the preview of " A" gives its one line; the preview of "A" gives
    // A12's earliest line; the batch of " A" prints its three copies, each starting with the same
    // line.
    EXPECT_EQ(primeras, (QStringList{"Serie con blanco", "Modelo 200, impuesto sobre sociedades", "Serie con blanco",
                                     "Serie con blanco", "Serie con blanco"}));

    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
    EnviarFacturaEMail(app(), QStringLiteral(" A"), 12, Editor());
    ASSERT_EQ(Correos.size(), 1u);
    EXPECT_EQ(Correos[0].value(0), "blas@example.com");
    // The attachment path is taken from the captured mail, so the check reads exactly the file
    // that was handed over.
    const QString texto = TextoPdf(Correos[0].value(3));
    EXPECT_TRUE(texto.contains(QStringLiteral("Serie con blanco"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Contabilidad mensual")));
}

// A total is printed only beside its caption: an invoice without discount, disbursements,
// provisions or withholding shows no "0,00" and no withholding rate, while the worked invoice shows
// every one of them.
TEST_F(ImprimirFacturaTest, TotalsWithoutTheirCaptionAreNotPrinted)
{
    // Matches "0,00" only as a whole token, so amounts such as "10,00" do not count. `tasa` does
    // the same for the withholding rate of 15 printed on the worked invoice.
    const QRegularExpression cero(QStringLiteral("(^|\\s)0,00(\\s|$)"));
    const QRegularExpression tasa(QStringLiteral("(^|\\s)15(\\s|$)"));
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
    prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    QString texto = TextoPdf(Pdf());
    for (const char* esperado : {"Descuento", "10,69", "Retención", "26,18", "25,40", "Provisión de fondos", "100,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(tasa));

    // The lines lose their disbursements and provisions, and the header loses every total and
    // caption except the base, VAT and total. For example, 2137200 + 448800 = 2586000, which is
    // 213.72 + 44.88 = 258.60.
    fac().execute(QStringLiteral("UPDATE Lineas SET ImporteSuplidos = 0, ImporteProvision = 0"));
    fac().execute(QStringLiteral("UPDATE Cabeceras SET ImporteDescuento = 0, PorcentajeDescuento = 0, BaseDescuento = 0, "
                                 "DescuentoTxt = '', Suplidos = 0, SuplidosTxt = '', ProvisionFondos = 0, "
                                 "ProvisionesTxt = NULL, Retencion = 0, BaseRetencion = 0, RetencionTxt = '', "
                                 "BaseIva = 2137200, CuotaIva = 448800, TotalFactura = 2586000"));
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
    prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    Guardar(Pdf(), "f1-sin-totales.pdf");
    texto = TextoPdf(Pdf());
    for (const char* esperado : {"Honorarios", "213,72", "IVA", "44,88", "TOTAL", "258,60"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(cero)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(tasa)) << texto.toStdString();
}

// Every amount prints whole in both layouts: a line of 999.999.999,99 and totals of
// 1.060.002.337,58 are drawn inside their boxes (their text set smaller), while the worked invoice's
// amounts keep the layout's size. The drawn text is measured against the frame it is clipped to,
// which a PDF reader does not see.
TEST_F(ImprimirFacturaTest, EveryDigitOfAnAmountIsDrawnInsideItsBox)
{
    // Lists the name and point size of each visible control. Sections and controls are numbered
    // from 1.
    const auto tamaños = [](const Report& r) {
        QStringList l;
        for (int s = 1; s <= r.sectionCount(); ++s)
            for (int c = 1; c <= r.section(s)->controlCount(); ++c) {
                const ReportControl& k = *r.section(s)->control(c);
                if (k.visible)
                    l << k.name() + QLatin1Char(' ') + QString::number(k.font.pointSize);
            }
        return l;
    };
    const auto textos = [](const std::vector<TextoDibujado>& t) {
        QStringList l;
        for (const TextoDibujado& d : t)
            l << d.texto;
        return l;
    };
    for (const char* modo : {"No", "Sí"}) {
        SCOPED_TRACE(modo);
        fac().execute(QStringLiteral("UPDATE Asesoria SET MostrarCantidad = ?"), {QString::fromUtf8(modo)});

        // The worked invoice: nothing to fit, nothing changed.
        FacturaCargada normal;
        ASSERT_EQ(CargarFactura(app(), QStringLiteral("A"), 12, normal), ResultadoFactura::Hecho);
        auto comoDiseño = RptFac();
        DatosFactura datos;
        // Loads the layout for the same invoice as a reference. If the loaded A12 has the same
        // sizes as this reference, nothing was scaled to fit.
        ASSERT_TRUE(RptCargarDiseñoFac(app(), QStringLiteral("A"), 12, *comoDiseño, datos));
        EXPECT_EQ(tamaños(*normal.informe), tamaños(*comoDiseño));
        // An empty list means no drawn text is clipped by its frame.
        EXPECT_EQ(TextosCortados(TextosDibujados(*normal.informe, normal.lineas)), QStringList());

        // Amounts of a thousand million.
        Cabecera(13);
        // The same amount is bound seven times, once for each of the seven header totals.
        fac().execute(QStringLiteral("UPDATE Cabeceras SET BaseImponible = ?, ImporteDescuento = ?, CuotaIva = ?, "
                                     "Retencion = ?, Suplidos = ?, ProvisionFondos = ?, TotalFactura = ? "
                                     "WHERE NumeroFactura = 13"),
                      DbValues(7, DbValue(*Currency::parse(QStringLiteral("1060002337.58")))));
        // The line amount, its disbursements and its provision all take the largest value this
        // test uses.
        Linea(13, "2023-06-30", "Obra", "999999999.99", "999999999.99", "999999999.99");
        fac().execute(QStringLiteral("UPDATE Lineas SET Cantidad = ?, Precio = ? WHERE NumeroFactura = 13"),
                      {*Currency::parse(QStringLiteral("99999.99")), *Currency::parse(QStringLiteral("999999999.99"))});
        FacturaCargada grande;
        ASSERT_EQ(CargarFactura(app(), QStringLiteral("A"), 13, grande), ResultadoFactura::Hecho);
        const std::vector<TextoDibujado> dibujados = TextosDibujados(*grande.informe, grande.lineas);
        EXPECT_EQ(TextosCortados(dibujados), QStringList());
        const QStringList vistos = textos(dibujados);
        // The plain layout shows 999.999.999,99 at least three times. The quantity layout also
        // shows the price column, so it shows it at least four times.
        EXPECT_GE(vistos.count(QStringLiteral("999.999.999,99")), modo[0] == 'N' ? 3 : 4) << vistos.join(u'|').toStdString();
        // Each of the seven header totals must be drawn whole.
        EXPECT_GE(vistos.count(QStringLiteral("1.060.002.337,58")), 7) << vistos.join(u'|').toStdString();
        prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
        prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
        EnviarFacturaEMail(app(), QStringLiteral("A"), 13, Editor());
        Guardar(t->folders.root() + QStringLiteral("correo/A13.pdf"),
                modo[0] == 'N' ? "f1-importes-grandes.pdf" : "f1-importes-grandes-cantidad.pdf");
        // A13 is removed at the end of each mode, so the next mode's Cabecera(13) inserts it again
        // without a duplicate row.
        fac().execute(QStringLiteral("DELETE FROM Lineas WHERE NumeroFactura = 13"));
        fac().execute(QStringLiteral("DELETE FROM Cabeceras WHERE NumeroFactura = 13"));
    }
}

// Two texts side by side on one line of the page keep clearly more than a word space between them
// (1 mm at 9 points): a rate never runs into the large amount printed after it, to be read as one
// number ("21 209.999.999.999,79"), in either layout.
TEST_F(ImprimirFacturaTest, ARateStandsApartFromTheAmountBesideIt)
{
    // At 1440 twips to the inch, 85 twips is about 1.5 mm.
    constexpr double kHueco = 85;  // twips: a millimetre and a half
    // Collects pairs on one line that sit too close. `a` is the text whose left edge is not right
    // of b's. Two texts count as on one line when their vertical overlap is at least half of the
    // smaller height. The gap is b's left edge minus a's right edge; a negative gap, meaning
    // overlapping boxes, is also reported.
    const auto juntos = [&](const std::vector<TextoDibujado>& textos) {
        QStringList r;
        for (const TextoDibujado& a : textos)
            for (const TextoDibujado& b : textos) {
                if (&a == &b || a.caja.left() > b.caja.left())
                    continue;
                const double comun = std::min(a.caja.bottom(), b.caja.bottom()) - std::max(a.caja.top(), b.caja.top());
                if (comun < std::min(a.caja.height(), b.caja.height()) / 2)
                    continue;  // not on one line
                if (b.caja.left() - a.caja.right() < kHueco)
                    r << QStringLiteral("«%1» «%2» %3").arg(a.texto, b.texto).arg(b.caja.left() - a.caja.right(), 0, 'f', 0);
            }
        return r;
    };
    Cabecera(13);
    // Amounts in the hundreds of thousands of millions make the rate and the amount after it as
    // wide as they can get.
    fac().execute(QStringLiteral("UPDATE Cabeceras SET BaseImponible = ?, CuotaIva = ?, Retencion = ?, TotalFactura = ? "
                                 "WHERE NumeroFactura = 13"),
                  {*Currency::parse(QStringLiteral("999999999999.99")), *Currency::parse(QStringLiteral("209999999999.79")),
                   *Currency::parse(QStringLiteral("149999999999.85")), *Currency::parse(QStringLiteral("999999999999.99"))});
    Linea(13, "2023-06-30", "Obra", "999999999.99");
    for (const char* modo : {"No", "Sí"}) {
        SCOPED_TRACE(modo);
        fac().execute(QStringLiteral("UPDATE Asesoria SET MostrarCantidad = ?"), {QString::fromUtf8(modo)});
        // A12 covers the ordinary widths and A13 the largest ones, each checked in both layouts.
        for (int numero : {12, 13}) {
            SCOPED_TRACE(numero);
            FacturaCargada f;
            ASSERT_EQ(CargarFactura(app(), QStringLiteral("A"), numero, f), ResultadoFactura::Hecho);
            const std::vector<TextoDibujado> dibujados = TextosDibujados(*f.informe, f.lineas);
            EXPECT_EQ(juntos(dibujados), QStringList());
            EXPECT_EQ(TextosCortados(dibujados), QStringList());
        }
    }
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::No);
    prompter().expect(QStringLiteral("La factura se ha generado en:"), MsgAnswer::Ok);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 13, Editor());
    Guardar(t->folders.root() + QStringLiteral("correo/A13.pdf"), "f1-tipo-e-importe.pdf");
}

// What a printed job shows besides its lines: "name=caption" of each label placed, in order.
QStringList Rotulos(const Report& r)
{
    QStringList l;
    for (int s = 1; s <= r.sectionCount(); ++s)
        for (int c = 1; c <= r.section(s)->controlCount(); ++c) {
            const ReportControl& k = *r.section(s)->control(c);
            if (k.visible && k.kind() == ControlKind::Label)
                l << k.name() + QLatin1Char('=') + k.caption;
        }
    return l;
}

// A batch places each invoice on its own: A14 (another client, no discount, withholding,
// disbursements or provisions) before and after the worked A12 shows none of A12's captions or
// totals, and A12 between them shows all of its own.
TEST_F(ImprimirFacturaTest, BatchGivesEachInvoiceItsOwnCaptionsAndTotals)
{
    // With one copy, each invoice in the batch gives exactly one job, so trabajos[i] belongs to
    // the i-th invoice.
    Copias(1);
    // A14's captions are set to empty and its amounts to 0. Any discount, withholding,
    // disbursement or provision text it shows can only be left over from another invoice.
    Insertar(QStringLiteral("Cabeceras"), Leer(SourceDir() + QStringLiteral("/tests/invoicing/data/rpt_fac/cabecera.txt")),
             {QStringLiteral("NumeroFactura=14"), QStringLiteral("Nombre=Blas"), QStringLiteral("Apellido1=Pardo"),
              QStringLiteral("Notas="), QStringLiteral("DescuentoTxt="), QStringLiteral("ImporteDescuento=0"),
              QStringLiteral("RetencionTxt="), QStringLiteral("Retencion=0"), QStringLiteral("SuplidosTxt="),
              QStringLiteral("Suplidos=0"), QStringLiteral("ProvisionesTxt="), QStringLiteral("ProvisionFondos=0"),
              QStringLiteral("TotalFactura=55.00")});
    Linea(14, "2023-06-30", "Otra", "5.00");
    std::vector<QStringList> trabajos;
    std::vector<QString> primeras;
    t->impresion->onPrint = [&](const Report& r, const ReportData& d) {
        trabajos.push_back(Rotulos(r));
        primeras.push_back(d.value(0, "DescripcionConcepto").toString());
    };
    ImprimirFacturas(app(), {ClaveFactura{QStringLiteral("A"), 14}, ClaveFactura{QStringLiteral("A"), 12},
                             ClaveFactura{QStringLiteral("A"), 14}});
    ASSERT_EQ(trabajos.size(), 3u);
    // A14 printed after A12 must show the same labels as A14 printed before it.
    EXPECT_EQ(trabajos[0], trabajos[2]);
    EXPECT_EQ(primeras, (std::vector<QString>{"Otra", "Modelo 200, impuesto sobre sociedades", "Otra"}));
    const QString a14 = trabajos[0].join(QLatin1Char('\n')), a12 = trabajos[1].join(QLatin1Char('\n'));
    for (const char* propio : {"=A14", "=Blas Pardo", "=55,00"})
        EXPECT_TRUE(a14.contains(QString::fromUtf8(propio))) << propio << "\n" << a14.toStdString();
    for (const char* ajeno : {"A12", "Ana Ruiz", "Pago por banco", "Descuento", "10,69", "Retención", "26,18",
                              "Suplidos=", "25,40", "Provisión de fondos", "100,00", "133,80"})
        EXPECT_FALSE(a14.contains(QString::fromUtf8(ajeno))) << ajeno << "\n" << a14.toStdString();
    for (const char* propio : {"=A12", "=Ana Ruiz Gil", "=Pago por banco", "=Descuento", "=10,69", "=Retención",
                               "=26,18", "=Suplidos", "=25,40", "=Provisión de fondos", "=100,00", "=133,80"})
        EXPECT_TRUE(a12.contains(QString::fromUtf8(propio))) << propio << "\n" << a12.toStdString();
    EXPECT_FALSE(a12.contains(QStringLiteral("Blas")));
}

// A batch prints every invoice with the firm and the layout as they were when the batch began
// (each is read once for it), and the next batch reads them again.
TEST_F(ImprimirFacturaTest, BatchReadsTheFirmAndLayoutOnceAndTheNextBatchReadsThemAgain)
{
    Copias(1);
    Cabecera(14);
    Linea(14, "2023-06-30", "Otra", "5.00");
    // The layout is copied into a writable folder so the test can edit it between jobs.
    const QString programa = t->folders.root() + QStringLiteral("programa/");
    QDir().mkpath(programa);
    ASSERT_TRUE(QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"), programa + QStringLiteral("QOXMOD.INI")));
    app().PathAplicacion = programa;
    const auto cambiar = [&] {
        QFile f(programa + QStringLiteral("QOXMOD.INI"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray texto = f.readAll();
        f.close();
        // Changes the page title from "FACTURA Nº", written as UTF-8 bytes, to "PROFORMA", and
        // renames the firm.
        texto.replace("FACTURA N\xC2\xBA", "PROFORMA");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        fac().execute(QStringLiteral("UPDATE Asesoria SET Nombre = 'Otra Firma'"));
    };
    QStringList titulos;
    t->impresion->onPrint = [&](const Report& r, const ReportData&) {
        const ReportSection& cabecera = *r.sectionOfKind(SectionKind::PageHeader);
        // As the expected strings show, lbCabPag9 carries the title and lbCabPag1 the firm's name.
        titulos << cabecera.control(QStringLiteral("lbCabPag9"))->caption + QLatin1Char(' ')
                       + cabecera.control(QStringLiteral("lbCabPag1"))->caption;
        // The edit happens after the first job. The second invoice of the same batch still shows
        // the old title and firm, and only the next batch shows the new ones.
        if (titulos.size() == 1)
            cambiar();
    };
    const QList<ClaveFactura> lote{ClaveFactura{QStringLiteral("A"), 12}, ClaveFactura{QStringLiteral("A"), 14}};
    ImprimirFacturas(app(), lote);
    ImprimirFacturas(app(), lote);
    EXPECT_EQ(titulos, (QStringList{"FACTURA Nº Asesoría Fernández S.L.", "FACTURA Nº Asesoría Fernández S.L.",
                                    "PROFORMA Otra Firma", "PROFORMA Otra Firma"}));
}

// A 65-character name takes the two lines its box has in both layouts, and an address of about 50
// characters its one line: page 1 shows every word of them, none cut short, and no text drawn over
// another.
TEST_F(ImprimirFacturaTest, LongNamesAndAddressesFitTheirBoxesInBothLayouts)
{
    // There is no WHERE clause, so every header is changed; the database holds only A12's.
    fac().execute(QStringLiteral("UPDATE Cabeceras SET Nombre = ?, Apellido1 = ?, Apellido2 = ?, Domicilio = ?, "
                                 "Numero = '125', Poblacion = ?, "
                                 "Provincia = 'Madrid', NombreEnvio = ?, DireccionEnvio = ?, PoblacionEnvio = ?"),
                  {QStringLiteral("María Ángeles"), QStringLiteral("Fernández de la Torre-Villalobos"),
                   QStringLiteral("Martínez de Aragón"), QStringLiteral("Avenida de la Constitución Española 1978"),
                   QStringLiteral("Alcalá de Henares"), QStringLiteral("Fernández de la Torre-Villalobos, María Ángeles M."),
                   QStringLiteral("Calle del Doctor Fernández de Henares Martín, 12 B"),
                   QStringLiteral("Alcalá de Henares")});
    // The words expected on page 1. The parts not set above come from the header's other fields.
    const QString textos = QStringLiteral(
        "María Ángeles Fernández de la Torre-Villalobos Martínez de Aragón "
        "AV Avenida de la Constitución Española 1978 125 44002 Alcalá de Henares (Madrid) "
        "Fernández de la Torre-Villalobos, María Ángeles M. Calle del Doctor Fernández de Henares Martín, 12 B");
    for (const char* modo : {"No", "Sí"}) {
        SCOPED_TRACE(modo);
        const std::vector<PalabraPdf> palabras = PalabrasDeA12(modo, "f1-largo.pdf", "f1-largo-cantidad.pdf");
        EXPECT_EQ(PalabrasSolapadas(palabras), QStringList());
        // Words as pieces that end at a hyphen, since a line may break after one.
        const auto trozos = [](const QString& texto) {
            QStringList r;
            for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                for (const QString& t : palabra.split(QRegularExpression(QStringLiteral("(?<=-)")), Qt::SkipEmptyParts))
                    r << t;
            return r;
        };
        QStringList vistas;
        for (const PalabraPdf& p : palabras)
            vistas << trozos(p.texto);
        for (const QString& trozo : trozos(textos))
            EXPECT_TRUE(vistas.contains(trozo)) << trozo.toStdString() << "\n" << vistas.join(QLatin1Char(' ')).toStdString();
        // U+2026 is the ellipsis character; its absence means no text was cut short with one.
        EXPECT_FALSE(vistas.join(QLatin1Char(' ')).contains(QChar(0x2026))) << vistas.join(QLatin1Char(' ')).toStdString();
    }
}

// What the firm or the client lacks is left out of page 1 in both layouts: no street type without
// its street, no "Tel.:" without a telephone. The parts they have are printed.
TEST_F(ImprimirFacturaTest, EmptyAddressPartsAndAMissingTelephoneAreLeftOut)
{
    // The firm has no telephone and an empty street but the number 10. The client has the street
    // type CL and a floor and door, but no street or number.
    fac().execute(QStringLiteral("UPDATE Asesoria SET Telefono = NULL, Siglas = 'C', Domicilio = '', Numero = '10', "
                                 "Piso = '', Puerta = ''"));
    fac().execute(QStringLiteral("UPDATE Cabeceras SET Siglas = 'CL', Domicilio = NULL, Numero = NULL, Piso = '3', "
                                 "Puerta = 'B'"));
    for (const char* modo : {"No", "Sí"}) {
        SCOPED_TRACE(modo);
        QStringList vistas;
        for (const PalabraPdf& p : PalabrasDeA12(modo, "f1-sin-calle.pdf", "f1-sin-calle-cantidad.pdf"))
            vistas << p.texto;
        // The words are compared whole, so "C" fails only if it stands alone and not inside a
        // longer word.
        for (const char* ausente : {"Tel.:", "CL", "C"})
            EXPECT_FALSE(vistas.contains(QString::fromLatin1(ausente))) << ausente << "\n" << vistas.join(u' ').toStdString();
        // The floor and the door are expected to print together as "3-B".
        for (const char* presente : {"10", "3-B", "NIF:", "B00000000"})
            EXPECT_TRUE(vistas.contains(QString::fromLatin1(presente))) << presente << "\n" << vistas.join(u' ').toStdString();
    }
}

// A batch whose layout file is missing or damaged stops before it prints anything, with one message
// that names the file, says what is wrong with it and where its weekly copy is (or that there is
// none yet), instead of one message for each invoice.
TEST_F(ImprimirFacturaTest, BatchWithAMissingOrDamagedLayoutPrintsNothingAndSaysSoOnce)
{
    Copias(1);
    for (int numero : {14, 15}) {
        Cabecera(numero);
        Linea(numero, "2023-06-30", "Otra", "5.00");
    }
    const QString programa = t->folders.root() + QStringLiteral("programa/");
    const QString fichero = programa + QStringLiteral("QOXMOD.INI");
    const QString seguridad = app().PathDatos + QStringLiteral("Seguridad/");
    const QString copia = seguridad + QStringLiteral("QOXMOD.INI.Vro");
    QDir().mkpath(programa);
    app().PathAplicacion = programa;
    QFile original(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray diseño = original.readAll();
    const auto escribir = [](const QString& ruta, const QByteArray& bytes) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    const QString nada = QStringLiteral("\r\rNo se ha impreso ninguna factura.");
    const QString conCopia = QStringLiteral("\r\rLa copia de seguridad semanal del diseño está en:\r\r") + copia
                             + QStringLiteral("\r\rCópiela en la carpeta del programa con el nombre QOXMOD.INI.");
    const QString sinCopia = QStringLiteral("\r\rLa copia de seguridad semanal (carpeta ") + seguridad
                             + QStringLiteral(") todavía no tiene ninguna copia del diseño.");
    const QString falta = QStringLiteral("No se encuentra el diseño de las facturas:\r\r") + fichero;
    const QString dañado = QStringLiteral("El diseño de las facturas está dañado:\r\r") + fichero;
    const struct {
        const char* caso;
        // The table covers three cases: a removed file, a file cut in half, and a file cut before
        // its "[Elementos]" section with no backup yet.
        QByteArray contenido;  // empty: no file
        bool hayCopia;
        QString mensaje;
    } casos[] = {
        {"removed", {}, true, falta + nada + conCopia},
        {"cut in half", diseño.left(diseño.size() / 2), true,
         dañado + QStringLiteral("\r\r(Elemento 22 del diseño: falta el dato 11.)") + nada + conCopia},
        {"cut before its elements, no copy yet", diseño.left(diseño.indexOf("[Elementos]")), false,
         dañado + nada + sinCopia},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case sets up its own layout file and backup folder from scratch, so no case depends
        // on the one before.
        QFile::remove(fichero);
        if (!c.contenido.isEmpty())
            escribir(fichero, c.contenido);
        QDir(seguridad).removeRecursively();
        if (c.hayCopia) {
            QDir().mkpath(seguridad);
            escribir(copia, diseño);
        }
        // Jobs from the previous case are cleared, so an empty list proves this case printed
        // nothing.
        t->impresion->jobs.clear();
        prompter().expect(c.mensaje, MsgAnswer::Ok, QStringLiteral("Información"));
        ImprimirFacturas(app(), {ClaveFactura{QStringLiteral("A"), 12}, ClaveFactura{QStringLiteral("A"), 14},
                                 ClaveFactura{QStringLiteral("A"), 15}});
        EXPECT_TRUE(t->impresion->jobs.empty());
        // The problem is reported only through the one expected message, with no error report
        // added.
        EXPECT_TRUE(prompter().errorReports().empty());
    }
}

// A print service that reports no PDF support. Mailing then writes the invoice as HTML.
class SinPdf : public RecordingPrintService {
public:
    bool pdfAvailable() const override { return false; }
};

TEST_F(ImprimirFacturaTest, WithoutPdfTheInvoiceGoesAsHtml)
{
    app().setImpresion(std::make_unique<SinPdf>());
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
    EnviarFacturaEMail(app(), QStringLiteral("A"), 12, Editor());
    const QString html = t->folders.root() + QStringLiteral("correo/A12.html");
    ASSERT_EQ(Correos.size(), 1u);
    EXPECT_EQ(Correos[0].value(3), html);
    // The HTML file contains the invoice's total, so it is the full invoice and not an empty page.
    EXPECT_TRUE(Leer(html).contains(QStringLiteral("133,80")));
}

// " A"12 and "A"12 are two invoices of two clients: mailed one after the other, as PDF or as HTML,
// each goes in a file of its own that holds that invoice, and neither replaces the other.
TEST_F(ImprimirFacturaTest, LeadingBlankSeriesIsMailedInAFileOfItsOwn)
{
    // A second client's header under series " A", number 12, with its own line.
    Insertar(QStringLiteral("Cabeceras"), Leer(SourceDir() + QStringLiteral("/tests/invoicing/data/rpt_fac/cabecera.txt")),
             {QStringLiteral("CanalFactura= A"), QStringLiteral("Email=blas@example.com")});
    fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                 "DescripcionConcepto, ImporteConcepto) "
                                 "VALUES (0, 'F1', ' A', 12, '2023-06-30', 'Serie con blanco', 1000000)"));
    // The PDF pass runs first. SinPdf is installed for the second pass and stays installed.
    for (const bool pdf : {true, false}) {
        if (!pdf)
            app().setImpresion(std::make_unique<SinPdf>());
        Correos.clear();
        for (const QString& canal : {QStringLiteral("A"), QStringLiteral(" A")}) {
            prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
            EnviarFacturaEMail(app(), canal, 12, Editor());
        }
        ASSERT_EQ(Correos.size(), 2u) << pdf;
        const QString a = Correos[0].value(3), blanco = Correos[1].value(3);
        const QString extension = pdf ? QStringLiteral(".pdf") : QStringLiteral(".html");
        EXPECT_EQ(a, t->folders.root() + QStringLiteral("correo/A12") + extension);
        // The leading blank of " A" becomes '_' in the file name. The two invoices therefore get
        // separate files and do not replace each other.
        EXPECT_EQ(blanco, t->folders.root() + QStringLiteral("correo/_A12") + extension);
        const QString textoA = pdf ? TextoPdf(a) : Leer(a);
        const QString textoBlanco = pdf ? TextoPdf(blanco) : Leer(blanco);
        EXPECT_TRUE(textoA.contains(QStringLiteral("Contabilidad mensual"))) << textoA.toStdString();
        EXPECT_FALSE(textoA.contains(QStringLiteral("Serie con blanco")));
        EXPECT_TRUE(textoBlanco.contains(QStringLiteral("Serie con blanco"))) << textoBlanco.toStdString();
        EXPECT_FALSE(textoBlanco.contains(QStringLiteral("Contabilidad mensual")));
    }
    // Both passes together leave four files: each invoice in each format, listed by name.
    EXPECT_EQ(QDir(t->folders.root() + QStringLiteral("correo")).entryList(QDir::Files, QDir::Name),
              (QStringList{"A12.html", "A12.pdf", "_A12.html", "_A12.pdf"}));
}

TEST(FicheroFactura, SeriesSlashStaysInTheFolder)
{
    // A '/' in the series must not create a subfolder, so "A/" gives "A-7". A trailing separator
    // on the folder is not doubled.
    EXPECT_EQ(FicheroFactura(QStringLiteral("/c"), QStringLiteral("A/"), 7, QStringLiteral("pdf")), "/c/A-7.pdf");
    // The trailing blank of "B " is dropped, so the series keeps its plain name.
    EXPECT_EQ(FicheroFactura(QStringLiteral("/c/"), QStringLiteral("B "), 7, QStringLiteral("pdf")), "/c/B7.pdf");
}

// Two invoices never share a file name, whatever their series (of at most two characters) and
// numbers, not even where case does not count; an ordinary series keeps its plain name, and every
// name stays in the folder and is a name any file system takes.
TEST(FicheroFactura, TwoInvoicesNeverShareAName)
{
    const QString c = QStringLiteral("/c");
    const QString pdf = QStringLiteral("pdf");
    EXPECT_EQ(FicheroFactura(c, QStringLiteral("A"), 5, pdf), "/c/A5.pdf");
    EXPECT_EQ(FicheroFactura(c, QStringLiteral("AB"), 5, pdf), "/c/AB5.pdf");
    EXPECT_EQ(FicheroFactura(c, QStringLiteral("Ñ"), 5, pdf), QStringLiteral("/c/Ñ5.pdf"));
    // A series made only of blanks adds nothing before the number.
    EXPECT_EQ(FicheroFactura(c, QStringLiteral("  "), 5, pdf), "/c/5.pdf");
    EXPECT_EQ(FicheroFactura(c, QStringLiteral(" A"), 5, pdf), "/c/_A5.pdf");
    EXPECT_EQ(FicheroFactura(c, QStringLiteral(" A "), 5, pdf), "/c/_A5.pdf") << "the same series";
    // A series ending in a digit gets '_' before the number. "A1" number 5 (A1_5) then cannot
    // clash with "A" number 15 (A15).
    EXPECT_EQ(FicheroFactura(c, QStringLiteral("A1"), 5, pdf), "/c/A1_5.pdf");

    // The series include path separators, characters that are invalid on common file systems,
    // dots, non-ASCII letters, digits and a tab.
    const QStringList series{"",   "A",  " A", "AB", "A/", "A-", "/",  "-",  "_",  " _", "A_", "1",  " 1",
                             "A1", "12", "1A", ".",  "..", "A.", "+",  "+0", "~",  ":",  "\\", "*",  "?",
                             "|",  "<",  "\"", " /", "/1", "%",  "Ñ", "ÑA", "é",  " é", "0",  "00", "\t"};
    QHash<QString, QString> vistos;  // name without regard to case -> the invoice that took it
    for (const QString& serie : series) {
        // The numbers are chosen so that a series ending in a digit could run into them, as "1"
        // with 25 and "12" with 5 would. 2147483647 is the largest 32-bit int.
        for (const std::int64_t numero : {1, 5, 10, 12, 15, 51, 105, 125, 2147483647}) {
            const QString ruta = FicheroFactura(c, serie, numero, pdf);
            const QString factura = QLatin1Char('"') + serie + QStringLiteral("\" ") + QString::number(numero);
            const QFileInfo f(ruta);
            // The name's folder must be exactly `c`, so no series can reach another folder.
            EXPECT_EQ(f.path(), c) << factura.toStdString();
            const QString nombre = f.fileName();
            // A leading dot would make the file hidden and would let "." or ".." stand for a
            // folder.
            EXPECT_FALSE(nombre.startsWith(QLatin1Char('.'))) << factura.toStdString();
            for (const QChar x : nombre)
                EXPECT_TRUE(x.isLetterOrNumber() || QStringLiteral("_-+.").contains(x))
                    << factura.toStdString() << " " << nombre.toStdString();
            // Names are compared in lower case, because a file system that ignores case would
            // treat "a5.pdf" and "A5.pdf" as one file.
            const QString clave = nombre.toLower();
            EXPECT_FALSE(vistos.contains(clave))
                << factura.toStdString() << " and " << vistos.value(clave).toStdString() << ": " << nombre.toStdString();
            vistos.insert(clave, factura);
        }
    }
}

}  // namespace
