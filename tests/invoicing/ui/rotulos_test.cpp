// Every window of the invoicing part shows its captions whole at the default font.

#include "foundation/bases_datos.h"
#include "foundation/colores.h"
#include "invoicing/cabecera.h"
#include "invoicing/ui/cabecera.h"
#include "invoicing/ui/entrada_facturas.h"
#include "invoicing/ui/generacion_fac.h"
#include "invoicing/ui/limites_facturas.h"
#include "invoicing/ui/ver_factura.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/invoicing/limites_facturas_fixture.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"

#include <QFile>

using RotulosFacturacion = AppTest;

// Builds both windows over the opened program databases. ComprobarRotulos takes factories so it
// can build each window itself.
TEST_F(RotulosFacturacion, EveryWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    ComprobarRotulos({
        [&] { return std::make_unique<GeneracionFac>(app()); },
        [&] { return std::make_unique<VerFactura>(app()); },
    });
}

// The entry windows on a new invoice and on one with a line, and the header dialog.
TEST_F(RotulosFacturacion, TheInvoiceEntryWindowsShowTheirCaptionsWhole)
{
    // Applies colour set 1 before any window is built.
    Tema::AsignaColorAPL(app(), 1);
    generacion_ventanas::AbrirFirma(app(), t->folders.root());
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    generacion_ventanas::InsertarCliente(app(), QStringLiteral("C001"), QString::fromUtf8("García"),
                                         QStringLiteral("Ana"));
    factura_f1::InsertarF1(*app().BDFacturas, QStringLiteral("A"), 1);
    // An empty key opens a new invoice, and A|1 opens the invoice F1 written above.
    for (const QString& clave : {QString(), QStringLiteral("A|1")}) {
        // The window takes the key it opens on; each one is given it anew.
        ComprobarRotulos({
            [&] {
                app().CadenaFactura = clave;
                return std::make_unique<EntradaFacturas>(app());
            },
            [&] {
                app().CadenaFactura = clave;
                return std::make_unique<EntradaFacturasCan>(app());
            },
        });
    }
    // Sizes the header list to kSlots empty strings so the slots indexed below exist; only the
    // code, first surname and date are filled.
    QStringList cabecera;
    for (int i = 0; i < CabeceraFactura::kSlots; ++i)
        cabecera.append(QString());
    cabecera[CabeceraFactura::kCodigo] = QStringLiteral("C001");
    cabecera[CabeceraFactura::kApellido1] = QString::fromUtf8("García");
    cabecera[CabeceraFactura::kFechaFactura] = QStringLiteral("01-06-2023");
    // Checks the header dialog both with an empty list and with a filled header.
    ComprobarRotulos({
        [&] { return std::make_unique<Cabecera>(app(), QStringList()); },
        [&] { return std::make_unique<Cabecera>(app(), cabecera); },
    });
}

TEST_F(RotulosFacturacion, TheInvoiceRangeWindowsShowTheirCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    limites_facturas_fixture::Llenar(app());
    // Copies the layout file as the range window tests do.
    QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    ComprobarRotulos({
        [&] { return std::make_unique<EliminaFac>(app()); },
        [&] { return std::make_unique<LimitesLisFactura>(app()); },
    });
    // Closes the databases at the end, as the range window fixture does in TearDown.
    RutinasGen::CerrarBDs(app());
}
