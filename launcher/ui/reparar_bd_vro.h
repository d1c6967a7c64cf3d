#pragma once
// The launcher's window "Reparar Bases de Datos": the data folder and the four programs whose
// databases are repaired and compacted after the general one (launcher/reparacion_vro.h).
//
// Entry point for the launcher window: Vro::AbrirRepararBD(app, parent) shows it modally.

#include "launcher/reparacion_vro.h"

#include <QDialog>
#include <array>

class AppState;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Vro {

class RepararBD : public QDialog {
    Q_OBJECT
public:
    explicit RepararBD(AppState& app, QWidget* parent = nullptr);

    // The folder dialog for the box Cmp[indice]; the folder chosen replaces its text.
    void OpExaminar(int indice);
    // The checks, the question and the process.
    void OpInicio();
    void ProcesoReparacion();
    // "Se ha detectado el siguiente error: ..." for the failing process, then what was rebuilt
    // before it.
    void MostrarError(const QString& descripcion, const QString& proceso, const QStringList& avisos = {});

    // The process's pauses and progress (tests set the pauses to zero).
    OpcionesProceso Opciones;

    QLabel* ImAyuda = nullptr;
    std::array<QCheckBox*, 4> cCh{};
    std::array<QLabel*, 4> LbPunto{};
    std::array<QLabel*, 1> Lb{};
    std::array<QLineEdit*, 1> Cmp{};
    std::array<QToolButton*, 1> ImSel{};
    QLabel* LbMsg = nullptr;
    std::array<QPushButton*, 2> CmOp{};  // [1] "INICIO", [0] "&Salir"
    std::array<QFrame*, 2> Shape1{};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    Marcadas Marcas() const;

    AppState& app_;
    bool activado_ = false;
};

// Shows the window modally over `parent`.
void AbrirRepararBD(AppState& app, QWidget* parent = nullptr);

}  // namespace Vro
