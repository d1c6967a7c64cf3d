#include "launcher/comprobar_bases_datos.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace VroInicio {

namespace {

const QString kValor = QStringLiteral("Vro2023");

// As much as the check's database and its journal take on disk, and more.
constexpr int kTamanoPrueba = 64 * 1024;

// The database and the files the engine keeps beside it (journal, lock).
void Borrar(const QString& ruta)
{
    for (const QString& f : {ruta, ruta + QStringLiteral("-journal"), ruta + QStringLiteral(".lck")})
        QFile::remove(f);
}

ComprobacionBD FalloCarpeta(const QString& carpeta, const QString& motivo)
{
    QString m = motivo;
    if (!m.endsWith(QLatin1Char('.')))
        m += QLatin1Char('.');
    return {ComprobacionBD::Causa::Carpeta,
            QStringLiteral("No se puede escribir en la carpeta temporal:\n\n%1\n\n%2").arg(carpeta, m)};
}

// The check's file written as a plain file, flushed and removed: "" when the folder takes it,
// else the system's reason.
QString ProbarCarpeta(const QString& ruta)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    const int fd = ::open(nativa.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const QByteArray ceros(kTamanoPrueba, '\0');
        for (qsizetype hecho = 0; hecho < ceros.size() && error == 0;) {
            const ssize_t n = ::write(fd, ceros.constData() + hecho, size_t(ceros.size() - hecho));
            if (n > 0)
                hecho += n;
            else if (n == 0 || errno != EINTR)
                error = n == 0 ? ENOSPC : errno;
        }
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        ::unlink(nativa.constData());
    }
    if (error == 0)
        return {};
    return FileUtils::describeLegacyNumber(FileUtils::legacyNumberForErrno(error, ruta));
}

}  // namespace

ComprobacionBD ComprobarMotorBD(const QString& carpetaTemporal, const QString& clave)
{
    const QString ruta = carpetaTemporal + FicheroComprobacion;
    // Files left by an interrupted check.
    Borrar(ruta);
    if (const QString motivo = ProbarCarpeta(ruta); !motivo.isEmpty())
        return FalloCarpeta(carpetaTemporal, motivo);
    ComprobacionBD r{ComprobacionBD::Causa::Motor, FalloCrearBD};
    try {
        {
            Database bd = Database::create(ruta, clave);
            bd.execute(QStringLiteral("CREATE TABLE Comprobacion (Valor TEXT)"));
            bd.execute(QStringLiteral("INSERT INTO Comprobacion (Valor) VALUES (?)"), {DbValue(kValor)});
            bd.close();
        }
        r.texto = FalloAbrirBD;
        {
            Database bd = Database::open(ruta, clave);
            const bool leido = bd.scalar(QStringLiteral("SELECT Valor FROM Comprobacion")).toString() == kValor;
            const bool cifrado = !bd.scalar(QStringLiteral("PRAGMA cipher_version")).toString().isEmpty();
            bd.close();
            if (leido && cifrado)
                r = {};
        }
    } catch (const LegacyError& e) {
        // Something in the folder the plain file did not meet (a folder under the journal's name).
        if (Database::isStorageError(e.number()))
            r = FalloCarpeta(carpetaTemporal, e.description());
    } catch (...) {
    }
    Borrar(ruta);
    return r;
}

ComprobacionBD ComprobarMotorBD(const AppState& app)
{
    QString carpeta;
    try {
        carpeta = RutinasGen::DirectorioTemporal(app);
    } catch (const LegacyError& e) {
        // Its text names the folder and what is wrong with it.
        return {ComprobacionBD::Causa::Carpeta, e.description()};
    }
    return ComprobarMotorBD(carpeta, RutinasGen::ClaveBD(app));
}

}  // namespace VroInicio
