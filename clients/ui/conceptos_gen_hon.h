#pragma once
// The bulk fee update of the general concepts: the dialog `ConceptosGenHon` ("Actualizar
// Honorarios") asks whether to change every fee by an amount or by a percentage, and by how much,
// and confirms it in words; its result `AjusteHonorarios` ("I;12,00" or "P;3,50", "" when
// cancelled) is left in ValorRetorno. `AplicarAjusteHonorarios` then rewrites every fee of the
// catalogue in one transaction: every fee changes, or none does.

#include "platform/core/currency.h"

#include <QChar>
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class AppState;
class Database;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TecladoCampos;

namespace HonorariosGen {

// A parsed `AjusteHonorarios`: 'I' an amount added to every fee, 'P' a percentage of it.
struct Ajuste {
    QChar tipo;
    Currency valor;  // the amount, or the percentage divided by 100 (four decimals)
};

// Reads the whole value of "I;1.234,56" / "P;-3,50"; nullopt for any other text.
std::optional<Ajuste> LeerAjuste(const QString& ajusteHonorarios);

// The new fee: fee + amount, or fee + fee x percentage (four decimals, halves to even); a result
// below 0 is 0 and sets *negativo.
Currency NuevoHonorario(Currency honorario, const Ajuste& ajuste, bool* negativo);

// The confirmation question of the dialog for the value as shown in its box.
QString Pregunta(bool porcentaje, const QString& valor);

// Rewrites `ImporteConcepto` of every row of ConceptosGenerales in one transaction. Tells the user
// when negative results were set to 0. An error goes to the central error handler with the label
// "ActualizarHonorarios()" (retried as a whole on 99); nothing is changed then and the result is
// false. `modulo` is the window reporting it.
bool AplicarAjusteHonorarios(AppState& app, Database& db, const QString& ajusteHonorarios,
                             const QString& modulo);

}  // namespace HonorariosGen

class ConceptosGenHon : public QDialog {
    Q_OBJECT
public:
    explicit ConceptosGenHon(AppState& app, QWidget* parent = nullptr);

    // First activation: "Importe" and "0,00".
    void Form_Activate();
    // CmOp(1): checks the value, asks, and on Yes leaves the result in ValorRetorno and closes.
    void Aceptar();
    // CmOp(0), Esc: ValorRetorno "" and close.
    void Salir();
    // Clicking an option moves the focus to the value.
    void Op_Click(int indice);

    QLabel* LbActualizar = nullptr;
    std::array<QRadioButton*, 2> Op{};
    QLabel* LbValor = nullptr;
    std::array<QLineEdit*, 1> Cmp{};
    std::array<QPushButton*, 2> CmOp{};
    TecladoCampos* Teclado = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& app_;
    bool activada_ = false;
    bool cerrando_ = false;
};
