// The field tables of the clients library's maintenance windows: every bound field exists in its
// table with a type that holds what the box writes, and every field has its help text.

#include "clients/campos_mnt_clientes.h"
#include "foundation/descriptor_campo.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_ini.h"
#include "tests/support/test_env.h"

namespace {

// Only Byte, Short and Long count as integers here. Currency is accepted separately where a number
// is allowed.
bool Entero(JetType t) { return t == JetType::Byte || t == JetType::Short || t == JetType::Long; }

// Whether a column of that definition holds what a box of that descriptor writes.
QString Incompatible(const FieldDef& f, const DescriptorCampo& d)
{
    // The descriptor's type letter picks the check. An empty result means compatible, and any text
    // explains the failure.
    switch (d.Tipo.unicode()) {
    case 'A':
        if (f.type != JetType::Text)
            return QStringLiteral("not text");
        // Example: a text(30) column bound to a box of length 40 fails with "text(30) shorter than
        // 40".
        if (f.size < d.Longitud)
            return QStringLiteral("text(%1) shorter than %2").arg(f.size).arg(d.Longitud);
        return {};
    case 'M': return f.type == JetType::Memo ? QString() : QStringLiteral("not memo");
    case 'N':
    case 'n': return Entero(f.type) || f.type == JetType::Currency ? QString() : QStringLiteral("not a number");
    case 'D': return f.type == JetType::Currency ? QString() : QStringLiteral("not currency");
    case 'F': return f.type == JetType::DateTime ? QString() : QStringLiteral("not a date");
    case 'L':
        // An 'L' box whose value type is 'A' needs text of at least 2 characters. Any other 'L'
        // needs an integer column.
        if (d.TipoValor == QLatin1Char('A'))
            return f.type == JetType::Text && f.size >= 2 ? QString() : QStringLiteral("not text(2)");
        return Entero(f.type) ? QString() : QStringLiteral("not an integer");
    // Any other letter fails the test.
    default: return QStringLiteral("unknown type letter");
    }
}

}  // namespace

TEST(CamposClientes, EveryBoundFieldExistsInItsTableWithACompatibleType)
{
    for (const CamposClientes::VentanaCampos* v : CamposClientes::Todas()) {
        const QString ventana = v->nombre;
        const TableDef* tabla = Esquema::BuscarTabla(v->tabla);
        // ASSERT ends the test when a table is missing, since its fields cannot be checked.
        ASSERT_NE(tabla, nullptr) << ventana.toStdString();
        int anterior = -1;
        for (const CampoMnt& c : v->campos) {
            // Indices must rise strictly within a window. anterior starts at -1, so the first
            // index may be 0.
            EXPECT_GT(c.indice, anterior) << "index order";
            anterior = c.indice;
            const FieldDef* f = tabla->field(c.Campo());
            ASSERT_NE(f, nullptr) << ventana.toStdString() << "." << c.campo;
            // The type string is parsed by DescriptorCampo::Leer and then checked against the
            // column definition.
            const QString problema = Incompatible(*f, DescriptorCampo::Leer(c.Tipo()));
            EXPECT_TRUE(problema.isEmpty()) << ventana.toStdString() << "." << c.campo << ": "
                                            << problema.toStdString();
        }
    }
}

TEST(CamposClientes, TablesAndNames)
{
    // Each window's expected name, table and number of fields.
    const struct {
        const CamposClientes::VentanaCampos& ventana;
        const char* nombre;
        const char* tabla;
        int campos;
    } casos[] = {{CamposClientes::EntradaDatos(), "EntradaDatos", "Contribuyentes", 38},
                 {CamposClientes::ConceptosCli(), "ConceptosCli", "ConceptosCliente", 7},
                 {CamposClientes::Incidencias(), "Incidencias", "Incidencias", 9},
                 {CamposClientes::Asesoria(), "Asesoria", "Asesoria", 29},
                 {CamposClientes::Bancos(), "Bancos", "Bancos", 22}};
    for (const auto& c : casos) {
        EXPECT_EQ(c.ventana.nombre, QString::fromLatin1(c.nombre));
        EXPECT_EQ(c.ventana.tabla, QString::fromLatin1(c.tabla));
        EXPECT_EQ(c.ventana.campos.size(), c.campos) << c.nombre;
    }
    // Five windows in all, the same five as the cases above.
    EXPECT_EQ(CamposClientes::Todas().size(), 5);
    // TipoBrwCarpeta gives a window name for 0 and 1 and an empty string for 2.
    EXPECT_EQ(CamposClientes::TipoBrwCarpeta(0), QStringLiteral("ConceptosCli"));
    EXPECT_EQ(CamposClientes::TipoBrwCarpeta(1), QStringLiteral("Incidencias"));
    EXPECT_EQ(CamposClientes::TipoBrwCarpeta(2), QString());
}

TEST(CamposClientes, FirmAndBankSpotChecks)
{
    const struct {
        const CamposClientes::VentanaCampos& ventana;
        int indice;
        const char* tipo;
        int maximo;
    } casos[] = {
        {CamposClientes::Asesoria(), 14, "N01  ", 1},  // NumeroCopias: one digit
        {CamposClientes::Asesoria(), 19, "n09  ", 9},  // NumeroFactura1: nine plain digits
        {CamposClientes::Asesoria(), 21, "n09  ", 9},
        {CamposClientes::Asesoria(), 28, "LA2  ", 0},
        {CamposClientes::Bancos(), 0, "n02  ", 2},
        {CamposClientes::ConceptosCli(), 1, "D1102", 14},
        {CamposClientes::Incidencias(), 1, "F10  ", 10},
    };
    for (const auto& c : casos) {
        // Each case looks up a field by index and checks its type string and the maximum length
        // its descriptor allows.
        const auto campo = CamposMnt::Buscar(c.ventana.campos, c.indice);
        ASSERT_TRUE(campo.has_value());
        EXPECT_EQ(campo->Tipo(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(DescriptorCampo::Leer(campo->Tipo()).LongitudMaxima(), c.maximo);
    }
    // Buscar gives no value for an index that is not in the list.
    EXPECT_FALSE(CamposMnt::Buscar(CamposClientes::Incidencias().campos, 9).has_value());
}

class CamposClientesAyuda : public AppTest {};

TEST_F(CamposClientesAyuda, EveryFieldHasItsHelpText)
{
    // The help file lives under the source directory. The window's name is the section and the
    // field's index the key.
    const QString ini = SourceDir() + QStringLiteral("/data/2023/QOX23.INI");
    for (const CamposClientes::VentanaCampos* v : CamposClientes::Todas())
        for (const CampoMnt& c : v->campos)
            EXPECT_FALSE(RutinasGen::LeerIni(app(), ini, v->nombre, QString::number(c.indice)).isEmpty())
                << v->nombre.toStdString() << " " << c.indice;
}
