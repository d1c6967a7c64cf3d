#pragma once
// The description editor `Descripciones`: a multi-line box for the long description of a concept
// (HelpContextID 1, the general concepts grid) or of an invoice line (2, the invoice entry). The
// caller hands its text over in its own Tag; Aceptar gives the edited text back there, Salir and
// Esc give back "" (the caller then keeps its text). Any other HelpContextID shows an empty box and
// gives nothing back.

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class AppState;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class Descripciones : public QDialog {
    Q_OBJECT
public:
    // `tagLlamador`: the caller's Tag, read on activation and written by Aceptar and Salir.
    Descripciones(AppState& app, QString* tagLlamador, QWidget* parent = nullptr);

    // Opens the editor modally on a text: the text handed back ("" after Salir or Esc), or
    // nullopt for a HelpContextID other than 1 and 2.
    static std::optional<QString> Editar(AppState& app, const QString& texto, int helpContextId,
                                         QWidget* parent = nullptr);

    int HelpContextID = 0;  // set by the caller before showing the window

    // The box takes the caller's Tag (once).
    void Form_Activate();
    void Aceptar();  // CmOp(1), Ctrl+A
    void Salir();    // CmOp(0), Esc, the close box

    QLabel* LbDescripcion = nullptr;
    std::array<QPlainTextEdit*, 1> Cmp{};
    std::array<QPushButton*, 2> CmOp{};

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LlamadorValido() const { return HelpContextID == 1 || HelpContextID == 2; }

    AppState& app_;
    QString* tag_;
    bool activada_ = false;
    bool cerrando_ = false;
};
