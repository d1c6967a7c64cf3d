// The main window's option "Generación de facturas": the generation window, a run on a small firm,
// and the result browser on the invoices it made.

#include "foundation/ui/principal.h"
#include "invoicing/ui/generacion_fac.h"
#include "invoicing/ui/ver_factura.h"

#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace gv = generacion_ventanas;

namespace {

// Fixture: a firm with IGC (monthly) and REN (annual) for C001 to C003, an old invoice A 8 for
// C009, and a main window whose generation and browser windows open as modal dialogs, so the
// prompter's onDialog handlers drive them.
class GeneracionPrincipalTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gv::AbrirFirma(app(), t->folders.root());
        gv::InsertarConceptoGen(app(), QStringLiteral("IGC"), QStringLiteral("Iguala contable"),
                                Currency::fromUnits(60));
        gv::InsertarConceptoGen(app(), QStringLiteral("REN"), QStringLiteral("Renta"), Currency::fromUnits(90));
        // The surnames sort in a different order from the codes: Álvarez (C002), Gómez (C003),
        // Pérez (C001).
        const char* clientes[][2] = {{"C001", "Pérez"}, {"C002", "Álvarez"}, {"C003", "Gómez"}};
        for (const auto& c : clientes) {
            gv::InsertarCliente(app(), QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
            gv::InsertarConceptoCli(app(), QString::fromLatin1(c[0]), QStringLiteral("IGC"), QStringLiteral("M"));
            gv::InsertarConceptoCli(app(), QString::fromLatin1(c[0]), QStringLiteral("REN"), QStringLiteral("A"));
        }
        // An older invoice of the series inside the run's range, kept by the user.
        gv::Factura antigua;
        antigua.canal = QStringLiteral("A");
        antigua.numero = 8;
        antigua.fecha = QDate(2023, 5, 31);
        antigua.codigo = QStringLiteral("C009");
        antigua.apellido1 = QStringLiteral("Zamora");
        gv::InsertarFactura(app(), antigua);

        VentanasPrincipal v;
        v.GeneracionFac = AbrirModal<GeneracionFac>;
        v.VerFactura = AbrirModal<VerFactura>;
        principal = std::make_unique<Principal>(app(), v);
        principal->CierreProgramado = false;
    }

    // Runs the pending events after show, so the window's show and focus handlers have run before
    // anything is typed.
    static void Mostrar(QDialog& d)
    {
        d.show();
        QCoreApplication::processEvents();
    }
    static void Escribir(QLineEdit* c, const QString& texto) { BorrarYTeclear(c, texto); }

    // The generation window, filled for the monthly concepts of the three clients (from `numero`
    // when given, else from the number it proposes), and "Generar".
    static int GenerarMensuales(QDialog& d, const QString& numero = {})
    {
        // The cast holds because the helper is only given from handlers registered for
        // "GeneracionFac".
        auto& w = static_cast<GeneracionFac&>(d);
        Mostrar(w);
        Escribir(w.Cmp[RutinasGeneracion::kCodigoI], QStringLiteral("C001"));
        Escribir(w.Cmp[RutinasGeneracion::kCodigoF], QStringLiteral("C003"));
        Escribir(w.Cmp[RutinasGeneracion::kFechaFactura], QStringLiteral("3006"));
        // Monthly only, so REN (annual) is left out and each invoice has one line.
        Escribir(w.Cmp[RutinasGeneracion::kPeriodicidad1], QStringLiteral("M"));
        if (!numero.isEmpty())
            Escribir(w.Cmp[RutinasGeneracion::kNumeroFactura], numero);
        w.CmOp[1]->click();
        // The dialog's result goes back through the handler as the result of the modal window.
        return w.result();
    }

    std::unique_ptr<Principal> principal;
};

TEST_F(GeneracionPrincipalTest, TheOptionRunsTheWindowTheGenerationAndTheBrowser)
{
    QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    // Typed from 7, below the kept 8.
    prompter().onDialog(QStringLiteral("GeneracionFac"),
                        [](QDialog& d) { return GenerarMensuales(d, QStringLiteral("7")); });
    // The run still writes after this No: the three clients get 7, 9 and 10 and skip the kept 8.
    prompter().expect(QStringLiteral("Existen números de factura superiores al asignado."), MsgAnswer::No,
                      QStringLiteral("Generar facturas"));

    std::vector<qint64> listadas;
    QString clave;
    prompter().onDialog(QStringLiteral("VerFactura"), [&](QDialog& d) {
        auto& v = static_cast<VerFactura&>(d);
        Mostrar(v);
        for (int i = 0; i < v.NumeroFilas(); ++i)
            listadas.push_back(v.NumeroFactura(i));
        // Sorting by column 3 puts Álvarez first, so row 0 is her invoice A 9.
        v.OrdenarColumna(3);
        v.IrAFila(0);
        // This button prints the run's invoices in the order shown (9, 10, 7); the next one opens
        // the current invoice and leaves "A|9" as its key.
        v.CmOp[2]->click();
        v.CmOp[1]->click();
        clave = v.ClaveFacturaEnviada;
        v.CmOp[0]->click();
        return v.result();
    });
    QString abierta;
    prompter().onDialog(QStringLiteral("EntradaFacturas"), [&](QDialog&) {
        abierta = app().CadenaFactura;
        return 0;
    });

    // Option 4 shows the generation window, then the browser on the run's invoices, and from it
    // the invoice entry.
    principal->LbOp_Click(4);

    EXPECT_EQ(prompter().dialogsShown(), (QStringList{"GeneracionFac", "VerFactura", "EntradaFacturas"}));
    EXPECT_EQ(abierta, QStringLiteral("A|9"));
    // 8 was taken: the clients got 7, 9 and 10, and the browser shows them without the kept 8.
    EXPECT_EQ(listadas, (std::vector<qint64>{7, 9, 10}));
    EXPECT_EQ(clave, QStringLiteral("A|9")) << "Álvarez first by surname";
    // "&Imprimir" printed the run's invoices in the order shown.
    std::vector<QString> trabajos;
    for (const auto& j : t->impresion->jobs)
        trabajos.push_back(j.options.documentNames.value(0));
    EXPECT_EQ(trabajos, (std::vector<QString>{"Listado Factura A9 - Copia 1", "Listado Factura A10 - Copia 1",
                                              "Listado Factura A7 - Copia 1"}));
    // The counter passes the last number used, 10, to 11.
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT NumeroFactura1 FROM [Asesoria]")).toInt64(), 11);
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Lineas]")).toInt64(), 3)
        << "only the monthly concept";
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    // The result and the invoice string are both empty once the option is over.
    EXPECT_TRUE(app().CadenaFactura.isEmpty());
}

// A firm's series stored with a leading blank: the run writes its invoices in that series and the
// browser lists them.
TEST_F(GeneracionPrincipalTest, ASeriesWithALeadingBlankStillGivesItsBrowser)
{
    // The series stored as " A" with counter 1: the run writes 1, 2 and 3 under " A", and the
    // browser finds them.
    app().BDFacturas->execute(QStringLiteral("UPDATE [Asesoria] SET CanalFactura1=' A', NumeroFactura1=1"));
    prompter().onDialog(QStringLiteral("GeneracionFac"), [](QDialog& d) { return GenerarMensuales(d); });
    std::vector<qint64> listadas;
    prompter().onDialog(QStringLiteral("VerFactura"), [&](QDialog& d) {
        auto& v = static_cast<VerFactura&>(d);
        Mostrar(v);
        for (int i = 0; i < v.NumeroFilas(); ++i)
            listadas.push_back(v.NumeroFactura(i));
        v.CmOp[0]->click();
        return v.result();
    });

    principal->LbOp_Click(4);

    EXPECT_EQ(prompter().dialogsShown(), (QStringList{"GeneracionFac", "VerFactura"}));
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Cabeceras] WHERE CanalFactura=' A'"))
                  .toInt64(),
              3);
    EXPECT_EQ(listadas, (std::vector<qint64>{1, 2, 3}));
}

// The month billed already: before writing the run asks, and "No" leaves the generation window open
// on the invoice date, with nothing written and no browser.
TEST_F(GeneracionPrincipalTest, NoToBillingTheMonthAgainKeepsTheWindowOpen)
{
    for (int n : {3, 4}) {
        gv::Factura f;
        f.canal = QStringLiteral("A");
        f.numero = n;
        f.fecha = QDate(2023, 6, 30);
        // Invoice 3 goes to C001 and 4 to C002, dated 30-06 with an IGC line, the same date and
        // concept as the run, which is why the run asks before writing.
        f.codigo = QStringLiteral("C00%1").arg(n - 2);
        gv::InsertarFactura(app(), f);
        app().BDFacturas->execute(QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura, "
                                                 "FechaLinea, CodigoConcepto) VALUES (0, ?, 'A', ?, ?, 'IGC')"),
                                  {DbValue(f.codigo), DbValue(std::int64_t(n)), DbValue(f.fecha)});
    }
    bool abierta = false;
    bool focoEnFecha = false;
    prompter().onDialog(QStringLiteral("GeneracionFac"), [&](QDialog& d) {
        // With No, the window stays open, and the handler checks it and the focus on the date
        // before leaving with Salir.
        GenerarMensuales(d);
        auto& w = static_cast<GeneracionFac&>(d);
        abierta = w.isVisible();
        focoEnFecha = w.Cmp[RutinasGeneracion::kFechaFactura]->hasFocus();
        w.CmOp[0]->click();
        return w.result();
    });
    prompter().expect(QStringLiteral("Ya existen 2 facturas de esta serie para estos clientes con los mismos "
                                     "conceptos (facturas del 30-06)."),
                      MsgAnswer::No, QStringLiteral("Generar facturas"));
    // After Salir no invoice was made and this message follows; the three headers are the kept A 8
    // plus A 3 and A 4.
    prompter().expect(QStringLiteral("No se ha generado ninguna factura."));

    principal->LbOp_Click(4);

    EXPECT_TRUE(abierta);
    EXPECT_TRUE(focoEnFecha);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{"GeneracionFac"});
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Cabeceras]")).toInt64(), 3);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(GeneracionPrincipalTest, LeavingTheWindowOpensNoBrowser)
{
    prompter().onDialog(QStringLiteral("GeneracionFac"), [](QDialog& d) {
        auto& w = static_cast<GeneracionFac&>(d);
        Mostrar(w);
        w.CmOp[0]->click();
        return w.result();
    });
    // The letter "G" opens the same window as option 4; Salir leaves only the fixture's A 8 and
    // opens no browser.
    principal->LlamarOpcion(QStringLiteral("G"));
    EXPECT_EQ(prompter().dialogsShown(), QStringList{"GeneracionFac"});
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Cabeceras]")).toInt64(), 1);
}

}  // namespace
