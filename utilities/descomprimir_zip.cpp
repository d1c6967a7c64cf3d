/*
 * Extracts the regular files of a zip archive flat into an existing folder with libarchive.
 * Entries are read header by header, and each accepted one is written through a QSaveFile, so a
 * file is replaced only once its data is complete. The two hook functions receive the warnings,
 * the skipped entries and the question before a replacement. The first write problem or broken
 * entry ends the run with its code, and files already extracted stay where they are.
 */
#include "utilities/descomprimir_zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <archive.h>
#include <archive_entry.h>

namespace RutinasProt {

namespace {

// The destructor frees the reader on every return path of VROUnZip.
struct LectorZip {
    archive* a = archive_read_new();
    ~LectorZip() { archive_read_free(a); }
};

// The entry's own name: the text after its last folder separator.
QString NombrePropio(const char* ruta)
{
    // Backslashes are turned into slashes first, so "dir\\a.txt" and "dir/a.txt" both give
    // "a.txt", and a name ending in a separator gives "".
    QString n = QString::fromUtf8(ruta ? ruta : "");
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

int UNFuncionParaProcesarMensajes(const QString&) { return 0; }

int UNFuncionReplaceOptions(const QString&) { return 0; }

int VROUnZip(const QString& zip, const QString& destino)
{
    const QDir carpeta(destino);
    if (!QFileInfo(zip).isFile())
        return kUnZipNoEncontrado;
    if (destino.isEmpty() || !carpeta.exists())
        return kUnZipNoSeEscribe;
    LectorZip lector;
    archive_read_support_format_zip(lector.a);
    // An archive that cannot be opened is reported as defective when the file is readable and as
    // not found otherwise; 64 KiB is the read block size.
    if (archive_read_open_filename(lector.a, QFile::encodeName(zip).constData(), 64 * 1024) != ARCHIVE_OK)
        return QFileInfo(zip).isReadable() ? kUnZipArchivoDefectuoso : kUnZipNoEncontrado;

    archive_entry* entrada = nullptr;
    int r;
    // A warning is passed to the message hook and the entry is still processed. Any other header
    // result ends the loop.
    while ((r = archive_read_next_header(lector.a, &entrada)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (r == ARCHIVE_WARN)
            UNFuncionParaProcesarMensajes(QString::fromUtf8(archive_error_string(lector.a)));
        const QString nombre = NombrePropio(archive_entry_pathname(entrada));
        // Only regular files that are neither hard nor symbolic links are written; everything else
        // is passed to the hook as skipped.
        if (archive_entry_filetype(entrada) != AE_IFREG || archive_entry_hardlink(entrada)
            || archive_entry_symlink(entrada) || nombre.isEmpty() || nombre == QLatin1String(".")
            || nombre == QLatin1String("..")) {
            UNFuncionParaProcesarMensajes(QStringLiteral("omitido: ") + nombre);
            continue;
        }
        // A link under the entry's name, in any case, is never written through (it may lead out of
        // the destination) nor replaced: the extraction stops there. A file already there under
        // the same name, in any case, is replaced.
        if (QFileInfo(carpeta.filePath(nombre)).isSymLink())
            return kUnZipNoSeEscribe;
        bool reemplazar = true;
        // Every entry of the folder is compared without case. For example, the entry "Datos.TXT"
        // with "datos.txt" present removes "datos.txt" and then writes "Datos.TXT".
        for (const QFileInfo& info :
             carpeta.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString existente = info.fileName();
            if (existente.compare(nombre, Qt::CaseInsensitive) != 0)
                continue;
            if (info.isSymLink())
                return kUnZipNoSeEscribe;
            // A folder with the matching name is not removed; the QSaveFile below then fails to
            // open over it.
            if (!info.isFile())
                continue;
            // The hook's answer decides the replacement, and the shown hook answers 0, which means
            // replace.
            reemplazar = UNFuncionReplaceOptions(carpeta.filePath(existente)) == 0;
            if (reemplazar && existente != nombre && !QFile::remove(carpeta.filePath(existente)))
                return kUnZipNoSeEscribe;
        }
        if (!reemplazar)
            continue;
        QSaveFile salida(carpeta.filePath(nombre));
        if (!salida.open(QIODevice::WriteOnly))
            return kUnZipNoSeEscribe;
        const void* bloque = nullptr;
        size_t tam = 0;
        la_int64_t desplazamiento = 0;
        int d;
        while ((d = archive_read_data_block(lector.a, &bloque, &tam, &desplazamiento)) == ARCHIVE_OK) {
            // Blocks can arrive at offsets past the file's end (sparse data), so the file seeks to
            // each block's offset before writing.
            if (desplazamiento != salida.pos() && !salida.seek(desplazamiento))
                return kUnZipNoSeEscribe;
            if (salida.write(static_cast<const char*>(bloque), qint64(tam)) != qint64(tam))
                return kUnZipNoSeEscribe;
        }
        // A data error mid-entry discards that file's partial output and ends the run as a
        // defective archive.
        if (d != ARCHIVE_EOF) {
            salida.cancelWriting();
            return kUnZipArchivoDefectuoso;
        }
        if (!salida.commit())
            return kUnZipNoSeEscribe;
    }
    // Any end of the headers other than ARCHIVE_EOF, such as a fatal read error, counts as a
    // defective archive.
    return r == ARCHIVE_EOF ? kUnZipCorrecto : kUnZipArchivoDefectuoso;
}

}  // namespace RutinasProt
