#pragma once
// The exit confirmation: "¿ Desea salir de la aplicación ?" with "Sí" and "No". The answer is left
// in TextoRetorno: "No" to stay, "" to leave.

#include <QDialog>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QPushButton;

class VroSalir : public QDialog {
    Q_OBJECT
public:
    explicit VroSalir(AppState& app, QWidget* parent = nullptr);

    void CmdOp_Click(int index);

    QLabel* lbMsg = nullptr;
    std::array<QLabel*, 1> Im{};
    QFrame* Shape1 = nullptr;
    std::array<QPushButton*, 2> CmdOp{};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppState& app_;
};
