#pragma once
// The scratch table CabecerasTMP: copies of invoice headers picked one by one, which the
// remittance file, the remittance summary and the receipts are built from.

#include <QList>
#include <QString>

class Database;
struct FieldDef;

namespace RutinasImp {

// The 32 fields of CabecerasTMP in their order.
QList<FieldDef> CamposCabecerasTMP();

// Makes sure the scratch database has CabecerasTMP: creates it with its 32 fields, or adds
// BancoIBAN to an older table that lacks it (its rows are kept). Throws LegacyError.
void CrearCabecerasTMP(Database& temporal);

}  // namespace RutinasImp
