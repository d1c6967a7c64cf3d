// The report and printer routines of the printing module without a window: preview size, export
// formats, colouring, data member, the printer entry, the registry and the PDF printer settings,
// and the small utilities.

#include "foundation/rutinas_imp_impresora.h"
#include "foundation/rutinas_imp_informes.h"
#include "platform/report/report_export.h"
#include "tests/support/informe_prueba.h"
#include "tests/support/test_env.h"

#include <QFile>

namespace {

// Gives each application colour a distinct value, so the colouring tests can tell which colour a
// control received. ColorBlanco is plain white.
class RutinasImpInformes : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        AppState& a = app();
        a.ColorTitulo = QColor(1, 1, 1);
        a.ColorBoton = QColor(2, 2, 2);
        a.ColorTexto = QColor(3, 3, 3);
        a.ColorFondo = QColor(4, 4, 4);
        a.ColorTextoCampo = QColor(5, 5, 5);
        a.ColorBlanco = QColor(255, 255, 255);
        a.ColorAcento = QColor(7, 7, 7);
        a.ColorBorde = QColor(8, 8, 8);
    }
};

}  // namespace

TEST(AjustarVentanaInforme, SizesAlwaysAndPlacesOnlyOnTallScreens)
{
    // On the 15360 by 11520 screen the preview is 13000 wide, or 17500 when ancho is set, and 800
    // shorter than the screen. It is centred across and placed 400 from the top, then shifted by
    // izquierda and arriba: (15360 - 13000) / 2 = 1180, plus 50 gives 1230, and 400 + 100 = 500. A
    // wide window starts at (15360 - 17500) / 2 = -1070, and on 20491 the half of 2991 is
    // truncated to 1495.
    struct Caso {
        QSize pantalla;
        int arriba, izquierda;
        bool ancho;
        QRect esperado;
    } casos[] = {
        {{15360, 11520}, 0, 0, false, {1180, 400, 13000, 10720}},
        {{15360, 11520}, 100, 50, false, {1230, 500, 13000, 10720}},
        {{15360, 11520}, 0, 0, true, {-1070, 400, 17500, 10720}},
        {{20491, 11520}, 0, 0, true, {1495, 400, 17500, 10720}},
        {{12000, 8000}, 0, 0, false, {0, 0, 13000, 7200}},
        {{12000, 7000}, 300, 300, true, {0, 0, 17500, 6200}},
    };
    // On the 8000 and 7000 high screens only the size is set, still 800 less than the height, and
    // the offsets are ignored.
    for (const Caso& c : casos) {
        Report r;
        RutinasImp::AjustarVentanaInforme(r, c.arriba, c.izquierda, c.ancho, c.pantalla);
        EXPECT_EQ(r.previewGeometry, c.esperado) << c.pantalla.width() << "x" << c.pantalla.height();
    }
    // A small screen keeps the place the window had.
    Report r;
    // The width becomes 13000 and the height 8000 - 800 = 7200, while the corner at 500,600 stays
    // where it was.
    r.previewGeometry = QRect(500, 600, 100, 100);
    RutinasImp::AjustarVentanaInforme(r, 0, 0, false, {12000, 8000});
    EXPECT_EQ(r.previewGeometry, QRect(500, 600, 13000, 7200));
}

TEST_F(RutinasImpInformes, ColoursByPrefixThenByName)
{
    auto r = InformePrueba::ConNombres();
    // The first pass colours by the given prefix and then by control name. The second pass,
    // ColorearInforme, overrides part of that result. lbc and forma refer to controls inside the
    // same report, so the checks after the second pass see its changes.
    RutinasImp::ColorearControlesInforme(app(), *r, QStringLiteral("#"));
    // Sections are found whatever the case of their name: pagina, PiePagina and PIEPAGINA all
    // resolve.
    ReportSection& pag = *r->section(QStringLiteral("pagina"));
    EXPECT_EQ(pag.control(QStringLiteral("LbTitulo"))->foreColor, app().ColorAcento);
    EXPECT_EQ(pag.control(QStringLiteral("Label1"))->foreColor, QColor(Qt::black));  // white became black
    EXPECT_EQ(pag.control(QStringLiteral("Label2"))->foreColor, app().ColorTexto);
    EXPECT_FALSE(pag.control(QStringLiteral("Label2"))->font.italic);
    EXPECT_EQ(pag.control(QStringLiteral("Etiqueta10"))->foreColor, app().ColorBorde);
    EXPECT_EQ(pag.control(QStringLiteral("LbRemesa"))->foreColor, QColor(Qt::red));  // no prefix of the table
    const ReportControl& lbc = *pag.control(QStringLiteral("LbCodigo"));
    EXPECT_EQ(lbc.foreColor, app().ColorBlanco);
    EXPECT_EQ(lbc.backColor, app().ColorBoton);
    EXPECT_EQ(lbc.backStyle, BackStyle::Opaque);
    const ReportControl& forma = *pag.control(QStringLiteral("Forma2"));
    EXPECT_EQ(forma.backColor, app().ColorBoton);
    EXPECT_EQ(forma.borderColor, app().ColorBoton);
    EXPECT_EQ(forma.backStyle, BackStyle::Opaque);
    EXPECT_EQ(forma.borderStyle, BorderStyle::Transparent);
    // Bound text boxes in the detail get the field-text colour, a border in the background colour
    // and a white fill, whatever their name prefix.
    for (const char* nombre : {"Texto1", "txtNif"}) {
        const ReportControl& tx = *r->section(QStringLiteral("Detalle"))->control(QString::fromLatin1(nombre));
        EXPECT_EQ(tx.foreColor, app().ColorTextoCampo) << nombre;
        EXPECT_EQ(tx.borderColor, app().ColorFondo) << nombre;
        EXPECT_EQ(tx.backColor, app().ColorBlanco) << nombre;
    }
    EXPECT_EQ(r->section(QStringLiteral("PiePagina"))->control(QStringLiteral("FuncionTotal"))->foreColor,
              app().ColorTextoCampo);

    RutinasImp::ColorearInforme(app(), *r);
    const ReportControl& titulo = *pag.control(QStringLiteral("LbTitulo"));
    EXPECT_EQ(titulo.foreColor, app().ColorBlanco);
    EXPECT_EQ(titulo.backColor, app().ColorAcento);
    EXPECT_EQ(titulo.backStyle, BackStyle::Opaque);
    EXPECT_EQ(titulo.alignment, Alignment::Center);
    // After the second pass, LbCodigo's fill moves from ColorBoton to ColorTitulo, and the shape
    // switches to a white fill with a solid accent border.
    EXPECT_EQ(lbc.backColor, app().ColorTitulo);
    EXPECT_EQ(lbc.foreColor, QColor(255, 255, 255));
    EXPECT_EQ(forma.backColor, app().ColorBlanco);
    EXPECT_EQ(forma.borderColor, app().ColorAcento);
    EXPECT_EQ(forma.borderStyle, BorderStyle::Solid);
    ReportSection& pie = *r->section(QStringLiteral("PIEPAGINA"));
    EXPECT_EQ(pie.control(QStringLiteral("Forma1"))->backColor, app().ColorBorde);
    EXPECT_EQ(pie.control(QStringLiteral("Etiqueta9"))->foreColor, app().ColorBlanco);
    EXPECT_EQ(pie.control(QStringLiteral("LbEmpresa"))->foreColor, app().ColorBlanco);

    // A report without these sections and controls is left alone.
    Report vacio;
    vacio.addSection(SectionKind::Detail, QStringLiteral("Section1"), 100)
        .addLabel(QStringLiteral("Label1"), {0, 0, 10, 10}, QString());
    RutinasImp::ColorearControlesInforme(app(), vacio, QStringLiteral("#"));
    RutinasImp::ColorearInforme(app(), vacio);
    EXPECT_EQ(vacio.section(1)->control(1)->foreColor, app().ColorTexto);
}

TEST_F(RutinasImpInformes, DataMemberReachesTheReportAndItsBoundControls)
{
    auto r = InformePrueba::ConNombres();
    // The data member is set on the report and copied to controls bound to data, here Texto1 in
    // the detail and FuncionTotal in the page footer. A label such as Label1 keeps an empty one.
    RutinasImp::AsignarDataMember(*r, QStringLiteral("CabecerasTMP"));
    EXPECT_EQ(r->dataMember, QStringLiteral("CabecerasTMP"));
    EXPECT_EQ(r->section(QStringLiteral("Detalle"))->control(QStringLiteral("Texto1"))->dataMember,
              QStringLiteral("CabecerasTMP"));
    EXPECT_EQ(r->section(QStringLiteral("PiePagina"))->control(QStringLiteral("FuncionTotal"))->dataMember,
              QStringLiteral("CabecerasTMP"));
    EXPECT_TRUE(r->section(QStringLiteral("Pagina"))->control(QStringLiteral("Label1"))->dataMember.isEmpty());
}

TEST_F(RutinasImpInformes, ExportFormatsOfferedUnderTheirDescriptions)
{
    auto r = InformePrueba::Informe();
    RutinasImp::AñadirFormatosExportacion(*r);
    // The second call is deliberate: the count staying at five shows that repeating it adds no
    // duplicate formats.
    RutinasImp::AñadirFormatosExportacion(*r);
    const ExportFormat* xls = ReportExport::formatByKey(*r, QStringLiteral("RptXls"));
    const ExportFormat* doc = ReportExport::formatByKey(*r, QStringLiteral("RptDoc"));
    ASSERT_TRUE(xls && doc);
    EXPECT_EQ(r->exportFormats.size(), 5u);
    EXPECT_EQ(xls->description, QStringLiteral("Documento Excel (*.xls)"));
    EXPECT_EQ(xls->filter, QStringLiteral("*.XLS"));
    EXPECT_EQ(xls->kind, ExportFormat::Kind::Html);
    // The XLS export is HTML built from this page template. Its title and body markers are filled
    // in when the report is rendered.
    EXPECT_EQ(xls->pageTemplate,
              QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE><!--MSDBRPT_Template_Title--></TITLE>\r\n<BODY>\r\n"
                             "<!--MSDBRPT_Template_Body-->\r\n</BODY>\r\n</HTML>"));
    EXPECT_EQ(doc->description, QStringLiteral("Documento Word (*.doc)"));
    EXPECT_EQ(doc->filter, QStringLiteral("*.DOC"));
    EXPECT_EQ(doc->kind, ExportFormat::Kind::Text);

    // Rendering three rows with the XLS template puts the report title inside TITLE and a table
    // inside BODY.
    const QString page = QString::fromUtf8(ReportExport::html(*r, InformePrueba::Datos(3), xls->pageTemplate));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>Informe de prueba</TITLE>\r\n<BODY>\r\n<TABLE>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</TABLE>\r\n</BODY>\r\n</HTML>")));
}

TEST(SepararDriverPuerto, SplitsAtTheFirstTwoCommas)
{
    struct Caso {
        const char* entrada;
        const char* driver;
        const char* puerto;
    } casos[] = {
        {"winspool,Ne01:,15,45", "winspool", "Ne01:"},
        {"winspool,LPT1:", "winspool", ""},
        {"winspool", "", ""},
        {"", "", ""},
        {",,", "", ""},
    };
    for (const Caso& c : casos) {
        // Both outputs start non-empty, so every case also shows that they are overwritten.
        QString driver = QStringLiteral("x"), puerto = QStringLiteral("y");
        // Driver and port are only filled when the entry has two commas. With one comma or none,
        // both come back empty, and anything after the second comma is dropped.
        RutinasImp::SepararDriverPuerto(QString::fromUtf8(c.entrada), driver, puerto);
        EXPECT_EQ(driver.toStdString(), c.driver) << c.entrada;
        EXPECT_EQ(puerto.toStdString(), c.puerto) << c.entrada;
    }
}

TEST_F(RutinasImpInformes, RegistryValuesByType)
{
    RegistryStore almacen = RegistryStore::of(app().locations);
    const QString clave = QStringLiteral("Software\\Prueba");
    ASSERT_EQ(almacen.createKey(RegistryStore::Hive::CurrentUser, clave), 0);
    RegistryStore::Value binario;
    binario.type = RegistryStore::Binary;
    binario.bytes = QByteArray("\x01\x02", 2);
    ASSERT_EQ(almacen.setValue(RegistryStore::Hive::CurrentUser, clave, QStringLiteral("Bin"), binario), 0);
    const RutinasImp::ClaveRegistro k{almacen, RegistryStore::Hive::CurrentUser, clave};
    // Type 1 stores text as given, blanks included. Type 4 stores 4294967295, the largest unsigned
    // 32-bit value. Type 3 is refused with a non-zero code.
    EXPECT_EQ(RutinasImp::EscribirValorClave(k, QStringLiteral("Texto"), 1, QStringLiteral("  con blancos ")), 0);
    EXPECT_EQ(RutinasImp::EscribirValorClave(k, QStringLiteral("Numero"), 4, 4294967295LL), 0);
    EXPECT_EQ(RutinasImp::EscribirValorClave(k, QStringLiteral("Otro"), 3, QStringLiteral("x")), 87);

    struct Caso {
        const char* nombre;
        long resultado;
        QVariant valor;
    } casos[] = {
        {"texto", 0, QStringLiteral("  con blancos ")},
        {"Numero", 0, QVariant(quint32(4294967295u))},
        {"Bin", -1, QStringLiteral("intacto")},
        {"NoExiste", 2, QStringLiteral("intacto")},
    };
    // Value names match whatever their case, so "texto" finds Texto. A number comes back as
    // quint32, a binary value gives -1 and a missing name gives 2. In both failing cases the out
    // value keeps its earlier content.
    for (const Caso& c : casos) {
        QVariant v = QStringLiteral("intacto");
        EXPECT_EQ(RutinasImp::ConsultarValorClave(k, QString::fromLatin1(c.nombre), v), c.resultado) << c.nombre;
        EXPECT_EQ(v, c.valor) << c.nombre;
    }
    // The number is returned as text, and a missing key gives an empty string.
    EXPECT_EQ(RutinasImp::LeerValorRegistro(app(), clave, QStringLiteral("NUMERO")), QStringLiteral("4294967295"));
    EXPECT_EQ(RutinasImp::LeerValorRegistro(app(), QStringLiteral("Software\\Falta"), QStringLiteral("x")), QString());
    // A missing key is never created.
    EXPECT_EQ(RutinasImp::GrabarValorRegistro(app(), QStringLiteral("Software\\Falta"), QStringLiteral("x"),
                                              QStringLiteral("1"), 1),
              2);
    EXPECT_FALSE(almacen.keyExists(RegistryStore::Hive::CurrentUser, QStringLiteral("Software\\Falta")));
    // Key paths match without regard to case, so software\PRUEBA writes into the key created as
    // Software\Prueba.
    EXPECT_EQ(RutinasImp::GrabarValorRegistro(app(), QStringLiteral("software\\PRUEBA"), QStringLiteral("x"),
                                              QStringLiteral("1"), 1),
              0);
}

TEST_F(RutinasImpInformes, PdfPrinterSettingsAreSavedAndRestored)
{
    const QString pdf = QStringLiteral("Software\\PDFPrint");
    RegistryStore almacen = RegistryStore::of(app().locations);

    // Without the key nothing is written, not even the file.
    RutinasImp::ConfigurarPDF24(app());
    RutinasImp::RestaurarPDF24(app());
    EXPECT_FALSE(QFile::exists(almacen.path()));
    EXPECT_EQ(RutinasImp::DirectorioPDF24(app()), QString());
    // With the key absent, the folder reads as empty, the check still passes and no message is
    // shown to the user.
    EXPECT_TRUE(RutinasImp::ComprobarPDF24(app()));
    EXPECT_TRUE(prompter().shown().empty());

    ASSERT_EQ(almacen.createKey(RegistryStore::Hive::CurrentUser, pdf), 0);
    auto leer = [&](const char* nombre) { return RutinasImp::LeerValorRegistro(app(), pdf, QString::fromLatin1(nombre)); };
    RutinasImp::GrabarValorRegistro(app(), pdf, QStringLiteral("PDFPrinterAutoSaveDir"), QStringLiteral("/home/u/pdf"), 1);
    RutinasImp::GrabarValorRegistro(app(), pdf, QStringLiteral("PDFPrinterAutoSaveFilename"), QStringLiteral("Mio"), 1);

    // A restore with no set-up before it writes empty values.
    RutinasImp::RestaurarPDF24(app());
    EXPECT_EQ(leer("PDFPrinterAutoSaveDir"), QString());
    EXPECT_EQ(leer("PDFPrinterAutoSaveFilename"), QString());

    RutinasImp::GrabarValorRegistro(app(), pdf, QStringLiteral("PDFPrinterAutoSaveDir"), QStringLiteral("/home/u/pdf"), 1);
    RutinasImp::GrabarValorRegistro(app(), pdf, QStringLiteral("PDFPrinterAutoSaveFilename"), QStringLiteral("Mio"), 1);
    // Configuring saves the user's folder and file name, then points auto-save at the temporary
    // folder under the name VroTmp, with progress shown and the folder not opened.
    RutinasImp::ConfigurarPDF24(app());
    EXPECT_EQ(leer("PDFPrinterAutoSave"), QStringLiteral("1"));
    EXPECT_EQ(leer("PDFPrinterAutoSaveShowProgress"), QStringLiteral("1"));
    EXPECT_EQ(leer("PDFPrinterAutoSaveOpenDir"), QStringLiteral("0"));
    EXPECT_EQ(leer("PDFPrinterAutoSaveDir"), t->folders.tempDir());
    EXPECT_EQ(leer("PDFPrinterAutoSaveFilename"), QStringLiteral("VroTmp"));
    // Restoring brings back the saved folder and name but leaves PDFPrinterAutoSave at 1.
    RutinasImp::RestaurarPDF24(app());
    EXPECT_EQ(leer("PDFPrinterAutoSaveDir"), QStringLiteral("/home/u/pdf"));
    EXPECT_EQ(leer("PDFPrinterAutoSaveFilename"), QStringLiteral("Mio"));
    EXPECT_EQ(leer("PDFPrinterAutoSave"), QStringLiteral("1"));
}

TEST(RutinasImpUtilidades, SmallRoutines)
{
    EXPECT_EQ(RutinasImp::BooleanoATexto(false), QStringLiteral("0"));
    EXPECT_EQ(RutinasImp::BooleanoATexto(true), QStringLiteral("1"));
    // A drive-letter path counts as local, and a path starting with two backslashes counts as a
    // network path.
    EXPECT_TRUE(RutinasImp::NoEsRutaRed(QStringLiteral("C:\\Datos\\")));
    EXPECT_FALSE(RutinasImp::NoEsRutaRed(QStringLiteral("\\\\servidor\\datos")));
}

TEST_F(RutinasImpInformes, PreviewSequenceWithoutWindowsRecordsOneLandscapeJob)
{
    app().NombreEmpresa = QStringLiteral("Asesoría");
    auto r = InformePrueba::ConNombres();
    ReportData filas({QStringLiteral("Fecha"), QStringLiteral("Nif"), QStringLiteral("Importe")});
    filas.addRow({QDate(2023, 1, 2), QStringLiteral("1Z"), Currency::fromUnits(3)});
    RutinasImp::PasosInforme pasos;
    pasos.ancho = true;
    RutinasImp::ConfigurarImpresora(app(), 1, 2);
    RutinasImp::MostrarInforme(app(), *r, filas, pasos);
    // The orientation follows the second argument of ConfigurarImpresora, 2 giving landscape and 1
    // portrait, even though pasos.ancho stays set for both jobs. The test printing back end
    // records each job instead of opening a window.
    RutinasImp::ConfigurarImpresora(app(), 1, 1);
    RutinasImp::MostrarInforme(app(), *r, filas, pasos);

    const auto& jobs = t->impresion->jobs;
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].preview);
    EXPECT_EQ(jobs[0].title, QStringLiteral("Listado de prueba"));
    EXPECT_EQ(jobs[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(jobs[0].duplex, Duplex::Simplex);
    EXPECT_EQ(jobs[0].rows, 1);
    EXPECT_EQ(jobs[1].orientation, QPageLayout::Portrait);
    // ancho gives the 17500-wide preview, the print date comes from the test environment's clock,
    // and LbEmpresa is filled with NombreEmpresa.
    EXPECT_EQ(r->previewGeometry.width(), 17500);
    EXPECT_EQ(r->printDate, QDateTime(QDate(2023, 6, 15), QTime(10, 0)));
    EXPECT_EQ(r->section(QStringLiteral("PiePagina"))->control(QStringLiteral("LbEmpresa"))->caption,
              QStringLiteral("Asesoría"));
}

TEST_F(RutinasImpInformes, TheUsualPrinterEntryMakesThePrinterTheProgramsOne)
{
    t->impresion->systemPrinters = {{QStringLiteral("Oficina"), QStringLiteral("winspool,Ne01:,15,45")},
                                    {QStringLiteral("Sin puerto"), QStringLiteral("winspool,LPT1:")},
                                    {QStringLiteral("Sin coma"), QStringLiteral("winspool")}};
    t->impresion->current = QStringLiteral("Anterior");
    // Entries without a port after the first comma return codes other than the full entry's and
    // leave Anterior as the current printer.
    EXPECT_EQ(RutinasImp::EstablecerImpresoraDefecto(app(), QStringLiteral("Sin puerto")), 14);
    EXPECT_EQ(RutinasImp::EstablecerImpresoraDefecto(app(), QStringLiteral("Sin coma")), 8);
    EXPECT_EQ(t->impresion->current, QStringLiteral("Anterior"));
    // Only the entry with both a driver and a port, Oficina, becomes the current printer.
    EXPECT_EQ(RutinasImp::EstablecerImpresoraDefecto(app(), QStringLiteral("Oficina")), 20);
    EXPECT_EQ(t->impresion->current, QStringLiteral("Oficina"));
}

