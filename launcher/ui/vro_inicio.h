#pragma once
// The launcher's window: six pictures, one for each program of the suite, the backup program and
// the repair window; a frame follows the mouse and the Up and Down keys; a click brings the running
// program forward or starts it, after checking that the database engine works. Below, the data
// folder (a click opens the folder dialog), the maker's web and mail links and notice.

#include "launcher/carpetas_vro.h"
#include "launcher/comprobar_bases_datos.h"
#include "launcher/ui/ventanas_vro.h"

#include <QSize>
#include <QWidget>
#include <array>

class AppState;
class QLabel;

namespace Vro {


class Vro_Inicio : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize TamDiseno{600, 470};

    Vro_Inicio(AppState& app, VroInicio::Lanzador lanzador, VentanasVro ventanas = {}, QWidget* parent = nullptr);

    // Controls under the window's own names: Im[i] the pictures, Lb[i] the transparent labels over
    // them that take the clicks, Sh[0] the selection frame.
    std::array<QLabel*, 6> Im{};
    std::array<QLabel*, 6> Lb{};
    std::array<QWidget*, 1> Sh{};
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* LbEjer = nullptr;
    QLabel* LbWWW = nullptr;
    QLabel* LbMail = nullptr;
    QLabel* LbPathDatos = nullptr;
    QLabel* LbCpy = nullptr;

    int ElementoActual = -1;

    void Lb_Click(int index);
    void Lb_MouseMove(int index);
    void LbPathDatos_Click();
    void LbWWW_Click();
    void LbMail_Click();
    void Image2_Click();
    // Shows the data folder; first use stores the default folders.
    void PresentarPathDatos();
    // True when the database engine works; otherwise the user is told: of the temp folder when it
    // is what fails, of the engine's library (RunTimeInfo) when the engine does.
    bool ComprobarBasesDatos();
    // The check it runs (tests put a stub in its place).
    VroInicio::ComprobacionMotor ComprobarMotor;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnlacesGrises(QLabel* negro = nullptr);
    void QuitarMarco();
    QString CarpetaProgramas() const;

    AppState& app_;
    VroInicio::Lanzador lanzador_;
    VentanasVro ventanas_;
};

}  // namespace Vro
