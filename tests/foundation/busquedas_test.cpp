// Record lookups on the program-wide cursors and the shared maintenance routines.

#include "foundation/bases_datos.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

namespace {

class BusquedasTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        qunsetenv("FENDRAL_DB_KEY");
        // CrearDatos points app().PathDatos at this folder and creates GEN23.MDB and QOX23.MDB
        // there without opening them, so each test can fill tables through its own connection
        // before Abrir opens the program's cursors.
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
    }
    void TearDown() override
    {
        // Runs whether or not the test opened the databases;
        // LookupsOnClosedDatabasesThrowToTheCaller never calls Abrir.
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }
    // AbrirBDs is expected to return -1 when both databases open. ASSERT_EQ inside a void helper
    // only leaves the helper, so the calling test goes on after a failure here.
    void Abrir() { ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1); }
    void ConCliente(const QStringList& codigos)
    {
        // A connection separate from the program's, closed when this function returns, so its rows
        // are committed before Abrir opens the cursors. Each client gets Apellido1 "Ape " plus its
        // code and Nombre "Nom"; the first test checks the surname against this.
        Database gen = bd_fixture::AbrirGeneral(app());
        for (const QString& c : codigos)
            bd_fixture::InsertarCliente(gen, c, QStringLiteral("Ape ") + c, QStringLiteral("Nom"));
    }
};

// Codes match regardless of case, and ñ matches Ñ, but accents are not folded: "OCANA" misses
// "Ocaña" and "NUNO" misses "ñuño". A prefix ("ñuñ") and the empty code also miss. After a hit the
// program's cursor sits on the found record.
TEST_F(BusquedasTest, ClientLookupFindsPresentAndFoldedCodesAndLeavesTheRecordCurrent)
{
    ConCliente({QStringLiteral("ñuño"), QStringLiteral("B7"), QStringLiteral("Ocaña")});
    Abrir();
    const struct {
        const char* codigo;
        bool existe;
        const char* apellido;
    } casos[] = {{"ÑUÑO", true, "Ape ñuño"},  {"ñuño", true, "Ape ñuño"},
                 {"b7", true, "Ape B7"},      {"OCANA", false, ""},
                 {"NUNO", false, ""},         {"ñuñ", false, ""},
                 {"", false, ""}};
    for (const auto& c : casos) {
        const QString codigo = QString::fromUtf8(c.codigo);
        EXPECT_EQ(RutinasMnt::ExisteContribuyente(app(), codigo), c.existe) << c.codigo;
        if (c.existe) {
            // Only checked on a hit: the field read is the current record's, which shows the
            // lookup moved the cursor there.
            EXPECT_EQ(app().TablaContribuyentes->field(QStringLiteral("Apellido1")).toString(),
                      QString::fromUtf8(c.apellido));
        }
    }
}

TEST_F(BusquedasTest, TheClientCursorSortsEnyeBetweenNAndO)
{
    ConCliente({QStringLiteral("Ocaña"), QStringLiteral("Ñoño"), QStringLiteral("Nuñez"),
                QStringLiteral("nz"), QStringLiteral("oa")});
    Abrir();
    QStringList orden;
    Recordset& rs = *app().TablaContribuyentes;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        orden << rs.field(QStringLiteral("Codigo")).toString();
    // Case is ignored and Ñ falls after every N and before O. "Nuñez" precedes "nz" because u
    // sorts before z; "Ñoño" follows both N codes and precedes "oa"; "oa" precedes "Ocaña" because
    // a sorts before c.
    EXPECT_EQ(orden, (QStringList{QStringLiteral("Nuñez"), QStringLiteral("nz"), QStringLiteral("Ñoño"),
                                  QStringLiteral("oa"), QStringLiteral("Ocaña")}));
}

TEST_F(BusquedasTest, AClientAddedElsewhereIsFoundAtOnceAndTheCursorBlocksNoWriter)
{
    ConCliente({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    Abrir();
    ASSERT_TRUE(RutinasMnt::ExisteContribuyente(app(), QStringLiteral("B")));
    // ExisteContribuyente left the cursor on B, so one step lands on C, the record the other
    // connection changes below.
    app().TablaContribuyentes->moveNext();  // in the middle of the table, on C

    Database otra = bd_fixture::AbrirGeneral(app());
    {
        Transaction tr(otra);
        bd_fixture::InsertarCliente(otra, QStringLiteral("NUEVO"));
        otra.execute(QStringLiteral("UPDATE [Contribuyentes] SET Nombre = 'Cambiado' WHERE Codigo = 'C'"));
        // The commit must succeed while the program's cursor stays open on C. A failure would
        // throw here, and the empty prompter check at the end shows no message was shown either.
        tr.commit();
    }
    // The cursor keeps its position across the other connection's commit.
    EXPECT_EQ(app().TablaContribuyentes->field(QStringLiteral("Codigo")).toString(), QStringLiteral("C"));
    EXPECT_TRUE(RutinasMnt::ExisteContribuyente(app(), QStringLiteral("nuevo")));
    // A new lookup finds the record again, and the row now read carries the Nombre written by the
    // other connection, not the value from when the cursor was opened.
    ASSERT_TRUE(RutinasMnt::ExisteContribuyente(app(), QStringLiteral("c")));
    EXPECT_EQ(app().TablaContribuyentes->field(QStringLiteral("Nombre")).toString(),
              QStringLiteral("Cambiado"));
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(BusquedasTest, ConceptLookupsUseTheFirmAndTheClient)
{
    {
        // Scoped so this connection closes before Abrir opens the program's own connection.
        Database qox = bd_fixture::AbrirFacturas(app());
        qox.execute(QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto) VALUES "
                                   "(0, 'IVA'), (0, 'RENT'), (1, 'SOC')"));
        qox.execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto) VALUES "
                                   "(0, 'C1', 'IVA')"));
    }
    Abrir();
    EXPECT_TRUE(RutinasMnt::ExisteConceptoGen(app(), 0, QStringLiteral("iva")));
    EXPECT_TRUE(RutinasMnt::ExisteConceptoGen(app(), 0, QStringLiteral("RENT")));
    // 'SOC' belongs to firm 1, so a lookup for firm 0 misses it; 'iva' above finds 'IVA'
    // regardless of case.
    EXPECT_FALSE(RutinasMnt::ExisteConceptoGen(app(), 0, QStringLiteral("SOC")));
    EXPECT_FALSE(RutinasMnt::ExisteConceptoGen(app(), 0, QStringLiteral("NADA")));

    // Unlike the general concepts, the client lookups use a cursor the caller opens and passes in;
    // here it is a plain table cursor on the program's billing connection.
    Recordset cli = app().BDFacturas->openTable(QStringLiteral("ConceptosCliente"),
                                                TableCursorOptions{});
    // Arguments are firm, client code and concept; "c1" finds the row stored under 'C1'.
    EXPECT_TRUE(RutinasMnt::ExisteConceptoCli(0, QStringLiteral("c1"), QStringLiteral("IVA"), cli));
    // A general concept the client does not have is not found for the client.
    EXPECT_FALSE(RutinasMnt::ExisteConceptoCli(0, QStringLiteral("C1"), QStringLiteral("RENT"), cli));
    EXPECT_FALSE(RutinasMnt::ExisteConceptoCli(0, QStringLiteral("C2"), QStringLiteral("IVA"), cli));
    // ExistePrincipal3 locates the same row by the same three values.
    EXPECT_TRUE(RutinasMnt::ExistePrincipal3(0, QStringLiteral("C1"), QStringLiteral("IVA"), cli));
    // The index "CódigoNif" is not part of these tables: the error goes to the caller.
    EXPECT_THROW(RutinasMnt::ExisteCodigoNif(QStringLiteral("C1"), QStringLiteral("X"), cli),
                 LegacyError);
}

TEST_F(BusquedasTest, LookupsOnClosedDatabasesThrowToTheCaller)
{
    // Without Abrir the program-wide cursors do not exist, and the lookups raise LegacyError
    // instead of answering false.
    EXPECT_THROW(RutinasMnt::ExisteContribuyente(app(), QStringLiteral("A")), LegacyError);
    EXPECT_THROW(RutinasMnt::ExisteConceptoGen(app(), 0, QStringLiteral("A")), LegacyError);
}

TEST_F(BusquedasTest, AnyClientOfTheSuiteCountsAndAnEmptyTableIsReported)
{
    Abrir();
    // The expectation is registered before the call that shows the message, since the fake
    // prompter answers from what was expected.
    prompter().expect(QStringLiteral("No hay ningún registro en la dase de datos. Utilice la opción "
                                     "'Entrada de Datos' del menú principal"));
    EXPECT_FALSE(RutinasMnt::HayContribuyentes(app()));

    // A client of another program only (Apl3 = 0) counts too.
    bd_fixture::InsertarCliente(*app().BDGeneral, QStringLiteral("OTRO"), {}, {}, 0);
    EXPECT_TRUE(RutinasMnt::HayContribuyentes(app()));
    EXPECT_TRUE(RutinasMnt::ExisteContribuyente(app(), QStringLiteral("OTRO")));
}

TEST_F(BusquedasTest, FullNameAndOtherProgramsOfAClient)
{
    Abrir();
    app().BDGeneral->execute(QStringLiteral(
        "INSERT INTO [Contribuyentes] (Codigo, Apellido1, Apellido2, Nombre, Apl1, Apl2, Apl3, "
        "Apl4, Apl5) VALUES ('A', ' Pérez', '', 'Ana ', 0, 0, 1, 0, 0), "
        "('B', 'Ruiz', 'Gil', 'Luis', 1, 0, 1, 0, 0), ('C', NULL, NULL, 'Eva', 0, 0, 0, 0, 1)"));
    Recordset rs = app().BDGeneral->query(QStringLiteral("SELECT * FROM [Contribuyentes] ORDER BY Codigo"));
    // Each part is trimmed and the three are joined with one blank each, so the empty second
    // surname leaves two blanks: "Pérez" + " " + "" + " " + "Ana". Row C, with NULL surnames,
    // gives plain "Eva". IntervieneOtraApl(rs, n) is true when some Apl field other than Apl n is
    // set. A has only Apl3, so false for 3.
    EXPECT_EQ(RutinasMnt::NombreCompleto(rs), QStringLiteral("Pérez  Ana"));
    EXPECT_FALSE(RutinasMnt::IntervieneOtraApl(rs, 3));
    rs.moveNext();
    EXPECT_EQ(RutinasMnt::NombreCompleto(rs), QStringLiteral("Ruiz Gil Luis"));
    // B has Apl1 and Apl3 set: asked about 3 it sees Apl1, asked about 1 it sees Apl3.
    EXPECT_TRUE(RutinasMnt::IntervieneOtraApl(rs, 3));
    EXPECT_TRUE(RutinasMnt::IntervieneOtraApl(rs, 1));
    rs.moveNext();
    EXPECT_EQ(RutinasMnt::NombreCompleto(rs), QStringLiteral("Eva"));
    EXPECT_TRUE(RutinasMnt::IntervieneOtraApl(rs, 3));
    // C has only Apl5 set: true when asked about 3, false when asked about 5.
    EXPECT_FALSE(RutinasMnt::IntervieneOtraApl(rs, 5));
}

// "Apellidos, Nombre" as every window, list and message shows it: each part trimmed, one blank
// between the surnames and ", " before the name, only between parts that are there.
TEST(NombreApellidos, SeparatorsOnlyBetweenPartsThatAreThere)
{
    const struct {
        const char* apellido1;
        const char* apellido2;
        const char* nombre;
        const char* esperado;
    } casos[] = {
        {"García", "López", "Juan", "García López, Juan"},
        {"García López", "", "Juan", "García López, Juan"},
        {"García López", " ", "Juan", "García López, Juan"},
        {" García ", "  López ", " Juan ", "García López, Juan"},
        {"García", "López", "", "García López"},
        {"", "", "Juan", "Juan"},
        {"", "López", "Juan", "López, Juan"},
        {"Construcciones Pérez, S.L.", "", " ", "Construcciones Pérez, S.L."},
        {"", "", "", ""},
    };
    // Per the cases, a blank second surname counts as absent, a comma inside a surname is kept as
    // text, and three empty parts give an empty string.
    for (const auto& c : casos)
        EXPECT_EQ(RutinasMnt::NombreApellidos(QString::fromUtf8(c.apellido1), QString::fromUtf8(c.apellido2),
                                              QString::fromUtf8(c.nombre)),
                  QString::fromUtf8(c.esperado))
            << c.apellido1 << "|" << c.apellido2 << "|" << c.nombre;
}

TEST_F(BusquedasTest, DroppingColumnsNotPresentChangesNothing)
{
    Abrir();
    const int antes = app().BDGeneral->tableDef(QStringLiteral("Contribuyentes")).fields.size();
    // One name not in the table and one empty name: the call still returns true, and the field
    // count shows no column was dropped.
    EXPECT_TRUE(RutinasMnt::CampoEliminar(app(), *app().BDGeneral, QStringLiteral("Contribuyentes"),
                                          {QStringLiteral("Nada"), QString()}));
    EXPECT_EQ(app().BDGeneral->tableDef(QStringLiteral("Contribuyentes")).fields.size(), antes);
}

TEST_F(BusquedasTest, FiledFormsAreLogged)
{
    Abrir();
    RutinasMnt::GuardarModeloPresentado(app(), QStringLiteral("C1"), QStringLiteral("303"),
                                        QStringLiteral("I"), QStringLiteral("{\"ok\": true}"));
    RutinasMnt::GuardarModeloPresentado(app(), QStringLiteral("C1"), QStringLiteral("303"),
                                        QStringLiteral("I"), QStringLiteral("otra"));
    Recordset rs = app().BDFacturas->query(QStringLiteral("SELECT * FROM [ModelosPresentados]"));
    // Each call adds a row: two calls with the same client, form and type leave two rows, not one
    // overwritten.
    ASSERT_EQ(rs.recordCount(), 2);
    // The cursor's first row holds the first reply, stored exactly as passed.
    EXPECT_EQ(rs.field(QStringLiteral("Respuesta")).toString(), QStringLiteral("{\"ok\": true}"));
}

TEST(RutinasMntTextos, FixedTextsAndFileNames)
{
    EXPECT_EQ(RutinasMnt::MsgRangoPorcentaje(QStringLiteral("IVA")),
              QStringLiteral("El campo IVA ha de tener un valor entre 0 y 100."));
    EXPECT_EQ(RutinasMnt::MsgRangoDecimal(QStringLiteral("Cantidad")),
              QStringLiteral("El campo Cantidad ha de tener un valor entre 0 y 9,99."));
    const char* opciones[] = {"PRIMERO", "ANTERIOR ", "BUSCAR", "SIGUIENTE", "ULTIMO",
                              "SALIR",   "ELIMINAR",  "GRABAR", "NUEVO",     "CALCULO"};
    // Index 1 keeps a trailing blank ("ANTERIOR "). Indexes outside 0..9 give an empty string, as
    // the next two checks show.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(RutinasMnt::NombreOpcion(i), QString::fromLatin1(opciones[i]));
    EXPECT_EQ(RutinasMnt::NombreOpcion(-1), QString());
    EXPECT_EQ(RutinasMnt::NombreOpcion(10), QString());
    EXPECT_TRUE(RutinasMnt::NombreFicheroValido(QStringLiteral("Factura Ñ-1.pdf")));
    for (const char* malo : {"a\\b", "a/b", "c:", "a*", "a?", "a\"", "<a", "a>", "a|b"})
        EXPECT_FALSE(RutinasMnt::NombreFicheroValido(QString::fromLatin1(malo))) << malo;
    QStringList tablas{QStringLiteral("vieja")};
    // The list is replaced, not appended to: "vieja" is gone afterwards.
    RutinasMnt::TablasConCodigo(tablas);
    EXPECT_EQ(tablas, (QStringList{QStringLiteral("Contribuyentes"), QStringLiteral("ConceptosCliente"),
                                   QStringLiteral("Incidencias"), QStringLiteral("Cabeceras"),
                                   QStringLiteral("Lineas")}));
}

TEST(RutinasMntLimites, BoundsTypedHighToLowAreSwapped)
{
    QString a = QStringLiteral("ÑUÑO"), b = QStringLiteral("nuñez");
    // The pair is swapped only when the first sorts after the second, with the same rule as the
    // cursor: case ignored, Ñ after N. So "nuñez" comes before "ÑUÑO".
    RutinasMnt::OrdenarLimites(a, b);
    EXPECT_EQ(a, QStringLiteral("nuñez"));
    EXPECT_EQ(b, QStringLiteral("ÑUÑO"));
    QString c = QStringLiteral("abc"), d = QStringLiteral("ABC ");
    // "abc" does not sort after "ABC ", so the pair is left as given.
    RutinasMnt::OrdenarLimites(c, d);
    EXPECT_EQ(c, QStringLiteral("abc"));
    QDate f1(2023, 12, 31), f2(2023, 1, 1);
    RutinasMnt::OrdenarLimites(f1, f2);
    EXPECT_EQ(f1, QDate(2023, 1, 1));
    QDate vacia, f3(2023, 1, 1);
    // A null date as the upper bound causes no swap; the valid lower bound stays.
    RutinasMnt::OrdenarLimites(f3, vacia);
    EXPECT_EQ(f3, QDate(2023, 1, 1));
    int r1 = 99, r2 = 0;
    RutinasMnt::OrdenarLimites(r1, r2);
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(r2, 99);
}

}  // namespace
