#pragma once
// The incidents window: the one-off charges of one client, one record at a time, almost entirely
// driven by the maintenance engine. The concept code helps to fill an incident from the catalogue
// (description, fee, disbursements and both flags) and need not stay equal to it.
//
// Opened by the clients window:
//     Incidencias w(app, codigoCliente, clave, this);   // clave: Contador to show first, "" = first
//     app.prompter().exec(w);
//     if (w.Peticion.Carpeta != -1) ...                   // the user picked the concepts tab

#include "clients/ui/sub_ventana_cliente.h"

class Incidencias : public SubventanaCliente {
    Q_OBJECT
public:
    // A catalogue description is cut to the size of the incident's description.
    static constexpr int LongitudDescripcion = 50;

    Incidencias(AppState& app, const QString& codigoCliente, const QString& clave = {},
                QWidget* parent = nullptr);
    ~Incidencias() override;

    void PrimeraActivacion() override;
    void Cmp_GotFocus(int indice) override;
    // Fills description, fee, disbursements and both flags from the general concept of that code;
    // an unknown code empties the three texts and sets both flags "No". Provision, date and
    // quantity are kept.
    void PresentarConGen(const QString& concepto) override;
    void ImBrw_Click() override;
    // ---- The engine's hooks.
    const QList<CampoMnt>& TablaCampos() const override;
    QString TablaDatos() const override;
    void Validar(ValidacionMnt& v) override;
    void IniciarNuevo(Recordset& rs, const QString& codigoCliente) override;
    bool SituarClave(Recordset& rs, const QString& clave) override;
    // A record shown is compared with its own code when the code field is left.
    void PresentarExtra(Recordset& rs) override;
    void ImprimirFicha(const QString& codigo, const QString& cabecera) override;
    // An incident added with Nuevo and declined on leaving is taken away.
    bool DescartarNuevoAlSalir() const override { return true; }

    // The concept code the concept field held when it got the focus or its record was shown.
    QString CodigoAlEntrar() const { return codigoEntrada_; }

private:
    bool TeclaCampo(int indice, QKeyEvent* tecla);
    // Leaving the concept field: fills from the catalogue when the code changed or the incident
    // still holds a new incident's empty values.
    void SalirDelConcepto();
    // Description, fee and outlays empty (or 0) and both flags "No".
    bool SinRellenar() const;

    QString codigoEntrada_;
};
