/*
 * Checks and carries out the move or the copy of one client code's rows to a new code across the
 * general and the billing database. ValidarCodigos normalizes the two codes and stops at the first
 * failed check with a message. CambiarDuplicar then attaches the billing file to the general
 * connection, so that one transaction on the general database covers both files. Inside it the run
 * checks the codes again, clears the new code's leftovers, copies or moves each table's rows and,
 * in change mode, deletes the current code's rows. Every database step goes through the retry
 * handlers with a routine label and a table name, and Aceptar chains the checks and the run.
 */
#include "utilities/cambiar_duplicar_codigo.h"

#include "clients/registro_traspasos.h"
#include "clients/rutinas_clientes.h"
#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/cursor.h"
#include "platform/core/ignorar_errores.h"
#include "platform/core/spanish_format.h"
#include "platform/core/storage.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace RutinasCambioCodigo {

namespace {

// The module name that every retry and error-handler call in this file reports.
const QString kModulo = QStringLiteral("CambiarDuplicarCodigo");
// The alias of the billing database on the general database's connection during a run.
const QString kFacturas = QStringLiteral("Facturas");
// This program's mark among the clients' Apl1..Apl5.
constexpr int kPrograma = 3;

// Both messages are shown by the window's checks and again by the re-check inside the run's
// transaction, so the user sees the same text either way.
const QString kMsgFacturas = QStringLiteral("El nuevo código seleccionado ya tiene facturas.");
const QString kMsgYaExiste = QStringLiteral("El nuevo código seleccionado ya existe.");

// Only Contribuyentes is treated as a general-database table; every other name from
// TablasConCodigo is read and written in the billing database. The comparison ignores case.
bool EsGeneral(const QString& tabla) { return tabla.compare(QStringLiteral("Contribuyentes"), Qt::CaseInsensitive) == 0; }
// Cabeceras and Lineas are handled apart from the other tables: a duplication skips them, and a
// change updates their code in place instead of copying them.
bool EsFactura(const QString& tabla)
{
    return tabla.compare(QStringLiteral("Cabeceras"), Qt::CaseInsensitive) == 0
           || tabla.compare(QStringLiteral("Lineas"), Qt::CaseInsensitive) == 0;
}

// "main.[Contribuyentes]" or "Facturas.[tabla]" with the firm condition for the billing tables.
QString Tabla(const QString& tabla)
{
    // For example, Tabla("Contribuyentes") gives "main.[Contribuyentes]" and Tabla("Lineas") gives
    // "Facturas.[Lineas]". The second form works only while the billing file is attached under
    // kFacturas.
    return QStringLiteral("%1.[%2]").arg(EsGeneral(tabla) ? QStringLiteral("main") : kFacturas, tabla);
}
QString CondicionCodigo(const QString& tabla)
{
    // Each condition ends in the code's one placeholder, so callers bind the code last, after any
    // values of their own statement.
    return EsGeneral(tabla) ? QStringLiteral("Codigo = ?") : QStringLiteral("Asesor=0 AND Codigo = ?");
}

// With an empty alias the statement runs on the billing database's own connection, as
// ValidarCodigos does. With kFacturas it runs on the general connection through the attachment, as
// the in-transaction re-check does; for example it reads "Facturas.[Cabeceras]".
bool TieneFacturas(Database& facturas, const QString& alias, const QString& codigo)
{
    // The loop returns at the first table with a matching row, so Lineas is counted only when
    // Cabeceras has none.
    for (const char* tabla : {"Cabeceras", "Lineas"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1[%2] WHERE Asesor=0 AND Codigo = ?")
                                .arg(alias.isEmpty() ? QString() : alias + QLatin1Char('.'), QLatin1String(tabla));
        if (facturas.scalar(sql, {DbValue(codigo)}).toInt64() > 0)
            return true;
    }
    return false;
}

bool ExisteCliente(Database& general, const QString& codigo)
{
    return general.scalar(QStringLiteral("SELECT COUNT(*) FROM main.[Contribuyentes] WHERE Codigo = ?"),
                          {DbValue(codigo)}).toInt64() > 0;
}

// The mount point of the volume that holds the file: the longest root that starts its path.
QString PuntoMontaje(AppState& app, const QString& ruta)
{
    // Cleaning both sides makes the comparison textual. For example, "/mnt/datos/app/general.db"
    // with the volumes "/" and "/mnt/datos" picks "/mnt/datos", the longer root.
    const QString absoluta = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    QString mejor;
    for (const StorageVolume& v : app.storage().volumes()) {
        const QString raiz = QDir::cleanPath(v.rootPath);
        // The trailing separator keeps the root "/mnt/datos" from matching "/mnt/datos2/x"; "/" is
        // special-cased because appending a separator to it would give "//".
        const bool contiene = raiz == QStringLiteral("/") || absoluta == raiz
                              || absoluta.startsWith(raiz + QLatin1Char('/'));
        if (contiene && raiz.size() > mejor.size())
            mejor = raiz;
    }
    // When no volume root matches, the file's own folder is named instead.
    return mejor.isEmpty() ? QFileInfo(absoluta).absolutePath() : mejor;
}

// The copy of one table's rows to the new code: every field but the counters (which the database
// numbers), each with its type; Null numbers become 0 and Null texts " ", dates stay Null.
QString SqlCopia(const TableDef& def, const QString& tabla)
{
    QStringList campos, valores;
    for (const FieldDef& f : def.fields) {
        if (f.isCounter())
            continue;
        const QString c = QStringLiteral("[%1]").arg(f.name);
        campos << c;
        const int tipo = static_cast<int>(f.type);
        // The new code enters as the SELECT list's placeholder, while the WHERE's placeholder
        // picks the current code's rows. Fields whose type value lies from 1 to 7 get COALESCE to
        // 0.
        if (f.name.compare(QStringLiteral("Codigo"), Qt::CaseInsensitive) == 0)
            valores << QStringLiteral("?");
        else if (tipo >= 1 && tipo <= 7)
            valores << QStringLiteral("COALESCE(%1, 0)").arg(c);
        else if (f.type == JetType::Text || f.type == JetType::Memo)
            valores << QStringLiteral("COALESCE(%1, ' ')").arg(c);
        else
            valores << c;
    }
    // For example, fields Codigo, Nombre (Text) and Alta (a date) of Contribuyentes give "INSERT
    // INTO main.[Contribuyentes] ([Codigo], [Nombre], [Alta]) SELECT ?, COALESCE([Nombre], ' '),
    // [Alta] FROM main.[Contribuyentes] WHERE Codigo = ?;", bound as new code, then current code.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4;")
        .arg(Tabla(tabla), campos.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")),
             CondicionCodigo(tabla));
}

}  // namespace

Modo ModoDeEtiqueta(const QString& etiqueta)
{
    // The comparison is exact and case-sensitive, so "c" gives Duplicar.
    return etiqueta == QStringLiteral("C") ? Modo::Cambiar : Modo::Duplicar;
}

QString TituloVentana(const QString& etiqueta)
{
    if (etiqueta == QStringLiteral("C"))
        return QStringLiteral("Cambiar de Código");
    if (etiqueta == QStringLiteral("D"))
        return QStringLiteral("Duplicar un Código");
    return QStringLiteral("Cambiar - Duplicar Códigos");
}

bool AbrirTablas(AppState& app)
{
    QStringList tablas;
    RutinasMnt::TablasConCodigo(tablas);
    for (const QString& tabla : tablas) {
        const bool abierta = RutinasGen::ConReintento(app, kModulo, QStringLiteral("AbrirTablas%()"), tabla, [&] {
            // Each table is probed on its own database, and a missing or closed database is raised
            // as a LegacyError so that it goes through the same retry handler as a failing query.
            const std::shared_ptr<Database>& bd = EsGeneral(tabla) ? app.BDGeneral : app.BDFacturas;
            if (!bd || !bd->isOpen())
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            // The probe reads at most one row and discards the count: only whether the table can
            // be queried matters.
            bd->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM [%1] LIMIT 1)").arg(tabla));
        });
        // The first table that fails stops the loop, and later tables are left unprobed.
        if (!abierta)
            return false;
    }
    return true;
}

bool ValidarCodigos(AppState& app, Modo modo, QString& actual, QString& nuevo)
{
    // The codes are passed by reference, so the caller keeps the normalized values; "  ab1 "
    // becomes "AB1".
    actual = actual.trimmed().toUpper();
    nuevo = nuevo.trimmed().toUpper();
    auto falla = [&](const QString& mensaje) {
        app.prompter().info(mensaje);
        return false;
    };
    if (actual.isEmpty())
        return falla(QStringLiteral("Se ha de informar el código actual."));
    if (nuevo.isEmpty())
        return falla(QStringLiteral("Se ha de informar el nuevo código."));
    if (SpanishText::equal(actual, nuevo))
        return falla(QStringLiteral("El código nuevo y el actual no puede ser el mismo."));
    try {
        if (!RutinasClientes::ExisteCodigo(app, actual))
            return falla(QStringLiteral("No existe el código actual seleccionado."));
        if (RutinasClientes::ExisteCodigo(app, nuevo))
            return falla(kMsgYaExiste);
        // An empty alias runs this check directly on the billing database, since nothing is
        // attached yet.
        if (TieneFacturas(*app.BDFacturas, QString(), nuevo))
            return falla(kMsgFacturas);
        // Only a change is refused for a client that another application uses; a duplication keeps
        // the current code's rows.
        if (modo == Modo::Cambiar) {
            const Recordset cliente = app.BDGeneral->query(
                QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo = ?"), {DbValue(actual)});
            if (RutinasMnt::IntervieneOtraApl(cliente, kPrograma))
                return falla(QStringLiteral("El código actual está siendo utilizado en otras aplicaciones.\n"
                                            "No se permite cambiarlo sólo duplicarlo."));
        }
    } catch (const LegacyError& e) {
        // A database error during the checks goes to the error handler and ends as a failed check
        // without a message from falla.
        RutinasGen::TratarError(app, e, kModulo, QStringLiteral("ValidarCodigos%()"));
        return false;
    }
    return true;
}

bool CambiarDuplicar(AppState& app, Modo modo, const QString& actual, const QString& nuevo,
                     const Progreso& progreso)
{
    auto mostrar = [&](const QString& texto) {
        if (progreso)
            progreso(texto);
    };
    // The progress text is cleared at the start and again at the end of the run.
    mostrar(QString());
    Database* general = app.BDGeneral.get();
    // Without either database the run gives false without any message.
    if (!general || !app.BDFacturas)
        return false;

    if (modo == Modo::Duplicar) {
        const QString ruta = general->path();
        std::uint64_t libres = 0;
        try {
            // The free-space test applies only to a duplication, the mode that adds rows. A
            // failure to read the free space is handled as an error and ends the run.
            libres = app.storage().freeBytes(ruta);
        } catch (const LegacyError& e) {
            RutinasGen::TratarError(app, e, kModulo, QStringLiteral("CambiarDuplicar%()"));
            return false;
        }
        // The available byte count in the message is formatted with thousands grouping, and the
        // volume is named through PuntoMontaje.
        if (libres < EspacioMinimo) {
            app.prompter().info(QStringLiteral("Falta espacio en la unidad  %1 para poder duplicar el código.\n"
                                               "El espacio disponible es sólo de %2 bytes.")
                                    .arg(PuntoMontaje(app, ruta),
                                         SpanishFormat::formatNumber(static_cast<qint64>(libres), QStringLiteral("#,##0"))));
            return false;
        }
    }

    // The wait cursor lasts until the function returns.
    CursorEspera reloj;
    // paso runs the steps outside the statements (reading definitions, attaching, opening and
    // committing the transaction); pasoTx runs each statement within the general connection's
    // transaction.
    auto paso = [&](const QString& rutina, const QString& tabla, const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, kModulo, rutina, tabla, f);
    };
    auto pasoTx = [&](const QString& rutina, const QString& tabla, const std::function<void()>& f) {
        return RutinasGen::ConReintentoEnTransaccion(app, *general, kModulo, rutina, tabla, f);
    };
    const QString rutinaRun = QStringLiteral("CambiarDuplicar%()");
    const QString rutinaBorrar = QStringLiteral("BorrarReg%()");
    const QString rutinaCopia = QStringLiteral("TraspasarCampos()");

    QStringList tablas;
    RutinasMnt::TablasConCodigo(tablas);
    // definiciones is kept parallel to tablas by index; the copy loop reads definiciones[i] for
    // tablas[i].
    QList<TableDef> definiciones;
    if (!paso(rutinaRun, QString(), [&] {
            // Clearing on each attempt stops a retried step from appending a second set of
            // definitions and breaking the index match.
            definiciones.clear();
            for (const QString& t : tablas)
                definiciones << (EsGeneral(t) ? general->tableDef(t) : app.BDFacturas->tableDef(t));
        }))
        return false;

    // The carry-over's log follows a changed code: a billing file made before it could gets its field.
    if (modo == Modo::Cambiar
        && !paso(rutinaRun, QStringLiteral("CodigosTraspasados"), [&] { RegistroTraspasos::AsegurarCampos(*app.BDFacturas); }))
        return false;

    bool unida = false;
    if (!paso(rutinaRun, QString(), [&] {
            // unida is set only after the attach succeeds, so the detach after the block is
            // attempted only for a real attachment.
            general->attach(app.BDFacturas->path(), kFacturas, RutinasGen::ClaveBD(app));
            unida = true;
        }))
        return false;

    bool correcto = false;
    {
        // The transaction is held in an optional so that it starts inside a retry step and ends
        // with the block, which rolls it back when no commit took place.
        std::optional<Transaction> tx;
        // The codes are checked again under the write lock: nothing may have changed since the
        // window's checks. A refusal tells the user and leaves everything as it was.
        enum class Estado { Seguir, Rehusado };
        Estado estado = Estado::Seguir;
        // With facturas false the invoice tables are skipped. The first table whose delete fails
        // makes borrar give false and leaves the rest untouched.
        auto borrar = [&](const QString& codigo, bool facturas) {
            for (const QString& t : tablas) {
                if (EsFactura(t) && !facturas)
                    continue;
                if (!pasoTx(rutinaBorrar, t, [&] {
                        general->execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(Tabla(t), CondicionCodigo(t)),
                                         {DbValue(codigo)});
                    }))
                    return false;
            }
            return true;
        };

        // The chain opens the transaction, re-checks the codes on the general connection (the
        // billing tables through the attachment), and succeeds only if no check set Rehusado. A
        // refused check leaves correcto false even though its step itself succeeded.
        correcto = paso(rutinaRun, QString(), [&] { tx.emplace(*general); })
                   && pasoTx(rutinaRun, QString(), [&] {
                          if (!ExisteCliente(*general, actual))
                              estado = Estado::Rehusado;
                          else if (ExisteCliente(*general, nuevo)) {
                              estado = Estado::Rehusado;
                              app.prompter().info(kMsgYaExiste);
                          } else if (TieneFacturas(*general, kFacturas, nuevo)) {
                              estado = Estado::Rehusado;
                              app.prompter().info(kMsgFacturas);
                          }
                      })
                   && estado == Estado::Seguir;
        if (correcto) {
            mostrar(QStringLiteral("Eliminando en destino ..."));
            // The new code's leftover non-invoice rows are removed first, so the copy does not add
            // rows beside them.
            correcto = borrar(nuevo, false);
        }
        // The loop stops at the first failed step because correcto is part of its condition.
        for (int i = 0; correcto && i < tablas.size(); ++i) {
            const QString& t = tablas[i];
            if (EsFactura(t)) {
                // Invoices are issued to one client: a change moves them in place, keeping their
                // keys; a duplication leaves them with the current code.
                if (modo == Modo::Cambiar) {
                    mostrar(QStringLiteral("Traspasando ... ") + t);
                    correcto = pasoTx(rutinaCopia, t, [&] {
                        // The new code is bound for SET and the current code for the condition, so
                        // each invoice row keeps its other fields and keys.
                        general->execute(QStringLiteral("UPDATE %1 SET Codigo = ? WHERE %2;").arg(Tabla(t), CondicionCodigo(t)),
                                         {DbValue(nuevo), DbValue(actual)});
                    });
                }
                continue;
            }
            mostrar(QStringLiteral("Traspasando ... ") + t);
            const QString sql = SqlCopia(definiciones[i], t);
            // The statement is built once per table outside the retry, and its two parameters bind
            // in order: the new code in the SELECT list, then the current code in the WHERE.
            correcto = pasoTx(rutinaCopia, t, [&] { general->execute(sql, {DbValue(nuevo), DbValue(actual)}); });
        }
        // The origin's rows are deleted only after every copy has read them, and the log update
        // runs in the same transaction.
        if (correcto && modo == Modo::Cambiar) {
            mostrar(QStringLiteral("Eliminando en origen ..."));
            correcto = borrar(actual, true) && pasoTx(rutinaRun, QStringLiteral("CodigosTraspasados"), [&] {
                RegistroTraspasos::CambiarCodigo(*general, kFacturas, actual, nuevo);
            });
        }
        // tx holds a transaction here whenever correcto is still true, because emplacing it is the
        // chain's first step.
        correcto = correcto && paso(rutinaRun, QString(), [&] { tx->commit(); });
        // Leaving the block rolls back whatever did not commit.
    }
    if (unida) {
        // The detach runs on success and on failure, and a detach error is ignored.
        IgnorarErrores("the run's outcome is settled; the billing database left attached changes nothing",
                       [&] { general->detach(kFacturas); });
    }
    mostrar(QString());
    return correcto;
}

bool Aceptar(AppState& app, Modo modo, QString& actual, QString& nuevo, const Progreso& progreso)
{
    // A failed check or a failed run gives false; the success message is shown only here, after a
    // commit.
    if (!ValidarCodigos(app, modo, actual, nuevo) || !CambiarDuplicar(app, modo, actual, nuevo, progreso))
        return false;
    app.prompter().info(QStringLiteral("El proceso ha finalizado correctamente."));
    return true;
}

}  // namespace RutinasCambioCodigo
