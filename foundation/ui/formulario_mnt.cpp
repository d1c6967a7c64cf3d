/*
 * Implements the common base of a one-record maintenance dialog. The constructor builds the shared
 * controls: the value list, the focus frame, the help line and the notices. It also wires the
 * keyboard-and-focus object `Teclado` to them through callbacks, and the Crear* helpers add named
 * fields, option, navigation and tab labels that each window places itself. Options, moves and tab
 * changes mostly forward to RutinasMnt with the window and its `Registros` recordset. Closing goes
 * through reject, which asks to save unless `salidaDecidida_` already holds an answer. showEvent
 * clears that flag, installs the key preview and defers PrimeraActivacion. eventFilter turns key
 * presses and label clicks into calls to the overridable members.
 */
#include "foundation/ui/formulario_mnt.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/calculadora.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/rutinas_gen_digitos.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_prot.h"
#include "foundation/ui/teclado.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "foundation/ui/selectores.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

FormularioMnt::FormularioMnt(AppState& app, const QString& nombre, QWidget* padre)
    : QDialog(padre), app_(app)
{
    setObjectName(nombre);

    // The value list: reached with Down from its field, never by Tab.
    LsCmp = new QListWidget(this);
    LsCmp->setObjectName(QStringLiteral("LsCmp"));
    LsCmp->setFocusPolicy(Qt::ClickFocus);
    LsCmp->setSelectionMode(QAbstractItemView::SingleSelection);
    LsCmp->hide();
    // A double click takes the highlighted value through the engine's AceptarLista, with the
    // window passed so the routine can reach the field.
    connect(LsCmp, &QListWidget::itemDoubleClicked, this, [this] { RutinasMnt::AceptarLista(*this); });

    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    LbAyuda = new QLabel(this);
    LbAyuda->setObjectName(QStringLiteral("LbAyuda"));
    LbAyuda->setWordWrap(true);
    LbAyuda->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImInfo = new QLabel(this);
    ImInfo->setObjectName(QStringLiteral("ImInfo"));
    ImInfo->hide();
    LbVRO = new QLabel(this);
    LbVRO->setObjectName(QStringLiteral("LbVRO"));
    LbActualizando = new QLabel(QStringLiteral("Actualizando ..."), this);
    LbActualizando->setObjectName(QStringLiteral("LbActualizando"));
    LbActualizando->hide();

    Teclado = new TecladoCampos(app_, this);
    // Teclado reaches the window's focus frame through this pointer.
    Teclado->ShCmp = ShCmp;
    // These callbacks let Teclado act on the window's controls without knowing FormularioMnt;
    // Campo(i) yields null for an index the window does not have.
    Teclado->PresentarLista = [this](int i) { RutinasMnt::PresentarLista(LsCmp, Campo(i), i); };
    Teclado->ListaVisible = [this] { return !LsCmp->isHidden(); };
    Teclado->EntrarEnLista = [this] { LsCmp->setFocus(Qt::OtherFocusReason); };
    Teclado->OcultarLista = [this] { LsCmp->hide(); };
    Teclado->AyudaCampo = [this](int i) {
        // Guarded because the help label pointer is public and may be cleared or replaced.
        if (LbAyuda)
            LbAyuda->setText(RutinasMnt::LeerAyudaCampo(*this, i));
    };
    // Inverted: PreguntarSalida returns true when the exit is decided, while this callback returns
    // true when the window must stay open (Cancel or a failed save).
    Teclado->GrabarAntesDeSalir = [this] { return !PreguntarSalida(); };
    Teclado->MostrarCalculadora = [this](const QString& valor) {
        Selectores::PedirCalculadora(app_, valor, this);
    };
    Teclado->MostrarAyuda = [this] { Selectores::PedirAyuda(app_); };
    // Routed through the virtual members so a derived window's overrides run.
    Teclado->AlEntrar = [this](int i) { Cmp_GotFocus(i); };
    Teclado->AlSalir = [this](int i) { Cmp_LostFocus(i); };
}

FormularioMnt::~FormularioMnt() = default;

QWidget* FormularioMnt::Campo(int indice) const
{
    // find rather than operator[] so asking for a missing index does not insert a null entry into
    // Cmp.
    auto it = Cmp.find(indice);
    return it == Cmp.end() ? nullptr : it->second;
}

bool FormularioMnt::PidiendoCodigo() const
{
    // Box 0 is the code box; a window is asking for a code only while that box exists and is
    // shown.
    const QWidget* codigo = Campo(0);
    return codigo && !codigo->isHidden();
}

QString FormularioMnt::TextoCmp(int indice) const
{
    QWidget* c = Campo(indice);
    return c ? TextoCampo(c) : QString();
}

void FormularioMnt::PonerTextoCmp(int indice, const QString& texto)
{
    if (QWidget* c = Campo(indice))
        PonerTextoCampo(c, texto);
}

// ---- Controls --------------------------------------------------------------------------------

QLineEdit* FormularioMnt::CrearCampo(int indice, const QRect& geometria)
{
    // The field is named "Cmp<i>", for example index 3 gives "Cmp3"; a second call with the same
    // index replaces the map entry.
    QLineEdit* c = FormBuilder(*this).lineEdit(QStringLiteral("Cmp%1").arg(indice), geometria);
    Cmp[indice] = c;
    return c;
}

QLineEdit* FormularioMnt::CrearCampo(int indice, const QRect& geometria, const QString& rotulo, int xRotulo)
{
    QLineEdit* c = CrearCampo(indice, geometria);
    // With no caption nothing is added to LbCmp, so LbCmp may lack an index that Cmp has.
    if (rotulo.isEmpty())
        return c;
    QLabel* l = FormBuilder(*this, MetricasRotulos)
                    .captionLeftOf(*c, rotulo, xRotulo, QStringLiteral("LbCmp%1").arg(indice));
    // The buddy lets the caption's mnemonic move the focus to its field.
    l->setBuddy(c);
    LbCmp[indice] = l;
    return c;
}

namespace {

// Shared by the option, move and tab labels: the tooltip carries the help text and the What's This
// cursor hints that it has one.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, const QString& ayuda,
                 const QRect& geometria)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setToolTip(ayuda);
    l->setGeometry(geometria);
    l->setCursor(Qt::WhatsThisCursor);
    return l;
}

}  // namespace

QLabel* FormularioMnt::CrearOpcion(int indice, const QString& texto, const QString& ayuda,
                                   const QRect& geometria)
{
    // LbOp holds 7 entries, so only 0..6 create a label; any other index returns null and creates
    // nothing.
    if (indice < 0 || indice >= static_cast<int>(LbOp.size()))
        return nullptr;
    LbOp[indice] = Etiqueta(this, QStringLiteral("LbOp%1").arg(indice), texto, ayuda, geometria);
    // The filter is what lets eventFilter see the mouse release and call LbOp_Click.
    LbOp[indice]->installEventFilter(this);
    return LbOp[indice];
}

QLabel* FormularioMnt::CrearMovimiento(int indice, const QString& texto, const QString& ayuda,
                                       const QRect& geometria)
{
    // LbMov holds 5 entries (0..4); other indexes return null.
    if (indice < 0 || indice >= static_cast<int>(LbMov.size()))
        return nullptr;
    LbMov[indice] = Etiqueta(this, QStringLiteral("LbMov%1").arg(indice), texto, ayuda, geometria);
    LbMov[indice]->installEventFilter(this);
    return LbMov[indice];
}

void FormularioMnt::CrearCarpetas(const QRect& carpeta0, const QRect& carpeta1)
{
    const QRect r[2] = {carpeta0, carpeta1};
    for (int i = 0; i < 2; ++i) {
        // Each tab's frame and its label share one rectangle; the label is created second so it
        // sits above the frame and takes the mouse down.
        Carpeta[i] = new QFrame(this);
        Carpeta[i]->setObjectName(QStringLiteral("Carpeta%1").arg(i));
        Carpeta[i]->setFrameShape(QFrame::Box);
        Carpeta[i]->setGeometry(r[i]);
        LbMnt[i] = Etiqueta(this, QStringLiteral("LbMnt%1").arg(i), QString(), QString(), r[i]);
        LbMnt[i]->setAlignment(Qt::AlignCenter);
        LbMnt[i]->installEventFilter(this);
    }
}

void FormularioMnt::InstalarCampo(QLineEdit* campo, int indice)
{
    OpcionesCampo op;
    op.mantenimiento = true;
    op.marco = true;
    Teclado->Instalar(campo, indice, op);
    // The window also filters the field, so its keys reach the option-key routine.
    campo->installEventFilter(this);
}

void FormularioMnt::ActivarVistaPreviaTeclas()
{
    // Installed last, the window's filter runs before the fields' own routines.
    installEventFilter(this);
    // Only widgets whose top-level window is this one; controls inside separate windows keep their
    // own keys. showEvent calls this again, so widgets created after construction are included.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this)
            w->installEventFilter(this);
}

const QList<CampoMnt>& FormularioMnt::TablaCampos() const
{
    // A static empty list, so the returned reference stays valid for callers.
    static const QList<CampoMnt> ninguna;
    return ninguna;
}

QString FormularioMnt::TablaDatos() const { return {}; }

Database* FormularioMnt::BaseDatos() { return app_.BDFacturas.get(); }

// ---- State -----------------------------------------------------------------------------------

bool FormularioMnt::Modificado() const { return Teclado->Modificado == QLatin1String("*"); }
void FormularioMnt::MarcarModificado() { Teclado->Modificado = QStringLiteral("*"); }
void FormularioMnt::QuitarMarcaModificado()
{
    // Clearing the mark also ends the new-unsaved state, as after a save or delete.
    Teclado->Modificado.clear();
    nuevoSinGrabar_ = false;
}

void FormularioMnt::ActualizarMarca()
{
    // Already marked: nothing to compare.
    if (Modificado())
        return;
    QWidget* foco = focusWidget();
    // A negative index means the focused widget is not a field installed in Teclado (the list, a
    // check box), which never sets the mark.
    const int i = Teclado->IndiceDe(foco);
    if (i >= 0 && TextoCampo(foco) != Teclado->ValorEntrada)
        MarcarModificado();
}

int FormularioMnt::UltimoCampo()
{
    // A blank value becomes "1" and is stored back; a non-numeric value would give 0 from toInt.
    if (Teclado->UltimoCampo.trimmed().isEmpty())
        Teclado->UltimoCampo = QStringLiteral("1");
    return Teclado->UltimoCampo.toInt();
}

void FormularioMnt::EnfocarCampo(int indice)
{
    QWidget* c = Campo(indice);
    // Missing or disabled fields are left alone, so the focus stays where it was.
    if (!c || !c->isEnabled())
        return;
    // Installed fields go through Teclado so its entry handling runs; any other widget just takes
    // the focus.
    if (Teclado->IndiceDe(c) >= 0)
        Teclado->Enfocar(indice);
    else
        c->setFocus(Qt::OtherFocusReason);
}

// ---- Members the engine calls ----------------------------------------------------------------

void FormularioMnt::LbOp_Click(int opcion) { RutinasMnt::OpcionMnt(*this, opcion, Registros); }

void FormularioMnt::OpcionSalir()
{
    // The engine returns true when the window must stay; otherwise Cerrar closes without asking a
    // second time.
    if (!RutinasMnt::GrabarAntesDeSalir(*this, Registros))
        Cerrar();
}

void FormularioMnt::OpcionEliminar()
{
    // A false result from RegEliminar closes the window.
    if (!RutinasMnt::RegEliminar(*this, Registros))
        Cerrar();
}

void FormularioMnt::OpcionNuevo() { RutinasMnt::RegNuevoD(*this, CodigoCliente, Registros); }

void FormularioMnt::OpcionFicha()
{
    // The card is printed only when the save succeeds; the header is LbCod's text when the window
    // has that label, else empty.
    if (RutinasMnt::RegGrabar(*this, Registros))
        ImprimirFicha(CodigoCliente, LbCod ? LbCod->text() : QString());
}

void FormularioMnt::OpcionPropia(int) {}

void FormularioMnt::LbMov_Click(int movimiento)
{
    RutinasMnt::RegMover(*this, movimiento, Registros);
}

void FormularioMnt::Cmp_GotFocus(int) {}

void FormularioMnt::Cmp_LostFocus(int) {}

void FormularioMnt::PresentarConGen(const QString&) {}

void FormularioMnt::LbMnt_MouseDown(int carpeta, Qt::MouseButton boton)
{
    RutinasMnt::CambiarCarpeta(*this, carpeta, Registros, boton);
}

void FormularioMnt::LbVRO_Click() {}

void FormularioMnt::PrimeraActivacion() {}

bool FormularioMnt::DescartarNuevoAlSalir() const { return false; }

bool FormularioMnt::TeclasOpciones() const { return true; }

QString FormularioMnt::TipoBrwCarpeta(int) const { return {}; }

void FormularioMnt::Validar(ValidacionMnt&) {}

void FormularioMnt::PresentarExtra(Recordset&) {}

void FormularioMnt::GrabarExtra(Recordset&) {}

void FormularioMnt::IniciarNuevo(Recordset& rs, const QString& codigoCliente)
{
    // Only the "Codigo" field is set; everything else in the new record keeps what RegNuevoD gave
    // it.
    rs.setField(QStringLiteral("Codigo"), DbValue(codigoCliente));
}

bool FormularioMnt::SituarClave(Recordset&, const QString&) { return false; }

QString FormularioMnt::ValidarDCBanco(QString entidad, QString oficina, const QString& dc,
                                      QString cuenta)
{
    return RutinasGen::ValidarDCBanco(app_, entidad, oficina, dc, cuenta, true);
}

QString FormularioMnt::ValidarIBAN(const QString& pais, const QString& cuenta)
{
    return RutinasProt::ValidarIBAN(app_, pais, cuenta);
}

QString FormularioMnt::BrwLlamada(const QString& tipo, const QString& codigo, const QString& otro)
{
    return Selectores::PedirBrw(app_, tipo, codigo, otro);
}

void FormularioMnt::ImprimirFicha(const QString& codigo, const QString&)
{
    // The header argument is not passed on; the engine gets an empty one.
    RutinasMnt::ImprimirFicha(*this, codigo, {});
}

// ---- Closing ---------------------------------------------------------------------------------

bool FormularioMnt::PreguntarSalida()
{
    // Marks first, so an edit in the focused field that has not been confirmed by leaving it still
    // counts before the save question.
    ActualizarMarca();
    if (RutinasMnt::GrabarAntesDeSalir(*this, Registros))
        return false;
    // Remembers the answer so the reject that follows closes without asking again.
    salidaDecidida_ = true;
    return true;
}

void FormularioMnt::Cerrar()
{
    // Calls the base reject directly, skipping the question in reject; the flag keeps any later
    // reject before the next show from asking.
    salidaDecidida_ = true;
    QDialog::reject();
}

void FormularioMnt::reject()
{
    // Asks only when no exit has been decided; a false answer (Cancel or a failed save) keeps the
    // window open.
    if (!salidaDecidida_ && !PreguntarSalida())
        return;
    QDialog::reject();
}

void FormularioMnt::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Every showing starts undecided, so a reused window asks again.
    salidaDecidida_ = false;
    ActivarVistaPreviaTeclas();
    if (activacionPendiente_) {
        activacionPendiente_ = false;
        // A zero timer runs PrimeraActivacion after the show event has returned; the flag limits
        // it to the first showing of the window.
        QTimer::singleShot(0, this, [this] { PrimeraActivacion(); });
    }
}

bool FormularioMnt::eventFilter(QObject* objeto, QEvent* evento)
{
    // Windows opened over this one (pickers, the calculator) keep their own keys.
    if (auto* w = qobject_cast<QWidget*>(objeto); w && w->window() != this)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(evento);
        // Option and move keys come first; list keys are tried only when the list itself has the
        // key. Returning true consumes the key.
        if (TeclasOpciones() && RutinasMnt::TeclasMnt(*this, ke->key(), ke->modifiers()))
            return true;
        if (objeto == LsCmp && RutinasMnt::TeclaLista(*this, ke->key(), ke->modifiers()))
            return true;
        break;
    }
    case QEvent::FocusIn:
        // Entering any of the "interviene" check boxes hides the value list.
        for (QCheckBox* ch : ChInterviene)
            if (ch && objeto == ch)
                LsCmp->hide();
        break;
    case QEvent::MouseButtonPress: {
        const auto boton = static_cast<QMouseEvent*>(evento)->button();
        // A mouse down on a tab label changes the tab at once, with either button, and is
        // consumed.
        for (int i = 0; i < static_cast<int>(LbMnt.size()); ++i)
            if (LbMnt[i] && objeto == LbMnt[i]) {
                LbMnt_MouseDown(i, boton);
                return true;
            }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(evento);
        auto* w = qobject_cast<QWidget*>(objeto);
        // Only a left-button release inside the widget counts as a click, so dragging off a label
        // cancels it.
        if (me->button() != Qt::LeftButton || !w || !w->rect().contains(me->position().toPoint()))
            break;
        // The icon buttons do what their labels do.
        for (int i = 0; i < 9; ++i) {
            // i runs to 8 because the icon arrays hold 9; LbOp holds 7, hence the bounds checks. A
            // disabled option label also blocks its icon.
            if ((i < static_cast<int>(LbOp.size()) && LbOp[i] && objeto == LbOp[i]) || objeto == ImOp[i]) {
                if (w->isEnabled() && (i >= static_cast<int>(LbOp.size()) || !LbOp[i] || LbOp[i]->isEnabled()))
                    LbOp_Click(i);
                return true;
            }
            // LbMov holds 5, so icons 5..8 match only through ImMov.
            if ((i < static_cast<int>(LbMov.size()) && LbMov[i] && objeto == LbMov[i]) || objeto == ImMov[i]) {
                if (w->isEnabled())
                    LbMov_Click(i);
                return true;
            }
        }
        if (objeto == LbVRO) {
            LbVRO_Click();
            return true;
        }
        break;
    }
    default: break;
    }
    // Everything not consumed above goes on to its widget.
    return QDialog::eventFilter(objeto, evento);
}
