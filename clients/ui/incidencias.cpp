/*
 * Runs the incidents window on the shared client sub-window base. The constructor builds the rows
 * and hooks the keyboard's own-key and leave-field callbacks, and the first activation shows the
 * record. The concept field remembers its code on focus and on display, so that leaving it can
 * decide whether to fill description, fee, disbursements and both flags from the general concept
 * catalogue. The same fill runs after a pick from the catalogue list. Checks, new-record fields,
 * seeks and cards are passed on to MntClientes.
 */
#include "clients/ui/incidencias.h"
#include "foundation/rutinas_imp_informes.h"
#include "clients/campos_mnt_clientes.h"
#include "clients/ui/mnt_clientes.h"

#include "clients/rutinas_clientes.h"
#include "foundation/app_state.h"
#include "foundation/importe_tecleado.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/teclado.h"
#include "platform/db/recordset.h"
#include "platform/core/ignorar_errores.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Drops the keypad flag, so Enter on the numeric keypad counts as a plain Enter in the checks
// below.
Qt::KeyboardModifiers Modificadores(const QKeyEvent* ke) { return ke->modifiers() & ~Qt::KeypadModifier; }

}  // namespace

Incidencias::Incidencias(AppState& app, const QString& codigoCliente, const QString& clave,
                         QWidget* parent)
    : SubventanaCliente(app, QStringLiteral("Incidencias"), QStringLiteral("Incidencias"), codigoCliente,
                        QStringLiteral("1"), clave, parent)
{
    CrearControlesComunes(QStringLiteral(" Ctrl+F  Listar Ficha "));

    // Created in the order Enter follows: the quantity goes with the amounts, the two flags last.
    CrearCampoFila(0, QStringLiteral("Concepto"), 0, 70);
    CrearCampoFila(1, QStringLiteral("Fecha"), 1, 100);
    CrearCampoFila(2, QStringLiteral("Descripción"), 2, 400);
    CrearCampoFila(3, QStringLiteral("Honorarios"), 3, 130);
    CrearCampoFila(4, QStringLiteral("Provisiones"), 4, 130);
    CrearCampoFila(5, QStringLiteral("Suplidos"), 5, 130);
    // Field 8 is created after the disbursements but stays hidden here; PrimeraActivacion shows it
    // and moves it only when MostrarCantidad() allows.
    CrearCampoFila(8, QStringLiteral("Cantidad"), 8, 130);
    CrearCampoFila(6, QStringLiteral("IVA"), 6, 50);
    CrearCampoFila(7, QStringLiteral("Retención"), 7, 50);
    LbCmp[8]->hide();
    Campo(8)->hide();

    // Returning true consumes the key; false leaves it to the engine's own handling.
    Teclado->TeclaPropia = [this](int indice, QKeyEvent* ke) { return TeclaCampo(indice, ke); };
    // Only leaving the concept field (index 0) triggers the catalogue fill; every other field's
    // exit is ignored.
    Teclado->AlSalir = [this](int indice) {
        if (indice == 0)
            SalirDelConcepto();
    };

    AbrirRegistros(QStringLiteral("Incidencias"));
    RutinasMnt::AspectoMnt(*this);
    RutinasMnt::DefineCamposMnt(app, *this);
}

Incidencias::~Incidencias()
{
    // An error while closing the records is swallowed so the destructor never throws.
    IgnorarErrores("the window is closing: nothing is left to undo", [&] {
        Registros.close();
    });
}

void Incidencias::PrimeraActivacion()
{
    // When opening the records failed, the window closes at its first activation instead of
    // showing anything.
    if (aperturaFallida_) {
        Cerrar();
        return;
    }
    if (MostrarCantidad()) {
        // The quantity takes the row after the amounts; the flags move one row down.
        const int filas[][2] = {{8, 6}, {6, 7}, {7, 8}};
        for (const auto& [indice, fila] : filas) {
            const QRect r = RectFila(fila, Campo(indice)->width());
            Campo(indice)->move(r.topLeft());
            LbCmp[indice]->move(LbCmp[indice]->x(), r.y());
        }
        LbCmp[8]->show();
        Campo(8)->show();
    }
    TituloYCabecera();
    // With no record to start from, the window closes.
    if (!RutinasMnt::RegInicial(*this, Registros))
        Cerrar();
}

void Incidencias::Cmp_GotFocus(int indice)
{
    if (indice == 0) {
        // The code held on entry is what SalirDelConcepto compares with, to tell a changed code
        // from one left as it was.
        codigoEntrada_ = TextoCmp(0).trimmed();
        ColocarImBrw(Campo(0));
    } else {
        OcultarImBrw();
    }
}

bool Incidencias::TeclaCampo(int indice, QKeyEvent* ke)
{
    const bool intro = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // Plain Enter on retention, the last field in Enter order, wraps round to the concept field.
    if (indice == 7 && intro && Modificadores(ke) == Qt::NoModifier) {
        EnfocarCampo(0);
        return true;
    }
    // Ctrl+L on the concept opens the catalogue list, as the browse button does.
    if (indice == 0 && ke->key() == Qt::Key_L && Modificadores(ke) == Qt::ControlModifier) {
        ImBrw_Click();
        return true;
    }
    return false;
}

// However the code is left (Enter, Tab, a click elsewhere), a new code fills the incident from the
// catalogue, and so does a catalogue code whose incident still holds what a new one starts with; a
// code left as it was keeps what the user typed.
void Incidencias::SalirDelConcepto()
{
    const QString concepto = TextoCmp(0).trimmed();
    bool rellenar = concepto != codigoEntrada_;
    // Example: an incident showing "A1" is left with "A1". It is filled only if its description is
    // blank, fee and disbursements read as zero, both flags are "No" or blank, and "A1" exists in
    // the catalogue.
    if (!rellenar && !concepto.isEmpty() && SinRellenar()) {
        AppState& app = App();
        // A read error leaves rellenar false, so nothing is overwritten.
        IgnorarErrores("a concept that cannot be read leaves the incident's values as they are", [&] {
            rellenar = RutinasMnt::ExisteConceptoGen(app, app.AsesorActual, concepto);
        });
    }
    if (rellenar)
        PresentarConGen(concepto);
    // Updated every time, so leaving again without a change does not refill.
    codigoEntrada_ = concepto;
}

bool Incidencias::SinRellenar() const
{
    const auto cero = [this](int indice) {
        // Only a text that ImporteTecleado reads as an amount of zero counts; an unreadable text
        // does not.
        const std::optional<Currency> importe = ImporteTecleado::Leer(TextoCmp(indice), true).importe;
        return importe && importe->isZero();
    };
    const auto no = [this](int indice) {
        const QString marca = TextoCmp(indice).trimmed();
        return marca.isEmpty() || marca == QLatin1String("No");
    };
    // Provisions (4), date and quantity are not looked at, so a typed provision does not stop the
    // refill.
    return TextoCmp(2).trimmed().isEmpty() && cero(3) && cero(5) && no(6) && no(7);
}

void Incidencias::PresentarConGen(const QString& concepto)
{
    AppState& app = App();
    QString descripcion, honorarios, suplidos;
    // The defaults are what an unknown code leaves behind: empty texts and both flags "No".
    QString iva = QStringLiteral("No");
    QString retencion = QStringLiteral("No");
    IgnorarErrores("a concept that cannot be read leaves the incident's values as they are", [&] {
        if (RutinasMnt::ExisteConceptoGen(app, app.AsesorActual, concepto)) {
            // The values are read from the shared general concepts table right after the lookup
            // that found the code.
            const Recordset& g = *app.TablaConceptosGen;
            using RutinasClientes::ImporteCampo;
            using RutinasClientes::TextoCampo;
            descripcion = TextoCampo(g, "DescripcionConcepto").left(LongitudDescripcion);
            honorarios = ImporteCampo(g, "ImporteConcepto");
            suplidos = ImporteCampo(g, "ImporteSuplidos");
            iva = TextoCampo(g, "AplicaIva");
            retencion = TextoCampo(g, "AplicaRetencion");
        }
    });
    // Only fields 2, 3, 5, 6 and 7 are assigned; date, provisions and quantity keep what they
    // hold.
    RutinasMnt::AsignarCampos(*this, {{2, descripcion}, {3, honorarios}, {5, suplidos}, {6, iva}, {7, retencion}});
}

void Incidencias::ImBrw_Click()
{
    // An empty result means the list was cancelled.
    const QString concepto = BrwLlamada(QStringLiteral("ConceptosGen"), QString(), QString());
    if (concepto.isEmpty()) {
        EnfocarCampo(0);  // cancelled: back to the field that opened the list
        return;
    }
    // The record is marked modified only when the picked code differs from the one shown.
    if (TextoCmp(0) != concepto) {
        PonerTextoCmp(0, concepto);
        MarcarModificado();
    }
    // The picked code becomes the entry code, so a later exit with it unchanged does not fill
    // again over what was just filled.
    codigoEntrada_ = concepto;
    PresentarConGen(concepto);
    EnfocarCampo(1);
}

// ---- The engine's hooks ----------------------------------------------------------------------

const QList<CampoMnt>& Incidencias::TablaCampos() const { return CamposClientes::Incidencias().campos; }
QString Incidencias::TablaDatos() const { return CamposClientes::Incidencias().tabla; }
void Incidencias::Validar(ValidacionMnt& v) { MntClientes::ValidarIncidencia(*this, v); }

void Incidencias::IniciarNuevo(Recordset& rs, const QString& codigoCliente)
{
    MntClientes::IniciarIncidencia(rs, codigoCliente);
}

bool Incidencias::SituarClave(Recordset& rs, const QString& clave)
{
    // The seek is limited to this window's client.
    return MntClientes::SituarIncidencia(rs, CodigoCliente, clave);
}

// A shown record's own code becomes the entry code, so leaving the field untouched keeps the
// stored values.
void Incidencias::PresentarExtra(Recordset&) { codigoEntrada_ = TextoCmp(0).trimmed(); }

void Incidencias::ImprimirFicha(const QString& codigo, const QString& cabecera)
{
    MntClientes::PrevisualizarFicha(*this, RutinasImp::kFichaIncidencias, codigo, cabecera);
}
