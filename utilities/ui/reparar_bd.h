#pragma once
// The billing program's repair window: the user names a database file (or looks for it) and
// "Inicio" repairs and compacts it (utilities/reparacion_bd.h). The window stays open for another
// file. Start-up opens it on the database that failed to open (AbrirRepararBD).

#include <QDialog>
#include <QStringList>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class RepararBD : public QDialog {
    Q_OBJECT
public:
    explicit RepararBD(AppState& app, QWidget* parent = nullptr);

    // The open-file dialog, in the field's folder (the data folder while the field is empty); a
    // chosen file goes into the field as it is spelt.
    void BuscarFichero();
    // Repairs and compacts the file named in the field.
    void OpReparar();

    // The databases repaired so far that were damaged and had to be rebuilt.
    QStringList Reconstruidas;

    std::array<QLabel*, 2> Lb{};       // Lb[0] the field's caption, Lb[1] the progress text
    std::array<QLineEdit*, 1> Cmp{};   // the file's folder and name
    QToolButton* Image1 = nullptr;     // look for the file
    std::array<QPushButton*, 2> CmOp{};  // CmOp[1] "Inicio", CmOp[0] "&Salir"
    QFrame* Shape1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& app_;
};

// Shows the window modally over `parent` with `fichero` (the database that failed) in its field;
// the databases it rebuilt.
QStringList AbrirRepararBD(AppState& app, QWidget* parent, const QString& fichero);
