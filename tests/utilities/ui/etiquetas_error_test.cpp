// A step of a utilities window that fails on its data is reported under that window's own name and
// the step's label, and the window closes where the step cannot go on.

#include "tests/clients/clientes_fixture.h"
#include "tests/support/ejercicio_anterior.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "utilities/ui/cambiar_duplicar_codigo.h"
#include "utilities/ui/traspasar_codigos.h"
#include "utilities/ui/traspaso_ejer.h"

#include <QDir>
#include <functional>
#include <memory>

using clientes_fixture::ClientesTest;

namespace {

using EtiquetasErrorTest = ClientesTest;

TEST_F(EtiquetasErrorTest, EachFailedStepIsReportedUnderItsWindowAndLabel)
{
    const struct {
        const char* modulo;
        const char* rutina;
        const char* descripcion;  // what the report's description names; "" for nothing in particular
        bool cierra;              // the window closes: its step cannot go on
        // Breaks what the step reads and runs the step in its window.
        std::function<std::unique_ptr<QDialog>()> provocar;
    } casos[] = {
        {"CambiarDuplicarCodigo", "AbrirTablas%()", "Incidencias", true,
         [&] {
             Fac().execute(QStringLiteral("ALTER TABLE Incidencias RENAME TO Otras"));
             auto v = std::make_unique<CambiarDuplicarCodigo>(app(), QStringLiteral("C"));
             v->show();
             QCoreApplication::processEvents();
             return v;
         }},
        // The carry-over's list of last year's clients.
        {"TraspasoEjer", "BrwLlamadaTE%()", "", false,
         [&] {
             ejercicio_anterior::Crear(app());
             auto w = std::make_unique<TraspasoEjer>(app());
             MostrarVentana(*w);
             QCoreApplication::processEvents();
             ejercicio_anterior::AbrirGeneral(app()).execute(
                 QStringLiteral("ALTER TABLE Contribuyentes RENAME TO Otros"));
             w->ImBrw_Click();
             return w;
         }},
        // A folder of code files that can no longer be read.
        {"SelecCodigosASCII", "CargarCodigosASC%()", "", true,
         [&] {
             auto s = std::make_unique<SelecCodigosASCII>(app());
             s->Parametro = t->folders.root() + QStringLiteral("desaparecida/");
             s->show();
             QCoreApplication::processEvents();
             QCoreApplication::processEvents();
             return s;
         }},
    };
    prompter().allowErrorReports();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modulo);
        const std::size_t antes = prompter().errorReports().size();
        const std::unique_ptr<QDialog> ventana = c.provocar();
        ASSERT_EQ(prompter().errorReports().size(), antes + 1);
        const auto& informe = prompter().errorReports().back();
        EXPECT_EQ(informe.module, QString::fromLatin1(c.modulo));
        EXPECT_EQ(informe.routine, QString::fromLatin1(c.rutina));
        EXPECT_TRUE(informe.description.contains(QString::fromLatin1(c.descripcion)))
            << informe.description.toStdString();
        EXPECT_EQ(ventana->isVisible(), !c.cierra);
        EXPECT_TRUE(prompter().dialogsShown().isEmpty()) << "no picker or list opens on the failure";
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    }
}

}  // namespace
