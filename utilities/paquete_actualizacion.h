#pragma once
// The update package: the only form in which new program files reach a program folder.
//
// Layout of the file (all numbers little-endian):
//   8 bytes   "VROUPD01"
//   64 bytes  Ed25519 signature of (the first 8 bytes + the 8-byte length + the archive)
//   8 bytes   length of the archive
//   archive   tar.gz holding "manifiesto.json" and the files it lists, under their relative paths
// A package restored from a ".Vro" file carries CR LF after the archive; those two bytes are not
// signed and are the only bytes allowed after it.
//
// The manifest: {"producto": "QOX", "ejercicio": 2023, "version": "1.01",
//                "ficheros": [{"ruta": "Qox2023", "sha256": "<64 hex digits>"}, ...]}

#include <QByteArray>
#include <QString>
#include <vector>

namespace PaqueteActualizacion {

inline constexpr char kMagia[] = "VROUPD01";
inline constexpr int kLargoMagia = 8;
inline constexpr int kLargoFirma = 64;
inline constexpr int kLargoCabecera = kLargoMagia + kLargoFirma + 8;
inline constexpr int kLargoClavePublica = 32;
inline constexpr char kNombreManifiesto[] = "manifiesto.json";
// No package holds more than this once unpacked (a small archive cannot blow up into the disk).
inline constexpr qint64 kMaximoDescomprimido = qint64(1) << 30;

// What the check of a package found. The numbers are shown to the user as the error's ID.
enum class Resultado {
    Correcto = 0,
    SinClave = 1,            // the build has no key to verify updates with
    NoEsPaquete = 2,         // too short, another format, or bytes after the signed part
    FirmaIncorrecta = 3,     // the signature does not match the build's key
    ArchivoIncorrecto = 4,   // the signed archive or its manifest cannot be read
    RutaNoValida = 5,        // a path that is absolute, holds "..", or an entry that is a link
    ResumenIncorrecto = 6,   // a file that does not match its SHA-256, or listed files missing
    OtroProducto = 7,        // a package of another program or another year
    VersionNoPosterior = 8,  // a version not newer than the running one, or none that can be read
};

struct Fichero {
    QString ruta;          // relative to the program folder, "/" between folders
    QByteArray sha256;     // 32 bytes
    QByteArray contenido;
    bool ejecutable = false;
};

struct Paquete {
    Resultado resultado = Resultado::NoEsPaquete;
    QString detalle;  // for the log: what exactly was refused
    QString producto;
    int ejercicio = 0;
    QString version;           // the package's, as its manifest gives it
    QString versionInstalada;  // the running program's, which it was compared with
    std::vector<Fichero> ficheros;
    bool correcto() const { return resultado == Resultado::Correcto; }
};

// The public key compiled into this build (32 bytes); empty when the build has none.
QByteArray ClavePublicaCompilada();

// Checks the signature of `datos` against `clavePublica` (32 bytes) and, only when it matches,
// reads the archive and its manifest. A package of another product or year is refused, and so is
// one whose version is not newer than `versionInstalada`: an older signed package would otherwise
// put an older build back.
Paquete Leer(const QByteArray& datos, const QByteArray& clavePublica, const QString& producto,
             int ejercicio, const QString& versionInstalada);

// True when `version` is a version number ("1.01": numbers joined by dots) above `instalada`;
// the numbers compare one by one ("1.10" is above "1.9"; "1.1" and "1.01" are the same).
bool VersionPosterior(const QString& version, const QString& instalada);

// The signature alone: Correcto, SinClave, NoEsPaquete or FirmaIncorrecta.
Resultado VerificarFirma(const QByteArray& datos, const QByteArray& clavePublica);

// A relative path that stays inside the folder it is resolved against: not empty, not absolute,
// no "." or ".." part, no empty part, no backslash or control character.
bool RutaRelativaValida(const QString& ruta);

// What the user is told about a refused package; the second form names the versions of a package
// refused for its version.
QString Mensaje(Resultado resultado);
QString Mensaje(const Paquete& paquete);

inline const QString kMensajeSinClave =
    QStringLiteral("No se ha configurado la clave para verificar las actualizaciones.");
inline const QString kMensajeNoValido =
    QStringLiteral("El fichero de actualización no es válido y no se instalará.");

}  // namespace PaqueteActualizacion
