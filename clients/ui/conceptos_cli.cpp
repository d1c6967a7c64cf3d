/*
 * Maintains one client's concepts, one record at a time, on the SubventanaCliente engine, beside a
 * panel showing the matching general concept from the catalogue. The constructor builds the fields
 * and the panel, then opens the records plus a separate read-only cursor on the same table that
 * answers whether the client already has a concept. If that opening fails the window closes on its
 * first activation. Otherwise EstadoInicial shows a record or moves to Nuevo, which shows the code
 * box. There TeclaCampo routes Enter to AceptarCodigo, Esc to AbandonarCodigo and Ctrl+L to
 * ImBrw_Click. CrearRegistro adds the record and MostrarRegistro returns to the shown state; the
 * engine hooks delegate to CamposClientes and MntClientes.
 */
#include "clients/ui/conceptos_cli.h"
#include "foundation/rutinas_imp_informes.h"
#include "clients/campos_mnt_clientes.h"
#include "clients/ui/mnt_clientes.h"

#include "clients/rutinas_clientes.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/teclado.h"
#include "platform/db/database.h"
#include "platform/core/ignorar_errores.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kTabla = QStringLiteral("ConceptosCliente");
const QString kYaExiste = QStringLiteral("El concepto del cliente ya existe.");

// isHidden looks at the widget's own flag only, so a box hidden by Nuevo's opposite step counts as
// not in use.
bool EnUso(const QWidget* w) { return w && w->isEnabled() && !w->isHidden(); }

bool SinModificador(const QKeyEvent* ke)
{
    // The keypad modifier is masked out so that Enter on the numeric keypad counts as plain Enter,
    // while Shift+Enter does not.
    return (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

ConceptosCli::ConceptosCli(AppState& app, const QString& codigoCliente, const QString& clave,
                           QWidget* parent)
    : SubventanaCliente(app, QStringLiteral("ConceptosCli"), QStringLiteral("Conceptos del Cliente"),
                        codigoCliente, QStringLiteral("0"), clave, parent)
{
    CrearControlesComunes(QStringLiteral(" Ctrl+F  Listar Ficha "));

    CrearCampoFila(0, QStringLiteral("Código"), 0, 70);
    LbCodigo = new QLabel(this);
    LbCodigo->setObjectName(QStringLiteral("LbCodigo"));
    // The label takes the code box's geometry so that, once the box hides, the code reads in the
    // same place.
    LbCodigo->setGeometry(Campo(0)->geometry());
    LbCodigo->setAlignment(Qt::AlignCenter);
    LbCodigo->setAutoFillBackground(true);
    CrearCampoFila(1, QStringLiteral("Importe particular"), 1, 130);
    CrearCampoFila(2, QStringLiteral("% Descuento"), 2, 70);
    CrearCampoFila(3, QStringLiteral("Importe suplidos"), 3, 130);
    CrearCampoFila(4, QStringLiteral("Clase"), 4, 30);
    CrearCampoFila(5, QStringLiteral("Descripción"), 5, 270);
    CrearCampoFila(6, QStringLiteral("Cantidad"), 6, 130);
    // The class is always the general concept's.
    qobject_cast<QLineEdit*>(Campo(4))->setReadOnly(true);
    // The code box appears only while a new code is asked for; the quantity row waits for
    // PrimeraActivacion to check MostrarCantidad.
    Campo(0)->hide();
    LbCmp[6]->hide();
    Campo(6)->hide();

    LbDatosGenerales = new QLabel(QStringLiteral("Datos Generales del Concepto"), this);
    LbDatosGenerales->setObjectName(QStringLiteral("LbDatosGenerales"));
    LbDatosGenerales->setGeometry(480, 86, 370, 22);
    const QString titulos[] = {QStringLiteral("Descripción"), QStringLiteral("Importe"),
                               QStringLiteral("Retención"), QStringLiteral("IVA"),
                               QStringLiteral("Cantidad")};
    // The description label is 52 high and wraps, so the row after it starts at 176 rather than
    // 146.
    const int arriba[] = {116, 176, 206, 236, 266};
    for (int i = 0; i < 5; ++i) {
        LbTituloConGen[i] = new QLabel(titulos[i], this);
        LbTituloConGen[i]->setObjectName(QStringLiteral("LbTituloConGen%1").arg(i));
        LbTituloConGen[i]->setGeometry(480, arriba[i], 90, 22);
        LbConGen[i] = new QLabel(this);
        LbConGen[i]->setObjectName(QStringLiteral("LbConGen%1").arg(i));
        LbConGen[i]->setGeometry(575, arriba[i], 275, i == 0 ? 52 : 22);
        LbConGen[i]->setWordWrap(i == 0);
        if (i == 0)
            LbConGen[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        else
            LbConGen[i]->setAlignment((i == 1 || i == 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        LbConGen[i]->setAutoFillBackground(true);
    }
    LbTituloConGen[4]->hide();
    LbConGen[4]->hide();

    // Keys on the fields reach TeclaCampo first; it returns true only for the keys it consumed on
    // the code box.
    Teclado->TeclaPropia = [this](int indice, QKeyEvent* ke) { return TeclaCampo(indice, ke); };

    if (AbrirRegistros(kTabla)) {
        // If the second cursor cannot be opened even with retries, the records are closed too and
        // the flag makes PrimeraActivacion close the window instead of showing it.
        const bool ok = RutinasGen::ConReintento(app, Nombre(), QStringLiteral("AbrirFicheros%()"), kTabla, [&] {
            TableCursorOptions op;
            op.readOnly = true;
            // Concept lookups go through this cursor rather than through Registros.
            tablaConceptos_ = BaseDatos()->openTable(kTabla, op);
        });
        if (!ok) {
            Registros.close();
            aperturaFallida_ = true;
        }
    }

    RutinasMnt::AspectoMnt(*this);
    RutinasMnt::DefineCamposMnt(app, *this);
    for (QLabel* l : LbConGen) {
        PonerColorFondo(l, app.ColorCampo);
        PonerColorTexto(l, app.ColorTextoCampo);
    }
    PonerColorTexto(LbDatosGenerales, app.ColorBorde);
}

ConceptosCli::~ConceptosCli()
{
    // Errors while closing are ignored because the window is going away.
    IgnorarErrores("the window is closing: nothing is left to undo", [&] {
        tablaConceptos_.close();
        Registros.close();
    });
}

// ---- Activation ------------------------------------------------------------------------------

void ConceptosCli::PrimeraActivacion()
{
    if (aperturaFallida_) {
        Cerrar();
        return;
    }
    if (MostrarCantidad()) {
        LbCmp[6]->show();
        Campo(6)->show();
        LbTituloConGen[4]->show();
        LbConGen[4]->show();
    }
    TituloYCabecera();
    EstadoInicial();
}

void ConceptosCli::EstadoInicial()
{
    RutinasMnt::PresentarNumRegistros(*this, Registros);
    // No records closes the window, an empty table that may be filled goes to Nuevo, and otherwise
    // a record is presented.
    switch (RutinasMnt::SituarInicio(*this, Registros)) {
    case RutinasMnt::Inicio::SinRegistros: Cerrar(); return;
    case RutinasMnt::Inicio::Crear: Nuevo(); return;
    case RutinasMnt::Inicio::HayRegistro: break;
    }
    RutinasMnt::RegPresentar(*this, Registros);
    MostrarRegistro();
}

void ConceptosCli::MostrarRegistro()
{
    RutinasMnt::HabilitarCampos(*this, true);
    RutinasMnt::HabilitarOpciones(*this, true);
    LbCodigo->setText(TextoCmp(0));
    LbCodigo->show();
    // The focus leaves the code before it hides, so that hiding it is no change of the record; the
    // code is never the field the focus returns to.
    if (UltimoCampo() == 0)
        Teclado->UltimoCampo = QStringLiteral("1");
    // After the adjustment above, the focus goes to the remembered field, which is never the code.
    EnfocarCampo(UltimoCampo());
    Campo(0)->hide();
    OcultarImBrw();
}

// ---- The general concept ---------------------------------------------------------------------

void ConceptosCli::LimpiarPanel()
{
    for (QLabel* l : LbConGen)
        l->clear();
}

// The fields are read from app.TablaConceptosGen after ExisteConceptoGen has answered true.
// mostrado is set only after every field has been written, so an error midway still clears the
// whole panel and the class.
void ConceptosCli::PresentarConGen(const QString& concepto)
{
    AppState& app = App();
    bool mostrado = false;
    IgnorarErrores("a concept that cannot be read shows an empty panel", [&] {
        if (RutinasMnt::ExisteConceptoGen(app, app.AsesorActual, concepto)) {
            const Recordset& g = *app.TablaConceptosGen;
            using RutinasClientes::ImporteCampo;
            using RutinasClientes::TextoCampo;
            LbConGen[0]->setText(TextoCampo(g, "DescripcionConcepto"));
            LbConGen[1]->setText(ImporteCampo(g, "ImporteConcepto"));
            LbConGen[2]->setText(TextoCampo(g, "AplicaRetencion"));
            LbConGen[3]->setText(TextoCampo(g, "AplicaIva"));
            LbConGen[4]->setText(ImporteCampo(g, "Cantidad"));
            // The class field is filled from the catalogue's Periodicidad, which is why the
            // constructor makes it read-only.
            PonerTextoCmp(4, TextoCampo(g, "Periodicidad"));
            mostrado = true;
        }
    });
    if (mostrado)
        return;
    LimpiarPanel();
    PonerTextoCmp(4, QString());
}

// ---- Options ---------------------------------------------------------------------------------

void ConceptosCli::OpcionSalir()
{
    // While a code is asked for no record is shown, so there is nothing to save.
    if (PidiendoCodigo() || !RutinasMnt::GrabarAntesDeSalir(*this, Registros)) {
        Cerrar();
        return;
    }
    // When GrabarAntesDeSalir answers true the window stays open and the focus returns to the code
    // box if it is in use, otherwise to field 1.
    if (EnUso(Campo(0)))
        EnfocarCampo(0);
    else
        EnfocarCampo(1);
}

void ConceptosCli::OpcionNuevo() { Nuevo(); }

void ConceptosCli::reject()
{
    // Esc while a code is asked for closes at once, since no record is shown.
    if (PidiendoCodigo()) {
        Cerrar();
        return;
    }
    SubventanaCliente::reject();
}

void ConceptosCli::Nuevo()
{
    // The shown record is saved only when there is one; a failed save leaves the record on screen
    // and asks for no code.
    if (RutinasMnt::Registros(Registros) > 0 && !RutinasMnt::RegGrabar(*this, Registros))
        return;
    RutinasMnt::LimpiarCampos(*this);
    LimpiarPanel();
    RutinasMnt::HabilitarCampos(*this, false);
    RutinasMnt::HabilitarOpciones(*this, false);
    LbOp[3]->setEnabled(false);
    // Clearing the fields is not an edit, so the clear must not leave a pending change to save.
    QuitarMarcaModificado();
    QWidget* codigo = Campo(0);
    codigo->show();
    codigo->setEnabled(true);
    LbCodigo->hide();
    codigo->setFocus(Qt::OtherFocusReason);
    // The list hint is placed beside the now visible code box.
    ColocarImBrw(codigo);
}

// ---- The code of a new record ----------------------------------------------------------------

bool ConceptosCli::TeclaCampo(int indice, QKeyEvent* ke)
{
    // Only the code box has keys of its own; every other field keeps its usual handling.
    if (indice != 0)
        return false;
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!SinModificador(ke))
            return false;
        AceptarCodigo();
        return true;
    case Qt::Key_Escape:
        AbandonarCodigo();
        return true;
    case Qt::Key_L:
        // Control must be the only modifier, so Ctrl+Shift+L passes through.
        if ((ke->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
            return false;
        ImBrw_Click();
        return true;
    default: return false;
    }
}

bool ConceptosCli::ExisteDelCliente(const QString& concepto)
{
    try {
        return RutinasMnt::ExisteConceptoCli(App().AsesorActual, CodigoCliente, concepto, tablaConceptos_);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(App(), e, Nombre(), QStringLiteral("RegNuevo%()"), kTabla);
        // A read error counts as "already has it", so AceptarCodigo refuses to create the record
        // rather than risk a duplicate.
        return true;
    }
}

void ConceptosCli::AceptarCodigo()
{
    AppState& app = App();
    // The code is trimmed, so "  X1 " is checked as "X1" and blanks alone only beep.
    const QString concepto = TextoCmp(0).trimmed();
    if (concepto.isEmpty()) {
        app.prompter().beep();
        return;
    }
    if (ExisteDelCliente(concepto)) {
        app.prompter().info(kYaExiste);
        return;
    }
    bool existe = false;
    // A catalogue read error counts as an unknown concept, and the user sees "El concepto no
    // existe.".
    IgnorarErrores("a catalogue that cannot be read counts as not having the concept", [&] {
        existe = RutinasMnt::ExisteConceptoGen(app, app.AsesorActual, concepto);
    });
    if (!existe) {
        app.prompter().info(QStringLiteral("El concepto no existe."));
        return;
    }
    CrearRegistro(concepto);
}

bool ConceptosCli::CrearRegistro(const QString& concepto)
{
    AppState& app = App();
    // Stored with the class the window shows for it, so that a concept left without a further
    // save is still taken by a run that selects by class.
    QString clase;
    IgnorarErrores("without the firm's class the concept is stored without one", [&] {
        if (RutinasMnt::ExisteConceptoGen(app, app.AsesorActual, concepto))
            clase = app.TablaConceptosGen->field(QStringLiteral("Periodicidad")).toString();
    });
    // When AnadirRegistro fails, false is returned and the code box stays as it was.
    if (!RutinasMnt::AnadirRegistro(app, Registros, {Nombre(), QStringLiteral("RegNuevo%()"), kTabla},
                                    [&](Recordset& rs) {
                                        RutinasClientes::ValoresNuevoConceptoCliente(
                                            rs, app.AsesorActual, CodigoCliente, concepto, clase);
                                    }))
        return false;

    // The new record is counted and presented, then the modified mark is cleared so that it does
    // not count as an unsaved edit.
    RutinasMnt::PresentarNumRegistros(*this, Registros);
    RutinasMnt::RegPresentar(*this, Registros);
    QuitarMarcaModificado();
    MostrarRegistro();
    return true;
}

void ConceptosCli::AbandonarCodigo()
{
    QuitarMarcaModificado();
    RutinasMnt::LimpiarCampos(*this);
    // Returning through EstadoInicial may close the window or reopen Nuevo when there are no
    // records to fall back on.
    EstadoInicial();
}

void ConceptosCli::ImBrw_Click()
{
    const QString concepto = BrwLlamada(QStringLiteral("ConceptosGen"), QString(), QString());
    // An empty answer from the list means it was cancelled.
    if (concepto.isEmpty()) {
        EnfocarCampo(0);  // cancelled: back to the field that opened the list
        return;
    }
    // Picking from the list only fills the code and the panel; the record is created only when
    // Enter confirms it.
    PonerTextoCmp(0, concepto);
    if (ExisteDelCliente(concepto))
        App().prompter().info(kYaExiste);
    else
        PresentarConGen(concepto);
    EnfocarCampo(0);
}

// ---- The engine's hooks ----------------------------------------------------------------------

const QList<CampoMnt>& ConceptosCli::TablaCampos() const { return CamposClientes::ConceptosCli().campos; }
QString ConceptosCli::TablaDatos() const { return CamposClientes::ConceptosCli().tabla; }
void ConceptosCli::PresentarExtra(Recordset& rs) { MntClientes::PresentarConceptoCli(*this, rs); }
void ConceptosCli::Validar(ValidacionMnt& v) { MntClientes::ValidarConceptoCli(*this, v); }

bool ConceptosCli::SituarClave(Recordset& rs, const QString& clave)
{
    // The search is keyed by CodigoCliente as well, so a key finds only this client's concepts.
    return MntClientes::SituarConceptoCli(rs, CodigoCliente, clave);
}

void ConceptosCli::ImprimirFicha(const QString& codigo, const QString& cabecera)
{
    MntClientes::PrevisualizarFicha(*this, RutinasImp::kFichaConceptos, codigo, cabecera);
}
