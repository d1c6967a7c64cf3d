#pragma once
// A maintenance window for the engine's tests: the fields of the field table of its kind
// ("Incidencias", "Bancos", "ConceptosCli", ...) laid out in a column, the option, navigation and tab
// labels, and the recordset the window of that kind keeps. It records the options and moves it
// is asked for, can make a save fail, and answers the browse window from a script.

#include "foundation/ui/formulario_mnt.h"

#include <QStringList>
#include <functional>
#include <vector>

class QLineEdit;

class VentanaMntPrueba : public FormularioMnt {
public:
    // Incidents and client concepts show the records of `codigoCliente`.
    VentanaMntPrueba(AppState& app, const QString& nombre,
                     const QString& codigoCliente = QStringLiteral("C1"));

    QLineEdit* Linea(int indice) const;

    // Options and moves asked for, in order; with soloRegistrar they are not carried out.
    std::vector<int> Opciones;
    std::vector<int> Movimientos;
    bool SoloRegistrar = false;
    // Runs inside the save's transaction, after the fields were written: may write and throw.
    std::function<void(Recordset&)> AlGrabar;
    // The browse window: the kinds asked for and the key it answers.
    QStringList Busquedas;
    QString ClaveBrw;

    void LbOp_Click(int opcion) override;
    void LbMov_Click(int movimiento) override;
    void GrabarExtra(Recordset& rs) override;
    QString BrwLlamada(const QString& tipo, const QString& codigo, const QString& otro) override;
};
