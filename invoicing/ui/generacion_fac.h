#pragma once
// The invoice generation window: the client code range, the incident period, the five client
// criteria, the invoice date, the series and its first number, and up to five periodicity codes of
// one run. The number follows the series whenever the series field changes. "&Generar" checks the
// fields, asks before a first number that would leave numbers of the series without an invoice
// (hueco_serie.h) and starts the run (generacion_run.h); a finished run leaves its
// ResultadoGeneracion in ValorRetorno and closes the window, "&Salir" and Esc leave it empty.
//
// The set-up and the checks are plain functions of the field texts (invoicing/generacion_fac.h);
// the window only shows them.

#include "foundation/ui/ventana_limites.h"
#include "invoicing/generacion_fac.h"
#include "platform/db/recordset.h"

#include <QString>
#include <array>
#include <functional>

class AppState;
class QFrame;
class QKeyEvent;
class ListaCampos;
class QListWidget;

class GeneracionFac : public VentanaLimites {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("GeneracionFac");

    explicit GeneracionFac(AppState& app, QWidget* parent = nullptr);
    ~GeneracionFac() override;

    // Buttons: 0 "&Salir", 1 "&Generar".
    void Generar();
    // The client picker of field 0 or 1 (the picture beside it, or Ctrl+L in the field).
    void ImBrw_Click(int indice) override;
    // Enter in a field that checks its text (2, 3, 9, 10); true when the focus may move on.
    bool IntroEnCampo(int indice);
    // The value list's choice goes into its field and the focus moves on.
    void AceptarLista();

    RutinasGeneracion::TextosCampos Textos() const;
    const RutinasGeneracion::DatosAsesoria& Asesoria() const { return asesoria_; }


    // Controls, under their names (Cmp, CmOp, ImBrw, ShCmp and Teclado of the range window).
    QListWidget* LsCmp = nullptr;
    std::array<QFrame*, 2> Shape1{};  // only Shape1(1)
    QListWidget* List1 = nullptr;     // hidden and unused

    // The window's cursors on the billing database.
    Recordset TablaAsesoria;
    Recordset TablaLineas;
    Recordset TablaCabeceras;

protected:
    void PrimeraActivacion() override;
    void Accion() override { Generar(); }
    bool TeclaPropia(int indice, QKeyEvent* tecla) override;
    void AlEntrarEnCampo(int indice) override;

private:
    void CrearControles();
    void DefinirCampos();
    bool AbrirFicheros();
    void CerrarFicheros();
    // The number of the series in its field; false when the firm has no such series.
    bool PonerNumeroDeCanal();

    RutinasGeneracion::DatosAsesoria asesoria_;
    ListaCampos* lista_ = nullptr;
};

