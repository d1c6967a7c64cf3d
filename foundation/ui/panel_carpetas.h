#pragma once
// The two folder boxes that both programs' folder dialogs show, in their frame: the program folder
// (Cmp[1], caption Lb(3)) over the data folder (Cmp[0], caption Lb(2)), each followed by its
// open-folder button Img[i] and its picker button (Image2 for the programs, Image1 for the data);
// under the frame the "&Aceptar" (CmOp[1]) and "&Salir" (CmOp[0]) row. The panel is laid out as
// the dialog's whole content, at a fixed size. Img[i] opens the folder of Cmp[i] in the desktop's
// file manager; Image1 and Image2 pick the data and the program folder (ElegirDirectorio). The
// dialog connects CmOp and gives the buttons their pictures.

#include <QString>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

struct PanelCarpetas {
    QFrame* Shape1 = nullptr;
    QLabel* LbProgramas = nullptr;  // Lb(3)
    QLabel* LbDatos = nullptr;      // Lb(2)
    std::array<QLineEdit*, 2> Cmp{};
    std::array<QToolButton*, 2> Img{};
    QToolButton* Image1 = nullptr;
    QToolButton* Image2 = nullptr;
    std::array<QPushButton*, 2> CmOp{};
};

PanelCarpetas CrearPanelCarpetas(AppState& app, QWidget& dialogo);
