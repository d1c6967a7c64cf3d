/*
 * A desk calculator for a form field. `MotorCalculadora` keeps the arithmetic state: the readout
 * text, the pending operator, two operands, a count of numbers entered and the kind of the last
 * input. It takes one key press at a time. `Calculadora` builds the button grid and turns clicks
 * and typed keys into `PulsacionCalculadora` values. It passes each one to the engine and redraws
 * the readout. Accepting applies a final operator-4 step and puts the readout in `ValorRetorno`;
 * cancelling or closing puts "*" there. `ConectarCalculadora` lets a field keyboard
 * (`TecladoCampos`) open the window on a field's value.
 */
#include "foundation/ui/calculadora.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/teclado.h"
#include "platform/core/spanish_format.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Markers for `ultimaEntrada_`: kNums after a digit or the decimal key, kNeg after a leading
// minus. kCero is the blank readout, whose comma is always present.
const QString kNums = QStringLiteral("NUMS");
const QString kNeg = QStringLiteral("NEG");
const QString kCero = QStringLiteral("0,");

// The field's number as the readout shows an imported value: its own decimals kept, no thousands
// separators, and the separator after a whole number ("1.234,50" → "1234,50", "12" → "12,").
QString TextoImportado(const QString& valor, bool* conDecimales)
{
    // Example "1.234,50": the dots are removed, giving "1234,50"; it has no sign; entero is "1234"
    // and decimales "50"; the result is "1234,50" with conDecimales true.
    QString s = valor.trimmed();
    s.remove(QLatin1Char('.'));
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo)
        s.remove(0, 1);
    const qsizetype coma = s.indexOf(QLatin1Char(','));
    QString entero = coma < 0 ? s : s.left(coma);
    const QString decimales = coma < 0 ? QString() : s.mid(coma + 1);
    // Leading zeros go but one digit always stays, so "007" becomes "7," and ",5" becomes "0,5".
    while (entero.size() > 1 && entero.front() == QLatin1Char('0'))
        entero.remove(0, 1);
    if (entero.isEmpty())
        entero = QStringLiteral("0");
    *conDecimales = !decimales.isEmpty();
    // A value that is all zeros loses its minus ("-0,00" → "0,00"). Empty decimals count as all
    // zeros too.
    const bool cero = entero == u"0" && decimales.count(QLatin1Char('0')) == decimales.size();
    return (negativo && !cero ? QStringLiteral("-") : QString()) + entero + QLatin1Char(',') + decimales;
}

}  // namespace

// ---- MotorCalculadora --------------------------------------------------------------------------

MotorCalculadora::MotorCalculadora(const QString& valorCampo)
    : valorCampo_(valorCampo), numerico_(SpanishFormat::parseAmount(valorCampo).has_value())
{
    // `Iniciar` does not touch op1_, op2_ or guardado_. Only `Cancel` zeroes the operands.
    Iniciar();
}

void MotorCalculadora::Iniciar()
{
    decimal_ = false;
    numOps_ = 0;
    // Any marker other than kNums makes the first digit start a new number instead of adding to
    // the blank readout.
    ultimaEntrada_ = QStringLiteral("NONE");
    operador_ = QStringLiteral(" ");
    readout_ = kCero;
}

// Letters are accepted in both cases. A character with no key gives the default-built press, which
// has no button and is ignored by the window.
PulsacionCalculadora MotorCalculadora::TeclaDeCaracter(QChar c)
{
    using T = TeclaCalculadora;
    if (c >= u'0' && c <= u'9')
        return {T::Number, c.unicode() - u'0'};
    switch (c.unicode()) {
    case u'.': return {T::PDecimal, 0};
    case u'/': return {T::Operator, 0};
    case u'+': return {T::Operator, 1};
    case u'*':
    case u'X':
    case u'x': return {T::Operator, 2};
    case u'-': return {T::Operator, 3};
    case u'=':
    case u'I':
    case u'i': return {T::Operator, 4};
    case u'%':
    case u'P':
    case u'p': return {T::Percent, 0};
    case u'C':
    case u'c': return {T::Cancel, 0};
    case u'E':
    case u'e': return {T::CancelEntry, 0};
    case u'V':
    case u'v': return {T::Importar, 0};
    default: break;
    }
    return {};
}

// Returns false only when a division by zero happened, either on an operator key or on Aceptar.
bool MotorCalculadora::Pulsar(const PulsacionCalculadora& p)
{
    switch (p.tecla) {
    case TeclaCalculadora::Number: Number(p.indice); break;
    case TeclaCalculadora::PDecimal: PDecimal(); break;
    case TeclaCalculadora::Operator: return Operator(p.indice);
    case TeclaCalculadora::Percent: Percent(); break;
    case TeclaCalculadora::Cancel: Cancel(); break;
    case TeclaCalculadora::CancelEntry: CancelEntry(); break;
    case TeclaCalculadora::Importar: Importar(); break;
    case TeclaCalculadora::Aceptar: {
        bool division = false;
        Aceptar(&division);
        return !division;
    }
    // Cancelar is handled by the window itself (`reject`), not by the engine.
    case TeclaCalculadora::Cancelar:
    case TeclaCalculadora::Ninguna: break;
    }
    return true;
}

// The readout is kept as "integer part, comma, decimals". Before the decimal key, each digit goes
// just before the comma; after it, each digit goes on the end.
void MotorCalculadora::Number(int digito)
{
    if (digito < 0 || digito > 9)
        return;
    // A new number starts from a lone "," so the first digit lands before the comma. Example: ","
    // with 5 gives "5,", then 2 gives "52,". After the decimal key, 3 gives "52,3".
    if (ultimaEntrada_ != kNums) {
        readout_ = QStringLiteral(",");
        decimal_ = false;
    }
    const QString d = QString::number(digito);
    if (decimal_) {
        readout_ += d;
    } else {
        const qsizetype coma = readout_.indexOf(QLatin1Char(','));
        readout_ = (coma < 0 ? readout_ : readout_.left(coma)) + d + QLatin1Char(',');
    }
    // The reset above dropped the sign shown after a leading minus, so the sign is put back here:
    // "-5,".
    if (ultimaEntrada_ == kNeg)
        readout_.prepend(QLatin1Char('-'));
    ultimaEntrada_ = kNums;
}

// While a number is being typed, this only switches on decimal mode. Otherwise it starts a new
// number at "0," (or at "-0," after a leading minus).
void MotorCalculadora::PDecimal()
{
    if (ultimaEntrada_ == kNeg)
        readout_ = QStringLiteral("-0,");
    else if (ultimaEntrada_ != kNums)
        readout_ = kCero;
    decimal_ = true;
    ultimaEntrada_ = kNums;
}

// Operators are applied one step late: the operator kept from the previous press decides the
// operation. The readout from before this press is taken as the new operand.
bool MotorCalculadora::Operator(int indice)
{
    if (indice < 0 || indice >= int(Operadores.size()))
        return true;
    bool bien = true;
    guardado_ = readout_;
    // Only a number just typed is counted. Two operators in a row do not count twice; the later
    // one just replaces operador_.
    if (ultimaEntrada_ == kNums)
        ++numOps_;
    // No number has been entered yet. The only thing an operator can do here is start a negative
    // number.
    if (numOps_ == 0) {
        // A minus before any number starts a negative number.
        if (indice == 3 && ultimaEntrada_ != kNeg) {
            readout_.prepend(QLatin1Char('-'));
            ultimaEntrada_ = kNeg;
        }
    } else if (numOps_ == 1) {
        // The first number becomes the left operand, and the readout stays as typed.
        op1_ = LeerNumero(readout_);
    } else if (numOps_ == 2) {
        // Example 7 + 3 then accept: "+" set op1_ to 7, and now op2_ is 3. The pending "+" gives
        // 10, and the readout becomes "10".
        op2_ = LeerNumero(guardado_);
        if (operador_ == u"+") {
            op1_ += op2_;
        } else if (operador_ == u"-") {
            op1_ -= op2_;
        } else if (operador_ == u"x" || operador_ == u"X" || operador_ == u"*" || operador_ == u"%") {
            op1_ *= op2_;
        } else if (operador_ == u"/") {
            // On a zero divisor op1_ is kept and shown again. The false return makes the window
            // show its warning.
            if (op2_ == 0)
                bien = false;
            else
                op1_ /= op2_;
        } else if (operador_ == u"=") {
            // A pending "=" means a finished result is followed by a new number, so the new number
            // replaces the result.
            op1_ = op2_;
        }
        readout_ = TextoNumero(op1_);
        // The result becomes the left operand of the next operation, so operations chain without
        // pressing "=".
        numOps_ = 1;
    }
    // While a leading minus waits for its digits, the pending operator is left as it was.
    if (ultimaEntrada_ != kNeg) {
        ultimaEntrada_ = QStringLiteral("OPS");
        operador_ = Operadores[std::size_t(indice)];
    }
    return bien;
}

// Example 200 × 5 %: the readout becomes "0,05" and the count reaches 2. operador_ becomes "%",
// which the operator step multiplies by, so accepting gives 200 × 0.05 = 10.
void MotorCalculadora::Percent()
{
    readout_ = TextoNumero(LeerNumero(readout_) / 100);
    // Any value other than kNums works here: the next digit starts a new number, and the next
    // operator does not count the percentage again.
    ultimaEntrada_ = QStringLiteral("Ops");
    operador_ = QStringLiteral("%");
    ++numOps_;
    decimal_ = true;
}

// Clears only the number being typed. The operands, the count and the pending operator stay.
void MotorCalculadora::CancelEntry()
{
    readout_ = kCero;
    decimal_ = false;
    ultimaEntrada_ = QStringLiteral("CE");
}

void MotorCalculadora::Cancel()
{
    readout_ = kCero;
    op1_ = 0;
    op2_ = 0;
    Iniciar();
}

// Does nothing when the field's value did not parse as an amount; the window also disables this
// button in that case.
void MotorCalculadora::Importar()
{
    if (!numerico_)
        return;
    bool conDecimales = false;
    readout_ = TextoImportado(valorCampo_, &conDecimales);
    // Typing on continues the imported number after its decimals, as if it had been typed.
    decimal_ = conDecimales;
    ultimaEntrada_ = kNums;
}

// Runs the operator-4 step, so a pending operation is applied first. The readout is returned even
// after a division by zero.
QString MotorCalculadora::Aceptar(bool* divisionPorCero)
{
    const bool bien = Operator(4);
    if (divisionPorCero)
        *divisionPorCero = !bien;
    return readout_;
}

// Shows up to 15 significant digits. Whole numbers have no comma (10 → "10") and 0.05 → "0,05".
// Very large or very small values use an exponent, such as "1E+20".
QString MotorCalculadora::TextoNumero(double v)
{
    // This comparison is also true for -0.0, and assigning 0 drops the sign.
    if (v == 0)
        v = 0;  // no "-0"
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// The reverse of `TextoNumero` and of the readout form: "52," → "52." → "52" → 52. A lone "," or
// anything unparseable reads as 0.
double MotorCalculadora::LeerNumero(const QString& readout)
{
    QString s = readout.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0;
}

// ---- Calculadora -------------------------------------------------------------------------------

Calculadora::Calculadora(AppState& app, const QString& tag, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      app_(app), motor_(tag)
{
    setObjectName(QStringLiteral("Calculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));

    // Every button installs the dialog as its event filter, so keys typed while a button has focus
    // reach the calculator. No button is auto-default, and each click goes through `Clic` with its
    // own key press.
    auto boton = [this](const QString& nombre, const QString& texto, const QString& ayuda,
                        PulsacionCalculadora p) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setAutoDefault(false);
        b->setMinimumHeight(Pixeles(480));
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, p] { Clic(p); });
        return b;
    };
    using T = TeclaCalculadora;
    // Button i shows digit i and sends Number with index i, so `BotonDe` can find it by that
    // index.
    for (int i = 0; i < 10; ++i)
        Number[i] = boton(QStringLiteral("Number%1").arg(i), QString::number(i), {}, {T::Number, i});
    PDecimal = boton(QStringLiteral("PDecimal"), QStringLiteral("."), {}, {T::PDecimal, 0});
    for (int i = 0; i < 5; ++i) {
        Operator[i] = boton(QStringLiteral("Operator%1").arg(i), MotorCalculadora::Operadores[i], {},
                            {T::Operator, i});
    }
    Operator[4]->setToolTip(QStringLiteral(" I - Igual a ... "));
    Percent = boton(QStringLiteral("Percent"), QStringLiteral("%"), QStringLiteral(" P - Porcentaje "),
                    {T::Percent, 0});
    Cancel = boton(QStringLiteral("Cancel"), QStringLiteral("C"), QStringLiteral(" C - Borrar "),
                   {T::Cancel, 0});
    CancelEntry = boton(QStringLiteral("CancelEntry"), QStringLiteral("CE"),
                        QStringLiteral(" E - Borrar último "), {T::CancelEntry, 0});
    Importar = boton(QStringLiteral("Importar"), QStringLiteral("V"),
                     QStringLiteral(" V - Importar valor del campo "), {T::Importar, 0});
    CmOp[0] = boton(QStringLiteral("CmOp0"), QStringLiteral("Aceptar"),
                    QStringLiteral(" Ins - Exportar el valor al campo "), {T::Aceptar, 0});
    CmOp[1] = boton(QStringLiteral("CmOp1"), QStringLiteral("Cancelar"), QStringLiteral(" Esc - Cancelar"),
                    {T::Cancelar, 0});
    // Accept is the default button.
    CmOp[0]->setDefault(true);
    for (QPushButton* b : Number)
        b->setFixedSize(Pixeles(660), Pixeles(480));
    for (QPushButton* b : Operator)
        b->setFixedSize(Pixeles(660), Pixeles(480));
    for (QPushButton* b : {PDecimal, Percent, Cancel, CancelEntry, Importar})
        b->setFixedSize(Pixeles(660), Pixeles(480));

    Readout = new QLabel(this);
    Readout->setObjectName(QStringLiteral("Readout"));
    Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Readout->setAutoFillBackground(true);
    Readout->setMinimumHeight(Pixeles(450));
    Readout->setFont(FuenteWindows(QStringLiteral("Ms Sans Serif"), 12, true));
    Readout->setContentsMargins(4, 0, 6, 0);

    // The conversion label is created hidden and nothing here shows it.
    ImEuro = new QLabel(this);
    ImEuro->setObjectName(QStringLiteral("ImEuro"));
    ImEuro->setToolTip(QStringLiteral(" Conversiones Ptas-Euros "));
    ImEuro->hide();

    Ln[0] = new QFrame(this);
    Ln[0]->setObjectName(QStringLiteral("Ln0"));
    Ln[0]->setFrameShape(QFrame::HLine);

    // The readout spans all five columns. Digits form a 7-8-9 / 4-5-6 / 1-2-3 pad with 0, decimal
    // and operator 4 below. Column 3 holds the other operators and column 4 the clear, percent and
    // import keys. A line and the accept/cancel row sit at the bottom.
    auto* rejilla = new QGridLayout(this);
    rejilla->setSpacing(4);
    rejilla->addWidget(Readout, 0, 0, 1, 5);
    const int filas[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 3; ++c)
            rejilla->addWidget(Number[filas[f][c]], f + 1, c);
    rejilla->addWidget(Number[0], 4, 0);
    rejilla->addWidget(PDecimal, 4, 1);
    rejilla->addWidget(Operator[4], 4, 2);
    rejilla->addWidget(Operator[0], 1, 3);
    rejilla->addWidget(Operator[2], 2, 3);
    rejilla->addWidget(Operator[3], 3, 3);
    rejilla->addWidget(Operator[1], 4, 3);
    rejilla->addWidget(Cancel, 1, 4);
    rejilla->addWidget(CancelEntry, 2, 4);
    rejilla->addWidget(Percent, 3, 4);
    rejilla->addWidget(Importar, 4, 4);
    rejilla->addWidget(Ln[0], 5, 0, 1, 5);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmOp[0]);
    botones->addWidget(CmOp[1]);
    rejilla->addLayout(botones, 6, 0, 1, 5);
    // The window takes its layout's size and cannot be resized.
    rejilla->setSizeConstraint(QLayout::SetFixedSize);

    RutinasMnt::AspectoForm(app_, this, 0, 0, true, false);
    for (QPushButton* b : Number)
        PonerColorFondo(b, app_.ColorFondo);
    PonerColorFondo(PDecimal, app_.ColorFondo);
    for (QPushButton* b : Operator)
        PonerColorFondo(b, app_.ColorCampo);
    for (QPushButton* b : {Percent, Cancel, CancelEntry, Importar})
        PonerColorFondo(b, app_.ColorCampo);
    PonerColorTexto(Readout, app_.ColorBlanco);
    PonerColorFondo(Readout, app_.ColorAcento);
    PonerColorFondo(CmOp[0], app_.ColorBoton);
    PonerColorFondo(CmOp[1], app_.ColorBoton);
    PonerColorTexto(Ln[0], app_.ColorTexto);

    Actualizar();
}

// Runs modally through the prompter. With no parent, the active window is used as parent.
// `Form_Activate` runs before exec, so the buttons' states are set first.
void Calculadora::Mostrar(AppState& app, const QString& valor, QWidget* parent)
{
    Calculadora ventana(app, valor, parent ? parent : QApplication::activeWindow());
    ventana.Form_Activate();
    app.prompter().exec(ventana);
}

// Runs once, here or on the first show. When the field's value is not a number, import and accept
// are disabled, so the window can only be cancelled.
void Calculadora::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    Importar->setEnabled(motor_.ValorNumerico());
    CmOp[0]->setEnabled(motor_.ValorNumerico());
}

void Calculadora::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

void Calculadora::Actualizar() { Readout->setText(motor_.Readout()); }

QPushButton* Calculadora::BotonDe(const PulsacionCalculadora& p) const
{
    switch (p.tecla) {
    case TeclaCalculadora::Number: return Number[std::size_t(p.indice)];
    case TeclaCalculadora::PDecimal: return PDecimal;
    case TeclaCalculadora::Operator: return Operator[std::size_t(p.indice)];
    case TeclaCalculadora::Percent: return Percent;
    case TeclaCalculadora::Cancel: return Cancel;
    case TeclaCalculadora::CancelEntry: return CancelEntry;
    case TeclaCalculadora::Importar: return Importar;
    case TeclaCalculadora::Aceptar: return CmOp[0];
    case TeclaCalculadora::Cancelar: return CmOp[1];
    case TeclaCalculadora::Ninguna: break;
    }
    return nullptr;
}

// A disabled key does nothing, even when pressed from the keyboard.
void Calculadora::Clic(const PulsacionCalculadora& p)
{
    QPushButton* b = BotonDe(p);
    if (b && !b->isEnabled())
        return;
    switch (p.tecla) {
    case TeclaCalculadora::Ninguna: return;
    case TeclaCalculadora::Cancelar: reject(); return;
    case TeclaCalculadora::Aceptar: {
        bool division = false;
        const QString valor = motor_.Aceptar(&division);
        // The readout is updated before the warning so the value being returned is on screen.
        // After a division by zero the window still accepts with that readout.
        Actualizar();
        if (division)
            app_.prompter().ask({MensajeDivision, MsgButtons::Ok, MsgIcon::Exclamation, windowTitle()});
        app_.ValorRetorno = valor;
        accept();
        return;
    }
    default: break;
    }
    const bool bien = motor_.Pulsar(p);
    Actualizar();
    if (!bien)
        app_.prompter().ask({MensajeDivision, MsgButtons::Ok, MsgIcon::Exclamation, windowTitle()});
}

// "*" tells the caller that no value was accepted. QDialog also calls this when the window is
// closed from its title bar.
void Calculadora::reject()
{
    app_.ValorRetorno = QStringLiteral("*");
    QDialog::reject();
}

// Focus moves to the button so it shows which key acted. Returns false for a character with no
// button or a disabled button.
bool Calculadora::Teclear(QChar c)
{
    const PulsacionCalculadora p = MotorCalculadora::TeclaDeCaracter(c);
    QPushButton* b = BotonDe(p);
    if (!b || !b->isEnabled())
        return false;
    b->setFocus();
    Clic(p);
    return true;
}

// Insert, Return and Enter accept; Esc cancels. Both always have a button, so b is never null
// here.
bool Calculadora::TeclaEspecial(int qtKey)
{
    PulsacionCalculadora p;
    switch (qtKey) {
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter: p.tecla = TeclaCalculadora::Aceptar; break;
    case Qt::Key_Escape: p.tecla = TeclaCalculadora::Cancelar; break;
    default: return false;
    }
    QPushButton* b = BotonDe(p);
    if (!b->isEnabled())
        return false;
    b->setFocus();
    Clic(p);
    return true;
}

// Every typed character is the calculator's: a key of its own acts, any other is swallowed. Focus
// keys (Tab, arrows) keep their ordinary meaning.
bool Calculadora::TeclaPulsada(QKeyEvent* event)
{
    // Ctrl and Alt combinations are left to the dialog and its shortcuts.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (TeclaEspecial(event->key()))
        return true;
    switch (event->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Swallowed so the dialog's own handling of these keys does not act when their button is
    // disabled.
    case Qt::Key_Escape: return true;  // their button is disabled
    default: break;
    }
    const QString texto = event->text();
    // Printable characters with no key still end up swallowed, because the result of `Teclear` is
    // ignored.
    if (texto.isEmpty() || !texto.front().isPrint())
        return false;
    Teclear(texto.front());
    return true;
}

// Installed on every button, so a key press goes through the same handling whether focus is on a
// button or on the dialog.
bool Calculadora::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && TeclaPulsada(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void Calculadora::keyPressEvent(QKeyEvent* event)
{
    if (TeclaPulsada(event))
        return;
    QDialog::keyPressEvent(event);
}

// The window given by the keyboard becomes the calculator's parent each time a field opens it.
void ConectarCalculadora(TecladoCampos& teclado)
{
    teclado.MostrarCalculadora = [&app = teclado.App(), ventana = teclado.Ventana()](const QString& valor) {
        Calculadora::Mostrar(app, valor, ventana);
    };
}
