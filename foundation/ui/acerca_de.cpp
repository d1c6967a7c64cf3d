/*
 * Builds and shows the modal About dialog. The constructor creates a banner image, three
 * selectable plain-text labels, a separator line, a sunken system box and the print and accept
 * buttons, and locks them into a fixed-size layout. It then fills the labels through PresentarInf2
 * and applies the application's look and colours. On the first show, Form_Activate adds the
 * computer and library facts to the box. MostrarAcercaDe sets the busy cursor while the dialog is
 * built; showEvent and done put the normal cursor back.
 */
#include "foundation/ui/acerca_de.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_imp_sistema.h"
#include "foundation/rutinas_prot_sistema.h"
#include "platform/core/cursor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AcercaDe::AcercaDe(AppState& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      app_(app)
{
    setObjectName(QStringLiteral("AcercaDe"));
    setModal(true);

    Im = new QLabel(this);
    Im->setObjectName(QStringLiteral("Im"));
    Im->setPixmap(MenuConIconos::ImNom(app_.ColorAPL));

    for (int i = 0; i < 3; ++i) {
        Lb[i] = new QLabel(this);
        Lb[i]->setObjectName(QStringLiteral("Lb%1").arg(i));
        // Plain text keeps a version or contact line that contains "<" from being read as rich
        // text.
        Lb[i]->setTextFormat(Qt::PlainText);
        Lb[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    Lb[0]->setFont(FuenteWindows(QStringLiteral("Ms Sans Serif"), 10, true));

    Ln[0] = new QFrame(this);
    Ln[0]->setObjectName(QStringLiteral("Ln0"));
    Ln[0]->setFrameShape(QFrame::HLine);
    Ln[0]->setFrameShadow(QFrame::Plain);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label1->setMargin(6);
    Label1->setWordWrap(true);
    Label1->setMinimumSize(520, 100);

    Command1 = new QPushButton(QStringLiteral("Imprimir"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Cm = new QPushButton(QStringLiteral("Aceptar"), this);
    Cm->setObjectName(QStringLiteral("Cm"));
    Cm->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &AcercaDe::Command1_Click);
    connect(Cm, &QPushButton::clicked, this, &QDialog::accept);

    auto* botones = new QHBoxLayout;
    botones->addWidget(Command1);
    botones->addStretch(1);
    botones->addWidget(Cm);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(14, 12, 14, 12);
    todo->addWidget(Im, 0, Qt::AlignHCenter);
    todo->addWidget(Lb[0]);
    todo->addWidget(Lb[1]);
    todo->addWidget(Lb[2]);
    todo->addWidget(Ln[0]);
    todo->addWidget(Label1);
    todo->addLayout(botones);
    // The window's size follows the layout's size hint and cannot be dragged, so longer texts grow
    // the dialog instead of being clipped.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // Load.
    RutinasProt::PresentarInf2(app_, *this);
    // AspectoForm paints every label in ColorTexto and leaves lines alone, so the two calls after
    // it must come later: they override the system box colours and give the separator its colour.
    RutinasMnt::AspectoForm(app_, this, 0, 0, /*fuente=*/false, /*fondo=*/true);
    PonerColorTexto(Label1, app_.ColorTextoCampo);
    PonerColorFondo(Label1, app_.ColorFondo);
    PonerColorTexto(Ln[0], app_.ColorTexto);
}

QString AcercaDe::TextoSistema(const QString& nombreOrdenador, const QString& versionSistema,
                               const QString& versionQt)
{
    // With inputs "PC1", "6.5" and "6.4" this yields "PC1", an empty line, "Versión del sistema =
    // 6.5     ...........    " and "Versión de Qt = 6.4", joined by newlines with no trailing one.
    return QStringList{nombreOrdenador, QString(),
                       QStringLiteral("Versión del sistema = ") + versionSistema
                           + QStringLiteral("     ...........    "),
                       QStringLiteral("Versión de Qt = ") + versionQt}
        .join(QLatin1Char('\n'));
}

void AcercaDe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // MostrarAcercaDe left the busy cursor on while the dialog was being built.
    Cursor::Normal();
    Form_Activate();
}

void AcercaDe::Form_Activate()
{
    // Once: a window activated again must not repeat the lines.
    if (activada_)
        return;
    activada_ = true;
    RutinasImp::VersionFichero qt;
    RutinasImp::LeerVersionFichero(RutinasImp::FicheroBibliotecaQt(), qt);
    // Any text already in the box is kept, and the facts follow it on a new line; an empty box
    // gets no leading newline.
    QString texto = Label1->text();
    if (!texto.isEmpty())
        texto += QLatin1Char('\n');
    Label1->setText(texto + TextoSistema(RutinasProt::NombreOrdenador(),
                                         RutinasProt::VersionSistema(), qt.texto()));
}

void AcercaDe::Command1_Click()
{
    RutinasImp::ImprimirVentana(app_, this);
}

void AcercaDe::done(int result)
{
    // Runs for Aceptar, Esc and the close button alike, so the cursor is restored however the
    // dialog ends.
    Cursor::Normal();
    QDialog::done(result);
}

void MostrarAcercaDe(AppState& app, QWidget* parent)
{
    Cursor::Espera();
    // The dialog lives on the stack and is destroyed when this function returns.
    AcercaDe ventana(app, parent);
    app.prompter().exec(ventana);
    Cursor::Normal();
}

namespace RutinasProt {

void PresentarInf2(const AppState& app, AcercaDe& ventana)
{
    const TextosAcercaDe t = TextosInf2(app);
    ventana.Lb[0]->setText(t.version);
    ventana.Lb[1]->setText(t.contacto);
    ventana.Lb[2]->setText(t.aviso);
    // The caption is derived from the application id and the title the window has at this point.
    ventana.setWindowTitle(CaptionAcercaDe(app.IdAplicacion, ventana.windowTitle()));
}

}  // namespace RutinasProt
