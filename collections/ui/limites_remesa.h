#pragma once
// The remittance window "Generar remesas": the firm's bank, the creditor suffix, the presentation
// and charge dates, a range of invoices of one series or invoices picked one by one, the text of
// the debits, the output file and folder and the SEPA scheme. Its buttons write the remittance
// as SEPA XML, SEPA 19.14 or Norma 19, or show the remittance summary (collections/remesa_run.h).
//
// The checks are plain functions of the field texts (collections/limites_remesa.h); the window
// only shows them.

#include "collections/limites_remesa.h"

#include <QDialog>
#include <array>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class ListaCampos;
class QListWidget;
class QPushButton;
class QRadioButton;
class TecladoCampos;

class LimitesRemesa : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesRemesa");

    explicit LimitesRemesa(AppState& app, QWidget* parent = nullptr);
    ~LimitesRemesa() override;

    void Form_Activate();

    // Buttons: 0 "&Salir", 1 "&Listar Recibos" (hidden), 2 XML, 3 "Listar &Resumen", 4 SEPA, 5 N19.
    void CmOp_Click(int indice);
    // Modes: 0 range, 1 code by code (opens the picker).
    void OpSel_Click(int indice);
    // Opens the invoice picker for the bank of field 0.
    void CmSel_Click();
    // The pictures: 0 banks, 1 and 2 invoices of the series of field 4, 3 the folder picker.
    void ImBrw_Click(int indice);
    // Enter in a date field; true when the focus may move on.
    bool IntroEnCampo(int indice);
    void AceptarLista();

    RutinasLimitesRemesa::TextosCampos Textos() const;
    bool CodigoACodigo() const;
    RutinasRemesa::EstadoRemesa& Estado() { return estado_; }

    std::array<QLineEdit*, RutinasLimitesRemesa::kNumeroCampos> Cmp{};
    std::array<QPushButton*, 6> CmOp{};
    std::array<QRadioButton*, 2> OpSel{};
    std::array<QLabel*, 4> ImBrw{};
    std::array<QLabel*, 2> LbRango{};  // "Desde", "Hasta"
    QPushButton* CmSel = nullptr;
    QFrame* ShCmp = nullptr;
    QListWidget* LsCmp = nullptr;
    TecladoCampos* Teclado = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    void DefinirCampos();
    void PonerAyudas();
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    void AlEntrarEnCampo(int indice);
    void AlSalirDeCampo(int indice);
    bool BancoExiste(QString* nombre = nullptr) const;
    void Salir();

    AppState& app_;
    RutinasRemesa::EstadoRemesa estado_;
    ListaCampos* lista_ = nullptr;
    bool activada_ = false;
};
