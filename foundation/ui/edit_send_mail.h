#pragma once
// The mail window: recipient, subject, text and attachments of a message (an invoice, usually),
// handed to the user's mail program with " &Enviar"; the user sends it from there.

#include <QDialog>
#include <QString>

class AppState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class EditSendMail : public QDialog {
    Q_OBJECT
public:
    explicit EditSendMail(AppState& app, QWidget* parent = nullptr);

    // " &Enviar": the checks, then the hand-off to the mail program (or, with none set up, a
    // message file in the mail folder). True when the message is in the user's hands, ready to
    // send; the user is told where, and a message saved as a file closes the window.
    bool OpEnviar();
    // "&Adjuntar": the file chosen in the open dialog ("Cmd") is added to the list.
    void OpAdjuntar();
    // "Ver adjunto ...".
    void OpVerAdjunto();
    // Opens a file with the desktop's default program; nothing for an empty entry or a missing
    // file.
    void AbrirAdjunto(const QString& ruta);
    QStringList Adjuntos() const;

    // The message of a mail error number (32000 to 32018); "" for any other number.
    static QString TextoErrorMail(int numero);
    // Shows the message of the number, followed by the reason when one is given, titled with the
    // window's name and the routine.
    void TratarErrorMail(int numero, const QString& detalle = {});

    QLineEdit* Cmp[2] = {};          // 0 recipient, 1 subject
    QPlainTextEdit* Cmp2 = nullptr;  // the message text (field 2)
    QLabel* Lb[3] = {};
    QListWidget* LsAdj = nullptr;
    QPushButton* CmOp[3] = {};  // 0 "&Cancelar", 1 "&Adjuntar", 2 " &Enviar"
    QPushButton* CmVer = nullptr;
    QLabel* LbEnvio = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    AppState& app_;
    bool activada_ = false;
};
