#pragma once
// The two range windows over the invoices: EliminaFac ("Eliminador de Facturas") deletes every
// invoice of a range after one warning, LimitesLisFactura ("Listado de Facturas") prints them all
// again. Both choose the range by invoice date, by series and number, or by client code on the
// same eight fields; the options, checks and runs are in invoicing/limites_facturas.h, the window
// only shows them. The window stays open for another range after a run.

#include "foundation/ui/ventana_limites.h"
#include "invoicing/limites_facturas.h"

#include <array>

class QRadioButton;

class RangoFacturas : public VentanaLimites {
    Q_OBJECT
public:
    // Op(0) "Fecha", Op(1) "Canal / Nº factura", Op(2) "Código Cliente".
    void Op_Click(int indice);
    // The pickers: 0 and 1 the clients of fields 6 and 7, 2 and 3 the invoices for fields 2-3 and 4-5.
    void ImBrw_Click(int indice) override;

    LimitesFacturas::Opcion OpcionElegida() const;
    LimitesFacturas::TextosCampos Campos() const;
    const LimitesFacturas::CanalesAsesoria& Canales() const { return canales_; }

    std::array<QRadioButton*, 3> Op{};

protected:
    struct Textos {
        QString titulo;
        QString etiqueta;       // "Eliminar por :"
        QString accion;         // "&Eliminar"
        QString fechaInicial;   // caption of field 0
        QString fechaFinal;
        bool recortarCanal;     // a blank series from the picker is stored as ""
    };
    RangoFacturas(AppState& app, const QString& nombre, const Textos& textos, QWidget* parent);

    void PrimeraActivacion() override;
    bool TeclaPropia(int indice, QKeyEvent* tecla) override;
    void AlEntrarEnCampo(int indice) override;

private:
    LimitesFacturas::CanalesAsesoria canales_;
    bool recortarCanal_ = true;
};

class EliminaFac : public RangoFacturas {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("EliminaFac");
    explicit EliminaFac(AppState& app, QWidget* parent = nullptr);

protected:
    void Accion() override;
};

class LimitesLisFactura : public RangoFacturas {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesLisFactura");
    explicit LimitesLisFactura(AppState& app, QWidget* parent = nullptr);

protected:
    void Accion() override;
};
