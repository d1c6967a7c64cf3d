// The clients window's field table given to the engine: each box gets its descriptor.

#include "clients/campos_mnt_clientes.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/ui/rutinas_mnt.h"
#include "tests/support/test_env.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A bare maintenance window with the clients window's field table.
class VentanaConTabla : public FormularioMnt {
public:
    using FormularioMnt::FormularioMnt;
    // Returns the clients window's table, so DefineCamposMnt fills the boxes of this bare window
    // as it would those of the real one.
    const QList<CampoMnt>& TablaCampos() const override { return CamposClientes::EntradaDatos().campos; }
};

class CamposClientesVentana : public AppTest {};

}  // namespace

TEST_F(CamposClientesVentana, DefineCamposMntGivesEachBoxItsDescriptor)
{
    VentanaConTabla w(app(), QStringLiteral("EntradaDatos"));
    for (const CampoMnt& c : w.TablaCampos()) {
        // Box 36 gets a QPlainTextEdit instead of a box from CrearCampo; its expected tag is M20
        // with maximum 0. Every other box is stacked 20 pixels apart by index, so box 18 sits at y
        // 360.
        if (c.indice == 36)
            w.Cmp[36] = new QPlainTextEdit(&w);
        else
            w.CrearCampo(c.indice, QRect(0, c.indice * 20, 100, 18));
    }
    ASSERT_TRUE(RutinasMnt::DefineCamposMnt(app(), w));

    // Each row ties a box index to its column, tag, maximum length and help context. Indices 0 and
    // 36 expect help 0 and the others their own index; 26 and 36 expect a maximum of 0.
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

