// The model databases against the hand-written listing of their tables, their protection by the
// database password, and the table-definition routines.

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_tablas.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/foundation/listado_esquema.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

using namespace listado_esquema;

// The model files the build wrote into the program folder (FENDRAL_APP_DIR); without that setting
// the build tool's code writes them into a scratch folder.
QString CarpetaModelos(const TempFolders& folders)
{
    // An unset FENDRAL_APP_DIR and an empty one both give an empty array, so either case falls
    // through to building the models here.
    const QByteArray appDir = qgetenv("FENDRAL_APP_DIR");
    if (!appDir.isEmpty())
        return QString::fromUtf8(appDir) + QStringLiteral("/2023/");
    // The root is concatenated directly, so it is expected to end in a separator. mkpath creates
    // the folder and any parents before the databases are written into it.
    const QString carpeta = folders.root() + QStringLiteral("modelos/");
    QDir().mkpath(carpeta);
    // Both models are created with the same default key the tests later open them with: the
    // general tables go into _GEN23 and the billing tables into _QOX23.
    Esquema::CrearBaseDatos(carpeta + QStringLiteral("_GEN23.MDB"),
                            RutinasGen::ClaveBDPredeterminada(), Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(carpeta + QStringLiteral("_QOX23.MDB"),
                            RutinasGen::ClaveBDPredeterminada(), Esquema::TablasFacturas());
    // The returned path ends with a slash, so callers append an underscore and a file name
    // directly.
    return carpeta;
}

class SchemaTest : public AppTest {};

// Compares, file by file, each model's listing of tables, fields and indexes with the golden text
// kept in the source tree.
TEST_F(SchemaTest, ModelsListEveryTableFieldAndIndexOfTheGoldenListing)
{
    const QString carpeta = CarpetaModelos(t->folders);
    const auto esperado = ListadoEsperado(SourceDir() + QStringLiteral("tests/foundation/golden/schema_listing.txt"));
    // The golden listing must name exactly two files. Any other count stops the test before the
    // loop.
    ASSERT_EQ(esperado.size(), 2u);
    for (const auto& [fichero, lineas] : esperado) {
        // Golden entries are keyed by the file name without the leading underscore the model files
        // carry, so a key X is looked up as _X.
        const QString ruta = carpeta + QLatin1Char('_') + fichero;
        ASSERT_TRUE(QFileInfo::exists(ruta)) << qPrintable(ruta);
        // The listing is read with the default key. The file name is passed along so that
        // differences are reported against the file.
        CompararListados(ListadoDe(ruta, RutinasGen::ClaveBDPredeterminada()), lineas, fichero);
    }
}

TEST_F(SchemaTest, ModelsAreEncryptedAndRefuseAMissingOrOtherKey)
{
    const QString carpeta = CarpetaModelos(t->folders);
    // Each model gets the same checks: its header, two wrong keys, then the accessibility routine
    // with and without an overriding key.
    for (const QString& nombre : {QStringLiteral("_GEN23.MDB"), QStringLiteral("_QOX23.MDB")}) {
        const QString ruta = carpeta + nombre;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A plain SQLite file starts with these 16 bytes, including the terminating NUL. Any other
        // start shows the file is not stored in plain SQLite form.
        EXPECT_NE(f.read(16), QByteArray("SQLite format 3\0", 16)) << qPrintable(nombre);
        f.close();

        // An empty key and a different one must both be refused with UnrecognizedFormat. A
        // successful open is recorded as a failure rather than passing silently.
        for (const QString& clave : {QString(), QStringLiteral("otra")}) {
            try {
                Database::open(ruta, clave);
                ADD_FAILURE() << "opened " << qPrintable(nombre) << " with key '"
                              << qPrintable(clave) << "'";
            } catch (const LegacyError& e) {
                EXPECT_EQ(e.number(), ErrorNumbers::UnrecognizedFormat);
            }
        }
        // With the default setup BDAccesible opens the file. With FENDRAL_DB_KEY set to a wrong
        // key, the same routine must report false.
        EXPECT_TRUE(RutinasGen::BDAccesible(app(), ruta));
        qputenv("FENDRAL_DB_KEY", "otra");
        EXPECT_FALSE(RutinasGen::BDAccesible(app(), ruta));
        // The variable is unset inside the loop, so the second file and later tests start from the
        // default key again.
        qunsetenv("FENDRAL_DB_KEY");
    }
    // Neither the refused openings nor BDAccesible may show any message to the user.
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(SchemaTest, CatalogueFindsTablesOfEitherDatabase)
{
    // Matching uses only the file name, ignoring folder and case. A lower-case full path selects
    // the general tables, a bare name the billing ones, and an unknown program code gives null.
    EXPECT_EQ(Esquema::TablasDe(QStringLiteral("/x/_gen23.mdb")), &Esquema::TablasGeneral());
    EXPECT_EQ(Esquema::TablasDe(QStringLiteral("QOX23.MDB")), &Esquema::TablasFacturas());
    EXPECT_EQ(Esquema::TablasDe(QStringLiteral("MAZ23.MDB")), nullptr);
    // Table lookup ignores case and returns the catalogue's own spelling. A name found in neither
    // database gives null.
    ASSERT_NE(Esquema::BuscarTabla(QStringLiteral("lineas")), nullptr);
    EXPECT_EQ(Esquema::BuscarTabla(QStringLiteral("lineas"))->name, QStringLiteral("Lineas"));
    EXPECT_EQ(Esquema::BuscarTabla(QStringLiteral("Representantes")), nullptr);
}

TEST_F(SchemaTest, KeysFollowThePrincipalIndexes)
{
    // Fresh data databases are created under the scratch folder, so the inserts never touch the
    // models.
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
    Database gen = bd_fixture::AbrirGeneral(app());
    // The first code is stored. Each variant differs from it only in letter case, including Ñ, or
    // in trailing spaces, and the principal index must reject each one as a duplicate key.
    bd_fixture::InsertarCliente(gen, QStringLiteral("ñuño"));
    for (const QString& variante : {QStringLiteral("ÑUÑO"), QStringLiteral("ñuño  ")}) {
        try {
            bd_fixture::InsertarCliente(gen, variante);
            ADD_FAILURE() << "duplicate client code accepted: " << qPrintable(variante);
        } catch (const LegacyError& e) {
            EXPECT_EQ(e.number(), ErrorNumbers::DuplicateKey);
        }
    }

    // The concept catalogue admits a repeated code (a duplicated grid row).
    Database qox = bd_fixture::AbrirFacturas(app());
    // Asesor is fixed at 0, so the two rows share the advisor and differ only in the case of the
    // code.
    const QString alta = QStringLiteral(
        "INSERT INTO [ConceptosGenerales] (Asesor, Concepto, ImporteConcepto) VALUES (0, ?, ?)");
    // 3666300 cents is 36663.00. Reading it back unchanged shows that the currency column keeps
    // cents exactly.
    qox.execute(alta, {DbValue("IRPF"), DbValue(Currency::fromCents(3666300))});
    qox.execute(alta, {DbValue("irpf"), DbValue(Currency::fromCents(100))});
    // Ordering by NUMREG gives insertion order, so the first row must hold the first amount and
    // the second NUMREG must be larger.
    Recordset rs = qox.query(QStringLiteral(
        "SELECT NUMREG, ImporteConcepto FROM [ConceptosGenerales] ORDER BY NUMREG"));
    // Two rows prove that the repeat differing only in case was accepted.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(QStringLiteral("ImporteConcepto")).toCurrency(), Currency::fromCents(3666300));
    const auto primero = rs.field(QStringLiteral("NUMREG")).toInt64();
    rs.moveNext();
    EXPECT_GT(rs.field(QStringLiteral("NUMREG")).toInt64(), primero);
}

TEST_F(SchemaTest, DefinitionRoutinesFindTablesFieldsAndIndexesIgnoringCase)
{
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
    Database qox = bd_fixture::AbrirFacturas(app());
    // Table names match ignoring case. A name that merely begins like an existing table is not
    // found.
    EXPECT_TRUE(RutinasGen::ExisteTabla(qox, QStringLiteral("cabeceras")));
    EXPECT_FALSE(RutinasGen::ExisteTabla(qox, QStringLiteral("CabecerasTMP")));
    // IndiceTabla gives the table's position in the database's table list, with 0 for the first
    // and -1 when the table is absent.
    EXPECT_EQ(RutinasGen::IndiceTabla(qox, QStringLiteral("ASESORIA")), 0);
    EXPECT_EQ(RutinasGen::IndiceTabla(qox, QStringLiteral("ModelosPresentados")), 8);
    EXPECT_EQ(RutinasGen::IndiceTabla(qox, QStringLiteral("Nada")), -1);

    const TableDef lineas = qox.tableDef(QStringLiteral("Lineas"));
    // The field is found at position 5 whatever its case. The same -1 convention holds for fields
    // and indexes.
    EXPECT_EQ(RutinasGen::IndiceCampo(lineas, QStringLiteral("contadorlineas")), 5);
    EXPECT_EQ(RutinasGen::IndiceCampo(lineas, QStringLiteral("Nada")), -1);
    EXPECT_EQ(RutinasGen::IndiceDeIndice(lineas, QStringLiteral("PRINCIPAL")), 0);
    EXPECT_EQ(RutinasGen::IndiceDeIndice(lineas, QStringLiteral("Otro")), -1);
    // ExisteCampo returns false both for a missing field and for a missing table.
    EXPECT_TRUE(RutinasGen::ExisteCampo(qox, QStringLiteral("Lineas"), QStringLiteral("precio")));
    EXPECT_FALSE(RutinasGen::ExisteCampo(qox, QStringLiteral("Lineas"), QStringLiteral("Nada")));
    EXPECT_FALSE(RutinasGen::ExisteCampo(qox, QStringLiteral("Nada"), QStringLiteral("Precio")));
}

TEST(TipoCampoSql, NamesEachTypeAndAttributes)
{
    // Each case pairs a type code and an attribute value with the expected SQL type name. An empty
    // name is expected where TipoCampoSql names nothing, such as type 4 with attributes 2 or 16,
    // or types 9 and 13.
    const struct {
        int tipo, atributos;
        const char* nombre;
    } casos[] = {{1, 0, "YESNO"},     {2, 1, "BYTE"},      {3, 1, "SHORT"},  {4, 1, "LONG"},
                 {4, 17, "COUNTER"},  {4, 2, ""},          {4, 16, ""},      {5, 1, "CURRENCY"},
                 {6, 1, "SINGLE"},    {7, 1, "DOUBLE"},    {8, 1, "DATETIME"}, {10, 2, "TEXT"},
                 {11, 2, "LONGBINARY"}, {12, 2, "MEMO"},   {9, 0, ""},       {13, 0, ""}};
    // The streamed type and attributes identify which case failed.
    for (const auto& c : casos)
        EXPECT_EQ(RutinasGen::TipoCampoSql(c.tipo, c.atributos), QString::fromLatin1(c.nombre))
            << c.tipo << "/" << c.atributos;
}

TEST_F(SchemaTest, AddingAFieldTwiceKeepsTheFirstWithoutAMessage)
{
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
    Database qox = bd_fixture::AbrirFacturas(app());
    // The field is added as type 10 with size 12. The second call differs only in case, type and
    // size, and must leave the first definition unchanged.
    RutinasGen::AñadirUnCampo(app(), qox, QStringLiteral("Asesoria"), QStringLiteral("Extra"), 10, 12);
    RutinasGen::AñadirUnCampo(app(), qox, QStringLiteral("Asesoria"), QStringLiteral("extra"), 12, 0);
    // Type 5 with size 0 must yield a Currency field, as checked below.
    RutinasGen::AñadirUnCampo(app(), qox, QStringLiteral("Asesoria"), QStringLiteral("Importe2"), 5, 0);
    const TableDef def = qox.tableDef(QStringLiteral("Asesoria"));
    ASSERT_NE(def.field(QStringLiteral("Extra")), nullptr);
    // Text with size 12 proves that the later "extra" call changed nothing.
    EXPECT_EQ(def.field(QStringLiteral("Extra"))->type, JetType::Text);
    EXPECT_EQ(def.field(QStringLiteral("Extra"))->size, 12);
    ASSERT_NE(def.field(QStringLiteral("Importe2")), nullptr);
    EXPECT_EQ(def.field(QStringLiteral("Importe2"))->type, JetType::Currency);
    // The repeated add must not show any message.
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(SchemaTest, NullFieldsAreFilledBeforeASaveExceptDatesAndCounters)
{
    bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
    Database qox = bd_fixture::AbrirFacturas(app());
    Recordset rs = qox.openTable(QStringLiteral("Incidencias"));
    rs.addNew();
    rs.setField(QStringLiteral("Codigo"), DbValue("C1"));
    // Called after Codigo is set and before update, it fills the remaining nulls: numbers with 0,
    // text with a single space and currency with zero. Dates stay null and the counter still gets
    // a positive value.
    RutinasGen::IniCamposRegistro(rs);
    rs.update();

    Recordset fila = qox.query(QStringLiteral("SELECT * FROM [Incidencias]"));
    ASSERT_FALSE(fila.eof());
    EXPECT_EQ(fila.field(QStringLiteral("Codigo")).toString(), QStringLiteral("C1"));
    EXPECT_EQ(fila.field(QStringLiteral("Asesor")).toInt(), 0);
    EXPECT_FALSE(fila.field(QStringLiteral("Asesor")).isNull());
    EXPECT_EQ(fila.field(QStringLiteral("Concepto")).toString(), QStringLiteral(" "));
    EXPECT_EQ(fila.field(QStringLiteral("ImporteConcepto")).toCurrency(), Currency());
    EXPECT_FALSE(fila.field(QStringLiteral("ImporteConcepto")).isNull());
    EXPECT_TRUE(fila.field(QStringLiteral("FechaIncidencia")).isNull());
    EXPECT_GT(fila.field(QStringLiteral("Contador")).toInt64(), 0);

    // The whole-table form fills the rows written without it.
    qox.execute(QStringLiteral("INSERT INTO [Incidencias] (Codigo) VALUES ('C2')"));
    // The plain INSERT leaves nulls in the row. The whole-table routine must return true and leave
    // no null Asesor or DescripcionConcepto anywhere in the table.
    EXPECT_TRUE(RutinasGen::IniCamposFichero(app(), qox, QStringLiteral("Incidencias")));
    EXPECT_EQ(qox.scalar(QStringLiteral("SELECT COUNT(*) FROM [Incidencias] WHERE Asesor IS NULL "
                                        "OR DescripcionConcepto IS NULL"))
                  .toInt(),
              0);
}

}  // namespace
