#pragma once
// Another program of ours that began to close a database and never ends: it holds the file's lock
// and its closing mark (as DbDetail::releaseFileLock does while it removes the lock file) until
// this object goes away.

#include "platform/db/database.h"

#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class CierreSinFin {
public:
    explicit CierreSinFin(const QString& rutaBD)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::close(tubo[0]);
            const int fd = ::open(QFile::encodeName(rutaBD + kLockFileSuffix).constData(), O_RDWR | O_CREAT, 0666);
            struct flock marca {};
            marca.l_type = F_WRLCK;
            marca.l_whence = SEEK_SET;
            marca.l_start = 1;
            marca.l_len = 1;
            struct flock archivo = marca;
            archivo.l_start = 0;
            const bool ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &marca) == 0 && ::fcntl(fd, F_OFD_SETLK, &archivo) == 0;
            (void)!::write(tubo[1], ok ? "1" : "0", 1);
            for (;;)
                ::pause();
        }
        ::close(tubo[1]);
        char respuesta = 0;
        listo_ = hijo_ > 0 && ::read(tubo[0], &respuesta, 1) == 1 && respuesta == '1';
        ::close(tubo[0]);
    }
    ~CierreSinFin()
    {
        if (hijo_ > 0) {
            ::kill(hijo_, SIGKILL);
            ::waitpid(hijo_, nullptr, 0);
        }
    }
    CierreSinFin(const CierreSinFin&) = delete;
    CierreSinFin& operator=(const CierreSinFin&) = delete;

    // Whether it holds the lock and the mark.
    bool listo() const { return listo_; }

private:
    pid_t hijo_ = -1;
    bool listo_ = false;
};
