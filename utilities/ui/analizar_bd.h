#pragma once
// The database analysis window: a warning when it opens, "&Inicio" runs the analysis
// (utilities/analisis_bd.h) showing its progress, and a finished run closes the window. The
// result list and "&Guardar ..." lie outside the window and stay hidden: the findings reach the
// user through ANALISIS.TXT. With the tag "*" the run starts by itself on the first activation and
// shows no message but the error handler's and the space message.

#include "utilities/analisis_bd.h"

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

class AnalizarBD : public QDialog {
    Q_OBJECT
public:
    explicit AnalizarBD(AppState& app, QWidget* parent = nullptr);

    // "9" as designed; "*" selects the unattended mode. Set before the window is shown.
    QString Tag = QStringLiteral("9");

    void OpAnalizar(bool interactivo);
    // The warning shown on opening.
    void Aviso();
    // The result is analysed: the lines of the last run (also when it did not finish).
    const AnalisisBD::Resultado& UltimoResultado() const { return resultado_; }

    QLabel* LbMsg = nullptr;
    QFrame* Shape1 = nullptr;
    std::array<QPushButton*, 3> CmOp{};  // [1] "&Inicio", [0] "&Salir", [2] "&Guardar ..." (hidden)
    QListWidget* LsRes = nullptr;        // hidden
    QLabel* Lb = nullptr;                // "Resultados del Análisis", hidden

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Activate();

    AppState& app_;
    bool activado_ = false;
    AnalisisBD::Resultado resultado_;
};
