// Every window of the clients' part shows its captions whole at the default font, and each
// maintenance window the help line of every one of its fields and every value list whole.

#include "clients/ui/asesoria.h"
#include "clients/ui/bancos.h"
#include "clients/ui/cambiar_tipo_ret.h"
#include "clients/ui/conceptos_cli.h"
#include "clients/ui/conceptos_gen.h"
#include "clients/ui/conceptos_gen_hon.h"
#include "clients/ui/descripciones.h"
#include "clients/ui/entrada_datos.h"
#include "clients/ui/incidencias.h"
#include "clients/ui/municipios.h"
#include "clients/ui/notas.h"
#include "clients/ui/selec_un_codigo.h"
#include "clients/ui/tel_email.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/rutinas_mnt.h"
#include "tests/clients/clientes_fixture.h"
#include "tests/support/ui/lista_con_raton.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/rotulos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

class RotulosClientes : public clientes_fixture::ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        app().FicheroIniAyuda = SourceDir() + QStringLiteral("/data/2023/QOX23.INI");
        Alta({QStringLiteral("C1")});
        Filas(QStringLiteral("C1"), 1);  // a concept and an incident of the client
        Fac().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, NombreBanco) VALUES (0, 1, 'Uno')"));
        // The municipality tables of the program folder, for the picker.
        const QString tablas = app().PathAplicacion + QStringLiteral("2023/");
        QDir().mkpath(tablas);
        for (const char* f : {"MUNICIPIOS.TAB", "PROVINCIAS.TAB"})
            QFile::copy(SourceDir() + QStringLiteral("/data/2023/") + QLatin1String(f), tablas + QLatin1String(f));
    }

    // The maintenance windows, each made when its turn comes.
    std::vector<std::function<std::unique_ptr<FormularioMnt>()>> VentanasMantenimiento()
    {
        return {
            [&] { return std::make_unique<Asesoria>(app()); },
            [&] { return std::make_unique<Bancos>(app()); },
            [&] { return std::make_unique<EntradaDatos>(app()); },
            [&] { return std::make_unique<ConceptosCli>(app(), QStringLiteral("C1")); },
            [&] { return std::make_unique<Incidencias>(app(), QStringLiteral("C1")); },
        };
    }
};

}  // namespace

TEST_F(RotulosClientes, EveryWindowShowsItsCaptionsWhole)
{
    QString tagDescripciones;
    ComprobarRotulos({
        [&] { return std::make_unique<Asesoria>(app()); },
        [&] { return std::make_unique<Bancos>(app()); },
        [&] {
            prompter().expect(QStringLiteral("¿Desea realizar la conversión"), MsgAnswer::No);
            return std::make_unique<CambiarTipoIVA>(app());
        },
        [&] { return std::make_unique<ConceptosCli>(app(), QStringLiteral("C1")); },
        [&] { return std::make_unique<ConceptosGen>(app()); },
        [&] { return std::make_unique<ConceptosGenHon>(app()); },
        [&] { return std::make_unique<Descripciones>(app(), &tagDescripciones); },
        [&] { return std::make_unique<EntradaDatos>(app()); },
        [&] { return std::make_unique<Incidencias>(app(), QStringLiteral("C1")); },
        [&] { return std::make_unique<TipoMUNI>(app()); },
        [&] { return std::make_unique<Notas>(app(), QStringLiteral("C1"), QStringLiteral("Nota")); },
        [&] { return std::make_unique<SelecUnCodigo>(app()); },
        [&] { return std::make_unique<TelEmail>(app()); },
    });
}

// The help line under the fields holds the longest help text of each field.
TEST_F(RotulosClientes, EveryFieldsHelpLineFits)
{
    for (const auto& crear : VentanasMantenimiento()) {
        const std::unique_ptr<FormularioMnt> w = crear();
        int conAyuda = 0;
        for (const auto& [i, campo] : w->Cmp) {
            const QString ayuda = RutinasMnt::LeerAyudaCampo(*w, i);
            conAyuda += ayuda.trimmed().isEmpty() ? 0 : 1;
            w->LbAyuda->setText(ayuda);
            ComprobarRotulos(*w, QStringLiteral("help of field %1").arg(i));
        }
        EXPECT_GT(conAyuda, 0) << w->Nombre().toStdString();
    }
}

// Every value list of the maintenance windows (the Sí/No fields among them) opens inside its
// window with all its rows shown, and a double click takes a row.
TEST_F(RotulosClientes, EveryValueListShowsItsRowsAndTakesADoubleClick)
{
    int listas = 0;
    for (const auto& crear : VentanasMantenimiento()) {
        const std::unique_ptr<FormularioMnt> w = crear();
        MostrarVentana(*w);
        for (const auto& [i, caja] : w->Cmp) {
            auto* campo = qobject_cast<QLineEdit*>(caja);
            const QString lista = TagCampo(caja).mid(5).trimmed();
            if (!campo || !campo->isEnabled() || !campo->isVisible() || lista.isEmpty() || lista == QLatin1String("@"))
                continue;
            ComprobarListaConRaton(*w, *w->LsCmp, *campo);
            ++listas;
        }
    }
    EXPECT_GE(listas, 5);
}
