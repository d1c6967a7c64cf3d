/*
 * Handles keys, focus, paste and typing rules for the line edit boxes of a window. TecladoCampos
 * is installed as an event filter on each box it registers under an index. It tracks the box the
 * user is in (dentro_), pairs each entry routine with an exit routine, runs the navigation or
 * maintenance keys, and then passes typed or pasted characters through the filter for the box's
 * type letter. The RutinasGen functions hold those filters, the amount rules (through
 * ImporteTecleado), the calculator call, the mouse wheel hook and the setup of the two limit
 * boxes. State is shared through dynamic properties on each box and through the std::function
 * hooks that the owning window sets on TecladoCampos.
 */
#include "foundation/ui/teclado.h"

#include "foundation/ui/rutinas_mnt.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "platform/core/spanish_format.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Control codes that the filters pass around as characters. CaracterDe maps Backspace, Enter and
// Esc to them, so a filter can treat those keys like typed text.
constexpr char16_t kRetroceso = 8;
constexpr char16_t kIntro = 13;
constexpr char16_t kEsc = 27;

// Only Shift, Ctrl and Alt count as modifiers here. Keypad and Meta do not, so keypad Enter still
// moves between fields.
bool ConModificador(Qt::KeyboardModifiers estado)
{
    return estado & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Digits, backspace and Esc pass every numeric filter unchanged.
bool PasaSiempre(QChar c) { return EsDigito(c) || c == kRetroceso || c == kEsc; }

// Moves the focus as a Tab (or Shift+Tab) typed in the window would; `diferido` posts the key
// instead, for moves decided while the focus is still arriving.
void MoverFoco(QWidget* desde, bool adelante, bool diferido)
{
    QWidget* ventana = desde ? desde->window() : nullptr;
    if (!ventana)
        return;
    // A posted event belongs to Qt's queue, which deletes it after delivery. A sent event stays
    // with the caller, hence the delete in the other branch. The key goes to the window and not to
    // the box, so neither the box nor this file's filter on it sees the Tab.
    auto* tab = new QKeyEvent(QEvent::KeyPress, adelante ? Qt::Key_Tab : Qt::Key_Backtab,
                              adelante ? Qt::NoModifier : Qt::ShiftModifier);
    if (diferido) {
        QCoreApplication::postEvent(ventana, tab);
    } else {
        QCoreApplication::sendEvent(ventana, tab);
        delete tab;
    }
}

// The character a key types, as the typing filters see it; QChar() for keys that type nothing
// (arrows, Delete, function keys, Ctrl combinations), which go to the box untouched.
QChar CaracterDe(const QKeyEvent* ke)
{
    switch (ke->key()) {
    case Qt::Key_Backspace: return QChar(kRetroceso);
    case Qt::Key_Escape: return QChar(kEsc);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(kIntro);
    default: break;
    }
    return RutinasGen::CaracterTecleado(ke);
}

// An explicit type wins unless it is null or blank; otherwise the first character of the box's tag
// is used. Example: tipo ' ' with tag "D..." gives 'D'. An empty tag gives QChar(), which no
// filter case matches, so keys pass untouched.
QChar LetraTipo(QLineEdit* campo, QChar tipo)
{
    if (!tipo.isNull() && tipo != QLatin1Char(' '))
        return tipo;
    const QString tag = TagCampo(campo);
    return tag.isEmpty() ? QChar() : tag[0];
}

// Selected text counts as already gone, since typing replaces it. Example: limit 10, text of 10
// characters with 3 selected gives 7, so there is still room. A limit of 0 or less means no limit.
bool SinSitio(const QLineEdit* campo)
{
    const int limite = LongitudMaximaCampo(campo);
    return limite > 0 && campo->text().size() - campo->selectedText().size() >= limite;
}

// Reads a Currency as is, integer types as whole units, and floating types through fromDouble. Any
// other value is trimmed text, parsed first in Spanish format and then by Currency::parse.
std::optional<Currency> NumeroDe(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Currency::fromUnits(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Currency::fromDouble(v.toDouble());
    default: break;
    }
    const QString t = v.toString().trimmed();
    if (auto c = SpanishFormat::parseAmount(t))
        return c;
    return Currency::parse(t);
}

// Numbers are formatted the Spanish way with an empty format string; any other value is returned
// as its own text.
QString TextoDe(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return SpanishFormat::formatNumber(v.value<Currency>(), QString());
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return SpanishFormat::formatNumber(v.toDouble(), QString());
    return v.toString();
}

// The text the user's last edit of a box left in it: while the box still shows it, a zero in it
// is the user's, not the one the box was given. The program's own texts and the entry into
// the box forget it.
constexpr char kTextoDelUsuario[] = "importeTextoDelUsuario";
// Marks a box that SeguirTecleo has already connected, so calling it again does not connect the
// lambdas twice.
constexpr char kSeguido[] = "importeSeguido";

// textEdited fires only for the user's edits and records the text; textChanged fires for every
// change and drops the record when the text differs from it. For a user edit, the record ends
// equal to the new text whichever of the two signals comes first; a program setText leaves it
// empty.
void SeguirTecleo(QLineEdit* campo)
{
    if (campo->property(kSeguido).toBool())
        return;
    campo->setProperty(kSeguido, true);
    QObject::connect(campo, &QLineEdit::textEdited, campo,
                     [campo](const QString& texto) { campo->setProperty(kTextoDelUsuario, texto); });
    QObject::connect(campo, &QLineEdit::textChanged, campo, [campo](const QString& texto) {
        if (campo->property(kTextoDelUsuario).toString() != texto)
            campo->setProperty(kTextoDelUsuario, QVariant());
    });
}

// True only while a record exists and the box still shows exactly that text.
bool DelUsuario(const QLineEdit* campo)
{
    const QVariant v = campo->property(kTextoDelUsuario);
    return v.isValid() && v.toString() == campo->text();
}

// The yes/no a text typed or pasted into a yes/no list field stands for; nothing for any other
// text or field.
std::optional<QString> SiNoDeLista(const QLineEdit* campo, const QString& texto)
{
    // The part of the tag after its first five characters is what EsListaSiNo checks. A null box
    // gives nothing.
    if (!campo || !RutinasMnt::EsListaSiNo(TagCampo(campo).mid(5)))
        return std::nullopt;
    return RutinasMnt::LeerSiNo(texto);
}

// A child of the control, named so DesengancharRueda can find and delete it. Each wheel event
// calls mover_ with "SIG" for a negative vertical delta (for example -120) and with "ANT"
// otherwise, including zero. It returns false, so the control still gets the wheel.
class FiltroRueda : public QObject {
public:
    FiltroRueda(QObject* padre, std::function<void(const QString&)> mover)
        : QObject(padre), mover_(std::move(mover))
    {
        setObjectName(QStringLiteral("EngancheRueda"));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && mover_) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            mover_(delta < 0 ? QStringLiteral("SIG") : QStringLiteral("ANT"));
        }
        return false;
    }

private:
    std::function<void(const QString&)> mover_;
};

// A scroll area receives its wheel events on its viewport, so the filter goes there.
QWidget* ReceptorRueda(QWidget* control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        return area->viewport();
    return control;
}

}  // namespace

// ---- TecladoCampos ---------------------------------------------------------------------------

TecladoCampos::TecladoCampos(AppState& app, QWidget* ventana)
    : QObject(ventana), app_(app), ventana_(ventana)
{
    setObjectName(QStringLiteral("TecladoCampos"));
}

// A second call with the same index replaces that index's entry. Qt does not install the same
// filter twice on one object, so a box re-registered keeps a single filter.
void TecladoCampos::Instalar(QLineEdit* campo, int indice, const OpcionesCampo& opciones)
{
    if (!campo)
        return;
    campos_[indice] = {campo, opciones};
    campo->installEventFilter(this);
    SeguirTecleo(campo);
    if (opciones.filtrar) {
        // Every way a text comes in goes through the typing rules: the context menu's paste and
        // the middle button are taken here, and nothing is dropped on the field.
        campo->setAcceptDrops(false);
    }
}

// Returns null when no box was registered at that index.
QLineEdit* TecladoCampos::Cmp(int indice) const
{
    auto it = campos_.find(indice);
    return it == campos_.end() ? nullptr : it->second.campo.data();
}

// Linear scan over the registered boxes; -1 means the object is not one of them, and eventFilter
// then ignores it.
int TecladoCampos::IndiceDe(const QObject* campo) const
{
    for (const auto& [i, e] : campos_)
        if (e.campo == campo)
            return i;
    return -1;
}

// Does nothing without a frame (ShCmp) or a box. When the box's parent is not the frame's parent,
// the box's corner is mapped through global coordinates into the frame's parent. Example: box at
// (100,40), 200x25, with m = Pixeles(15), gives a frame at (100-m, 40-m) of size (200+2m) x
// (25+2m).
void TecladoCampos::ColocarMarco(QWidget* campo)
{
    if (!ShCmp || !campo)
        return;
    QWidget* padre = ShCmp->parentWidget();
    QRect r = campo->geometry();
    if (campo->parentWidget() != padre && padre)
        r = QRect(padre->mapFromGlobal(campo->mapToGlobal(QPoint(0, 0))), campo->size());
    const int m = Pixeles(15);
    ShCmp->setGeometry(r.adjusted(-m, -m, m, m));
    // Clicks go through the frame to the box beneath. stackUnder needs siblings, hence the parent
    // check on the next lines.
    ShCmp->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (campo->parentWidget() == padre)
        ShCmp->stackUnder(campo);
    ShCmp->show();
}

void TecladoCampos::OcultarMarco()
{
    if (ShCmp)
        ShCmp->hide();
}

// Only five event types are looked at; the cheap type test comes before the cast and the lookup.
// All other events reach the box untouched.
bool TecladoCampos::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::FocusIn && tipo != QEvent::FocusOut
        && tipo != QEvent::MouseButtonRelease && tipo != QEvent::ContextMenu)
        return false;
    // A box being destroyed is no longer a line edit.
    auto* campo = qobject_cast<QLineEdit*>(watched);
    const int indice = IndiceDe(watched);
    if (!campo || indice < 0)
        return false;
    const Entrada& e = campos_.at(indice);

    // Only filtering boxes get this file's menu; the others keep the box's default menu.
    if (tipo == QEvent::ContextMenu)
        return e.opciones.filtrar && MenuContextual(campo, static_cast<QContextMenuEvent*>(event));
    // The middle button's selection paste goes through Pegar. The release is taken even when the
    // clipboard has no selection, so the box never pastes on its own.
    if (tipo == QEvent::MouseButtonRelease && e.opciones.filtrar
        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        const QClipboard* portapapeles = QGuiApplication::clipboard();
        if (portapapeles && portapapeles->supportsSelection())
            Pegar(campo, LetraTipo(campo, e.opciones.tipo), portapapeles->text(QClipboard::Selection));
        return true;
    }
    if (tipo == QEvent::MouseButtonRelease) {
        // The click that brought the focus placed the cursor; the field is selected as on Tab,
        // unless the user dragged a selection of their own.
        if (porRaton_ == campo) {
            porRaton_ = nullptr;
            if (e.opciones.seleccionar && !campo->hasSelectedText())
                RutinasGen::SeleccionarTexto(campo);
        }
        return false;
    }
    if (tipo == QEvent::KeyPress) {
        // A key can reach a box that has focus before its FocusIn was seen here. Entering it first
        // keeps the entry and exit routines paired.
        if (dentro_ != campo && ventana_->focusWidget() == campo)
            AlcanzarFoco(campo, indice);
        // TeclaPulsada may close the window (Esc in a maintenance window), and this object is a
        // child of that window. The QPointer shows whether it still exists before SeguirAlFoco
        // touches its members.
        const QPointer<TecladoCampos> vivo(this);
        const bool tomada = TeclaPulsada(campo, indice, e, static_cast<QKeyEvent*>(event));
        // Catches a focus move the key made (Enter and the arrows send a Tab) in case no FocusIn
        // has yet reached this filter.
        if (vivo)
            SeguirAlFoco();
        return tomada;
    }

    // Changing windows (a modal window, a message) and context menus are not moves between
    // fields: the field keeps its state until the user really leaves it.
    const Qt::FocusReason razon = static_cast<QFocusEvent*>(event)->reason();
    if (razon == Qt::PopupFocusReason)
        return false;
    if (tipo == QEvent::FocusOut) {
        // Losing focus because another window became active is only a pause: enPausa_ remembers
        // the box and no exit routine runs.
        if (razon == Qt::ActiveWindowFocusReason) {
            enPausa_ = campo;
            return false;
        }
        enPausa_ = nullptr;
        porRaton_ = nullptr;
        Salir(campo, indice, e);
        return false;
    }
    // Coming back by window activation to the paused box, still entered, runs no entry routine, so
    // its entry value and selection stay as they were. Any other FocusIn enters the box.
    const bool vuelta = razon == Qt::ActiveWindowFocusReason && enPausa_ == campo && dentro_ == campo;
    enPausa_ = nullptr;
    // Remembers a box focused by a click, so the mouse release that follows can select it.
    porRaton_ = razon == Qt::MouseFocusReason ? campo : nullptr;
    if (!vuelta)
        Entrar(campo, indice, e, razon);
    return false;
}

void TecladoCampos::AlcanzarFoco(QLineEdit* campo, int indice)
{
    Entrar(campo, indice, campos_.at(indice), Qt::OtherFocusReason);
}

// Nothing happens while the window is hidden. If focus is now on another registered box, that box
// is entered, and Entrar runs the old box's exit first. If focus went to an unregistered widget,
// only the exit routine of the box that was entered runs.
void TecladoCampos::SeguirAlFoco()
{
    if (!ventana_->isVisible())
        return;
    QWidget* foco = ventana_->focusWidget();
    if (foco == dentro_)
        return;
    const int i = IndiceDe(foco);
    if (i >= 0) {
        Entrar(static_cast<QLineEdit*>(foco), i, campos_.at(i), Qt::OtherFocusReason);
    } else if (dentro_) {
        const int anterior = IndiceDe(dentro_);
        if (anterior >= 0)
            Salir(dentro_, anterior, campos_.at(anterior));
    }
}

// Disabled or hidden boxes are ignored. Otherwise the window is activated if needed, focus is set,
// and AlcanzarFoco enters the box unless its FocusIn already did.
void TecladoCampos::Enfocar(int indice)
{
    QLineEdit* campo = Cmp(indice);
    if (!campo || !campo->isEnabled() || campo->isHidden())
        return;
    if (!ventana_->isActiveWindow())
        ventana_->activateWindow();
    const Entrada& e = campos_.at(indice);
    if (dentro_ == campo) {
        // Already entered: shown and selected again; its entry value stays the one it had when
        // the user came in, so a change typed before a picker still marks the record.
        campo->setFocus(Qt::OtherFocusReason);
        if (e.opciones.seleccionar || e.opciones.mantenimiento)
            RutinasGen::SeleccionarTexto(campo);
        if (e.opciones.marco)
            ColocarMarco(campo);
        if (e.opciones.mantenimiento && AyudaCampo)
            AyudaCampo(indice);
        return;
    }
    campo->setFocus(Qt::OtherFocusReason);
    if (dentro_ != campo)
        AlcanzarFoco(campo, indice);
}

// Runs the previous box's exit routine before this box's entry, so at most one box is entered at a
// time. When SaltoAutomatico skips a non-maintenance box, the function returns before the
// selection, list, frame and AlEntrar steps.
void TecladoCampos::Entrar(QLineEdit* campo, int indice, const Entrada& e, Qt::FocusReason razon)
{
    // A field left while the window was inactive gets its exit routine first.
    if (dentro_ && dentro_ != campo) {
        const int anterior = IndiceDe(dentro_);
        if (anterior >= 0)
            Salir(dentro_, anterior, campos_.at(anterior));
    }
    // dentro_ is set even for a box that is then skipped, so the FocusOut caused by the posted Tab
    // runs its exit routine.
    dentro_ = campo;
    // What the box shows as the user comes in is the box's, whoever typed it before.
    campo->setProperty(kTextoDelUsuario, QVariant());
    if (e.opciones.mantenimiento) {
        RutinasGen::CampoGotFocus(*this, indice, e.opciones.marco, razon);
    } else {
        if (RutinasGen::SaltoAutomatico(ventana_->objectName(), indice, campo,
                                        razon == Qt::BacktabFocusReason))
            return;
        if (e.opciones.seleccionar)
            RutinasGen::SeleccionarTexto(campo);
        if (PresentarLista)
            PresentarLista(indice);
        if (e.opciones.marco)
            ColocarMarco(campo);
    }
    if (AlEntrar)
        AlEntrar(indice);
}

// dentro_ is cleared only when it is this box. CampoLostFocus hides the frame itself in a
// maintenance box; otherwise the frame is hidden only for boxes that show one.
void TecladoCampos::Salir(QLineEdit* campo, int indice, const Entrada& e)
{
    if (dentro_ == campo)
        dentro_ = nullptr;
    if (e.opciones.mantenimiento)
        RutinasGen::CampoLostFocus(*this, indice);
    else if (e.opciones.marco)
        OcultarMarco();
    if (AlSalir)
        AlSalir(indice);
}

// Steps in order: the window's own TeclaPropia; then navigation or maintenance keys, which set
// tecla to 0 when they use the key; then paste; then the typing filter. A true return swallows the
// key; a false return lets the box handle it.
bool TecladoCampos::TeclaPulsada(QLineEdit* campo, int indice, const Entrada& e, QKeyEvent* ke)
{
    if (TeclaPropia && TeclaPropia(indice, ke))
        return true;

    // Key down.
    int tecla = ke->key();
    if (e.opciones.mantenimiento)
        RutinasGen::TeclasMantenimiento(*this, indice, tecla, ke->modifiers());
    else
        RutinasGen::TeclasNavegacion(campo, tecla, ke->modifiers(), MostrarAyuda);
    // tecla 0 means the key was used (a move, a list, the calculator, or closing the window).
    if (tecla == 0)
        return true;
    // Shift+Esc must not close a maintenance window without asking to save.
    if (e.opciones.mantenimiento && ke->key() == Qt::Key_Escape)
        return true;
    // A box without filtering gets every remaining key as is.
    if (!e.opciones.filtrar)
        return false;

    // Key press.
    const QChar letra = LetraTipo(campo, e.opciones.tipo);
    // The paste keys go through Pegar's rules. The key is taken even when there is no clipboard,
    // so the box never pastes unfiltered text.
    if (ke->matches(QKeySequence::Paste)) {
        if (const QClipboard* portapapeles = QGuiApplication::clipboard())
            Pegar(campo, letra, portapapeles->text());
        return true;
    }
    const QChar c = CaracterDe(ke);
    // Esc is the window's as well: a field that swallows it must not keep the window open.
    if (c.isNull() || c == kEsc)
        return false;
    // Kept so a list box can tell whether the filter changed the text itself (a yes/no list writes
    // Sí or No).
    const QString antes = campo->text();
    const QChar r = RutinasGen::FiltrarTecla(campo, c, letra);
    // A list field's shown list follows a value typed into the field.
    if (letra == QLatin1Char('L') && campo->text() != antes && ListaVisible && ListaVisible() && PresentarLista)
        PresentarLista(indice);
    // A null result swallows the key. Backspace goes back to the box so it deletes as usual. Any
    // other result is first checked for room.
    if (r.isNull())
        return true;
    if (r == kRetroceso)
        return false;
    // Example: limit 8 with 8 characters and nothing selected swallows the key.
    if (SinSitio(campo))
        return true;
    // A character other than the key's own (the keypad's decimal key as a comma) is put in here.
    if (r != c || ke->text() != QString(c)) {
        campo->insert(QString(r));
        return true;
    }
    return false;
}

// Pasted text goes through the same filter as typed text, character by character; an amount is
// read whole, and refused with a message naming the box when it is not a number that fits.
void TecladoCampos::Pegar(QLineEdit* campo, QChar tipo, const QString& texto)
{
    // A read-only box takes no paste.
    if (campo->isReadOnly())
        return;
    if (tipo == QLatin1Char('L')) {
        // Read whole, as typed: "Si no" is no yes/no, however it starts.
        if (const std::optional<QString> siNo = SiNoDeLista(campo, texto.trimmed()))
            campo->setText(*siNo);
        return;
    }
    // Amounts are read whole. The number of decimals is the count of zeros from CerosDecimales,
    // for example "00" gives 2. Any refusal message is shown through the prompter.
    if (tipo == QLatin1Char('D') || tipo == QLatin1Char('S')) {
        ImporteTecleado::Reglas reglas;
        reglas.limite = LongitudMaximaCampo(campo);
        reglas.decimales = int(RutinasGen::CerosDecimales(TagCampo(campo)).size());
        const QString mensaje = RutinasGen::PegarImporte(campo, texto, reglas, RutinasGen::RotuloDeCampo(campo));
        if (!mensaje.isEmpty())
            app_.prompter().info(mensaje);
        return;
    }
    // Non-printing characters such as newlines and tabs are dropped, and so is any character the
    // filter refuses. Pasting stops at the first character that finds no room, so the rest of the
    // text is lost.
    for (QChar c : texto) {
        if (!c.isPrint())
            continue;
        const QChar r = RutinasGen::FiltrarTecla(campo, c, tipo);
        if (r.isNull() || !r.isPrint())
            continue;
        if (SinSitio(campo))
            break;
        campo->insert(QString(r));
    }
}

// The field's own context menu, whose "Pegar" pastes as the paste keys do.
bool TecladoCampos::MenuContextual(QLineEdit* campo, QContextMenuEvent* evento)
{
    // Returns false for an unregistered box, leaving the default menu to the box.
    const int indice = IndiceDe(campo);
    if (indice < 0)
        return false;
    const QChar letra = LetraTipo(campo, campos_.at(indice).opciones.tipo);
    QMenu* menu = campo->createStandardContextMenu();
    // The menu deletes itself once closed, since popup does not wait for it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("MenuCampo"));
    // The paste entry is the one that shows the paste keys.
    const QString teclasPegar = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    // The paste entry is recognised by its object name, or by the text after a tab matching the
    // paste keys. Its own triggered connections are removed and replaced by Pegar. The QPointer
    // skips a box destroyed while the menu is open.
    for (QAction* accion : menu->actions()) {
        const QString texto = accion->text();
        if (accion->objectName() != QLatin1String("edit-paste")
            && !(texto.contains(u'\t') && texto.section(u'\t', -1) == teclasPegar))
            continue;
        accion->setObjectName(QStringLiteral("edit-paste"));
        QObject::disconnect(accion, &QAction::triggered, nullptr, nullptr);
        const QPointer<QLineEdit> vivo(campo);
        connect(accion, &QAction::triggered, this, [this, vivo, letra] {
            const QClipboard* portapapeles = QGuiApplication::clipboard();
            if (vivo && portapapeles)
                Pegar(vivo, letra, portapapeles->text());
        });
    }
    // popup returns at once. Returning true stops the box from showing its default menu as well.
    menu->popup(evento->globalPos());
    return true;
}

namespace RutinasGen {

// ---- Keys ------------------------------------------------------------------------------------

void TeclasNavegacion(QWidget* campo, int& tecla, Qt::KeyboardModifiers estado,
                      const std::function<void()>& ayuda)
{
    // With Shift, Ctrl or Alt held nothing happens here, so combinations such as Shift+Enter stay
    // with the box.
    if (ConModificador(estado))
        return;
    // Enter and Down move to the next field, Up to the previous one, through a synchronous Tab,
    // and tecla becomes 0. F1 calls the help but leaves tecla unchanged.
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        MoverFoco(campo, true, false);
        tecla = 0;
        break;
    case Qt::Key_Up:
        MoverFoco(campo, false, false);
        tecla = 0;
        break;
    case Qt::Key_F1:
        if (ayuda)
            ayuda();
        break;
    default: break;
    }
}

void EnviarTecla(QWidget* destino, int tecla, bool shift, bool ctrl)
{
    if (!destino)
        return;
    // Shift wins when both flags are set. The key is posted, then processEvents delivers it before
    // this function returns.
    const Qt::KeyboardModifiers estado =
        shift ? Qt::ShiftModifier : (ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, tecla, estado));
    QCoreApplication::processEvents();
}

// Down enters the shown list. F4 opens the calculator for number types: n/N boxes refuse
// negatives, D/S boxes accept them. Esc without Shift hides a shown list, or asks
// GrabarAntesDeSalir, whose true answer keeps the window open. Other keys fall to
// TeclasNavegacion; that includes Shift+Esc, which the modifier stops there.
void TeclasMantenimiento(TecladoCampos& ventana, int indice, int& tecla,
                         Qt::KeyboardModifiers estado)
{
    if (tecla == 0)
        return;
    QLineEdit* campo = ventana.Cmp(indice);
    switch (tecla) {
    case Qt::Key_Down:
        if (ventana.ListaVisible && ventana.ListaVisible()) {
            if (ventana.EntrarEnLista)
                ventana.EntrarEnLista();
            tecla = 0;
            return;
        }
        break;
    case Qt::Key_F4: {
        // With a null type, LetraTipo takes the letter from the box's tag.
        const QChar letra = campo ? LetraTipo(campo, QChar()) : QChar();
        if (letra == QLatin1Char('n') || letra == QLatin1Char('N')) {
            LlamarCalculadora(ventana.App(), campo, false, ventana.MostrarCalculadora);
            tecla = 0;
            return;
        }
        if (letra == QLatin1Char('D') || letra == QLatin1Char('S')) {
            LlamarCalculadora(ventana.App(), campo, true, ventana.MostrarCalculadora);
            tecla = 0;
            return;
        }
        break;
    }
    case Qt::Key_Escape:
        if (!(estado & Qt::ShiftModifier)) {
            // Zeroed before the checks, so Esc is used up on every path below.
            tecla = 0;
            if (ventana.ListaVisible && ventana.ListaVisible() && ventana.OcultarLista) {
                ventana.OcultarLista();
                return;
            }
            const bool quedarse = ventana.GrabarAntesDeSalir && ventana.GrabarAntesDeSalir();
            if (!quedarse && ventana.Ventana())
                ventana.Ventana()->close();
            return;
        }
        break;
    default: break;
    }
    TeclasNavegacion(campo, tecla, estado, ventana.MostrarAyuda);
}

// ---- Typing filters --------------------------------------------------------------------------

QChar FiltrarTecla(QLineEdit* campo, QChar tecla, QChar tipo)
{
    // N and n keep digits only, D and S follow the amount rules, and L takes no typing. Any other
    // type passes the character unchanged.
    const QChar letra = LetraTipo(campo, tipo);
    QChar r = tecla;
    switch (letra.unicode()) {
    case 'N':
    case 'n': r = SoloDigitos(tecla); break;
    // No field is of type S, which every other routine treats as D.
    case 'D':
    case 'S': r = TeclaDecimal(campo, tecla); break;
    // A list field takes no typing, but for S and N in a yes/no list: Sí and No, as in the grids.
    case 'L':
        if (const std::optional<QString> siNo = SiNoDeLista(campo, QString(tecla)))
            campo->setText(*siNo);
        r = QChar();
        break;
    default: break;
    }
    // Enter never reaches the box as text, whatever the type.
    if (r == kIntro)
        return {};
    return r;
}

QChar SoloDigitos(QChar tecla) { return PasaSiempre(tecla) ? tecla : QChar(); }

// The number of decimals comes from the box's descriptor; negatives and the length limit keep the
// Reglas defaults.
QChar TeclaDecimal(QLineEdit* campo, QChar tecla)
{
    ImporteTecleado::Reglas reglas;
    reglas.decimales = int(CerosDecimales(TagCampo(campo)).size());
    return TeclaImporte(campo, tecla, reglas);
}

// Reads up to two digits at positions 3 and 4 of the descriptor and stops at the first non-digit.
// Example: "A09  " gives "  ", so 0 and an empty string; "N1202" gives "02", so "00".
QString CerosDecimales(const QString& descriptor)
{
    int n = 0;
    for (QChar c : descriptor.mid(3, 2)) {
        if (!EsDigito(c))
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return QString(n, QLatin1Char('0'));
}

QChar SoloDecimales(const QString& valor, QChar tecla)
{
    if (PasaSiempre(tecla))
        return tecla;
    // A comma passes only once and never as the first character. Example: "12" takes ','; "" and
    // "1,5" refuse it.
    if (tecla == QLatin1Char(',') && !valor.contains(QLatin1Char(',')) && !valor.isEmpty())
        return tecla;
    return {};
}

QChar TeclaEnteroSigno(QLineEdit* campo, QChar tecla)
{
    if (PasaSiempre(tecla))
        return tecla;
    const QString texto = campo->text();
    // Minus toggles the sign. A text with a minus loses every '-' and the key is swallowed. An
    // empty box refuses it. Otherwise the cursor goes to position 0, so the box inserts the '-' in
    // front.
    if (tecla == QLatin1Char('-')) {
        if (texto.contains(QLatin1Char('-'))) {
            campo->setText(QString(texto).remove(QLatin1Char('-')));
            return {};
        }
        if (texto.isEmpty())
            return {};
        campo->setCursorPosition(0);
        return tecla;
    }
    if (tecla == QLatin1Char(',') && !texto.contains(QLatin1Char(',')) && !texto.isEmpty())
        return tecla;
    return {};
}

// ---- Amounts ---------------------------------------------------------------------------------

namespace {

// Box properties written by MarcarCampoImporte and read by ReglasDe. A box that lacks them reads
// as no negatives, no decimals and limit 0.
constexpr char kImporteNegativos[] = "importeNegativos";
constexpr char kImporteDecimales[] = "importeDecimales";
constexpr char kImporteLimite[] = "importeLimite";
constexpr char kImporteNombre[] = "importeNombre";

ImporteTecleado::Reglas ReglasDe(const QLineEdit* campo)
{
    ImporteTecleado::Reglas r;
    r.negativos = campo->property(kImporteNegativos).toBool();
    r.decimales = campo->property(kImporteDecimales).toInt();
    r.limite = campo->property(kImporteLimite).toInt();
    return r;
}

// selectionStart is -1 when nothing is selected, which Aplicar reads as "place the cursor
// instead".
ImporteTecleado::Campo EstadoDe(const QLineEdit* campo)
{
    return {campo->text(), campo->cursorPosition(), int(campo->selectionStart()),
            int(campo->selectedText().size()), DelUsuario(campo)};
}

// setText fires textChanged, which clears the user's record, so the record is written only after
// the text. The other order would lose it.
void Aplicar(QLineEdit* campo, const ImporteTecleado::Resultado& r)
{
    const ImporteTecleado::Campo& nuevo = r.campo;
    campo->setText(nuevo.texto);
    campo->setProperty(kTextoDelUsuario, r.delUsuario ? QVariant(nuevo.texto) : QVariant());
    if (nuevo.inicioSeleccion >= 0 && nuevo.largoSeleccion > 0)
        campo->setSelection(nuevo.inicioSeleccion, nuevo.largoSeleccion);
    else
        campo->setCursorPosition(nuevo.cursor);
}

}  // namespace

QChar TeclaImporte(QLineEdit* campo, QChar tecla, const ImporteTecleado::Reglas& reglas,
                   ImporteTecleado::Rechazo* rechazo)
{
    using Accion = ImporteTecleado::Resultado::Accion;
    const ImporteTecleado::Resultado r = ImporteTecleado::Teclear(EstadoDe(campo), tecla, reglas);
    if (rechazo)
        *rechazo = r.rechazo;
    // Insertar hands the character back for the caller to insert. Cambiar writes the whole new
    // state here and returns null, so the key counts as used. Rechazar returns null.
    switch (r.accion) {
    case Accion::Insertar: return r.caracter;
    case Accion::Cambiar: Aplicar(campo, r); return {};
    case Accion::Rechazar: return {};
    }
    return {};
}

// The box changes only on Cambiar. The returned message, built from the refusal, the name and the
// pasted text, is shown by callers only when not empty.
QString PegarImporte(QLineEdit* campo, const QString& texto, const ImporteTecleado::Reglas& reglas,
                     const QString& nombre)
{
    const ImporteTecleado::Resultado r = ImporteTecleado::Pegar(EstadoDe(campo), texto, reglas);
    if (r.accion == ImporteTecleado::Resultado::Accion::Cambiar)
        Aplicar(campo, r);
    return ImporteTecleado::Mensaje(r.rechazo, nombre, texto);
}

// Having the name property is what makes EsCampoImporte true; the properties stored here feed
// ReglasDe.
void MarcarCampoImporte(QLineEdit* campo, const ImporteTecleado::Reglas& reglas, const QString& nombre)
{
    campo->setProperty(kImporteNegativos, reglas.negativos);
    campo->setProperty(kImporteDecimales, reglas.decimales);
    campo->setProperty(kImporteLimite, reglas.limite);
    campo->setProperty(kImporteNombre, nombre);
    SeguirTecleo(campo);
}

bool EsCampoImporte(const QLineEdit* campo) { return campo->property(kImporteNombre).isValid(); }

// Returns true when the key was used or refused; mensaje is set on every call, so an empty one
// means there is nothing to tell. The room check runs only after the filter accepted the key. A
// result equal to the key is left for the box to type; a different one is inserted here.
bool TeclaCampoImporte(QLineEdit* campo, QChar tecla, QString& mensaje)
{
    const ImporteTecleado::Reglas reglas = ReglasDe(campo);
    ImporteTecleado::Rechazo rechazo{};
    const QChar r = TeclaImporte(campo, tecla, reglas, &rechazo);
    mensaje = ImporteTecleado::Mensaje(rechazo, campo->property(kImporteNombre).toString(), QString(tecla));
    if (r.isNull())
        return true;
    if (reglas.limite > 0 && campo->text().size() - campo->selectedText().size() >= reglas.limite)
        return true;
    if (r == tecla)
        return false;
    campo->insert(QString(r));
    return true;
}

QString PegarCampoImporte(QLineEdit* campo, const QString& texto)
{
    return PegarImporte(campo, texto, ReglasDe(campo), campo->property(kImporteNombre).toString());
}

// Returns the final text the rules give for the box, or nothing, and leaves the refusal message in
// mensaje.
std::optional<QString> TerminarCampoImporte(const QLineEdit* campo, QString& mensaje)
{
    const ImporteTecleado::Final f = ImporteTecleado::Terminar(campo->text(), ReglasDe(campo));
    mensaje = ImporteTecleado::Mensaje(f.rechazo, campo->property(kImporteNombre).toString(), campo->text());
    return f.texto;
}

// Only the first character of the key's text counts. An empty or non-printing text, such as most
// Ctrl combinations give, yields null.
QChar CaracterTecleado(const QKeyEvent* tecla)
{
    const QString t = tecla->text();
    if (t.isEmpty() || !t[0].isPrint())
        return {};
    // The keypad's decimal key is the decimal comma whatever the layout gives.
    if ((tecla->modifiers() & Qt::KeypadModifier) && (t[0] == u'.' || t[0] == u','))
        return QLatin1Char(',');
    return t[0];
}

// Takes the first label in the window whose buddy is the box. Each '&' not followed by another '&'
// is removed. Example: "&Importe: " becomes "Importe"; "A&&B" becomes "A&B". Returns empty for a
// null box or when no label points to it.
QString RotuloDeCampo(const QWidget* campo)
{
    if (!campo)
        return {};
    for (const QLabel* l : campo->window()->findChildren<QLabel*>()) {
        if (l->buddy() != campo)
            continue;
        QString t = l->text();
        t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        t = t.trimmed();
        if (t.endsWith(u':'))
            t.chop(1);
        return t.trimmed();
    }
    return {};
}

// ---- Focus -----------------------------------------------------------------------------------

void SeleccionarTexto(QLineEdit* campo)
{
    if (campo)
        campo->selectAll();
}

// For boxes not registered with TecladoCampos. The selection is deferred by a zero timer so it
// runs after the FocusIn has been handled. A key returns true only when the navigation used it.
bool FiltroCajaSuelta(QLineEdit* caja, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, caja, [caja] { SeleccionarTexto(caja); });
    } else if (evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        int tecla = k->key();
        TeclasNavegacion(caja, tecla, k->modifiers());
        return tecla == 0;
    }
    return false;
}

void DevolverFoco(QLineEdit* campo)
{
    if (!campo)
        return;
    QWidget* ventana = campo->window();
    // A box registered with a TecladoCampos goes back through Enfocar, so its entry value is kept.
    // Any other box just gets focus and selection.
    for (TecladoCampos* t : ventana->findChildren<TecladoCampos*>()) {
        const int i = t->IndiceDe(campo);
        if (i >= 0) {
            t->Enfocar(i);
            return;
        }
    }
    if (!ventana->isActiveWindow())
        ventana->activateWindow();
    campo->setFocus(Qt::OtherFocusReason);
    SeleccionarTexto(campo);
}

// Skips a fixed set of indexes in two windows. Example: "GeneracionFac" skips 12 to 16, so 14 is
// skipped and 11 is not. The Tab is posted because focus is still arriving; it goes back when the
// box was reached with Shift+Tab. A true return stops the caller's entry steps.
bool SaltoAutomatico(const QString& ventana, int indice, QWidget* campo, bool atras)
{
    const bool salta = (ventana == QLatin1String("GeneracionFac") && indice >= 12 && indice <= 16)
                       || (ventana == QLatin1String("TraspasoQoxMaz") && (indice == 1 || indice == 4));
    if (salta && campo)
        MoverFoco(campo, !atras, true);
    return salta;
}

// FormatearCampo runs before ValorEntrada is taken, so the formatted text is the baseline.
// ValorEntrada is taken only while Modificado is empty; once a change is marked, later entries do
// not reset it. The "LimitesRemesa" window gets neither help, UltimoCampo nor an entry value.
void CampoGotFocus(TecladoCampos& ventana, int indice, bool marco, Qt::FocusReason razon)
{
    QLineEdit* campo = ventana.Cmp(indice);
    if (!campo)
        return;
    const QString nombre = ventana.Ventana() ? ventana.Ventana()->objectName() : QString();
    if (SaltoAutomatico(nombre, indice, campo, razon == Qt::BacktabFocusReason))
        return;
    RutinasMnt::FormatearCampo(campo, false);
    SeleccionarTexto(campo);
    if (ventana.PresentarLista)
        ventana.PresentarLista(indice);
    if (nombre != QLatin1String("LimitesRemesa")) {
        if (ventana.AyudaCampo)
            ventana.AyudaCampo(indice);
        ventana.UltimoCampo = QString::number(indice);
        if (ventana.Modificado.isEmpty())
            ventana.ValorEntrada = campo->text();
    }
    if (marco)
        ventana.ColocarMarco(campo);
}

void CampoLostFocus(TecladoCampos& ventana, int indice)
{
    QLineEdit* campo = ventana.Cmp(indice);
    if (!campo)
        return;
    // The comparison comes before FormatearCampo, so the formatting done on exit never marks the
    // record as changed.
    if (ventana.Modificado.isEmpty() && campo->text() != ventana.ValorEntrada)
        ventana.Modificado = QStringLiteral("*");
    RutinasMnt::FormatearCampo(campo, true);
    ventana.OcultarMarco();
}

// ---- Calculator ------------------------------------------------------------------------------

void LlamarCalculadora(AppState& app, QLineEdit* campo, bool negativos,
                       const std::function<void(const QString& valor)>& mostrarCalculadora)
{
    // Without a box or a calculator to show, nothing happens.
    if (!campo || !mostrarCalculadora)
        return;
    const QString texto = campo->text();
    // The calculator starts from the number the box's text stands for, as the amount rule reads it.
    const std::optional<Currency> leido = ImporteTecleado::Leer(texto, true).importe;
    // Example: an unreadable text starts the calculator at "0". A text the Spanish reader gives
    // the same amount for is passed as is; any other readable text is reformatted from the amount.
    if (!leido)
        app.ValorRetorno = QStringLiteral("0");
    else if (SpanishFormat::parseAmount(texto) == leido)
        app.ValorRetorno = texto;  // already in the form the calculator reads
    else
        app.ValorRetorno = SpanishFormat::formatNumber(*leido, QString());

    // The box is highlighted while the calculator is shown. Afterwards a palette of its own is put
    // back, or the default one when it had none.
    const QPalette paleta = campo->palette();
    const bool propia = campo->testAttribute(Qt::WA_SetPalette);
    PonerColorFondo(campo, app.ColorResalte);
    mostrarCalculadora(app.ValorRetorno.toString());
    if (propia)
        campo->setPalette(paleta);
    else
        campo->setPalette(QPalette());

    // Whatever the result, the field gets the focus back, selected.
    const auto volver = qScopeGuard([campo] { DevolverFoco(campo); });
    const QVariant resultado = app.ValorRetorno;
    // The result is read from app.ValorRetorno once mostrarCalculadora returns; "*" leaves the box
    // unchanged.
    if (resultado.toString() == QLatin1String("*"))
        return;
    const std::optional<Currency> numero = NumeroDe(resultado);
    // Zero and positive results are written. An unreadable result is written as text. A negative
    // result in a box that refuses negatives gives a message and leaves the box as it was.
    if (negativos || !numero || *numero >= Currency()) {
        campo->setText(TextoDe(resultado));
        return;
    }
    app.prompter().info(QStringLiteral("Este campo no acepta números negativos."),
                        QStringLiteral("Información"));
}

// ---- Mouse wheel -----------------------------------------------------------------------------

bool EngancharRueda(QWidget* control, std::function<void(const QString&)> moverData)
{
    // Only controls named DBGRID or TEXT1, in any case, are hooked; others return false.
    if (!control)
        return false;
    const QString nombre = control->objectName().toUpper();
    if (nombre != QLatin1String("DBGRID") && nombre != QLatin1String("TEXT1"))
        return false;
    // Removing an earlier hook first keeps a single filter. Parenting the filter to the control
    // deletes it along with the control.
    DesengancharRueda(control);
    QWidget* receptor = ReceptorRueda(control);
    receptor->installEventFilter(new FiltroRueda(control, std::move(moverData)));
    return true;
}

void DesengancharRueda(QWidget* control)
{
    if (!control)
        return;
    // Only direct children with the filter's name are deleted; Qt takes a deleted object off the
    // event filter lists.
    for (QObject* f : control->findChildren<QObject*>(QStringLiteral("EngancheRueda"),
                                                      Qt::FindDirectChildrenOnly))
        delete f;
}

// Places the icon Pixeles(45) to the right of the box and Pixeles(15) above its top, in the
// coordinates of the box's parent.
void ColocarIconoLista(QWidget* icono, const QWidget* campo)
{
    const QRect r = campo->geometry();
    icono->move(r.right() + 1 + Pixeles(45), r.top() - Pixeles(15));
}

bool TeclaLimite(QKeyEvent* tecla, int indice, int ultimo, const std::function<void()>& aceptar,
                 const std::function<void()>& lista)
{
    // The keypad flag is ignored, so keypad Enter counts as Enter.
    const auto estado = tecla->modifiers() & ~Qt::KeypadModifier;
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    // Example with ultimo 1: Enter on index 1 calls aceptar and is taken; on index 0 it returns
    // false and the key goes on.
    if (enter && indice == ultimo && estado == Qt::NoModifier) {
        aceptar();
        return true;
    }
    // Ctrl+L opens the list from either box.
    if (tecla->key() == Qt::Key_L && estado == Qt::ControlModifier) {
        lista();
        return true;
    }
    return false;
}

// The frame starts hidden and below its siblings. The icon's events go to the window's own event
// filter.
void CrearMarcoEIcono(QWidget* ventana, QFrame*& marco, QLabel*& icono)
{
    marco = new QFrame(ventana);
    marco->setObjectName(QStringLiteral("ShCmp"));
    marco->setFrameShape(QFrame::Box);
    marco->hide();
    marco->lower();

    icono = new QLabel(ventana);
    icono->setObjectName(QStringLiteral("ImBrw"));
    icono->resize(Pixeles(300), Pixeles(300));
    icono->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    icono->setCursor(Qt::PointingHandCursor);
    icono->installEventFilter(ventana);
}

TecladoCampos* InstalarCamposLimite(AppState& app, QWidget* ventana, const QString& seccion, QLineEdit* desde,
                                    QLineEdit* hasta, QFrame* marco, QLabel* icono,
                                    std::function<bool(int indice, QKeyEvent* tecla)> tecla,
                                    std::function<void(int indice)> alEntrar)
{
    QLineEdit* const campos[2] = {desde, hasta};
    for (int i = 0; i < 2; ++i) {
        // Both boxes get the descriptor "A09  ", which CerosDecimales reads as no decimals, plus
        // their help from the section.
        RutinasMnt::DefineCampo(app, campos[i], i, QString(), QStringLiteral("A09  "), QStringLiteral("@"));
        RutinasMnt::PonerAyudaCampo(app, seccion, i, campos[i]);
    }
    icono->setPixmap(MenuConIconos::ImBuscar(app.ColorAPL, icono->size()));

    auto* teclado = new TecladoCampos(app, ventana);
    teclado->ShCmp = marco;
    // The help lambda holds app by reference, so app must outlive the returned object, which the
    // window owns.
    teclado->MostrarAyuda = [&app] { MostrarAyuda(app); };
    teclado->TeclaPropia = std::move(tecla);
    teclado->AlEntrar = std::move(alEntrar);
    // Only marco is set; every other option keeps OpcionesCampo's defaults.
    OpcionesCampo op;
    op.marco = true;
    for (int i = 0; i < 2; ++i)
        teclado->Instalar(campos[i], i, op);
    return teclado;
}

}  // namespace RutinasGen
