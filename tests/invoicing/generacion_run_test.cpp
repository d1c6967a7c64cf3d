#include "invoicing/generacion_run.h"

#include "clients/conceptos_gen.h"
#include "invoicing/generacion_fac.h"

#include "foundation/bases_datos.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <algorithm>
#include <functional>
#include <future>
#include <latch>
#include <utility>
#include <thread>

using RutinasGeneracion::EstadoGeneracion;
using RutinasGeneracion::GeneraFactura;
using RutinasGeneracion::ParametrosGeneracion;

namespace {

Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }
QString U(const char* texto) { return QString::fromUtf8(texto); }

struct ClienteFx {
    QString codigo;
    QString apellido1 = QStringLiteral("Pérez");
    QString nombre = QStringLiteral("Ana");
    int apl3 = 1;
    std::array<QString, 5> seleccion{};
    QString iva = QStringLiteral("21"), retencion = QStringLiteral("15"), descuento = QStringLiteral("0");
};

// A data folder with both databases, the firm's record (series A at 100, B at 1) and helpers to
// fill the tables the run reads.
class GeneracionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("datos/"));
        app().BDGeneral = std::make_shared<Database>(bd_fixture::AbrirGeneral(app()));
        app().BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(app()));
        fac().execute(QStringLiteral("INSERT INTO Asesoria (Asesor, CanalFactura1, NumeroFactura1, CanalFactura2, "
                                     "NumeroFactura2) VALUES (0, 'A', 100, 'B', 1)"));
    }

    Database& gen() { return *app().BDGeneral; }
    Database& fac() { return *app().BDFacturas; }

    void Cliente(const ClienteFx& c)
    {
        gen().execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Apellido1, Apellido2, Nombre, Apl3, "
                                     "CodigoSeleccion1, CodigoSeleccion2, CodigoSeleccion3, CodigoSeleccion4, "
                                     "CodigoSeleccion5, PorcentajeIVA, PorcentajeRetencion, PorcentajeDescuento) "
                                     "VALUES (?, ?, 'Gil', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {c.codigo, c.apellido1, c.nombre, c.apl3, c.seleccion[0], c.seleccion[1], c.seleccion[2],
                       c.seleccion[3], c.seleccion[4], *Currency::parse(c.iva), *Currency::parse(c.retencion),
                       *Currency::parse(c.descuento)});
    }
    void Cliente(const char* codigo) { Cliente(ClienteFx{QString::fromUtf8(codigo)}); }

    void ConceptoGen(const char* concepto, const char* importe, const char* retencion = "Sí",
                     const char* iva = "Sí", const char* suplidos = "0", const char* cantidad = "0")
    {
        fac().execute(QStringLiteral("INSERT INTO ConceptosGenerales (Asesor, Concepto, DescripcionConcepto, "
                                     "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, Periodicidad, "
                                     "Cantidad) VALUES (0, ?, ?, ?, ?, ?, ?, 'M', ?)"),
                      {U(concepto), U("Servicio ") + U(concepto), C(importe), C(suplidos), U(retencion), U(iva),
                       C(cantidad)});
    }

    void ConceptoCli(const char* codigo, const char* concepto, const char* periodicidad, const char* importe = "0",
                     const char* descuento = "0", const char* cantidad = "0")
    {
        fac().execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto, Periodicidad, "
                                     "ImporteParticularConcepto, PorcentajeDescuento, ImporteSuplidos, "
                                     "CantidadParticular) VALUES (0, ?, ?, ?, ?, ?, 0, ?)"),
                      {U(codigo), U(concepto), U(periodicidad), C(importe), C(descuento), C(cantidad)});
    }

    void Incidencia(const char* codigo, const char* concepto, QDate fecha, const char* importe,
                    const char* provision = "0", const char* descripcion = "", const char* retencion = "No",
                    const char* iva = "No")
    {
        fac().execute(QStringLiteral("INSERT INTO Incidencias (Asesor, Codigo, Concepto, FechaIncidencia, "
                                     "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos, "
                                     "AplicaIVA, AplicaRetencion, Cantidad) VALUES (0, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"),
                      {U(codigo), U(concepto), DbValue(fecha), U(descripcion), C(importe), C(provision), U(iva),
                       U(retencion)});
    }

    static ParametrosGeneracion Parametros()
    {
        ParametrosGeneracion p;
        p.CodigoI = QStringLiteral("0");
        p.CodigoF = QStringLiteral("ZZZZZZZZZ");
        p.FechaFactura = QStringLiteral("30-06");
        p.Canal = QStringLiteral("A");
        p.NumeroFactura = 100;
        return p;
    }

    // "number:code" of every header of the series, in number order.
    QStringList Facturas(const QString& canal = QStringLiteral("A"))
    {
        QStringList r;
        fac().forEachRow(QStringLiteral("SELECT NumeroFactura, Codigo FROM Cabeceras WHERE CanalFactura=? "
                                        "ORDER BY NumeroFactura"),
                         {canal}, [&](const Recordset& row) {
                             r << row.field(0).toString() + QLatin1Char(':') + row.field(1).toString();
                             return true;
                         });
        return r;
    }

    std::int64_t Contador(int serie)
    {
        return fac().scalar(QStringLiteral("SELECT NumeroFactura%1 FROM Asesoria WHERE Asesor=0").arg(serie)).toInt64();
    }

    std::int64_t Cuenta(const QString& sql, const DbValues& params = {}) { return fac().scalar(sql, params).toInt64(); }

    // The billing database refuses the header of one client's invoice.
    void RechazarCabecera(const QString& codigo)
    {
        fac().execute(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Cabeceras WHEN NEW.Codigo='%1' "
                                     "BEGIN SELECT RAISE(ABORT, 'cabecera rechazada'); END")
                          .arg(codigo));
    }

    // A run undone by a write the database refused: its error reported last, nothing written, the
    // counter where it was.
    void EsperarNadaEscrito(const EstadoGeneracion& r)
    {
        ASSERT_FALSE(prompter().errorReports().empty());
        EXPECT_EQ(prompter().errorReports().back().routine, "Calcular Factura");
        EXPECT_EQ(r.FacturasGeneradas, 0);
        EXPECT_EQ(r.ResultadoGeneracion, "A|100|100");
        EXPECT_TRUE(Facturas().isEmpty());
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 0);
        EXPECT_EQ(Contador(1), 100);
    }

    // An invoice already in the series; with a concept, one line of it dated as the invoice.
    void Anterior(const char* canal, int numero, const char* codigo, QDate fecha = QDate(2023, 6, 1),
                  const char* concepto = nullptr)
    {
        bd_fixture::Factura f;
        f.canal = QString::fromLatin1(canal);
        f.numero = numero;
        f.fecha = fecha;
        f.codigo = QString::fromLatin1(codigo);
        bd_fixture::InsertarFactura(fac(), f);
        if (concepto)
            fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                         "CodigoConcepto) VALUES (0, ?, ?, ?, ?, ?)"),
                          {f.codigo, f.canal, numero, DbValue(fecha), U(concepto)});
    }

    // Lines whose invoice has no header.
    std::int64_t LineasHuerfanas()
    {
        return Cuenta(QStringLiteral("SELECT count(*) FROM Lineas l WHERE NOT EXISTS (SELECT 1 FROM Cabeceras c "
                                     "WHERE c.Asesor=l.Asesor AND c.CanalFactura=l.CanalFactura AND "
                                     "c.NumeroFactura=l.NumeroFactura)"));
    }
};

// A prompter that presses Enter: every question gets its default button, and is kept.
class PulsaIntro : public Prompter {
public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        preguntas.push_back(r);
        if (r.buttons != MsgButtons::YesNo)
            return MsgAnswer::Ok;
        return r.defaultButton == 1 ? MsgAnswer::No : MsgAnswer::Yes;
    }
    void reportError(const ErrorReport& r) override { ADD_FAILURE() << r.description.toStdString(); }
    int exec(QDialog&) override { return 0; }
    std::vector<MsgRequest> preguntas;
};

TEST_F(GeneracionTest, KeptHigherNumbersAreSkippedAndTheCounterFollowsTheLastInvoice)
{
    Anterior("A", 100, "VIEJO");
    Anterior("A", 101, "VIEJO");
    ConceptoGen("CONT", "50.00");
    for (const char* c : {"C3", "C1", "C2"}) {  // stored out of order: numbers follow the code
        Cliente(c);
        ConceptoCli(c, "CONT", "M");
    }
    prompter().expect(U("Existen números de factura iguales o superiores al asignado"), MsgAnswer::No,
                      QStringLiteral("Generar facturas"));

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    EXPECT_EQ(r.TomaFoco, -1);
    EXPECT_EQ(r.ResultadoGeneracion, "A|100|105;100-101");
    EXPECT_EQ(r.NumFac, 105);
    EXPECT_EQ(r.FacturasGeneradas, 3);
    EXPECT_EQ(Facturas(), QStringList({"100:VIEJO", "101:VIEJO", "102:C1", "103:C2", "104:C3"}));
    EXPECT_EQ(Contador(1), 105);
    EXPECT_EQ(Contador(2), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE NumeroFactura BETWEEN 102 AND 104")), 3);
}

TEST_F(GeneracionTest, YesDeletesFromTheFirstNumberEvenWithoutClients)
{
    Anterior("A", 99, "C1");
    Anterior("A ", 100, "C1");
    Anterior("a", 250, "C1");
    Anterior("B", 300, "C1");
    fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura) VALUES "
                                 "(0, 'C1', 'A', 100), (0, 'C1', 'A', 99), (0, 'C1', 'B', 300)"));
    prompter().expect(U("Existen números"), MsgAnswer::Yes, QStringLiteral("Generar facturas"));
    prompter().expect(U("No existe ningun código entre los limites requeridos."), MsgAnswer::Ok,
                      QStringLiteral("Validar"));

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    EXPECT_EQ(r.TomaFoco, 0);
    EXPECT_EQ(r.ResultadoGeneracion, "");
    EXPECT_EQ(Facturas(), QStringList({"99:C1"}));
    EXPECT_EQ(Facturas(QStringLiteral("B")), QStringList({"300:C1"}));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 2);
    EXPECT_EQ(Contador(1), 100);  // untouched: the run found no client
}

// February's run typed with the first number of January's invoices: the question says what would
// go (how many, first and last number, their dates, how many are already charged) and Enter keeps
// them all; February then takes the numbers after them. Sí deletes them and renumbers from there.
TEST_F(GeneracionTest, EnterNeverDeletesTheInvoicesAboveTheFirstNumber)
{
    ConceptoGen("CONT", "50.00");
    for (const char* c : {"C1", "C2", "C3"}) {
        Cliente(c);
        ConceptoCli(c, "CONT", "M");
    }
    ParametrosGeneracion enero = Parametros();
    enero.FechaFactura = QStringLiteral("31-01");
    ASSERT_EQ(GeneraFactura(app(), enero).ResultadoGeneracion, "A|100|103");
    fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaFactura=? WHERE NumeroFactura=100"),
                  {DbValue(QDate(2023, 1, 30))});
    fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=? WHERE NumeroFactura=101"),
                  {DbValue(QDate(2023, 2, 5))});
    const std::int64_t lineasEnero = Cuenta(QStringLiteral("SELECT count(*) FROM Lineas"));
    ParametrosGeneracion febrero = Parametros();
    febrero.FechaFactura = QStringLiteral("28-02");
    const QString pregunta =
        U("    !!!  ATENCION  !!!\n\nExisten números de factura iguales o superiores al asignado. ¿Desea borrarlas y "
          "generarlas de nuevo?  \n\nSe borrarían 3 facturas, de la 100 a la 102, con fechas del 30-01 al 31-01 (1 "
          "de ellas ya tiene fecha de pago).");

    auto propio = std::make_unique<PulsaIntro>();
    PulsaIntro* intro = propio.get();
    app().setPrompter(std::move(propio));
    t->prompter = nullptr;  // the scripted prompter went with it
    const EstadoGeneracion r = GeneraFactura(app(), febrero);
    ASSERT_EQ(intro->preguntas.size(), 1u);
    EXPECT_EQ(intro->preguntas[0].text, pregunta);
    EXPECT_EQ(intro->preguntas[0].title, "Generar facturas");
    EXPECT_EQ(intro->preguntas[0].defaultButton, 1);
    EXPECT_EQ(r.ResultadoGeneracion, "A|100|106;100-102");
    EXPECT_EQ(Facturas(), QStringList({"100:C1", "101:C2", "102:C3", "103:C1", "104:C2", "105:C3"}));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE NumeroFactura<=102")), lineasEnero);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Cabeceras WHERE FechaPago IS NOT NULL")), 1);
    EXPECT_EQ(Contador(1), 106);

    // Sí, as before: January's invoices go and February takes their numbers.
    auto guion = std::make_unique<ScriptedPrompter>();
    t->prompter = guion.get();
    app().setPrompter(std::move(guion));
    fac().execute(QStringLiteral("DELETE FROM Cabeceras WHERE NumeroFactura>102"));
    fac().execute(QStringLiteral("DELETE FROM Lineas WHERE NumeroFactura>102"));
    prompter().expect(U("Existen números"), MsgAnswer::Yes, QStringLiteral("Generar facturas"));
    EXPECT_EQ(GeneraFactura(app(), febrero).ResultadoGeneracion, "A|100|103");
    EXPECT_EQ(Facturas(), QStringList({"100:C1", "101:C2", "102:C3"}));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Cabeceras WHERE FechaFactura=?"),
                     {DbValue(QDate(2023, 2, 28))}),
              3);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Cabeceras WHERE FechaPago IS NOT NULL")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), lineasEnero);
}

// Both of the firm's counters that name the run's series follow it, and neither goes back: a run
// that writes nothing leaves them, one that writes moves each only past its invoices.
TEST_F(GeneracionTest, EveryMatchingCounterOnlyMovesPastTheRunsInvoices)
{
    fac().execute(QStringLiteral("UPDATE Asesoria SET CanalFactura2='a ', NumeroFactura2=7, NumeroFactura1=180"));
    Cliente("C1");
    ConceptoGen("CONT", "50.00");
    ConceptoCli("C1", "CONT", "A");
    ParametrosGeneracion p = Parametros();
    p.Periodicidad[0] = QStringLiteral("T");

    const EstadoGeneracion r = GeneraFactura(app(), p);

    EXPECT_EQ(r.ResultadoGeneracion, "A|100|100");
    EXPECT_TRUE(Facturas().isEmpty());
    EXPECT_EQ(Contador(1), 180);
    EXPECT_EQ(Contador(2), 7);

    p.Periodicidad[0] = QStringLiteral("A");
    EXPECT_EQ(GeneraFactura(app(), p).ResultadoGeneracion, "A|100|101");
    EXPECT_EQ(Contador(1), 180);
    EXPECT_EQ(Contador(2), 101);
}

TEST_F(GeneracionTest, BlankSeriesIsStoredAsTwoBlanks)
{
    Cliente("C1");
    ConceptoGen("CONT", "50.00");
    ConceptoCli("C1", "CONT", "M");
    ParametrosGeneracion p = Parametros();
    p.Canal = QString();
    p.NumeroFactura = 5;

    EXPECT_EQ(GeneraFactura(app(), p).ResultadoGeneracion, "|5|6");
    EXPECT_EQ(fac().scalar(QStringLiteral("SELECT CanalFactura FROM Cabeceras")).toString(), "  ");
    EXPECT_EQ(fac().scalar(QStringLiteral("SELECT CanalFactura FROM Lineas")).toString(), "  ");

    // The next run finds that invoice under the blank series, whatever its blanks.
    prompter().expect(U("Existen números"), MsgAnswer::No);
    prompter().expect(U("Ya existe 1 factura de esta serie"), MsgAnswer::Yes);
    EXPECT_EQ(GeneraFactura(app(), p).ResultadoGeneracion, "|5|7;5");
}

// The firm's two series "A" and " A" (a blank at its start): each run takes its series' own next
// number, as the window gives it, and moves only that series' counter; neither series has a gap.
TEST_F(GeneracionTest, SeriesThatDifferByALeadingBlankKeepTheirOwnNumbers)
{
    fac().execute(QStringLiteral("UPDATE Asesoria SET CanalFactura2=' A', NumeroFactura2=7"));
    ConceptoGen("CONT", "50.00");
    for (const char* c : {"C1", "C2"}) {
        Cliente(c);
        ConceptoCli(c, "CONT", "M");
    }
    // The series and its next number as the generation window takes them from the firm's record.
    const auto generar = [&](const char* canal, const char* fecha) {
        Recordset asesoria = fac().openTable(QStringLiteral("Asesoria"));
        const std::optional<QString> numero =
            RutinasGeneracion::NumeroDeCanal(RutinasGeneracion::LeerAsesoria(asesoria), QString::fromLatin1(canal));
        EXPECT_TRUE(numero.has_value()) << canal;
        ParametrosGeneracion p = Parametros();
        p.Canal = QString::fromLatin1(canal);
        p.NumeroFactura = numero.value_or(QString()).toLongLong();
        p.FechaFactura = QString::fromLatin1(fecha);
        return GeneraFactura(app(), p).ResultadoGeneracion;
    };

    EXPECT_EQ(generar(" A", "31-01"), " A|7|9");
    EXPECT_EQ(Contador(1), 100);
    EXPECT_EQ(Contador(2), 9);
    EXPECT_EQ(generar("A", "31-01"), "A|100|102");
    EXPECT_EQ(Contador(1), 102);
    EXPECT_EQ(Contador(2), 9);
    EXPECT_EQ(generar(" A", "28-02"), " A|9|11");
    EXPECT_EQ(generar("A", "28-02"), "A|102|104");
    EXPECT_EQ(Contador(1), 104);
    EXPECT_EQ(Contador(2), 11);

    EXPECT_EQ(Facturas(QStringLiteral(" A")), QStringList({"7:C1", "8:C2", "9:C1", "10:C2"}));
    EXPECT_EQ(Facturas(QStringLiteral("A")), QStringList({"100:C1", "101:C2", "102:C1", "103:C2"}));

    // Typed in small letters, the series is written as the firm writes it, beside its own invoices.
    EXPECT_EQ(generar("a", "31-03"), "A|104|106");
    EXPECT_EQ(Contador(1), 106);
    for (const char* tabla : {"Cabeceras", "Lineas"})
        EXPECT_EQ(fac().scalar(QStringLiteral("SELECT count(*) FROM [%1] WHERE NumeroFactura IN (104, 105) "
                                              "AND hex(CanalFactura)='41'")
                                   .arg(QString::fromLatin1(tabla)))
                      .toInt64(),
                  2)
            << tabla;
}

// A run whose clients already have invoices of the series that bill them one of the run's monthly
// concepts, dated within three weeks of its invoice date or of its period's last day, asks once, "No"
// by default, naming how many and their dates (and the clients, when not all are concerned); "No"
// writes nothing, says so and keeps the window open. Invoices of other clients, other series, other
// concepts, other dates (also dates early in the run's period), or about to be deleted by the
// higher-numbers question, do not count.
TEST_F(GeneracionTest, BillingTheSameClientsAgainAsksFirst)
{
    ConceptoGen("CONT", "50.00");
    for (const char* c : {"C1", "C2", "C3"}) {
        Cliente(c);
        ConceptoCli(c, "CONT", "M");
    }
    ASSERT_EQ(GeneraFactura(app(), Parametros()).FacturasGeneradas, 3);
    ParametrosGeneracion p = Parametros();
    p.NumeroFactura = 103;

    prompter().expect(U("Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos "
                        "(facturas del 30-06)."),
                      MsgAnswer::No,
                      QStringLiteral("Generar facturas"));
    prompter().expect(U("No se ha generado ninguna factura."), MsgAnswer::Ok, QStringLiteral("Generar facturas"));
    EstadoGeneracion r = GeneraFactura(app(), p);
    ASSERT_TRUE(prompter().allAnswered());
    const MsgRequest& pregunta = prompter().shown().front().request;
    EXPECT_EQ(pregunta.buttons, MsgButtons::YesNo);
    EXPECT_EQ(pregunta.defaultButton, 1);
    EXPECT_EQ(r.TomaFoco, 9);
    EXPECT_EQ(r.ResultadoGeneracion, "");
    EXPECT_EQ(r.FacturasGeneradas, 0);
    EXPECT_EQ(Facturas().size(), 3);
    EXPECT_EQ(Contador(1), 103);

    prompter().expect(U("Ya existen 3 facturas"), MsgAnswer::Yes);
    r = GeneraFactura(app(), p);
    EXPECT_EQ(r.ResultadoGeneracion, "A|103|106");
    EXPECT_EQ(Facturas().size(), 6);

    // A month later, no period: nothing to ask.
    p.FechaFactura = QStringLiteral("31-07");
    p.NumeroFactura = 106;
    EXPECT_EQ(GeneraFactura(app(), p).FacturasGeneradas, 3);

    // With a period: C1's invoice three weeks before the period's last day and c2's three weeks
    // after it (codes compare without regard to case) count; a day more before the period's last
    // day or after the three weeks that follow the run's own date (05-07), a date early
    // in the period, an invoice without the run's concepts, another client, another series and the
    // invoices the run deletes do not. The question names the two clients concerned of the three.
    fac().execute(QStringLiteral("DELETE FROM Cabeceras"));
    fac().execute(QStringLiteral("DELETE FROM Lineas"));
    Anterior("A", 50, "C1", QDate(2023, 6, 9), "cont");
    Anterior("A", 51, "c2", QDate(2023, 7, 21), "CONT");
    Anterior("A", 52, "C3", QDate(2023, 6, 8), "CONT");
    Anterior("A", 53, "C3", QDate(2023, 4, 1), "CONT");
    Anterior("A", 54, "VIEJO", QDate(2023, 7, 5), "CONT");
    Anterior("A", 55, "C3", QDate(2023, 7, 5), "OTRO");
    Anterior("A", 56, "C3", QDate(2023, 7, 5));
    Anterior("B", 57, "C3", QDate(2023, 7, 5), "CONT");
    Anterior("A", 58, "C3", QDate(2023, 7, 27), "CONT");
    Anterior("A", 200, "C3", QDate(2023, 7, 5), "CONT");
    p.FechaInicial = QStringLiteral("01-04");
    p.FechaFinal = QStringLiteral("30-06");
    p.FechaFactura = QStringLiteral("05-07");
    p.NumeroFactura = 200;
    prompter().expect(U("Existen números"), MsgAnswer::Yes);
    prompter().expect(U("Ya existen 2 facturas de esta serie para estos clientes con los mismos conceptos "
                        "(facturas del 09-06 y del 21-07).\n\nClientes: C1 y C2.\n\n"),
                      MsgAnswer::No);
    prompter().expect(U("No se ha generado ninguna factura."));
    r = GeneraFactura(app(), p);
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(r.TomaFoco, 2);
    EXPECT_EQ(Facturas(), QStringList({"50:C1", "51:c2", "52:C3", "53:C3", "54:VIEJO", "55:C3", "56:C3", "58:C3",
                                       "200:C3"}));
}

// The rule of billing again, row by row: a first run on an empty file, then a second one for the
// same three clients, each of which has a monthly concept CONT, a quarterly one IVAT, both, or a
// yearly one RENT. Some
// rows have incidents (one of the set of four: C1 in the second quarter, C2 two in the third, C3
// one in January); between the two runs a concept may leave the catalogue or a credit note be
// written. Where the second run bills a client what an earlier invoice already billed it, however
// the slip came about, it asks, "No" by default, naming the series and dates of those invoices
// (and the clients, when not all of the run's are concerned); Enter writes nothing and says so.
// Where it bills the next month or quarter, a month forgotten, other concepts, or after a credit
// note, it asks nothing and writes.
TEST_F(GeneracionTest, BillingAgainIsAskedAboutWheneverItHappensBySlip)
{
    auto propio = std::make_unique<PulsaIntro>();
    PulsaIntro* intro = propio.get();
    app().setPrompter(std::move(propio));
    t->prompter = nullptr;  // the scripted prompter went with it

    for (const char* c : {"C1", "C2", "C3"})
        Cliente(c);

    struct IncidenciaFx {
        const char* cliente;
        const char* concepto;
        QDate fecha;
        const char* provision = "0";
    };
    using Incidencias = std::vector<IncidenciaFx>;
    const Incidencias cuatro{{"C1", "MODE", QDate(2023, 5, 15)},
                             {"C2", "MODE", QDate(2023, 7, 3)},
                             {"C2", "MODE", QDate(2023, 8, 20)},
                             {"C3", "MODE", QDate(2023, 1, 10)}};
    enum Conceptos { Mensual, Trimestral, MensualTrimestral, Anual };
    // What happens between the two runs: nothing, a concept leaves the catalogue, a credit note (of
    // a negative fee, or of a negative quantity with a line of text), the invoices' date corrected
    // to 31-01 in their header, their lines typed by hand on 02-02, a discount line larger than
    // the fees added to each.
    enum Entre { Nada, SinModelo, Abono, AbonoPorCantidad, FechaCorregida, AMano, Descuento };
    const auto asignar = [&](Conceptos conceptos, const Incidencias& incidencias) {
        fac().execute(QStringLiteral("DELETE FROM ConceptosGenerales"));
        fac().execute(QStringLiteral("DELETE FROM ConceptosCliente"));
        fac().execute(QStringLiteral("DELETE FROM Incidencias"));
        ConceptoGen("CONT", "50.00");
        ConceptoGen("IVAT", "30.00");
        ConceptoGen("MODE", "40.00");
        ConceptoGen("RENT", "90.00");
        for (const char* c : {"C1", "C2", "C3"}) {
            if (conceptos == Anual) {
                ConceptoCli(c, "RENT", "a");
                continue;
            }
            if (conceptos != Trimestral)
                ConceptoCli(c, "CONT", "M");
            if (conceptos != Mensual)
                ConceptoCli(c, "IVAT", "T");
        }
        for (const IncidenciaFx& i : incidencias)
            Incidencia(i.cliente, i.concepto, i.fecha, "0", i.provision);
    };

    struct Ejecucion {
        const char* desde;  // "" with "": no period
        const char* hasta;
        const char* fecha;
        const char* letras = "";  // the run's periodicity letters; "": every concept; "X": none, incidents only
        const char* canal = "A";
    };
    struct Fila {
        Conceptos conceptos;
        Incidencias incidencias;
        Ejecucion primera, segunda;
        const char* pregunta;  // what the second run asks; nullptr: nothing
        Entre entre = Nada;
    };
    const Fila filas[] = {
        {Mensual, cuatro, {"", "", "31-01"}, {"", "", "31-01"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-01)."},
        // Came back the next day.
        {Mensual, cuatro, {"", "", "30-06"}, {"", "", "01-07"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 30-06)."},
        {Mensual, cuatro, {"01-04", "30-06", "05-07"}, {"01-04", "30-06", "05-07"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        {Mensual, cuatro, {"01-04", "30-06", "05-07"}, {"01-04", "30-06", "20-07"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        {Mensual, cuatro, {"01-01", "31-01", "31-01"}, {"01-01", "31-01", "31-01"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-01)."},
        // The quarter again, much later: its invoices are dated near its last day.
        {Mensual, cuatro, {"01-04", "30-06", "05-07"}, {"01-04", "30-06", "31-08"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        // The next quarter, whose period holds the last one's invoice date (and one of whose
        // incidents comes before it).
        {Mensual, cuatro, {"01-04", "30-06", "05-07"}, {"01-07", "30-09", "05-10"}, nullptr},
        {Mensual, cuatro, {"", "", "01-02"}, {"", "", "01-03"}, nullptr},
        {Mensual, cuatro, {"", "", "30-06"}, {"", "", "31-07"}, nullptr},
        // The quarter redone six weeks later, without incidents.
        {Mensual, {}, {"01-04", "30-06", "05-07"}, {"01-04", "30-06", "16-08"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        // The monthly letters, then the quarterly ones a few days later: nobody is billed twice.
        {MensualTrimestral, {}, {"", "", "31-03", "M"}, {"", "", "05-04", "T"}, nullptr},
        {MensualTrimestral, {}, {"", "", "31-03", "M"}, {"01-01", "31-03", "05-04", "T"}, nullptr},
        // The quarterly letters again a month later.
        {MensualTrimestral, {}, {"01-01", "31-03", "05-04", "T"}, {"01-01", "31-03", "10-05", "T"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-04)."},
        {MensualTrimestral, {}, {"", "", "05-04", "T"}, {"", "", "30-04", "M"}, nullptr},
        {Mensual, {}, {"", "", "31-01"}, {"", "", "28-02"}, nullptr},

        // The quarterly letters again six weeks or three weeks later; then the next quarter.
        {Trimestral, {}, {"", "", "05-07", "T"}, {"", "", "16-08", "T"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        {Trimestral, {}, {"", "", "05-07", "T"}, {"", "", "27-07", "T"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        {Trimestral, {}, {"", "", "05-07", "T"}, {"", "", "05-10", "T"}, nullptr},
        // A period billed far from its last day, then again the same day: January late (and C3's
        // January incident with it), March in advance, the quarter ahead.
        {Mensual, cuatro, {"01-01", "31-01", "22-02"}, {"01-01", "31-01", "22-02"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 22-02)."},
        {Mensual, {}, {"01-03", "31-03", "01-03"}, {"01-03", "31-03", "01-03"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 01-03)."},
        {Trimestral, {}, {"01-07", "30-09", "05-07", "T"}, {"01-07", "30-09", "05-07", "T"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        // A period billed on the Friday before its end, then again three weeks after it.
        {Mensual, {}, {"01-07", "30-09", "29-09"}, {"01-07", "30-09", "23-10"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 29-09)."},
        // An incident billed again after its concept left the catalogue.
        {Mensual, {{"C1", "MODE", QDate(2023, 5, 15)}}, {"01-04", "30-06", "05-07", "X"},
         {"01-04", "30-06", "20-07", "X"},
         "Ya existe 1 factura de esta serie para estos clientes con los mismos conceptos (factura del 05-07).",
         SinModelo},
        // An incident first billed on an invoice dated before it.
        {Mensual, {{"C1", "MODE", QDate(2023, 6, 25)}}, {"01-06", "30-06", "20-06", "X"},
         {"01-06", "30-06", "20-07", "X"},
         "Ya existe 1 factura de esta serie para estos clientes con los mismos conceptos (factura del 20-06)."},
        // The quarter billed again in another series: the incident is billed twice, the concepts
        // are that series' own.
        {Mensual, {{"C1", "MODE", QDate(2023, 5, 15)}}, {"01-04", "30-06", "05-07"},
         {"01-04", "30-06", "05-07", "", "B"},
         "Ya existe 1 factura de la serie A para estos clientes con los mismos conceptos (factura del 05-07).\n\n"
         "Cliente: C1."},
        // March, then the forgotten February.
        {Mensual, {}, {"01-03", "31-03", "31-03"}, {"01-02", "28-02", "28-02"}, nullptr},
        // The monthly letters with March's incidents (one of a quarterly concept, perhaps dated as
        // the invoices), then the quarter.
        {MensualTrimestral, {{"C1", "IVAT", QDate(2023, 3, 15)}}, {"01-03", "31-03", "31-03", "M"},
         {"", "", "05-04", "T"}, nullptr},
        {MensualTrimestral, {{"C1", "IVAT", QDate(2023, 3, 31)}}, {"01-03", "31-03", "31-03", "M"},
         {"", "", "05-04", "T"}, nullptr},
        // January again after its invoices' date was corrected, or after it was typed by hand.
        {Mensual, {}, {"01-01", "31-01", "30-01"}, {"01-01", "31-01", "31-01"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-01).",
         FechaCorregida},
        {Mensual, {}, {"", "", "31-01"}, {"", "", "31-01"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-01).",
         AMano},
        // January, a credit note for C1's, then February.
        {Mensual, {}, {"", "", "31-01"}, {"", "", "28-02"}, nullptr, Abono},
        {Mensual, {}, {"", "", "31-01"}, {"", "", "28-02"}, nullptr, AbonoPorCantidad},
        // A provision of funds received larger than the fees, or a discount line, makes no credit.
        {Mensual, {{"C1", "MODE", QDate(2023, 5, 15), "100.00"}}, {"01-04", "30-06", "05-07"},
         {"01-04", "30-06", "05-07"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 05-07)."},
        {Mensual, {}, {"", "", "31-01"}, {"", "", "31-01"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-01).",
         Descuento},
        // A yearly concept billed again months later, with its letter or with every concept.
        {Anual, {}, {"", "", "31-03", "A"}, {"", "", "30-11", "A"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-03)."},
        {Anual, {}, {"", "", "31-03"}, {"", "", "30-11"},
         "Ya existen 3 facturas de esta serie para estos clientes con los mismos conceptos (facturas del 31-03)."},
        // The monthly concept months later, every concept taken: nothing to ask.
        {Mensual, {}, {"", "", "31-03"}, {"", "", "30-11"}, nullptr},
    };
    const auto siguiente = [&](const char* canal) {
        const std::int64_t base = QByteArray(canal) == "A" ? 100 : 1;
        return std::max(base, Cuenta(QStringLiteral("SELECT coalesce(max(NumeroFactura), 0) + 1 FROM Cabeceras "
                                                    "WHERE CanalFactura=?"),
                                     {QString::fromLatin1(canal)}));
    };
    const auto parametros = [&](const Ejecucion& e) {
        ParametrosGeneracion p = Parametros();
        p.FechaInicial = QString::fromLatin1(e.desde);
        p.FechaFinal = QString::fromLatin1(e.hasta);
        p.FechaFactura = QString::fromLatin1(e.fecha);
        p.Periodicidad[0] = QString::fromLatin1(e.letras);
        p.Canal = QString::fromLatin1(e.canal);
        p.NumeroFactura = siguiente(e.canal);
        return p;
    };
    const auto texto = [](const Ejecucion& e) {
        return QStringLiteral("%1..%2 dated %3 letters '%4' series %5")
            .arg(QLatin1String(e.desde), QLatin1String(e.hasta), QLatin1String(e.fecha), QLatin1String(e.letras),
                 QLatin1String(e.canal))
            .toStdString();
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(texto(f.primera) + " then " + texto(f.segunda));
        asignar(f.conceptos, f.incidencias);
        fac().execute(QStringLiteral("DELETE FROM Cabeceras"));
        fac().execute(QStringLiteral("DELETE FROM Lineas"));
        fac().execute(QStringLiteral("UPDATE Asesoria SET NumeroFactura1=100, NumeroFactura2=1"));
        intro->preguntas.clear();
        const int primeras = GeneraFactura(app(), parametros(f.primera)).FacturasGeneradas;
        ASSERT_GT(primeras, 0);
        ASSERT_TRUE(intro->preguntas.empty()) << intro->preguntas[0].text.toStdString();
        if (f.entre == SinModelo) {
            fac().execute(QStringLiteral("DELETE FROM ConceptosGenerales WHERE Concepto='MODE'"));
        } else if (f.entre == FechaCorregida) {
            fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaFactura=?"), {DbValue(QDate(2023, 1, 31))});
        } else if (f.entre == AMano) {
            fac().execute(QStringLiteral("UPDATE Lineas SET FechaLinea=?"), {DbValue(QDate(2023, 2, 2))});
        } else if (f.entre == Descuento) {
            fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                         "CodigoConcepto, ImporteConcepto, ImporteSuplidos, ImporteProvision, "
                                         "Cantidad) SELECT Asesor, Codigo, CanalFactura, NumeroFactura, FechaFactura, "
                                         "'DESC', ?, 0, 0, 0 FROM Cabeceras"),
                          {C("-60.00")});
            fac().execute(QStringLiteral("UPDATE Cabeceras SET TotalFactura=?"), {C("-7.00")});
        } else if (f.entre == Abono || f.entre == AbonoPorCantidad) {
            bd_fixture::Factura abono;
            abono.canal = QStringLiteral("A");
            abono.numero = int(siguiente("A"));
            abono.fecha = QDate(2023, 2, 10);
            abono.codigo = QStringLiteral("C1");
            abono.total = C("-53.00");
            bd_fixture::InsertarFactura(fac(), abono);
            fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                         "CodigoConcepto, ImporteConcepto, ImporteSuplidos, ImporteProvision, "
                                         "Cantidad) VALUES (0, 'C1', 'A', ?, ?, 'CONT', ?, 0, 0, 0)"),
                          {abono.numero, DbValue(abono.fecha), C("-50.00")});
            if (f.entre == AbonoPorCantidad) {
                fac().execute(QStringLiteral("UPDATE Lineas SET Cantidad=?, ImporteConcepto=? WHERE NumeroFactura=?"),
                              {C("-1.00"), C("50.00"), abono.numero});
                fac().execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, "
                                             "FechaLinea, CodigoConcepto, ImporteConcepto, ImporteSuplidos, "
                                             "ImporteProvision, Cantidad) VALUES (0, 'C1', 'A', ?, ?, 'CONT', 0, 0, "
                                             "0, 0)"),
                              {abono.numero, DbValue(abono.fecha)});
            }
        }
        const QStringList antesA = Facturas(QStringLiteral("A")), antesB = Facturas(QStringLiteral("B"));
        const std::int64_t lineas = Cuenta(QStringLiteral("SELECT count(*) FROM Lineas"));
        const std::int64_t contadorA = Contador(1), contadorB = Contador(2);
        const ParametrosGeneracion segunda = parametros(f.segunda);

        const EstadoGeneracion r = GeneraFactura(app(), segunda);

        if (f.pregunta) {
            // The question, then what it stopped.
            EXPECT_EQ(intro->preguntas.size(), 2u);
            for (std::size_t i = 0; i < intro->preguntas.size() && i < 2; ++i) {
                const MsgRequest& m = intro->preguntas[i];
                EXPECT_EQ(m.title, "Generar facturas");
                if (i == 0) {
                    EXPECT_EQ(m.text, U("    !!!  ATENCION  !!!\n\n") + U(f.pregunta)
                                          + U("\n\n¿Desea facturarles de nuevo?  \n\nPulse <No> para no generar "
                                                "ninguna factura de esta generación."));
                    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
                    EXPECT_EQ(m.defaultButton, 1);
                } else {
                    EXPECT_EQ(m.text, U("No se ha generado ninguna factura."));
                }
            }
            EXPECT_EQ(r.TomaFoco, *f.segunda.desde ? 2 : 9);
            EXPECT_EQ(r.ResultadoGeneracion, "");
            EXPECT_EQ(r.FacturasGeneradas, 0);
            EXPECT_EQ(Facturas(QStringLiteral("A")), antesA);
            EXPECT_EQ(Facturas(QStringLiteral("B")), antesB);
            EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), lineas);
            EXPECT_EQ(Contador(1), contadorA);
            EXPECT_EQ(Contador(2), contadorB);
        } else {
            EXPECT_TRUE(intro->preguntas.empty()) << intro->preguntas[0].text.toStdString();
            EXPECT_EQ(r.FacturasGeneradas, primeras);
            EXPECT_EQ(r.ResultadoGeneracion, QStringLiteral("%1|%2|%3")
                                                 .arg(segunda.Canal)
                                                 .arg(segunda.NumeroFactura)
                                                 .arg(segunda.NumeroFactura + primeras));
            EXPECT_EQ(Facturas(QStringLiteral("A")).size() + Facturas(QStringLiteral("B")).size(),
                      antesA.size() + antesB.size() + primeras);
        }
    }
}

// One client per row of the selection rules; the window proposes "No" in the two named criteria.
TEST_F(GeneracionTest, SelectionOfClientsConceptsAndIncidents)
{
    ConceptoGen("CONT", "50.00");
    ConceptoGen("ANUA", "80.00");
    ConceptoGen("MODE", "40.00", "Sí", "Sí");
    ClienteFx a01{QStringLiteral("A01")};
    a01.apl3 = 0;
    ClienteFx a02{QStringLiteral("A02")};
    a02.seleccion[1] = U("Sí");
    ClienteFx a06{QStringLiteral("A06")};
    a06.seleccion = {QString(), QStringLiteral("No"), U("Sí"), QString(), QString()};
    for (const ClienteFx& c : {a01, a02, ClienteFx{QStringLiteral("A03")}, ClienteFx{QStringLiteral("A04")},
                               ClienteFx{QStringLiteral("A05")}, a06, ClienteFx{QStringLiteral("A07")},
                               ClienteFx{QStringLiteral("A08")}})
        Cliente(c);
    ConceptoCli("A01", "CONT", "M");
    ConceptoCli("A02", "CONT", "M");
    ConceptoCli("A03", "ANUA", "A");                 // not among the letters: no invoice, no number
    ConceptoCli("A05", "CONT", "M");                 // "m" typed takes class "M"
    ConceptoCli("A05", "ANUA", "A");
    ConceptoCli("A06", "CONT", "M");
    Incidencia("A04", "MODE", QDate(2023, 4, 1), "0", "0", "Modelo 303");  // first day of the period
    Incidencia("A04", "MODE", QDate(2023, 6, 30), "60.00", "20.00");       // last day
    Incidencia("A04", "MODE", QDate(2023, 7, 1), "99.00");                 // outside
    Incidencia("A04", "MODE", QDate(), "99.00");                           // no date: never
    Incidencia("A08", "MODE", QDate(2023, 5, 10), "10.00", "0", "", "Sí", "Sí");

    ParametrosGeneracion p = Parametros();
    p.CodigoSeleccion = {QStringLiteral("No"), QStringLiteral("No"), QString(), QString(), QString()};
    p.Periodicidad = {QString(), QStringLiteral(" m "), QString(), QString(), QString()};
    p.FechaInicial = QStringLiteral("01-04");
    p.FechaFinal = QStringLiteral("30-06");
    prompter().expect(U("no tiene conceptos asignados para facturar."), MsgAnswer::Yes, QStringLiteral("Validar"));
    prompter().expect(U("A07   Pérez Gil, Ana\n\nno tiene conceptos"), MsgAnswer::No, QStringLiteral("Validar"));

    const EstadoGeneracion r = GeneraFactura(app(), p);

    EXPECT_EQ(r.ResultadoGeneracion, "A|100|104");
    EXPECT_EQ(Facturas(), QStringList({"100:A04", "101:A05", "102:A06", "103:A08"}));
    EXPECT_TRUE(prompter().shown()[0].request.text.startsWith(U("El cliente:\n\nA04   Pérez Gil, Ana")));
    EXPECT_TRUE(prompter().shown()[0].request.text.endsWith(U("Pulse <No> para omitir el resto de mensajes.          ")));

    // A04: its two incidents of the period, with the catalogue's values where the incident has none.
    Recordset l = fac().query(QStringLiteral("SELECT * FROM Lineas WHERE NumeroFactura=100 ORDER BY ContadorLineas"));
    ASSERT_EQ(l.recordCount(), 2);
    EXPECT_EQ(l.field("FechaLinea").toDate(), QDate(2023, 4, 1));
    EXPECT_EQ(l.field("DescripcionConcepto").toString(), "Modelo 303");
    EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C("40.00"));
    EXPECT_EQ(l.field("AplicaIva").toString(), "No");
    l.moveNext();
    EXPECT_EQ(l.field("DescripcionConcepto").toString(), "Servicio MODE");
    EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C("60.00"));
    EXPECT_EQ(l.field("ImporteProvision").toCurrency(), C("20.00"));
    EXPECT_EQ(l.field("CodigoConcepto").toString(), "MODE");
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE NumeroFactura=101")), 1);

    // Only one period field: no incident is billed, and the silenced question is asked again in a new run.
    p.FechaFinal = QString();
    p.CodigoI = p.CodigoF = QStringLiteral("A04");
    p.NumeroFactura = 104;
    prompter().expect(U("A04   Pérez"), MsgAnswer::Yes);
    EXPECT_EQ(GeneraFactura(app(), p).ResultadoGeneracion, "A|104|104");
    EXPECT_EQ(Facturas().size(), 4);
}

TEST(GeneracionCriterios, ABlankOnEitherSideNeverExcludes)
{
    const auto S = [](const char* a, const char* b, const char* c) {
        return std::array<QString, 5>{U(a), U(b), U(c), QString(), QString()};
    };
    struct Caso {
        std::array<QString, 5> ventana, cliente;
        bool cumple;
    } casos[] = {
        {S("", "", ""), S("Sí", "Sí", "Sí"), true},
        {S("No", "", ""), S("Sí", "", ""), false},
        {S("No", "", ""), S("", "Sí", ""), true},
        {S("No", "Sí", ""), S("No", "Sí", "No"), true},
        {S("No", "Sí", ""), S("No", "No", ""), false},
        // Read as a user types a yes/no, however the client's criterion came in.
        {S("No", "", ""), S("sí", "", ""), false},
        {S("Sí", "", ""), S("NO", "", ""), false},
        {S("Sí", "", ""), S("S", "", ""), true},
        {S("No", "No", ""), S("n", "N", ""), true},
        {S("x", "", ""), S("Sí", "", ""), true},
        {S("Sí", "", ""), S("x", "", ""), true},  // neither yes nor no: blank
    };
    for (const Caso& k : casos)
        EXPECT_EQ(RutinasGeneracion::CumpleSeleccion(k.ventana, k.cliente), k.cumple)
            << k.ventana[0].toStdString() << "/" << k.cliente[0].toStdString();
}

// A client concept the catalogue lacks is billed with the client's own fee, without a description;
// an incident carries its own data and is billed whatever its concept.
TEST_F(GeneracionTest, MissingConceptsAndFeesTakenAtCents)
{
    Cliente("C1");
    ConceptoGen("CONT", "100.0333");
    ConceptoCli("C1", "CONT", "M");
    ConceptoCli("C1", "GONE", "M", "25.00");
    Incidencia("C1", "LOST", QDate(2023, 6, 1), "12.00", "0", "Gestión");
    ParametrosGeneracion p = Parametros();
    p.FechaInicial = QStringLiteral("01-06");
    p.FechaFinal = QStringLiteral("30-06");
    prompter().expect(U("no existen en conceptos generales.\n\nSe facturan sin descripción, con el importe propio "
                        "del cliente:\n    GONE: cliente C1"),
                      MsgAnswer::Ok, QStringLiteral("Validar"));

    GeneraFactura(app(), p);

    Recordset l = fac().query(QStringLiteral("SELECT * FROM Lineas ORDER BY ContadorLineas"));
    ASSERT_EQ(l.recordCount(), 3);
    EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C("100.03"));
    l.moveNext();
    EXPECT_EQ(l.field("CodigoConcepto").toString(), "GONE");
    EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C("25.00"));
    l.moveNext();
    EXPECT_EQ(l.field("CodigoConcepto").toString(), "");  // the incident's concept is not in the catalogue
    EXPECT_EQ(l.field("DescripcionConcepto").toString(), U("Gestión"));
    EXPECT_EQ(l.field("AplicaIva").toString(), "No");

    Recordset c = fac().query(QStringLiteral("SELECT * FROM Cabeceras"));
    EXPECT_EQ(c.field("BaseImponible").toCurrency(), C("137.03"));
    EXPECT_EQ(c.field("BaseIva").toCurrency(), C("125.03"));
    EXPECT_EQ(c.field("TotalFactura").toCurrency(), C("144.54"));
}

// A client set up to pay its own fee for a concept later deleted from the catalogue is still billed
// that fee, with VAT and withholding (its flags, left empty, count as set); a line of such a concept
// without any amount of the client's is left out, and the run's one message says which is which.
TEST_F(GeneracionTest, AClientsOwnFeeIsBilledAfterItsConceptLeftTheCatalogue)
{
    ConceptoGen("GONE", "90.00", "No", "No");
    ConceptoGen("LOST", "90.00");
    for (const char* c : {"C1", "C2", "C3"})
        Cliente(c);
    ConceptoCli("C1", "GONE", "M", "40.00");
    ConceptoCli("C1", "LOST", "M");
    ConceptoCli("C2", "GONE", "M");
    ConceptoCli("C3", "GONE", "M", "0", "0", "2");  // a quantity alone bills nothing
    std::vector<qint64> borrados;
    fac().forEachRow(QStringLiteral("SELECT NUMREG FROM ConceptosGenerales"), {}, [&](const Recordset& row) {
        borrados.push_back(row.field(0).toInt64());
        return true;
    });
    DatosConceptosGen::Eliminar(fac(), borrados);
    prompter().expect(U("Estos conceptos asignados a clientes no existen en conceptos generales.\n\n"
                        "Se facturan sin descripción, con el importe propio del cliente:\n"
                        "    GONE: cliente C1\n\n"
                        "No se facturan, por no tener importe propio:\n"
                        "    GONE: 2 clientes\n"
                        "    LOST: cliente C1"),
                      MsgAnswer::Ok, QStringLiteral("Validar"));

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    EXPECT_EQ(prompter().shown().size(), 1u);
    EXPECT_EQ(Facturas(), QStringList{"100:C1"});
    EXPECT_EQ(Contador(1), 101) << "no gap";
    EXPECT_EQ(r.LineasGeneradas, 1);
    Recordset l = fac().query(QStringLiteral("SELECT * FROM Lineas"));
    EXPECT_EQ(l.field("CodigoConcepto").toString(), "GONE");
    EXPECT_EQ(l.field("DescripcionConcepto").toString(), "");
    EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C("40.00"));
    EXPECT_EQ(l.field("AplicaIva").toString(), U("Sí"));
    EXPECT_EQ(l.field("AplicaRetencion").toString(), U("Sí"));
    Recordset c = fac().query(QStringLiteral("SELECT * FROM Cabeceras"));
    EXPECT_EQ(c.field("BaseImponible").toCurrency(), C("40.00"));
    EXPECT_EQ(c.field("CuotaIva").toCurrency(), C("8.40"));
    EXPECT_EQ(c.field("Retencion").toCurrency(), C("6.00"));
    EXPECT_EQ(c.field("TotalFactura").toCurrency(), C("42.40"));
}

// After concepts were deleted from the catalogue, the run names them once with the clients that have
// them: it bills the lines with a fee of the client's own and none of the others, and a client left
// with none of its concepts gets no invoice.
TEST_F(GeneracionTest, ConceptsMissingFromTheCatalogueAreNamedOnceAndNotBilled)
{
    for (const char* c : {"CONT", "GONE", "GON2", "LOST"})
        ConceptoGen(c, "50.00");
    for (int i = 1; i <= 12; ++i) {
        const QByteArray codigo = QByteArray("C") + QByteArray::number(i);
        Cliente(codigo.constData());
        ConceptoCli(codigo.constData(), i == 12 ? "LOST" : "GONE", "M", i % 2 && i != 12 ? "25.00" : "0");
        if (i != 12)
            ConceptoCli(codigo.constData(), i % 2 ? "cont" : "Gon2", "M");
    }
    std::vector<qint64> borrados;
    fac().forEachRow(QStringLiteral("SELECT NUMREG FROM ConceptosGenerales WHERE Concepto <> 'CONT'"), {},
                     [&](const Recordset& row) {
                         borrados.push_back(row.field(0).toInt64());
                         return true;
                     });
    DatosConceptosGen::Eliminar(fac(), borrados);  // as the catalogue window deletes them
    prompter().expect(U("Estos conceptos asignados a clientes no existen en conceptos generales.\n\n"
                        "Se facturan sin descripción, con el importe propio del cliente:\n"
                        "    GONE: 6 clientes\n\n"
                        "No se facturan, por no tener importe propio:\n"
                        "    Gon2: 5 clientes\n"
                        "    GONE: 5 clientes\n"
                        "    LOST: cliente C12"),
                      MsgAnswer::Ok, QStringLiteral("Validar"));

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    EXPECT_EQ(prompter().shown().size(), 1u) << "one message for the whole run";
    EXPECT_EQ(r.FacturasGeneradas, 6);  // the clients with CONT
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 12);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE CodigoConcepto NOT IN ('cont', 'GONE')")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE CodigoConcepto = 'GONE' AND "
                                    "ImporteConcepto = ?"),
                     {C("25.00")}),
              6);
    EXPECT_EQ(Facturas(), (QStringList{"100:C1", "101:C11", "102:C3", "103:C5", "104:C7", "105:C9"}));
    EXPECT_EQ(Contador(1), 106) << "no gap";
}

// Codes compare as the database compares them (case and trailing blanks aside), and of two catalogue
// rows with one code the first one counts.
TEST_F(GeneracionTest, CodesMatchWithoutRegardToCase)
{
    Cliente("c1");
    ConceptoGen("CONT", "50.00");
    ConceptoGen("DUPL", "10.00");
    ConceptoGen("DUPL", "99.00");
    ConceptoCli("C1", "cont", "m");
    ConceptoCli("C1 ", "dupl", "M");
    Incidencia("C1", "Cont", QDate(2023, 6, 1), "0");
    ParametrosGeneracion p = Parametros();
    p.Periodicidad[0] = QStringLiteral("M");
    p.FechaInicial = QStringLiteral("01-06");
    p.FechaFinal = QStringLiteral("30-06");

    EXPECT_EQ(GeneraFactura(app(), p).LineasGeneradas, 3);
    EXPECT_EQ(fac().scalar(QStringLiteral("SELECT BaseImponible FROM Cabeceras")).toCurrency(), C("110.00"));
    // A concept line keeps the client concept's code; an incident line takes the catalogue's.
    Recordset l = fac().query(QStringLiteral("SELECT CodigoConcepto FROM Lineas ORDER BY ContadorLineas"));
    EXPECT_EQ(l.field(0).toString(), "cont");
    l.moveLast();
    EXPECT_EQ(l.field(0).toString(), "CONT");
}

TEST_F(GeneracionTest, ARunLevelErrorLeavesTheCounterAlone)
{
    Cliente("C1");
    gen().close();
    prompter().allowErrorReports();
    ParametrosGeneracion p = Parametros();
    p.NumeroFactura = 150;

    const EstadoGeneracion r = GeneraFactura(app(), p);

    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, "GeneraFactura");
    EXPECT_EQ(r.TomaFoco, -1);
    EXPECT_EQ(r.ResultadoGeneracion, "A|150|150");
    EXPECT_EQ(Contador(1), 100);
}

// The worked invoice, through the whole run in quantity mode.
TEST_F(GeneracionTest, WorkedInvoiceThroughTheRun)
{
    app().MostrarCantidad = U("Sí");
    ClienteFx f{QStringLiteral("F1")};
    f.apellido1 = QStringLiteral("Ruiz");
    f.descuento = QStringLiteral("5");
    Cliente(f);
    gen().execute(QStringLiteral("UPDATE Contribuyentes SET Siglas='AV', Domicilio='Sol', Numero='3', "
                                 "Poblacion='Teruel', ProvinciaEnvio='Huesca', NotasFac='Pago por banco', "
                                 "BancoAsesorRemesa=2, Nif='00000001R'"));
    ConceptoGen("CONT", "100.75");
    ConceptoGen("NOMI", "12.50", "Sí", "Sí", "0", "1");
    ConceptoGen("REGM", "30.00", "No", "Sí", "25.40");
    ConceptoGen("MODE", "40.00");
    ConceptoCli("F1", "REGM", "T");
    ConceptoCli("F1", "NOMI", "M", "0", "0", "3");
    ConceptoCli("F1", "CONT", "M", "0", "10");
    Incidencia("F1", "MODE", QDate(2023, 5, 20), "55.55", "100.00", "", "Sí", "No");
    ParametrosGeneracion p = Parametros();
    p.Periodicidad = {QStringLiteral("M"), QStringLiteral("t"), QString(), QString(), QString()};
    p.FechaInicial = QStringLiteral("01-04");
    p.FechaFinal = QStringLiteral("30-06");

    GeneraFactura(app(), p);

    Recordset l = fac().query(QStringLiteral("SELECT * FROM Lineas ORDER BY ContadorLineas"));
    const char* esperado[][5] = {{"CONT", "0", "0", "90.67", "10"},
                                 {"NOMI", "3", "12.50", "37.50", "0"},
                                 {"REGM", "0", "0", "30.00", "0"},
                                 {"MODE", "0", "0", "55.55", "0"}};
    ASSERT_EQ(l.recordCount(), 4);
    for (const auto& e : esperado) {
        EXPECT_EQ(l.field("CodigoConcepto").toString(), e[0]);
        EXPECT_EQ(l.field("Cantidad").toCurrency(), C(e[1])) << e[0];
        EXPECT_EQ(l.field("Precio").toCurrency(), C(e[2])) << e[0];
        EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C(e[3])) << e[0];
        EXPECT_EQ(l.field("PorcentajeDescuento").toCurrency(), C(e[4])) << e[0];
        EXPECT_EQ(l.field("Codigo").toString(), "F1");
        l.moveNext();
    }

    Recordset c = fac().query(QStringLiteral("SELECT * FROM Cabeceras"));
    const std::pair<const char*, const char*> importes[] = {
        {"BaseImponible", "213.72"}, {"ImporteDescuento", "10.69"}, {"BaseIva", "150.26"},
        {"BaseRetencion", "174.53"}, {"BaseDescuento", "90.67"},    {"CuotaIva", "31.55"},
        {"Retencion", "26.18"},      {"Suplidos", "25.40"},         {"ProvisionFondos", "100.00"},
        {"TotalFactura", "133.80"},  {"PorcentajeIVA", "21"},       {"PorcentajeRetencion", "15"},
        {"PorcentajeDescuento", "5"}};
    for (const auto& [campo, valor] : importes)
        EXPECT_EQ(c.field(QString::fromLatin1(campo)).toCurrency(), C(valor)) << campo;
    EXPECT_EQ(c.field("FechaFactura").toDate(), QDate(2023, 6, 30));
    EXPECT_TRUE(c.field("FechaPago").isNull());
    EXPECT_EQ(c.field("Nif").toString(), "00000001R");
    EXPECT_EQ(c.field("NombreEnvio").toString(), "Ruiz Gil, Ana");
    EXPECT_EQ(c.field("DireccionEnvio").toString(), "AV Sol 3");
    EXPECT_EQ(c.field("PoblacionEnvio").toString(), "Teruel");
    EXPECT_EQ(c.field("ProvinciaEnvio").toString(), "Huesca");
    EXPECT_EQ(c.field("Notas").toString(), "Pago por banco");
    EXPECT_EQ(c.field("BancoAsesorRemesa").toInt(), 2);
    for (const char* campo : {"HonorariosTxt", "ProvisionesTxt", "SuplidosTxt", "IvaTxt", "RetencionTxt",
                              "DescuentoTxt"})
        EXPECT_FALSE(c.field(QString::fromLatin1(campo)).toString().isEmpty()) << campo;
}

// With a quantity the unit price keeps the catalogue's four decimals and the line is rounded once,
// after the product, as the amounts routine computes it; without one the fee is taken at cents.
TEST_F(GeneracionTest, QuantityLinesRoundOnceAfterTheProduct)
{
    app().MostrarCantidad = U("Sí");
    ClienteFx f{QStringLiteral("Q1")};
    f.descuento = QStringLiteral("5");
    Cliente(f);
    ConceptoGen("AAAA", "33.335", "Sí", "Sí", "0", "3");
    ConceptoGen("BBBB", "36.663", "No", "Sí", "0", "3");
    ConceptoGen("CCCC", "0.333", "Sí", "No", "0", "3");
    for (const char* c : {"AAAA", "BBBB", "CCCC"})
        ConceptoCli("Q1", c, "M");

    GeneraFactura(app(), Parametros());

    Recordset l = fac().query(QStringLiteral("SELECT * FROM Lineas ORDER BY ContadorLineas"));
    const char* esperado[][2] = {{"33.335", "100.01"}, {"36.663", "109.99"}, {"0.333", "1.00"}};
    ASSERT_EQ(l.recordCount(), 3);
    std::vector<ImportesFactura::LineaGenerada> mismas;
    for (const auto& e : esperado) {
        EXPECT_EQ(l.field("Cantidad").toCurrency(), C("3"));
        EXPECT_EQ(l.field("Precio").toCurrency(), C(e[0]));
        EXPECT_EQ(l.field("ImporteConcepto").toCurrency(), C(e[1]));
        ImportesFactura::LineaGenerada g;
        g.Cantidad = C("3");
        g.ImporteConcepto = C(e[0]);
        g.AplicaRetencion = l.field("AplicaRetencion").toString();
        g.AplicaIva = l.field("AplicaIva").toString();
        mismas.push_back(g);
        l.moveNext();
    }
    const ImportesFactura::ImportesCabecera a =
        ImportesFactura::CalcularImportes(mismas, {C("5"), C("21"), C("15")}).cabecera;
    Recordset c = fac().query(QStringLiteral("SELECT * FROM Cabeceras"));
    const std::pair<const char*, Currency> totales[] = {
        {"BaseImponible", a.BaseImponible}, {"BaseIva", a.BaseIva},     {"BaseRetencion", a.BaseRetencion},
        {"ImporteDescuento", a.ImporteDescuento}, {"CuotaIva", a.CuotaIva}, {"Retencion", a.Retencion},
        {"TotalFactura", a.TotalFactura}};
    for (const auto& [campo, valor] : totales)
        EXPECT_EQ(c.field(QString::fromLatin1(campo)).toCurrency(), valor) << campo;
    EXPECT_EQ(a.BaseImponible, C("211.00"));

    // Plain mode: the same catalogue fee is taken at cents and no price is kept.
    app().MostrarCantidad = QStringLiteral("No");
    fac().execute(QStringLiteral("DELETE FROM ConceptosCliente WHERE Concepto<>'BBBB'"));
    ParametrosGeneracion p = Parametros();
    p.NumeroFactura = 101;
    prompter().expect(U("Ya existe 1 factura"), MsgAnswer::Yes);
    GeneraFactura(app(), p);
    Recordset s = fac().query(QStringLiteral("SELECT * FROM Lineas WHERE NumeroFactura=101"));
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.field("Cantidad").toCurrency(), Currency());
    EXPECT_EQ(s.field("Precio").toCurrency(), Currency());
    EXPECT_EQ(s.field("ImporteConcepto").toCurrency(), C("36.66"));
}

// The firm's quantity mode as the opening reads it from its record, through the run: what a user's
// yes/no reads as Sí bills the client's 3 × 12,50 as 37,50; anything else is the plain mode.
TEST_F(GeneracionTest, TheStoredQuantityModeIsReadAsAYesNo)
{
    ConceptoGen("NOMI", "12.50");
    const struct {
        const char* guardado;  // nullptr: Null
        const char* importe;
    } casos[] = {{"Sí", "37.50"}, {"SI", "37.50"}, {"S", "37.50"}, {"si", "37.50"}, {"No", "12.50"},
                 {"N", "12.50"},  {"", "12.50"},   {nullptr, "12.50"}, {"x", "12.50"}};
    int numero = 100;
    for (const auto& c : casos) {
        const QString codigo = QStringLiteral("Q%1").arg(numero);
        SCOPED_TRACE(c.guardado ? c.guardado : "Null");
        Cliente(codigo.toUtf8().constData());
        ConceptoCli(codigo.toUtf8().constData(), "NOMI", "M", "0", "0", "3");
        fac().execute(QStringLiteral("UPDATE Asesoria SET MostrarCantidad = ?"),
                      {c.guardado ? DbValue(U(c.guardado)) : DbValue()});
        RutinasGen::LeerMostrarCantidad(app());
        ParametrosGeneracion p = Parametros();
        p.CodigoI = p.CodigoF = codigo;
        p.NumeroFactura = numero;

        GeneraFactura(app(), p);

        const DbValue importe = fac().scalar(
            QStringLiteral("SELECT ImporteConcepto FROM Lineas WHERE NumeroFactura = ? AND Codigo = ?"),
            {numero, codigo});
        EXPECT_EQ(importe.toCurrency(), C(c.importe));
        ++numero;
    }
}

// An invoice whose values do not fit their fields is refused before any of its rows is written;
// the run goes on and the next invoice takes its number.
TEST_F(GeneracionTest, AnInvoiceThatDoesNotFitIsLeftOutWholeWithoutAGap)
{
    QList<FieldDef> campos = fac().tableDef(QStringLiteral("Cabeceras")).fields;
    for (FieldDef& f : campos) {
        if (f.name == QStringLiteral("Apellido1"))
            f.size = 5;
    }
    fac().rebuildTable(QStringLiteral("Cabeceras"), campos);
    ConceptoGen("CONT", "50.00");
    ConceptoGen("NOMI", "20.00");
    for (const char* c : {"C1", "C2", "C3"}) {
        ClienteFx x{QString::fromLatin1(c)};
        if (x.codigo == QStringLiteral("C2"))
            x.apellido1 = U("Fernández");
        Cliente(x);
        ConceptoCli(c, "CONT", "M");
        ConceptoCli(c, "NOMI", "M");
    }
    prompter().allowErrorReports();

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    ASSERT_EQ(prompter().errorReports().size(), 1u);
    const QString fichero = prompter().errorReports()[0].description;
    EXPECT_EQ(prompter().errorReports()[0].routine, "Calcular Factura");
    EXPECT_TRUE(fichero.startsWith(QStringLiteral("Fichero: Cabeceras"))) << fichero.toStdString();
    EXPECT_EQ(r.ResultadoGeneracion, "A|100|102");
    EXPECT_EQ(Facturas(), QStringList({"100:C1", "101:C3"}));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE Codigo='C2'")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 4);
    EXPECT_EQ(LineasHuerfanas(), 0);
    EXPECT_EQ(Contador(1), 102);
}

// A write that fails although the values fit is a fault of the database: the run writes nothing.
TEST_F(GeneracionTest, AWriteThatFailsAllTheSameUndoesTheWholeRun)
{
    ConceptoGen("CONT", "50.00");
    for (const char* c : {"C1", "C2", "C3"}) {
        Cliente(c);
        ConceptoCli(c, "CONT", "M");
    }
    RechazarCabecera(QStringLiteral("C2"));
    prompter().allowErrorReports();

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EsperarNadaEscrito(r);
}

TEST_F(GeneracionTest, AClientWith600LinesGetsOneInvoiceWithAllOfThem)
{
    Cliente("C1");
    Cliente("C2");
    ConceptoCli("C2", "X", "M");
    for (int i = 0; i < 300; ++i) {
        const QByteArray codigo = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        ConceptoGen(codigo.constData(), "1.00");
        ConceptoCli("C1", codigo.constData(), "M");
        Incidencia("C1", codigo.constData(), QDate(2023, 3, 1).addDays(i % 28), "2.00");
    }
    ConceptoGen("X", "3.00");
    ParametrosGeneracion p = Parametros();
    p.FechaInicial = QStringLiteral("01-03");
    p.FechaFinal = QStringLiteral("31-03");

    const EstadoGeneracion r = GeneraFactura(app(), p);

    EXPECT_EQ(Facturas(), QStringList({"100:C1", "101:C2"}));
    EXPECT_EQ(r.LineasGeneradas, 601);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE NumeroFactura=100")), 600);
    EXPECT_EQ(fac().scalar(QStringLiteral("SELECT BaseImponible FROM Cabeceras WHERE NumeroFactura=100")).toCurrency(),
              C("900.00"));
}

TEST_F(GeneracionTest, LinesAreWrittenWithoutAPriceColumn)
{
    fac().dropFields(QStringLiteral("Lineas"), {QStringLiteral("Precio")});
    Cliente("C1");
    ConceptoGen("CONT", "50.00");
    ConceptoCli("C1", "CONT", "M");

    EXPECT_EQ(GeneraFactura(app(), Parametros()).ResultadoGeneracion, "A|100|101");
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE NumeroFactura=100")), 1);
}

// A firm larger than the run takes at a time: clients stored out of code order and in either case,
// concepts of three periodicities (one typed in lower case), clients billed only for an incident,
// clients left out by the letters or by the criteria, and numbers already used in the middle of the
// range. The invoices follow the client code, each with exactly its own client's lines and amounts,
// and skip only the numbers in use.
TEST_F(GeneracionTest, ALongRunNumbersItsClientsInCodeOrderWithTheirOwnLines)
{
    constexpr int kClientes = 700;
    ConceptoGen("CONT", "50.00");
    ConceptoGen("TRIM", "30.00");
    ConceptoGen("ANUA", "80.00");
    ConceptoGen("MODE", "12.00");
    for (int numero : {150, 151, 420})
        Anterior("A", numero, "VIEJO");

    // What each kind of client gets: its lines and its taxable base (none: no invoice).
    struct Clase {
        int lineas;
        const char* base;
    };
    const Clase clases[] = {
        {1, "50.00"},   // CONT monthly
        {2, "80.00"},   // CONT monthly, TRIM quarterly, ANUA yearly (left out)
        {0, nullptr},   // ANUA only: nothing to bill, no number
        {1, "12.00"},   // ANUA and an incident of the period: the incident alone
        {1, "30.00"},   // TRIM typed "trim" with letter "t"
        {0, nullptr},   // CONT, but the client fails the criteria
    };
    const auto codigo = [](int i) {
        return QStringLiteral("%1%2").arg(i % 2 ? QLatin1Char('k') : QLatin1Char('K')).arg(i, 4, 10, QLatin1Char('0'));
    };
    for (int k = 0; k < kClientes; ++k) {
        const int i = (k * 263) % kClientes;  // stored out of order
        ClienteFx c{codigo(i)};
        if (i % 6 == 5)
            c.seleccion[0] = U("Sí");
        Cliente(c);
        // The client's concepts and incidents are stored under its code in the other case.
        const QByteArray otroCaso = (c.codigo.at(0).isUpper() ? c.codigo.toLower() : c.codigo.toUpper()).toLatin1();
        const char* otro = otroCaso.constData();
        switch (i % 6) {
        case 0: ConceptoCli(otro, "CONT", "M"); break;
        case 1:
            ConceptoCli(otro, "CONT", "M");
            ConceptoCli(otro, "TRIM", "T");
            ConceptoCli(otro, "ANUA", "A");
            break;
        case 2: ConceptoCli(otro, "ANUA", "A"); break;
        case 3:
            ConceptoCli(otro, "ANUA", "A");
            Incidencia(otro, "MODE", QDate(2023, 5, 15), "0");
            break;
        case 4: ConceptoCli(otro, "trim", "t"); break;
        case 5: ConceptoCli(otro, "CONT", "M"); break;
        }
    }
    ParametrosGeneracion p = Parametros();
    p.CodigoSeleccion[0] = QStringLiteral("No");
    p.Periodicidad = {QStringLiteral("M"), QStringLiteral("T"), QString(), QString(), QString()};
    p.FechaInicial = QStringLiteral("01-04");
    p.FechaFinal = QStringLiteral("30-06");
    prompter().expect(U("Existen números de factura superiores"), MsgAnswer::No);

    const EstadoGeneracion r = GeneraFactura(app(), p);

    QStringList esperadas({"150:VIEJO", "151:VIEJO", "420:VIEJO"});
    QStringList detalle;  // "number:code:lines:base" of each invoice written
    std::int64_t numero = 100, lineas = 0;
    for (int i = 0; i < kClientes; ++i) {
        const Clase& c = clases[i % 6];
        if (!c.lineas)
            continue;
        while (numero == 150 || numero == 151 || numero == 420)
            ++numero;
        detalle << QStringLiteral("%1:%2:%3:%4").arg(numero).arg(codigo(i)).arg(c.lineas).arg(U(c.base));
        esperadas << QStringLiteral("%1:%2").arg(numero++).arg(codigo(i));
        lineas += c.lineas;
    }
    std::sort(esperadas.begin(), esperadas.end(),
              [](const QString& a, const QString& b) { return a.section(':', 0, 0).toInt() < b.section(':', 0, 0).toInt(); });
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(r.FacturasGeneradas, int(detalle.size()));
    EXPECT_EQ(r.LineasGeneradas, lineas);
    EXPECT_EQ(r.ResultadoGeneracion, QStringLiteral("A|100|%1;150-151,420").arg(numero));
    EXPECT_EQ(Contador(1), numero);
    EXPECT_EQ(Facturas(), esperadas);
    QStringList escritas;
    fac().forEachRow(QStringLiteral("SELECT c.NumeroFactura, c.Codigo, (SELECT count(*) FROM Lineas l WHERE "
                                    "l.NumeroFactura=c.NumeroFactura AND l.CanalFactura=c.CanalFactura AND "
                                    "l.Codigo=c.Codigo), c.BaseImponible FROM Cabeceras c WHERE c.Codigo<>'VIEJO' "
                                    "ORDER BY c.NumeroFactura"),
                     {}, [&](const Recordset& row) {
                         escritas << QStringLiteral("%1:%2:%3:%4")
                                         .arg(row.field(0).toInt64())
                                         .arg(row.field(1).toString())
                                         .arg(row.field(2).toInt64())
                                         .arg(row.field(3).toCurrency().toString());
                         return true;
                     });
    EXPECT_EQ(escritas, detalle);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), lineas);
}

// Late in a long run: an invoice that does not fit is left out whole and the next one takes its
// number; a write the database refuses all the same undoes every invoice already written.
TEST_F(GeneracionTest, AFailureLateInALongRun)
{
    constexpr int kClientes = 600;
    QList<FieldDef> campos = fac().tableDef(QStringLiteral("Cabeceras")).fields;
    for (FieldDef& f : campos) {
        if (f.name == QStringLiteral("Apellido1"))
            f.size = 5;
    }
    fac().rebuildTable(QStringLiteral("Cabeceras"), campos);
    ConceptoGen("CONT", "50.00");
    ConceptoGen("NOMI", "20.00");
    for (int i = 0; i < kClientes; ++i) {
        ClienteFx c{QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))};
        if (i == 450)
            c.apellido1 = U("Fernández");
        Cliente(c);
        const QByteArray codigo = c.codigo.toLatin1();
        ConceptoCli(codigo.constData(), "CONT", "M");
        ConceptoCli(codigo.constData(), "NOMI", "M");
    }
    prompter().allowErrorReports();

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, "Calcular Factura");
    EXPECT_EQ(r.ResultadoGeneracion, QStringLiteral("A|100|%1").arg(100 + kClientes - 1));
    const QStringList facturas = Facturas();
    ASSERT_EQ(facturas.size(), kClientes - 1);
    EXPECT_EQ(facturas[449], "549:C0449");
    EXPECT_EQ(facturas[450], "550:C0451");
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas WHERE Codigo='C0450'")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 2 * (kClientes - 1));
    EXPECT_EQ(LineasHuerfanas(), 0);
    EXPECT_EQ(Contador(1), 100 + kClientes - 1);

    // The same run again, once the client fits, with the database refusing that client's header.
    fac().execute(QStringLiteral("DELETE FROM Cabeceras"));
    fac().execute(QStringLiteral("DELETE FROM Lineas"));
    fac().execute(QStringLiteral("UPDATE Asesoria SET NumeroFactura1=100"));
    gen().execute(QStringLiteral("UPDATE Contribuyentes SET Apellido1='Gil' WHERE Codigo='C0450'"));
    RechazarCabecera(QStringLiteral("C0450"));

    const EstadoGeneracion s = GeneraFactura(app(), Parametros());

    ASSERT_EQ(prompter().errorReports().size(), 2u);
    EsperarNadaEscrito(s);
}

// Every question and message of the run comes before it takes the write lock: while one is on
// screen, another program can still write into the billing database.
TEST_F(GeneracionTest, QuestionsComeBeforeTheWriteLock)
{
    class Preguntas : public Prompter {
    public:
        explicit Preguntas(const AppState& app) : otro(bd_fixture::AbrirFacturas(app)) {}
        MsgAnswer ask(const MsgRequest& r) override
        {
            bool escrito = true;
            try {
                otro.execute(QStringLiteral("UPDATE Asesoria SET Nombre='Otro programa' WHERE Asesor=0"));
            } catch (const LegacyError&) {
                escrito = false;
            }
            vistos << (escrito ? QString() : QStringLiteral("[bloqueado] ")) + r.text.simplified();
            return r.text.contains(U("Ya existe")) ? MsgAnswer::Yes : MsgAnswer::No;
        }
        void reportError(const ErrorReport& r) override { vistos << r.description; }
        int exec(QDialog&) override { return 0; }
        Database otro;
        QStringList vistos;
    };
    auto propio = std::make_unique<Preguntas>(app());
    Preguntas* preguntas = propio.get();
    app().setPrompter(std::move(propio));
    t->prompter = nullptr;  // the scripted prompter went with it

    Anterior("A", 100, "C3", QDate(2023, 6, 30), "CONT");
    ConceptoGen("CONT", "50.00");
    Cliente("C1");  // no concepts
    Cliente("C2");
    ConceptoCli("C2", "GONE", "M");  // not in the catalogue, without a fee of its own
    Cliente("C3");
    ConceptoCli("C3", "CONT", "M");

    const EstadoGeneracion r = GeneraFactura(app(), Parametros());

    const QStringList esperados{U("!!! ATENCION !!! Existen números"), U("El cliente: C1 Pérez Gil, Ana no tiene"),
                                U("Estos conceptos asignados a clientes no existen en conceptos generales. No se "
                                  "facturan, por no tener importe propio: GONE: cliente C2"),
                                U("!!! ATENCION !!! Ya existe 1 factura")};
    ASSERT_EQ(preguntas->vistos.size(), esperados.size()) << preguntas->vistos.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < esperados.size(); ++i)
        EXPECT_TRUE(preguntas->vistos[i].startsWith(esperados[i])) << preguntas->vistos[i].toStdString();
    EXPECT_EQ(Facturas(), QStringList({"100:C3", "101:C3"}));  // C2 has nothing left to bill
    EXPECT_EQ(r.ResultadoGeneracion, "A|100|102;100");
}

// A program that has the billing file to itself still bills the incidents of the period (read on
// the run's own connection when no other can be opened).
TEST_F(GeneracionTest, IncidentsAreBilledWhenTheBillingFileIsOpenExclusively)
{
    Cliente("C1");
    ConceptoGen("CONT", "50.00");
    ConceptoGen("MODE", "12.00");
    ConceptoCli("C1", "CONT", "M");
    Incidencia("C1", "MODE", QDate(2023, 5, 10), "0");
    const QString ruta = fac().path();
    fac().close();
    app().BDFacturas = std::make_shared<Database>(Database::open(ruta, RutinasGen::ClaveBD(app()), OpenMode::Exclusive));
    ParametrosGeneracion p = Parametros();
    p.FechaInicial = QStringLiteral("01-04");
    p.FechaFinal = QStringLiteral("30-06");

    const EstadoGeneracion r = GeneraFactura(app(), p);

    EXPECT_EQ(r.ResultadoGeneracion, "A|100|101");
    EXPECT_EQ(r.LineasGeneradas, 2);
    EXPECT_EQ(fac().scalar(QStringLiteral("SELECT BaseImponible FROM Cabeceras")).toCurrency(), C("62.00"));
}

// A prompter for a second program on the same data folder: "Reintentar" while the file is locked
// (after running alReintentar, when set), "No" to every other question.
class RespuestasFijas : public Prompter {
public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        if (r.buttons == MsgButtons::RetryCancel) {
            if (alReintentar)
                std::exchange(alReintentar, {})();
            return MsgAnswer::Retry;
        }
        textos << r.text;
        return MsgAnswer::No;
    }
    void reportError(const ErrorReport&) override { ++ventanas; }
    std::function<void()> alReintentar;
    int exec(QDialog&) override
    {
        ++ventanas;
        return 0;
    }
    QStringList textos;
    int ventanas = 0;
};

const char* const kOtroPrograma = "Se han generado facturas de esta serie desde otro programa mientras se "
                                  "preparaba la generación. No se ha generado ninguna factura.";

// Run A stops in the middle of its writing (its third invoice does not fit and the error window is
// open), holding the write lock with two invoices written and not committed. Run B prepares
// meanwhile: it sees none of them, waits for the lock and, once A has committed, finds A's invoices
// in its series: it writes nothing and says so, and the window stays open on the first number.
TEST_F(GeneracionTest, ARunThatFindsAnotherProgramsInvoicesUnderTheLockWritesNothing)
{
    QList<FieldDef> campos = fac().tableDef(QStringLiteral("Cabeceras")).fields;
    for (FieldDef& f : campos) {
        if (f.name == QStringLiteral("Apellido1"))
            f.size = 5;
    }
    fac().rebuildTable(QStringLiteral("Cabeceras"), campos);
    ConceptoGen("CONT", "50.00");
    for (const char* c : {"C1", "C2", "C3", "C4"}) {
        ClienteFx x{QString::fromLatin1(c)};
        if (x.codigo == QStringLiteral("C3"))
            x.apellido1 = U("Fernández");
        Cliente(x);
        ConceptoCli(c, "CONT", "M");
    }

    AppState b;
    auto pr = std::make_unique<RespuestasFijas>();
    RespuestasFijas* respuestasB = pr.get();
    b.setPrompter(std::move(pr));
    b.PathDatos = app().PathDatos;
    b.BDGeneral = std::make_shared<Database>(bd_fixture::AbrirGeneral(b));
    b.BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(b));

    std::promise<void> bEspera, aTerminada;
    std::shared_future<void> aTerminadaF = aTerminada.get_future().share();
    respuestasB->alReintentar = [&] {
        bEspera.set_value();
        aTerminadaF.wait();
    };
    EstadoGeneracion rb;
    std::thread hiloB;
    prompter().allowErrorReports();
    prompter().onErrorReport = [&](const ErrorReport&) {
        hiloB = std::thread([&] { rb = GeneraFactura(b, Parametros()); });
        bEspera.get_future().wait();
    };

    const EstadoGeneracion ra = GeneraFactura(app(), Parametros());
    aTerminada.set_value();
    hiloB.join();

    EXPECT_EQ(ra.ResultadoGeneracion, "A|100|103");
    EXPECT_EQ(Facturas(), QStringList({"100:C1", "101:C2", "102:C4"}));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 3);
    EXPECT_EQ(LineasHuerfanas(), 0);
    EXPECT_EQ(Contador(1), 103);

    EXPECT_EQ(rb.TomaFoco, 11);
    EXPECT_EQ(rb.ResultadoGeneracion, "");
    EXPECT_EQ(rb.FacturasGeneradas, 0);
    EXPECT_EQ(respuestasB->textos, QStringList({U(kOtroPrograma)}));
    EXPECT_EQ(respuestasB->ventanas, 0);
}

// Another program holds the write lock and the user gives up waiting for it: the invoices the run
// had started computing meanwhile (more than its queue holds) are dropped, nothing is written and
// the counter stays; the run returns, and the lock it never got is free for the other program.
TEST_F(GeneracionTest, GivingUpTheWriteLockWritesNothingOfWhatWasComputed)
{
    prompter().expect(QStringLiteral("bloqueado(a) en estos momentos"), MsgAnswer::Cancel);

    constexpr int kClientes = 400;
    ConceptoGen("CONT", "50.00");
    for (int i = 0; i < kClientes; ++i) {
        const QByteArray codigo = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        Cliente(codigo.constData());
        ConceptoCli(codigo.constData(), "CONT", "M");
    }

    Database otro = bd_fixture::AbrirFacturas(app());
    {
        Transaction t(otro);
        otro.execute(QStringLiteral("UPDATE Asesoria SET Nombre='Otro programa' WHERE Asesor=0"));
        const EstadoGeneracion r = GeneraFactura(app(), Parametros());
        EXPECT_EQ(r.FacturasGeneradas, 0);
        t.commit();
    }
    EXPECT_TRUE(Facturas().isEmpty());
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 0);
    EXPECT_EQ(Contador(1), 100);
    otro.execute(QStringLiteral("UPDATE Asesoria SET Nombre='Otra vez' WHERE Asesor=0"));
}

// Two runs started together: whichever takes the lock second finds the other's invoices and writes
// nothing, or (when it prepared after the other had finished) is asked whether to bill the same
// clients again and, told "No", writes nothing either; never a number twice, never an invoice with
// another's lines.
TEST_F(GeneracionTest, TwoProgramsGeneratingIntoOneSeriesGetDistinctNumbers)
{
    constexpr int kClientes = 150;
    ConceptoGen("CONT", "50.00");
    ConceptoGen("NOMI", "20.00");
    for (int i = 0; i < kClientes; ++i) {
        const QByteArray codigo = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        Cliente(codigo.constData());
        ConceptoCli(codigo.constData(), "CONT", "M");
        ConceptoCli(codigo.constData(), "NOMI", "M");
    }
    // Both runs find this invoice and are told to keep it, so both start from the same number.
    Anterior("A", 100, "VIEJO");

    AppState otros[2];
    RespuestasFijas* respuestas[2];
    for (int i = 0; i < 2; ++i) {
        auto pr = std::make_unique<RespuestasFijas>();
        respuestas[i] = pr.get();
        otros[i].setPrompter(std::move(pr));
        otros[i].PathDatos = app().PathDatos;
        otros[i].BDGeneral = std::make_shared<Database>(bd_fixture::AbrirGeneral(otros[i]));
        otros[i].BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(otros[i]));
    }
    EstadoGeneracion r[2];
    std::latch salida(2);
    std::thread hilos[2];
    for (int i = 0; i < 2; ++i) {
        hilos[i] = std::thread([&, i] {
            salida.arrive_and_wait();
            r[i] = GeneraFactura(otros[i], Parametros());
        });
    }
    for (auto& h : hilos)
        h.join();

    int escritas = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(respuestas[i]->ventanas, 0);
        if (r[i].FacturasGeneradas == 0) {
            // Either it found the other's invoices under the lock, or it prepared after the other had
            // finished and was asked about billing the same clients again ("No").
            const bool otro = respuestas[i]->textos.contains(U(kOtroPrograma));
            EXPECT_EQ(r[i].TomaFoco, otro ? 11 : 9);
            EXPECT_TRUE(otro || respuestas[i]->textos.last().contains(U("Ya existen 150 facturas")));
        } else {
            EXPECT_EQ(r[i].FacturasGeneradas, kClientes);
        }
        escritas += r[i].FacturasGeneradas;
    }
    EXPECT_GE(escritas, kClientes);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(DISTINCT NumeroFactura) FROM Cabeceras")), escritas + 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT max(NumeroFactura) FROM Cabeceras")), 100 + escritas);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Lineas")), 2 * escritas);
    // Every invoice holds exactly its own client's two lines.
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Cabeceras c WHERE c.Codigo<>'VIEJO' AND 2<>(SELECT "
                                    "count(*) FROM Lineas l WHERE l.NumeroFactura=c.NumeroFactura AND "
                                    "l.Codigo=c.Codigo)")),
              0);
    EXPECT_EQ(Contador(1), 101 + escritas);
}

}  // namespace
