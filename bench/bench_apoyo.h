#pragma once
// What the benchmark programs share: the process's memory figures, a bare SQLCipher connection
// keyed and collated like the db layer's, rows read and bound through the C API, medians, and
// fresh settings folders for a benchmark's own run.

#include "platform/db/detail/collation_weights.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace BenchApoyo {

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline long LeerStatusKb(const char* clave)
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    const std::string k = std::string(clave) + ":";
    while (std::getline(f, linea)) {
        if (linea.rfind(k, 0) == 0)
            return std::stol(linea.substr(k.size()));
    }
    return -1;
}

inline int Colacion(void*, int na, const void* a, int nb, const void* b)
{
    return CollationWeights::compareUtf8(a, na, b, nb);
}

// A connection of the C API with the key, the collation and the journal settings of the layer.
inline sqlite3* AbrirDirecto(const QString& ruta, const QString& clave)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray k = clave.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    sqlite3_busy_timeout(db, 2000);
    sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, nullptr, Colacion, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;",
                 nullptr, nullptr, nullptr);
    return db;
}

// The columns of a table but the one named `sinColumna`.
inline QStringList Columnas(sqlite3* db, const char* tabla, const char* sinColumna)
{
    QStringList r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("PRAGMA table_info(") + tabla + ")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString n = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (n != QLatin1String(sinColumna))
            r << n;
    }
    sqlite3_finalize(st);
    return r;
}

// One value of a row as the C API gave it.
struct Valor {
    int tipo = SQLITE_NULL;
    std::int64_t i = 0;
    double d = 0;
    QByteArray t;
};
using Fila = std::vector<Valor>;

inline Fila LeerFila(sqlite3_stmt* st, int columnas)
{
    Fila f(columnas);
    for (int c = 0; c < columnas; ++c) {
        Valor& v = f[c];
        v.tipo = sqlite3_column_type(st, c);
        if (v.tipo == SQLITE_INTEGER)
            v.i = sqlite3_column_int64(st, c);
        else if (v.tipo == SQLITE_FLOAT)
            v.d = sqlite3_column_double(st, c);
        else if (v.tipo == SQLITE_TEXT)
            v.t = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
    return f;
}

inline void Enlazar(sqlite3_stmt* st, const Fila& f)
{
    for (int c = 0; c < int(f.size()); ++c) {
        const Valor& v = f[c];
        switch (v.tipo) {
        case SQLITE_INTEGER: sqlite3_bind_int64(st, c + 1, v.i); break;
        case SQLITE_FLOAT: sqlite3_bind_double(st, c + 1, v.d); break;
        case SQLITE_TEXT: sqlite3_bind_text(st, c + 1, v.t.constData(), int(v.t.size()), SQLITE_STATIC); break;
        default: sqlite3_bind_null(st, c + 1); break;
        }
    }
}

// "INSERT INTO tabla (columnas) VALUES (?, ...)".
inline QByteArray Insercion(const QString& tabla, const QStringList& columnas)
{
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")))
        .toUtf8();
}

inline double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// "min-max" of the rounds, with the given decimals; empty when there were none.
inline QString Rango(const std::vector<double>& v, int decimales)
{
    if (v.empty())
        return {};
    const auto [menor, mayor] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1-%2").arg(*menor, 0, 'f', decimales).arg(*mayor, 0, 'f', decimales);
}

// Before the QGuiApplication: the offscreen platform unless another is set and, for the
// benchmark itself (not the run's own process, which inherits them), the three settings folders
// pointed at fresh folders under `entorno`, so that it never reads or writes the user's own.
inline void PrepararProceso(const QTemporaryDir& entorno, bool esRonda)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* v : {"FENDRAL_WINDOWS_DIR", "FENDRAL_SYSTEM_DIR", "FENDRAL_TEMP_DIR"}) {
        if (esRonda)
            break;
        const QString carpeta = entorno.filePath(QString::fromLatin1(v)) + QLatin1Char('/');
        QDir().mkpath(carpeta);
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(v, carpeta.toUtf8());
    }
}

}  // namespace BenchApoyo
