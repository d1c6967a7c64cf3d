#pragma once
// The banks window: the firm's banks (codes 1 to 99) one record at a time on the maintenance
// engine. A new bank is created as soon as its code is confirmed; every save checks and completes
// the account's control digits and always recomputes the Spanish IBAN prefix.

#include "foundation/ui/formulario_mnt.h"

#include <QString>
#include <functional>
#include <map>

class QFrame;
class QKeyEvent;
class QLabel;

class Bancos : public FormularioMnt {
    Q_OBJECT
public:
    explicit Bancos(AppState& app, QWidget* parent = nullptr);
    ~Bancos() override;

    // ---- Controls besides those of FormularioMnt.
    QLabel* Im0 = nullptr;      // Im(0) " Ctrl+U  Un código ": a click searches
    QLabel* ImBrw = nullptr;    // " Ctrl+L  Lista de Ayuda ", beside fields 10 and 11
    QFrame* ShOp = nullptr;     // frame around the icon button under the mouse
    QFrame* Linea = nullptr;    // the line under the title
    QLabel* LbCaptionCodigo = nullptr;  // "Código"


    bool AperturaFallida() const { return aperturaFallida_; }
    // A new code is being typed (Cmp(0) shown, the other fields disabled).

    // Enter on the code: 0 beeps, an existing code is refused, any other creates the bank.
    void ConfirmarCodigo();
    // Adds the bank of that code (Siglas "CL", blanks and zeros) and shows it. False on error.
    bool CrearBanco(int codigo);
    // Nuevo: saves the shown bank and clears the window for a new code.
    void Nuevo();
    // The state of the first activation: the first bank, or the question when there is none.
    void EstadoInicial();
    void ImBrw_Click();

    void OpcionSalir() override;
    void OpcionNuevo() override;
    // The engine's deletion, with the clients that remit through the bank named first.
    void OpcionEliminar() override;
    void OpcionFicha() override;
    void PrimeraActivacion() override;
    void Cmp_GotFocus(int indice) override;
    void Cmp_LostFocus(int indice) override;  // the NIF's letter, the town
    void reject() override;
    // ---- The engine's hooks.
    const QList<CampoMnt>& TablaCampos() const override;
    QString TablaDatos() const override;
    void PresentarExtra(Recordset& rs) override;
    void Validar(ValidacionMnt& v) override;
    bool SituarClave(Recordset& rs, const QString& clave) override;
    void ImprimirFicha(const QString& codigo, const QString& cabecera) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Construir();
    bool TeclaCampo(int indice, QKeyEvent* tecla);
    // A bank shown: fields and options on, its code in LbCodigo, the code box hidden.
    void MostrarBanco();
    void EnfocarTrasCancelar();

    bool aperturaFallida_ = false;
    int campoBrw_ = 10;
};
