#pragma once
// The record steps every maintenance window repeats, without a window: how many records a cursor
// has, adding a record with the retry of the error handler, and dropping a pending edit.

#include <QString>
#include <functional>

class AppState;
class Recordset;

namespace RutinasMnt {

// The records of the cursor; 0 for a closed cursor or one that cannot be counted.
qint64 Registros(const Recordset& rs);

// Cancels the recordset's pending new or edited record, if any; errors are ignored (there is
// nothing left to undo).
void DescartarEdicion(Recordset& rs);

// Where the error handler's report of a step says it happened.
struct LugarError {
    QString modulo;
    QString rutina;
    QString tabla;
};

// Adds a record: AddNew, `rellenar` (the new record's fields), the empty fields' defaults
// (IniCamposRegistro), Update, and the cursor onto the new record. A failing step goes to the
// error handler and is repeated while the user answers Retry; a step given up cancels the new
// record, so nothing is half written, and gives false.
bool AnadirRegistro(AppState& app, Recordset& rs, const LugarError& lugar,
                    const std::function<void(Recordset&)>& rellenar);

}  // namespace RutinasMnt
