// The receipts and the remittance summary on the remittance fixture (two banks, an invoice
// without bank, picks): the copy of a pick into CabecerasTMP with its captions, the reports as
// PDF read back with pdftotext, and the payment stamps that a shown listing leaves.

#include "collections/informes_recibos.h"
#include "collections/limites_recibo.h"
#include "collections/recibos.h"
#include "collections/remesa_run.h"

#include "foundation/colores.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/transaction.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/report/report_export.h"
#include "platform/report/report_render.h"
#include "tests/collections/remesa_fixture.h"
#include "tests/support/test_env.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace RutinasRemesa;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

const QString kNoCobradas = U("Las siguientes facturas no se marcan como cobradas:");

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class RecibosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
        // Today is the presentation date: the charge date of the listings is not past.
        t->clock->set(QDateTime(QDate(2023, 3, 10), QTime(10, 0)));
        Tema::AsignaColorAPL(app(), 1);
        // An invoice of no bank and no account, with every amount and a caption of its own.
        fac().execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, "
                        "DireccionEnvio, CodigoPostalEnvio, PoblacionEnvio, Poblacion, BaseImponible, CuotaIVA, "
                        "PorcentajeIva, Suplidos, TotalFactura, IvaTxt) VALUES (0, 'A', 8, 'C007', 'Peña Ruiz, Ana', "
                        "'Calle Mayor 3', '28001', 'Madrid', 'Toledo', 1000000, 210000, 210000, 0, 1210000, "
                        "'I.V.A. 21 %')"));
        t->impresion->onPreview = [this](Report& r, const ReportData& d) {
            titulos << r.title;
            if (const ReportSection* pie = r.section(U("PieInforme")))
                numeroRecibos = pie->control(U("LbNumero"))->caption;
            if (!pdf)
                return;
            const QString ruta = t->folders.root() + QStringLiteral("informe%1.pdf").arg(titulos.size());
            ASSERT_TRUE(ReportExport::writePdf(r, d, ruta));
            ultimoPdf = ruta;
            texto = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
        };
    }
    void TearDown() override
    {
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }

    Database& fac() { return *app().BDFacturas; }
    qint64 ConFecha()
    {
        return fac().scalar(U("SELECT COUNT(*) FROM Cabeceras WHERE FechaPago IS NOT NULL")).toInt64();
    }
    QStringList Estampadas()
    {
        QStringList r;
        fac().forEachRow(U("SELECT CanalFactura, NumeroFactura FROM Cabeceras WHERE FechaPago='2023-03-20' "
                           "ORDER BY CanalFactura, NumeroFactura"),
                         {}, [&](const Recordset& row) {
                             r << row.field(0).toString() + u'-' + row.field(1).toString();
                             return true;
                         });
        return r;
    }
    // A column of CabecerasTMP for the invoice of that number ("<null>" for Null).
    QString Tmp(qint64 numero, const char* campo)
    {
        const DbValue v = app().BDTemporal->scalar(
            U("SELECT ") + U(campo) + U(" FROM CabecerasTMP WHERE NumeroFactura=?"), {DbValue(numero)});
        return v.isNull() ? U("<null>") : v.toString();
    }
    // With RECIBOS_PNG set, page 1 of the last PDF as a picture in that folder.
    void GuardarPagina1(const QString& nombre)
    {
        if (qEnvironmentVariableIsSet("RECIBOS_PNG"))
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                 QStringLiteral("1"), ultimoPdf,
                                                 qEnvironmentVariable("RECIBOS_PNG") + u'/' + nombre});
    }
    const RecordingPrintService::Job& UltimoTrabajo() { return t->impresion->jobs.back(); }

    static ParametrosRemesa Remesa(bool codigoACodigo = false)
    {
        ParametrosRemesa p;
        p.Banco = 1;
        p.FechaPresentacion = QDate(2023, 3, 10);
        p.FechaCargo = QDate(2023, 3, 20);
        p.CodigoACodigo = codigoACodigo;
        p.Canal1 = U("A");
        p.Numero1 = 1;
        p.Numero2 = 9;
        p.Texto1 = U("Honorarios marzo");
        return p;
    }
    static RutinasLimitesRecibo::ParametrosRecibo Recibos(bool codigoACodigo = false)
    {
        RutinasLimitesRecibo::ParametrosRecibo p;
        p.FechaPresentacion = QDate(2023, 3, 10);
        p.FechaCargo = QDate(2023, 3, 20);
        p.CodigoACodigo = codigoACodigo;
        p.Canal1 = U("a");
        p.Numero1 = 1;
        p.Numero2 = 8;
        p.Texto = U("Gracias por su confianza");
        return p;
    }

    bool pdf = false;
    QStringList titulos;
    QString numeroRecibos = QStringLiteral("<sin resumen>");
    QString texto;
    QString ultimoPdf;
    EstadoRemesa estado;
};

// The receipts window gives a non-zero amount its caption unless the invoice has one; the
// remittance window copies the invoice's captions and adds none; a pick that no longer exists
// is passed over.
TEST_F(RecibosTest, CopiaDeLaSeleccionConSusRotulos)
{
    fac().execute(U("UPDATE Cabeceras SET BaseImponible=500000, Retencion=75000, HonorariosTxt=NULL, "
                    "RetencionTxt='' WHERE CanalFactura='A' AND NumeroFactura=1"));
    const SeleccionFacturas pick{{U("A "), 8}, {U("A"), 1}, {U("A"), 99}};
    struct Caso {
        qint64 numero;
        const char* campo;
        const char* conRotulos;
        const char* sinRotulos;
    } casos[] = {
        {8, "HonorariosTxt", "HONORARIOS", " "},
        {8, "IvaTxt", "I.V.A. 21 %", "I.V.A. 21 %"},  // the invoice's own caption
        {8, "SuplidosTxt", "<null>", " "},            // Suplidos 0: no caption
        {8, "ProvisionesTxt", "<null>", " "},         // Null amount: none either
        {1, "HonorariosTxt", "HONORARIOS", " "},
        {1, "RetencionTxt", "", ""},                   // an empty caption of its own stays empty
        {1, "TotalTxt", " ", " "},
    };
    for (bool rotulos : {true, false}) {
        SCOPED_TRACE(rotulos);
        const auto copiadas = RutinasRecibos::LlenarCabecerasTMP(app(), pick, rotulos);
        EXPECT_EQ(copiadas.size(), 2u);
        EXPECT_EQ(app().BDTemporal->scalar(U("SELECT COUNT(*) FROM CabecerasTMP")).toInt64(), 2);
        for (const Caso& c : casos)
            EXPECT_EQ(Tmp(c.numero, c.campo), U(rotulos ? c.conRotulos : c.sinRotulos)) << c.numero << c.campo;
        EXPECT_EQ(app().BDTemporal->scalar(U("SELECT TotalFactura FROM CabecerasTMP WHERE NumeroFactura=8")).toCurrency(),
                  *Currency::parse(U("121")));
    }
}

// 1,234 invoices in one summary: "1.234" receipts and the exact sum of their totals in the PDF;
// every listed invoice is stamped although the preview was only looked at.
TEST_F(RecibosTest, ResumenDeMilDoscientasTreintaYCuatroFacturas)
{
    qint64 centimos = 0;
    {
        Transaction tr(fac());
        for (int n = 1; n <= 1234; ++n) {
            const qint64 c = 1000 + (n * 7919) % 100000;  // 10,00 to 1.009,99
            centimos += c;
            fac().execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, "
                            "TotalFactura, FechaFactura, BancoAsesorRemesa, BancoEntidad, BancoOficina, BancoDC, BancoCuenta) "
                            "VALUES (0, 'R', ?, ?, 'Cliente', ?, '2023-03-01', 1, '2100', '0418', '45', '0200051332')"),
                          {DbValue(n), DbValue(QStringLiteral("R%1").arg(n, 5, 10, QLatin1Char('0'))),
                           DbValue(Currency::fromRaw(c * 100))});
        }
        tr.commit();
    }
    pdf = true;
    ParametrosRemesa p = Remesa();
    p.Canal1 = U("R");
    p.Numero2 = 5000;
    ASSERT_TRUE(GeneraRemesa(app(), kListarResumen, QString(), p, estado));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(UltimoTrabajo().rows, 1234);
    EXPECT_EQ(titulos, QStringList{U("Generar remesas")});

    const QString total = SpanishFormat::formatNumber(Currency::fromRaw(centimos * 100), U("#,##0.00"));
    static const QRegularExpression numero(U("Número de recibos[ .]*1\\.234\\b"));
    EXPECT_TRUE(numero.match(texto).hasMatch()) << texto.right(400).toStdString();
    static const QRegularExpression suma(U("Total de la remesa[ .]*(\\S+)"));
    EXPECT_EQ(suma.match(texto).captured(1), total);
    for (const char* s : {"Listado Remesas", "Asesoría Ñandú", "Uno", "0081 0200 20 3333333333", "Página 1"})
        EXPECT_TRUE(texto.contains(U(s))) << s;
    EXPECT_EQ(fac().scalar(U("SELECT COUNT(*) FROM Cabeceras WHERE CanalFactura='R' AND FechaPago='2023-03-20'"))
                  .toInt64(),
              1234);
    EXPECT_EQ(ConFecha(), 1234);
    GuardarPagina1(U("resumen"));
}

// A selection without invoices says so instead of previewing a blank page, in the remittance's
// listings and the receipts window alike, and stamps nothing; one with invoices is previewed and
// stamped without a word.
TEST_F(RecibosTest, SeleccionVaciaLoDiceYNoEstampa)
{
    const QString kSinDatos = U("No hay datos para listar con estos límites.");
    const auto remesa = [this](int opcion, const char* canal) {
        return [this, opcion, canal] {
            ParametrosRemesa p = Remesa();
            p.Canal1 = U(canal);
            p.Numero2 = 3;
            return GeneraRemesa(app(), opcion, QString(), p, estado);
        };
    };
    const auto recibos = [this](const char* canal) {
        return [this, canal] {
            RutinasLimitesRecibo::ParametrosRecibo p = Recibos();
            p.Canal1 = U(canal);
            p.Numero2 = 3;
            return RutinasLimitesRecibo::GeneraRecibo(app(), p, {});
        };
    };
    const auto elegidas = [this](const SeleccionFacturas& pick) {
        return [this, pick] { return RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(true), pick); };
    };
    const struct {
        const char* que;
        std::function<bool()> listar;
        bool vacia;
    } casos[] = {
        {"resumen de una remesa sin facturas", remesa(kListarResumen, "Z"), true},
        {"resumen de una remesa", remesa(kListarResumen, "A"), false},
        {"recibos de una remesa sin facturas", remesa(kListarRecibos, "Z"), true},
        {"recibos de una remesa", remesa(kListarRecibos, "A"), false},
        {"recibos de un rango sin facturas", recibos("Z"), true},
        {"recibos de un rango", recibos("A"), false},
        {"recibos de facturas elegidas que ya no existen", elegidas({{U("A"), 99}}), true},
        {"recibos de facturas elegidas", elegidas({{U("A"), 1}}), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fac().execute(U("UPDATE Cabeceras SET FechaPago=NULL"));
        const std::size_t trabajos = t->impresion->jobs.size();
        const std::size_t mensajes = prompter().shown().size();
        if (c.vacia)
            prompter().expect(kSinDatos);
        EXPECT_EQ(c.listar(), !c.vacia);
        EXPECT_EQ(t->impresion->jobs.size(), trabajos + (c.vacia ? 0 : 1));
        EXPECT_EQ(prompter().shown().size(), mensajes + (c.vacia ? 1 : 0));
        EXPECT_EQ(ConFecha() == 0, c.vacia);
    }
}

// The remittance's receipts and summary list bank 1 only and stamp what its file would charge;
// the receipts window's range lists every bank and the invoice without one, and stamps every
// receipt of at least 0,01 (a receipt needs no account). What is not stamped is named.
TEST_F(RecibosTest, RangoPorVentana)
{
    prompter().expect(kNoCobradas);
    EXPECT_TRUE(GeneraRemesa(app(), kListarRecibos, QString(), Remesa(), estado));
    EXPECT_EQ(UltimoTrabajo().rows, 6);  // A 1, 2, 3, 5, 6, 7
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));
    fac().execute(U("UPDATE Cabeceras SET FechaPago=NULL"));

    prompter().expect(kNoCobradas);
    EXPECT_TRUE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(), {}));
    EXPECT_EQ(UltimoTrabajo().rows, 8);
    EXPECT_EQ(titulos.back(), U("Listado de recibos"));
    const QString& excluidas = prompter().shown().back().request.text;
    EXPECT_TRUE(excluidas.contains(U("Factura A 5 - Cliente C004 : importe inferior a 0,01")));
    EXPECT_TRUE(excluidas.contains(U("Factura A 6 - Cliente C005 : importe inferior a 0,01")));
    EXPECT_FALSE(excluidas.contains(U("A 7")));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3"), U("A-4"), U("A-7"), U("A-8")}));

    // A receipt already paid on another date keeps it when the user says No (Enter).
    fac().execute(U("UPDATE Cabeceras SET FechaPago='2023-02-01' WHERE NumeroFactura=4"));
    prompter().expect(kNoCobradas);
    prompter().expect(U("A-4  01-02-2023"), MsgAnswer::No);
    EXPECT_TRUE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(), {}));
    EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);
    EXPECT_TRUE(prompter().shown().back().request.text.contains(U("¿Desea marcarlas de nuevo como cobradas?")));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3"), U("A-7"), U("A-8")}));
}

// A failure while stamping, after the preview: no invoice stamped and the error reported, in
// either window, naming the table listed.
TEST_F(RecibosTest, FalloAlEstamparNoDejaNingunaMarca)
{
    prompter().allowErrorReports();
    const auto fallo = [](const char* paso) {
        if (QByteArray(paso) == "estampado")
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("fallo de prueba"));
    };
    prompter().expect(kNoCobradas);
    EXPECT_FALSE(GeneraRemesa(app(), kListarResumen, QString(), Remesa(), estado, fallo));
    prompter().expect(kNoCobradas);
    EXPECT_FALSE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(), {}, fallo));
    EXPECT_EQ(t->impresion->jobs.size(), 2u);
    ASSERT_EQ(prompter().errorReports().size(), 2u);
    EXPECT_EQ(prompter().errorReports()[0].routine, U("GeneraRemesa()"));
    EXPECT_EQ(prompter().errorReports()[1].routine, U("GeneraRecibo()"));
    for (const ErrorReport& r : prompter().errorReports())
        EXPECT_EQ(r.description, U("Fichero: Cabeceras\nfallo de prueba"));
    EXPECT_EQ(ConFecha(), 0);

    // The preview itself failing.
    t->impresion->onPreview = [](Report&, const ReportData&) {
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("fallo de prueba"));
    };
    EXPECT_FALSE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(), {}));
    ASSERT_EQ(prompter().errorReports().size(), 3u);
    EXPECT_EQ(prompter().errorReports()[2].routine, U("ListarRecibo()"));
    EXPECT_EQ(prompter().errorReports()[2].description, U("Fichero: Cabeceras\nfallo de prueba"));
    EXPECT_EQ(ConFecha(), 0);
}

// The receipts window stamps with the files' rule for the charge date: "20-3-99" (1999) is
// refused, a date before today asked with Enter on No; then nothing is listed or stamped.
TEST_F(RecibosTest, FechaDeCargoAntiguaNoSeEstampa)
{
    for (const bool codigoACodigo : {false, true}) {
        SCOPED_TRACE(codigoACodigo);
        RutinasLimitesRecibo::ParametrosRecibo p = Recibos(codigoACodigo);
        p.FechaCargo = RutinasLimitesRemesa::LeerFecha(U("20-3-99")).value_or(QDate());
        prompter().expect(U("No se han listado las facturas. La fecha de cargo 20-03-1999 es anterior a la fecha "
                            "de firma de los mandatos (31-10-2009)"));
        EXPECT_FALSE(RutinasLimitesRecibo::GeneraRecibo(app(), p, {{U("A"), 1}}));
        p.FechaCargo = QDate(2023, 3, 9);
        prompter().expect(U("La fecha de cargo 09-03-2023 es anterior a hoy (10-03-2023)"), MsgAnswer::No);
        EXPECT_FALSE(RutinasLimitesRecibo::GeneraRecibo(app(), p, {{U("A"), 1}}));
        EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_TRUE(t->impresion->jobs.empty());
        EXPECT_EQ(ConFecha(), 0);
    }
}

// A failure before the preview (the scratch database is gone): reported, nothing shown or stamped.
TEST_F(RecibosTest, FalloAntesDeMostrar)
{
    prompter().allowErrorReports();
    app().BDTemporal.reset();
    EXPECT_FALSE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(true), {{U("A"), 1}}));
    EXPECT_TRUE(t->impresion->jobs.empty());
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, U("GeneraRecibo()"));
    EXPECT_TRUE(prompter().errorReports()[0].description.startsWith(U("Fichero: CabecerasTMP\n")));
    EXPECT_EQ(ConFecha(), 0);
}

// The receipts of a pick as PDF: three to a page, each with its number, payer, amount, dates,
// captions and the window's text.
TEST_F(RecibosTest, RecibosEnPdf)
{
    pdf = true;
    const SeleccionFacturas pick{{U("A"), 8}, {U("A"), 1}, {U("A"), 2}, {U("A"), 4}};
    ASSERT_TRUE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(true), pick));
    EXPECT_EQ(UltimoTrabajo().rows, 4);
    EXPECT_EQ(UltimoTrabajo().pages, 2);
    for (const char* s : {"NUMERO FACTURA", "NOMBRE Y DOMICILIO DEL PAGADOR", "IMPORTE", "VENCIMIENTO",
                          "FECHA EXPEDICION", "LOCALIDAD EXPEDICION", "Peña Ruiz, Ana", "Calle Mayor 3", "28001",
                          "Madrid", "Toledo", "121,00", "I.V.A. 21 %", "21,00", "HONORARIOS", "100,00",
                          "Cliente C002", "Cliente C003", "40,00", "20-03-2023", "10-03-2023"})
        EXPECT_TRUE(texto.contains(U(s))) << s;
    EXPECT_EQ(texto.count(U("Gracias por su confianza")), 4);
    EXPECT_EQ(texto.count(U("Asesoría Ñandú")), 4);
    EXPECT_FALSE(texto.contains(U("SUPLIDOS")));
    EXPECT_FALSE(texto.contains(QRegularExpression(U("(^|\\s)0,00\\b"))));  // zero amounts print nothing
    GuardarPagina1(U("recibos"));  // to be looked at: three whole receipts
}

TEST(InformesRecibos, TresRecibosPorPagina)
{
    auto r = InformesRecibos::RptRecibo();
    EXPECT_LE(3 * InformesRecibos::kAltoRecibo, r->pageSizeTwips().height() - r->topMargin - r->bottomMargin);
    ReportData d(QStringList{U("NumeroFactura")});
    for (int i = 1; i <= 7; ++i)
        d.addRow({DbValue(i)});
    const ReportLayout l = ReportLayout::paginate(*r, d);
    ASSERT_EQ(l.pageCount(), 3);
    EXPECT_EQ(l.pages()[0].bands.size(), 3u);
    EXPECT_EQ(l.pages()[2].bands.size(), 1u);
}

// The checks of "&Listar Recibos" in their order.
TEST(LimitesRecibo, Comprobaciones)
{
    using namespace RutinasLimitesRecibo;
    const QString cargo = U("La fecha de cargo no es correcta.");
    const QString presentacion = U("La fecha de presentación no es correcta.");
    const QString rango = U("El número de factura inicial es mayor que el final.");
    const QString series = U("Las series inicial y final deben ser iguales.");
    struct Caso {
        const char* presentacion;
        const char* cargo;
        const char* n1;
        const char* n2;
        bool codigoACodigo;
        QString mensaje;
        int foco;
        const char* canal2 = "";
    } casos[] = {
        {"xx", "20032023", "9", "1", false, cargo, kFechaCargo},             // no separator first
        {"31-02-2023", "31-02-2023", "9", "1", false, presentacion, kFechaPresentacion},
        {"10-03-2023", "31-02-2023", "9", "1", false, cargo, kFechaCargo},
        {"10-03-2023", "20-03-2023", "9", "1", false, rango, kNumero1},
        {"10-03-2023", "20-03-2023", "9", "1", true, QString(), -1},         // no range when picked
        {"10/3/2023", "20-3-23", "", "", false, QString(), -1},
        {"10-03-2023", "20-03-2023", "1", "9", false, series, kCanal1, "B"},
        {"10-03-2023", "20-03-2023", "1", "9", false, QString(), -1, "A"},
        {"10-03-2023", "20-03-2023", "1", "9", true, QString(), -1, "B"},
    };
    for (const Caso& c : casos) {
        TextosCampos t;
        t[kFechaPresentacion] = U(c.presentacion);
        t[kFechaCargo] = U(c.cargo);
        t[kNumero1] = U(c.n1);
        t[kNumero2] = U(c.n2);
        t[kCanal1] = U("A");
        t[kCanal2] = U(c.canal2);
        const Comprobacion r = ComprobarListar(t, c.codigoACodigo);
        EXPECT_EQ(r.Mensaje, c.mensaje) << c.presentacion << " " << c.cargo;
        EXPECT_EQ(r.Foco, c.foco) << c.presentacion << " " << c.cargo;
    }
}

}  // namespace
