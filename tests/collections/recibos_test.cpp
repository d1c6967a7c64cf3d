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

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace RutinasRemesa;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

const QString kNoCobradas = U("Las siguientes facturas no se marcan como cobradas:");
const QString kSinRecibo = U("Las siguientes facturas no tienen recibo y no se marcan como cobradas:");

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
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                 QStringLiteral("1"), ultimoPdf,
                                                 qEnvironmentVariable("RECIBOS_PNG") + u'/' + nombre});
    }
    const RecordingPrintService::Job& UltimoTrabajo() { return t->impresion->jobs.back(); }

    // Series S of bank 1, with good accounts unless told: three debits the files charge (two of
    // them with a fraction of a cent) and one invoice for each reason a remittance leaves one out.
    void SerieS()
    {
        struct Fila {
            int numero;
            const char* total;
            const char* base;
            const char* iva;
            const char* provision;
            const char* dc;  // "" for no account
        } filas[] = {
            {1, "100.00", "100.00", "0", "0", "45"},
            {2, "10.005", "10.005", "0", "0", "45"},
            {3, "20.005", "20.005", "0", "0", "45"},
            {4, "-53.00", "-53.00", "0", "0", "45"},      // a credit note
            {5, "-150.00", "0", "0", "150.00", "45"},     // provisions only
            {6, "-79.00", "100.00", "21.00", "200.00", "45"},  // a provision above the fees and their VAT
            {7, "40.00", "40.00", "0", "0", ""},          // no account
            {8, "60.00", "60.00", "0", "0", "99"},        // wrong control digits
        };
        auto importe = [](const char* t) { return DbValue(*Currency::parse(U(t))); };
        for (const Fila& f : filas) {
            const bool cuenta = *f.dc;
            fac().execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, "
                            "FechaFactura, TotalFactura, BaseImponible, CuotaIVA, ProvisionFondos, BancoAsesorRemesa, "
                            "BancoEntidad, BancoOficina, BancoDC, BancoCuenta) VALUES (0, 'S', ?, ?, ?, "
                            "'2023-03-01', ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                          {DbValue(f.numero), DbValue(QStringLiteral("S%1").arg(f.numero)),
                           DbValue(QStringLiteral("Cliente S%1").arg(f.numero)), importe(f.total), importe(f.base),
                           importe(f.iva), importe(f.provision), DbValue(U(cuenta ? "2100" : "")),
                           DbValue(U(cuenta ? "0418" : "")), DbValue(U(f.dc)), DbValue(U(cuenta ? "0200051332" : ""))});
        }
    }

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

// Receipts of a range that holds credits only (A 5 of 0,00 and A 6 of -5,00) would be a blank page:
// the listing says so and names the invoices that have no receipt; nothing is stamped.
TEST_F(RecibosTest, RecibosSoloDeAbonosLoDicenYNombranLasFacturas)
{
    RutinasLimitesRecibo::ParametrosRecibo p = Recibos();
    p.Numero1 = 5;
    p.Numero2 = 6;
    prompter().expect(U("No hay datos para listar con estos límites."));
    prompter().expect(kSinRecibo);
    EXPECT_FALSE(RutinasLimitesRecibo::GeneraRecibo(app(), p, {}));
    EXPECT_TRUE(t->impresion->jobs.empty());
    const QString& excluidas = prompter().shown().back().request.text;
    EXPECT_TRUE(excluidas.contains(U("A 5")) && excluidas.contains(U("A 6"))) << qPrintable(excluidas);
    EXPECT_EQ(ConFecha(), 0);
}

// The remittance's receipts list bank 1 only and print and stamp what its file would charge; the
// receipts window's range lists every bank and the invoice without one, and prints and stamps every
// receipt of at least 0,01 (a receipt needs no account). What has no receipt is named.
TEST_F(RecibosTest, RangoPorVentana)
{
    prompter().expect(kSinRecibo);
    EXPECT_TRUE(GeneraRemesa(app(), kListarRecibos, QString(), Remesa(), estado));
    EXPECT_EQ(UltimoTrabajo().rows, 3);  // A 1, 2 and 3; not 5 (0,00), 6 (-5,00) nor 7 (no account)
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3")}));
    fac().execute(U("UPDATE Cabeceras SET FechaPago=NULL"));

    prompter().expect(kSinRecibo);
    EXPECT_TRUE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(), {}));
    EXPECT_EQ(UltimoTrabajo().rows, 6);
    EXPECT_EQ(titulos.back(), U("Listado de recibos"));
    const QString& excluidas = prompter().shown().back().request.text;
    EXPECT_TRUE(excluidas.contains(U("Factura A 5 - Cliente C004 : importe inferior a 0,01")));
    EXPECT_TRUE(excluidas.contains(U("Factura A 6 - Cliente C005 : importe inferior a 0,01")));
    EXPECT_FALSE(excluidas.contains(U("A 7")));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("A-2"), U("A-3"), U("A-4"), U("A-7"), U("A-8")}));

    // A receipt already paid on another date keeps it when the user says No (Enter).
    fac().execute(U("UPDATE Cabeceras SET FechaPago='2023-02-01' WHERE NumeroFactura=4"));
    prompter().expect(kSinRecibo);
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
    prompter().expect(kSinRecibo);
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

// The summary of a remittance totals and counts what its file charges, to the cent of the rounded
// debits: a credit note, an invoice of provisions only, one whose provision exceeds the fees, one
// without account and one with a wrong account are listed apart, each with its reason.
TEST_F(RecibosTest, ResumenTotalizaLoQueCargaElFichero)
{
    SerieS();
    pdf = true;
    ParametrosRemesa p = Remesa();
    p.Canal1 = U("S");
    p.Numero2 = 999;
    p.Sufijo = U("000");
    p.Fichero = U("REMESA");
    p.TipoAdeudo = U("19143-Estándar 19143");
    const QString carpeta = t->folders.root() + U("salida/");
    QDir().mkpath(carpeta);
    prompter().expect(U("Las siguientes facturas no se incluyen en la remesa:"));
    prompter().expect(kFinGrabacion);
    ASSERT_TRUE(GeneraRemesa(app(), kGrabarXml, carpeta, p, estado));
    QFile f(carpeta + U("REMESA.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    const QString n = QRegularExpression(U("<NbOfTxs>(\\d+)</NbOfTxs>")).match(xml).captured(1);
    const QString suma = QRegularExpression(U("<CtrlSum>([\\d.]+)</CtrlSum>")).match(xml).captured(1);
    ASSERT_EQ(n, U("3"));
    ASSERT_EQ(Currency::parse(suma), Currency::parse(U("130.02")));

    prompter().expect(kNoCobradas);
    ASSERT_TRUE(GeneraRemesa(app(), kListarResumen, QString(), p, estado));
    EXPECT_EQ(UltimoTrabajo().rows, 8);
    static const QRegularExpression total(U("Total de la remesa[ .]*(\\S+)"));
    static const QRegularExpression numero(U("Número de recibos[ .]*(\\S+)"));
    EXPECT_EQ(total.match(texto).captured(1), SpanishFormat::formatNumber(*Currency::parse(suma), U("#,##0.00")))
        << texto.toStdString();
    EXPECT_EQ(numero.match(texto).captured(1), n);
    // The rows left out come after the remittance's, under their heading, each with its reason.
    const qsizetype apartado = texto.indexOf(U("Facturas que no se incluyen en la remesa"));
    ASSERT_GT(apartado, texto.indexOf(U("Número de recibos")));
    const QString excluidas = texto.mid(apartado);
    for (const char* s : {"S4", "S5", "S6", "S7", "S8"})
        EXPECT_TRUE(excluidas.contains(U(s))) << s;
    for (const char* s : {"S1", "S2", "S3"})
        EXPECT_FALSE(excluidas.contains(QRegularExpression(U("\\b") + U(s) + U("\\b")))) << s;
    EXPECT_EQ(excluidas.count(U("importe inferior a 0,01")), 3);
    EXPECT_EQ(excluidas.count(U("sin cuenta bancaria")), 1);
    EXPECT_EQ(excluidas.count(U("cuenta bancaria incorrecta")), 1);
    EXPECT_EQ(Estampadas(), (QStringList{U("S-1"), U("S-2"), U("S-3")}));
    GuardarPagina1(U("resumen_excluidas"));
}

// A receipt names its invoice with the series (A 1 and B 1 are two receipts), and no receipt asks
// a client to pay a credit: a credit note and an invoice of provisions only are left out of the
// receipts, named in the closing message and not marked as collected.
TEST_F(RecibosTest, RecibosConSerieYSinAbonos)
{
    SerieS();
    pdf = true;
    prompter().expect(kSinRecibo);
    ASSERT_TRUE(RutinasLimitesRecibo::GeneraRecibo(app(), Recibos(true),
                                                   {{U("A"), 1}, {U("B"), 1}, {U("S"), 4}, {U("S"), 5}}));
    EXPECT_EQ(UltimoTrabajo().rows, 2);
    // pdftotext joins the series to the number when a single blank parts them.
    static const QRegularExpression a1(U("(^|\\s)A ?1\\s+100,00\\s"));
    static const QRegularExpression b1(U("(^|\\s)B ?1\\s+20,00\\s"));
    EXPECT_TRUE(a1.match(texto).hasMatch()) << texto.toStdString();
    EXPECT_TRUE(b1.match(texto).hasMatch());
    EXPECT_FALSE(texto.contains(U("-53,00")));
    EXPECT_FALSE(texto.contains(U("-150,00")));
    const QString& cierre = prompter().shown().back().request.text;
    EXPECT_TRUE(cierre.contains(U("Factura S 4 - Cliente S4 : importe inferior a 0,01")));
    EXPECT_TRUE(cierre.contains(U("Factura S 5 - Cliente S5 : importe inferior a 0,01")));
    EXPECT_EQ(Estampadas(), (QStringList{U("A-1"), U("B-1")}));
    GuardarPagina1(U("recibos_serie"));
}

// A charge date before an invoice's date is asked about before anything is listed, written or
// stamped, naming the invoices, with "No" for Enter; a date after or on the invoice's asks nothing.
TEST_F(RecibosTest, FechaDeCargoAnteriorALaFactura)
{
    enum Ejecucion { VentanaRecibos, Resumen, Fichero };
    const struct Caso {
        Ejecucion run;
        QDate factura;
        bool pregunta;
        MsgAnswer respuesta;
    } casos[] = {
        {VentanaRecibos, QDate(2023, 12, 31), true, MsgAnswer::No},
        {VentanaRecibos, QDate(2023, 12, 31), true, MsgAnswer::Yes},
        {VentanaRecibos, QDate(2023, 3, 1), false, MsgAnswer::No},
        {VentanaRecibos, QDate(2023, 4, 5), false, MsgAnswer::No},
        {Resumen, QDate(2023, 12, 31), true, MsgAnswer::No},
        {Resumen, QDate(2023, 4, 5), false, MsgAnswer::No},
        {Fichero, QDate(2023, 12, 31), true, MsgAnswer::No},
        {Fichero, QDate(2023, 12, 31), true, MsgAnswer::Yes},
        {Fichero, QDate(2023, 4, 5), false, MsgAnswer::No},
    };
    const QDate cargo(2023, 4, 5);
    const QString carpeta = t->folders.root() + U("salida/");
    QDir().mkpath(carpeta);
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.run << " " << c.factura.toString(Qt::ISODate).toStdString() << " "
                                        << int(c.respuesta));
        fac().execute(U("UPDATE Cabeceras SET FechaPago=NULL, FechaFactura=?"), {DbValue(c.factura)});
        QFile::remove(carpeta + U("REMESA"));
        const std::size_t trabajos = t->impresion->jobs.size();
        if (c.pregunta)
            prompter().expect(U("La fecha de cargo 05-04-2023 es anterior a la fecha de las siguientes facturas:\n\n"
                                "A-1  31-12-2023"),
                              c.respuesta);
        const bool sigue = !c.pregunta || c.respuesta == MsgAnswer::Yes;
        if (sigue && c.run == Fichero)
            prompter().expect(kFinGrabacion);
        bool hecho = false;
        if (c.run == VentanaRecibos) {
            RutinasLimitesRecibo::ParametrosRecibo p = Recibos();
            p.FechaCargo = cargo;
            p.Numero2 = 1;
            hecho = RutinasLimitesRecibo::GeneraRecibo(app(), p, {});
        } else {
            ParametrosRemesa p = Remesa();
            p.FechaCargo = cargo;
            p.Numero2 = 1;
            p.Sufijo = U("000");
            p.Fichero = U("REMESA");
            p.TipoAdeudo = U("19143-Estándar 19143");
            hecho = GeneraRemesa(app(), c.run == Fichero ? kGrabarSepa : kListarResumen, carpeta, p, estado);
        }
        EXPECT_TRUE(prompter().allAnswered());
        if (c.pregunta) {
            EXPECT_EQ(prompter().shown().at(prompter().shown().size() - (sigue && c.run == Fichero ? 2 : 1))
                          .request.defaultButton,
                      1);
        }
        EXPECT_EQ(hecho, sigue);
        EXPECT_EQ(t->impresion->jobs.size() - trabajos, sigue && c.run != Fichero ? 1u : 0u);
        EXPECT_EQ(QFile::exists(carpeta + U("REMESA")), sigue && c.run == Fichero);
        EXPECT_EQ(fac().scalar(U("SELECT COUNT(*) FROM Cabeceras WHERE FechaPago='2023-04-05'")).toInt64(),
                  sigue ? 1 : 0);
    }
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
