// The database engine check: it passes on this machine and leaves no file behind, removes what an
// interrupted check left, and, when the private temp folder cannot take its file, names that
// folder and the system's reason instead of blaming the engine.

#include "launcher/comprobar_bases_datos.h"
#include "tests/support/permisos_efectivos.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using ComprobarBDTest = AppTest;
using VroInicio::ComprobacionBD;

QStringList Ficheros(const QString& carpeta) { return QDir(carpeta).entryList(QDir::Files | QDir::Hidden); }

// A private folder, as the temp folder must be.
void CarpetaPrivada(const QString& carpeta)
{
    QDir().mkpath(carpeta);
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ComprobarBDTest, TheCheckPassesAndLeavesNoFile)
{
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()).causa, ComprobacionBD::Causa::Ninguna);
    EXPECT_EQ(Ficheros(t->folders.tempDir()), QStringList());
    // A second run in a row passes too.
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()).causa, ComprobacionBD::Causa::Ninguna);
}

TEST_F(ComprobarBDTest, FilesOfAnInterruptedCheckAreRemovedFirst)
{
    QDir().mkpath(t->folders.tempDir());
    for (const char* sufijo : {"", "-journal", ".lck"}) {
        QFile f(t->folders.tempDir() + VroInicio::FicheroComprobacion + QString::fromLatin1(sufijo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("restos de otra comprobación");
    }
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()).causa, ComprobacionBD::Causa::Ninguna);
    EXPECT_EQ(Ficheros(t->folders.tempDir()), QStringList());
}

// The file-size limit of the process, for as long as it lives: a write past it fails as on a full
// disk (the signal the system sends then is ignored meanwhile).
class LimiteFichero {
public:
    explicit LimiteFichero(rlim_t bytes)
    {
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        rlimit limite = antes_;
        limite.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteFichero()
    {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }

private:
    rlimit antes_{};
    void (*senal_)(int) = nullptr;
};

// Whatever keeps the folder from taking the check's file is told as the folder's fault, naming it
// and the reason; the engine is never blamed for it.
TEST_F(ComprobarBDTest, AFolderThatCannotTakeTheFileIsNamedWithTheReason)
{
    const QString raiz = t->folders.root();
    QFile ocupado(raiz + QStringLiteral("ocupado"));
    ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    ocupado.close();
    struct Caso {
        const char* nombre;
        QString carpeta;
        std::function<void(const QString&)> preparar;
        QString motivo;
        bool sinPermisos = false;  // needs the file modes to bind
        bool limitado = false;     // a disk that cannot take the file
    } const casos[] = {
        {"un fichero donde va la carpeta", raiz + "ocupado/fendral/", {}, QStringLiteral("No se puede crear")},
        {"abierta a otros usuarios", raiz + "abierta/",
         [](const QString& c) {
             QDir().mkpath(c);
             QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther);
         },
         QStringLiteral("pertenece a otro usuario o está abierta a otros usuarios")},
        {"de otro usuario", raiz + "ajena/",
         [](const QString& c) {
             CarpetaPrivada(c);
             if (::geteuid() == 0)
                 (void)::chown(QFile::encodeName(c).constData(), 65534, 65534);
         },
         QStringLiteral("pertenece a otro usuario")},
        {"disco lleno", raiz + "llena/", CarpetaPrivada, QStringLiteral("No se puede escribir"), false, true},
        {"de solo lectura", raiz + "lectura/",
         [](const QString& c) {
             QDir().mkpath(c);
             QFile::setPermissions(c, QFile::ReadOwner | QFile::ExeOwner);
         },
         QStringLiteral("Permiso denegado"), true},
        {"una carpeta con el nombre del diario", raiz + "diario/",
         [](const QString& c) {
             CarpetaPrivada(c);
             QDir().mkpath(c + VroInicio::FicheroComprobacion + "-journal");
         },
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.preparar)
            c.preparar(c.carpeta);
        if (c.nombre == std::string("de otro usuario") && ::geteuid() != 0)
            continue;  // only the superuser can give a folder away
        app().locations.tempDir = c.carpeta;
        ComprobacionBD r;
        {
            PermisosEfectivos permisos;
            if (c.sinPermisos && !permisos.activo())
                continue;
            std::optional<LimiteFichero> limite;
            if (c.limitado)
                limite.emplace(512);
            r = VroInicio::ComprobarMotorBD(app());
        }
        EXPECT_EQ(r.causa, ComprobacionBD::Causa::Carpeta) << qPrintable(r.texto);
        EXPECT_TRUE(r.texto.contains(c.carpeta)) << qPrintable(r.texto);
        EXPECT_TRUE(r.texto.contains(c.motivo)) << qPrintable(r.texto);
        EXPECT_FALSE(r.texto.contains(QStringLiteral("libsqlcipher"))) << qPrintable(r.texto);
    }
}

}  // namespace
