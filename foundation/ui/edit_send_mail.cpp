/*
 * Builds the mail window, then on " &Enviar" checks the three fields and that each attachment
 * exists before handing a MailMessage to app_.mail().send. Attachments exist only as the item
 * texts of LsAdj: OpAdjuntar adds one, Delete in the list removes the current one, and Adjuntos
 * reads them back for sending. Errors go through TratarErrorMail, which turns the 32000-range
 * numbers into texts. Key presses on the two line boxes and on the list pass through eventFilter
 * first.
 */
#include "foundation/ui/edit_send_mail.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_mail.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/teclado.h"
#include "platform/mail/mail_transport.h"
#include "platform/core/cursor.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

namespace {
// Numbers passed to TratarErrorMail; TextoErrorMail holds their texts.
constexpr int kErrorInesperado = 32002;
constexpr int kNoExisteAdjunto = 32011;
}  // namespace

EditSendMail::EditSendMail(AppState& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), app_(app)
{
    setObjectName(QStringLiteral("EditSendMail"));
    setWindowTitle(QStringLiteral("Generar E-Mail"));
    setModal(true);

    // Only the two one-line boxes get the key filter; the memo box keeps its own keys, and Tab
    // there moves the focus.
    for (int i = 0; i < 2; ++i) {
        Cmp[i] = new QLineEdit(this);
        Cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        Cmp[i]->installEventFilter(this);
    }
    Cmp2 = new QPlainTextEdit(this);
    Cmp2->setObjectName(QStringLiteral("Cmp2"));
    Cmp2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Cmp2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Cmp2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Cmp2->setTabChangesFocus(true);
    Cmp2->setMinimumSize(520, 220);

    // Each ampersand makes an Alt-letter shortcut that moves the focus to the label's buddy field.
    const char* const rotulos[3] = {"&Para", "A&sunto", "&M e n s a g e"};
    QWidget* const campos[3] = {Cmp[0], Cmp[1], Cmp2};
    for (int i = 0; i < 3; ++i) {
        Lb[i] = new QLabel(QString::fromUtf8(rotulos[i]), this);
        Lb[i]->setObjectName(QStringLiteral("Lb%1").arg(i));
        Lb[i]->setBuddy(campos[i]);
    }

    LsAdj = new QListWidget(this);
    LsAdj->setObjectName(QStringLiteral("LsAdj"));
    LsAdj->setSelectionMode(QAbstractItemView::SingleSelection);
    LsAdj->setMaximumHeight(80);
    LsAdj->installEventFilter(this);
    connect(LsAdj, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AbrirAdjunto(item->text()); });

    CmOp[0] = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmOp[1] = new QPushButton(QStringLiteral("&Adjuntar"), this);
    CmOp[2] = new QPushButton(QStringLiteral(" &Enviar"), this);
    for (int i = 0; i < 3; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // With auto-default off, no button becomes the default when it has the focus, so Enter in
        // a field does not click Cancel or Send.
        CmOp[i]->setAutoDefault(false);
    }
    CmVer = new QPushButton(QStringLiteral("Ver adjunto ..."), this);
    CmVer->setObjectName(QStringLiteral("CmVer"));
    CmVer->setAutoDefault(false);
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(CmOp[1], &QPushButton::clicked, this, &EditSendMail::OpAdjuntar);
    connect(CmOp[2], &QPushButton::clicked, this, &EditSendMail::OpEnviar);
    connect(CmVer, &QPushButton::clicked, this, &EditSendMail::OpVerAdjunto);

    LbEnvio = new QLabel(QStringLiteral("Enviando ..."), this);
    LbEnvio->setObjectName(QStringLiteral("LbEnvio"));
    QSizePolicy sp = LbEnvio->sizePolicy();
    // Keeping the hidden label's space stops the button row from shifting when "Enviando ..."
    // appears during a send.
    sp.setRetainSizeWhenHidden(true);
    LbEnvio->setSizePolicy(sp);
    LbEnvio->hide();

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(Lb[0], 0, 0);
    rejilla->addWidget(Cmp[0], 0, 1);
    rejilla->addWidget(Lb[1], 1, 0);
    rejilla->addWidget(Cmp[1], 1, 1);
    rejilla->addWidget(Lb[2], 2, 0, Qt::AlignTop);
    rejilla->addWidget(Cmp2, 2, 1);
    rejilla->addWidget(CmOp[1], 3, 0, Qt::AlignTop);
    rejilla->addWidget(LsAdj, 3, 1);
    rejilla->addWidget(CmVer, 4, 1, Qt::AlignLeft);

    auto* botones = new QHBoxLayout;
    botones->addWidget(LbEnvio);
    botones->addStretch(1);
    botones->addWidget(CmOp[2]);
    botones->addWidget(CmOp[0]);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(rejilla);
    todo->addLayout(botones);

    setTabOrder(Cmp[0], Cmp[1]);
    setTabOrder(Cmp[1], Cmp2);
    setTabOrder(Cmp2, CmOp[1]);
    setTabOrder(CmOp[1], LsAdj);
    setTabOrder(LsAdj, CmVer);
    setTabOrder(CmVer, CmOp[2]);
    setTabOrder(CmOp[2], CmOp[0]);

    // Load.
    RutinasMnt::AspectoForm(app_, this);
    for (QLineEdit* c : Cmp) {
        PonerColorTexto(c, app_.ColorTextoCampo);
        PonerColorFondo(c, app_.ColorCampo);
    }
    PonerColorTexto(Cmp2, app_.ColorTextoCampo);
    PonerColorFondo(Cmp2, app_.ColorFondo);
}

void EditSendMail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sets the cursor back to normal; later shows leave the cursor alone.
    if (!activada_) {
        activada_ = true;
        Cursor::Normal();
    }
}

bool EditSendMail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    if (watched == Cmp[0] || watched == Cmp[1]) {
        // tecla is tested again after TeclasNavegacion: if it is 0 or Enter, the key stops here
        // and the box never receives it.
        int tecla = ke->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        // The callback lets the navigation routine open the program's help.
        RutinasGen::TeclasNavegacion(static_cast<QWidget*>(watched), tecla, ke->modifiers(),
                                     [this] { RutinasGen::MostrarAyuda(app_); });
        if (tecla == 0 || enter)
            return true;
    } else if (watched == LsAdj) {
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter opens the current attachment and Delete removes it. Both keys are swallowed
            // even when no item is current.
            if (QListWidgetItem* item = LsAdj->currentItem())
                AbrirAdjunto(item->text());
            return true;
        case Qt::Key_Delete:
            if (QListWidgetItem* item = LsAdj->currentItem())
                delete LsAdj->takeItem(LsAdj->row(item));
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList EditSendMail::Adjuntos() const
{
    QStringList lista;
    for (int i = 0; i < LsAdj->count(); ++i)
        lista << LsAdj->item(i)->text();
    return lista;
}

void EditSendMail::OpAdjuntar()
{
    QFileDialog cmd(this);
    cmd.setObjectName(QStringLiteral("Cmd"));
    cmd.setFileMode(QFileDialog::ExistingFile);
    cmd.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled file dialog adds nothing to the list.
    if (app_.prompter().exec(cmd) != QDialog::Accepted)
        return;
    const QStringList elegidos = cmd.selectedFiles();
    // Only the first selected file is used, which ExistingFile mode limits to one anyway.
    if (!elegidos.isEmpty() && !elegidos.first().isEmpty())
        LsAdj->addItem(elegidos.first());
}

void EditSendMail::OpVerAdjunto()
{
    if (LsAdj->count() == 0) {
        app_.prompter().info(QStringLiteral("No existe ningún fichero adjunto para visualizar."),
                             QStringLiteral("Información"));
        return;
    }
    // With no current item, the first attachment is chosen and opened.
    if (!LsAdj->currentItem())
        LsAdj->setCurrentRow(0);
    AbrirAdjunto(LsAdj->currentItem()->text());
}

void EditSendMail::AbrirAdjunto(const QString& ruta)
{
    const QFileInfo fi(ruta.trimmed());
    // The trimmed path is used for both the check and the open, so spaces around a list entry do
    // no harm.
    if (ruta.trimmed().isEmpty() || !fi.isFile())
        return;
    Cursor::Espera();
    // The wait cursor covers only the launcher call; a false result means no program took the
    // file.
    const bool abierto = app_.launcher().openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    Cursor::Normal();
    if (!abierto)
        app_.prompter().info(
            QStringLiteral("No hay ningún programa para abrir el fichero:\n\n") + fi.absoluteFilePath(),
            QStringLiteral("Información"));
}

bool EditSendMail::OpEnviar()
{
    // The checks run in field order, so only the first blank field is reported and focused. Text
    // made only of spaces counts as blank.
    struct Requisito {
        QWidget* campo;
        QString texto;
        const char* mensaje;
    } const requisitos[3] = {
        {Cmp[0], Cmp[0]->text(), "Se ha de informar una dirección de E-Mail."},
        {Cmp[1], Cmp[1]->text(), "Se ha de informar el campo Asunto."},
        {Cmp2, Cmp2->toPlainText(), "Se ha de informar un mensaje."},
    };
    for (const Requisito& r : requisitos) {
        if (r.texto.trimmed().isEmpty()) {
            app_.prompter().info(QString::fromUtf8(r.mensaje), QStringLiteral("Información"));
            r.campo->setFocus();
            return false;
        }
    }

    MailMessage m;
    // Only the recipient is trimmed; the subject and the text go as typed.
    m.to << Cmp[0]->text().trimmed();
    m.subject = Cmp[1]->text();
    m.body = Cmp2->toPlainText();
    m.attachments = Adjuntos();
    m.folder = RutinasMail::CarpetaCorreo(app_);
    // An attachment removed from disk after it was listed is caught here, before anything is
    // handed over.
    for (const QString& a : m.attachments) {
        if (!QFileInfo(a).isFile()) {
            TratarErrorMail(kNoExisteAdjunto, a);
            return false;
        }
    }

    Cursor::Espera();
    LbEnvio->show();
    // Processing pending events lets "Enviando ..." and the wait cursor appear before send blocks;
    // user input is not handled during this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    MailResult r;
    // An exception from the transport becomes a failed result carrying its text, and is reported
    // like any other failure.
    try {
        r = app_.mail().send(m, false);
    } catch (const std::exception& e) {
        r = {false, QString::fromLocal8Bit(e.what())};
    }
    LbEnvio->hide();
    Cursor::Normal();
    // When the transport does not take the message, its error text is shown under number 32002.
    if (!r.taken) {
        TratarErrorMail(kErrorInesperado, r.error);
        return false;
    }
    // Nothing has gone out yet: say where the message waits for the user.
    app_.prompter().info(RutinasMail::TextoEntregado(r, !m.attachments.isEmpty()), QStringLiteral("Información"));
    // Saved as a file ready to send, the message is done here; handed to a mail program, the
    // window stays for another try should that program be closed unsent.
    if (!r.savedFile.isEmpty())
        accept();
    return true;
}

QString EditSendMail::TextoErrorMail(int numero)
{
    // Unknown numbers and 32000 give an empty text; 32002 and 32007 share one message.
    const char* t = "";
    switch (numero) {
    case 32000: t = ""; break;
    case 32001: t = "Proceso cancelado por el usuario."; break;
    case 32002:
    case 32007: t = "Se ha detectado un error inesperado."; break;
    case 32003: t = "Fallo en la entrada (login)."; break;
    case 32004: t = "El disco está lleno."; break;
    case 32005: t = "Memoria insuficiente."; break;
    case 32006: t = "Acceso denegado."; break;
    case 32008: t = "Demasiadas sesiones abiertas."; break;
    case 32009: t = "Demasiados ficheros."; break;
    case 32010: t = "Demasiados destinatarios."; break;
    case 32011: t = "No existe el fichero adjunto."; break;
    case 32012: t = "Error al abrir el fichero adjunto."; break;
    case 32014: t = "No existe el destinatario."; break;
    case 32015: t = "La descripción o el tipo de destinatario es incorrecto."; break;
    case 32016: t = "No hay mensaje."; break;
    case 32017: t = "Mensaje incorrecto."; break;
    case 32018: t = "El texto es demasiado largo."; break;
    default: break;
    }
    return QString::fromUtf8(t);
}

void EditSendMail::TratarErrorMail(int numero, const QString& detalle)
{
    QString texto = TextoErrorMail(numero);
    // For example, 32011 with a path gives the message, a blank line and then the path, while an
    // unknown number with a detail gives the detail alone.
    if (!detalle.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\n\n")) + detalle;
    // The title is the window's object name followed by " OpEnviar()", which reads "EditSendMail
    // OpEnviar()" for this window.
    app_.prompter().info(texto, objectName() + QStringLiteral(" OpEnviar()"));
}
