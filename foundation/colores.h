#pragma once
// The four colour themes of the billing program: their colours, the routines that load the chosen
// theme into the program state, and the window `Colores` where the user picks one per fiscal year.

#include <QColor>
#include <QDialog>
#include <QtGlobal>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QPushButton;

// Every colour of one theme: the six the theme sets and the four derived from them.
struct ColoresTema {
    QColor Titulo, Boton, Texto, Campo, Fondo, TextoCampo;
    QColor Blanco, Borde, Resalte, Acento;
};

namespace Tema {

constexpr int Cantidad = 4;    // 0 blue, 1 green, 2 orange, 3 pink
constexpr int PorDefecto = 1;  // what an empty or unusable setting means

// A Windows colour value &H00BBGGRR as a colour.
QColor DesdeBGR(quint32 bgr);

// The colours of a theme; a number outside 0..3 gives the default theme.
ColoresTema DeNumero(int tema);

// The theme of the fiscal year: [General] Color2023 of the settings file. An empty value, and any
// value that is not a whole number from 0 to 3, reads as the default theme.
int RetornaColorAPL(const AppState& app);

// Puts the colours of a theme into the program state (a number outside 0..3: the default theme).
void AsignaColorAPL(AppState& app, int tema);

// Reads the setting into ColorAPL and loads its colours: the start of the program.
void CargarColores(AppState& app);

// Shows `Colores` modally; when the user chose another theme, loads it into the program state and
// returns true, so that the caller repaints itself.
bool ElegirColorApli(AppState& app, QWidget* parent = nullptr);

}  // namespace Tema

// The theme window: four previews; a click saves that theme and closes the window.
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
