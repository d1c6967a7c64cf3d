// The engine's field definition: a window's own field table gives each box its descriptor, and a
// window without one is told.

#include "foundation/campos_mnt.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/ui/rutinas_mnt.h"
#include "tests/support/test_env.h"

#include <QLineEdit>

namespace {

// A window of two boxes: a text and a list field.
class VentanaDosCampos : public FormularioMnt {
public:
    using FormularioMnt::FormularioMnt;
    // Index 1 has no entry, so the box made at 1 stays undefined. The first entry's list part
    // becomes a plain "@" suffix, and the second's SINO becomes the full value list, as the
    // assertions show.
    const QList<CampoMnt>& TablaCampos() const override
    {
        static const QList<CampoMnt> tabla = {{0, "Nombre", "A15  ", CamposMnt::kSinLista, 3},
                                              {2, "Activo", "LA2  ", "SINO", 4}};
        return tabla;
    }
    QString TablaDatos() const override { return QStringLiteral("Prueba"); }
};

}  // namespace

class CamposMntVentana : public AppTest {};

TEST_F(CamposMntVentana, TheWindowsOwnTableDefinesItsBoxes)
{
    VentanaDosCampos w(app(), QStringLiteral("Prueba"));
    QLineEdit* nombre = w.CrearCampo(0, QRect(0, 0, 100, 20));
    QLineEdit* sobrante = w.CrearCampo(1, QRect(0, 20, 100, 20));
    QLineEdit* activo = w.CrearCampo(2, QRect(0, 40, 100, 20));
    // DefineCamposMnt writes the tag, data field and help id from the window's table onto each box
    // whose index matches. It returns true here and false for a window without a table.
    ASSERT_TRUE(RutinasMnt::DefineCamposMnt(app(), w));
    EXPECT_EQ(DataFieldCampo(nombre), QStringLiteral("Nombre"));
    EXPECT_EQ(TagCampo(nombre), QStringLiteral("A15  @"));
    EXPECT_EQ(HelpContextIdCampo(nombre), 3);
    EXPECT_EQ(TagCampo(activo), QStringLiteral("LA2  ****02No|No|Sí|Sí"));
    EXPECT_TRUE(TagCampo(sobrante).isEmpty()) << "a box outside the table is left alone";
    EXPECT_EQ(RutinasMnt::TablaForm(w), QStringLiteral("Prueba"));
    EXPECT_EQ(CamposMnt::Buscar(w.TablaCampos(), 2)->Campo(), QStringLiteral("Activo"));
    EXPECT_FALSE(CamposMnt::Buscar(w.TablaCampos(), 1).has_value());
}

TEST_F(CamposMntVentana, UnknownWindowIsToldAndDefinesNothing)
{
    FormularioMnt w(app(), QStringLiteral("Desconocida"));
    QLineEdit* c = w.CrearCampo(0, QRect(0, 0, 100, 20));
    // The plain base window has no table. Each call must show its expected prompt: DefineCamposMnt
    // returns false and leaves the box untouched, and TablaForm returns an empty string.
    prompter().expect(QStringLiteral("CASE No informado"));
    EXPECT_FALSE(RutinasMnt::DefineCamposMnt(app(), w));
    EXPECT_TRUE(TagCampo(c).isEmpty());
    prompter().expect(QStringLiteral("Form.Name no encontardo"));
    EXPECT_EQ(RutinasMnt::TablaForm(w), QString());
}
