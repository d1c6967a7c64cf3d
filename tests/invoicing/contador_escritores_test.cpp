// A series' counter as every billing writer leaves it: a run, an invoice typed in the entry window,
// the entry window's deletion and the range deletion. None leaves it below the number after the
// series' highest invoice, and a deletion of the series' last numbers brings it back.

#include "invoicing/entrada_facturas.h"
#include "invoicing/generacion_fac.h"
#include "invoicing/generacion_run.h"
#include "invoicing/limites_facturas.h"

#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/legacy_error_of.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using RutinasGeneracion::EstadoGeneracion;
using RutinasGeneracion::ParametrosGeneracion;

namespace {

QString U(const char* texto) { return QString::fromUtf8(texto); }

// A firm that bills two clients a monthly fee in series A; the counter of A starts where a test puts
// it, B is never billed.
class ContadorEscritores : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root());
        Fac().execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, CanalFactura1, NumeroFactura1, "
                                     "CanalFactura2, NumeroFactura2, MostrarCantidad) "
                                     "VALUES (0, 'Asesoría', 'A', 1, 'B', 0, 'No')"));
        Fac().execute(QStringLiteral("INSERT INTO ConceptosGenerales (Asesor, Concepto, DescripcionConcepto, "
                                     "ImporteConcepto, AplicaRetencion, AplicaIva, Periodicidad) "
                                     "VALUES (0, 'CONT', 'Contabilidad', 500000, 'Sí', 'Sí', 'M')"));
        for (const char* codigo : {"C01", "C02"}) {
            bd_fixture::InsertarCliente(*app().BDGeneral, QString::fromLatin1(codigo), QStringLiteral("Pérez"));
            Fac().execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto, Periodicidad) "
                                         "VALUES (0, ?, 'CONT', 'M')"),
                          {QString::fromLatin1(codigo)});
        }
    }
    void TearDown() override
    {
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }

    Database& Fac() { return *app().BDFacturas; }
    std::int64_t Contador() { return Fac().scalar(QStringLiteral("SELECT NumeroFactura1 FROM Asesoria")).toInt64(); }
    void PonerContador(std::int64_t n) { Fac().execute(QStringLiteral("UPDATE Asesoria SET NumeroFactura1=?"), {n}); }
    // "number:client" of series A, in number order.
    std::string Facturas()
    {
        QStringList r;
        Fac().forEachRow(QStringLiteral("SELECT NumeroFactura, Codigo FROM Cabeceras WHERE CanalFactura='A' "
                                        "ORDER BY NumeroFactura"),
                         {}, [&](const Recordset& fila) {
                             r << fila.field(0).toString() + QLatin1Char(':') + fila.field(1).toString();
                             return true;
                         });
        return r.join(QLatin1Char(' ')).toStdString();
    }

    // The first number the generation window proposes for series A.
    std::int64_t Propuesta()
    {
        Recordset asesoria = Fac().openTable(QStringLiteral("Asesoria"));
        RutinasGeneracion::DatosAsesoria firma = RutinasGeneracion::LeerAsesoria(asesoria);
        RutinasGeneracion::ValidarContadores(Fac(), firma);
        return RutinasGeneracion::NumeroDeCanal(firma, QStringLiteral("A")).value_or(QString()).toLongLong();
    }

    // A run of the month ending on `fecha` ("31-01") from `primero`, for the clients `desde` to `hasta`
    // and the concepts of `letra` (every one when none).
    EstadoGeneracion Generar(const char* fecha, std::int64_t primero, const char* desde = "C01",
                             const char* hasta = "C02", const char* letra = "")
    {
        ParametrosGeneracion p;
        p.CodigoI = QString::fromLatin1(desde);
        p.CodigoF = QString::fromLatin1(hasta);
        p.FechaFactura = QString::fromLatin1(fecha);
        p.Canal = QStringLiteral("A");
        p.NumeroFactura = primero;
        p.Periodicidad[0] = QString::fromLatin1(letra);
        return RutinasGeneracion::GeneraFactura(app(), p);
    }
    // The higher-numbers question, answered as Enter answers it.
    void Enter(const char* fragmento)
    {
        prompter().expect(U(fragmento), MsgAnswer::No, QStringLiteral("Generar facturas"));
    }
    void EsperarEnterEnNo()
    {
        ASSERT_FALSE(prompter().shown().empty());
        EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);
    }
    // January and February billed: A 1 to A 4, the counter at 5.
    void EneroYFebrero()
    {
        ASSERT_EQ(Generar("31-01", 1).ResultadoGeneracion, "A|1|3");
        ASSERT_EQ(Generar("28-02", 3).ResultadoGeneracion, "A|3|5");
        ASSERT_EQ(Contador(), 5);
    }
    LimitesFacturas::Borrado BorrarRango(std::int64_t desde, std::int64_t hasta)
    {
        LimitesFacturas::TextosCampos c;
        c[LimitesFacturas::kCanal1] = c[LimitesFacturas::kCanal2] = QStringLiteral("A");
        c[LimitesFacturas::kNumero1] = QString::number(desde);
        c[LimitesFacturas::kNumero2] = QString::number(hasta);
        return LimitesFacturas::BorrarFacturasDelRango(Fac(), LimitesFacturas::Opcion::Canal, c);
    }
    // An invoice typed in the entry window: its header and first line.
    void Alta(const char* canal, std::int64_t numero)
    {
        QStringList cadena(EntradaFac::kSlots);
        cadena[EntradaFac::kSlotCodigo] = QStringLiteral("C01");
        cadena[EntradaFac::kSlotFechaFactura] = QStringLiteral("15-03-2023");
        EntradaFac::LineaFactura linea;
        linea.FechaLinea = QDate(2023, 3, 15);
        EntradaFac::AltaFactura(Fac(), {QString::fromLatin1(canal), numero}, cadena, linea);
    }
};

// January's invoice A 1 deleted, C01's January billed again from number 1 with Enter keeping A 2 to
// A 4: the run writes A 1 and the counter stays past A 4, so that March goes on at 5 without a
// question that offers to delete issued invoices.
TEST_F(ContadorEscritores, ARunNeverLowersTheCounter)
{
    EneroYFebrero();
    const LimitesFacturas::Borrado b = BorrarRango(1, 1);
    EXPECT_TRUE(LimitesFacturas::TextoEliminadas(b).endsWith(U("En la serie A queda sin factura el número 1.")))
        << LimitesFacturas::TextoEliminadas(b).toStdString();
    EXPECT_EQ(Contador(), 5);

    Enter("Existen números de factura superiores al asignado");
    EXPECT_EQ(Generar("31-01", 1, "C01", "C01").ResultadoGeneracion, "A|1|2");
    EsperarEnterEnNo();
    EXPECT_EQ(Facturas(), "1:C01 2:C02 3:C01 4:C02");
    EXPECT_EQ(Contador(), 5);

    EXPECT_EQ(Propuesta(), 5);
    EXPECT_EQ(Generar("31-03", Propuesta()).ResultadoGeneracion, "A|5|7");
    EXPECT_EQ(Contador(), 7);
}

// A counter left behind the series' invoices by an earlier version is proposed past them.
TEST_F(ContadorEscritores, ACounterLeftBehindIsProposedPastTheInvoices)
{
    EneroYFebrero();
    PonerContador(2);
    EXPECT_EQ(Propuesta(), 5);
}

// A run typed from number 1 that writes nothing (no concept of its letters) leaves the counter.
TEST_F(ContadorEscritores, ARunThatWritesNothingLeavesTheCounter)
{
    EneroYFebrero();
    Enter("Existen números de factura iguales o superiores al asignado");
    EXPECT_EQ(Generar("31-03", 1, "C01", "C02", "T").FacturasGeneradas, 0);
    EXPECT_EQ(Contador(), 5);
}

// An invoice typed at or past the counter moves the counter past itself: the next run goes on after
// it instead of offering to delete it, and does not list it as its own. One typed into a hole below
// the counter leaves the counter.
TEST_F(ContadorEscritores, AnInvoiceTypedAtTheCounterMovesItPastItself)
{
    EneroYFebrero();
    Alta("A", 5);
    EXPECT_EQ(Contador(), 6);
    EXPECT_EQ(Generar("31-03", Contador()).ResultadoGeneracion, "A|6|8");
    EXPECT_EQ(Facturas(), "1:C01 2:C02 3:C01 4:C02 5:C01 6:C01 7:C02");

    Alta("a", 10);  // past a gap the user was asked about
    EXPECT_EQ(Contador(), 11);

    BorrarRango(2, 2);
    Alta("A", 2);
    EXPECT_EQ(Contador(), 11);
    Alta("Z", 4);  // a series that is not the firm's has no counter to move
    EXPECT_EQ(Contador(), 11);
}

// The entry window's deletion of one invoice does what the range deletion does: the series' last
// number brings the counter back, one in the middle leaves it.
TEST_F(ContadorEscritores, DeletingOneInvoiceBringsTheCounterBackFromTheEnd)
{
    EneroYFebrero();
    EntradaFac::EliminarFactura(Fac(), {QStringLiteral("A"), 4});
    EXPECT_EQ(Contador(), 4);
    EntradaFac::EliminarFactura(Fac(), {QStringLiteral("A"), 2});
    EXPECT_EQ(Contador(), 4);
    EntradaFac::EliminarFactura(Fac(), {QStringLiteral("A"), 3});
    EXPECT_EQ(Contador(), 2);
    EXPECT_EQ(Generar("31-03", Contador()).ResultadoGeneracion, "A|2|4");
    EXPECT_EQ(Facturas(), "1:C01 2:C01 3:C02");
}

// A firm whose numbers 1 to 100 were issued before this program set its counter to 101 and deletes
// its first run to redo it: the counter goes back to 101, never to 1, and the run is redone there.
TEST_F(ContadorEscritores, ADeletionThatEmptiesTheSeriesGoesBackToTheLowestNumberDeleted)
{
    PonerContador(101);
    ASSERT_EQ(Generar("31-01", 101).ResultadoGeneracion, "A|101|103");
    const LimitesFacturas::Borrado b = BorrarRango(101, 102);
    EXPECT_TRUE(LimitesFacturas::TextoEliminadas(b).endsWith(U("El contador de la serie A vuelve al número 101.")))
        << LimitesFacturas::TextoEliminadas(b).toStdString();
    EXPECT_EQ(Contador(), 101);
    EXPECT_EQ(Generar("31-01", Contador()).ResultadoGeneracion, "A|101|103");

    // The entry window's deletion of a series' only invoice likewise.
    EntradaFac::EliminarFactura(Fac(), {QStringLiteral("A"), 102});
    EntradaFac::EliminarFactura(Fac(), {QStringLiteral("A"), 101});
    EXPECT_EQ(Contador(), 101);
}

// The counter is written inside the writer's own transaction: a counter that cannot be written
// leaves the invoice typed or deleted as it was.
TEST_F(ContadorEscritores, ACounterThatCannotBeWrittenUndoesItsWriter)
{
    EneroYFebrero();
    Fac().execute(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Asesoria "
                                 "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END"));
    EXPECT_THROW(Alta("A", 5), LegacyError);
    EXPECT_THROW(EntradaFac::EliminarFactura(Fac(), {QStringLiteral("A"), 4}), LegacyError);
    EXPECT_EQ(Facturas(), "1:C01 2:C02 3:C01 4:C02");
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT count(*) FROM Lineas WHERE NumeroFactura IN (4, 5)")).toInt64(), 1);
    EXPECT_EQ(Contador(), 5);
}

// What the run hands to its result list names the numbers inside its range that it did not write:
// invoices it kept when Enter answered the higher-numbers question. The question says "iguales o
// superiores" when the first number itself is taken.
TEST_F(ContadorEscritores, TheRunsResultLeavesOutTheInvoicesItKept)
{
    EneroYFebrero();
    BorrarRango(1, 1);
    Enter("Existen números de factura superiores al asignado. ");
    EXPECT_EQ(Generar("31-03", 1).ResultadoGeneracion, "A|1|6;2-4");
    EXPECT_EQ(Facturas(), "1:C01 2:C02 3:C01 4:C02 5:C02");
    EXPECT_EQ(Contador(), 6);

    Enter("Existen números de factura iguales o superiores al asignado. ");
    EXPECT_EQ(Generar("30-04", 4).ResultadoGeneracion, "A|4|8;4-5");
    EXPECT_EQ(Contador(), 8);
}

TEST(TextoEliminadas, OneInvoiceIsSingular)
{
    EXPECT_EQ(LimitesFacturas::TextoEliminadas(1), U("Se ha eliminado 1 factura."));
    EXPECT_EQ(LimitesFacturas::TextoEliminadas(2), U("Se han eliminado 2 facturas."));
    EXPECT_EQ(LimitesFacturas::TextoEliminadas(1234), U("Se han eliminado 1.234 facturas."));
}

}  // namespace
