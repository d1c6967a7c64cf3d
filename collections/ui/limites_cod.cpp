/*
 * Client-code range windows with two limits. LimitesCodigos builds the frame, the Desde and Hasta
 * fields, the hidden list picture and the two buttons. A subclass adds its own controls and then
 * must call Preparar, which wires tab order, TecladoCampos and its callbacks, field descriptors,
 * the look and field help. The first show defers Form_Activate to the event loop to fill in the
 * initial limits. "&Aceptar" checks the pair with FaltaLimite, asks the subclass's Resultado for
 * the answer and leaves it in ValorRetorno; every other way out passes through reject, which
 * empties it. campoIcono_ links the focus callback, Ctrl+L and the picture click to the limit the
 * picture stands beside.
 */
#include "collections/ui/limites_cod.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// ---- The shared window ----------------------------------------------------------------------------

LimitesCodigos::LimitesCodigos(AppState& app, const QString& nombre, QSize twips, const QRect& marco,
                               QWidget* parent)
    : QDialog(parent), app_(app), nombre_(nombre)
{
    setObjectName(nombre);
    setWindowTitle(QStringLiteral("Seleccionar Clientes ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(twips.width()), Pixeles(twips.height()));
    // Starts empty, so a window closed without accepting leaves "" for the caller.
    app_.ValorRetorno = QString();

    auto* forma = new QFrame(this);
    forma->setObjectName(QStringLiteral("Shape1"));
    forma->setFrameShape(QFrame::Box);
    forma->setGeometry(RectTwips(marco.x(), marco.y(), marco.width(), marco.height()));
    // The focus frame stays hidden until Preparar hands it to TecladoCampos.
    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    FormBuilder f(*this);
    const char* textos[2] = {"Desde", "Hasta"};
    for (int i = 0; i < 2; ++i) {
        // Fields are placed relative to marco: for LimitesCod's frame at (120,120), Desde goes at
        // (1440,405) and Hasta 480 twips lower at (1440,885), each with its label at x 480.
        Cmp[i] = f.lineEdit(QStringLiteral("Cmp%1").arg(i),
                            RectTwips(marco.x() + 1320, marco.y() + 285 + i * 480, 1500, 315));
        f.captionLeftOf(*Cmp[i], QString::fromLatin1(textos[i]), Pixeles(marco.x() + 360));
    }
    ImBrw = new QLabel(this);
    ImBrw->setObjectName(QStringLiteral("ImBrw"));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    ImBrw->setCursor(Qt::PointingHandCursor);
    ImBrw->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
    ImBrw->resize(Pixeles(240), Pixeles(240));
    ImBrw->hide();
    // The filter routes clicks on the picture to eventFilter, since a QLabel has no clicked
    // signal.
    ImBrw->installEventFilter(this);

    const char* botones[2] = {"&Salir", "&Aceptar"};
    for (int i = 0; i < 2; ++i) {
        CmOp[i] = new QPushButton(QString::fromLatin1(botones[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    // Side by side at the bottom right, "&Aceptar" first.
    const int y = twips.height() - 690;
    CmOp[1]->setGeometry(RectTwips(twips.width() - 3420, y, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(twips.width() - 1800, y, 1500, 450));
}

void LimitesCodigos::Preparar()
{
    // Tab runs Desde, Hasta, "&Aceptar", "&Salir", matching the left-to-right order of the
    // buttons.
    setTabOrder(Cmp[0], Cmp[1]);
    setTabOrder(Cmp[1], CmOp[1]);
    setTabOrder(CmOp[1], CmOp[0]);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { Selectores::PedirAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) {
        // The list button 45 twips right of the field and 15 above its top.
        const QRect g = Cmp[i]->geometry();
        // QRect::right is the last pixel of the field, so right() + 1 is the first pixel past it,
        // and the 45-twip gap is added from there.
        ImBrw->move(g.right() + 1 + Pixeles(45), g.top() - Pixeles(15));
        ImBrw->setVisible(Cmp[i]->isEnabled());
        // A disabled field hides the picture and leaves campoIcono_ pointing at the last enabled
        // limit.
        if (Cmp[i]->isEnabled())
            campoIcono_ = i;
    };
    OpcionesCampo opciones;
    opciones.marco = true;
    for (int i = 0; i < 2; ++i) {
        // Each field is installed under its index, so TeclaPropia and AlEntrar receive 0 for Desde
        // and 1 for Hasta.
        Teclado->Instalar(Cmp[i], i, opciones);
        RutinasMnt::DefineCampo(app_, Cmp[i], i, i == 0 ? QStringLiteral("Desde") : QStringLiteral("Hasta"),
                                QStringLiteral("A09  "), QStringLiteral("@"));
    }
    RutinasMnt::AspectoForm(app_, this);
    for (int i = 0; i < 2; ++i)
        RutinasMnt::PonerAyudaCampo(app_, nombre_, i, Cmp[i]);
}

void LimitesCodigos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The zero-delay timer runs Form_Activate after the show has finished; activada_ keeps a later
    // re-show from resetting limits the user typed.
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void LimitesCodigos::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    Cmp[0]->clear();
    // Runs only once, so these initial limits are set only on the first show.
    Cmp[1]->setText(QStringLiteral("ZZZZZZZZZ"));
    Cursor::Normal();
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

bool LimitesCodigos::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Only Shift, Ctrl and Alt are considered, so the keypad flag on keypad Enter still counts as
    // Enter with no modifier.
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (ke->key() == Qt::Key_L && estado == Qt::ControlModifier) {
        // Ctrl+L browses for the field that has the key, even if the picture was last shown beside
        // the other limit.
        campoIcono_ = indice;
        ImBrw_Click();
        return true;
    }
    if (ke->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Enter on Desde returns false and is left to TecladoCampos; only Enter on Hasta accepts.
    if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !estado && indice == 1) {
        CmOp_Click(1);
        return true;
    }
    return false;
}

void LimitesCodigos::ImBrw_Click()
{
    // With no clients there is nothing to list, and focus stays where it is.
    if (!RutinasMnt::HayContribuyentes(app_))
        return;
    QLineEdit* campo = Cmp[campoIcono_];
    // The trimmed text is the picker's starting point; an empty answer leaves the field as it was.
    const QString codigo = Selectores::PedirBrw(app_, QStringLiteral("EntradaDatos"), campo->text().trimmed());
    if (!codigo.isEmpty())
        campo->setText(codigo);
    RutinasGen::DevolverFoco(campo);
}

void LimitesCodigos::CmOp_Click(int indice)
{
    if (indice == 0) {
        reject();
        return;
    }
    const QString desde = Cmp[0]->text().trimmed();
    const QString hasta = Cmp[1]->text().trimmed();
    // Two blank limits are refused with a message and focus goes back to Desde; nothing is written
    // to ValorRetorno.
    if (RutinasImp::FaltaLimite(desde, hasta)) {
        app_.prompter().info(RutinasImp::kFaltaLimite, RutinasImp::kTituloValidaciones);
        Cmp[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    app_.ValorRetorno = Resultado(desde, hasta);
    accept();
}

// Esc, "&Salir" and the title bar's close button all end here, so every way out except "&Aceptar"
// leaves "".
void LimitesCodigos::reject()
{
    app_.ValorRetorno = QString();
    QDialog::reject();
}

bool LimitesCodigos::eventFilter(QObject* objeto, QEvent* evento)
{
    // The action fires on the release of the left button, as a click does, and the event is
    // consumed.
    if (objeto == ImBrw && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        ImBrw_Click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- The client list's window -----------------------------------------------------------------------

LimitesCod::LimitesCod(AppState& app, QWidget* parent)
    : LimitesCodigos(app, Nombre, QSize(7440, 2520), QRect(120, 120, 4200, 1440), parent)
{
    // The frame of LimitesCod covers 120–4320 twips, so the order options start to its right at x
    // 4560.
    FormBuilder f(*this);
    QLabel* clasificado = f.caption(QStringLiteral("&Clasificado por :"), RectTwips(4560, 150, 2760, 285),
                                    QStringLiteral("LbClasificado"), true);
    const QString textos[] = {QStringLiteral("N.I.F."), QStringLiteral("Apellidos y nombre"), QStringLiteral("Código")};
    for (int i = 0; i < 3; ++i) {
        Op[i] = new QRadioButton(textos[i], this);
        Op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        Op[i]->setGeometry(RectTwips(4680, 480 + i * 360, 2640, 300));
    }
    Op[2]->setChecked(true);
    // The buddy makes Alt+C focus "Código", the option chosen at first.
    clasificado->setBuddy(Op[2]);
    setTabOrder(Op[0], Op[1]);
    setTabOrder(Op[1], Op[2]);

    // Preparar runs only once Op exists, and the option text colour is set after it, so it comes
    // after the look.
    Preparar();
    for (QRadioButton* o : Op) {
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, app_.ColorTexto);
        o->setPalette(p);
    }
}

RutinasImp::OrdenClientes LimitesCod::Orden() const
{
    if (Op[0]->isChecked())
        return RutinasImp::OrdenClientes::Nif;
    if (Op[1]->isChecked())
        return RutinasImp::OrdenClientes::Apellido1;
    // "Código" is also the answer when no option is checked.
    return RutinasImp::OrdenClientes::Codigo;
}

QString LimitesCod::Resultado(const QString& desde, const QString& hasta) const
{
    return RutinasImp::ResultadoLimitesCod({desde, hasta, Orden()});
}
