// The database search over a small fixture of both databases, and the record view of a line.

#include "tests/utilities/traspaso_fixture.h"
#include "utilities/buscar_valor.h"

using namespace traspaso_fixture;

namespace {

class BuscarValorTest : public TraspasoTest {
protected:
    void SetUp() override
    {
        TraspasoTest::SetUp();
        Cliente(app(), QStringLiteral("G1"), QStringLiteral("GARCÍA"), QStringLiteral("Ana"));
        Cliente(app(), QStringLiteral("N1"), QStringLiteral("Pérez"), QStringLiteral("ñoño"));
        Cliente(app(), QStringLiteral("D1"), QStringLiteral("D'Ors"), QStringLiteral("Eugenio"),
                QStringLiteral("nota ' or 1=1 -- fin"));
        Concepto(app(), QStringLiteral("G1"), QStringLiteral("C1"), Currency::fromUnits(10));
        Incidencia(app(), QStringLiteral("N1"), QStringLiteral("Visita a Zaragoza"), QDate(2023, 3, 7),
                   Currency::fromRaw(125000));
        app().BDFacturas->execute(QStringLiteral("INSERT INTO CodigosTraspasados (Codigo, DiaHora) VALUES "
                                                 "('G1', 'SOLOENELTRASPASO')"));
    }

    QStringList Buscar(const QString& texto)
    {
        QStringList lineas;
        BuscarValor::Sumidero s;
        s.Linea = [&](const QString& l) { lineas << l; };
        const int n = BuscarValor::Buscar(app(), texto, s);
        EXPECT_EQ(n, lineas.size());
        return lineas;
    }

    static QStringList Tablas(const QStringList& lineas)
    {
        QStringList t;
        for (const QString& l : lineas)
            t << (l == BuscarValor::kSeparador ? l : l.left(25).trimmed());
        return t;
    }
};

TEST_F(BuscarValorTest, CasosDeBusqueda)
{
    struct Caso {
        const char* texto;
        QStringList tablas;  // the table of each line, "-" for a separator
    };
    const Caso casos[] = {
        {"garcía", {"Contribuyentes"}},               // one match: one line, no separator
        {"ÑOÑO", {"Contribuyentes"}},
        {"pérez| |ÑOÑO", {"Contribuyentes"}},         // across the fields' separators
        {"D'Ors", {"Contribuyentes"}},
        {"' or 1=1 --", {"Contribuyentes"}},          // text, never SQL
        {"zaragoza", {"Incidencias"}},
        {"G1", {"Contribuyentes", "ConceptosCliente", "-"}},  // a second table adds the separator
        {"SOLOENELTRASPASO", {}},                     // the carry-over log is never searched
        {"no está en ningún sitio", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Tablas(Buscar(QString::fromUtf8(c.texto))), c.tablas) << c.texto;
}

TEST_F(BuscarValorTest, LaBarraListaCadaFilaMenosElRegistroDeTraspasos)
{
    const QStringList lineas = Buscar(QStringLiteral("|"));
    EXPECT_EQ(Tablas(lineas), (QStringList{"Contribuyentes", "Contribuyentes", "Contribuyentes", "-",
                                           "ConceptosCliente", "-", "Incidencias", "-"}));
    // Tables of the billing database in name order, after the general database.
}

TEST_F(BuscarValorTest, UnErrorTerminaEsaBaseDeDatosYSigueConLaOtra)
{
    // A table made by another program under a name the data layer refuses to read; it sorts after
    // Contribuyentes, so the general database is cut there and the billing one is still searched.
    app().BDGeneral->execute(QStringLiteral("CREATE TABLE \"Raro]\"\"T\" (A TEXT)"));
    app().BDGeneral->execute(QStringLiteral("INSERT INTO \"Raro]\"\"T\" VALUES ('G1')"));
    prompter().allowErrorReports();
    EXPECT_EQ(Tablas(Buscar(QStringLiteral("G1"))), (QStringList{"Contribuyentes", "ConceptosCliente", "-"}));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("BuscarValor()"));
    EXPECT_TRUE(prompter().errorReports()[0].description.contains(QStringLiteral("Raro]\"T")));
}

TEST_F(BuscarValorTest, TextoDeLaFila)
{
    app().BDFacturas->execute(QStringLiteral("UPDATE Incidencias SET AplicaRetencion = NULL"));
    const QStringList lineas = Buscar(QStringLiteral("zaragoza"));
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_EQ(lineas[0], QStringLiteral("Incidencias              0|N1|1|I1|07/03/2023|Visita a Zaragoza|12,5|0|0|Sí||0|"));
    // The row text as read, not upper-cased.
    EXPECT_TRUE(Buscar(QStringLiteral("ÑOÑO")).front().contains(QStringLiteral("|ñoño|")));
}

TEST_F(BuscarValorTest, ProgresoPorTabla)
{
    QStringList progreso;
    BuscarValor::Sumidero s;
    s.Progreso = [&](const QString& t) { progreso << t; };
    BuscarValor::Buscar(app(), QStringLiteral("x"), s);
    EXPECT_EQ(progreso.front(), QStringLiteral("Buscando en fichero ...  Contribuyentes"));
    EXPECT_TRUE(progreso.contains(QStringLiteral("Buscando en fichero ...  Incidencias")));
    EXPECT_FALSE(progreso.contains(QStringLiteral("Buscando en fichero ...  CodigosTraspasados")));
    EXPECT_EQ(progreso.back(), QString());
}

TEST_F(BuscarValorTest, MayusculasDeTodasLasLetras)
{
    EXPECT_EQ(BuscarValor::Mayusculas(QStringLiteral("áéíóúüñç")), QStringLiteral("ÁÉÍÓÚÜÑÇ"));
}

TEST_F(BuscarValorTest, FichaDeUnaLinea)
{
    const QStringList lineas = Buscar(QStringLiteral("zaragoza"));
    ASSERT_EQ(lineas.size(), 1);
    int posicion = -2;
    const QString ficha = BuscarValor::TextoFicha(app(), lineas[0], QStringLiteral("zaragoza"), &posicion);
    const QStringList filas = ficha.split(QLatin1Char('\n'));
    EXPECT_EQ(filas[0], QStringLiteral("FICHERO: Incidencias"));
    EXPECT_EQ(filas[1], QString());
    EXPECT_EQ(filas[2], QStringLiteral("Nombre del Campo         Contenido"));
    EXPECT_EQ(filas[3], QString(60, QLatin1Char('-')));
    EXPECT_EQ(filas[4], QStringLiteral("Asesor                   0"));
    EXPECT_EQ(filas[9], QStringLiteral("DescripcionConcepto      Visita a Zaragoza"));
    EXPECT_EQ(ficha.mid(posicion, 8), QStringLiteral("Zaragoza"));

    // The clients' table is looked up in the general database.
    const QString cliente = BuscarValor::TextoFicha(app(), Buscar(QStringLiteral("garcía")).front(), QStringLiteral("garcía"), &posicion);
    EXPECT_TRUE(cliente.startsWith(QStringLiteral("FICHERO: Contribuyentes\n")));
    EXPECT_EQ(cliente.mid(posicion, 6), QStringLiteral("GARCÍA"));
    EXPECT_EQ(BuscarValor::TextoFicha(app(), QStringLiteral("-"), QStringLiteral("x")), QString());
    EXPECT_EQ(BuscarValor::TextoFicha(app(), QStringLiteral("NoExiste                 a|b|"), QStringLiteral("a")), QString());
}

}  // namespace
