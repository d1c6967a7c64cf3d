// The client list, the client card and the bank and general-concept lists, without windows: the
// answer of the range window, the rows of each report, the card's print jobs and the PDFs read
// back with pdftotext.

#include "collections/listados_ficha.h"
#include "tests/collections/ficha_fixture.h"
#include "tests/support/palabras_pdf.h"


namespace {

using namespace RutinasImp;
using ficha_fixture::FichaTest;

// Exercises the client list, the client card and the bank and general-concept lists against the
// fixture's databases, a recording print service and a prompter that expects its messages.
// ResultadoLimitesCod builds the range answer and LeerLimitesCod reads it back.
// FilasContribuyentes turns a range into report rows, ListarContribuyentes and ListarSubFicha turn
// rows into print jobs, and ImprimirFicha sends the cover and each chosen section as separate
// jobs. Tests check the recorded jobs' title, preview flag, rows and pages, and the extracted PDF
// text in PdfTexto. Loaded card reports stay in app().informesFicha until DescargarInformesFicha
// or closing the databases releases them; Codigos gathers the Codigo column so row order compares
// as one list.
QStringList Codigos(const ReportData& filas)
{
    QStringList c;
    for (int i = 0; i < filas.rowCount(); ++i)
        c << filas.value(i, QStringLiteral("Codigo")).toString();
    return c;
}

// The answer is three comma-separated fields, with each code padded with blanks to nine
// characters: "A1" becomes "A1" plus seven blanks. A longer code is cut, so "ABCDEFGHIJK" becomes
// "ABCDEFGHI". Reading the answer back drops the padding and recovers the order.
TEST(LimitesCodTexto, TheAnswerPadsEachCodeToNineAndReadsBack)
{
    struct Caso {
        const char* desde;
        const char* hasta;
        OrdenClientes orden;
        const char* texto;
    } casos[] = {
        {"", "ZZZZZZZZZ", OrdenClientes::Codigo, "         ,ZZZZZZZZZ,Codigo"},
        {"A1", "B2", OrdenClientes::Nif, "A1       ,B2       ,Nif"},
        {"Ñ-1", "ÇZ", OrdenClientes::Apellido1, "Ñ-1      ,ÇZ       ,Apellido1"},
        {"ABCDEFGHIJK", "X", OrdenClientes::Codigo, "ABCDEFGHI,X        ,Codigo"},  // cut to nine
    };
    for (const Caso& c : casos) {
        const QString texto = ResultadoLimitesCod({QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta), c.orden});
        EXPECT_EQ(texto, QString::fromUtf8(c.texto));
        const LimitesClientes l = LeerLimitesCod(texto);
        // Only Desde needs left(9) here, because only that side of the fourth case is longer than
        // nine.
        EXPECT_EQ(l.Desde, QString::fromUtf8(c.desde).left(9));
        // Every Hasta in the table fits in nine characters, so it must come back exactly as typed.
        EXPECT_EQ(l.Hasta, QString::fromUtf8(c.hasta));
        EXPECT_EQ(l.Orden, c.orden);
    }
    // The order field comes from the fixed list whatever the text holds.
    EXPECT_EQ(LeerLimitesCod(QStringLiteral("A        ,B        ,Nif; DROP TABLE x")).Orden, OrdenClientes::Codigo);
    // An empty order field also falls back to Codigo rather than failing.
    EXPECT_EQ(LeerLimitesCod(QStringLiteral("A        ,B        ,")).Orden, OrdenClientes::Codigo);

    // Blanks count as empty. Both sides empty is reported as missing, while one filled side,
    // either the start or the end, is enough.
    EXPECT_TRUE(FaltaLimite(QStringLiteral("  "), QString()));
    EXPECT_FALSE(FaltaLimite(QString(), QStringLiteral("ZZZZZZZZZ")));
    EXPECT_FALSE(FaltaLimite(QStringLiteral("A"), QString()));
}

// C1 to C4 belong to this program and every other client in the fixture belongs to others, so each
// full range yields exactly these four codes, only reordered by the chosen field.
TEST_F(FichaTest, TheClientListHasOnlyThisProgramsClientsInTheChosenOrder)
{
    struct Caso {
        const char* desde;
        const char* hasta;
        OrdenClientes orden;
        QStringList codigos;
    } casos[] = {
        {"", "ZZZZZZZZZ", OrdenClientes::Codigo, {"C1", "C2", "C3", "C4"}},
        {"", "ZZZZZZZZZ", OrdenClientes::Nif, {"C2", "C3", "C1", "C4"}},
        {"", "ZZZZZZZZZ", OrdenClientes::Apellido1, {"C3", "C1", "C2", "C4"}},
        {"C2", "C3", OrdenClientes::Codigo, {"C2", "C3"}},
        // Typed backwards: the same clients, in descending order of the chosen field.
        {"C3", "C2", OrdenClientes::Codigo, {"C3", "C2"}},
        {"ZZZZZZZZZ", "", OrdenClientes::Nif, {"C4", "C1", "C3", "C2"}},
        {"c4", "c3", OrdenClientes::Apellido1, {"C4", "C3"}},
        {"O'B", "ZZ", OrdenClientes::Codigo, {}},  // a quote is a character like any other
    };
    for (const Caso& c : casos) {
        const ReportData filas = FilasContribuyentes(app(), {QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta), c.orden});
        // The message names the range and the order field, so a failing case can be told apart
        // within the loop.
        EXPECT_EQ(Codigos(filas), c.codigos) << c.desde << ".." << c.hasta << " " << CampoOrden(c.orden).toStdString();
    }
    // vNom is the printed name built from surnames and first name, checked on the first row in
    // code order.
    const ReportData todos = FilasContribuyentes(app(), {QString(), QStringLiteral("ZZZZZZZZZ"), OrdenClientes::Codigo});
    EXPECT_EQ(todos.value(0, QStringLiteral("vNom")).toString(), QStringLiteral("Ibáñez Ruiz, Ana"));
}

// Names as they print everywhere, "Apellidos, Nombre": a blank or missing part leaves no run of blanks.
TEST_F(FichaTest, TheClientListShowsNamesAsTheyPrint)
{
    // Each case rewrites C1's name fields, and the next case then overwrites them, so the cases do
    // not depend on one another.
    const struct {
        const char* apellido1;
        const char* apellido2;  // null: Null in the table
        const char* nombre;
        const char* visto;
    } casos[] = {
        {"Ruiz", " ", "Lucía", "Ruiz, Lucía"},
        {"Ruiz", nullptr, "Lucía", "Ruiz, Lucía"},
        {" Ruiz ", "Gil", "Lucía ", "Ruiz Gil, Lucía"},
        {"Construcciones Pérez, S.L.", "", " ", "Construcciones Pérez, S.L."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.visto);
        // A null apellido2 is bound as a null DbValue, which tests a missing second surname as
        // well as a blank one.
        app().BDGeneral->execute(QStringLiteral("UPDATE Contribuyentes SET Apellido1 = ?, Apellido2 = ?, Nombre = ? "
                                                "WHERE Codigo = 'C1'"),
                                 {QString::fromUtf8(c.apellido1),
                                  c.apellido2 ? DbValue(QString::fromUtf8(c.apellido2)) : DbValue(),
                                  QString::fromUtf8(c.nombre)});
        // A one-code range, C1 to C1, isolates the updated client.
        const ReportData filas =
            FilasContribuyentes(app(), {QStringLiteral("C1"), QStringLiteral("C1"), OrdenClientes::Codigo});
        ASSERT_EQ(filas.rowCount(), 1);
        EXPECT_EQ(filas.value(0, QStringLiteral("vNom")).toString(), QString::fromUtf8(c.visto));
    }
    // The last case's update is still in place, so the printed list must keep a surname that
    // already holds a comma whole, with no trailing separator.
    ListarContribuyentes(app(), ResultadoLimitesCod({QStringLiteral("C1"), QStringLiteral("C1"), OrdenClientes::Codigo}));
    EXPECT_TRUE(PdfTexto.contains(QString::fromUtf8("Construcciones Pérez, S.L."))) << PdfTexto.toStdString();
}

// Seventy extra clients plus the fixture's four give the 74 rows and the two pages checked below.
TEST_F(FichaTest, TheClientListPdfShowsItsTitleRowsAndPageCount)
{
    {
        // Enough clients for a second page.
        for (int i = 0; i < 70; ++i)
            bd_fixture::InsertarCliente(*app().BDGeneral, QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("Relleno"), QStringLiteral("Uno"));
    }
    ListarContribuyentes(app(), ResultadoLimitesCod({QString(), QStringLiteral("ZZZZZZZZZ"), OrdenClientes::Codigo}));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    const RecordingPrintService::Job& j = t->impresion->jobs[0];
    EXPECT_TRUE(j.preview);
    EXPECT_EQ(j.title, QStringLiteral("Listado de Clientes"));
    EXPECT_EQ(j.orientation, QPageLayout::Portrait);
    EXPECT_EQ(j.rows, 74);
    EXPECT_EQ(j.pages, 2);
    for (const char* esperado : {"Listado de Clientes", "Apellidos y Nombre", "C.Pos.", "33333333P", "Ibáñez Ruiz, Ana",
                                 "Álvarez Pons, Marta", "28001", "910000001", "Página 1 de 2", "Página 2 de 2",
                                 "Asesoría Peña", "15-06-2023"})
        EXPECT_TRUE(PdfTexto.contains(QString::fromUtf8(esperado))) << esperado;
    // Texts from other programs' clients must not reach the PDF.
    for (const char* ausente : {"Mazerine", "Nevoria", "Ajeno"})
        EXPECT_FALSE(PdfTexto.contains(QString::fromUtf8(ausente))) << ausente;
}

// A 50-character surname, a long street and "Alcalá de Henares" keep to their columns' one line:
// cut with "…" where a column is narrower, never drawn over the next client's row.
TEST_F(FichaTest, TheClientListKeepsLongTextsToTheirColumns)
{
    // C1 and C2 get the same long values, so two neighbouring rows carry them and any overflow
    // would run into the next row.
    app().BDGeneral->execute(QStringLiteral("UPDATE Contribuyentes SET Apellido1 = ?, Domicilio = ?, Poblacion = ? "
                                            "WHERE Codigo IN ('C1', 'C2')"),
                             {QStringLiteral("Fernández de la Torre-Villalobos Martínez de Aragó"),
                              QStringLiteral("Avenida de la Constitución Española 1978"), QStringLiteral("Alcalá de Henares")});
    ListarContribuyentes(app(), ResultadoLimitesCod({QString(), QStringLiteral("ZZZZZZZZZ"), OrdenClientes::Codigo}));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    // The PDF's positioned words are expected to show no overlaps at all.
    EXPECT_EQ(PalabrasSolapadas(PalabrasPdf(UltimoPdf)), QStringList());
    // Only leading words are sought because the rest of each long text may be cut with an
    // ellipsis.
    for (const char* esperado : {"Fernández de la", "Avenida de la", "Alcalá", "Zapata Mas, Eva"})
        EXPECT_TRUE(PdfTexto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << PdfTexto.toStdString();
}

// A range of codes with none of this program's clients says so instead of previewing a blank page.
TEST_F(FichaTest, TheClientListOfARangeWithoutClientsSaysSo)
{
    // vacia marks the ranges expected to hold none of this program's clients.
    const struct {
        const char* desde;
        const char* hasta;
        bool vacia;
    } casos[] = {
        {"X1", "X9", true},
        {"M1", "N1", true},  // clients of other programs only
        {"C2", "C3", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.desde);
        // The job count is taken before each call, so each case checks only the job it adds.
        const std::size_t trabajos = t->impresion->jobs.size();
        // The no-data message is expected only for empty ranges; allAnswered then confirms it was
        // actually shown.
        if (c.vacia)
            prompter().expect(QStringLiteral("No hay datos para listar con estos límites."));
        ListarContribuyentes(app(), ResultadoLimitesCod({QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta),
                                                          OrdenClientes::Codigo}));
        EXPECT_EQ(t->impresion->jobs.size(), trabajos + (c.vacia ? 0 : 1));
        EXPECT_TRUE(prompter().allAnswered());
    }
}

// Closing the general database makes the read fail. Exactly one error report and no job are
// expected.
TEST_F(FichaTest, TheClientListReportsAReadErrorAndShowsNothing)
{
    prompter().allowErrorReports();
    app().BDGeneral->close();
    ListarContribuyentes(app(), ResultadoLimitesCod({QString(), QStringLiteral("ZZZZZZZZZ"), OrdenClientes::Codigo}));
    EXPECT_TRUE(t->impresion->jobs.empty());
    ASSERT_EQ(prompter().errorReports().size(), 1u);
}

TEST_F(FichaTest, MasterListsAlwaysPreviewAndOtherKindsDoNothing)
{
    // Printer dialog asked for and no preview: kinds 10 and 50 preview all the same.
    EXPECT_TRUE(ListarSubFicha(app(), kListaBancos, QString(), QString(), true, false));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_TRUE(t->impresion->jobs[0].preview);
    EXPECT_EQ(t->impresion->jobs[0].title, QStringLiteral("Listado de Bancos"));
    for (const char* esperado : {"Listado de Bancos", "Datos Bancarios", "Banco Uno", "Caja Dos", "Soria", "2100",
                                 "0200051332", "Asesoría Peña"})
        EXPECT_TRUE(PdfTexto.contains(QString::fromUtf8(esperado))) << esperado;
    // The rows appear in this order, so position in the text is compared as well as presence.
    EXPECT_LT(PdfTexto.indexOf(QStringLiteral("Banco Uno")), PdfTexto.indexOf(QStringLiteral("Caja Dos")));

    EXPECT_TRUE(ListarSubFicha(app(), kListaConceptosGen, QString(), QString(), false, false));
    ASSERT_EQ(t->impresion->jobs.size(), 2u);
    EXPECT_TRUE(t->impresion->jobs[1].preview);
    EXPECT_EQ(t->impresion->jobs[1].title, QStringLiteral("Listado de Conceptos Generales"));
    EXPECT_TRUE(PdfTexto.contains(QStringLiteral("1.234,56")));
    EXPECT_LT(PdfTexto.indexOf(QStringLiteral("Contabilidad")), PdfTexto.indexOf(QStringLiteral("Honorarios mensuales")));
    // The master lists leave no card section loaded: either no card reports at all, or an empty
    // data section.
    EXPECT_FALSE(app().informesFicha && app().informesFicha->apartados[0].informe);

    // The values on each side of 10 and 50 are rejected with false and add no job, even with a
    // client code and preview requested.
    for (int tipo : {-1, 3, 9, 11, 49, 51})
        EXPECT_FALSE(ListarSubFicha(app(), tipo, QStringLiteral("C1"), QString(), false, true)) << tipo;
    EXPECT_EQ(t->impresion->jobs.size(), 2u);
}

TEST_F(FichaTest, TheDataCardPdfShowsTheWholeRecord)
{
    EXPECT_TRUE(ListarSubFicha(app(), kFichaDatos, QStringLiteral("C1"), QStringLiteral("C1 - x"), false, true));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].title, QStringLiteral("Ficha - Datos del Cliente"));
    // Whitespace is collapsed on both sides because pdftotext's spacing between columns varies.
    for (const char* esperado : {"Datos del Cliente", "Código  C1", "Listado Ficha del Cliente - QOX",
                                 "Datos Identificativos", "33333333P", "Ibáñez", "Ruiz", "Ana", "Mayor", "Madrid",
                                 "Porcentajes", "Criterios de Selección", "Datos de envio de la factura", "Notas",
                                 "Cliente desde 2001", "Asesoría Peña"})
        EXPECT_TRUE(PdfTexto.simplified().contains(QString::fromUtf8(esperado).simplified())) << esperado;
    // The section stays loaded until it is released.
    ASSERT_TRUE(app().informesFicha);
    // apartados[0] holds the data section, which stays loaded after its job.
    EXPECT_TRUE(app().informesFicha->apartados[0].informe);

    ListarSubFicha(app(), kFichaIncidencias, QStringLiteral("C1"), QStringLiteral("C1 - Ibáñez Ruiz, Ana"), false, true);
    EXPECT_EQ(t->impresion->jobs.back().title, QStringLiteral("Ficha - Incidencias"));
    for (const char* esperado : {"Código  C1 - Ibáñez Ruiz, Ana", "Datos de la Incidencia", "Alta censal", "15-03-2023",
                                 "120,50"})
        EXPECT_TRUE(PdfTexto.simplified().contains(QString::fromUtf8(esperado).simplified())) << esperado;
}

TEST_F(FichaTest, TheCardPrintsTheCoverAndEachSectionInOrderOnThePrinterChosen)
{
    prompter().expect(kFichaEnviada, MsgAnswer::Ok, QStringLiteral("Información"));
    // Only Portada is set explicitly; the default sections give the three section jobs that follow
    // the cover.
    ApartadosFicha todo;
    todo.Portada = true;
    EXPECT_EQ(ImprimirFicha(app(), QStringLiteral("C1"), QStringLiteral("Ibáñez Ruiz Ana"), todo), ResultadoFicha::Impresa);
    const auto& jobs = t->impresion->jobs;
    ASSERT_EQ(jobs.size(), 4u);
    const char* titulos[] = {"Ficha - Portada", "Ficha - Datos del Cliente", "Ficha - Conceptos", "Ficha - Incidencias"};
    // Expected rows per job: the cover has none, the data card one record, and the concepts and
    // incidents two and one in the fixture.
    const int filas[] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(jobs[i].preview);
        EXPECT_FALSE(jobs[i].options.showDialog);  // the one dialog came first
        EXPECT_EQ(jobs[i].title, QString::fromUtf8(titulos[i]));
        EXPECT_EQ(jobs[i].rows, filas[i]) << titulos[i];
        EXPECT_EQ(jobs[i].pages, 1);
    }
    // The cover carries its labels and the print date at its foot.
    ASSERT_TRUE(app().informesFicha->portada);
    const QString portada = t->folders.root() + QStringLiteral("portada.pdf");
    // The loaded cover is written again with empty data so its fixed texts can be read back
    // separately.
    ASSERT_TRUE(ReportExport::writePdf(*app().informesFicha->portada, ReportData(), portada));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {portada, QStringLiteral("-")});
    // The wait is bounded at sixty seconds, so a stuck pdftotext cannot hang the test.
    p.waitForFinished(60000);
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char* esperado : {"FICHA del CLIENTE", "Código C1", "Ibáñez Ruiz Ana", "Asesoría Peña", "Cobrix 2023",
                                 "Fecha de impresión: 15-06-2023"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // Released when the databases close.
    bool liberados = false;
    // The release hook is wrapped so the test can see that CerrarBDs calls it.
    app().DescargarInformesFicha = [&] {
        DescargarInformesFicha(app());
        liberados = true;
    };
    RutinasGen::CerrarBDs(app());
    EXPECT_TRUE(liberados);
    EXPECT_FALSE(app().informesFicha);
    DescargarInformesFicha(app());  // nothing loaded: nothing happens
}

TEST_F(FichaTest, TheCardWithoutSectionsACancelledDialogOrNoRows)
{
    // All three sections are off; the cover alone does not count as something to print.
    ApartadosFicha ninguno;
    ninguno.Apartados = {false, false, false};
    ninguno.Portada = true;
    prompter().expect(kSinApartados);
    EXPECT_EQ(ImprimirFicha(app(), QStringLiteral("C1"), QStringLiteral("Ana"), ninguno), ResultadoFicha::SinApartados);
    EXPECT_TRUE(t->impresion->jobs.empty());

    // A refused printer dialog cancels the card before any job, even with the default sections.
    t->impresion->dialogAccepted = false;
    EXPECT_EQ(ImprimirFicha(app(), QStringLiteral("C1"), QStringLiteral("Ana"), {}), ResultadoFicha::Cancelada);
    EXPECT_TRUE(t->impresion->jobs.empty());

    // C2 has no concepts and no incidents: their sections print their headings only.
    t->impresion->dialogAccepted = true;
    // Only the concepts and incidents sections are chosen, for a client with no rows in either.
    ApartadosFicha sinDatos;
    sinDatos.Apartados = {false, true, true};
    prompter().expect(kFichaEnviada);
    EXPECT_EQ(ImprimirFicha(app(), QStringLiteral("C2"), QStringLiteral("Ocaña Gil Luis"), sinDatos), ResultadoFicha::Impresa);
    ASSERT_EQ(t->impresion->jobs.size(), 2u);
    for (const auto& j : t->impresion->jobs) {
        EXPECT_EQ(j.rows, 0);
        EXPECT_EQ(j.pages, 1);
    }
}

// Closing the invoice database makes the concepts section fail after the data section has already
// printed.
TEST_F(FichaTest, ASectionThatCannotBeReadStopsTheCardWithoutTheMessage)
{
    prompter().allowErrorReports();
    app().BDFacturas->close();
    // Fallida replaces the sent message, so the prompter is not told to expect it.
    EXPECT_EQ(ImprimirFicha(app(), QStringLiteral("C1"), QStringLiteral("Ana"), {}), ResultadoFicha::Fallida);
    // The client data came from the general database; the concepts failed and the card stopped.
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    // The card reports are released after the error, not kept loaded.
    EXPECT_FALSE(app().informesFicha);  // released after the error
}

TEST_F(FichaTest, TheCardOfThePickedClientsThatExist)
{
    // The picked codes are separated by semicolons. The unknown XX and the empty entry are
    // dropped, and M1 is kept even though it belongs to another program.
    const auto clientes = ClientesFicha(app(), QStringLiteral("C3;XX;;M1"));
    ASSERT_EQ(clientes.size(), 2u);
    EXPECT_EQ(clientes[0].first, QStringLiteral("C3"));
    // The name here is surnames then first name, separated only by spaces, unlike the list's comma
    // form.
    EXPECT_EQ(clientes[0].second, QStringLiteral("Álvarez Pons Marta"));
    EXPECT_EQ(clientes[1].first, QStringLiteral("M1"));
    // Empty text yields no clients.
    EXPECT_TRUE(ClientesFicha(app(), QString()).empty());
}

}  // namespace
