// The report data: whole-table commands, the client by code, and the invoice headers grouped by
// client within four ranges.

#include "foundation/bases_datos.h"
#include "foundation/de_qox.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <functional>

namespace {

using bd_fixture::Factura;

class DeQoxTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Clears this variable before the fixture data is created, so the databases are built and
        // opened without any value it may have in the surrounding environment.
        qunsetenv("FENDRAL_DB_KEY");
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
        {
            // These handles go out of scope at the closing brace, before AbrirBDs opens the same
            // data folder for the application.
            Database gen = bd_fixture::AbrirGeneral(app());
            bd_fixture::InsertarCliente(gen, QStringLiteral("ñuño"), QStringLiteral("Ñuño"));
            bd_fixture::InsertarCliente(gen, QStringLiteral("Ocaña"), QStringLiteral("Ocaña"));
            Database qox = bd_fixture::AbrirFacturas(app());
            // Two clients with three invoices each, written out of order.
            const Factura facturas[] = {
                {0, "A", 3, QDate(2023, 3, 1), "ñuño", "11111111H", "Envío Ñ", 1, Currency::fromUnits(30)},
                {0, "A", 1, QDate(2023, 1, 10), "ñuño", "11111111H", "Envío Ñ", 1, Currency::fromUnits(10)},
                {0, "B", 1, QDate(2023, 1, 10), "ñuño", "11111111H", "Envío Ñ", 2, Currency::fromUnits(20)},
                {0, "A", 2, QDate(2023, 2, 5), "Ocaña", "22222222J", "Ocaña SL", 1, Currency::fromUnits(40)},
                {0, "A", 4, QDate(2023, 6, 30), "Ocaña", "22222222J", "Ocaña SL", 0, Currency::fromUnits(50)},
                {0, "B", 2, QDate(2023, 4, 1), "Ocaña", "22222222J", "Ocaña SL", 1, Currency::fromUnits(60)},
                // Never selected: another firm, and an invoice without date.
                {1, "A", 1, QDate(2023, 2, 1), "ñuño", "11111111H", "Envío Ñ", 1, Currency::fromUnits(99)},
                {0, "A", 9, QDate(), "Ocaña", "22222222J", "Ocaña SL", 1, Currency::fromUnits(99)},
            };
            for (const Factura& f : facturas)
                bd_fixture::InsertarFactura(qox, f);
            // Two banks in firm 0, so the whole-table bank command later counts exactly 2 rows.
            qox.execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, NombreBanco) "
                                       "VALUES (0, 1, 'Banco Uno'), (0, 2, 'Banco Dos')"));
        }
        // The test treats -1 as the success result of opening all databases.
        ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    }
    void TearDown() override
    {
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }

    // Ranges wide enough to take the six dated firm-0 invoices: series A to ZZ, every client code
    // in the fixture, all of 2023, and remittance banks 0 to 99, which covers banks 0, 1 and 2.
    static DeQox::ParametrosCabecerasGrupos Todo()
    {
        DeQox::ParametrosCabecerasGrupos p;
        p.CanalDesde = QStringLiteral("A");
        p.CanalHasta = QStringLiteral("ZZ");
        p.CDesde = QStringLiteral("0");
        p.CHasta = QStringLiteral("ZZZZZZZZZ");
        p.FDesde = QDate(2023, 1, 1);
        p.FHasta = QDate(2023, 12, 31);
        p.RemesaDesde = 0;
        p.RemesaHasta = 99;
        return p;
    }

    // "Codigo: series-number series-number ..." per group.
    static QStringList Resumen(std::vector<DeQox::GrupoCabeceras>& grupos)
    {
        QStringList r;
        for (auto& g : grupos) {
            QString linea = g.Codigo.toString() + QLatin1Char('|') + g.Nif.toString() + QLatin1Char('|')
                + g.NombreEnvio.toString() + QLatin1Char(':');
            // Each group carries its own recordset, so the cursor is rewound before walking it;
            // this is why the groups are taken by non-const reference.
            for (g.CabecerasG.moveFirst(); !g.CabecerasG.eof(); g.CabecerasG.moveNext())
                linea += QLatin1Char(' ') + g.CabecerasG.field(QStringLiteral("CanalFactura")).toString()
                    + QLatin1Char('-')
                    + g.CabecerasG.field(QStringLiteral("NumeroFactura")).toString();
            r << linea;
        }
        return r;
    }
};

TEST_F(DeQoxTest, GroupsTheHeadersByClientInDateSeriesAndNumberOrder)
{
    // Inside a group the order is date, then series, then number: for ñuño, A-1 and B-1 share 10
    // January and sort by series before A-3 of 1 March.
    auto grupos = DeQox::rsCabecerasGrupos(app(), Todo());
    EXPECT_EQ(Resumen(grupos), (QStringList{QStringLiteral("ñuño|11111111H|Envío Ñ: A-1 B-1 A-3"),
                                            QStringLiteral("Ocaña|22222222J|Ocaña SL: A-2 B-2 A-4")}));
    ASSERT_EQ(grupos.size(), 2u);
    // The last row of the second group is A-4, the only Ocaña invoice with total 50, which shows
    // each group's recordset keeps the full header row.
    grupos[1].CabecerasG.moveLast();
    EXPECT_EQ(grupos[1].CabecerasG.field(QStringLiteral("TotalFactura")).toCurrency(),
              Currency::fromUnits(50));
}

TEST_F(DeQoxTest, RangesAreInclusiveFoldCaseAndAcceptBoundsFromHighToLow)
{
    // Each case names itself, edits a fresh copy of the wide ranges, and gives the expected
    // summary lines.
    const struct {
        const char* nombre;
        std::function<void(DeQox::ParametrosCabecerasGrupos&)> cambiar;
        QStringList esperado;
    } casos[] = {
        {"one client, upper case", [](auto& p) { p.CDesde = p.CHasta = QStringLiteral("ÑUÑO"); },
         {QStringLiteral("ñuño|11111111H|Envío Ñ: A-1 B-1 A-3")}},
        {"clients high to low",
         [](auto& p) { p.CDesde = QStringLiteral("OCAÑA"); p.CHasta = QStringLiteral("nuñez"); },
         {QStringLiteral("ñuño|11111111H|Envío Ñ: A-1 B-1 A-3"),
          QStringLiteral("Ocaña|22222222J|Ocaña SL: A-2 B-2 A-4")}},
        {"clients after Ñ", [](auto& p) { p.CDesde = QStringLiteral("ñz"); },
         {QStringLiteral("Ocaña|22222222J|Ocaña SL: A-2 B-2 A-4")}},
        {"dates high to low, both bounds inclusive",
         [](auto& p) { p.FDesde = QDate(2023, 6, 30); p.FHasta = QDate(2023, 2, 5); },
         {QStringLiteral("ñuño|11111111H|Envío Ñ: A-3"),
          QStringLiteral("Ocaña|22222222J|Ocaña SL: A-2 B-2 A-4")}},
        {"one series, lower case", [](auto& p) { p.CanalDesde = p.CanalHasta = QStringLiteral("b"); },
         {QStringLiteral("ñuño|11111111H|Envío Ñ: B-1"), QStringLiteral("Ocaña|22222222J|Ocaña SL: B-2")}},
        {"remittance bank high to low", [](auto& p) { p.RemesaDesde = 2; p.RemesaHasta = 0; },
         {QStringLiteral("ñuño|11111111H|Envío Ñ: A-1 B-1 A-3"),
          QStringLiteral("Ocaña|22222222J|Ocaña SL: A-2 B-2 A-4")}},
        {"no remittance bank", [](auto& p) { p.RemesaDesde = p.RemesaHasta = 0; },
         {QStringLiteral("Ocaña|22222222J|Ocaña SL: A-4")}},
        {"nothing", [](auto& p) { p.FDesde = p.FHasta = QDate(2023, 1, 11); }, {}},
    };
    for (const auto& c : casos) {
        auto p = Todo();
        c.cambiar(p);
        // Worked cases: dates swapped to 30 June..5 February still select 5 February and 30 June,
        // so Ocaña keeps A-2 and A-4 and ñuño keeps only A-3; remittance 0..0 leaves only A-4, the
        // one invoice with bank 0; the single day 11 January matches no invoice and yields no
        // groups.
        auto grupos = DeQox::rsCabecerasGrupos(app(), p);
        EXPECT_EQ(Resumen(grupos), c.esperado) << c.nombre;
    }
}

TEST_F(DeQoxTest, ASecondShippingNameMakesAGroupOfItsOwn)
{
    // Renaming the shipping name on B-2 alone splits Ocaña into two groups with the same code and
    // tax number, each keeping its own invoices in order.
    app().BDFacturas->execute(QStringLiteral(
        "UPDATE [Cabeceras] SET NombreEnvio = 'Ocaña Norte' WHERE CanalFactura = 'B' AND NumeroFactura = 2"));
    auto grupos = DeQox::rsCabecerasGrupos(app(), Todo());
    EXPECT_EQ(Resumen(grupos), (QStringList{QStringLiteral("ñuño|11111111H|Envío Ñ: A-1 B-1 A-3"),
                                            QStringLiteral("Ocaña|22222222J|Ocaña Norte: B-2"),
                                            QStringLiteral("Ocaña|22222222J|Ocaña SL: A-2 A-4")}));
}

TEST_F(DeQoxTest, TheClientCommandFindsOneCodeIgnoringCaseAndTrailingBlanks)
{
    // Both an upper-case code and one with trailing spaces must find the single ñuño client.
    for (const QString& codigo : {QStringLiteral("ÑUÑO"), QStringLiteral("ñuño  ")}) {
        Recordset rs = DeQox::rsContribuyentes(app(), codigo);
        ASSERT_EQ(rs.recordCount(), 1) << qPrintable(codigo);
        EXPECT_EQ(rs.field(QStringLiteral("Apellido1")).toString(), QStringLiteral("Ñuño"));
    }
    // A shortened code finds nothing, so the lookup is not a prefix match.
    EXPECT_EQ(DeQox::rsContribuyentes(app(), QStringLiteral("ñuñ")).recordCount(), 0);
}

TEST_F(DeQoxTest, TableCommandsReadWholeTablesAndOwnSourcesBindTheirValues)
{
    // Eight rows: all six filtered invoices plus the firm-1 one and the dateless one, since
    // whole-table commands apply no ranges.
    EXPECT_EQ(DeQox::rsCabeceras(app()).recordCount(), 8);
    EXPECT_EQ(DeQox::rsBancos(app()).recordCount(), 2);
    EXPECT_EQ(DeQox::rsLineas(app()).recordCount(), 0);
    EXPECT_EQ(DeQox::rsConceptosGen(app()).recordCount(), 0);
    EXPECT_EQ(DeQox::rsConceptosCli(app()).recordCount(), 0);
    EXPECT_EQ(DeQox::rsIncidencias(app()).recordCount(), 0);
    // Table commands hand back recordsets that cannot be edited.
    EXPECT_TRUE(DeQox::rsBancos(app()).isReadOnly());

    // A bare bracketed table name is accepted as the source.
    EXPECT_EQ(DeQox::Abrir(app(), DeQox::Conexion::ConQox, QStringLiteral("[Bancos]")).recordCount(), 2);
    // Values go in as bound parameters; the lower-case series "a" with number 4 still finds the
    // invoice of 30 June.
    Recordset rs = DeQox::Abrir(app(), DeQox::Conexion::ConQox,
                                QStringLiteral("SELECT * FROM [Cabeceras] WHERE Asesor=0 AND "
                                               "CanalFactura=? AND NumeroFactura=?"),
                                {DbValue("a"), DbValue(4)});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field(QStringLiteral("FechaFactura")).toDate(), QDate(2023, 6, 30));
    // A quote typed into a value is only a value.
    EXPECT_EQ(DeQox::rsContribuyentes(app(), QStringLiteral("x' OR '1'='1")).recordCount(), 0);
}

TEST_F(DeQoxTest, ScratchTablesAreEditableAndEverythingFollowsTheOpenDatabases)
{
    // The scratch database is opened on its own, apart from AbrirBDs, and its table is created
    // here for the test.
    ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), RutinasGen::RutaBDTemporal(app()), app().BDTemporal));
    app().BDTemporal->execute(QStringLiteral("CREATE TABLE [IncidenciasTMP] (Codigo TEXT, Importe INTEGER)"));
    {
        // The recordset is scoped so it is gone before the table is counted again through a second
        // command.
        Recordset tmp = DeQox::rsIncidenTMP(app());
        EXPECT_FALSE(tmp.isReadOnly());
        tmp.addNew();
        tmp.setField(QStringLiteral("Codigo"), DbValue("X"));
        tmp.update();
    }
    EXPECT_EQ(DeQox::Abrir(app(), DeQox::Conexion::ConTmp, QStringLiteral("IncidenciasTMP")).recordCount(), 1);
    // Releases the scratch database before the others are closed.
    app().BDTemporal.reset();

    // Closed databases: the commands fail instead of reading a stale folder.
    RutinasGen::CerrarBDs(app());
    // Once the databases are closed, both a table command and the client lookup throw LegacyError.
    EXPECT_THROW(DeQox::rsCabeceras(app()), LegacyError);
    EXPECT_THROW(DeQox::rsContribuyentes(app(), QStringLiteral("ñuño")), LegacyError);

    // Another data folder: the commands read it.
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Otros/"));
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    EXPECT_EQ(DeQox::rsCabeceras(app()).recordCount(), 0);
}

}  // namespace
