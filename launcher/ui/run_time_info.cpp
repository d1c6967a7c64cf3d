/*
 * Builds the fixed-size window shown when the database engine check fails, then waits for one of
 * three things: Esc, F1, or a left click on one of the two links. The caller passes the failure
 * text with setTag before showing the window; the first showEvent copies it into LbError, which
 * starts hidden, and F1 shows or hides it. Both links carry the same customer-area page in their
 * "Tag" property, which is read once in the constructor. A click is caught by the window's
 * eventFilter, which passes it to lbWeb_Click; that opens the page and closes the window with
 * reject.
 */
#include "launcher/ui/run_time_info.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "launcher/rutinas_vro_inicio.h"
#include "launcher/ui/imagenes_vro.h"
#include "launcher/ui/rutinas_vro_ventanas.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Vro {

namespace {
const QColor kNaranja(0xFF, 0x80, 0x00);  // &H0080FF
const QColor kRojo(0xC0, 0x00, 0x00);     // &H0000C0

// Builds every body-text label the same way: word-wrapped, in Verdana 9, owned by `padre`.
QLabel* Texto(const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setFont(FuenteWindows(QStringLiteral("Verdana"), 9));
    return l;
}
}  // namespace

RunTimeInfo::RunTimeInfo(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("RunTimeInfo"));
    setWindowTitle(QStringLiteral("  Información para nuestros clientes"));
    // Together with SetFixedSize below, this keeps the window at the size its layout asks for, so
    // the user cannot resize it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ImApli = new QLabel(this);
    ImApli->setObjectName(QStringLiteral("ImApli"));
    ImApli->setPixmap(ImagenesVro::Marca(QSize(56, 56)));
    Lb[0] = new QLabel(QStringLiteral("FENDRAL"), this);
    Lb[0]->setFont(FuenteWindows(QStringLiteral("Arial"), 21.75, true));
    PonerColorTexto(Lb[0], ImagenesVro::ColorMarca);

    // The library is there (without it no program of the suite starts): it is what it does that fails.
    Lb[1] = Texto(QStringLiteral("Faltan componentes del sistema necesarios para el correcto funcionamiento de "
                                 "nuestro programa: la biblioteca de bases de datos SQLCipher no funciona, es "
                                 "necesario volver a instalar en su equipo el paquete libsqlcipher0 de Debian."),
                  this);
    Lb[2] = Texto(QStringLiteral("Puede consultar cómo instalarlo en nuestra página web, accediendo en el apartado"),
                  this);
    // The fragments that sit beside a link turn wrapping off again, so each stays on a single line
    // next to its link instead of breaking inside the row.
    auto* continuacion = Texto(QStringLiteral("o pulsando sobre el"), this);
    continuacion->setWordWrap(false);
    Lb[3] = Texto(QStringLiteral("siguiente enlace: "), this);
    Lb[3]->setWordWrap(false);

    // Read once here. Both links store the same page, so a later change to the settings file does
    // not reach an open window.
    const QString pagina = RutinasVroInicio::AreaClientes(app_);
    lbWeb[0] = new QLabel(QStringLiteral("AREA de CLIENTES - Utilidades"), this);
    lbWeb[1] = new QLabel(QStringLiteral("Biblioteca de bases de datos (libsqlcipher0)"), this);
    for (int i = 0; i < 2; ++i) {
        QLabel* l = lbWeb[i];
        l->setObjectName(QStringLiteral("lbWeb_%1").arg(i));
        l->setFont(FuenteWindows(QStringLiteral("Verdana"), 9, true));
        PonerColorTexto(l, kNaranja);
        l->setCursor(Qt::PointingHandCursor);
        // lbWeb_Click opens this stored value, not the label's visible text.
        l->setProperty("Tag", pagina);
        l->setToolTip(QStringLiteral(" Acceder a ...  ") + pagina);
        l->installEventFilter(this);
    }
    // Runs only after Lb[3] exists, so that all four Lb entries get their names.
    for (int i = 0; i < 4; ++i)
        Lb[i]->setObjectName(QStringLiteral("Lb_%1").arg(i));

    LbError = new QLabel(this);
    LbError->setObjectName(QStringLiteral("LbError"));
    LbError->setFont(FuenteWindows(QStringLiteral("Verdana"), 9, true));
    PonerColorTexto(LbError, kRojo);
    LbError->hide();

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(ImApli);
    cabecera->addSpacing(10);
    cabecera->addWidget(Lb[0]);
    cabecera->addStretch();
    auto* enlace0 = new QHBoxLayout;
    enlace0->addWidget(lbWeb[0]);
    enlace0->addWidget(continuacion);
    enlace0->addStretch();
    auto* enlace1 = new QHBoxLayout;
    enlace1->addWidget(Lb[3]);
    enlace1->addWidget(lbWeb[1]);
    enlace1->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(18, 14, 18, 14);
    principal->addLayout(cabecera);
    principal->addSpacing(8);
    principal->addWidget(Lb[1]);
    principal->addSpacing(6);
    principal->addWidget(Lb[2]);
    principal->addLayout(enlace0);
    principal->addLayout(enlace1);
    principal->addSpacing(6);
    principal->addWidget(LbError);
    principal->addStretch();
    // Only the two long paragraphs get a fixed width of 500 pixels. The fixed-size constraint then
    // sizes the window around that wrapped text.
    for (QLabel* l : {Lb[1], Lb[2]})
        l->setFixedWidth(500);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    // Starts empty. The text arrives on the first showEvent, so a setTag call made after
    // construction still appears.
    LbError->clear();
    // Runs after the layout is built, so the window is centred using its size hint.
    RutinasVroInicio::CentrarForm(this);
}

void RunTimeInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show copies tag_. A setTag call after that first show does not reach LbError.
    if (!activado_) {
        activado_ = true;
        LbError->setText(tag_);
    }
}

void RunTimeInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 only toggles the failure label and is not passed on.
        LbError->setVisible(!LbError->isVisible());
        return;
    }
    QDialog::keyPressEvent(event);  // Esc closes
}

bool RunTimeInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release over one of the two links counts. Every other event, including
    // other buttons, goes on to QDialog.
    for (int i = 0; i < 2; ++i)
        if (watched == lbWeb[i] && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lbWeb_Click(i);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

void RunTimeInfo::lbWeb_Click(int index)
{
    RutinasVroInicio::AbrirPagina(app_, lbWeb[index]->property("Tag").toString());
    // The window closes with reject whether or not the page could be opened, because the result of
    // AbrirPagina is ignored.
    reject();
}

}  // namespace Vro
