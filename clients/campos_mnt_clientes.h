#pragma once
// The field tables of the clients library's maintenance windows (clients, client concepts,
// incidents, the firm's data and banks): for every entry box, its index in the window's field
// array, the record field it is bound to and its descriptor, and the table the window keeps.
// Each window gives its own to the engine (FormularioMnt::TablaCampos, TablaDatos).

#include "foundation/campos_mnt.h"

#include <QList>
#include <QString>

namespace CamposClientes {

// A window's name, the table it keeps and its field table in index order.
struct VentanaCampos {
    QString nombre;
    QString tabla;
    QList<CampoMnt> campos;
};

const VentanaCampos& EntradaDatos();  // "Contribuyentes"
const VentanaCampos& ConceptosCli();  // "ConceptosCliente"
const VentanaCampos& Incidencias();   // "Incidencias"
const VentanaCampos& Asesoria();      // "Asesoria"
const VentanaCampos& Bancos();        // "Bancos"
// The five, in that order.
QList<const VentanaCampos*> Todas();

// The browse kind of a tab of the client's records (0 client concepts, 1 incidents); "" for
// another number.
QString TipoBrwCarpeta(int carpeta);

}  // namespace CamposClientes
