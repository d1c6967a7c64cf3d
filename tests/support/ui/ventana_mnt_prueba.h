#pragma once
// A maintenance window for the engine's tests: the fields of a field table laid out in a column,
// the option, navigation and tab labels, and the recordset of the given table (for a client's
// sub-window, the client's rows ordered by concept). It records the options and moves it is asked
// for, can make a save fail, and answers the browse window from a script. A test derives from it
// to give it the hooks of the kind of window it stands for.

#include "foundation/campos_mnt.h"
#include "foundation/ui/formulario_mnt.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class QLineEdit;

// What the test window stands for.
struct DefinicionMntPrueba {
    QString tabla;            // the table of its records
    QList<CampoMnt> campos;   // its field table
    bool general = false;     // the records are in the general database (else the billing one)
    // A client's sub-window: the client's rows ordered by concept, own tab `parametro`, and on
    // first activation the caption " - Registros" and the first record (or the question).
    bool deCliente = false;
    QString parametro = QStringLiteral("0");
};

class VentanaMntPrueba : public FormularioMnt {
public:
    VentanaMntPrueba(AppState& app, const QString& nombre, const DefinicionMntPrueba& definicion,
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

    const QList<CampoMnt>& TablaCampos() const override;
    QString TablaDatos() const override;
    Database* BaseDatos() override;
    void PrimeraActivacion() override;
    void LbOp_Click(int opcion) override;
    void LbMov_Click(int movimiento) override;
    void GrabarExtra(Recordset& rs) override;
    QString BrwLlamada(const QString& tipo, const QString& codigo, const QString& otro) override;

private:
    DefinicionMntPrueba definicion_;
};
