#pragma once
// The launcher's folder dialog: the suite's program folder and data folder, each with a folder
// picker and a button that opens it in the desktop's file manager. "Aceptar" checks both and
// stores both keys only when every check has passed; the dialog touches no database.

#include "launcher/carpetas_vro.h"

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Vro {

class CambiarDir : public QDialog {
    Q_OBJECT
public:
    // `lanzador`: the launcher's own folder and file name (the default program folder, and the
    // file a program folder must hold).
    CambiarDir(AppState& app, VroInicio::Lanzador lanzador, QWidget* parent = nullptr);

    // Checks and stores the folders; true when the dialog may close.
    bool OpAceptar();

    // Controls under the window's own names. Cmp[1] is the program folder, Cmp[0] the data
    // folder; Img[i] opens the folder of Cmp[i]; Image1 and Image2 pick the data and program
    // folders. Cmp[2], Lb[0], Lb[1], Lb[5], Img[2], Img[3] and ImgVer are never shown.
    std::array<QLabel*, 6> Lb{};
    std::array<QLineEdit*, 3> Cmp{};
    std::array<QToolButton*, 4> Img{};
    QToolButton* Image1 = nullptr;
    QToolButton* Image2 = nullptr;
    QToolButton* ImgVer = nullptr;
    std::array<QPushButton*, 2> CmOp{};
    std::array<QFrame*, 2> Shape1{};

    void ImgVer_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void CmOp_Click(int index);

    AppState& app_;
    VroInicio::Lanzador lanzador_;
    bool activado_ = false;
};

}  // namespace Vro
