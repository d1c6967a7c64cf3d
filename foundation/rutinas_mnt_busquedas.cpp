/*
 * Implements the record helpers declared alongside. The existence checks all go through abierto,
 * which refuses a missing or closed cursor, and buscar, which changes the index only when needed
 * before an "=" seek, so a true answer leaves the cursor on the found record. The two write
 * routines, CampoEliminar and GuardarModeloPresentado, run each database step through
 * RutinasGen::ConReintento and keep the handler's last answer in app.UltimaRespuesta.RutinasMnt, 0
 * meaning success. The remaining functions are text and range helpers that share no state.
 */
#include "foundation/rutinas_mnt_busquedas.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"
#include "platform/core/cursor.h"
#include "platform/core/ignorar_errores.h"

namespace RutinasMnt {

namespace {

// The module name handed to the error handler with every failure of the write routines.
const QString kModulo = QStringLiteral("Rutinas de Mantenimiento");
// The index name most existence checks seek on; ExisteClave4 and ExisteCodigoNif use other
// indexes.
const QString kPrincipal = QStringLiteral("Principal");

Recordset& abierto(const std::shared_ptr<Recordset>& cursor)
{
    // A null pointer and a closed cursor raise the same error 91, so a caller sees one failure for
    // both cases.
    if (!cursor || !cursor->isOpen())
        throw LegacyError(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
    return *cursor;
}

bool buscar(Recordset& tabla, const QString& indice, const DbValues& clave)
{
    // An empty name keeps the cursor's current index, which ExisteClave4 relies on. The comparison
    // ignores case, so setIndex is skipped whenever the index already in use has that name.
    if (!indice.isEmpty() && tabla.index().compare(indice, Qt::CaseInsensitive) != 0)
        tabla.setIndex(indice);
    // The key values must match the index columns in number and order: ExisteConceptoGen, for
    // instance, passes (asesor, concepto) for "Principal".
    return tabla.seek(QStringLiteral("="), clave);
}

}  // namespace

bool ExisteContribuyente(AppState& app, const QString& codigo)
{
    return buscar(abierto(app.TablaContribuyentes), kPrincipal, {DbValue(codigo)});
}

bool ExisteConceptoGen(AppState& app, int asesor, const QString& concepto)
{
    return buscar(abierto(app.TablaConceptosGen), kPrincipal, {DbValue(asesor), DbValue(concepto)});
}

bool ExisteConceptoCli(int asesor, const QString& codigo, const QString& concepto, Recordset& tabla)
{
    // The client-concept key has the shape (integer, text, text), so the generic three-part check
    // serves it.
    return ExistePrincipal3(asesor, codigo, concepto, tabla);
}

bool ExistePrincipal3(int clave1, const QString& clave2, const QString& clave3, Recordset& tabla)
{
    return buscar(tabla, kPrincipal, {DbValue(clave1), DbValue(clave2), DbValue(clave3)});
}

bool ExisteClave4(const QString& clave1, const QString& clave2, const QString& clave3,
                  const QString& clave4, Recordset& tabla)
{
    // Passing QString() makes buscar keep whichever index the caller set beforehand.
    return buscar(tabla, QString(),
                  {DbValue(clave1), DbValue(clave2), DbValue(clave3), DbValue(clave4)});
}

bool ExisteCodigoNif(const QString& clave1, const QString& clave2, Recordset& tabla)
{
    return buscar(tabla, QStringLiteral("CódigoNif"), {DbValue(clave1), DbValue(clave2)});
}

bool HayContribuyentes(AppState& app)
{
    Cursor::Normal();
    // Through abierto, a closed client table throws instead of being taken as "no clients".
    if (abierto(app.TablaContribuyentes).recordCount() > 0)
        return true;
    app.prompter().info(QStringLiteral(
        "No hay ningún registro en la dase de datos. Utilice la opción 'Entrada de Datos' del menú "
        "principal para añadir algún Código y poder trabajar."));
    return false;
}

QString NombreApellidos(const QString& apellido1, const QString& apellido2, const QString& nombre)
{
    // Each blank surname is skipped. For example, ("García", "", " Juan ") gives "García", then ",
    // Juan", so the result is "García, Juan". With both surnames blank, no ", " is added and the
    // result is just "Juan".
    QStringList apellidos;
    for (const QString& a : {apellido1.trimmed(), apellido2.trimmed()})
        if (!a.isEmpty())
            apellidos << a;
    QString r = apellidos.join(QLatin1Char(' '));
    const QString n = nombre.trimmed();
    if (!n.isEmpty())
        r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + n;
    return r;
}

QString NombreCompleto(const Recordset& registro)
{
    // Unlike NombreApellidos, the inner blanks are not collapsed. An empty Apellido2 leaves two
    // blanks between the surname and the name: "García  Juan".
    return (registro.field(QStringLiteral("Apellido1")).toString() + QLatin1Char(' ')
            + registro.field(QStringLiteral("Apellido2")).toString() + QLatin1Char(' ')
            + registro.field(QStringLiteral("Nombre")).toString())
        .trimmed();
}

bool IntervieneOtraApl(const Recordset& registro, int programa)
{
    // A programa outside 1..5 excludes none of the flags, so all five count.
    for (int i = 1; i <= 5; ++i)
        if (i != programa && registro.field(QStringLiteral("Apl%1").arg(i)).toInt64() == 1)
            return true;
    return false;
}

void TablasConCodigo(QStringList& lista)
{
    // Replaces whatever the list held before.
    lista = {QStringLiteral("Contribuyentes"), QStringLiteral("ConceptosCliente"),
             QStringLiteral("Incidencias"), QStringLiteral("Cabeceras"), QStringLiteral("Lineas")};
}

bool CampoEliminar(AppState& app, Database& db, const QString& tabla, const QStringList& nombres)
{
    const QString rutina = QStringLiteral("CampoEliminar%()");
    int respuesta = 0;
    QStringList presentes;
    const bool ok = RutinasGen::ConReintento(app, kModulo, rutina, tabla, [&] {
        // ConReintento may run this step again after a repeat, so the list is rebuilt and the
        // definition re-read on each attempt.
        presentes.clear();
        const TableDef def = db.tableDef(tabla);
        for (const QString& nombre : nombres)
            if (!nombre.isEmpty() && RutinasGen::ExisteCampo(def, nombre))
                presentes.append(nombre);
        // When none of the named columns is present, nothing is changed and the call answers true.
        if (presentes.isEmpty())
            return;
        // One rebuild of the table for all the columns, committed as a whole.
        Transaction tr(db);
        db.dropFields(tabla, presentes);
        tr.commit();
    }, &respuesta);
    // On success the stored answer is 0. Otherwise the handler's answer is kept for the caller to
    // inspect.
    app.UltimaRespuesta.RutinasMnt = ok ? 0 : respuesta;
    return ok;
}

void GuardarModeloPresentado(AppState& app, const QString& codigo, const QString& modelo,
                             const QString& tipo, const QString& respuesta)
{
    const QString rutina = QStringLiteral("GuardarModeloPresentado()");
    const QString tabla = QStringLiteral("ModelosPresentados");
    // Without an open billing database nothing is logged, and UltimaRespuesta.RutinasMnt keeps its
    // previous value.
    if (!app.BDFacturas)
        return;
    Recordset rs;
    // Each step has its own retry loop, so repeating the write does not reopen the table.
    auto paso = [&](const std::function<void()>& f) {
        int r = 0;
        const bool ok = RutinasGen::ConReintento(app, kModulo, rutina, tabla, f, &r);
        app.UltimaRespuesta.RutinasMnt = ok ? 0 : r;
        return ok;
    };
    // The record is written only after the table opened.
    if (paso([&] { rs = app.BDFacturas->openTable(tabla); })) {
        paso([&] {
            // If an earlier attempt failed after addNew, the recordset is still in add mode. That
            // pending record is reused rather than a second one added.
            if (rs.editMode() != EditMode::AddNew)
                rs.addNew();
            rs.setField(QStringLiteral("Codigo"), codigo);
            rs.setField(QStringLiteral("Modelo"), modelo);
            rs.setField(QStringLiteral("Tipo"), tipo);
            rs.setField(QStringLiteral("Respuesta"), respuesta);
            rs.update();
        });
    }
    // This runs whatever happened above. A pending add left by a failed update is cancelled before
    // closing, and errors here are swallowed.
    IgnorarErrores("closing the log: nothing is left to undo", [&] {
        if (rs.isOpen() && rs.editMode() != EditMode::None)
            rs.cancelUpdate();
        rs.close();
    });
}

void OrdenarLimites(QString& desde, QString& hasta)
{
    // For example, ("Pérez", "Alonso") becomes ("Alonso", "Pérez"). Bounds that compare equal are
    // left as they are.
    if (SpanishText::compare(desde, hasta) > 0)
        std::swap(desde, hasta);
}

void OrdenarLimites(QDate& desde, QDate& hasta)
{
    // An invalid or null date on either side leaves both bounds as typed.
    if (desde.isValid() && hasta.isValid() && desde > hasta)
        std::swap(desde, hasta);
}

void OrdenarLimites(int& desde, int& hasta)
{
    // For example, (50, 10) becomes (10, 50).
    if (desde > hasta)
        std::swap(desde, hasta);
}

QString MsgRangoPorcentaje(const QString& campo)
{
    return QStringLiteral("El campo ") + campo + QStringLiteral(" ha de tener un valor entre 0 y 100.");
}

QString MsgRangoDecimal(const QString& campo)
{
    return QStringLiteral("El campo ") + campo
        + QStringLiteral(" ha de tener un valor entre 0 y 9,99.");
}

QString NombreOpcion(int opcion)
{
    static const char* const nombres[] = {"PRIMERO",   "ANTERIOR ", "BUSCAR", "SIGUIENTE",
                                          "ULTIMO",    "SALIR",     "ELIMINAR", "GRABAR",
                                          "NUEVO",     "CALCULO"};
    // Keeps the index inside the ten-entry table.
    if (opcion < 0 || opcion > 9)
        return {};
    return QString::fromLatin1(nombres[opcion]);
}

bool NombreFicheroValido(const QString& texto)
{
    static const QString prohibidos = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : texto)
        if (prohibidos.contains(c))
            return false;
    // An empty text has no forbidden character, so it answers true.
    return true;
}

}  // namespace RutinasMnt
