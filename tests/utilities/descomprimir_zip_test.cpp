// Extraction of a zip archive into one folder: the files flat in the destination, entries that
// would leave it skipped, a file named in another case replaced, and the codes of failures.

#include "utilities/descomprimir_zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace RutinasProt;

namespace {

struct Entrada {
    const char* ruta;
    QByteArray contenido;
    int tipo = AE_IFREG;
};

// A zip archive of the entries, written with libarchive.
void EscribirZip(const QString& ruta, const std::vector<Entrada>& entradas)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(ruta).constData()), ARCHIVE_OK);
    for (const Entrada& e : entradas) {
        archive_entry* en = archive_entry_new();
        archive_entry_set_pathname(en, e.ruta);
        archive_entry_set_filetype(en, static_cast<unsigned>(e.tipo));
        archive_entry_set_perm(en, 0644);
        if (e.tipo == AE_IFLNK)
            archive_entry_set_symlink(en, "/etc/passwd");
        archive_entry_set_size(en, e.tipo == AE_IFREG ? e.contenido.size() : 0);
        archive_write_header(a, en);
        if (e.tipo == AE_IFREG)
            archive_write_data(a, e.contenido.constData(), size_t(e.contenido.size()));
        archive_entry_free(en);
    }
    archive_write_close(a);
    archive_write_free(a);
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

}  // namespace

TEST(VROUnZip, TodoPlanoEnElDestinoSinSalirDeEl)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("destino")));
    const QString destino = base + QStringLiteral("destino/");
    EscribirZip(base + QStringLiteral("a.zip"), {
                                                    {"raiz.txt", "raiz"},
                                                    {"carpeta/", {}, AE_IFDIR},
                                                    {"carpeta/sub/Hondo.DAT", "hondo"},
                                                    {"..", "fuera"},
                                                    {"../Subida.txt", "subida"},
                                                    {"/abs/Absoluto.txt", "absoluto"},
                                                    {"carpeta/..", "fuera"},
                                                    {"enlace", {}, AE_IFLNK},
                                                    {"Informe.TXT", "nuevo"},
                                                });
    // Already there: the same name in another case, and the same name exactly.
    for (const auto& [nombre, texto] : {std::pair{"informe.txt", "viejo"}, std::pair{"raiz.txt", "viejo"}}) {
        QFile f(destino + QLatin1String(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    EXPECT_EQ(VROUnZip(base + QStringLiteral("a.zip"), destino), kUnZipCorrecto);
    QStringList ficheros = QDir(destino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ficheros.sort();
    EXPECT_EQ(ficheros, (QStringList{QStringLiteral("Absoluto.txt"), QStringLiteral("Hondo.DAT"),
                                     QStringLiteral("Informe.TXT"), QStringLiteral("Subida.txt"),
                                     QStringLiteral("raiz.txt")}));
    EXPECT_EQ(Leer(destino + QStringLiteral("Subida.txt")), "subida");
    EXPECT_EQ(Leer(destino + QStringLiteral("Hondo.DAT")), "hondo");
    EXPECT_EQ(Leer(destino + QStringLiteral("Informe.TXT")), "nuevo");
    EXPECT_EQ(Leer(destino + QStringLiteral("raiz.txt")), "raiz");
    // Nothing beside the destination.
    QStringList fuera = QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    fuera.sort();
    EXPECT_EQ(fuera, (QStringList{QStringLiteral("a.zip"), QStringLiteral("destino")}));
}

// A link already in the destination under an entry's name (in any case) is never written through:
// the extraction stops with "cannot be written" and the link, what it points to and the folder
// beside the destination stay as they were.
TEST(VROUnZip, NoEscribeAtravesDeUnEnlaceDelDestino)
{
    struct Caso {
        const char* enlace;   // in the destination
        const char* apunta;   // relative to the folder beside the destination
        const char* entrada;  // the archive's entry
    } casos[] = {
        {"dato.txt", "fuera/secreto.txt", "dato.txt"},        // to a file
        {"Dato.txt", "fuera/secreto.txt", "sub/DATO.TXT"},    // to a file, the name in another case
        {"carpeta", "fuera", "carpeta"},                      // to a folder
        {"nuevo.txt", "fuera/no_existe.txt", "nuevo.txt"},    // to nothing yet
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.enlace);
        QTemporaryDir dir;
        const QString base = dir.path() + QStringLiteral("/");
        const QString destino = base + QStringLiteral("destino/");
        ASSERT_TRUE(QDir().mkpath(destino));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("fuera")));
        {
            QFile f(base + QStringLiteral("fuera/secreto.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("secreto");
        }
        const QString enlace = destino + QLatin1String(c.enlace);
        const QString objetivo = base + QLatin1String(c.apunta);
        ASSERT_TRUE(QFile::link(objetivo, enlace));
        EscribirZip(base + QStringLiteral("a.zip"),
                    {{"antes.txt", "antes"}, {c.entrada, "malo"}, {"despues.txt", "x"}});

        EXPECT_EQ(VROUnZip(base + QStringLiteral("a.zip"), destino), kUnZipNoSeEscribe);
        EXPECT_EQ(QFileInfo(enlace).symLinkTarget(), QFileInfo(objetivo).absoluteFilePath());
        EXPECT_EQ(Leer(base + QStringLiteral("fuera/secreto.txt")), "secreto");
        const auto todo = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        EXPECT_EQ(QDir(base + QStringLiteral("fuera")).entryList(todo), QStringList{QStringLiteral("secreto.txt")});
        QStringList junto = QDir(base).entryList(todo);
        junto.sort();
        EXPECT_EQ(junto, (QStringList{QStringLiteral("a.zip"), QStringLiteral("destino"), QStringLiteral("fuera")}));
        // What came before the link is extracted; nothing after it.
        EXPECT_EQ(Leer(destino + QStringLiteral("antes.txt")), "antes");
        EXPECT_FALSE(QFileInfo::exists(destino + QStringLiteral("despues.txt")));
    }
}

TEST(VROUnZip, CodigosDeFallo)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/");
    EXPECT_EQ(VROUnZip(base + QStringLiteral("no_existe.zip"), base), kUnZipNoEncontrado);
    {
        QFile f(base + QStringLiteral("basura.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, 'x'));
    }
    EXPECT_EQ(VROUnZip(base + QStringLiteral("basura.zip"), base), kUnZipArchivoDefectuoso);
    EscribirZip(base + QStringLiteral("b.zip"), {{"a.txt", "a"}});
    EXPECT_EQ(VROUnZip(base + QStringLiteral("b.zip"), base + QStringLiteral("no_hay_carpeta")), kUnZipNoSeEscribe);
    EXPECT_EQ(UNFuncionParaProcesarMensajes(QStringLiteral("x")), 0);
    EXPECT_EQ(UNFuncionReplaceOptions(QStringLiteral("x")), 0);
}
