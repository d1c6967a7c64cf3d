#include "utilities/instalar_actualizacion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace InstalarActualizacion {

namespace {

struct Paso {
    QString destino;
    QString temporal;
    QString anterior;
    bool existia = false;
    bool apartado = false;   // the old file has been moved to `anterior`
    bool colocado = false;   // the new file is under `destino`
};

bool Renombrar(const QString& de, const QString& a)
{
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0;
}

bool Borrar(const QString& ruta) { return ::unlink(QFile::encodeName(ruta).constData()) == 0; }

// The path's parts from the program folder down must be real folders (or, for the last, a file
// or nothing): a link could lead a write out of the program folder.
QString ComprobarCamino(const QString& carpeta, const QString& ruta)
{
    const QStringList partes = ruta.split(QLatin1Char('/'));
    QString camino = carpeta;
    for (int i = 0; i < partes.size(); ++i) {
        camino += partes[i];
        const QFileInfo fi(camino);
        if (fi.isSymLink())
            return QStringLiteral("enlace en el camino: ") + camino;
        const bool ultimo = i == partes.size() - 1;
        if (fi.exists() && (ultimo ? !fi.isFile() : !fi.isDir()))
            return QStringLiteral("tipo inesperado: ") + camino;
        camino += QLatin1Char('/');
    }
    return {};
}

bool EscribirTemporal(const QString& ruta, const PaqueteActualizacion::Fichero& f, QFileDevice::Permissions permisos)
{
    QFile out(ruta);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool ok = out.write(f.contenido) == f.contenido.size() && out.flush() && ::fsync(out.handle()) == 0
                    && out.setPermissions(permisos);
    out.close();
    if (!ok)
        Borrar(ruta);
    return ok;
}

QFileDevice::Permissions PermisosPara(const QFileInfo& actual, bool ejecutable)
{
    using P = QFileDevice;
    QFileDevice::Permissions p = actual.exists()
                                     ? actual.permissions()
                                     : (P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser | P::ReadGroup
                                        | P::ReadOther);
    if (ejecutable)
        p |= P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther;
    return p;
}

void Deshacer(std::vector<Paso>& pasos, const QStringList& carpetasCreadas)
{
    for (auto it = pasos.rbegin(); it != pasos.rend(); ++it) {
        if (it->apartado)
            Renombrar(it->anterior, it->destino);  // replaces the new file in one step
        else if (it->colocado)
            Borrar(it->destino);
        QFile::remove(it->temporal);
    }
    for (auto it = carpetasCreadas.crbegin(); it != carpetasCreadas.crend(); ++it)
        QDir().rmdir(*it);
}

}  // namespace

bool EsperarFinProceso(qint64 pid, int milisegundos)
{
    if (pid <= 0)
        return true;
    const QDeadlineTimer limite(milisegundos);
    for (;;) {
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return true;
        if (limite.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

Resultado Instalar(const QString& paquete, const QString& carpetaPrograma, const QByteArray& clavePublica,
                   const Opciones& opciones)
{
    Resultado r;
    QFile entrada(paquete);
    if (!entrada.open(QIODevice::ReadOnly)) {
        r.detalle = QStringLiteral("no se puede leer ") + paquete;
        return r;
    }
    const PaqueteActualizacion::Paquete p = PaqueteActualizacion::Leer(
        entrada.readAll(), clavePublica, opciones.producto, opciones.ejercicio, opciones.version);
    entrada.close();
    if (!p.correcto()) {
        r.detalle = PaqueteActualizacion::Mensaje(p) + QLatin1Char(' ') + p.detalle;
        return r;
    }
    const QFileInfo raiz(carpetaPrograma);
    if (!raiz.isDir()) {
        r.detalle = QStringLiteral("no existe la carpeta ") + carpetaPrograma;
        return r;
    }
    const QString carpeta = raiz.absoluteFilePath() + QLatin1Char('/');
    for (const auto& f : p.ficheros) {
        const QString problema = ComprobarCamino(carpeta, f.ruta);
        if (!problema.isEmpty()) {
            r.detalle = problema;
            return r;
        }
    }

    const QString sufijo = QStringLiteral(".vroact-%1").arg(QCoreApplication::applicationPid());
    std::vector<Paso> pasos;
    QStringList carpetasCreadas;
    auto fallo = [&](const QString& detalle) {
        Deshacer(pasos, carpetasCreadas);
        r.detalle = detalle;
        return r;
    };

    // First every new file beside its target, so that a full disk stops the update before any
    // file of the program has changed.
    for (const auto& f : p.ficheros) {
        const QStringList partes = f.ruta.split(QLatin1Char('/'));
        QString camino = carpeta;
        for (int i = 0; i + 1 < partes.size(); ++i) {
            camino += partes[i];
            if (!QFileInfo::exists(camino)) {
                if (!QDir().mkdir(camino))
                    return fallo(QStringLiteral("no se puede crear ") + camino);
                carpetasCreadas << camino;
            }
            camino += QLatin1Char('/');
        }
        Paso paso;
        paso.destino = carpeta + f.ruta;
        paso.temporal = paso.destino + sufijo + QStringLiteral(".nuevo");
        paso.anterior = paso.destino + sufijo + QStringLiteral(".anterior");
        const QFileInfo actual(paso.destino);
        paso.existia = actual.exists();
        pasos.push_back(paso);
        if (!EscribirTemporal(pasos.back().temporal, f, PermisosPara(actual, f.ejecutable)))
            return fallo(QStringLiteral("no se puede escribir ") + pasos.back().temporal);
    }

    for (int i = 0; i < int(pasos.size()); ++i) {
        Paso& paso = pasos[size_t(i)];
        if (opciones.antesDeReemplazar && !opciones.antesDeReemplazar(i))
            return fallo(QStringLiteral("interrumpida en ") + paso.destino);
        if (paso.existia) {
            if (!Renombrar(paso.destino, paso.anterior))
                return fallo(QStringLiteral("no se puede apartar ") + paso.destino);
            paso.apartado = true;
        }
        if (!Renombrar(paso.temporal, paso.destino))
            return fallo(QStringLiteral("no se puede colocar ") + paso.destino);
        paso.colocado = true;
    }

    for (const Paso& paso : pasos) {
        if (paso.apartado)
            Borrar(paso.anterior);
    }
    r.instalada = true;
    return r;
}

}  // namespace InstalarActualizacion
