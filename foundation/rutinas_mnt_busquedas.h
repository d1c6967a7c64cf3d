#pragma once
// Small shared routines around the records: existence checks by key on the open client and
// concept cursors, whether there is any client, a client's full name and program flags, the tables
// that carry a client code, dropping obsolete columns, the filed-forms log, and a few texts.
//
// The existence checks seek with "=" on the cursor's index; when they answer true the found record
// is the cursor's current one, so the caller reads its fields next. A missing index or a closed
// cursor is thrown to the caller (LegacyError).

#include <QDate>
#include <QString>
#include <QStringList>

class AppState;
class Database;
class Recordset;

namespace RutinasMnt {

// TablaContribuyentes, index "Principal", key (code).
bool ExisteContribuyente(AppState& app, const QString& codigo);
// TablaConceptosGen, index "Principal", key (firm, concept).
bool ExisteConceptoGen(AppState& app, int asesor, const QString& concepto);
// The given cursor on ConceptosCliente, index "Principal", key (firm, client, concept).
bool ExisteConceptoCli(int asesor, const QString& codigo, const QString& concepto, Recordset& tabla);
// The given cursor, index "Principal", key (integer, text, text).
bool ExistePrincipal3(int clave1, const QString& clave2, const QString& clave3, Recordset& tabla);
// The given cursor on its current index, key of four texts.
bool ExisteClave4(const QString& clave1, const QString& clave2, const QString& clave3,
                  const QString& clave4, Recordset& tabla);
// The given cursor, index "CódigoNif", key of two texts.
bool ExisteCodigoNif(const QString& clave1, const QString& clave2, Recordset& tabla);

// True when the general database has any client; otherwise tells the user and answers false.
bool HayContribuyentes(AppState& app);

// A client's name as windows, lists and messages show it, "Apellido1 Apellido2, Nombre": each part
// trimmed, one blank between the surnames and ", " before the name, only between parts that are
// there ("García López, Juan" for a client without a second surname; "" when all are blank).
QString NombreApellidos(const QString& apellido1, const QString& apellido2, const QString& nombre);

// Apellido1 + " " + Apellido2 + " " + Nombre of the current record, trimmed at both ends.
QString NombreCompleto(const Recordset& registro);

// True when any of Apl1..Apl5 but Apl<programa> equals 1.
bool IntervieneOtraApl(const Recordset& registro, int programa);

// The tables in which a client code appears, in the order they are processed.
void TablasConCodigo(QStringList& lista);

// Drops the listed columns that the table has (empty names are skipped), keeping every row. Errors
// go to the error handler (99 repeats); false when it answered otherwise.
bool CampoEliminar(AppState& app, Database& db, const QString& tabla, const QStringList& nombres);

// Appends a record to ModelosPresentados of the billing database.
void GuardarModeloPresentado(AppState& app, const QString& codigo, const QString& modelo,
                             const QString& tipo, const QString& respuesta);

// Puts the bounds of a range in ascending order, so that a range typed from high to low selects
// the same rows. Texts compare in the databases' text order (case and accents aside, Ñ after N);
// an invalid date leaves the dates as they are.
void OrdenarLimites(QString& desde, QString& hasta);
void OrdenarLimites(QDate& desde, QDate& hasta);
void OrdenarLimites(int& desde, int& hasta);

QString MsgRangoPorcentaje(const QString& campo);
QString MsgRangoDecimal(const QString& campo);
// 0 "PRIMERO", 1 "ANTERIOR ", 2 "BUSCAR", ... 9 "CALCULO"; any other number "".
QString NombreOpcion(int opcion);
// True when the text contains none of \ / : * ? " < > |.
bool NombreFicheroValido(const QString& texto);

}  // namespace RutinasMnt
