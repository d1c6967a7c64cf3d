/*
 * Describes the grid of the `ConceptosGenerales` catalogue as a list of columns, in two variants
 * (with and without a quantity column). `ReglasConceptosGen` turns a cell's typed or stored text
 * into the text and DbValue it is stored with, and back into the text the grid shows.
 * `DatosConceptosGen` loads rows into `FilaConcepto`s that keep one value per column in column
 * order. `Grabar` writes a row and replaces it with its stored state. `Eliminar` deletes rows, and
 * `ClientesSinConcepto`, `Titulares` and the two `Pregunta…` functions build the warnings about
 * clients and incidents that still hold a code being deleted or changed.
 */
#include "clients/conceptos_gen.h"

#include "clients/rutinas_clientes.h"
#include "foundation/descriptor_campo.h"
#include "foundation/importes_factura.h"

#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <algorithm>

namespace {

// Aliases for the header's field names, so columns, reads and the description rule all use one
// spelling.
const QString& kConcepto = DatosConceptosGen::CampoConcepto;
const QString& kDescripcion = DatosConceptosGen::CampoDescripcion;
const QString& kNumReg = DatosConceptosGen::CampoNumReg;
// Amounts keep their minus sign; zero shows as an empty cell.
const QString kFormatoImporte = QStringLiteral("#,##0.00;-###0.00;#");

// Builds one variant of the column list. The insert at position 2 puts Cantidad right after
// Descripción, which shifts Honorarios and every later column one place to the right.
QList<ColumnaConcepto> Columnas(bool cantidad)
{
    QList<ColumnaConcepto> c{
        {QStringLiteral("Concepto"), kConcepto, 4, QStringLiteral("Código del concepto"),
         CeldaConcepto::Texto, QStringLiteral("Concepto"), {}, 900},
        {QStringLiteral("Descripción"), kDescripcion, 200, QStringLiteral("Descripción del concepto"),
         CeldaConcepto::Texto,
         QStringLiteral("substr(DescripcionConcepto,1,10) COLLATE ") + QLatin1String(SpanishText::CollationName),
         {}, 4800},
        {QStringLiteral("Honorarios  "), QStringLiteral("ImporteConcepto"), 13,
         QStringLiteral("Importe de los honorarios"), CeldaConcepto::Importe,
         QStringLiteral("ImporteConcepto"), kFormatoImporte, 1400},
        {QStringLiteral("Suplidos  "), QStringLiteral("ImporteSuplidos"), 13,
         QStringLiteral("Importe de los suplidos"), CeldaConcepto::Importe,
         QStringLiteral("ImporteSuplidos"), kFormatoImporte, 1400},
        {QStringLiteral("Retención"), QStringLiteral("AplicaRetencion"), 2,
         QStringLiteral("Indicar SI/NO se debe aplicar retención sobre este concepto"),
         CeldaConcepto::Marca, QStringLiteral("AplicaRetencion"), {}, 900},
        {QStringLiteral("IVA"), QStringLiteral("AplicaIva"), 2,
         QStringLiteral("Indicar SI/NO se debe aplicar IVA sobre este concepto"), CeldaConcepto::Marca,
         QStringLiteral("AplicaIva"), {}, 600},
        {QStringLiteral("Clase"), QStringLiteral("Periodicidad"), 1,
         QStringLiteral("Clase de concepto: \nT=Trimestral, A=Anual, M=Mensual, L=Laboral, F=Fiscal, etc. "),
         CeldaConcepto::Texto, QStringLiteral("Periodicidad"), {}, 600},
    };
    // The quantity variant therefore has eight columns and the plain one seven. Column indexes
    // used as `editados` keys depend on the variant.
    if (cantidad)
        c.insert(2, {QStringLiteral("Cantidad  "), QStringLiteral("Cantidad"), 13,
                     QStringLiteral("Si informa este campo, los honorarios han de ser un precio unitario"),
                     CeldaConcepto::Importe, QStringLiteral("Cantidad"), kFormatoImporte, 1300});
    return c;
}

// The blank a row keeps in an empty text shows, and is edited, as an empty cell.
QString TextoDeCelda(const DbValue& valor)
{
    const QString texto = valor.toString();
    // A text made only of blanks, for example the " " that `NormalizarCelda` stores for an empty
    // description, comes back as an empty QString. Any other text is returned untrimmed.
    return texto.trimmed().isEmpty() ? QString() : texto;
}

}  // namespace

const QList<ColumnaConcepto>& ColumnasConceptosGen(bool cantidad)
{
    // Each variant is built once on first use, so the references handed out stay valid for the
    // whole run.
    static const QList<ColumnaConcepto> normal = Columnas(false);
    static const QList<ColumnaConcepto> conCantidad = Columnas(true);
    return cantidad ? conCantidad : normal;
}

// ---- Rules -------------------------------------------------------------------------------------

namespace ReglasConceptosGen {

bool FiltrarTecla(int limite, const QString& texto, int seleccionados, QChar tecla)
{
    // The typed key is only compared with Backspace; otherwise the test is length only. Example:
    // limit 4 and "ABCD" with nothing selected gives 4 < 4, so the key is refused; with one
    // character selected, 3 < 4, so it goes in. A limit of 0 or less never refuses a key.
    return tecla == QChar(8) || limite <= 0 || texto.size() - seleccionados < limite;
}

ImporteTecleado::Reglas ReglasImporte(const ColumnaConcepto& columna)
{
    ImporteTecleado::Reglas r;
    r.negativos = false;
    // The cell's typing limit is the column's `limite`, 13 for every amount column.
    r.limite = columna.limite;
    return r;
}

QString NormalizarCelda(const ColumnaConcepto& columna, const QString& texto)
{
    switch (columna.tipo) {
    // A text `LeerSiNo` cannot read is stored as "Sí".
    case CeldaConcepto::Marca: return RutinasMnt::LeerSiNo(texto).value_or(QStringLiteral("Sí"));
    case CeldaConcepto::Importe: {
        QString s = texto.trimmed();
        // With two or more commas, only the last character is dropped, whatever it is. Example:
        // "12,," becomes "12,", and ",," becomes ",", which the next test turns into "0".
        if (s.count(QLatin1Char(',')) >= 2)
            s.chop(1);
        // A cell left with a lone comma counts as empty.
        if (s.isEmpty() || s == QLatin1String(","))
            return QStringLiteral("0");
        return s;
    }
    case CeldaConcepto::Texto:
        // Only the description column gets a blank in place of empty text; other text columns keep
        // what was typed.
        if (columna.campo == kDescripcion && texto.trimmed().isEmpty())
            return QStringLiteral(" ");
        return texto;
    }
    // Reached only if `tipo` holds a value outside the three cases.
    return texto;
}

DbValue ValorCelda(const ColumnaConcepto& columna, const QString& texto)
{
    if (columna.tipo != CeldaConcepto::Importe)
        return DbValue(texto);
    // When the text does not parse as an amount, the result is a Null DbValue, which `Grabar`
    // turns into error 13.
    if (const std::optional<Currency> c = SpanishFormat::parseAmount(texto))
        return DbValue(*c);
    return {};
}

QString TextoMostrado(const ColumnaConcepto& columna, const DbValue& valor)
{
    if (columna.tipo != CeldaConcepto::Importe)
        return TextoDeCelda(valor);
    // A Null amount shows as an empty cell. Other amounts use the column's format, whose third
    // section shows zero as empty.
    return valor.isNull() ? QString() : SpanishFormat::formatNumber(valor.toCurrency(), columna.formato);
}

QString TextoEdicion(const ColumnaConcepto& columna, const DbValue& valor)
{
    if (columna.tipo != CeldaConcepto::Importe)
        return TextoDeCelda(valor);
    // Edits start from the number without the column's format, so there are no thousands
    // separators to type around.
    return valor.isNull() ? QString() : SpanishFormat::formatNumber(valor.toCurrency(), QString());
}

QString SqlOrden(const ColumnaConcepto& columna, const QString& direccion)
{
    // Only a direction beginning with "DESC" (after trimming, in any case) sorts descending;
    // "DESC;", "desc" and anything else starting that way do, while "", "ASC;" and anything else
    // sort ascending. NUMREG is appended as a second key so rows with equal sort values keep a
    // fixed order.
    const bool descendente = direccion.trimmed().toUpper().startsWith(QLatin1String("DESC"));
    return QStringLiteral("SELECT * FROM [ConceptosGenerales] ORDER BY ") + columna.orden
           + (descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) + QStringLiteral(", NUMREG");
}

}  // namespace ReglasConceptosGen

// ---- Statements --------------------------------------------------------------------------------

namespace DatosConceptosGen {

namespace {

FilaConcepto LeerFila(const Recordset& rs, const QList<ColumnaConcepto>& columnas)
{
    FilaConcepto f;
    // Values are pushed in column order, so `valores[i]` always belongs to `columnas[i]`.
    f.numreg = rs.field(kNumReg).toInt64();
    for (const ColumnaConcepto& c : columnas)
        f.valores.push_back(rs.field(c.campo));
    return f;
}

}  // namespace

// Reads every row of `sql` in the order the statement gives. An empty result gives an empty
// vector.
std::vector<FilaConcepto> Cargar(Database& bd, const QString& sql, const QList<ColumnaConcepto>& columnas)
{
    Recordset rs = bd.query(sql);
    std::vector<FilaConcepto> filas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        filas.push_back(LeerFila(rs, columnas));
    return filas;
}

void Grabar(Database& db, const QList<ColumnaConcepto>& columnas, FilaConcepto& fila)
{
    // An empty index leaves the cursor unordered. For an existing row, the NUMREG filter narrows
    // it to that one row.
    TableCursorOptions opciones;
    opciones.index.clear();
    if (fila.numreg != 0) {
        opciones.filter = QStringLiteral("NUMREG = ?");
        opciones.filterParams = {DbValue(fila.numreg)};
    }
    Recordset rs = db.openTable(Tabla, opciones);
    if (fila.numreg == 0) {
        rs.addNew();
        // Every new row belongs to firm 0, the same firm `CodigoExiste` checks against.
        rs.setField(QStringLiteral("Asesor"), DbValue(0));
    } else {
        rs.moveFirst();
        // The row may have been deleted since it was loaded. Throwing here keeps the edit from
        // creating a new row instead.
        if (rs.eof())
            throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("El concepto ya no existe."));
        rs.edit();
    }
    for (int c = 0; c < columnas.size(); ++c) {
        const ColumnaConcepto& columna = columnas[c];
        // A typed cell wins; otherwise the stored value is run through the same edit text and
        // normalisation as a typed cell would be.
        const QString texto = fila.editados.count(c)
                                  ? fila.editados.at(c)
                                  : ReglasConceptosGen::TextoEdicion(columna, fila.valores[std::size_t(c)]);
        const QString normalizado = ReglasConceptosGen::NormalizarCelda(columna, texto);
        // An untouched cell is written only when normalising changes it. Example: a Null amount
        // gives edit text "", which normalises to "0", so 0 is stored; an amount already stored is
        // left as it is.
        if (!fila.editados.count(c) && normalizado == texto)
            continue;
        const DbValue valor = ReglasConceptosGen::ValorCelda(columna, normalizado);
        // The check is made before `update`, so a bad amount leaves the record unsaved.
        if (columna.tipo == CeldaConcepto::Importe && valor.isNull())
            throw LegacyError(13, QStringLiteral("No coinciden los tipos: \"") + normalizado + QStringLiteral("\"."));
        rs.setField(columna.campo, valor);
    }
    rs.update();
    qint64 numreg = fila.numreg;
    if (numreg == 0) {
        // For a new row, the cursor is moved to the record just added so its assigned NUMREG can
        // be read.
        rs.setBookmark(rs.lastModified());
        numreg = rs.field(kNumReg).toInt64();
    }
    Recordset guardada = db.query(QStringLiteral("SELECT * FROM [ConceptosGenerales] WHERE NUMREG = ?"),
                                  {DbValue(numreg)});
    guardada.moveFirst();
    // The row is read back by a new query so the grid shows what the database kept. If the row can
    // no longer be found, its values are Null but still one per column, so column indexes stay
    // valid.
    FilaConcepto leida = guardada.eof() ? FilaConcepto{} : LeerFila(guardada, columnas);
    if (guardada.eof()) {
        leida.numreg = numreg;
        leida.valores.resize(std::size_t(columnas.size()));
    }
    // Replacing the row also clears `editados`, so the typed cells count as stored from now on.
    fila = std::move(leida);
}

void Eliminar(Database& db, const std::vector<qint64>& numregs)
{
    // The commit is reached only after every delete has run without throwing. An empty list
    // commits nothing.
    Transaction transaccion(db);
    for (qint64 n : numregs)
        db.execute(QStringLiteral("DELETE FROM [ConceptosGenerales] WHERE NUMREG = ?"), {DbValue(n)});
    transaccion.commit();
}

namespace {

QString TextoDe(const DbValue& v) { return v.isNull() ? QString() : v.toString(); }

// The codes these rows hold that no other row of their firm keeps, by firm and folded code, each as
// one of the rows holds it: the codes that clients and incidents would be left holding in vain.
QMap<QPair<qint64, QString>, QString> CodigosQueDesaparecen(Database& db, const std::vector<qint64>& numregs)
{
    // Codes are grouped by firm and `SpanishText::fold`, so two spellings that fold alike count as
    // one code. If several deleted rows share a key, the spelling kept is the one read last. A key
    // is dropped once any remaining row of the same firm holds it.
    const QSet<qint64> quitadas(numregs.begin(), numregs.end());
    QSet<QPair<qint64, QString>> quedan;
    QMap<QPair<qint64, QString>, QString> desaparecen;
    Recordset rs = db.query(QStringLiteral("SELECT NUMREG, Asesor, Concepto FROM [ConceptosGenerales]"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString codigo = TextoDe(rs.field(2));
        const QPair<qint64, QString> clave{rs.field(1).toInt64(), SpanishText::fold(codigo)};
        if (quitadas.contains(rs.field(0).toInt64()))
            desaparecen.insert(clave, codigo);
        else
            quedan.insert(clave);
    }
    for (const auto& clave : quedan)
        desaparecen.remove(clave);
    return desaparecen;
}

}  // namespace

ClientesAfectados ClientesSinConcepto(Database& db, const std::vector<qint64>& numregs, bool cantidad)
{
    // Each disappearing code is looked up in the client concepts by its firm and by the exact
    // spelling a deleted row held, not by its folded form.
    const QMap<QPair<qint64, QString>, QString> desaparecen = CodigosQueDesaparecen(db, numregs);
    QSet<QString> clientes;
    QMap<QString, ClienteConImporte> conImporte;  // by folded client code
    for (auto it = desaparecen.cbegin(); it != desaparecen.cend(); ++it) {
        db.forEachRow(QStringLiteral("SELECT Codigo, Concepto, ImporteParticularConcepto, ImporteSuplidos, "
                                     "PorcentajeDescuento, CantidadParticular FROM [ConceptosCliente] "
                                     "WHERE Asesor = ? AND Concepto = ?"),
                      {DbValue(it.key().first), DbValue(it.value())}, [&](const Recordset& fila) {
                          const QString codigo = TextoDe(fila.field(0));
                          const QString clave = SpanishText::fold(codigo);
                          // Clients are counted by folded code, so a client holding several of the
                          // disappearing codes counts once.
                          clientes.insert(clave);
                          // Without the catalogue the client's own amounts are all its line has.
                          ImportesFactura::LineaGenerada linea;
                          linea.ImporteConcepto = fila.field(2).toCurrency();
                          linea.ImporteSuplidos = fila.field(3).toCurrency();
                          linea.PorcentajeDescuento = fila.field(4).toCurrency();
                          if (cantidad)
                              linea.Cantidad = fila.field(5).toCurrency();
                          // Only clients whose own line would still bill something are listed.
                          // Each is listed once, with each of its concept spellings once.
                          if (ImportesFactura::FacturaAlgo(linea)) {
                              ClienteConImporte& c = conImporte[clave];
                              c.cliente = codigo;
                              const QString concepto = TextoDe(fila.field(1));
                              if (!c.conceptos.contains(concepto))
                                  c.conceptos << concepto;
                          }
                          // The callback returns true for every row.
                          return true;
                      });
    }
    ClientesAfectados r;
    r.clientes = int(clientes.size());
    // `conImporte` is a QMap keyed by folded client code, so the list comes out ordered by that
    // key.
    for (const ClienteConImporte& c : conImporte)
        r.conImportePropio.push_back(c);
    return r;
}

QString PreguntaEliminar(const QString& pregunta, int filas, const QString& concepto, const ClientesAfectados& afectados)
{
    const int clientes = afectados.clientes;
    // With no client affected, the question is asked alone, with no warning.
    if (clientes == 0)
        return pregunta;
    const int propios = int(afectados.conImportePropio.size());
    const QString asignado = clientes == 1 ? QStringLiteral("1 cliente") : QStringLiteral("%1 clientes").arg(clientes);
    const QString les = clientes == 1 ? QStringLiteral("le") : QStringLiteral("les");
    const QString sujeto = filas == 1 ? QStringLiteral("El concepto %1 está asignado a").arg(concepto.trimmed())
                                      : QStringLiteral("Los conceptos seleccionados están asignados a");
    const QString eliminar = filas == 1 ? QStringLiteral("si se elimina") : QStringLiteral("si se eliminan");
    QString aviso;
    // When every affected client has its own fee, all of them go on being billed, so the warning
    // says so and names no exception.
    if (propios >= clientes) {
        // Each of them goes on being billed its own amount.
        aviso = QStringLiteral("%1 %2 con honorario propio: %3, se %4 seguirá facturando sin descripción.")
                    .arg(sujeto, asignado, eliminar, les);
    } else {
        // Example: one row "A1", 3 clients, 1 with its own fee gives "El concepto A1 está asignado
        // a 3 clientes: si se elimina, ya no se les facturará, salvo al cliente con honorario
        // propio."
        aviso = QStringLiteral("%1 %2: %3, ya no se %4 %5")
                    .arg(sujeto, asignado, eliminar, les,
                         filas == 1 ? QStringLiteral("facturará") : QStringLiteral("facturarán"));
        if (propios == 1)
            aviso += QStringLiteral(", salvo al cliente con honorario propio");
        else if (propios > 1)
            aviso += QStringLiteral(", salvo a los %1 clientes con honorario propio").arg(propios);
        aviso += QLatin1Char('.');
    }
    if (propios > 0) {
        // Which clients, and under which of the concepts, the invoices go on billing.
        QStringList nombrados;
        for (const ClienteConImporte& c : afectados.conImportePropio)
            nombrados << QStringLiteral("%1 (%2)").arg(c.cliente.trimmed(), c.conceptos.join(QStringLiteral(", ")));
        aviso += (propios == 1 ? QStringLiteral("\nCliente con honorario propio: ")
                               : QStringLiteral("\nClientes con honorario propio: "))
                 + RutinasClientes::NombrarAlgunos(nombrados) + QLatin1Char('.');
    }
    return aviso + QStringLiteral("\n\n") + pregunta;
}

bool CodigoExiste(Database& db, const QString& codigo, qint64 excepto)
{
    // Only firm 0's catalogue is searched. Both the stored code and `codigo` are trimmed, and they
    // are compared with the Spanish collation, so " 1" matches "1". Rows whose NUMREG equals
    // `excepto` are left out of the count.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [ConceptosGenerales] WHERE Asesor = 0 AND NUMREG <> ? "
                                    "AND trim(Concepto) = ? COLLATE %1")
                         .arg(QLatin1String(SpanishText::CollationName)),
                     {DbValue(excepto), DbValue(codigo.trimmed())})
               .toInt()
           > 0;
}

TitularesConcepto Titulares(Database& db, qint64 numreg)
{
    TitularesConcepto t;
    // A single row has one firm and one code, so the map has at most one entry and the loop runs
    // at most once. It runs zero times if another row keeps the code.
    const QMap<QPair<qint64, QString>, QString> desaparecen = CodigosQueDesaparecen(db, {numreg});
    for (auto it = desaparecen.cbegin(); it != desaparecen.cend(); ++it) {
        const DbValues clave{DbValue(it.key().first), DbValue(it.value())};
        db.forEachRow(QStringLiteral("SELECT DISTINCT Codigo FROM [ConceptosCliente] WHERE Asesor = ? AND Concepto = ? "
                                     "ORDER BY Codigo"),
                      clave, [&](const Recordset& fila) {
                          t.clientes << TextoDe(fila.field(0)).trimmed();
                          return true;
                      });
        db.forEachRow(QStringLiteral("SELECT Codigo FROM [Incidencias] WHERE Asesor = ? AND Concepto = ? ORDER BY Codigo"),
                      clave, [&](const Recordset& fila) {
                          ++t.incidencias;
                          const QString cliente = TextoDe(fila.field(0)).trimmed();
                          // Incidents come ordered by client code, so a repeated client is
                          // adjacent to its last entry and is listed once. Every incident is still
                          // counted.
                          if (t.clientesIncidencias.isEmpty()
                              || !SpanishText::equal(t.clientesIncidencias.back(), cliente))
                              t.clientesIncidencias << cliente;
                          return true;
                      });
    }
    return t;
}

QString PreguntaCambiarCodigo(const QString& anterior, const QString& nuevo, const TitularesConcepto& t)
{
    // "1 cliente (C2)", "3 incidencias (de C3, C4)".
    const auto parte = [](qsizetype n, const char* uno, const char* varios, const char* de, const QStringList& nombres) {
        // Example: clients ["C2"] and 3 incidents of C3 and C4 give "1 cliente (C2)" and "3
        // incidencias (de C3, C4)", joined by " y a ".
        return (n == 1 ? QString::fromUtf8(uno) : QString::number(n) + QString::fromUtf8(varios)) + QStringLiteral(" (")
               + QString::fromUtf8(de) + RutinasClientes::NombrarAlgunos(nombres) + QLatin1Char(')');
    };
    QStringList partes;
    if (!t.clientes.isEmpty())
        partes << parte(t.clientes.size(), "1 cliente", " clientes", "", t.clientes);
    if (t.incidencias > 0)
        partes << parte(t.incidencias, "1 incidencia", " incidencias", "de ", t.clientesIncidencias);
    // The verb is singular only when exactly one client or exactly one incident holds the code,
    // and nothing else.
    const bool uno = t.clientes.size() + t.incidencias == 1;
    return QStringLiteral("El concepto %1 está asignado a %2: si su código pasa a ser %3, %4 con un concepto que no "
                          "existe.\n\n¿Cambiar el código?")
        .arg(anterior.trimmed(), partes.join(QStringLiteral(" y a ")), nuevo.trimmed(),
             uno ? QStringLiteral("se quedará") : QStringLiteral("se quedarán"));
}

qint64 Duplicar(Database& db, qint64 numreg)
{
    Recordset fuente = db.query(QStringLiteral("SELECT * FROM [ConceptosGenerales] WHERE NUMREG = ?"),
                                {DbValue(numreg)});
    fuente.moveFirst();
    // Throws 3021 here, before any record is added.
    if (fuente.eof())
        throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("El concepto ya no existe."));
    TableCursorOptions opciones;
    opciones.index.clear();
    Recordset destino = db.openTable(Tabla, opciones);
    destino.addNew();
    for (int i = 0; i < fuente.fieldCount(); ++i) {
        const QString campo = fuente.fieldName(i);
        const DbValue valor = fuente.field(i);
        // NUMREG is matched without regard to case and left for the database to assign. Every
        // other non-Null field is copied, firm and code included, so the copy holds the same code.
        if (campo.compare(kNumReg, Qt::CaseInsensitive) != 0 && !valor.isNull())
            destino.setField(campo, valor);
    }
    destino.update();
    // The cursor is moved to the record just added so its new NUMREG can be read.
    destino.setBookmark(destino.lastModified());
    return destino.field(kNumReg).toInt64();
}

QString ValoresTexto(Database& db, qint64 numreg)
{
    QString texto;
    Recordset rs = db.query(QStringLiteral("SELECT * FROM [ConceptosGenerales] WHERE NUMREG = ?"), {DbValue(numreg)});
    rs.moveFirst();
    // If the row is gone, the loop never runs and the result is empty.
    for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i) {
        const DbValue v = rs.field(i);
        if (rs.fieldName(i).compare(kNumReg, Qt::CaseInsensitive) == 0 || v.isNull())
            continue;
        texto += QLatin1Char(';')
                 + (v.kind() == DbValue::Kind::Currency ? SpanishFormat::formatNumber(v.toCurrency(), QString())
                                                        : v.toString());
    }
    return texto;
}

}  // namespace DatosConceptosGen
