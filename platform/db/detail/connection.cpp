#include "platform/db/detail/connection.h"

#include "platform/db/detail/collation_weights.h"
#include "platform/db/detail/value_text.h"
#include "platform/db/text_collation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <climits>
#include <cstdio>
#include <unistd.h>

namespace {

// The one collation name, used both when registering collate and in column definitions and
// queries.
const char* const kCollation = SpanishText::CollationName;

// Comparator registered with SQLite; the context pointer is unused, and the sign of the result
// gives the order.
int collate(void*, int na, const void* a, int nb, const void* b)
{
    return CollationWeights::compareUtf8(a, na, b, nb);
}

// Replaces SQLite's like for two and three arguments. argv[0] is the pattern and argv[1] the text,
// since SQL "x LIKE p" calls like(p, x). A NULL pattern, text or escape leaves the result unset,
// which SQLite reads as NULL.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;  // NULL result
    std::uint32_t escape = 0xFFFFFFFFu;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL)
            return;
        const auto e = sqlite3_value_text(argv[2]);
        const int ne = sqlite3_value_bytes(argv[2]);
        const auto we = CollationWeights::weightsUtf8(e, ne, false);
        // The escape must weigh out to exactly one weight. Trailing blanks are kept here, so a
        // single space can still serve as an escape.
        if (we.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = we[0];
    }
    const auto p = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const auto t = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    const auto wp = CollationWeights::weightsUtf8(p, np, true);
    const auto wt = CollationWeights::weightsUtf8(t, nt, true);
    sqlite3_result_int(ctx, CollationWeights::likeWeights(wp.data(), wp.size(), wt.data(), wt.size(), escape) ? 1 : 0);
}

QString fromUtf8(const unsigned char* s, int n)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(s), n);
}

// An empty schema means main; the result ends with a point, ready for a table name, as in
// "[main].".
QString schemaPrefix(const QString& schema)
{
    return DbDetail::quote(schema.isEmpty() ? QStringLiteral("main") : schema) + u'.';
}

// Catalogue tables are hidden from loadTable; the names are matched with SpanishText::equal rather
// than ==.
bool isCatalogueTable(const QString& name)
{
    return SpanishText::equal(name, u"_Campos") || SpanishText::equal(name, u"_Indices");
}

// A field definition for a column that the catalogue does not describe.
FieldDef fieldFromDeclaredType(const QString& name, const QString& declared, bool pk)
{
    const QString t = declared.toUpper();
    const qsizetype paren = t.indexOf(u'(');
    const QString base = (paren < 0 ? t : t.left(paren)).trimmed();
    int size = 0;
    if (paren >= 0)
        size = t.mid(paren + 1).section(u')', 0, 0).trimmed().toInt();
    static const QStringList jetNames = {"YESNO", "BYTE", "SHORT", "LONG", "CURRENCY", "SINGLE", "DOUBLE",
                                         "DATETIME", "TEXT", "LONGBINARY", "MEMO", "COUNTER"};
    // A Jet type name is taken as written, except a bare TEXT without a size, which falls through
    // and becomes Memo below.
    if (jetNames.contains(base) && !(base == u"TEXT" && size == 0))
        return FieldDef::fromSqlType(name, base, size);
    // Checked in SQLite's affinity order; any INT gives Long, and only a key column declared
    // exactly INTEGER becomes a counter.
    if (t.contains(u"INT"))
        return pk && base == u"INTEGER" ? FieldDef::counter(name) : FieldDef::ofType(name, JetType::Long);
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return size > 0 ? FieldDef::text(name, size) : FieldDef::memo(name);
    // No declared type, or BLOB, reads as LongBinary.
    if (t.isEmpty() || t.contains(u"BLOB"))
        return FieldDef::ofType(name, JetType::LongBinary);
    FieldDef f = FieldDef::ofType(name, JetType::Double);
    // Any other declared type is stored as a number, but the engine's catalogue has no name for it.
    f.typeKnown = t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUM")
        || t.contains(u"DEC");
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
namespace DbDetail {

// Brackets the name for SQL. Names that are empty, longer than 64 characters, begin with a space,
// or hold a bracket or a control character are refused with InvalidName, because a ']' would end
// the quoting early.
QString quote(const QString& name)
{
    if (name.isEmpty() || name.contains(u']') || name.contains(u'[') || name.size() > 64
        || name.startsWith(u' ')) {
        throw LegacyError(DbErrors::InvalidName,
                          QStringLiteral("'%1' no es un nombre válido.").arg(name));
    }
    for (QChar c : name) {
        if (c.unicode() < 32)
            throw LegacyError(DbErrors::InvalidName, QStringLiteral("'%1' no es un nombre válido.").arg(name));
    }
    return u'[' + name + u']';
}

// Whether a name needs no quoting: ASCII letters, digits and underscore only, not starting with a
// digit, and at most 64 characters.
bool isPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 64 || name[0].isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_')))
            return false;
    }
    return true;
}

// Long is split by the counter attribute so that the catalogue records COUNTER apart; other types
// take their name from JetTypeSqlName.
QString catalogueTypeName(const FieldDef& f)
{
    if (f.type == JetType::Long)
        return f.isCounter() ? QStringLiteral("COUNTER") : QStringLiteral("LONG");
    return JetTypeSqlName(static_cast<int>(f.type), FieldAttributes::Fixed);
}

// Maps a Jet field to an SQLite column: texts get the collation, integers and currency become
// INTEGER, and floats become REAL. The counter's AUTOINCREMENT key and NOT NULL are written only
// when inCreateTable is set.
QString columnSql(const FieldDef& f, bool inCreateTable)
{
    const QString q = quote(f.name);
    QString sql = q + u' ';
    switch (f.type) {
    case JetType::Text:
        // The CHECK is named after the column, so SQLite's "CHECK constraint failed: Nombre" lets
        // error() name the field. Example: Text(50) named Nombre gives "[Nombre] TEXT COLLATE …
        // CONSTRAINT [Nombre] CHECK (length([Nombre]) <= 50)", and a size of 0 means 255.
        sql += QStringLiteral("TEXT COLLATE %1 CONSTRAINT %2 CHECK (length(%2) <= %3)")
                   .arg(QLatin1String(kCollation), q)
                   .arg(f.size > 0 ? f.size : 255);
        break;
    case JetType::Memo:
    case JetType::YesNo:
        sql += QStringLiteral("TEXT COLLATE %1").arg(QLatin1String(kCollation));
        break;
    case JetType::DateTime:
        sql += QStringLiteral("TEXT");  // ISO text: the binary order is the date order
        break;
    case JetType::Byte:
    case JetType::Short:
    case JetType::Currency:
        // Currency is stored as an integer of ten-thousandths.
        sql += QStringLiteral("INTEGER");
        break;
    case JetType::Long:
        sql += f.isCounter() && inCreateTable ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                              : QStringLiteral("INTEGER");
        break;
    case JetType::Single:
    case JetType::Double:
        sql += QStringLiteral("REAL");
        break;
    case JetType::LongBinary:
        sql += QStringLiteral("BLOB");
        break;
    }
    if (f.required && inCreateTable && !f.isCounter())
        sql += QStringLiteral(" NOT NULL");
    return sql;
}

LegacyError nullNotAllowed(const QString& field)
{
    return LegacyError(DbErrors::NullNotAllowed, QStringLiteral("El campo '%1' no puede contener un valor nulo.").arg(field));
}

// Converts a value bound for field f to the kind that field stores. Failures throw TypeConversion,
// Overflow or FieldTooSmall errors that name the field. Null passes through unchanged for every
// type.
DbValue toFieldValue(const FieldDef& f, const DbValue& v)
{
    if (v.isNull())
        return v;
    auto conversionError = [&]() {
        return LegacyError(DbErrors::TypeConversion,
                           QStringLiteral("Error de conversión de tipos de datos en el campo '%1'.").arg(f.name));
    };
    auto checkRange = [&](std::int64_t n, std::int64_t lo, std::int64_t hi) {
        if (n < lo || n > hi)
            throw LegacyError(DbErrors::Overflow,
                              QStringLiteral("Desbordamiento del campo numérico '%1'.").arg(f.name));
        return DbValue(n);
    };
    switch (f.type) {
    case JetType::Text:
    case JetType::Memo: {
        const QString s = v.toString();
        // Length is counted in UTF-16 units; a size of 0 means 255, as in the CHECK from
        // columnSql.
        if (f.type == JetType::Text && s.size() > (f.size > 0 ? f.size : 255))
            throw LegacyError(ErrorNumbers::FieldTooSmall,
                              QStringLiteral("El campo '%1' es demasiado pequeño para aceptar la cantidad de "
                                             "datos que intentó agregar. Intente insertar o pegar menos datos.")
                                  .arg(f.name));
        return DbValue(s);
    }
    case JetType::YesNo:
        // A "Sí" or "No" text that SpanishText::equal accepts is stored in its standard form.
        // Other texts go through toBool, so "1" becomes Sí and "abc" becomes No.
        if (v.kind() == DbValue::Kind::Text) {
            const QString t = v.toString().trimmed();
            if (SpanishText::equal(t, u"Sí") || SpanishText::equal(t, u"No"))
                return DbValue::yesNo(SpanishText::equal(t, u"Sí"));
        }
        return DbValue::yesNo(v.toBool());
    case JetType::Byte:
    case JetType::Short:
    case JetType::Long: {
        std::int64_t n = 0;
        if (v.kind() == DbValue::Kind::Text) {
            bool ok = false;
            // Texts are read as doubles and rounded half away from zero, so "2.5" stores 3 and
            // "1e3" stores 1000; a non-number throws rather than storing 0.
            const double d = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                throw conversionError();
            n = DbValue(d).toInt64();
        } else if (v.kind() == DbValue::Kind::Blob || v.kind() == DbValue::Kind::Date
                   || v.kind() == DbValue::Kind::DateTime) {
            throw conversionError();
        } else {
            n = v.toInt64();
        }
        if (f.type == JetType::Byte)
            return checkRange(n, 0, 255);
        if (f.type == JetType::Short)
            return checkRange(n, -32768, 32767);
        // Long is 32-bit, so 2147483648 overflows.
        return checkRange(n, -2147483648LL, 2147483647LL);
    }
    case JetType::Currency:
        // Any text that does not parse, including one too large, is a conversion error here.
        if (v.kind() == DbValue::Kind::Text && !ValueText::parseCurrencyRaw(v.toString()))
            throw conversionError();
        if (v.kind() == DbValue::Kind::Blob || v.kind() == DbValue::Kind::Date || v.kind() == DbValue::Kind::DateTime)
            throw conversionError();
        // Integer and Double are taken as units, so Integer 12 becomes Currency 12.0000.
        return DbValue(v.toCurrency());
    case JetType::Single:
    case JetType::Double: {
        if (v.kind() == DbValue::Kind::Text) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                throw conversionError();
            return DbValue(d);
        }
        if (v.kind() == DbValue::Kind::Blob || v.kind() == DbValue::Kind::Date || v.kind() == DbValue::Kind::DateTime)
            throw conversionError();
        const double d = v.toDouble();
        // Single passes through float so the stored value equals what a 32-bit field holds; 0.1
        // becomes about 0.100000001490116.
        return DbValue(f.type == JetType::Single ? static_cast<double>(static_cast<float>(d)) : d);
    }
    case JetType::DateTime: {
        if (v.kind() == DbValue::Kind::Date || v.kind() == DbValue::Kind::DateTime)
            return v;
        if (v.kind() == DbValue::Kind::Text) {
            const QString s = v.toString().trimmed();
            // A blank text becomes Null rather than a conversion error.
            if (s.isEmpty())
                return {};
            const QDateTime iso = ValueText::parseIsoDateTime(s);
            if (iso.isValid())
                return s.size() <= 10 ? DbValue(iso.date()) : DbValue(iso);
            // Day-first forms are tried in order: "15/06/2023" matches dd/MM/yyyy, and "5/6/2023"
            // falls through to d/M/yyyy.
            for (const char* fmt : {"dd-MM-yyyy", "dd/MM/yyyy", "d/M/yyyy", "d-M-yyyy"}) {
                const QDate d = QDate::fromString(s, QLatin1String(fmt));
                if (d.isValid())
                    return DbValue(d);
            }
        }
        throw conversionError();
    }
    case JetType::LongBinary:
        return DbValue(v.toByteArray());
    }
    return v;
}

// Turns one result column into a DbValue by its storage class. With a field definition, numbers or
// parsable texts in a Currency field become Currency, and valid ISO texts in a DateTime field
// become Date or DateTime. Without one, each storage class maps straight to its plain kind.
DbValue readColumn(sqlite3_stmt* st, int i, const FieldDef* def)
{
    const int t = sqlite3_column_type(st, i);
    switch (t) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const std::int64_t n = sqlite3_column_int64(st, i);
        if (def && def->type == JetType::Currency)
            return DbValueAccess::makeCurrencyRaw(n);
        return DbValue(n);
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        if (def && def->type == JetType::Currency) {
            // A float in a currency column is taken as ten-thousandths already, not units, and
            // rounded to the nearest raw value; one that cannot fit throws Overflow naming the
            // field.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                ValueText::throwOverflow(def->name);
            return DbValueAccess::makeCurrencyRaw(ValueText::roundHalfEven(d));
        }
        return DbValue(d);
    }
    case SQLITE_TEXT: {
        QString s = fromUtf8(sqlite3_column_text(st, i), sqlite3_column_bytes(st, i));
        if (def && def->type == JetType::DateTime) {
            // Exactly ten characters and valid gives a Date, and a longer valid text gives a
            // DateTime; any other text stays Text.
            if (s.size() == 10 && ValueText::parseIsoDate(s).isValid())
                return DbValueAccess::makeDate(s, false);
            if (s.size() > 10 && ValueText::parseIsoDateTime(s).isValid())
                return DbValueAccess::makeDate(s, true);
        }
        if (def && def->type == JetType::Currency) {
            bool outOfRange = false;
            const auto raw = ValueText::parseCurrencyRaw(s, &outOfRange);
            if (raw)
                return DbValueAccess::makeCurrencyRaw(*raw);
            // A text that looks numeric but is too large throws; any other unparsable text stays
            // Text.
            if (outOfRange)
                ValueText::throwOverflow(def->name);
        }
        return DbValue(s);
    }
    case SQLITE_BLOB: {
        const void* b = sqlite3_column_blob(st, i);
        const int n = sqlite3_column_bytes(st, i);
        return DbValue(QByteArray(static_cast<const char*>(b), n));
    }
    }
    return {};
}

namespace {

// The second byte of the lock file: a program that is removing the file holds it (releaseFileLock).
constexpr off_t kMarcaCierre = 1;
// The pauses between two tries of a busy lock; a busy lock without the mark is tried for that
// many of them before the file counts as in use.
constexpr useconds_t kPausa = 10000;
constexpr int kPausasSinMarca = 10;

// Asks, without taking it, whether another open file description holds the closing mark byte.
// F_OFD_GETLK reports a conflicting lock by leaving l_type other than F_UNLCK.
bool closingMarked(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kMarcaCierre;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// A wait for a program closing the file, listed in its CloseWait from its first pause to its end.
class EsperaCierre {
public:
    // Keeps a reference to the CloseWait, which must outlive this object.
    EsperaCierre(CloseWait& espera, const QString& ruta) : espera_(espera), ruta_(ruta) {}
    ~EsperaCierre()
    {
        // Only a wait that began is ended, so begin and end calls stay paired.
        if (empezada_)
            espera_.end(ruta_);
    }
    EsperaCierre(const EsperaCierre&) = delete;
    EsperaCierre& operator=(const EsperaCierre&) = delete;
    // Whether the wait may go on now.
    bool seguir()
    {
        if (empezada_)
            return espera_.timeLeft();
        // The first call begins the wait; if begin refuses, empezada_ stays false and the caller
        // stops waiting.
        return empezada_ = espera_.begin(ruta_);
    }

private:
    CloseWait& espera_;
    QString ruta_;
    bool empezada_ = false;
};

}  // namespace

// Takes a shared or exclusive lock on byte 0 of the side lock file and returns its descriptor for
// releaseFileLock. It throws FileInUse when another lock conflicts, and returns -1 when the file
// cannot be opened or the lock fails for another reason. Open file description locks belong to the
// descriptor, so two connections in one process still exclude each other.
int takeFileLock(const QString& dbPath, bool exclusive, CloseWait* closeWait)
{
    CloseWait propia;
    // Without a CloseWait from the caller, a local one bounds the wait.
    EsperaCierre cierre(closeWait ? *closeWait : propia, dbPath);
    const QByteArray lp = QFile::encodeName(dbPath + kLockFileSuffix);
    // The last program to close a database removes its lock file; a program that opened the file
    // just before it went away holds a lock on a name that no longer exists, so it tries again.
    for (int intento = 0;; ++intento) {
        int fd = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;  // a read-only folder: the engine's own locks still apply
        struct flock fl {};
        fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        // A program that is closing holds the lock exclusively while it removes the file, and says
        // so with its mark: a busy lock is waited for as long as the mark is held, however long a
        // loaded machine keeps the closer from going on (with the bound of the CloseWait only,
        // against a closer that never ends), and asked again for a moment when it is not (a
        // program of an earlier version closing without a mark) before the file counts as in use.
        int rc = -1;
        for (int pausa = 0;; ++pausa) {
            rc = ::fcntl(fd, F_OFD_SETLK, &fl);
            // Any error other than contention ends the loop at once.
            if (rc == 0 || (errno != EAGAIN && errno != EACCES))
                break;
            const bool marca = closingMarked(fd);
            // Without the mark, a busy lock is retried kPausasSinMarca times, about 0.1 s in all;
            // with it, the wait lasts as long as the CloseWait allows.
            if ((pausa >= kPausasSinMarca && !marca) || (marca && !cierre.seguir())) {
                // Set so that the check after the loop reports the file as in use.
                errno = EAGAIN;
                break;
            }
            ::usleep(kPausa);
        }
        if (rc == -1) {
            const int e = errno;
            ::close(fd);
            if (e == EAGAIN || e == EACCES)
                throw LegacyError(DbErrors::FileInUse,
                                  QStringLiteral("No se pudo usar '%1'; el archivo ya está en uso.").arg(dbPath));
            return -1;
        }
        struct stat abierto {}, actual {};
        // The lock counts only if the descriptor still names the file at the lock path, with the
        // same device and inode; otherwise a closer unlinked it after the open, and the loop
        // reopens. After 20 tries the lock is kept as it is.
        if (intento >= 20 || (::fstat(fd, &abierto) == 0 && ::stat(lp.constData(), &actual) == 0 &&
                              abierto.st_dev == actual.st_dev && abierto.st_ino == actual.st_ino))
            return fd;
        ::close(fd);
    }
}

void releaseFileLock(int fd) noexcept
{
    if (fd < 0)
        return;
    // Nobody else holds the lock when it can be made exclusive: the lock file goes with it, so a
    // clean exit leaves nothing behind. A file left by a crash holds no lock and counts as free.
    // The mark, held until the descriptor is closed, has a program that finds the lock busy
    // meanwhile wait for the removal instead of calling the file in use.
    struct flock marca {};
    marca.l_type = F_WRLCK;
    marca.l_whence = SEEK_SET;
    marca.l_start = kMarcaCierre;
    marca.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &marca);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    // Only with the exclusive lock is the file removed; while others hold shared locks it stays.
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
        char enlace[64];
        // The path is read back through /proc from the descriptor and checked again by device and
        // inode before unlink, so only the file this descriptor opened is removed.
        std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
        char ruta[PATH_MAX];
        const ssize_t n = ::readlink(enlace, ruta, sizeof ruta - 1);
        struct stat abierto {}, actual {};
        if (n > 0) {
            ruta[n] = 0;
            if (::fstat(fd, &abierto) == 0 && ::stat(ruta, &actual) == 0 && abierto.st_dev == actual.st_dev &&
                abierto.st_ino == actual.st_ino)
                ::unlink(ruta);
        }
    }
    ::close(fd);
}

// Tests the lock without taking it. A missing lock file means free, and a write-lock test reports
// any lock held by another description, shared or exclusive.
bool isLocked(const QString& dbPath)
{
    const QByteArray lp = QFile::encodeName(dbPath + kLockFileSuffix);
    const int fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    const bool inUse = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return inUse;
}

}  // namespace DbDetail

// ---------------------------------------------------------------------------------------------
QString TableInfo::qualified() const
{
    // Both parts are bracketed, as in "[main].[Clientes]".
    return schemaPrefix(schema) + DbDetail::quote(realName);
}

Connection::~Connection() { close(); }

// Engine calls go through here, so a closed connection throws ObjectInvalid instead of passing
// null to SQLite.
sqlite3* Connection::handle() const
{
    if (!db)
        throw LegacyError(DbErrors::ObjectInvalid, QStringLiteral("El objeto no es válido o no está definido."));
    return db;
}

// Checks the path before touching the engine, so a missing folder, a missing file, a directory and
// an empty file each get their own error. An empty file is accepted only with create.
void Connection::open(const QString& p, const QString& key, OpenMode m, bool create, bool takeLock,
                      bool newCatalogue, CloseWait* closeWait)
{
    path = p;
    mode = m;
    keyed = !key.isEmpty();
    const QFileInfo fi(p);
    if (!fi.exists()) {
        if (!create) {
            if (!fi.absoluteDir().exists())
                throw LegacyError(ErrorNumbers::PathNotFound,
                                  QStringLiteral("No se ha encontrado la ruta de acceso '%1'.").arg(fi.absolutePath()));
            throw LegacyError(ErrorNumbers::FileNotFound, QStringLiteral("No se ha encontrado el archivo '%1'.").arg(p));
        }
        if (!fi.absoluteDir().exists())
            throw LegacyError(ErrorNumbers::PathNotFound,
                              QStringLiteral("No se ha encontrado la ruta de acceso '%1'.").arg(fi.absolutePath()));
    } else if (fi.isDir()) {
        throw LegacyError(ErrorNumbers::PathFileAccess, QStringLiteral("Error de acceso a la ruta o al archivo '%1'.").arg(p));
    } else if (fi.size() == 0 && !create) {
        // An empty file would open as a new database: it is not one of ours.
        throw LegacyError(ErrorNumbers::UnrecognizedFormat,
                          QStringLiteral("Formato de base de datos no reconocido: '%1'.").arg(p));
    }
    // Computed from fi, which was read before any open, so a file that sqlite3_open_v2 creates
    // below still counts as new.
    const bool newFile = !fi.exists() || fi.size() == 0;

    // The lock file is taken before the engine opens the database; Exclusive mode asks for the
    // write lock.
    lockFd = takeLock ? DbDetail::takeFileLock(p, m == OpenMode::Exclusive, closeWait) : -1;

    // NOMUTEX drops SQLite's own mutex, so a connection must not be used from two threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    flags |= m == OpenMode::SharedReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray up = QFile::encodeName(p);
    int rc = sqlite3_open_v2(up.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The error is built before close() so it can still read sqlite3_errmsg from db.
        const LegacyError e = error(rc, p);
        close();
        throw e;
    }
    try {
        sqlite3_extended_result_codes(db, 1);
        // Waits up to 2 s on engine locks before SQLITE_BUSY, which error() reports as Locked.
        sqlite3_busy_timeout(db, 2000);
        if (keyed) {
            const QByteArray k = key.toUtf8();
            // The key is set before the first read, which the SELECT below performs.
            rc = sqlite3_key(db, k.constData(), int(k.size()));
            if (rc != SQLITE_OK)
                fail(rc, p);
        }
        // Registered before any statement, so collations and LIKE in later SQL resolve to these.
        sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
        sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                   nullptr, nullptr, nullptr);
        // The first read proves the key (or finds that the file is not a database).
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (m != OpenMode::SharedReadOnly) {
            // Never WAL: a transaction over attached files must be atomic across them.
            exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
        }
        if (m == OpenMode::Exclusive) {
            // In EXCLUSIVE locking mode a lock once taken is kept; the empty exclusive transaction
            // takes it now, so other programs are shut out from open onwards.
            exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            exec(QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        }
        // The catalogue tables are created only in a file that this call created.
        if (create && newFile && newCatalogue)
            ensureCatalogue(QStringLiteral("main"));
    } catch (...) {
        // Any failure closes the connection, releasing the handle and the lock file before the
        // error leaves.
        close();
        throw;
    }
}

// Drops every cached statement. Those in use are left to their Statement, which sees the changed
// statementEpoch and finalizes instead of returning them. recent is cleared so that no pointer
// into statements outlives the map.
void Connection::flushStatements() noexcept
{
    for (auto& [sql, entry] : statements) {
        if (entry.inUse)
            entry.stmt = nullptr;  // its Statement finalizes it
        else
            sqlite3_finalize(entry.stmt);
    }
    statements.clear();
    recent.fill({});
    ++statementEpoch;
}

// Can run more than once: each member is reset after release, and releaseFileLock ignores -1.
void Connection::close() noexcept
{
    flushStatements();
    if (db) {
        // With sqlite3_close_v2, statements still held by a Statement can be finalized later; the
        // engine closes once they are gone.
        sqlite3_close_v2(db);
        db = nullptr;
    }
    levels.clear();
    DbDetail::releaseFileLock(lockFd);
    lockFd = -1;
    for (int fd : attachedLocks)
        DbDetail::releaseFileLock(fd);
    attachedLocks.clear();
    attachedPaths.clear();
    catalogueCache_.clear();
}

// Maps a result code to a LegacyError. The primary code (low 8 bits) chooses the family, extended
// codes split constraints, and codes with no family are matched on the engine's message prefix.
// Example: SQLITE_CONSTRAINT_CHECK with "CHECK constraint failed: Nombre" gives FieldTooSmall for
// Nombre.
LegacyError Connection::error(int rc, const QString& context) const
{
    // With no handle, as after a failed open, only the generic text for rc is available.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString where = context.isEmpty() ? path : context;
    const int primary = rc & 0xFF;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LegacyError(ErrorNumbers::Locked,
                           QStringLiteral("No se pudo completar la operación: '%1' está bloqueado por otro usuario.")
                               .arg(where));
    case SQLITE_NOTADB:
        return LegacyError(ErrorNumbers::UnrecognizedFormat,
                           QStringLiteral("Formato de base de datos no reconocido: '%1'.").arg(where));
    case SQLITE_CORRUPT:
        return LegacyError(ErrorNumbers::Damaged,
                           QStringLiteral("La base de datos '%1' está dañada y no se puede leer.").arg(where));
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            const QString field = msg.section(QStringLiteral("failed: "), 1).trimmed();
            return LegacyError(ErrorNumbers::FieldTooSmall,
                               QStringLiteral("El campo '%1' es demasiado pequeño para aceptar la cantidad de datos "
                                              "que intentó agregar. Intente insertar o pegar menos datos.")
                                   .arg(field));
        }
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            return DbDetail::nullNotAllowed(msg.section(QStringLiteral("failed: "), 1).trimmed());
        // Any other constraint, such as UNIQUE or PRIMARY KEY, is reported as a duplicate key.
        return LegacyError(ErrorNumbers::DuplicateKey,
                           QStringLiteral("Los cambios solicitados en la tabla no se realizaron correctamente "
                                          "porque crearían valores duplicados en el índice o clave principal (%1).")
                               .arg(msg));
    case SQLITE_CANTOPEN: {
        // CANTOPEN is narrowed by looking at the path: a missing folder, then a missing file,
        // otherwise permission.
        const QFileInfo fi(where);
        if (!fi.absoluteDir().exists())
            return LegacyError(ErrorNumbers::PathNotFound,
                               QStringLiteral("No se ha encontrado la ruta de acceso '%1'.").arg(fi.absolutePath()));
        if (!fi.exists())
            return LegacyError(ErrorNumbers::FileNotFound, QStringLiteral("No se ha encontrado el archivo '%1'.").arg(where));
        return LegacyError(ErrorNumbers::PermissionDenied, QStringLiteral("Permiso denegado: '%1'.").arg(where));
    }
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return LegacyError(ErrorNumbers::PermissionDenied, QStringLiteral("Permiso denegado: '%1'.").arg(where));
    case SQLITE_READONLY:
        return LegacyError(DbErrors::ReadOnly,
                           QStringLiteral("No se puede actualizar. La base de datos '%1' es de sólo lectura.").arg(where));
    case SQLITE_FULL:
        return LegacyError(DbErrors::DiskFull, QStringLiteral("No hay espacio suficiente en el disco (%1).").arg(where));
    case SQLITE_IOERR:
        return LegacyError(DbErrors::DiskError, QStringLiteral("Error de disco o de red (%1): %2.").arg(where, msg));
    case SQLITE_MISMATCH:
        return LegacyError(DbErrors::TypeConversion, QStringLiteral("Error de conversión de tipos de datos (%1).").arg(msg));
    case SQLITE_TOOBIG:
        return LegacyError(ErrorNumbers::FieldTooSmall, QStringLiteral("Dato demasiado grande (%1).").arg(msg));
    default:
        break;
    }
    if (msg.startsWith(QStringLiteral("no such table")) || msg.startsWith(QStringLiteral("no such column"))
        || msg.startsWith(QStringLiteral("no such index")) || msg.startsWith(QStringLiteral("unknown database"))
        || msg.startsWith(QStringLiteral("no such savepoint")))
        return LegacyError(ErrorNumbers::ItemNotFound,
                           QStringLiteral("Elemento no encontrado en esta colección (%1).").arg(msg));
    if (msg.startsWith(QStringLiteral("duplicate column name")))
        return LegacyError(ErrorNumbers::FieldDefinedTwice,
                           QStringLiteral("No se puede definir el campo más de una vez (%1).").arg(msg));
    if (msg.startsWith(QStringLiteral("table ")) && msg.contains(QStringLiteral("already exists")))
        return LegacyError(DbErrors::TableExists, QStringLiteral("La tabla ya existe (%1).").arg(msg));
    if (msg.startsWith(QStringLiteral("index ")) && msg.contains(QStringLiteral("already exists")))
        return LegacyError(DbErrors::IndexExists, QStringLiteral("El índice ya existe (%1).").arg(msg));
    if (msg.contains(QStringLiteral("is not a database")))
        return LegacyError(ErrorNumbers::UnrecognizedFormat,
                           QStringLiteral("Formato de base de datos no reconocido: '%1'.").arg(where));
    return LegacyError(ErrorNumbers::Generic, QStringLiteral("Error del motor de base de datos: %1.").arg(msg));
}

// Never returns: it always throws.
void Connection::fail(int rc, const QString& context) const { throw error(rc, context); }

// Runs every statement in the text in order, stepping each to completion and discarding its rows.
// It stops at the first failure, and statements already run stay done.
void Connection::exec(const QString& sql)
{
    const QByteArray u = sql.toUtf8();
    const char* tail = u.constData();
    const char* end = tail + u.size();
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(handle(), tail, int(end - tail), &st, &next);
        if (rc != SQLITE_OK)
            fail(rc);
        tail = next;
        if (!st)
            continue;  // blank or a comment
        do
            rc = sqlite3_step(st);
        while (rc == SQLITE_ROW);
        // Finalized before a failing code is thrown so that the statement is not left open.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(rc);
    }
}

// ---- Catalogue ------------------------------------------------------------------------------

void Connection::ensureCatalogue(const QString& schema)
{
    const QString s = schemaPrefix(schema);
    const QString c = QLatin1String(kCollation);
    // _Campos holds one row per table and field, and _Indices maps the program's index name to the
    // engine's real name with its flags. IF NOT EXISTS lets this run again on a file that has
    // them.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1[_Campos] ("
                        "Tabla TEXT COLLATE %2 NOT NULL, Campo TEXT COLLATE %2 NOT NULL, Tipo TEXT NOT NULL, "
                        "Tamano INTEGER NOT NULL, Atributos INTEGER NOT NULL, Requerido INTEGER NOT NULL DEFAULT 0, "
                        "LongitudCero INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (Tabla, Campo));"
                        "CREATE TABLE IF NOT EXISTS %1[_Indices] ("
                        "Tabla TEXT COLLATE %2 NOT NULL, Indice TEXT COLLATE %2 NOT NULL, NombreReal TEXT NOT NULL, "
                        "Primario INTEGER NOT NULL DEFAULT 0, IgnorarNulos INTEGER NOT NULL DEFAULT 0, "
                        "PRIMARY KEY (Tabla, Indice));")
             .arg(s, c));
}

bool Connection::hasCatalogue(const QString& schema)
{
    Statement st(*this, QStringLiteral("SELECT count(*) FROM %1sqlite_master WHERE type='table' AND name IN "
                                       "('_Campos','_Indices')")
                            .arg(schemaPrefix(schema)));
    st.step();
    // Both tables must exist; a file with only one counts as having no catalogue, and loadTable
    // then reads declared types.
    return sqlite3_column_int(st.raw(), 0) == 2;
}

// Builds a TableInfo from the engine schema and, when present, the catalogue; returns nullptr for
// an unknown table, an engine table or a catalogue table. Field order comes from table_info, as
// does the required flag of undescribed columns. Index fields and uniqueness come from index_list
// and index_xinfo, and the program's index names and flags from _Indices.
std::shared_ptr<const TableInfo> Connection::loadTable(const QString& schema, const QString& table)
{
    const QString sp = schemaPrefix(schema);
    auto info = std::make_shared<TableInfo>();
    info->schema = schema.isEmpty() ? QStringLiteral("main") : schema;
    {
        // Looked up with the collation, so the caller's spelling need not match exactly; realName
        // keeps the name as stored.
        Statement st(*this, QStringLiteral("SELECT name FROM %1sqlite_master WHERE type='table' AND name = ? COLLATE %2")
                                .arg(sp, QLatin1String(kCollation)));
        st.bind(1, DbValue(table));
        if (!st.step())
            return nullptr;
        info->realName = st.column(0).toString();
    }
    if (info->realName.startsWith(QStringLiteral("sqlite_")) || isCatalogueTable(info->realName))
        return nullptr;
    info->def.name = info->realName;
    const QString qt = DbDetail::quote(info->realName);
    const bool catalogue = hasCatalogue(info->schema);

    // Fields: order and declared types from the file, Jet types from the catalogue.
    QHash<QString, FieldDef> described;
    if (catalogue) {
        Statement st(*this, QStringLiteral("SELECT Campo, Tipo, Tamano, Atributos, Requerido, LongitudCero FROM %1[_Campos] "
                                           "WHERE Tabla = ?")
                                .arg(sp));
        st.bind(1, DbValue(info->realName));
        while (st.step()) {
            const QString name = st.column(0).toString();
            FieldDef f = FieldDef::fromSqlType(name, st.column(1).toString(), int(st.column(2).toInt64()));
            // Set again after fromSqlType, so the catalogue's size always wins.
            f.size = int(st.column(2).toInt64());
            f.attributes = int(st.column(3).toInt64());
            f.required = st.column(4).toInt64() != 0;
            f.allowZeroLength = st.column(5).toInt64() != 0;
            // Keyed by SpanishText::fold, so the lookup from table_info below uses the same
            // folding.
            described.insert(SpanishText::fold(name), f);
        }
    }
    {
        Statement st(*this, QStringLiteral("PRAGMA %1table_info(%2)").arg(sp, qt));
        while (st.step()) {
            const QString name = st.column(1).toString();
            const auto it = described.constFind(SpanishText::fold(name));
            FieldDef f = it != described.constEnd()
                ? *it
                : fieldFromDeclaredType(name, st.column(2).toString(), st.column(5).toInt64() != 0);
            // The name as the file spells it replaces the catalogue's.
            f.name = name;
            if (it == described.constEnd())
                f.required = st.column(3).toInt64() != 0;
            info->def.fields << f;
        }
    }

    // Indexes: fields and uniqueness from the file, the program's names and flags from the catalogue.
    struct Named { QString name; bool primary; bool ignoreNulls; };
    QHash<QString, Named> names;
    if (catalogue) {
        Statement st(*this, QStringLiteral("SELECT NombreReal, Indice, Primario, IgnorarNulos FROM %1[_Indices] WHERE Tabla = ?")
                                .arg(sp));
        st.bind(1, DbValue(info->realName));
        while (st.step())
            names.insert(st.column(0).toString(),
                         {st.column(1).toString(), st.column(2).toInt64() != 0, st.column(3).toInt64() != 0});
    }
    QHash<QString, bool> uniqueOf;
    {
        Statement st(*this, QStringLiteral("PRAGMA %1index_list(%2)").arg(sp, qt));
        while (st.step())
            uniqueOf.insert(st.column(1).toString(), st.column(2).toInt64() != 0);
    }
    QStringList realIndexes;
    {
        // Only indexes with SQL, that is, those made by CREATE INDEX; the engine's automatic
        // indexes have no sql. ORDER BY rowid keeps creation order.
        Statement st(*this, QStringLiteral("SELECT name FROM %1sqlite_master WHERE type='index' AND tbl_name = ? "
                                           "AND sql IS NOT NULL ORDER BY rowid")
                                .arg(sp));
        st.bind(1, DbValue(info->realName));
        while (st.step())
            realIndexes << st.column(0).toString();
    }
    for (const QString& real : realIndexes) {
        IndexDef idx;
        const auto n = names.constFind(real);
        idx.name = n != names.constEnd() ? n->name : real;
        idx.primary = n != names.constEnd() && n->primary;
        idx.ignoreNulls = n != names.constEnd() && n->ignoreNulls;
        // A primary index counts as unique even when the engine's index is not.
        idx.unique = uniqueOf.value(real) || idx.primary;
        Statement st(*this, QStringLiteral("PRAGMA %1index_xinfo(%2)").arg(sp, DbDetail::quote(real)));
        while (st.step()) {
            if (st.column(5).toInt64() == 0)
                continue;  // the row id that every index ends with
            // Column 3 of index_xinfo is the descending flag of the field.
            idx.fields << IndexField{st.column(2).toString(), st.column(3).toInt64() != 0};
        }
        info->def.indexes << idx;
        info->indexRealNames << real;
    }
    return info;
}

void Connection::refreshCache(const QString& schema)
{
    const QString s = schema.isEmpty() ? QStringLiteral("main") : schema;
    int version = 0;
    {
        Statement st(*this, QStringLiteral("PRAGMA %1schema_version").arg(schemaPrefix(s)));
        if (st.step())
            version = int(st.column(0).toInt64());
    }
    SchemaCache& cache = catalogueCache_[s];
    if (cache.version != version) {
        cache.tables.clear();
        cache.version = version;
    }
}

// A miss loads and stores the result, nullptr included, so an unknown table is not looked up again
// until refreshCache clears the schema.
std::shared_ptr<const TableInfo> Connection::cachedTable(const QString& schema, const QString& table)
{
    const QString s = schema.isEmpty() ? QStringLiteral("main") : schema;
    SchemaCache& cache = catalogueCache_[s];
    const QString key = SpanishText::fold(table);
    const auto it = cache.tables.constFind(key);
    if (it != cache.tables.constEnd())
        return *it;
    auto info = loadTable(s, table);
    catalogueCache_[s].tables.insert(key, info);
    return info;
}

// ---- Statement ------------------------------------------------------------------------------

Statement::Statement(Connection& c, const QString& sql) : c_(c), sql_(sql), epoch_(c.statementEpoch)
{
    // Looks for an idle cached statement first in the small recent ring, then in the statements
    // map, and otherwise prepares a new one.
    sqlite3* db = c.handle();
    for (const Connection::RecentStatement& r : c.recent) {
        // Compares string data pointers, not contents: only the very same shared QString data hits
        // here, which skips hashing.
        if (r.text == sql.constData() && r.size == sql.size() && r.entry && !r.entry->inUse) {
            st_ = r.entry->stmt;
            r.entry->inUse = true;
            entry_ = r.entry;
            return;
        }
    }
    auto it = c.statements.find(sql);
    if (it != c.statements.end() && !it->second.inUse) {
        st_ = it->second.stmt;
        it->second.inUse = true;
        entry_ = &it->second;
        // A map hit goes into the ring over the oldest slot, pointing at the map's own key, so the
        // pointer lives as long as the entry.
        c.recent[c.nextRecent++ % c.recent.size()] = {it->first.constData(), it->first.size(), entry_};
        return;
    }
    const QByteArray u = sql.toUtf8();
    // Prepared afresh when the text is new or its cached statement is busy. A busy one leaves
    // entry_ null, and the destructor then finalizes this copy.
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        c.fail(rc);
    }
    // Text with no statement, such as a blank or a comment, prepares to null.
    if (!st_)
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Instrucción SQL vacía."));
    if (it == c.statements.end())
        entry_ = &c.statements.emplace(sql, Connection::CachedStatement{st_, true}).first->second;
}

Statement::~Statement()
{
    if (!st_)
        return;
    // After a flush (a definition change, a detach) the statement is no longer cached: this is
    // its last user.
    if (entry_ && c_.statementEpoch == epoch_) {
        // Reset and cleared so the next borrower starts with no pending row and no leftover
        // parameters, including texts bound SQLITE_STATIC into this object's room.
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        entry_->inUse = false;
        return;
    }
    sqlite3_finalize(st_);
}

// Binds one value by its kind. Currency goes in as its raw integer and dates as their ISO text,
// matching columnSql. An empty blob binds as a zero-length blob, not Null.
void Statement::bind(int index, const DbValue& v)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case DbValue::Kind::Null:
        rc = sqlite3_bind_null(st_, index);
        break;
    case DbValue::Kind::Integer:
    case DbValue::Kind::Currency:
        rc = sqlite3_bind_int64(st_, index, DbValueAccess::integer(v));
        break;
    case DbValue::Kind::Double:
        rc = sqlite3_bind_double(st_, index, DbValueAccess::real(v));
        break;
    case DbValue::Kind::Text:
    case DbValue::Kind::Date:
    case DbValue::Kind::DateTime: {
        const QString& s = DbValueAccess::text(v);
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy, since u is destroyed at the end of this block.
        rc = sqlite3_bind_text(st_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case DbValue::Kind::Blob: {
        const QByteArray& b = DbValueAccess::blob(v);
        rc = b.isEmpty() ? sqlite3_bind_zeroblob(st_, index, 0)
                         : sqlite3_bind_blob(st_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) {
        // SQLITE_RANGE means the index is outside the statement's parameters.
        if (rc == SQLITE_RANGE)
            throw LegacyError(ErrorNumbers::Generic,
                              QStringLiteral("Número de parámetros incorrecto en la instrucción SQL."));
        c_.fail(rc);
    }
}

// Hands out bytes for bound texts that must stay in place, first from inlineText_ and then from
// chunks of at least 4096 bytes. A bind of all parameters starts over and frees earlier chunks,
// since every old binding is replaced; a partial bind only adds, keeping earlier texts alive.
char* Statement::textRoom(std::size_t bytes, bool allParameters)
{
    if (allParameters) {
        textChunks_.clear();
        textFree_ = inlineText_;
        textLeft_ = sizeof inlineText_;
    }
    if (bytes > textLeft_) {
        textLeft_ = std::max<std::size_t>(bytes, 4096);
        textChunks_.push_back(std::make_unique<char[]>(textLeft_));
        textFree_ = textChunks_.back().get();
    }
    char* room = textFree_;
    textFree_ += bytes;
    textLeft_ -= bytes;
    return room;
}

namespace {

// UTF-16 to UTF-8 into out (room for three bytes a unit); returns the bytes written.
std::size_t toUtf8(const QString& s, char* out)
{
    const char16_t* in = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    char* o = out;
    for (qsizetype k = 0; k < n; ++k) {
        char32_t c = in[k];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        // A high surrogate followed by a low one makes one code point. Example: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < n && in[k + 1] >= 0xDC00 && in[k + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++k] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;  // a lone surrogate
        // The lead byte depends on the length, then come the continuation bytes; the last one,
        // common to all lengths, is written after the branches.
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = char(0x80 | (c & 0x3F));
    }
    return std::size_t(o - out);
}

bool isText(const DbValue& v)
{
    return v.kind() == DbValue::Kind::Text || v.kind() == DbValue::Kind::Date || v.kind() == DbValue::Kind::DateTime;
}

}  // namespace

void Statement::bind(const DbValues& params, int first)
{
    // More values than the statement has parameters is an error raised before anything is bound.
    if (int(params.size()) + first - 1 > sqlite3_bind_parameter_count(st_))
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Número de parámetros incorrecto en la instrucción SQL."));
    // The texts go in as UTF-8 (the files' encoding, so the engine stores them without converting
    // again), written once into this statement's room and bound without a copy.
    std::size_t bytes = 0;
    for (const DbValue& v : params) {
        // Three bytes per UTF-16 unit is the most UTF-8 needs, since a surrogate pair of two units
        // takes four bytes.
        if (isText(v))
            bytes += std::size_t(DbValueAccess::text(v).size()) * 3;
    }
    // Only a bind of every parameter from the first may reuse the room from its start.
    const bool all = first == 1 && int(params.size()) == sqlite3_bind_parameter_count(st_);
    char* room = bytes ? textRoom(bytes, all) : nullptr;
    int i = first;
    for (const DbValue& v : params) {
        if (isText(v)) {
            // SQLITE_STATIC below relies on the room staying in this Statement, unmoved, until a
            // full bind replaces every binding or the destructor clears them.
            const std::size_t n = toUtf8(DbValueAccess::text(v), room);
            // An empty text is a text, not Null: it needs a pointer all the same.
            const int rc = sqlite3_bind_text(st_, i, n ? room : "", int(n), SQLITE_STATIC);
            if (rc != SQLITE_OK)
                c_.fail(rc);
            room += n;
            ++i;
            continue;
        }
        bind(i++, v);
    }
}

// Returns true for a row and false when done; on any error the statement is reset before fail
// throws.
bool Statement::step()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Release whatever the failed step holds before reporting.
    sqlite3_reset(st_);
    // fail always throws, so control never reaches the end of this non-void function.
    c_.fail(rc);
}

void Statement::reset() { sqlite3_reset(st_); }

// def, when given, lets currency and date fields come back with their kinds, as readColumn
// describes.
DbValue Statement::column(int i, const FieldDef* def) const
{
    return DbDetail::readColumn(st_, i, def);
}
