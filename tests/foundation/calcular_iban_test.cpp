#include "foundation/rutinas_prot.h"
#include "platform/db/recordset.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

class CalcularIbanTest : public AppTest {};

TEST_F(CalcularIbanTest, FillsEveryRecordAndLeavesTheCursorOnTheFirst)
{
    bd_fixture::CrearDatos(app(), t->folders.root() + "Datos/");
    Database db = bd_fixture::AbrirGeneral(app());
    bd_fixture::InsertarCliente(db, "A1");
    bd_fixture::InsertarCliente(db, "B2");
    bd_fixture::InsertarCliente(db, "C3");
    bd_fixture::InsertarCliente(db, "D4");
    bd_fixture::InsertarCliente(db, "E5");
    // A complete account, a client without an account, and an account too short for a prefix.
    db.execute("UPDATE [Contribuyentes] SET BancoEntidad='2100', BancoOficina='0418', BancoDC='45', "
               "BancoCuenta='0200051332' WHERE Codigo='A1'");
    db.execute("UPDATE [Contribuyentes] SET BancoEntidad='2100', BancoOficina='0418', BancoDC='45', "
               "BancoCuenta='02000' WHERE Codigo='C3'");

    // Control digits kept wrong give no prefix: the bank's own, typed, stays; none, or one computed over
    // that wrong account, gives none.
    const QString sobreErroneos = RutinasProt::ValidarIBAN(app(), "ES", "21000418990200051332");
    db.execute("UPDATE [Contribuyentes] SET BancoEntidad='2100', BancoOficina='0418', BancoDC='99', "
               "BancoCuenta='0200051332', BancoIBAN='ES12' WHERE Codigo='D4'");
    db.execute("UPDATE [Contribuyentes] SET BancoEntidad='2100', BancoOficina='0418', BancoDC='99', "
               "BancoCuenta='0200051332', BancoIBAN=? WHERE Codigo='E5'",
               {DbValue(sobreErroneos)});

    Recordset rs = db.openTable("Contribuyentes");
    RutinasProt::CalcularIBAN(app(), rs);
    ASSERT_TRUE(rs.hasCurrent());
    EXPECT_EQ(rs.field("Codigo").toString(), "A1");

    Recordset check = db.query("SELECT Codigo, BancoIBAN FROM [Contribuyentes] ORDER BY Codigo");
    QStringList ibans;
    for (; !check.eof(); check.moveNext())
        ibans << check.field("BancoIBAN").toString();
    EXPECT_EQ(ibans, QStringList({"ES91", " ", " ", "ES12", " "}));
}
