/*
 * Shared selection-limits window and its one-line text box. LimitesSeleccion sizes Cmp, CmOp and
 * ImBrw from counts; a subclass fills them by index through the builders, must call MarcoSeleccion
 * (Form_Activate and OpSel_Click use OpSel, LbRango and CmSel), then calls Preparar with its field
 * and button order. Preparar chains the tab order, installs TecladoCampos with AlEntrarEnCampo,
 * AlSalirDeCampo and TeclaPropia, and calls the hooks AntesDelAspecto and DefinirCampos around
 * AspectoForm. The first show checks that BDFacturas is open, runs ValoresIniciales and starts in
 * the between-limits mode. Code-by-code mode clears the range and calls CmSel_Click; Salir clears
 * TextoRetorno on the way out.
 */
#include "collections/ui/limites_comun.h"

#include "collections/limites_remesa.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

namespace {

// The field each picture belongs to (Ctrl+L in it, shown while it has the focus).
constexpr int kCampoDeImagen[] = {0, LimitesSeleccion::kNumero1, LimitesSeleccion::kNumero2};

// Enter completes and checks a date only in these two fields; elsewhere it is left to
// TecladoCampos.
bool EsCampoFecha(int i) { return i == LimitesSeleccion::kFechaPresentacion || i == LimitesSeleccion::kFechaCargo; }

// Index of the text box: Control maps it to CmpTexto, and the box takes the object name "Cmp9".
constexpr int kTexto = 9;

// One line: a line break (CR LF as one) or a tab becomes a blank, other control characters go.
QString UnaLinea(QString texto)
{
    // CR LF is replaced first so it gives one blank: "a\r\nb" becomes "a b", whereas the loop
    // alone would give "a  b".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // Every other non-printable character, such as a stray control code, is dropped instead of
        // becoming a blank.
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            r += u' ';
        else if (c.isPrint())
            r += c;
    }
    return r;
}

}  // namespace

// ---- The text box ------------------------------------------------------------------------------

TextoVariasLineas::TextoVariasLineas(QWidget* padre) : QPlainTextEdit(padre)
{
    // Tab moves the focus instead of inserting a tab, which UnaLinea would turn into a blank
    // anyway.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text wraps at the box's width on screen only; the content itself stays a single line.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
}

// Text set from code goes through UnaLinea too, so the box never holds a line break whatever the
// caller passes.
void TextoVariasLineas::setText(const QString& texto) { setPlainText(UnaLinea(texto)); }

void TextoVariasLineas::keyPressEvent(QKeyEvent* e)
{
    const int tecla = e->key();
    const bool sinModificador = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // Enter never makes a new line; with no modifier it moves on, as Down and Up do.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter
        || (sinModificador && (tecla == Qt::Key_Down || tecla == Qt::Key_Up || tecla == Qt::Key_F1))) {
        int t = tecla;
        RutinasGen::TeclasNavegacion(this, t, e->modifiers(), MostrarAyuda);
        e->accept();
        return;
    }
    // Shortcuts (paste, copy, undo...) are the box's own; AltGr, which some systems report as
    // Ctrl+Alt, types.
    const Qt::KeyboardModifiers m = e->modifiers();
    // Ctrl with Alt is not counted as a shortcut so AltGr characters still type; Meta always makes
    // a shortcut.
    const bool atajo = (m & Qt::MetaModifier) || ((m & Qt::ControlModifier) && !(m & Qt::AltModifier));
    const QString t = e->text();
    // Printable typing goes through Insertar so the field's length limit applies; Backspace,
    // arrows and shortcuts go to the base class.
    if (!atajo && !t.isEmpty() && t.at(0).isPrint()) {
        Insertar(t);
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextoVariasLineas::insertFromMimeData(const QMimeData* origen)
{
    // Pasting and dropping also go through Insertar; data with no text is ignored.
    if (origen && origen->hasText())
        Insertar(origen->text());
}

void TextoVariasLineas::Insertar(const QString& texto)
{
    QString t = UnaLinea(texto);
    QTextCursor cursor = textCursor();
    if (const int limite = LongitudMaximaCampo(this); limite > 0) {
        // The selection is replaced, so its length counts as free room: with a limit of 40, 38
        // characters typed and 3 selected, room is 5, and pasting "12345678" keeps "12345".
        const qsizetype sitio = limite - (toPlainText().size() - cursor.selectedText().size());
        // When the text is already past the limit, room is negative and clamps to 0, so nothing is
        // added. A limit of 0 or less sets no limit.
        t.truncate(std::max<qsizetype>(0, sitio));
    }
    // When nothing fits, the selection stays as it was instead of being deleted by an empty
    // insert.
    if (t.isEmpty())
        return;
    cursor.insertText(t);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---- The window --------------------------------------------------------------------------------

LimitesSeleccion::LimitesSeleccion(AppState& app, const QString& nombre, const QString& titulo, QSize twips,
                                   int campos, int botones, int imagenes, QWidget* parent)
    : QDialog(parent), Cmp(campos, nullptr), CmOp(botones, nullptr), ImBrw(imagenes, nullptr), app_(app),
      nombre_(nombre)
{
    // Builders write into Cmp, CmOp and ImBrw by index, so every index a subclass uses must be
    // below the counts given here.
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(twips.width()), Pixeles(twips.height()));
    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();
}

// TextoRetorno is cleared when the window is destroyed, so an answer left there must be read while
// the window still exists.
LimitesSeleccion::~LimitesSeleccion() { app_.TextoRetorno.clear(); }

// ---- Builders ----------------------------------------------------------------------------------

QLabel* LimitesSeleccion::Etiqueta(const QString& texto, int x, int y, int ancho, bool negrita)
{
    FormBuilder f(*this);
    return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
}

QLineEdit* LimitesSeleccion::Campo(int indice, int x, int y, int ancho)
{
    FormBuilder f(*this);
    // The field is also stored as Cmp[indice], the slot Preparar, Control and the keyboard
    // routines look it up by.
    return Cmp[indice] = f.lineEdit(QStringLiteral("Cmp%1").arg(indice), RectTwips(x, y, ancho, 300));
}

QFrame* LimitesSeleccion::Marco(int x, int y, int ancho, int alto)
{
    auto* m = new QFrame(this);
    m->setFrameShape(QFrame::Box);
    m->setGeometry(RectTwips(x, y, ancho, alto));
    return m;
}

void LimitesSeleccion::MarcoFechas(const QRect& marco, int yCampos, int xCargo)
{
    const int x = marco.x();
    Marco(x, marco.y(), marco.width(), marco.height());
    // Labels sit 15 twips below their field's top, which lines up the 285-twip caption with the
    // 300-twip field.
    Etiqueta(QStringLiteral("Fechas (dd-mm-aaaa)"), x + 120, marco.y() + 60, 3000, true);
    Etiqueta(QStringLiteral("Presentación"), x + 120, yCampos + 15, 1300);
    Campo(kFechaPresentacion, x + 1440, yCampos, 1200);
    Etiqueta(QStringLiteral("Cargo"), xCargo, yCampos + 15, 700);
    Campo(kFechaCargo, xCargo + 720, yCampos, 1200);
}

void LimitesSeleccion::MarcoSeleccion(int y)
{
    Marco(120, y, 9960, 1560);
    Etiqueta(QStringLiteral("Selección de Canal /  Número de Factura"), 240, y + 60, 4500, true);
    OpSel[0] = new QRadioButton(QStringLiteral("E n t r e   L í m i t e s"), this);
    OpSel[1] = new QRadioButton(QStringLiteral("C ó d i g o   a   C ó d i g o"), this);
    for (int i = 0; i < 2; ++i) {
        OpSel[i]->setObjectName(QStringLiteral("OpSel%1").arg(i));
        // The two options sit 480 twips apart at y+480 and y+960, on the same rows as the Desde
        // and Hasta fields.
        OpSel[i]->setGeometry(RectTwips(240, y + 480 + i * 480, 3300, 300));
        connect(OpSel[i], &QRadioButton::clicked, this, [this, i] { OpSel_Click(i); });
    }
    LbRango[0] = Etiqueta(QStringLiteral("Desde"), 3720, y + 495, 700);
    Campo(kCanal1, 4440, y + 480, 450);
    Campo(kNumero1, 4980, y + 480, 1300);
    LbRango[1] = Etiqueta(QStringLiteral("Hasta"), 3720, y + 975, 700);
    Campo(kCanal2, 4440, y + 960, 450);
    Campo(kNumero2, 4980, y + 960, 1300);
    // The second channel is never editable; AlSalirDeCampo copies the first channel into it.
    Cmp[kCanal2]->setEnabled(false);
    CmSel = new QPushButton(QStringLiteral("Seleccionar los &Códigos"), this);
    CmSel->setObjectName(QStringLiteral("CmSel"));
    CmSel->setAutoDefault(false);
    CmSel->setGeometry(RectTwips(7080, y + 660, 2880, 450));
    connect(CmSel, &QPushButton::clicked, this, [this] { CmSel_Click(); });
    // Pictures 1 and 2 stand beside the two number fields and stay hidden until AlEntrarEnCampo
    // shows one.
    Imagen(1, 6340, y + 510)->hide();
    Imagen(2, 6340, y + 990)->hide();
}

QLabel* LimitesSeleccion::Imagen(int indice, int x, int y)
{
    auto* imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("ImBrw%1").arg(indice));
    imagen->setGeometry(RectTwips(x, y, 240, 240));
    imagen->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    imagen->setCursor(Qt::PointingHandCursor);
    imagen->installEventFilter(this);
    return ImBrw[indice] = imagen;
}

TextoVariasLineas* LimitesSeleccion::CajaTexto(const QRect& twips)
{
    CmpTexto = new TextoVariasLineas(this);
    CmpTexto->setObjectName(QStringLiteral("Cmp%1").arg(kTexto));
    CmpTexto->setGeometry(RectTwips(twips.x(), twips.y(), twips.width(), twips.height()));
    CmpTexto->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    // The filter lets eventFilter give the box the focus frame and selection the line fields get
    // from TecladoCampos.
    CmpTexto->installEventFilter(this);
    return CmpTexto;
}

QWidget* LimitesSeleccion::Control(int indice) const
{
    // kTexto maps to the box only once CajaTexto has made it; otherwise the index is read from Cmp
    // like any field.
    if (indice == kTexto && CmpTexto)
        return CmpTexto;
    return Cmp[indice];
}

QPushButton* LimitesSeleccion::Boton(int indice, const QString& texto, const QRect& twips)
{
    auto* boton = new QPushButton(texto, this);
    boton->setObjectName(QStringLiteral("CmOp%1").arg(indice));
    boton->setAutoDefault(false);
    boton->setGeometry(RectTwips(twips.x(), twips.y(), twips.width(), twips.height()));
    connect(boton, &QPushButton::clicked, this, [this, indice] { CmOp_Click(indice); });
    return CmOp[indice] = boton;
}

void LimitesSeleccion::Preparar(std::initializer_list<int> campos, std::initializer_list<int> botones)
{
    campos_.assign(campos);
    QWidget* anterior = nullptr;
    // The list order becomes the tab order and the order fields are installed and given help;
    // buttons follow the last field in the order given.
    for (int i : campos_) {
        if (anterior)
            setTabOrder(anterior, Control(i));
        anterior = Control(i);
    }
    for (int i : botones) {
        setTabOrder(anterior, CmOp[i]);
        anterior = CmOp[i];
    }

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    Teclado->AlSalir = [this](int i) { AlSalirDeCampo(i); };
    OpcionesCampo opciones;
    opciones.marco = true;
    for (int i : campos_)
        Teclado->Instalar(Cmp[i], i, opciones);
    // AntesDelAspecto runs after the keyboard routines are installed and before AspectoForm;
    // DefinirCampos runs after the look.
    AntesDelAspecto();

    RutinasMnt::AspectoForm(app_, this);
    DefinirCampos();
    for (int i : campos_)
        RutinasMnt::PonerAyudaCampo(app_, nombre_, i, Control(i));
    // The icon is set on every picture a builder made; empty slots in ImBrw are skipped.
    for (QLabel* imagen : ImBrw)
        if (imagen)
            imagen->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
}

// ---- Activation and modes ----------------------------------------------------------------------

void LimitesSeleccion::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The zero-delay timer runs Form_Activate after the show completes; activada_ keeps it to the
    // first show.
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void LimitesSeleccion::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    // With the invoice database closed, the error is reported and the window closes through
    // QDialog::reject directly, before any field is filled.
    if (!app_.BDFacturas || !app_.BDFacturas->isOpen()) {
        RutinasGen::TratarError(app_,
                                LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta.")),
                                nombre_, QStringLiteral("AbrirFicheros%()"));
        QDialog::reject();
        return;
    }
    Cursor::Normal();
    ValoresIniciales();
    // Between-limits mode is forced after ValoresIniciales; OpSel_Click focuses the first channel,
    // and primerCampo_ then takes the focus from it.
    OpSel[0]->setChecked(true);
    OpSel_Click(0);
    Cmp[primerCampo_]->setFocus(Qt::OtherFocusReason);
}

bool LimitesSeleccion::CodigoACodigo() const { return OpSel[1]->isChecked(); }

void LimitesSeleccion::OpSel_Click(int indice)
{
    // Index 0 is the between-limits mode, which enables the channel and number fields; index 1
    // disables them and enables CmSel.
    const bool rango = indice == 0;
    OpSel[indice]->setChecked(true);
    for (QLabel* l : LbRango)
        l->setEnabled(rango);
    for (int i : {kCanal1, kNumero1, kNumero2})
        Cmp[i]->setEnabled(rango);
    Cmp[kCanal2]->setEnabled(false);
    CmSel->setEnabled(!rango);
    if (rango) {
        Cmp[kCanal1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Code by code, the range fields are emptied and the pictures hidden, and CmSel_Click runs at
    // once with no second click.
    for (int i : {kCanal1, kNumero1, kCanal2, kNumero2})
        Cmp[i]->clear();
    // Bounded by ImBrw's size, so windows built with fewer than three pictures still work.
    for (int i = 0; i < 3 && i < static_cast<int>(ImBrw.size()); ++i)
        if (ImBrw[i])
            ImBrw[i]->hide();
    CmSel->setFocus(Qt::OtherFocusReason);
    CmSel_Click();
}

void LimitesSeleccion::Salir()
{
    app_.TextoRetorno.clear();
    QDialog::reject();
}

void LimitesSeleccion::reject() { Salir(); }

// ---- Fields ------------------------------------------------------------------------------------

void LimitesSeleccion::AlEntrarEnCampo(int indice)
{
    for (int i = 0; i < 3 && i < static_cast<int>(ImBrw.size()); ++i)
        if (ImBrw[i])
            ImBrw[i]->setVisible(indice == kCampoDeImagen[i] && (i == 0 || !CodigoACodigo()));
}

void LimitesSeleccion::AlSalirDeCampo(int indice)
{
    // Leaving the first channel copies it into the disabled second one, so both limits share one
    // channel.
    if (indice == kCanal1)
        Cmp[kCanal2]->setText(Cmp[kCanal1]->text());
}

bool LimitesSeleccion::IntroEnCampo(int indice)
{
    QLineEdit* campo = Cmp[indice];
    // CompletarFecha's text is written back even when invalid, just before the field is cleared.
    const RutinasLimitesRemesa::FechaTecleada f = RutinasLimitesRemesa::CompletarFecha(campo->text());
    campo->setText(f.Texto);
    if (f.Valida)
        return true;
    app_.prompter().info(RutinasLimitesRemesa::kFechaIncorrecta, QStringLiteral("Información"));
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

bool LimitesSeleccion::TeclaPropia(int indice, QKeyEvent* ke)
{
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int tecla = ke->key();
    // Ctrl+L acts only in a field that has a picture; in any other field it falls through and
    // returns false.
    if (tecla == Qt::Key_L && estado == Qt::ControlModifier) {
        for (int i = 0; i < 3 && i < static_cast<int>(ImBrw.size()); ++i)
            if (ImBrw[i] && indice == kCampoDeImagen[i]) {
                ImBrw_Click(i);
                return true;
            }
    }
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    // Enter in a date field is always consumed: a valid date moves on by navigation, an invalid
    // one keeps the focus in the emptied field.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !estado && EsCampoFecha(indice)) {
        if (IntroEnCampo(indice)) {
            int avance = Qt::Key_Return;
            RutinasGen::TeclasNavegacion(Cmp[indice], avance, Qt::NoModifier);
        }
        return true;
    }
    return false;
}

void LimitesSeleccion::ImBrw_Click(int indice)
{
    // Only pictures 1 and 2 act; picture 0 has a field in kCampoDeImagen but no action here.
    if (indice != 1 && indice != 2)
        return;
    QLineEdit* canal = Cmp[indice == 1 ? kCanal1 : kCanal2];
    QLineEdit* numero = Cmp[indice == 1 ? kNumero1 : kNumero2];
    // Both pictures start the browse from the first channel's text. The answer is split at its
    // first '|': "A|123" gives channel "A" and number "123".
    const QString r = Selectores::PedirBrw(app_, QStringLiteral("EntradaFacNumero"), Cmp[kCanal1]->text());
    if (!r.isEmpty()) {
        canal->setText(r.section(u'|', 0, 0));
        numero->setText(r.section(u'|', 1));
    }
    RutinasGen::DevolverFoco(numero);
}

bool LimitesSeleccion::eventFilter(QObject* objeto, QEvent* evento)
{
    // The text box goes through the field routines the lines get from the keyboard routines: the
    // focus frame, its text selected, the pictures of the other fields hidden.
    if (CmpTexto && objeto == CmpTexto && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        // Focus moving to a popup or to another window is ignored, so the frame and selection do
        // not flicker.
        if (razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason)
            return false;
        if (evento->type() == QEvent::FocusIn) {
            CmpTexto->selectAll();
            Teclado->ColocarMarco(CmpTexto);
            AlEntrarEnCampo(kTexto);
        } else {
            Teclado->OcultarMarco();
        }
        // false lets the box still handle its own focus events after the frame work.
        return false;
    }
    // A left-button release on any picture runs that picture's action and consumes the event.
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
        for (int i = 0; i < static_cast<int>(ImBrw.size()); ++i)
            if (ImBrw[i] && objeto == ImBrw[i]) {
                ImBrw_Click(i);
                return true;
            }
    return QDialog::eventFilter(objeto, evento);
}
