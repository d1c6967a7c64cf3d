/*
 * Builds the behaviour all range windows share: the constructor makes the hidden focus frame and
 * the two buttons, the derived window creates its fields with Campo and its pickers with Picker,
 * and Preparar then sets the tab order, wires the keyboard hooks and installs every field already
 * in Cmp. Preparar must therefore come after the last Campo call. The first show posts
 * Form_Activate, which either closes a window whose data could not be opened or fills the initial
 * values and focuses field 0. Esc, the close button and "&Salir" all end in Salir.
 */
#include "foundation/ui/ventana_limites.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace RutinasLimites;

VentanaLimites::VentanaLimites(AppState& app, const QString& nombre, const QString& titulo, QSize twips,
                               const QString& accion, QWidget* parent)
    : QDialog(parent), app_(app), nombre_(nombre)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is given in twips and fixed, so the window cannot be resized.
    setFixedSize(Pixeles(twips.width()), Pixeles(twips.height()));

    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[1] = new QPushButton(accion, this);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // Without auto-default, Enter in a field never presses a button; Enter is left to the
        // keyboard routines.
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    // The buttons side by side at the bottom right, the action first.
    CmOp[1]->setGeometry(RectTwips(twips.width() - 3480, twips.height() - 690, 1500, 450));
    // "&Salir" sits 1800 twips from the right edge and the action button 3480, so the two
    // 1500-wide buttons leave a 180-twip gap.
    CmOp[0]->setGeometry(RectTwips(twips.width() - 1800, twips.height() - 690, 1500, 450));
}

QLineEdit* VentanaLimites::Campo(int indice, const QRect& twips)
{
    // Cmp grows to reach `indice`, and skipped indices stay null; Preparar and Textos use every
    // entry, so each index from 0 up needs a field.
    if (static_cast<int>(Cmp.size()) <= indice)
        Cmp.resize(indice + 1, nullptr);
    FormBuilder f(*this);
    return Cmp[indice] = f.lineEdit(QStringLiteral("Cmp%1").arg(indice), twips);
}

QLabel* VentanaLimites::Picker(int indice, const QRect& twips)
{
    if (static_cast<int>(ImBrw.size()) <= indice)
        ImBrw.resize(indice + 1, nullptr);
    auto* imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("ImBrw%1").arg(indice));
    imagen->setGeometry(twips);
    imagen->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    imagen->setCursor(Qt::PointingHandCursor);
    imagen->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
    imagen->hide();
    // The window filters the picture's events so that a left-button release on it reaches
    // ImBrw_Click through eventFilter.
    imagen->installEventFilter(this);
    return ImBrw[indice] = imagen;
}

bool VentanaLimites::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only a left-button release on one of the pictures is consumed; every other event goes on to
    // QDialog.
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
        for (int i = 0; i < static_cast<int>(ImBrw.size()); ++i)
            if (objeto == ImBrw[i]) {
                ImBrw_Click(i);
                return true;
            }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaLimites::Preparar(int camposFecha)
{
    camposFecha_ = camposFecha;
    QWidget* anterior = nullptr;
    // The tab order follows the field indices, then the action button, then "&Salir".
    for (QWidget* w : Cmp) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }
    setTabOrder(anterior, CmOp[1]);
    setTabOrder(CmOp[1], CmOp[0]);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    // The window's own keys come first. Esc leaves the window. Enter with no modifier in a date
    // field (index below camposFecha_) is consumed either way, and the focus moves on only when
    // the date completes. Keys that return false go on to the common routines.
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) {
        const int tecla = ke->key();
        const bool sinModificador = !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (TeclaPropia(i, ke))
            return true;
        if (tecla == Qt::Key_Escape) {
            Salir();
            return true;
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && sinModificador && i < camposFecha_) {
            if (IntroEnCampo(i)) {
                // TeclasNavegacion takes the key code by reference and clears it, so a local copy
                // of Return is passed to move to the next control.
                int avance = Qt::Key_Return;
                RutinasGen::TeclasNavegacion(Cmp[i], avance, Qt::NoModifier);
            }
            return true;
        }
        return false;
    };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    // A date left for another field or a button is taken as Enter takes it ("0101" is "01-01");
    // a text that is no date stays as typed, for the button's check to name.
    Teclado->AlSalir = [this](int i) {
        if (i < camposFecha_)
            if (const std::optional<QString> fecha = CompletarFechaLimite(Cmp[i]->text()))
                Cmp[i]->setText(*fecha);
    };
    // Every field gets the focus frame, and filtering and entry selection keep their defaults.
    OpcionesCampo opciones;
    opciones.marco = true;
    for (int i = 0; i < static_cast<int>(Cmp.size()); ++i)
        Teclado->Instalar(Cmp[i], i, opciones);
    RutinasMnt::AspectoForm(app_, this);
    PonerAyudas();
}

void VentanaLimites::PonerAyudas()
{
    for (int i = 0; i < static_cast<int>(Cmp.size()); ++i)
        RutinasMnt::PonerAyudaCampo(app_, nombre_, i, Cmp[i]);
}

void VentanaLimites::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The zero timer runs Form_Activate once the show has finished and control is back in the
    // event loop; activada_ stops later shows from posting it again.
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void VentanaLimites::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    // A window that could not be opened closes through QDialog::reject directly, bypassing Salir.
    if (!abierta_) {
        QDialog::reject();
        return;
    }
    PrimeraActivacion();
}

void VentanaLimites::PrimeraActivacion()
{
    const std::vector<QString> v = ValoresIniciales();
    // Extra initial values are ignored, and fields without one keep their text.
    for (std::size_t i = 0; i < v.size() && i < Cmp.size(); ++i)
        Cmp[i]->setText(v[i]);
    Cursor::Normal();
    Enfocar(0);
}

std::vector<QString> VentanaLimites::Textos() const
{
    std::vector<QString> t;
    for (const QLineEdit* c : Cmp)
        t.push_back(c->text());
    return t;
}

void VentanaLimites::Enfocar(int indice)
{
    // Out-of-range indices are ignored, so a check whose focus index names no field focuses
    // nothing.
    if (indice >= 0 && indice < static_cast<int>(Cmp.size()))
        Cmp[indice]->setFocus(Qt::OtherFocusReason);
}

bool VentanaLimites::Aceptada(const Comprobacion& c)
{
    if (c.Correcta())
        return true;
    app_.prompter().info(c.Mensaje, c.Titulo);
    Enfocar(c.Foco);
    return false;
}

void VentanaLimites::CmOp_Click(int indice)
{
    if (indice == 0)
        Salir();
    else if (indice == 1)
        Accion();
}

void VentanaLimites::Salir()
{
    app_.ValorRetorno = QString();
    QDialog::reject();
}

void VentanaLimites::reject()
{
    // Once the window is open, a reject from the dialog itself (Esc, the close button) also goes
    // through Salir, so ValorRetorno is cleared then too.
    if (!abierta_)
        QDialog::reject();
    else
        Salir();
}

bool VentanaLimites::IntroEnCampo(int indice)
{
    return PonerFecha(indice, CompletarFechaLimite(Cmp[indice]->text()));
}

bool VentanaLimites::PonerFecha(int indice, const std::optional<QString>& fecha)
{
    QLineEdit* campo = Cmp[indice];
    if (fecha) {
        campo->setText(*fecha);
        return true;
    }
    // On failure the field is emptied and keeps the focus; returning false stops the Enter hook
    // from moving on.
    app_.prompter().info(kFechaIncorrecta, kTituloInformacion);
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

namespace TeclasLimites {

bool CaracterDeCodigo(QChar c)
{
    // The check compares UTF-16 code units, so only the four listed accented letters pass; for
    // example "é" is refused.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-'
           || u == u'Ç' || u == u'Ñ' || u == u'ç' || u == u'ñ';
}

bool FiltrarCodigo(QLineEdit* campo, QKeyEvent* ke)
{
    // A paste is always consumed. Clipboard characters that are not code characters are dropped,
    // and insertion stops once the text, minus the selection it replaces, reaches the limit. For
    // example, with limit 5, text "AB" and clipboard "c-d e", it inserts c, - and d, giving
    // "ABc-d". A limit of 0 or less means no limit.
    if (ke->matches(QKeySequence::Paste)) {
        const QClipboard* portapapeles = QGuiApplication::clipboard();
        if (!portapapeles)
            return true;
        const int limite = LongitudMaximaCampo(campo);
        for (QChar c : portapapeles->text()) {
            if (!CaracterDeCodigo(c))
                continue;
            if (limite > 0 && campo->text().size() - campo->selectedText().size() >= limite)
                break;
            campo->insert(QString(c));
        }
        return true;
    }
    const QString texto = ke->text();
    // Only a printable character outside the code set is swallowed (for example "/"), while
    // Backspace, arrows and other keys with empty or non-printable text pass through.
    return !texto.isEmpty() && texto[0].isPrint() && !CaracterDeCodigo(texto[0]);
}

bool EsCtrlL(QKeyEvent* ke)
{
    // Ctrl must be the only modifier, so Ctrl+Shift+L or Ctrl+Alt+L do not count.
    return ke->key() == Qt::Key_L
           && (ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
}

}  // namespace TeclasLimites
