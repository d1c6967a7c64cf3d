/*
 * Builds a throwaway data folder for the client list and client card tests, writes rows into the
 * general and invoice databases, and then opens both through RutinasGen::AbrirBDs the way the
 * program does. The inserts use their own Database handles inside an inner block, so those handles
 * are closed before AbrirBDs runs. Each test then runs against the opened state, and TearDown
 * closes it again. A preview hook saves every report to a numbered PDF and keeps the file's path
 * and its layout text in UltimoPdf and PdfTexto for the assertions.
 */
#pragma once
// A data folder for the client list and the client card: four clients of this program, three of
// other programs only (one with a code between two of ours), the concepts and an incident of C1,
// two banks and two general concepts; both databases open as the program opens them. Every
// preview is written to a PDF and read back with pdftotext (PdfTexto).

#include "foundation/bases_datos.h"
#include "foundation/colores.h"
#include "platform/db/database.h"
#include "platform/report/report_export.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QProcess>
#include <QStringList>

namespace ficha_fixture {

// One row of Contribuyentes. apl1 to apl3 go into Apl1 to Apl3, and Apl4 and Apl5 are always
// written as 0. Only C1 to C4 have apl3 set, and they are the four the comment below calls ours.
struct Cliente {
    const char* codigo;
    const char* nif;
    const char* apellido1;
    const char* apellido2;
    const char* nombre;
    int apl1, apl2, apl3;
};

// Ours, in code order: C1..C4. By NIF: C2, C3, C1, C4. By first surname: C3, C1, C2, C4.
inline constexpr Cliente kClientes[] = {
    {"C1", "33333333P", "Ibáñez", "Ruiz", "Ana", 0, 0, 1},
    {"C2", "11111111H", "Ocaña", "Gil", "Luis", 1, 0, 1},
    {"C25", "00000000T", "Ajeno", "Uno", "Pedro", 1, 0, 0},
    {"C3", "22222222J", "Álvarez", "Pons", "Marta", 0, 1, 1},
    {"C4", "44444444A", "Zapata", "Mas", "Eva", 0, 0, 1},
    {"M1", "55555555K", "Mazerine", "Solo", "Rosa", 1, 0, 0},
    {"N1", "66666666Q", "Nevoria", "Sola", "Juan", 0, 1, 0},
};

// Fixture shared by the client list and card tests. SetUp fills the folder and opens the
// databases, and TearDown closes them.
class FichaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Clearing the variable keeps the run independent of whatever value the caller's
        // environment holds.
        qunsetenv("FENDRAL_DB_KEY");
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
        {
            // Kept in an inner block so that gen and qox are destroyed before AbrirBDs opens the
            // same files.
            Database gen = bd_fixture::AbrirGeneral(app());
            for (const Cliente& c : kClientes)
                gen.execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, Apellido2, Nombre, "
                                           "Domicilio, Numero, CodigoPostal, Poblacion, Telefono, Notas, Apl1, Apl2, "
                                           "Apl3, Apl4, Apl5) VALUES (?, ?, ?, ?, ?, 'Mayor', '5', '28001', 'Madrid', "
                                           "'910000001', 'Cliente desde 2001', ?, ?, ?, 0, 0)"),
                            {DbValue(c.codigo), DbValue(c.nif), DbValue(QString::fromUtf8(c.apellido1)),
                             DbValue(c.apellido2), DbValue(c.nombre), DbValue(c.apl1), DbValue(c.apl2), DbValue(c.apl3)});
            // Every row below is written under Asesor 0.
            Database qox = bd_fixture::AbrirFacturas(app());
            // Bank 2 is inserted before bank 1, so any list of banks in code order does not just
            // follow insertion order.
            qox.execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, Nif, NombreBanco, Poblacion, "
                                       "BancoEntidad, BancoOficina, BancoDC, BancoCuenta, BancoIBAN) VALUES "
                                       "(0, 2, 'A2', 'Caja Dos', 'Teruel', '3080', '0001', '11', '0000000002', 'ES00'), "
                                       "(0, 1, 'A1', 'Banco Uno', 'Soria', '2100', '0418', '45', '0200051332', 'ES91')"));
            // The amounts are given in cents: HON is 50,00, and CON is 1.234,56 with 15,00 of
            // suplidos.
            qox.execute(QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto, DescripcionConcepto, "
                                       "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, Periodicidad) "
                                       "VALUES (0, 'HON', 'Honorarios mensuales', ?, 0, 'Sí', 'Sí', 'M'), "
                                       "(0, 'CON', 'Contabilidad', ?, ?, 'No', 'Sí', 'T')"),
                        {DbValue(Currency::fromCents(5000)), DbValue(Currency::fromCents(123456)),
                         DbValue(Currency::fromCents(1500))});
            // C1 gets two concepts, HON at 60,00 and CON at 200,00 with 10 units of suplidos, and
            // C3 gets one HON at 70,00. No other client has concepts.
            qox.execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto, "
                                       "ImporteParticularConcepto, PorcentajeDescuento, ImporteSuplidos, Periodicidad, "
                                       "DescripcionPeriodicidad) VALUES (0, 'C1', 'HON', ?, 0, 0, 'M', 'Cuota mensual'), "
                                       "(0, 'C1', 'CON', ?, ?, 0, 'T', 'Trimestre'), "
                                       "(0, 'C3', 'HON', ?, 0, 0, 'M', 'Otra')"),
                        {DbValue(Currency::fromCents(6000)), DbValue(Currency::fromCents(20000)),
                         DbValue(Currency::fromUnits(10)), DbValue(Currency::fromCents(7000))});
            // The single incident belongs to C1 and is dated 15-03-2023 for 120,50.
            qox.execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, FechaIncidencia, "
                                       "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos, "
                                       "AplicaIVA, AplicaRetencion) VALUES (0, 'C1', 'HON', ?, 'Alta censal', ?, 0, 0, "
                                       "'Sí', 'No')"),
                        {DbValue(QDate(2023, 3, 15)), DbValue(Currency::fromCents(12050))});
        }
        // AbrirBDs signals success with -1.
        ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
        app().NombreEmpresa = QStringLiteral("Asesoría Peña");
        Tema::AsignaColorAPL(app(), 1);
        // Each preview goes to a new file (vista1.pdf, vista2.pdf, …), so earlier PDFs stay on
        // disk and UltimoPdf always names the latest one.
        t->impresion->onPreview = [this](Report& r, const ReportData& d) {
            const QString pdf = t->folders.root() + QStringLiteral("vista%1.pdf").arg(++pdfs_);
            ASSERT_TRUE(ReportExport::writePdf(r, d, pdf));
            UltimoPdf = pdf;
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            // Waits up to 60 s. The -layout option keeps the columns in place, and stdout is
            // decoded as UTF-8 so that accented names compare correctly.
            p.waitForFinished(60000);
            PdfTexto = QString::fromUtf8(p.readAllStandardOutput());
        };
    }
    void TearDown() override
    {
        // The databases are closed before the base teardown.
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }

    // The last preview's PDF, and its text as pdftotext reads it.
    QString UltimoPdf;
    QString PdfTexto;

private:
    // Counter that numbers the preview files. It is incremented before use, so the first file is
    // vista1.pdf.
    int pdfs_ = 0;
};

}  // namespace ficha_fixture
