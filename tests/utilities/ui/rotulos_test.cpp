// Every window of the utilities shows its captions whole at the default font.

#include "foundation/colores.h"
#include "foundation/ui/brw_mnt.h"
#include "platform/ui/recordset_table_model.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/ejercicio_anterior.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"
#include "tests/support/ui/teclear.h"
#include "tests/utilities/traspaso_maz_fixture.h"
#include "utilities/ui/analizar_bd.h"
#include "utilities/ui/buscar.h"
#include "utilities/ui/buscar_update.h"
#include "utilities/ui/cambiar_duplicar_codigo.h"
#include "utilities/ui/reparar_bd.h"
#include "utilities/ui/seleccionar_certificado.h"
#include "utilities/ui/traspasar_codigos.h"
#include "utilities/ui/traspaso_ejer.h"
#include "utilities/ui/traspaso_qox_maz.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>


using RotulosUtilidades = AppTest;

TEST_F(RotulosUtilidades, EveryWindowShowsItsCaptionsWhole)
{
    // Colour scheme 1 and an opened program give the windows the look and the data they open with.
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    // ComprobarRotulos takes one factory per window; each returns the window to check and first
    // queues any message that its window shows on opening.
    ComprobarRotulos({
        [&] {
            // AnalizarBD shows this warning as it opens, so the answer is queued before it is
            // made.
            prompter().expect(QStringLiteral("IMPORTANTE !!!"));
            return std::make_unique<AnalizarBD>(app());
        },
        [&] { return std::make_unique<Buscar>(app()); },
        [&] { return std::make_unique<BuscarUpdate>(app(), nullptr, QByteArray()); },
        [&] { return std::make_unique<CambiarDuplicarCodigo>(app(), QStringLiteral("Cambiar")); },
        [&] { return std::make_unique<CambiarDuplicarCodigo>(app(), QStringLiteral("Duplicar")); },
        [&] {
            // As start-up opens it: on the database that failed.
            auto w = std::make_unique<RepararBD>(app());
            w->Cmp[0]->setText(app().PathDatos + QStringLiteral("QOX23.MDB"));
            return w;
        },
        [&] {
            // The certificate window lists a single name with accented letters.
            return std::make_unique<SeleccionCertificado>(
                QStringList{QStringLiteral("ASESORÍA NÚÑEZ, S.L. - B12345678")}, nullptr);
        },
        [&] {
            // With no code to transfer, TraspasarCodigos shows this message on opening.
            prompter().expect(QStringLiteral("no se ha encontrado ningún código para traspasar"));
            return std::make_unique<TraspasarCodigos>(app());
        },
        [&] { return std::make_unique<LimitesTra>(app()); },
        [&] { return std::make_unique<SelecCodigosASCII>(app()); },
    });
}

// The carry-over window, with last year's files in place so that it stays open.
TEST_F(RotulosUtilidades, TheCarryOverWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    // The window reads its help file from the sample data in the source tree.
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    // Last year's files and one client of this program (Apl3 = 1) are in place before the window
    // is made, so it does not close for lack of data.
    ejercicio_anterior::Crear(app());
    {
        Database g = ejercicio_anterior::AbrirGeneral(app());
        ejercicio_anterior::Fila(g, QStringLiteral("Contribuyentes"),
                                 {{QStringLiteral("Codigo"), DbValue(QStringLiteral("abc"))},
                                  {QStringLiteral("Apellido1"), DbValue(QStringLiteral("Antiguo"))},
                                  {QStringLiteral("Apl3"), DbValue(1)}});
    }
    ComprobarRotulos({[&] { return std::make_unique<TraspasoEjer>(app()); }});
}

// The transfer window as opened, and with a taxpayer taken and its invoices staged ("&Traspasar"
// in the place of "&Ver Facturas").
TEST_F(RotulosUtilidades, TheInvoiceTransferWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    // Prepares both programs' data and records MAZ1 as the last code, which the window opens on.
    traspaso_maz_fixture::Preparar(app(), t->folders.root());
    principal_fixture::EscribirVro(app(), "General", "UltimoCodigoQox", "MAZ1");
    // Three rounds of events let the calls that the window deferred run.
    const auto esperar = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto abrir = [&] {
        auto w = std::make_unique<TraspasoQoxMaz>(app());
        w->show();
        esperar();
        return w;
    };
    ComprobarRotulos({abrir});

    // The activity list answers with its second row.
    prompter().onDialog(QStringLiteral("BrwMnt"), [](QDialog& d) {
        auto& b = static_cast<BrwMnt&>(d);
        b.IrAFila(1);
        b.RetornaValor();
        return 1;
    });
    auto w = abrir();
    // Overwrites a field and presses Return in it, as the user would, then waits for the deferred
    // calls.
    const auto intro = [&](int campo, const QString& texto) {
        EscribirSobre(w->Cmp[campo], texto);
        QTest::keyClick(w->Cmp[campo], Qt::Key_Return);
        esperar();
    };
    // Code, concept list, series, number range and description go in the window's own order until
    // invoices are staged.
    intro(TraspasoQoxMaz::kCodigo, QStringLiteral("MAZ1"));
    QTest::keyClick(w->List1, Qt::Key_Return);
    esperar();
    intro(TraspasoQoxMaz::kSerie, QStringLiteral("a"));
    intro(TraspasoQoxMaz::kNumeroInicial, QStringLiteral("1"));
    intro(TraspasoQoxMaz::kNumeroFinal, QStringLiteral("99"));
    intro(TraspasoQoxMaz::kDesActividad, QStringLiteral("Trimestre"));
    // The staged rows must exist, or the second check would see the opening buttons again.
    ASSERT_GT(w->Modelo()->rowCount(), 0);
    ComprobarRotulos(*w, QStringLiteral("invoices staged"));
    // The window is destroyed before the fixture closes the databases it used.
    w.reset();
    traspaso_maz_fixture::Cerrar(app());
}
