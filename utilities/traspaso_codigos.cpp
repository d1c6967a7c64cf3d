/*
 * Moves clients, by code, in either direction between the two databases and one file per client
 * (.QOX, or .DAT on import). Export builds each client's file from Contribuyentes in the general
 * database and the current Asesor's rows of the billing tables. It writes the file atomically and
 * asks for another removable disc when space runs low. Import reads, checks and converts every
 * chosen file before writing anything. It then replaces each client's rows in one transaction over
 * the general database, with the billing one attached. Both transfers append file names to folders
 * that end in a slash, as PrepararCarpetas leaves them.
 */
#include "utilities/traspaso_codigos.h"

#include "clients/rutinas_clientes.h"
#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/file_utils.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/fixed_text.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace TraspasoCodigos {
namespace {

const QString kInformacion = QStringLiteral("Información");
const QString kTituloTraspasar = QStringLiteral("Traspasar Códigos");
// ImportarCodigos attaches the billing database to the general connection under this alias, and
// Prefijo uses it to qualify billing tables.
const QString kAliasFacturas = QStringLiteral("fac");

// The tables of a file, by their number in it.
struct TablaTraspaso {
    const char* nombre;
    bool general;  // in the general database; the others are in the billing database
};
// Position t is the table's number in a file. Export writes the tables in this order, and import
// takes a file's table t as kTablas[t], so reordering entries would misread existing files.
constexpr TablaTraspaso kTablas[FicheroQox::kTablasMaximas] = {
    {"Contribuyentes", true}, {"ConceptosCliente", false}, {"Incidencias", false}};

QString NombreTabla(int t) { return QString::fromLatin1(kTablas[t].nombre); }

std::string Utf8(const QString& s) { return s.toStdString(); }
QString DeUtf8(const std::string& s) { return QString::fromStdString(s); }

QString ConBarra(const QString& carpeta) { return FileUtils::withFinalSlash(carpeta); }

bool TieneFichero(const QString& carpeta, const QString& nombre)
{
    if (carpeta.isEmpty())
        return false;
    return QFileInfo(FileUtils::findIgnoringCase(carpeta, nombre)).isFile();
}

QString PreguntaExiste(const QString& codigo)
{
    const QString margen(10, QLatin1Char(' '));
    return QStringLiteral("Ya existe el código ") + codigo + QStringLiteral(" en la unidad destino.\n\nPulsar:\n\n")
        + margen + QStringLiteral("Sí, para actualizar\n") + margen + QStringLiteral("No, para conservar el valor\n\n")
        + margen + QStringLiteral("Cancelar, para salir del traspaso\n\n");
}

// Both transfers read the answer the same way: Yes overwrites, No skips that code, and any other
// answer ends the transfer.
MsgAnswer PreguntarExiste(AppState& app, const QString& codigo, const QString& titulo)
{
    return app.prompter().ask({PreguntaExiste(codigo), MsgButtons::YesNoCancel, MsgIcon::Question, titulo, 1});
}

// The two databases must be in the folder of the databases' side.
bool ComprobarBasesDatos(AppState& app, const QString& carpeta, const QString& lado)
{
    // The billing database's name is the application id plus .MDB. The first missing file is
    // reported with the side's name and its folder, and the check stops there.
    const QString nombres[2] = {app.NombreBDGeneral, app.IdAplicacion + QStringLiteral(".MDB")};
    for (const QString& nombre : nombres) {
        if (!TieneFichero(carpeta, nombre)) {
            app.prompter().info(QStringLiteral("No existe la base de datos ") + nombre
                                    + QStringLiteral(" en la partición ") + lado + QStringLiteral(":\n\n")
                                    + carpeta,
                                kInformacion);
            return false;
        }
    }
    return true;
}

void MostrarIncidencias(AppState& app, const QStringList& incidencias)
{
    if (incidencias.isEmpty())
        return;
    // All incidences go into one message, one per line, under kCabeceraIncidencias.
    app.prompter().info(kCabeceraIncidencias + QStringLiteral("\n\n") + incidencias.join(QLatin1Char('\n')),
                        kInformacion);
}

// ---- Import: a file's rows as the values to store -------------------------------------------

// A row to store: the columns it sets and their values (a date that is not a date is left out).
struct FilaPreparada {
    // Parallel to valores: entry i names the column that valores[i] fills. When both are empty,
    // the row is inserted with DEFAULT VALUES.
    QStringList columnas;
    DbValues valores;
};

struct TablaPreparada {
    int numero = 0;
    std::vector<FilaPreparada> filas;
};

struct ClientePreparado {
    QString codigo;
    std::vector<TablaPreparada> tablas;  // tables 0 to n-1 of the file
};

// A value of the file for a field of the table, by the file's type letter; nullopt leaves the
// field alone. Throws the reason as text when the value cannot go into the field.
std::optional<DbValue> ValorCampo(char tipo, const std::string& texto, const FieldDef& campo)
{
    const QString v = DeUtf8(texto);
    switch (tipo) {
    case FicheroQox::kTexto:
    case FicheroQox::kMemo: {
        // An empty text or memo is stored as one blank rather than an empty value. A memo's text
        // is first decoded with MemoDesdeFichero.
        QString t = v.isEmpty() ? QStringLiteral(" ")
                    : tipo == FicheroQox::kMemo ? DeUtf8(FicheroQox::MemoDesdeFichero(texto))
                                                : v;
        // Only sized Text fields are measured. A 7-character value for a Text field of size 5
        // throws and rejects the whole client, while Memo fields take any length.
        if (campo.type == JetType::Text && campo.size > 0 && t.size() > campo.size)
            throw QStringLiteral("un valor no cabe en el campo %1").arg(campo.name);
        return DbValue(t);
    }
    case FicheroQox::kNumero: {
        // An empty number reads as 0, so it still sets the field; text that parseAmount rejects
        // throws.
        const std::optional<Currency> n = SpanishFormat::parseAmount(v.isEmpty() ? QStringLiteral("0") : v);
        if (!n)
            throw QStringLiteral("un valor del campo %1 no es un número").arg(campo.name);
        // Currency keeps the parsed amount and Single and Double take a double. YesNo takes
        // whether the amount is nonzero, so 0 is No and 2 is Yes.
        switch (campo.type) {
        case JetType::Currency: return DbValue(*n);
        case JetType::Single:
        case JetType::Double: return DbValue(n->toDouble());
        case JetType::YesNo: return DbValue::yesNo(!n->isZero());
        // Any other type, such as the integer ones, gets the amount through DbValue's own int64
        // conversion.
        default: return DbValue(DbValue(*n).toInt64());
        }
    }
    case FicheroQox::kFecha: {
        const std::optional<QDateTime> f = SpanishFormat::parseFixedDate(v);
        // A date that does not parse leaves the field out rather than failing the client.
        if (!f)
            return std::nullopt;
        // A value at exactly midnight is stored as a plain date; any other time keeps the full
        // date and time.
        if (f->time() == QTime(0, 0))
            return DbValue(f->date());
        return DbValue(*f);
    }
    default: return std::nullopt;
    }
}

// The file's rows matched against the tables' columns: names ignoring case, unknown names and
// counters skipped. Empty `error` when every row fits.
ClientePreparado PrepararCliente(AppState& app, const QString& codigo, const FicheroQox::FicheroLeido& leido,
                                 QString& error)
{
    ClientePreparado c;
    c.codigo = codigo;
    for (int t = 0; t < static_cast<int>(leido.tablas.size()); ++t) {
        const FicheroQox::TablaFichero& tf = leido.tablas[static_cast<std::size_t>(t)];
        Database& db = kTablas[t].general ? *app.BDGeneral : *app.BDFacturas;
        TablaPreparada tp;
        tp.numero = t;
        // A table missing from its database still gets an entry, with no rows, so c.tablas keeps
        // the file's numbering.
        if (!db.tableExists(NombreTabla(t))) {
            c.tablas.push_back(std::move(tp));
            continue;
        }
        const TableDef def = db.tableDef(NombreTabla(t));
        for (const FicheroQox::Fila& fila : tf.filas) {
            QStringList columnas;
            DbValues valores;
            for (std::size_t i = 0; i < tf.campos.size(); ++i) {
                const FieldDef* campo = def.field(DeUtf8(tf.campos[i].nombre));
                // Unknown names and counters are skipped silently. A column already set by an
                // earlier file column, compared ignoring case, is skipped too, so the first one
                // wins.
                if (!campo || campo->isCounter() || columnas.contains(campo->name, Qt::CaseInsensitive))
                    continue;
                std::optional<DbValue> v;
                try {
                    // A null value in the file is read as an empty string, so a null text becomes
                    // one blank and a null number becomes 0.
                    v = ValorCampo(tf.campos[i].tipo, fila[i].value_or(std::string()), *campo);
                } catch (const QString& motivo) {
                    // The first value that does not fit stops the client. The partly filled result
                    // is returned with the reason, and ImportarCodigos discards it.
                    error = motivo;
                    return c;
                }
                // A left-out value drops its column too, keeping columnas and valores aligned.
                if (!v)
                    continue;
                columnas << campo->name;
                valores.push_back(*v);
            }
            tp.filas.push_back({columnas, valores});
        }
        c.tablas.push_back(std::move(tp));
    }
    return c;
}

QString Corchetes(const QString& nombre) { return QLatin1Char('[') + nombre + QLatin1Char(']'); }

// During import the billing database is attached to the general connection. General tables are
// therefore addressed through main. and billing ones through the alias.
QString Prefijo(int t) { return kTablas[t].general ? QStringLiteral("main.") : kAliasFacturas + QLatin1Char('.'); }

}  // namespace

// ---- Volumes ----------------------------------------------------------------------------------

QString PadreExistente(const QString& ruta)
{
    if (!QDir::isAbsolutePath(ruta))
        return QString();
    QString r = QDir::cleanPath(ruta);
    // Climbs to the nearest existing ancestor: for /media/disco/QOX/nuevo where only /media/disco
    // exists, the result is /media/disco.
    while (!QFileInfo::exists(r)) {
        const QString padre = QFileInfo(r).path();
        // QFileInfo::path of a root returns the root itself, so reaching it without finding
        // anything gives an empty result.
        if (padre == r)
            return QString();
        r = padre;
    }
    return r;
}

// ---- Folders --------------------------------------------------------------------------------

Carpetas CarpetasIniciales(const AppState& app, Modo modo)
{
    // The files side defaults to a QOX folder under Documents, or under the home folder if
    // Documents is unknown; the data folder is the other side.
    QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty())
        documentos = QDir::homePath();
    const QString ficheros = ConBarra(documentos) + QStringLiteral("QOX/");
    if (modo == Modo::Importar)
        return {ficheros, app.PathDatos};
    return {app.PathDatos, ficheros};
}

bool PrepararCarpetas(AppState& app, Modo modo, Carpetas& carpetas)
{
    if (modo == Modo::Exportar) {
        carpetas.origen = carpetas.origen.trimmed();
        carpetas.destino = carpetas.destino.trimmed();
    }
    // Every later step appends file names to these folders, so each nonempty one is given its
    // final slash here.
    if (!carpetas.origen.isEmpty())
        carpetas.origen = ConBarra(carpetas.origen);
    if (!carpetas.destino.isEmpty())
        carpetas.destino = ConBarra(carpetas.destino);

    if (modo == Modo::Importar) {
        if (carpetas.origen.isEmpty()) {
            app.prompter().info(QStringLiteral("Se ha de informar la partición Origen."), kInformacion);
            return false;
        }
        if (!QFileInfo(carpetas.origen).isDir()) {
            app.prompter().info(QStringLiteral("La partición Origen no existe o puede ser errónea."), kInformacion);
            return false;
        }
        return ComprobarBasesDatos(app, carpetas.destino, QStringLiteral("Destino"));
    }

    if (!ComprobarBasesDatos(app, carpetas.origen, QStringLiteral("Origen")))
        return false;
    const QString& destino = carpetas.destino;
    if (destino.isEmpty()) {
        app.prompter().info(QStringLiteral("Se ha de informar la partición Destino."), kInformacion);
        return false;
    }
    if (QFileInfo(destino).isDir())
        return true;
    // A relative destination cannot be placed on a volume, so it is reported as missing.
    if (!QDir::isAbsolutePath(destino)) {
        app.prompter().info(QStringLiteral("La unidad Destino ") + destino + QStringLiteral(" no existe."), kInformacion);
        return false;
    }
    // The volume is found through the nearest existing ancestor of the destination.
    const std::optional<StorageVolume> unidad = app.storage().volumeOf(PadreExistente(destino));
    if (!unidad) {
        app.prompter().info(QStringLiteral("La unidad no existe o no está disponible."), kInformacion);
        return false;
    }
    switch (unidad->kind) {
    case VolumeKind::Optical:
    case VolumeKind::Ram:
        app.prompter().info(QStringLiteral("La unidad Destino ") + ConBarra(unidad->rootPath)
                                + QStringLiteral(" es incorrecta."),
                            kInformacion);
        return false;
    case VolumeKind::Fixed:
    case VolumeKind::Network:
        // On fixed and network volumes the folder is created only after the user agrees.
        if (!app.prompter().yesNo(QStringLiteral("La partición Destino no existe. ¿Desea crearla ahora?"),
                                  MsgIcon::Question, kInformacion))
            return false;
        return RutinasGen::CrearDirectorio(app, destino);
    case VolumeKind::Removable:
    case VolumeKind::Unknown:
        // Nothing to ask: the folder is made on the volume that is there.
        return RutinasGen::CrearDirectorio(app, destino);
    }
    // Reached only for a volume kind not handled above.
    return false;
}

qint64 BytesLibres(const AppState& app, const QString& ruta)
{
    // A free-space read that throws gives -1, which MensajeEspacio shows as 0 bytes.
    try {
        return static_cast<qint64>(RutinasGen::LimitarEspacioLibre(app.storage().freeBytes(PadreExistente(ruta))));
    } catch (const LegacyError&) {
        return -1;
    }
}

QString MensajeEspacio(const QString& ruta, qint64 libres)
{
    return QStringLiteral("No hay suficiente espacio libre en la unidad '") + ruta
        + QStringLiteral("' para continuar el traspaso de códigos.\n\nEl espacio libre en el disco es sólo de ")
        + SpanishFormat::formatNumber(std::max<qint64>(libres, 0), QStringLiteral("#,##0")) + QStringLiteral(" bytes.");
}

bool UnidadPreparada(AppState& app, const QString& ruta, Modo modo)
{
    const qint64 necesario = modo == Modo::Importar ? kEspacioImportar : kEspacioExportar;
    // Space that cannot be told is a fault of its own, not "0 bytes free".
    qint64 libres = 0;
    // When ConReintento reports failure, no space message is shown and the caller gets false.
    if (!RutinasGen::ConReintento(app, kModulo, QStringLiteral("UnidadPreparada%()"), ruta, [&] {
            libres = static_cast<qint64>(
                RutinasGen::LimitarEspacioLibre(app.storage().freeBytes(PadreExistente(ruta))));
        }))
        return false;
    // Free space must exceed the requirement, so exactly kEspacioImportar or kEspacioExportar
    // bytes is not enough. This matches the <= tests made during the transfers.
    if (libres > necesario)
        return true;
    app.prompter().info(MensajeEspacio(ruta, libres), kInformacion);
    return false;
}

bool PedirNuevoDisco(AppState& app, const QString& raiz, qint64 libres)
{
    const std::optional<StorageVolume> u = app.storage().volumeOf(PadreExistente(raiz));
    // Only a removable volume can be swapped, so any other volume, or none, ends with the space
    // message.
    if (!u || u->kind != VolumeKind::Removable) {
        app.prompter().info(MensajeEspacio(raiz, libres), kInformacion);
        return false;
    }
    // Repeats until the user cancels or the inserted disc has more than kEspacioExportar bytes
    // free; a disc that is still too full asks again.
    for (;;) {
        const MsgAnswer r = app.prompter().ask(
            {QStringLiteral("Inserte un nuevo disco en la unidad '") + raiz
                 + QStringLiteral("' para continuar el traspaso de códigos."),
             MsgButtons::OkCancel, MsgIcon::Exclamation, kTituloTraspasar});
        if (r != MsgAnswer::Ok)
            return false;
        if (BytesLibres(app, raiz) > kEspacioExportar)
            return true;
    }
}

// ---- Export ---------------------------------------------------------------------------------

QString RangoCodigos(const QString& desde, const QString& hasta)
{
    // Each limit is padded or cut to 9 characters and the two are joined with a comma. A1 and B22
    // give a 19-character text, and CodigosEntreLimites reads its first 9 and last 9 characters
    // back.
    const QString blancos(9, QLatin1Char(' '));
    return (desde + blancos).left(9) + QLatin1Char(',') + (hasta + blancos).left(9);
}

QStringList CodigosEntreLimites(AppState& app, const QString& rango)
{
    QString desde = rango.left(9).trimmed();
    QString hasta = rango.right(9).trimmed();
    QString menor = desde, mayor = hasta;
    RutinasMnt::OrdenarLimites(menor, mayor);
    // If OrdenarLimites changed the lower limit, BETWEEN uses the reordered pair and the codes
    // come back in descending order.
    const bool descendente = menor != desde;
    Recordset rs = app.BDGeneral->query(
        QStringLiteral("SELECT Codigo FROM [Contribuyentes] WHERE Codigo BETWEEN ? AND ? AND Apl3 = 1 ORDER BY Codigo")
            + (descendente ? QStringLiteral(" DESC") : QString()),
        {DbValue(menor), DbValue(mayor)});
    QStringList codigos;
    for (; !rs.eof(); rs.moveNext())
        codigos << rs.field(0).toString();
    return codigos;
}

char LetraTipo(int jetType)
{
    // YesNo is written as a number; on import ValorCampo turns a nonzero number back into Yes for
    // a YesNo field.
    switch (static_cast<JetType>(jetType)) {
    case JetType::YesNo:
    case JetType::Byte:
    case JetType::Short:
    case JetType::Long:
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double: return FicheroQox::kNumero;
    case JetType::DateTime: return FicheroQox::kFecha;
    case JetType::Text:
    case JetType::LongBinary: return FicheroQox::kTexto;
    case JetType::Memo: return FicheroQox::kMemo;
    }
    // Any type not listed is written as text.
    return FicheroQox::kTexto;
}

FicheroQox::ContenidoFichero ContenidoCliente(AppState& app, const QString& codigo)
{
    FicheroQox::ContenidoFichero c;
    // The identifier depends on AppState::Ejercicio. FicherosImportables lists only files whose
    // identifier matches it, and ImportarCodigos passes it to LeerFichero.
    c.identificador = FicheroQox::Identificador(AppState::Ejercicio);
    for (int t = 0; t < FicheroQox::kTablasMaximas; ++t) {
        Database& db = kTablas[t].general ? *app.BDGeneral : *app.BDFacturas;
        FicheroQox::TablaFichero tabla;
        tabla.nombre = kTablas[t].nombre;
        // A table missing here is written with existe false and no fields or rows, keeping its
        // position in the file.
        if (!db.tableExists(NombreTabla(t))) {
            tabla.existe = false;
            c.tablas.push_back(std::move(tabla));
            continue;
        }
        const TableDef def = db.tableDef(NombreTabla(t));
        // Every column of the definition goes into the file, counters included; import skips
        // counters.
        for (const FieldDef& f : def.fields)
            tabla.campos.push_back({LetraTipo(static_cast<int>(f.type)), Utf8(f.name)});
        DbValues parametros;
        QString sql = QStringLiteral("SELECT * FROM [%1] WHERE ").arg(NombreTabla(t));
        // Billing tables are filtered by AsesorActual, the same filter import uses when it removes
        // a client's rows.
        if (!kTablas[t].general) {
            sql += QStringLiteral("Asesor = ? AND ");
            parametros.push_back(DbValue(app.AsesorActual));
        }
        sql += QStringLiteral("Codigo = ? ORDER BY rowid");
        parametros.push_back(DbValue(codigo));
        Recordset rs = db.query(sql, parametros);
        for (; !rs.eof(); rs.moveNext()) {
            if (t == 0 && c.nombre.empty())
                c.nombre = Utf8(RutinasMnt::NombreCompleto(rs));
            FicheroQox::Fila fila;
            for (const FieldDef& f : def.fields) {
                const DbValue v = rs.field(f.name);
                // Nulls are kept as missing values; every other value is written in fixedText
                // form.
                fila.push_back(v.isNull() ? std::nullopt : std::optional<std::string>(Utf8(SpanishFormat::fixedText(v))));
            }
            tabla.filas.push_back(std::move(fila));
        }
        c.tablas.push_back(std::move(tabla));
    }
    return c;
}

bool ExportarCodigos(AppState& app, const Carpetas& carpetas, const QStringList& codigos, bool avisar,
                     const Progreso& progreso)
{
    const QString& destino = carpetas.destino;
    QStringList incidencias;
    for (const QString& codigo : codigos) {
        const qint64 libres = BytesLibres(app, destino);
        // At or below kEspacioExportar, the user is asked for a new disc at the volume's root.
        // After a swap, the destination folder is created on the new disc if it is missing.
        if (libres <= kEspacioExportar) {
            const std::optional<StorageVolume> u = app.storage().volumeOf(PadreExistente(destino));
            if (!PedirNuevoDisco(app, u ? ConBarra(u->rootPath) : destino, libres))
                return false;
            if (!QFileInfo(destino).isDir() && !RutinasGen::CrearDirectorio(app, destino))
                return false;
        }
        if (progreso)
            progreso(QStringLiteral("Traspasando ... ") + codigo);
        // The code names the file: one that is not a client code (written by another program)
        // could name another folder.
        if (!CodigoValido(codigo)) {
            incidencias << codigo + QStringLiteral(": no es un código válido para nombrar su fichero; no se ha traspasado");
            continue;
        }

        const QString nombre = codigo + QStringLiteral(".QOX");
        // An existing file is found ignoring case and reused under its own name. A file that
        // differs only in case is therefore replaced rather than joined by a second one.
        const QString existente = FileUtils::findIgnoringCase(destino, nombre);
        if (avisar && !existente.isEmpty()) {
            const MsgAnswer r = PreguntarExiste(app, codigo, kInformacion);
            if (r == MsgAnswer::No)
                continue;
            if (r != MsgAnswer::Yes)
                return false;
        }
        const QString ruta = existente.isEmpty() ? destino + nombre : existente;
        bool sustituidos = false;
        const bool escrito = RutinasGen::ConReintento(
            app, kModulo, QStringLiteral("TraspasoMdbAsc%()"), ruta, [&] {
                // The content is built inside the retried step, so a retry reads the databases
                // again.
                const FicheroQox::FicheroEscrito f = FicheroQox::EscribirFichero(ContenidoCliente(app, codigo));
                FileUtils::writeAtomically(ruta, QByteArray::fromStdString(f.bytes));
                sustituidos = f.sustituidos;
            });
        // A write that is given up ends the export at once, without the incidences so far or the
        // final message.
        if (!escrito)
            return false;
        if (sustituidos)
            incidencias << codigo + QStringLiteral(": caracteres que el fichero no admite, escritos como \"?\"");
    }
    if (progreso)
        progreso(QString());
    MostrarIncidencias(app, incidencias);
    app.prompter().info(kFinCorrecto, kInformacion);
    return true;
}

// ---- Import ---------------------------------------------------------------------------------

bool CodigoValido(const QString& codigo)
{
    // A code needs 1 to LongitudCodigo characters, each accepted by CaracterCodigoValido. The same
    // test guards the names export writes and the files import lists.
    if (codigo.isEmpty() || codigo.size() > RutinasClientes::LongitudCodigo)
        return false;
    for (QChar c : codigo)
        if (!RutinasClientes::CaracterCodigoValido(c))
            return false;
    return true;
}

QString CodigoDeNombreFichero(const QString& nombreFichero)
{
    // The last four characters are dropped, then everything from the first dot: C123.QOX gives
    // C123 and AB.1.DAT gives AB. Names of four characters or fewer give an empty code.
    QString codigo = nombreFichero.left(std::max<qsizetype>(nombreFichero.size() - 4, 0));
    const qsizetype punto = codigo.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        codigo.truncate(punto);
    // An invalid code yields an empty text, which FicherosImportables takes as not a client file.
    return CodigoValido(codigo) ? codigo : QString();
}

QString LineaLista(const QString& nombreFichero, const QString& nombreCliente)
{
    const QString base = nombreFichero.left(std::max<qsizetype>(nombreFichero.size() - 4, 0));
    // The base name is padded or cut to 13 characters, then followed by two blanks and the client
    // name. CodigoDeLinea reads the code back from those first 13 characters.
    return (base + QString(13, QLatin1Char(' '))).left(13) + QStringLiteral("  ") + nombreCliente;
}

QString CodigoDeLinea(const QString& linea)
{
    QString codigo = linea.left(13).trimmed();
    const qsizetype punto = codigo.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        codigo.truncate(punto);
    return codigo;
}

QStringList FicherosImportables(const QString& origen, const std::function<void(int)>& avance)
{
    const std::string identificador = FicheroQox::Identificador(AppState::Ejercicio);
    QStringList lineas;
    const QDir carpeta(origen);
    // A missing or unreadable folder throws LegacyError with the PathNotFound number and the
    // folder in its description.
    if (!carpeta.exists() || !carpeta.isReadable())
        throw LegacyError(ErrorNumbers::PathNotFound,
                          FileUtils::describeLegacyNumber(ErrorNumbers::PathNotFound) + QStringLiteral(": ") + origen);
    const QFileInfoList entradas = QDir(origen).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entradas) {
        // Files whose name gives no valid code, or that cannot be opened, are skipped silently.
        if (!info.isFile() || CodigoDeNombreFichero(info.fileName()).isEmpty())
            continue;
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Only the first 4096 bytes are read to find the control data. A file is listed only if it
        // has that data and the current Ejercicio's identifier.
        const QByteArray cabecera = f.read(4096);
        const FicheroQox::Control control = FicheroQox::LeerControl(std::string_view(cabecera.constData(), cabecera.size()));
        if (!control.encontrado || control.identificador != identificador)
            continue;
        lineas << LineaLista(info.fileName(), DeUtf8(control.nombre));
        // avance gets the count at the 1st, 21st, 41st and later files listed, one call per
        // twenty.
        if (avance && lineas.size() % 20 == 1)
            avance(static_cast<int>(lineas.size()));
    }
    lineas.sort();
    return lineas;
}

QString FicheroDeCodigo(const QString& origen, const QString& codigo)
{
    // A .QOX file is preferred over a .DAT one of the same code; both are looked up ignoring case.
    for (const QString& extension : {QStringLiteral(".QOX"), QStringLiteral(".DAT")}) {
        const QString hallado = FileUtils::findIgnoringCase(origen, codigo + extension);
        if (QFileInfo(hallado).isFile())
            return hallado;
    }
    return QString();
}

bool ImportarCodigos(AppState& app, const Carpetas& carpetas, const QStringList& codigos, bool avisar,
                     const Progreso& progreso)
{
    QStringList incidencias;
    std::vector<ClientePreparado> clientes;
    bool cancelado = false;
    const std::string identificador = FicheroQox::Identificador(AppState::Ejercicio);

    // First the questions and the checks: nothing is written until every file has been read.
    for (const QString& listado : codigos) {
        const QString codigo = listado.trimmed();
        if (codigo.isEmpty())
            continue;
        if (progreso)
            progreso(QStringLiteral("Traspasando ... ") + codigo);
        // With avisar, only a code already in Contribuyentes prompts. A cancel stops the reading,
        // but the clients already prepared are still written below. The function then returns
        // false with no final message.
        if (avisar && RutinasMnt::ExisteContribuyente(app, codigo)) {
            const MsgAnswer r = PreguntarExiste(app, codigo, kTituloTraspasar);
            if (r == MsgAnswer::No)
                continue;
            if (r != MsgAnswer::Yes) {
                cancelado = true;
                break;
            }
        }
        const QString fichero = FicheroDeCodigo(carpetas.origen, codigo);
        // A missing file is reported at once in its own message rather than added to the
        // incidences, and the remaining codes go on.
        if (fichero.isEmpty()) {
            app.prompter().info(QStringLiteral("No existe el código ") + codigo
                                    + QStringLiteral("\n\nAnote este código y al final del proceso verifique si "
                                                     "existe en la siguiente partición: ")
                                    + carpetas.origen,
                                kInformacion);
            continue;
        }
        // Files of kTamanoMaximo bytes or more are refused before being read.
        if (QFileInfo(fichero).size() >= static_cast<qint64>(FicheroQox::kTamanoMaximo)) {
            incidencias << codigo + QStringLiteral(": el fichero es demasiado grande; no se ha traspasado");
            continue;
        }
        QByteArray bytes;
        try {
            bytes = RutinasGen::LeerFichero(fichero);
        } catch (const LegacyError& e) {
            incidencias << codigo + QStringLiteral(": no se ha podido leer el fichero (") + e.description()
                               + QStringLiteral("); no se ha traspasado");
            continue;
        }
        // LeerFichero gets the expected identifier and code along with the bytes; a file it does
        // not accept becomes an incidence.
        const FicheroQox::FicheroLeido leido = FicheroQox::LeerFichero(
            std::string_view(bytes.constData(), bytes.size()), identificador, Utf8(codigo));
        if (!leido.correcto()) {
            incidencias << codigo + QStringLiteral(": ") + DeUtf8(leido.error) + QStringLiteral("; no se ha traspasado");
            continue;
        }
        QString error;
        ClientePreparado c = PrepararCliente(app, codigo, leido, error);
        if (!error.isEmpty()) {
            incidencias << codigo + QStringLiteral(": ") + error + QStringLiteral("; no se ha traspasado");
            continue;
        }
        // Rows LeerFichero left out are only reported; the client is still imported with the rest.
        if (leido.filasOmitidas > 0)
            incidencias << codigo
                               + QStringLiteral(": %1 fila(s) omitida(s) por no coincidir con la descripción de su tabla")
                                     .arg(leido.filasOmitidas);
        clientes.push_back(std::move(c));
    }

    // Then the writing: one transaction over both databases, one savepoint per client.
    bool correcto = !cancelado;
    if (!clientes.empty()) {
        Database& general = *app.BDGeneral;
        bool unida = false;
        // Opening the destination, removing a client's rows, adding one row of the file: each
        // step is reported under its own label.
        const QString rutinaAbrir = QStringLiteral("TablasDestinoAbrir%()");
        const QString rutina = QStringLiteral("TraspasoAscMdb()");
        const QString rutinaFila = QStringLiteral("TablaAscMdb()");
        // pasoDe runs one step through ConReintento under a routine label and a table name; paso
        // uses the label for removing a client's rows.
        auto pasoDe = [&](const QString& r, const QString& tabla, const std::function<void()>& f) {
            return RutinasGen::ConReintento(app, kModulo, r, tabla, f);
        };
        auto paso = [&](const QString& tabla, const std::function<void()>& f) { return pasoDe(rutina, tabla, f); };
        // Attaching the billing database under kAliasFacturas lets one connection and one
        // transaction span both databases. If this step is given up, the function returns false
        // before the incidences are shown.
        if (!pasoDe(rutinaAbrir, QString(), [&] {
                general.attach(app.BDFacturas->path(), kAliasFacturas, RutinasGen::ClaveBD(app));
                unida = true;
            }))
            return false;
        {
            std::optional<Transaction> tx;
            // The transaction is opened as a retried step too; if that is given up, no client is
            // written and no commit is tried.
            bool abierta = pasoDe(rutinaAbrir, QString(), [&] { tx.emplace(general); });
            for (std::size_t i = 0; abierta && i < clientes.size(); ++i) {
                const ClientePreparado& c = clientes[i];
                // Free space in the data folder is checked before each client. At or below
                // kEspacioImportar, the message is shown and no more clients are written.
                const qint64 libres = BytesLibres(app, app.PathDatos);
                if (libres <= kEspacioImportar) {
                    app.prompter().info(MensajeEspacio(app.PathDatos, libres), kInformacion);
                    correcto = false;
                    break;
                }
                if (progreso)
                    progreso(QStringLiteral("Traspasando ... ") + c.codigo);
                // Each client gets its own savepoint, so a failing client is undone alone while
                // those before it stay in the transaction.
                Savepoint sp(general);
                bool bien = true;
                // The client's rows are first removed from every table, billing ones only for
                // AsesorActual. The file's rows then replace them rather than add to them.
                for (const TablaPreparada& tp : c.tablas) {
                    const QString nombre = NombreTabla(tp.numero);
                    bien = paso(nombre, [&] {
                        QString sql = QStringLiteral("DELETE FROM ") + Prefijo(tp.numero) + Corchetes(nombre)
                                      + QStringLiteral(" WHERE ");
                        DbValues p;
                        if (!kTablas[tp.numero].general) {
                            sql += QStringLiteral("Asesor = ? AND ");
                            p.push_back(DbValue(app.AsesorActual));
                        }
                        p.push_back(DbValue(c.codigo));
                        general.execute(sql + QStringLiteral("Codigo = ?"), p);
                    });
                    if (!bien)
                        break;
                }
                for (std::size_t k = 0; bien && k < c.tablas.size(); ++k) {
                    const TablaPreparada& tp = c.tablas[k];
                    const QString nombre = NombreTabla(tp.numero);
                    for (const FilaPreparada& fila : tp.filas) {
                        QStringList marcas, cols;
                        for (const QString& col : fila.columnas) {
                            cols << Corchetes(col);
                            marcas << QStringLiteral("?");
                        }
                        const QString sql = cols.isEmpty()
                            ? QStringLiteral("INSERT INTO %1%2 DEFAULT VALUES").arg(Prefijo(tp.numero), Corchetes(nombre))
                            : QStringLiteral("INSERT INTO %1%2 (%3) VALUES (%4)")
                                  .arg(Prefijo(tp.numero), Corchetes(nombre), cols.join(QStringLiteral(", ")),
                                       marcas.join(QStringLiteral(", ")));
                        bien = pasoDe(rutinaFila, nombre, [&] { general.execute(sql, fila.valores); });
                        if (!bien)
                            break;
                    }
                }
                // A failed step undoes only this client and stops the loop.
                if (!bien) {
                    sp.rollback();
                    correcto = false;
                    break;
                }
                sp.release();
            }
            // The commit runs even after a failed client, so the clients before it are kept; a
            // commit that is given up makes the result false.
            if (abierta && !paso(QString(), [&] { tx->commit(); }))
                correcto = false;
            // Leaving the block rolls back whatever did not commit.
        }
        // The detach is attempted whenever the attach succeeded, and its errors are ignored so
        // they do not change the result.
        if (unida) {
            try {
                general.detach(kAliasFacturas);
            } catch (const LegacyError&) {
            }
        }
    }
    if (progreso)
        progreso(QString());
    MostrarIncidencias(app, incidencias);
    // The final message appears only when nothing was cancelled or failed; incidences are shown in
    // either case.
    if (correcto)
        app.prompter().info(kFinCorrecto, kInformacion);
    return correcto;
}

}  // namespace TraspasoCodigos
