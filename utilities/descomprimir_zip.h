#pragma once
// Extraction of a whole zip archive into one folder, without its folder structure: each file
// lands in the destination under its own name, replacing a file there of the same name (also one
// whose name differs only in case). Nothing is written outside the destination: entries that are
// folders, links, or whose own name is empty, "." or "..", are skipped, and a link already in the
// destination under an entry's name (in any case) stops the extraction (kUnZipNoSeEscribe) with the
// link left as it is.

#include <QString>

namespace RutinasProt {

// Result codes of VROUnZip.
enum CodigoUnZip : int {
    kUnZipCorrecto = 0,
    kUnZipArchivoDefectuoso = 3,  // the archive breaks off or is not a zip archive
    kUnZipNoEncontrado = 9,       // the archive does not exist or cannot be read
    kUnZipNoSeEscribe = 50,       // a file of the destination cannot be written
};

// Extracts every file of `zip` into `destino` (which must exist); a CodigoUnZip.
int VROUnZip(const QString& zip, const QString& destino);

// The extraction's message sink: warnings and skipped entries come here and are ignored. 0.
int UNFuncionParaProcesarMensajes(const QString& mensaje);
// The extraction's question before it replaces an existing file: 0, replace it.
int UNFuncionReplaceOptions(const QString& fichero);

}  // namespace RutinasProt
