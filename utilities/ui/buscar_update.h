#pragma once
// "Actualizador de Versiones - Manual": asks for the update file received from the maker, checks
// its name, restores the package beside it and checks its signature. On success the package's
// path is left in ValorRetorno and the window closes; "&Salir" and Esc leave ValorRetorno empty.

#include <QByteArray>
#include <QDialog>
#include <array>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TecladoCampos;

class BuscarUpdate : public QDialog {
    Q_OBJECT
public:
    // `clavePublica`: the key the package must be signed with (the build's own in the program).
    BuscarUpdate(AppState& app, QWidget* padre, const QByteArray& clavePublica);

    std::array<QLabel*, 2> Lb{};          // Lb(1) "Nombre del fichero con la actualización"
    std::array<QLineEdit*, 1> Cmp{};      // Cmp(0) the update file
    QLabel* Image1 = nullptr;             // " Ctrl+B  Buscar Fichero "
    std::array<QPushButton*, 2> CmOp{};   // 0 "&Salir", 1 "&Aceptar"
    QFrame* ShCmp = nullptr;              // focus frame
    TecladoCampos* Teclado = nullptr;

    // "&Aceptar": the checks, the restoration and the signature check.
    void PrepararActualizacion();
    // The open-file dialog "Cmd" from the folder of the path typed.
    void OpBuscar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Activate();
    bool TeclaCampo(QKeyEvent* tecla);

    AppState& app_;
    QByteArray clave_;
    bool activada_ = false;
};
