#pragma once
// The client concepts window: the services billed periodically to one client, one record at a
// time, each naming a general concept of the catalogue, whose data the panel "Datos Generales del
// Concepto" shows beside it. A new record starts by asking for its concept code (Cmp(0), shown only
// then); Enter on it creates the record when the code is in the catalogue and the client does not
// have it yet.
//
// Opened by the clients window:
//     ConceptosCli w(app, codigoCliente, clave, this);   // clave: concept to show first, "" = first
//     app.prompter().exec(w);
//     if (w.Peticion.Carpeta != -1) ...                    // the user picked the incidents tab

#include "clients/ui/sub_ventana_cliente.h"
#include "platform/db/recordset.h"

#include <array>

class ConceptosCli : public SubventanaCliente {
    Q_OBJECT
public:
    ConceptosCli(AppState& app, const QString& codigoCliente, const QString& clave = {},
                 QWidget* parent = nullptr);
    ~ConceptosCli() override;

    // The general concept's panel: 0 description, 1 fee, 2 withholding, 3 VAT, 4 quantity.
    std::array<QLabel*, 5> LbConGen{};
    std::array<QLabel*, 5> LbTituloConGen{};  // their captions
    QLabel* LbDatosGenerales = nullptr;       // "Datos Generales del Concepto"

    // Asking for the code of a new record (Cmp(0) shown, the rest disabled).

    void OpcionSalir() override;
    void OpcionNuevo() override;
    void PresentarConGen(const QString& concepto) override;
    void PrimeraActivacion() override;
    void ImBrw_Click() override;
    void reject() override;
    // ---- The engine's hooks.
    const QList<CampoMnt>& TablaCampos() const override;
    QString TablaDatos() const override;
    void PresentarExtra(Recordset& rs) override;
    void Validar(ValidacionMnt& v) override;
    bool SituarClave(Recordset& rs, const QString& clave) override;
    void ImprimirFicha(const QString& codigo, const QString& cabecera) override;

    // Nuevo: saves the shown record and asks for a code.
    void Nuevo();
    // Enter on the code: creates the record of that concept when it may.
    void AceptarCodigo();
    // Esc on the code: back to the records, as on opening.
    void AbandonarCodigo();

private:
    // With no concepts asks to create one; otherwise shows the concept of Tag, or the first.
    void EstadoInicial();
    // The shown state: fields and options on, the code in LbCodigo, Cmp(0) hidden.
    void MostrarRegistro();
    void LimpiarPanel();
    bool CrearRegistro(const QString& concepto);
    // The client already has that concept (errors go to the error handler and count as "has").
    bool ExisteDelCliente(const QString& concepto);
    bool TeclaCampo(int indice, QKeyEvent* tecla);

    Recordset tablaConceptos_;  // read-only, index "Principal": which concepts the client has
};
