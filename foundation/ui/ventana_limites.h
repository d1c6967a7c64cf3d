#pragma once
// The common ground of the range windows (listings, invoice deletion and list): the fields made
// with the form builder and run by the keyboard routines with the focus frame, the field help of
// the year's help file, day-month date fields completed on Enter ("La fecha es incorrecta. ") and
// when they are left (silently: a text that is no date stays for the button's check), Esc
// as "&Salir", the set-up on first activation, and a failed check shown with its field focused.
// Buttons: CmOp(0) "&Salir", CmOp(1) the window's action; the window stays open after it.

#include "foundation/fechas_limite.h"

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TecladoCampos;

class VentanaLimites : public QDialog {
    Q_OBJECT
public:
    // Buttons: 0 "&Salir", 1 the action.
    void CmOp_Click(int indice);
    void Salir();
    // Enter in a date field: true when the focus may move on.
    bool IntroEnCampo(int indice);
    // The set-up of the first activation (runs once).
    void Form_Activate();
    // A click on picker picture `indice` (or its key in the field): the window's list for that field.
    virtual void ImBrw_Click(int /*indice*/) {}

    std::vector<QLineEdit*> Cmp;
    std::vector<QLabel*> ImBrw;  // the picker pictures, hidden until their field has the focus
    std::array<QPushButton*, 2> CmOp{};
    QFrame* ShCmp = nullptr;
    TecladoCampos* Teclado = nullptr;

    void reject() override;

protected:
    VentanaLimites(AppState& app, const QString& nombre, const QString& titulo, QSize twips, const QString& accion,
                   QWidget* parent);

    // Built by the window, then installed by Preparar(): fields in index order, date fields first.
    QLineEdit* Campo(int indice, const QRect& twips);
    void Preparar(int camposFecha);
    // Picker picture `indice` at `twips`: the theme's browse picture with the tooltip
    // " Ctrl+L  Lista de Códigos ", hidden; a click calls ImBrw_Click(indice).
    QLabel* Picker(int indice, const QRect& twips);

    // First activation of a window that could be opened: by default the initial values and the
    // focus on field 0.
    virtual void PrimeraActivacion();
    virtual std::vector<QString> ValoresIniciales() const { return {}; }
    // Button 1.
    virtual void Accion() = 0;
    virtual bool TeclaPropia(int /*indice*/, QKeyEvent* /*tecla*/) { return false; }
    virtual void AlEntrarEnCampo(int /*indice*/) {}

    // A date field after Enter: the completed date into the field (true), or for nullopt the message
    // "La fecha es incorrecta. ", the field emptied and kept in focus (false).
    bool PonerFecha(int indice, const std::optional<QString>& fecha);
    // A failed check: its message, then the focus on its field. True when the check passed.
    bool Aceptada(const RutinasLimites::Comprobacion& c);
    void Enfocar(int indice);
    std::vector<QString> Textos() const;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // False when the window cannot work (its data could not be opened): it closes on activation.
    bool abierta_ = true;
    AppState& app_;
    QString nombre_;

private:
    void PonerAyudas();
    int camposFecha_ = 0;
    bool activada_ = false;
};

// Keys of the code fields of range and generation windows.
namespace TeclasLimites {
// Digits, A to Z, a to z, Ñ, ñ, Ç, ç and "-".
bool CaracterDeCodigo(QChar c);
// A code field's key: a printable key it does not take is swallowed, and a paste keeps the code
// characters only, up to the field's length. True when the key was consumed.
bool FiltrarCodigo(QLineEdit* campo, QKeyEvent* tecla);
bool EsCtrlL(QKeyEvent* tecla);
}  // namespace TeclasLimites
