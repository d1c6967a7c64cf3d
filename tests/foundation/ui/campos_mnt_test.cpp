// The field tables of the maintenance windows: every bound field exists in its table with a type
// that holds what the box writes, and the boxes get their descriptors.

#include "foundation/campos_mnt.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/esquema.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/rutinas_mnt.h"
#include "tests/support/test_env.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const VentanaMnt kVentanas[] = {VentanaMnt::EntradaDatos, VentanaMnt::ConceptosCli,
                                VentanaMnt::Incidencias, VentanaMnt::Asesoria, VentanaMnt::Bancos};

bool Entero(JetType t) { return t == JetType::Byte || t == JetType::Short || t == JetType::Long; }

// Whether a column of that definition holds what a box of that descriptor writes.
QString Incompatible(const FieldDef& f, const DescriptorCampo& d)
{
    switch (d.Tipo.unicode()) {
    case 'A':
        if (f.type != JetType::Text)
            return QStringLiteral("not text");
        if (f.size < d.Longitud)
            return QStringLiteral("text(%1) shorter than %2").arg(f.size).arg(d.Longitud);
        return {};
    case 'M': return f.type == JetType::Memo ? QString() : QStringLiteral("not memo");
    case 'N':
    case 'n': return Entero(f.type) || f.type == JetType::Currency ? QString() : QStringLiteral("not a number");
    case 'D': return f.type == JetType::Currency ? QString() : QStringLiteral("not currency");
    case 'F': return f.type == JetType::DateTime ? QString() : QStringLiteral("not a date");
    case 'L':
        if (d.TipoValor == QLatin1Char('A'))
            return f.type == JetType::Text && f.size >= 2 ? QString() : QStringLiteral("not text(2)");
        return Entero(f.type) ? QString() : QStringLiteral("not an integer");
    default: return QStringLiteral("unknown type letter");
    }
}

}  // namespace

TEST(CamposMnt, EveryBoundFieldExistsInItsTableWithACompatibleType)
{
    for (VentanaMnt v : kVentanas) {
        const QString ventana = CamposMnt::NombreVentana(v);
        const TableDef* tabla = Esquema::BuscarTabla(CamposMnt::Tabla(ventana));
        ASSERT_NE(tabla, nullptr) << ventana.toStdString();
        int anterior = -1;
        for (const CampoMnt& c : CamposMnt::Tabla(v)) {
            EXPECT_GT(c.indice, anterior) << "index order";
            anterior = c.indice;
            const FieldDef* f = tabla->field(c.Campo());
            ASSERT_NE(f, nullptr) << ventana.toStdString() << "." << c.campo;
            const QString problema = Incompatible(*f, DescriptorCampo::Leer(c.Tipo()));
            EXPECT_TRUE(problema.isEmpty()) << ventana.toStdString() << "." << c.campo << ": "
                                            << problema.toStdString();
        }
    }
}

TEST(CamposMnt, TablesAndNames)
{
    const struct {
        VentanaMnt ventana;
        const char* nombre;
        const char* tabla;
        int campos;
    } casos[] = {{VentanaMnt::EntradaDatos, "EntradaDatos", "Contribuyentes", 38},
                 {VentanaMnt::ConceptosCli, "ConceptosCli", "ConceptosCliente", 7},
                 {VentanaMnt::Incidencias, "Incidencias", "Incidencias", 9},
                 {VentanaMnt::Asesoria, "Asesoria", "Asesoria", 29},
                 {VentanaMnt::Bancos, "Bancos", "Bancos", 22}};
    for (const auto& c : casos) {
        EXPECT_EQ(CamposMnt::NombreVentana(c.ventana), QString::fromLatin1(c.nombre));
        EXPECT_EQ(CamposMnt::VentanaDeNombre(QString::fromLatin1(c.nombre)), c.ventana);
        EXPECT_EQ(CamposMnt::Tabla(QString::fromLatin1(c.nombre)), QString::fromLatin1(c.tabla));
        EXPECT_EQ(CamposMnt::Tabla(c.ventana).size(), c.campos) << c.nombre;
    }
    EXPECT_EQ(CamposMnt::VentanaDeNombre(QStringLiteral("incidencias")), VentanaMnt::Otra);
    EXPECT_TRUE(CamposMnt::Tabla(VentanaMnt::Otra).isEmpty());
}

class CamposMntVentana : public AppTest {};

TEST_F(CamposMntVentana, DefineCamposMntGivesEachBoxItsDescriptor)
{
    FormularioMnt w(app(), QStringLiteral("EntradaDatos"));
    for (const CampoMnt& c : CamposMnt::Tabla(VentanaMnt::EntradaDatos)) {
        if (c.indice == 36)
            w.Cmp[36] = new QPlainTextEdit(&w);
        else
            w.CrearCampo(c.indice, QRect(0, c.indice * 20, 100, 18));
    }
    ASSERT_TRUE(RutinasMnt::DefineCamposMnt(app(), w));

    const struct {
        int indice;
        const char* campo;
        const char* tag;
        int maximo;
        int ayuda;
    } casos[] = {
        {0, "Codigo", "A09  @", 9, 0},
        {18, "PorcentajeRetencion", "D0202@", 5, 18},
        {25, "BancoAsesorRemesa", "N02  @", 2, 25},
        {26, "CodigoSeleccion1", "LA2  ****02No|No|Sí|Sí", 0, 26},
        {36, "NotasFac", "M20  @", 0, 0},
        {37, "BancoIBAN", "A04  @", 4, 37},
    };
    for (const auto& c : casos) {
        QWidget* caja = w.Campo(c.indice);
        EXPECT_EQ(DataFieldCampo(caja), QString::fromLatin1(c.campo));
        EXPECT_EQ(TagCampo(caja), QString::fromUtf8(c.tag)) << c.indice;
        EXPECT_EQ(LongitudMaximaCampo(caja), c.maximo) << c.indice;
        EXPECT_EQ(HelpContextIdCampo(caja), c.ayuda) << c.indice;
    }
}

TEST_F(CamposMntVentana, FirmAndBankSpotChecks)
{
    const struct {
        VentanaMnt ventana;
        int indice;
        const char* tipo;
        int maximo;
    } casos[] = {
        {VentanaMnt::Asesoria, 14, "N01  ", 1},  // NumeroCopias: one digit
        {VentanaMnt::Asesoria, 19, "n09  ", 9},  // NumeroFactura1: nine plain digits
        {VentanaMnt::Asesoria, 21, "n09  ", 9},
        {VentanaMnt::Asesoria, 28, "LA2  ", 0},
        {VentanaMnt::Bancos, 0, "n02  ", 2},
        {VentanaMnt::ConceptosCli, 1, "D1102", 14},
        {VentanaMnt::Incidencias, 1, "F10  ", 10},
    };
    for (const auto& c : casos) {
        const auto campo = CamposMnt::Buscar(c.ventana, c.indice);
        ASSERT_TRUE(campo.has_value());
        EXPECT_EQ(campo->Tipo(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(DescriptorCampo::Leer(campo->Tipo()).LongitudMaxima(), c.maximo);
    }
    EXPECT_FALSE(CamposMnt::Buscar(VentanaMnt::Incidencias, 9).has_value());
}

TEST_F(CamposMntVentana, UnknownWindowIsToldAndDefinesNothing)
{
    FormularioMnt w(app(), QStringLiteral("Desconocida"));
    QLineEdit* c = w.CrearCampo(0, QRect(0, 0, 100, 20));
    prompter().expect(QStringLiteral("CASE No informado"));
    EXPECT_FALSE(RutinasMnt::DefineCamposMnt(app(), w));
    EXPECT_TRUE(TagCampo(c).isEmpty());
    prompter().expect(QStringLiteral("Form.Name no encontardo"));
    EXPECT_EQ(RutinasMnt::TablaForm(w), QString());
}

TEST_F(CamposMntVentana, EveryFieldHasItsHelpText)
{
    const QString ini = SourceDir() + QStringLiteral("/data/2023/QOX23.INI");
    for (VentanaMnt v : kVentanas) {
        const QString ventana = CamposMnt::NombreVentana(v);
        for (const CampoMnt& c : CamposMnt::Tabla(v))
            EXPECT_FALSE(RutinasGen::LeerIni(app(), ini, ventana, QString::number(c.indice)).isEmpty())
                << ventana.toStdString() << " " << c.indice;
    }
}
