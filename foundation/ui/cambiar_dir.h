#pragma once
// The data-folder dialog of the billing program: it edits the program folder and the data folder,
// stores them in the settings file, prepares the new data folder and closes the databases, so
// that the main window opens them again there.

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The checks of "Aceptar" on the two folder texts, before anything is written.
struct ComprobacionDirectorios {
    enum class Paso {
        Correcto,
        FaltaProgramas,         // program folder blank
        ProgramasNoInstalados,  // program folder without the year's folder "2023/"
        FaltanDatos,            // data folder blank
        DatosNoExisten,         // data folder missing: the user is asked whether to create it
    };
    Paso paso = Paso::Correcto;
    QString programas;  // the program folder with its final "/" ("" when blank)
    QString datos;      // the data folder with its final "/" ("" when blank)
    int campo = -1;     // the box (Cmp index) that gets the focus when the folders are refused
    QString mensaje;    // what the user is told or asked; "" when correct
    QString titulo;
    // The program folder passed its checks (it is written to the settings file).
    bool programasCorrectos() const { return paso >= Paso::FaltanDatos || paso == Paso::Correcto; }
};

ComprobacionDirectorios ComprobarDirectorios(const QString& programas, const QString& datos);

class CambiarDir : public QDialog {
    Q_OBJECT
public:
    explicit CambiarDir(AppState& app, QWidget* parent = nullptr);

    // Checks and stores the folders, prepares the data folder and closes the databases; true when
    // the dialog may close.
    bool OpAceptar();

    // Controls under the names the rest of the program uses. Cmp[1] is the program folder,
    // Cmp[0] the data folder; Img[i] opens the folder of Cmp[i]; Image1 and Image2 pick the data
    // and program folders.
    std::array<QLabel*, 4> Lb{};
    std::array<QLineEdit*, 2> Cmp{};
    std::array<QToolButton*, 2> Img{};
    QToolButton* Image1 = nullptr;
    QToolButton* Image2 = nullptr;
    std::array<QPushButton*, 2> CmOp{};
    QFrame* ShCmp = nullptr;
    std::array<QFrame*, 2> Shape1{};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void Img_Click(int index);
    void Image1_Click();
    void Image2_Click();
    void CmOp_Click(int index);
    void Cmp_GotFocus(int index);
    void Cmp_LostFocus();
    // Runs the picker from the text of Cmp[index]; a chosen folder replaces it.
    void ElegirPara(int index, const QString& inicio, const QString& patron);

    AppState& app_;
    bool activado_ = false;
};
