// The clients window's routines without the window: the code filter, the shipping data, the
// remittance bank number, and the deletion of a client across both year databases.

#include "clients/rutinas_clientes.h"
#include "tests/clients/clientes_fixture.h"

using namespace clientes_fixture;
using EntradaDatosTest = ClientesTest;

TEST(CodigoCliente, KeepsOnlyTheCodeCharactersWithinItsSize)
{
    const std::pair<const char*, const char*> casos[] = {
        {"  A1 ", "A1"},          {"A/1.", "A1"},       {"ÑuÇç-9", "ÑuÇç-9"},
        {"O'Brien", "OBrien"},    {"1234567890", "123456789"},
        {"a b\tc", "abc"},        {"é/", ""},           {"", ""},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(RutinasClientes::NormalizarCodigo(QString::fromUtf8(texto)), QString::fromUtf8(esperado)) << texto;
}

TEST(CodigoCliente, TheValidatorDropsForbiddenCharactersAndKeepsTheCursor)
{
    RutinasClientes::ValidadorCodigo v;
    QString texto = QStringLiteral("AB/C.D");
    int pos = 4;  // after "AB/C"
    EXPECT_EQ(v.validate(texto, pos), QValidator::Acceptable);
    EXPECT_EQ(texto, QStringLiteral("ABCD"));
    EXPECT_EQ(pos, 3);

    QString largo = QStringLiteral("ABCDEFGHIJKL");
    pos = 12;
    v.validate(largo, pos);
    EXPECT_EQ(largo, QStringLiteral("ABCDEFGHI"));
}

TEST(DatosEnvio, ComposedFromTheAddressAndCutToTheirFields)
{
    RutinasClientes::DireccionCliente d;
    d.Nombre = QStringLiteral("Ana");
    d.Apellido1 = QStringLiteral("García");
    d.Apellido2 = QStringLiteral("López");
    d.Siglas = QStringLiteral("CL");
    d.Domicilio = QStringLiteral("Mayor");
    d.Numero = QStringLiteral("12");
    d.Escalera = QStringLiteral("B");
    d.Piso = QStringLiteral("3");
    d.Puerta = QStringLiteral("A");
    d.CodigoPostal = QStringLiteral("28001");
    d.Poblacion = QStringLiteral("Madrid");
    d.Provincia = QStringLiteral("Madrid");
    auto e = RutinasClientes::ComponerDatosEnvio(d);
    EXPECT_EQ(e.NombreEnvio, QStringLiteral("Ana García López"));
    EXPECT_EQ(e.DireccionEnvio, QStringLiteral("CL Mayor 12 B 3-A"));
    EXPECT_EQ(e.CodigoPostalEnvio, QStringLiteral("28001"));
    EXPECT_EQ(e.PoblacionEnvio, QStringLiteral("Madrid"));
    EXPECT_EQ(e.ProvinciaEnvio, QStringLiteral("Madrid"));

    // Blank parts leave no separator; a name without given name has no leading blank.
    d.Nombre = QStringLiteral(" ");
    d.Escalera = d.Piso = d.Puerta = QStringLiteral(" ");
    e = RutinasClientes::ComponerDatosEnvio(d);
    EXPECT_EQ(e.NombreEnvio, QStringLiteral("García López"));
    EXPECT_EQ(e.DireccionEnvio, QStringLiteral("CL Mayor 12"));

    EXPECT_FALSE(e.NombreCortado);

    // A name longer than the 50 characters of the shipping field ends at its last whole word and
    // says it was cut; the longest names (15 + 1 + 50 + 1 + 20 characters) too.
    d.Nombre = QStringLiteral("María Ángeles");
    d.Apellido1 = QStringLiteral("Fernández de la Torre-Villalobos");
    d.Apellido2 = QStringLiteral("y Santisteban");
    e = RutinasClientes::ComponerDatosEnvio(d);
    EXPECT_EQ(e.NombreEnvio, QStringLiteral("María Ángeles Fernández de la Torre-Villalobos y"));
    EXPECT_TRUE(e.NombreCortado);
    d.Nombre = QString(15, QLatin1Char('N'));
    d.Apellido1 = QString(50, QLatin1Char('A'));
    d.Apellido2 = QString(20, QLatin1Char('B'));
    d.Domicilio = QString(40, QLatin1Char('D'));
    d.Numero = QStringLiteral("1234");
    d.Escalera = d.Piso = d.Puerta = QStringLiteral("99");
    e = RutinasClientes::ComponerDatosEnvio(d);
    EXPECT_EQ(e.NombreEnvio, QString(15, QLatin1Char('N')));
    EXPECT_TRUE(e.NombreCortado);
    EXPECT_EQ(e.DireccionEnvio.size(), 50);
    EXPECT_TRUE(e.DireccionEnvio.startsWith(QStringLiteral("CL DDDD")));
}

TEST(BancoRemesa, TheNumberOfTheTypedText)
{
    const std::pair<const char*, int> casos[] = {{"", 0}, {" ", 0}, {"0", 0}, {"7", 7}, {" 12", 12}, {"3a", 3}, {"x3", 0}};
    for (const auto& [texto, n] : casos)
        EXPECT_EQ(RutinasClientes::NumeroBanco(QString::fromLatin1(texto)), n) << texto;
}

TEST_F(EntradaDatosTest, DeletingAClientTakesEveryRowOfItsCodeInBothDatabasesAndNothingElse)
{
    const QString codigos[] = {QStringLiteral("O'B"), QStringLiteral("O'C"), QStringLiteral("OB"),
                               QStringLiteral("O''B"), QStringLiteral("X1")};
    int factura = 1;
    for (const QString& c : codigos) {
        Alta({c});
        Filas(c, factura++);
    }
    const std::vector<std::int64_t> uno(6, 1), cero(6, 0);

    ASSERT_TRUE(RutinasClientes::EliminarCliente(app(), QStringLiteral("O'B"), QStringLiteral("EntradaDatos")));
    EXPECT_EQ(Cuentas(QStringLiteral("O'B")), cero);
    for (const QString& c : {QStringLiteral("O'C"), QStringLiteral("OB"), QStringLiteral("O''B"), QStringLiteral("X1")})
        EXPECT_EQ(Cuentas(c), uno) << c.toStdString();
    EXPECT_TRUE(Gen().attachedAliases().isEmpty()) << "the billing database is detached again";
}

// The carry-over's log rows go with the client they name now: last year's "OLD" is this year's "W";
// last year's "W" is now "Z", and that stays when this year's "W" goes.
TEST_F(EntradaDatosTest, DeletingAClientTakesTheLogRowsOfItsCurrentCodeOnly)
{
    Alta({QStringLiteral("W")});
    Alta({QStringLiteral("Z")});
    Fac().execute(QStringLiteral("INSERT INTO CodigosTraspasados (Codigo, DiaHora, CodigoActual) VALUES "
                                 "('OLD', 'ayer', 'W'), ('W', 'ayer', 'Z'), ('Z2', 'ayer', ' ')"));
    ASSERT_TRUE(RutinasClientes::EliminarCliente(app(), QStringLiteral("W"), QStringLiteral("EntradaDatos")));
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT group_concat(Codigo, ',') FROM (SELECT Codigo FROM CodigosTraspasados "
                                          "ORDER BY Codigo)")).toString(),
              QStringLiteral("W,Z2"));
}

TEST_F(EntradaDatosTest, AFailureAfterTheBillingRowsLeavesBothDatabasesUnchanged)
{
    Alta({QStringLiteral("X1")});
    Filas(QStringLiteral("X1"), 1);
    // The general database refuses the client's deletion: the billing rows are already gone by then.
    Gen().execute(QStringLiteral("CREATE TRIGGER Falla BEFORE DELETE ON Contribuyentes "
                                 "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END"));
    prompter().allowErrorReports();

    EXPECT_FALSE(RutinasClientes::EliminarCliente(app(), QStringLiteral("X1"), QStringLiteral("EntradaDatos")));
    EXPECT_EQ(Cuentas(QStringLiteral("X1")), std::vector<std::int64_t>(6, 1));
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_TRUE(Gen().attachedAliases().isEmpty());

    // The same statement works once the fault is gone: nothing was left half done.
    Gen().execute(QStringLiteral("DROP TRIGGER Falla"));
    EXPECT_TRUE(RutinasClientes::EliminarCliente(app(), QStringLiteral("X1"), QStringLiteral("EntradaDatos")));
    EXPECT_EQ(Cuentas(QStringLiteral("X1")), std::vector<std::int64_t>(6, 0));
}
