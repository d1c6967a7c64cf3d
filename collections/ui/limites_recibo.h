#pragma once
// The receipts window "Listado de recibos": the presentation and charge dates printed on the
// receipts, a range of invoices of one series or invoices picked one by one (of every bank), and
// a text printed on every receipt. "&Listar Recibos" shows the receipts and stamps the listed
// invoices with the charge date (collections/limites_recibo.h); the window stays open for another
// listing, and a second listing without a new pick lists the same invoices.

#include "collections/limites_recibo.h"
#include "collections/ui/limites_comun.h"

class AppState;

class LimitesRecibo : public LimitesSeleccion {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesRecibo");

    explicit LimitesRecibo(AppState& app, QWidget* parent = nullptr);

    // Buttons: 0 "&Salir", 1 "&Listar Recibos".
    void CmOp_Click(int indice) override;
    // The invoice picker with every invoice of the firm.
    void CmSel_Click() override;

    RutinasLimitesRecibo::TextosCampos Textos() const;
    // The last pick, kept for the next listing.
    const RutinasRemesa::SeleccionFacturas& Seleccion() const { return seleccion_; }

protected:
    void DefinirCampos() override;

private:
    RutinasRemesa::SeleccionFacturas seleccion_;
};
