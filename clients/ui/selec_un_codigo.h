#pragma once
// Asks for a client code for the clients window's jump to a code. "&Aceptar" (or Enter) checks that
// a code was typed and that a client of the suite has it, and hands the code back as typed;
// "&Cancelar" and Esc hand back nothing. Ctrl+L or the browse button pick from the client list.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TecladoCampos;

class SelecUnCodigo : public QDialog {
    Q_OBJECT
public:
    explicit SelecUnCodigo(AppState& app, QWidget* padre = nullptr);

    QLineEdit* Cmp0 = nullptr;               // Cmp(0) "Código", at most 9 characters
    QLabel* LbCmp0 = nullptr;
    QLabel* ImBrw = nullptr;                 // " Ctrl+L  Lista de Códigos "
    QFrame* ShCmp = nullptr;                 // focus frame
    std::array<QPushButton*, 2> CmOp{};      // 0 "&Cancelar", 1 "&Aceptar"
    TecladoCampos* Teclado = nullptr;

    void Aceptar();
    void Cancelar();
    // The client list: a chosen code goes into the field.
    void ImBrw_Click();

    // The code accepted; "" when the user cancelled.
    QString Codigo() const { return codigo_; }

    // Stand-in for the browse window (tests); empty: the program's own.

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    bool TeclaCampo(QKeyEvent* tecla);

    AppState& app_;
    QString codigo_;
    bool activada_ = false;
};

// The client list for a code field: when any client exists, the clients' browse; the chosen code
// goes into the field, and the focus returns to it. Errors go to the handler under `modulo`.
void ElegirCodigoCliente(AppState& app, QLineEdit* campo, const QString& modulo);
