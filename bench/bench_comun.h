#pragma once
// What the benchmarks share: the process's memory figures and a bare connection of the C API opened
// as the db layer opens its files (same key, busy wait, collation, journal and sync settings), for
// the loops the layer is compared with.

#include "platform/db/detail/collation_weights.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fstream>
#include <string>

namespace bench {

// A "Vm..." figure of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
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

// The file opened with the C API alone, set up as the layer sets up its connections.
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

}  // namespace bench
