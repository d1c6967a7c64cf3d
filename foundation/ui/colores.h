#pragma once
// The theme window `Colores`: four previews; a click saves that theme and closes the window.

#include "foundation/colores.h"

#include <QDialog>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QPushButton;

namespace Tema {
// Shows `Colores` modally; when the user chose another theme, loads it into the program state and
// returns true, so that the caller repaints itself.
bool ElegirColorApli(AppState& app, QWidget* parent = nullptr);

}  // namespace Tema

class Colores : public QDialog {
    Q_OBJECT
public:
    explicit Colores(AppState& app, QWidget* parent = nullptr);

    // Moves the tick onto preview n and remembers n.
    void SelecColor(int n);
    // Puts the frame behind preview n.
    void SituarSh(int n);
    // Writes the ticked theme into the settings file.
    void GuardarColor();
    // A click on preview n: tick, save, close.
    void ImCol_Click(int n);
    // The ticked theme ("0" & LbSel's Tag).
    int Seleccionado() const;

    std::array<QLabel*, 1> Lb{};
    std::array<QLabel*, 1> LbPunto{};
    std::array<QLabel*, Tema::Cantidad> ImCol{};
    QLabel* LbSel = nullptr;
    QFrame* Sh = nullptr;
    std::array<QPushButton*, 1> CmOp{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& app_;
};
