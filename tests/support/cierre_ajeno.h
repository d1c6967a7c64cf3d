#pragma once
// Another program of ours closing a database: it holds the file's lock and its closing mark, as
// DbDetail::releaseFileLock does while it removes the lock file, for as long as it is told (then
// removes the lock file and ends) or until this object goes away.

#include "platform/db/database.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

class CierreAjeno {
public:
    explicit CierreAjeno(const QString& rutaBD, std::optional<std::chrono::milliseconds> dura = std::nullopt)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::close(tubo[0]);
            const QByteArray bloqueo = QFile::encodeName(rutaBD + kLockFileSuffix);
            const int fd = ::open(bloqueo.constData(), O_RDWR | O_CREAT, 0666);
            struct flock marca {};
            marca.l_type = F_WRLCK;
            marca.l_whence = SEEK_SET;
            marca.l_start = 1;
            marca.l_len = 1;
            struct flock archivo = marca;
            archivo.l_start = 0;
            const bool ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &marca) == 0 && ::fcntl(fd, F_OFD_SETLK, &archivo) == 0;
            (void)!::write(tubo[1], ok ? "1" : "0", 1);
            if (!dura)
                for (;;)
                    ::pause();
            ::usleep(useconds_t(std::chrono::microseconds(*dura).count()));
            ::unlink(bloqueo.constData());
            ::_exit(0);
        }
        ::close(tubo[1]);
        char respuesta = 0;
        listo_ = hijo_ > 0 && ::read(tubo[0], &respuesta, 1) == 1 && respuesta == '1';
        ::close(tubo[0]);
    }
    ~CierreAjeno()
    {
        if (hijo_ > 0) {
            ::kill(hijo_, SIGKILL);
            ::waitpid(hijo_, nullptr, 0);
        }
    }
    CierreAjeno(const CierreAjeno&) = delete;
    CierreAjeno& operator=(const CierreAjeno&) = delete;

    // Whether it holds the lock and the mark.
    bool listo() const { return listo_; }

private:
    pid_t hijo_ = -1;
    bool listo_ = false;
};
