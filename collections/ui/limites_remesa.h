#pragma once
// The remittance window "Generar remesas": the firm's bank, the creditor suffix, the presentation
// and charge dates, a range of invoices of one series or invoices picked one by one, the text of
// the debits, the output file and folder and the SEPA scheme. Its buttons write the remittance
// as SEPA XML, SEPA 19.14 or Norma 19, or show the remittance summary (collections/remesa_run.h).
//
// The checks are plain functions of the field texts (collections/limites_remesa.h); the window
// only shows them.

#include "collections/limites_remesa.h"
#include "collections/ui/limites_comun.h"

class AppState;
class ListaCampos;
class QListWidget;

class LimitesRemesa : public LimitesSeleccion {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesRemesa");

    explicit LimitesRemesa(AppState& app, QWidget* parent = nullptr);

    // Buttons: 0 "&Salir", 1 "&Listar Recibos" (hidden), 2 XML, 3 "Listar &Resumen", 4 SEPA, 5 N19.
    void CmOp_Click(int indice) override;
    // Opens the invoice picker for the bank of field 0.
    void CmSel_Click() override;
    // The pictures: 0 banks, 1 and 2 invoices of the series of field 4, 3 the folder picker.
    void ImBrw_Click(int indice) override;
    void AceptarLista();

    RutinasLimitesRemesa::TextosCampos Textos() const;
    RutinasRemesa::EstadoRemesa& Estado() { return estado_; }

    QListWidget* LsCmp = nullptr;

protected:
    void AntesDelAspecto() override;
    void DefinirCampos() override;
    void ValoresIniciales() override;
    bool TeclaPropia(int indice, QKeyEvent* tecla) override;

private:
    bool BancoExiste(QString* nombre = nullptr) const;

    RutinasRemesa::EstadoRemesa estado_;
    ListaCampos* lista_ = nullptr;
};
