#pragma once
// The invoice notes of the client shown in the clients window: a text box over the notes, "&Salir"
// leaves them as they were, "&Aceptar" hands the edited text back (Esc and Ctrl+A do the same).
// The notes reach the database with the client's next save.

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QPlainTextEdit;
class QPushButton;

class Notas : public QDialog {
    Q_OBJECT
public:
    Notas(AppState& app, const QString& codigo, const QString& notas, QWidget* padre = nullptr);

    QPlainTextEdit* Cmp0 = nullptr;           // Cmp(0)
    std::array<QPushButton*, 2> CmOp{};       // 0 "&Salir", 1 "&Aceptar"

    void Aceptar();
    void Salir();
    // True once the user accepted; Texto() is then the edited notes.
    bool Aceptado() const { return aceptado_; }
    QString Texto() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    AppState& app_;
    QString codigo_;
    QString notas_;
    bool aceptado_ = false;
    bool activada_ = false;
};
