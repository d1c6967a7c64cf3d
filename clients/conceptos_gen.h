#pragma once
// The catalogue of billable services (`ConceptosGenerales`) without its window: the columns of the
// plain and the quantity variant, the typing rules and the rules a row is stored by
// (`ReglasConceptosGen`), and the statements that read, store, delete and copy its rows
// (`DatosConceptosGen`). The window is clients/ui/conceptos_gen.h.

#include "foundation/importe_tecleado.h"
#include "platform/db/db_value.h"
#include "platform/db/recordset.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class Database;

// What a column holds.
enum class CeldaConcepto { Texto, Importe, Marca };

struct ColumnaConcepto {
    QString titulo;   // header caption, trailing blanks included
    QString campo;    // field of ConceptosGenerales
    int limite;       // characters that can be typed
    QString ayuda;    // help line
    CeldaConcepto tipo;
    QString orden;    // the expression the column sorts by
    QString formato;  // display format of an amount column
    int ancho;        // twips
};

// The columns of the plain (false) or quantity (true) variant, in order.
const QList<ColumnaConcepto>& ColumnasConceptosGen(bool cantidad);

namespace ReglasConceptosGen {

// Whether a character typed into a text or flag cell holding `texto` with `seleccionados`
// characters selected (they are replaced by it) goes in: Backspace (8) always, any other key while
// the cell is not full.
bool FiltrarTecla(int limite, const QString& texto, int seleccionados, QChar tecla);
// The amount rule of an amount cell (foundation/importe_tecleado.h): the catalogue takes no
// negative amounts, and a cell holds the column's limit.
ImporteTecleado::Reglas ReglasImporte(const ColumnaConcepto& columna);

// The text a cell is stored with: an empty description " "; an empty amount or "," "0", one with
// two commas without its last character; a flag as RutinasMnt::LeerSiNo reads it ("Sí" for a
// stored text it cannot read); any other cell as it is.
QString NormalizarCelda(const ColumnaConcepto& columna, const QString& texto);
// The stored value of a normalised cell (a Currency for an amount).
DbValue ValorCelda(const ColumnaConcepto& columna, const QString& texto);
// A stored value as the grid shows it (amounts by the column's format; zero and Null empty) and
// as a cell edit starts from (amounts as plain numbers with every decimal).
QString TextoMostrado(const ColumnaConcepto& columna, const DbValue& valor);
QString TextoEdicion(const ColumnaConcepto& columna, const DbValue& valor);

// "SELECT * FROM [ConceptosGenerales]" ordered by the column in the direction "ASC;" or "DESC;".
QString SqlOrden(const ColumnaConcepto& columna, const QString& direccion);

}  // namespace ReglasConceptosGen

namespace DatosConceptosGen {

inline const QString Tabla = QStringLiteral("ConceptosGenerales");
inline const QString CampoConcepto = QStringLiteral("Concepto");
inline const QString CampoDescripcion = QStringLiteral("DescripcionConcepto");
inline const QString CampoNumReg = QStringLiteral("NUMREG");

// One row of the grid: its stored values (one per column) and the cells typed and not stored.
struct FilaConcepto {
    qint64 numreg = 0;  // 0: not stored yet
    std::vector<DbValue> valores;
    std::map<int, QString> editados;
};

// Every row the statement reads, with the columns' values. Throws LegacyError.
std::vector<FilaConcepto> Cargar(Database& bd, const QString& sql, const QList<ColumnaConcepto>& columnas);
// Stores the row (a new one when its numreg is 0: firm 0) with its typed cells normalised, then
// reads it back as stored. An amount cell that does not read as a number fails with 13. Throws
// LegacyError.
void Grabar(Database& bd, const QList<ColumnaConcepto>& columnas, FilaConcepto& fila);
// Deletes these rows in one transaction. Throws LegacyError.
void Eliminar(Database& bd, const std::vector<qint64>& numregs);
// The clients that would be left with a concept the catalogue no longer has, were these rows
// deleted: the clients of a row's firm that have a concept of its code, unless another row keeps
// that code; and those of them whose own line for it is not wholly 0,00 (their own fee, quantity,
// discount and outlays, as the invoice generation builds it without the catalogue: `cantidad` when
// it bills quantities), which it goes on billing.
struct ClienteConImporte {
    QString cliente;        // the code as the client concept holds it
    QStringList conceptos;  // the codes it keeps, as it holds them
};
struct ClientesAfectados {
    int clientes = 0;
    std::vector<ClienteConImporte> conImportePropio;  // by client code
};
// Throws LegacyError.
ClientesAfectados ClientesSinConcepto(Database& bd, const std::vector<qint64>& numregs, bool cantidad);
// The question before deleting rows: `pregunta` alone when no client uses them; otherwise after the
// number of clients that use its `concepto` (for several rows, any of them), and of those that go
// on being billed their own fee, named with the concepts they keep (five, then how many more).
QString PreguntaEliminar(const QString& pregunta, int filas, const QString& concepto,
                         const ClientesAfectados& afectados);
// Whether a row of the firm's catalogue other than `excepto` (0: none) has the code, both without
// the blanks around them (" 1" is "1"), in the databases' text order. Throws LegacyError.
bool CodigoExiste(Database& bd, const QString& codigo, qint64 excepto);
// Who holds the stored row's code, which a change of its code would leave holding a concept the
// catalogue no longer has: the clients with a concept of that code and its firm's incidents of it,
// unless another row keeps the code. Throws LegacyError.
struct TitularesConcepto {
    QStringList clientes;             // by code
    int incidencias = 0;
    QStringList clientesIncidencias;  // the incidents' clients, by code
    bool Hay() const { return !clientes.isEmpty() || incidencias > 0; }
};
TitularesConcepto Titulares(Database& bd, qint64 numreg);
// The question before changing the code `anterior` to `nuevo`: who holds it, the first few named.
QString PreguntaCambiarCodigo(const QString& anterior, const QString& nuevo, const TitularesConcepto& titulares);
// Stores a copy of the row with every non-Null field but NUMREG; the copy's NUMREG. Throws
// LegacyError (3021 when the row is gone).
qint64 Duplicar(Database& bd, qint64 numreg);
// Every non-Null field of the stored row but NUMREG, each preceded by ";" (amounts as plain
// numbers). Throws LegacyError.
QString ValoresTexto(Database& bd, qint64 numreg);

}  // namespace DatosConceptosGen
