/*
 * Checks an update package from its raw bytes to a list of files ready to install. VerificarFirma
 * checks the header, the declared archive length, the only trailer allowed and the Ed25519
 * signature. Leer then unpacks the signed tar.gz in memory through LeerArchivo, which collects
 * each regular file by path and holds the manifest apart. Leer then matches product and year,
 * requires a newer version, and keeps the listed files whose SHA-256 matches. Each step stops at
 * its first failure with a Paquete built by Rechazo, and the Mensaje overloads turn that result
 * into the user's text.
 */
#include "utilities/paquete_actualizacion.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVersionNumber>
#include <QtEndian>
#include <archive.h>
#include <archive_entry.h>
#include <map>
#include <memory>
#include <sodium.h>

namespace PaqueteActualizacion {

namespace {

// Owns the libarchive reader, so every early return from LeerArchivo frees it.
struct LectorArchivo {
    archive* a = archive_read_new();
    ~LectorArchivo() { archive_read_free(a); }
};

// A refused Paquete holds only the result and its log detail; every other field keeps its default.
Paquete Rechazo(Resultado r, const QString& detalle)
{
    Paquete p;
    p.resultado = r;
    p.detalle = detalle;
    return p;
}

// The archive's entries by path: the manifest and the files, refused when an entry is not a plain
// file, has an unsafe path, appears twice or the whole unpacks beyond the limit.
Paquete LeerArchivo(const QByteArray& archivo, std::map<QString, Fichero>& entradas, QByteArray& manifiesto)
{
    LectorArchivo lector;
    archive_read_support_filter_gzip(lector.a);
    archive_read_support_format_tar(lector.a);
    if (archive_read_open_memory(lector.a, archivo.constData(), size_t(archivo.size())) != ARCHIVE_OK)
        return Rechazo(Resultado::ArchivoIncorrecto, QString::fromUtf8(archive_error_string(lector.a)));
    qint64 total = 0;
    archive_entry* entrada = nullptr;
    int r;
    while ((r = archive_read_next_header(lector.a, &entrada)) == ARCHIVE_OK) {
        const QString ruta = QString::fromUtf8(archive_entry_pathname(entrada));
        // Directory entries are skipped before the path check; only file entries are checked and
        // kept.
        if (archive_entry_filetype(entrada) == AE_IFDIR)
            continue;
        if (!RutaRelativaValida(ruta))
            return Rechazo(Resultado::RutaNoValida, ruta);
        // A hard link or symlink is refused even when its type reads as regular.
        if (archive_entry_filetype(entrada) != AE_IFREG || archive_entry_hardlink(entrada)
            || archive_entry_symlink(entrada))
            return Rechazo(Resultado::RutaNoValida, QStringLiteral("no es un fichero: ") + ruta);
        const la_int64_t tam = archive_entry_size(entrada);
        // The sizes are added from the headers before any data is read, so the limit holds before
        // the buffer is allocated. For example, two entries of 600 MiB bring the total to 1200
        // MiB, which is above 1024 MiB, so the second is refused. A negative (unknown) size is
        // refused too.
        total += tam;
        if (tam < 0 || total > kMaximoDescomprimido)
            return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("demasiado grande: ") + ruta);
        QByteArray contenido(qsizetype(tam), Qt::Uninitialized);
        // archive_read_data may return fewer bytes than asked, hence the loop; a return of 0 or
        // less before `tam` means a short or broken entry.
        for (la_int64_t leido = 0; leido < tam;) {
            const la_ssize_t n = archive_read_data(lector.a, contenido.data() + leido, size_t(tam - leido));
            if (n <= 0)
                return Rechazo(Resultado::ArchivoIncorrecto, ruta);
            leido += n;
        }
        if (ruta == QLatin1String(kNombreManifiesto)) {
            // A second manifest entry is refused; the manifest never joins `entradas`, so it is
            // never installed as a file.
            if (!manifiesto.isNull())
                return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("manifiesto repetido"));
            manifiesto = contenido;
            continue;
        }
        if (entradas.count(ruta))
            return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("repetido: ") + ruta);
        Fichero f;
        f.ruta = ruta;
        f.contenido = contenido;
        // Any execute bit (owner, group or other) marks the file executable.
        f.ejecutable = (archive_entry_perm(entrada) & 0111) != 0;
        entradas.emplace(ruta, std::move(f));
    }
    // The loop ends on EOF or on an error; anything but EOF, such as a truncated gzip stream,
    // refuses the archive.
    if (r != ARCHIVE_EOF)
        return Rechazo(Resultado::ArchivoIncorrecto, QString::fromUtf8(archive_error_string(lector.a)));
    if (manifiesto.isNull())
        return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("sin manifiesto"));
    // Only the result is set here; Leer fills the rest from the manifest.
    Paquete p;
    p.resultado = Resultado::Correcto;
    return p;
}

}  // namespace

bool RutaRelativaValida(const QString& ruta)
{
    // "bin/Qox" passes; "/bin", "a\\b", "a//b", "a/./b" and "a/" fail, since a trailing slash
    // leaves an empty part.
    if (ruta.isEmpty() || ruta.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : ruta) {
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    for (const QString& parte : ruta.split(QLatin1Char('/'))) {
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String(".."))
            return false;
    }
    return true;
}

Resultado VerificarFirma(const QByteArray& datos, const QByteArray& clavePublica)
{
    if (clavePublica.size() != kLargoClavePublica)
        return Resultado::SinClave;
    if (datos.size() < kLargoCabecera || !datos.startsWith(QByteArray(kMagia, kLargoMagia)))
        return Resultado::NoEsPaquete;
    // The 8-byte length sits at offset 72, after the magic and the signature.
    const quint64 largo = qFromLittleEndian<quint64>(datos.constData() + kLargoMagia + kLargoFirma);
    // Not negative, since the size was checked against kLargoCabecera above.
    const quint64 disponible = quint64(datos.size() - kLargoCabecera);
    if (largo > disponible)
        return Resultado::NoEsPaquete;
    const QByteArray resto = datos.mid(qsizetype(kLargoCabecera + largo));
    // Only the unsigned CR LF of a restored package may follow the archive.
    if (!resto.isEmpty() && resto != QByteArrayLiteral("\r\n"))
        return Resultado::NoEsPaquete;
    if (sodium_init() < 0)
        return Resultado::FirmaIncorrecta;
    // The signed message skips the 64 signature bytes: magic, then length, then archive. An
    // archive of 100 bytes gives 8 + 8 + 100 = 116 signed bytes.
    QByteArray firmado = datos.left(kLargoMagia);
    firmado += datos.mid(kLargoMagia + kLargoFirma, qsizetype(8 + largo));
    const auto* firma = reinterpret_cast<const unsigned char*>(datos.constData() + kLargoMagia);
    if (crypto_sign_verify_detached(firma, reinterpret_cast<const unsigned char*>(firmado.constData()),
                                    size_t(firmado.size()),
                                    reinterpret_cast<const unsigned char*>(clavePublica.constData()))
        != 0)
        return Resultado::FirmaIncorrecta;
    return Resultado::Correcto;
}

bool VersionPosterior(const QString& version, const QString& instalada)
{
    // The whole trimmed text must parse: " 1.01 " reads as 1.1, while "1.01a" gives a null
    // version.
    auto leer = [](const QString& texto) {
        qsizetype fin = 0;
        const QVersionNumber v = QVersionNumber::fromString(texto.trimmed(), &fin);
        return fin == texto.trimmed().size() ? v : QVersionNumber();
    };
    const QVersionNumber nueva = leer(version);
    // A package version that does not parse completely is never newer.
    return !nueva.isNull() && nueva > leer(instalada);
}

Paquete Leer(const QByteArray& datos, const QByteArray& clavePublica, const QString& producto, int ejercicio,
             const QString& versionInstalada)
{
    const Resultado firma = VerificarFirma(datos, clavePublica);
    if (firma != Resultado::Correcto)
        return Rechazo(firma, {});
    // Already bounded by the data size in VerificarFirma, so `mid` stays inside `datos`.
    const quint64 largo = qFromLittleEndian<quint64>(datos.constData() + kLargoMagia + kLargoFirma);
    const QByteArray archivo = datos.mid(kLargoCabecera, qsizetype(largo));

    std::map<QString, Fichero> entradas;
    QByteArray textoManifiesto;
    // On success `p` already carries Correcto and is filled in below.
    Paquete p = LeerArchivo(archivo, entradas, textoManifiesto);
    if (!p.correcto())
        return p;

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(textoManifiesto, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("manifiesto: ") + error.errorString());
    const QJsonObject m = doc.object();
    p.producto = m.value(QStringLiteral("producto")).toString();
    p.ejercicio = m.value(QStringLiteral("ejercicio")).toInt();
    p.version = m.value(QStringLiteral("version")).toString();
    // The product is compared ignoring case; the year must match exactly.
    if (p.producto.compare(producto, Qt::CaseInsensitive) != 0 || p.ejercicio != ejercicio)
        return Rechazo(Resultado::OtroProducto, p.producto + QLatin1Char(' ') + QString::number(p.ejercicio));
    p.versionInstalada = versionInstalada;
    if (!VersionPosterior(p.version, versionInstalada)) {
        // The refusal keeps both versions so that Mensaje(const Paquete&) can name them.
        Paquete r = Rechazo(Resultado::VersionNoPosterior,
                            QStringLiteral("versión %1, instalada %2").arg(p.version, versionInstalada));
        r.version = p.version;
        r.versionInstalada = versionInstalada;
        return r;
    }
    const QJsonArray lista = m.value(QStringLiteral("ficheros")).toArray();
    if (lista.isEmpty())
        return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("manifiesto sin ficheros"));

    // Catches a path listed twice in the manifest; LeerArchivo already refused one repeated in the
    // archive.
    QSet<QString> vistas;
    for (const QJsonValue& v : lista) {
        const QString ruta = v.toObject().value(QStringLiteral("ruta")).toString();
        // A missing or non-hex sha256 decodes to fewer than 32 bytes, so the size check below
        // refuses it.
        const QByteArray resumen =
            QByteArray::fromHex(v.toObject().value(QStringLiteral("sha256")).toString().toLatin1());
        if (!RutaRelativaValida(ruta))
            return Rechazo(Resultado::RutaNoValida, ruta);
        if (vistas.contains(ruta))
            return Rechazo(Resultado::ArchivoIncorrecto, QStringLiteral("repetido: ") + ruta);
        vistas.insert(ruta);
        const auto it = entradas.find(ruta);
        if (it == entradas.end())
            return Rechazo(Resultado::ResumenIncorrecto, QStringLiteral("falta: ") + ruta);
        if (resumen.size() != 32
            || QCryptographicHash::hash(it->second.contenido, QCryptographicHash::Sha256) != resumen)
            return Rechazo(Resultado::ResumenIncorrecto, ruta);
        it->second.sha256 = resumen;
        p.ficheros.push_back(it->second);
    }
    // Each listed path was found and none repeats, so equal counts mean the archive holds no file
    // outside the manifest.
    if (entradas.size() != p.ficheros.size())
        return Rechazo(Resultado::ResumenIncorrecto, QStringLiteral("ficheros fuera del manifiesto"));
    return p;
}

QString Mensaje(Resultado resultado)
{
    // Every result other than SinClave gets the same general text.
    return resultado == Resultado::SinClave ? kMensajeSinClave : kMensajeNoValido;
}

QString Mensaje(const Paquete& paquete)
{
    if (paquete.resultado != Resultado::VersionNoPosterior)
        return Mensaje(paquete.resultado);
    // A package with no version is told apart from one with an older version.
    if (paquete.version.trimmed().isEmpty())
        return QStringLiteral("La actualización no indica su versión y no se instalará.");
    return QStringLiteral("La actualización es de la versión %1 y la aplicación ya tiene la versión %2. "
                          "Solo se instalan versiones posteriores.")
        .arg(paquete.version.trimmed(), paquete.versionInstalada);
}

}  // namespace PaqueteActualizacion
