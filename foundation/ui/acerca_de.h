#pragma once
// The About window: the program's year and version, the maker's contact lines and a box of facts
// about this computer that helps support. It can print itself.

#include <QDialog>
#include <QString>

class AppState;
class QFrame;
class QLabel;
class QPushButton;

class AcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit AcercaDe(AppState& app, QWidget* parent = nullptr);

    // The lines of the system box: the computer's name, an empty line, the system and the version
    // of the Qt library file, one a line.
    static QString TextoSistema(const QString& nombreOrdenador, const QString& versionSistema,
                                const QString& versionQt);

    void Command1_Click();

    QLabel* Im = nullptr;      // the program's name banner
    QLabel* Lb[3] = {};        // version, contact lines, notice
    QLabel* Label1 = nullptr;  // system box
    QPushButton* Command1 = nullptr;  // "Imprimir"
    QPushButton* Cm = nullptr;        // "Aceptar"
    QFrame* Ln[1] = {};

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Form_Activate();

    AppState& app_;
    bool activada_ = false;
};

// The main window's "Acerca de Cobrix": the About window, modal.
void MostrarAcercaDe(AppState& app, QWidget* parent = nullptr);

namespace RutinasProt {
// Fills the version, contact and notice labels and the caption of the About window.
void PresentarInf2(const AppState& app, AcercaDe& ventana);
}  // namespace RutinasProt
