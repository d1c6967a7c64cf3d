#pragma once
// The error report window: shows where an unexpected error happened, lets the user describe what
// they were doing, and mails the report to the maker's support mailbox.

#include <QDialog>
#include <QString>

class AppState;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class PresentarError : public QDialog {
    Q_OBJECT
public:
    explicit PresentarError(AppState& app, QWidget* parent = nullptr);
    ~PresentarError() override;

    // The report as it is mailed or faxed: CR LF lines.
    QString Mensaje() const;

    void OpEMail();
    void OpFax();
    // Writes the fax sheet of the report kept by OpFax into the temp folder and opens it;
    // returns the file's path, or "" when it could not be written.
    QString GenerarHojaFax();

    QLabel* Lb[6] = {};
    QLabel* LbMsg[5] = {};     // application, module, routine, number, file and description
    QPlainTextEdit* Cmp[1] = {};  // the user's comment
    QPushButton* Cm[3] = {};   // 0 close, 1 mail, 2 fax
    QLabel* Label1 = nullptr;  // hint of the fax button
    QLabel* Label2 = nullptr;  // hint of the mail button
    QFrame* Label3 = nullptr;  // button strip
    QFrame* Label4 = nullptr;  // header strip
    QLabel* Im[1] = {};        // blinking warning picture
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void aplicarColores();
    void parpadear();

    AppState& app_;
    QString textoFax_;
};
