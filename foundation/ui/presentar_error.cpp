/*
 * Builds and runs the error report dialog: a coloured header whose warning picture blinks every
 * half second, five value labels for the caller to fill with where the error happened, a box for
 * the user's comment, and mail and fax buttons. Mensaje joins the labels and the comment into one
 * CR LF text. OpEMail sends that text to the support address read from the ini file. OpFax keeps
 * it in textoFax_, and GenerarHojaFax then writes it under a fax header into the temp folder and
 * opens it.
 */
#include "foundation/ui/presentar_error.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mail.h"
#include "platform/core/legacy_error.h"
#include "platform/core/cursor.h"

#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every line break of a text as CR LF, whatever it was typed or stored with.
QString conCrLf(QString texto)
{
    // CR LF pairs are first reduced to LF so the last step does not double them: "a\r\nb\rc"
    // becomes "a\nb\nc" and then "a\r\nb\r\nc".
    texto.replace(kCrLf, QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), kCrLf);
    return texto;
}

// Text roles are set only for a valid texto and fill roles only for a valid fondo, so passing a
// default QColor() leaves that half of the palette untouched. A background also turns on autofill,
// without which a plain widget would not paint it.
void pintar(QWidget* w, const QColor& texto, const QColor& fondo = {})
{
    QPalette p = w->palette();
    if (texto.isValid()) {
        p.setColor(QPalette::WindowText, texto);
        p.setColor(QPalette::Text, texto);
        p.setColor(QPalette::ButtonText, texto);
    }
    if (fondo.isValid()) {
        p.setColor(QPalette::Window, fondo);
        p.setColor(QPalette::Base, fondo);
        p.setColor(QPalette::Button, fondo);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

// The plain text format means that a message containing '<' is shown as typed and never read as
// rich text.
QLabel* etiqueta(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

PresentarError::PresentarError(AppState& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      app_(app)
{
    setObjectName(QStringLiteral("PresentarError"));
    setModal(true);

    // When the ini file has no phone number, the title ends at "teléfono" with no space after it.
    const QString telefono = RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("Fabricante"),
                                                 QStringLiteral("Telefono"));
    QString caption = QStringLiteral("Información - Llame al teléfono");
    if (!telefono.isEmpty())
        caption += QLatin1Char(' ') + telefono;
    setWindowTitle(caption);

    // Header strip with the blinking picture and the heading.
    Label4 = new QFrame(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto* cabecera = new QHBoxLayout(Label4);
    cabecera->setContentsMargins(12, 8, 12, 8);
    Im[0] = etiqueta({}, Label4);
    Im[0]->setObjectName(QStringLiteral("Im0"));
    Im[0]->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // The picture's space is kept while it is hidden, so the blinking does not make the heading
    // shift sideways every half second.
    QSizePolicy sp = Im[0]->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    Im[0]->setSizePolicy(sp);
    Lb[0] = etiqueta(QStringLiteral("Se ha detectado algún problema en:"), Label4);
    QFont negrita = Lb[0]->font();
    negrita.setBold(true);
    negrita.setPointSizeF(negrita.pointSizeF() * 1.2);
    Lb[0]->setFont(negrita);
    cabecera->addWidget(Im[0]);
    cabecera->addWidget(Lb[0], 1);

    // Where the error happened.
    auto* cuerpo = new QGridLayout;
    cuerpo->setContentsMargins(12, 10, 12, 4);
    cuerpo->setColumnStretch(1, 1);
    cuerpo->setHorizontalSpacing(10);
    const QString captions[4] = {QStringLiteral("Aplicación"), QStringLiteral("Pantalla / Módulo"),
                                 QStringLiteral("Rutina"), QStringLiteral("Número de Error")};
    // There are five value labels but only four captions: LbMsg[4] has no caption and spans both
    // columns below the others.
    for (int i = 0; i < 5; ++i) {
        LbMsg[i] = etiqueta({}, this);
        LbMsg[i]->setObjectName(QStringLiteral("LbMsg%1").arg(i));
        LbMsg[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        LbMsg[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        LbMsg[i]->setMinimumHeight(22);
    }
    for (int i = 0; i < 4; ++i) {
        Lb[i + 1] = etiqueta(captions[i], this);
        cuerpo->addWidget(Lb[i + 1], i, 0);
        cuerpo->addWidget(LbMsg[i], i, 1);
    }
    LbMsg[4]->setWordWrap(true);
    LbMsg[4]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbMsg[4]->setMinimumHeight(80);
    cuerpo->addWidget(LbMsg[4], 4, 0, 1, 2);

    Lb[5] = etiqueta(QStringLiteral(
                         "Informe en el recuadro de abajo lo que estaba haciendo antes de producirse "
                         "el error. Su información puede ayudarnos a resolver más rápidamente el "
                         "problema. Gracias."),
                     this);
    Lb[5]->setWordWrap(true);
    cuerpo->addWidget(Lb[5], 5, 0, 1, 2);

    Cmp[0] = new QPlainTextEdit(this);
    Cmp[0]->setObjectName(QStringLiteral("Cmp0"));
    Cmp[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Cmp[0]->setTabChangesFocus(true);
    Cmp[0]->setFixedHeight(90);
    cuerpo->addWidget(Cmp[0], 6, 0, 1, 2);

    Cm[0] = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cm[1] = new QPushButton(QStringLiteral("&Email ..."), this);
    Cm[2] = new QPushButton(QStringLiteral("&Fax ..."), this);
    for (int i = 0; i < 3; ++i) {
        Cm[i]->setObjectName(QStringLiteral("Cm%1").arg(i));
        // With auto-default off, none of these buttons becomes the dialog's default when it takes
        // the focus, so Enter does not press it.
        Cm[i]->setAutoDefault(false);
    }
    Label2 = etiqueta(
        QStringLiteral("<< - Pulse este botón si desea enviar un Email para informar del error."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = etiqueta(
        QStringLiteral("<- Pulse este botón si desea preparar un Fax para informar de este error."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cuerpo->addWidget(Cm[1], 7, 0);
    cuerpo->addWidget(Label2, 7, 1);
    cuerpo->addWidget(Cm[2], 8, 0);
    cuerpo->addWidget(Label1, 8, 1);
    // The fax button and its hint are laid out but hidden, so only the mail row shows.
    Cm[2]->hide();
    Label1->hide();

    // Button strip.
    Label3 = new QFrame(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* pie = new QHBoxLayout(Label3);
    pie->setContentsMargins(12, 6, 12, 6);
    pie->addStretch(1);
    pie->addWidget(Cm[0]);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(Label4);
    todo->addLayout(cuerpo);
    todo->addSpacing(8);
    todo->addWidget(Label3);
    todo->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(600);
    // Because the layout fixes the dialog to its content's size, these minimum widths (570 for the
    // description, 420 for the others) are what set the dialog's width.
    for (int i = 0; i < 5; ++i)
        LbMsg[i]->setMinimumWidth(i == 4 ? 570 : 420);

    connect(Cm[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Cm[1], &QPushButton::clicked, this, &PresentarError::OpEMail);
    connect(Cm[2], &QPushButton::clicked, this, &PresentarError::OpFax);

    aplicarColores();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &PresentarError::parpadear);
    Timer1->start();
}

PresentarError::~PresentarError() = default;

// Paints in the theme colours from AppState: captions in the text colour, value labels and the
// comment box as fields, and both strips in the accent colour with white text.
void PresentarError::aplicarColores()
{
    for (int i = 1; i <= 5; ++i)
        pintar(Lb[i], app_.ColorTexto);
    for (QLabel* l : LbMsg)
        pintar(l, app_.ColorTextoCampo, app_.ColorCampo);
    pintar(Cmp[0], app_.ColorTextoCampo, app_.ColorCampo);
    pintar(Cm[0], {}, app_.ColorBoton);
    pintar(Cm[1], {}, app_.ColorBoton);
    pintar(Label4, {}, app_.ColorAcento);
    pintar(Label3, app_.ColorBlanco, app_.ColorAcento);
    pintar(Lb[0], app_.ColorBlanco);
}

void PresentarError::parpadear()
{
    Im[0]->setVisible(!Im[0]->isVisible());
}

void PresentarError::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Cursor::Normal();
}

// Cancel, the close box, accept and reject all end in done, so the blink timer stops before the
// dialog goes away.
void PresentarError::done(int result)
{
    Timer1->stop();
    QDialog::done(result);
}

// Builds fixed labelled lines, with two blank lines between the routine and the error number. The
// multi-line parts (the description and the comment) go through conCrLf, so the whole text uses a
// single kind of line break.
QString PresentarError::Mensaje() const
{
    QStringList lineas;
    lineas << QStringLiteral("Se ha detectado algún problema en:") << QString()
           << QStringLiteral("Aplicación ...  ") + LbMsg[0]->text()
           << QStringLiteral("Pantalla .....  ") + LbMsg[1]->text()
           << QStringLiteral("Rutina .......  ") + LbMsg[2]->text() << QString() << QString()
           << QStringLiteral("Nº Error .....  ") + LbMsg[3]->text() << QString()
           << conCrLf(LbMsg[4]->text()) << QString() << QStringLiteral("Comentario: ")
           << conCrLf(Cmp[0]->toPlainText());
    return lineas.join(kCrLf);
}

void PresentarError::OpEMail()
{
    const QString soporte = RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("Fabricante"),
                                                QStringLiteral("Soporte"));
    // A blank support entry leaves the recipient list empty, and EnviarMail is still called with
    // the subject and the body.
    std::vector<RutinasMail::Destinatario> destinatarios;
    if (!soporte.trimmed().isEmpty())
        destinatarios.push_back({RutinasMail::ClaseDestinatario::To, {}, soporte.trimmed()});
    RutinasMail::EnviarMail(app_, {}, destinatarios,
                            QStringLiteral("De ") + app_.NombreEmpresa
                                + QStringLiteral(" (Informar de un problema)"),
                            Mensaje());
}

void PresentarError::OpFax()
{
    textoFax_ = Mensaje();
    GenerarHojaFax();
}

QString PresentarError::GenerarHojaFax()
{
    const QString raya = QString(44, QLatin1Char('='));
    const QString blanco = QStringLiteral(" ");
    QStringList lineas;
    lineas << blanco << blanco << raya << blanco
           << QStringLiteral("         DE :   ") + app_.NombreEmpresa << blanco
           << QStringLiteral("       PARA :   V R O") << blanco << raya << blanco
           << QStringLiteral("Fecha:   ") + app_.clock().today().toString(QStringLiteral("dd-MM-yyyy"))
           << blanco << blanco << QStringLiteral("ERROR DETECTADO:") << blanco << blanco
           << textoFax_;

    // The folder and the file name are joined by plain concatenation.
    const QString ruta = app_.locations.tempDir + QStringLiteral("Error.Txt");
    // If a LegacyError is thrown while the folders are ensured, its text is shown and an empty
    // path is returned. A file that cannot be opened has the same result.
    try {
        app_.locations.ensureExist();
    } catch (const LegacyError& e) {
        app_.prompter().info(e.description());
        return {};
    }
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        app_.prompter().info(QStringLiteral("No se ha podido crear el fichero ") + ruta
                             + QStringLiteral(".\n") + f.errorString());
        return {};
    }
    // The lines are joined with CR LF and end with one more, written as UTF-8. Any earlier
    // Error.Txt is truncated.
    f.write((lineas.join(kCrLf) + kCrLf).toUtf8());
    f.close();
    // Only a file that was written is opened for viewing, and its path is returned. OpFax ignores
    // the return value.
    RutinasGen::VerFicheroTexto(app_, ruta);
    return ruta;
}
