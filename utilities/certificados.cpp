/*
 * Lists the display names of the certificates that have a private key in one NSS database folder,
 * and filters those names for display. CertificadosPersonales opens its own read-only NSS context
 * for the folder, walks the user certificate list and shuts the context down before returning.
 * ListaCertificados passes each name through CertificadoListable and joins the accepted ones with
 * CR LF.
 */
#include "utilities/certificados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
// NSS names a structure member "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include <cert.h>
#include <nss.h>
#include <pk11pub.h>
#pragma pop_macro("slots")

namespace RutinasProt {

namespace {
// Display names are read into 128 characters, the last one the final NUL.
constexpr int kLargoNombre = 127;
}  // namespace

QString CarpetaCertificados() { return QDir::homePath() + QStringLiteral("/.pki/nssdb"); }

std::optional<QStringList> CertificadosPersonales(const QString& carpeta)
{
    // Only an existing database is opened (read-only), so nothing is created in the user's folder.
    if (!QFileInfo::exists(carpeta + QStringLiteral("/cert9.db")))
        return std::nullopt;
    // The "sql:" prefix makes NSS open the SQLite format, the cert9.db file whose presence was
    // just checked.
    const QByteArray config = "sql:" + QFile::encodeName(carpeta);
    NSSInitContext* contexto = NSS_InitContext(config.constData(), "", "", "", nullptr,
                                               NSS_INIT_READONLY | NSS_INIT_NOROOTINIT | NSS_INIT_NOMODDB
                                                   | NSS_INIT_OPTIMIZESPACE | NSS_INIT_PK11RELOAD);
    if (!contexto)
        return std::nullopt;
    QStringList nombres;
    // A null certificate list gives an empty list of names rather than nullopt.
    if (CERTCertList* lista = PK11_ListCerts(PK11CertListUser, nullptr)) {
        for (CERTCertListNode* n = CERT_LIST_HEAD(lista); !CERT_LIST_END(n, lista); n = CERT_LIST_NEXT(n)) {
            char* comun = CERT_GetCommonName(&n->cert->subject);
            // The common name is preferred, then the nickname, and a certificate with neither
            // yields an empty name that is still added.
            QString nombre = QString::fromUtf8(comun ? comun : n->cert->nickname ? n->cert->nickname : "");
            // The common name is a copy that NSS allocates, so it is freed here; the nickname
            // belongs to the certificate and is left alone.
            if (comun)
                PORT_Free(comun);
            // Names longer than 127 characters are cut to 127.
            nombre.truncate(kLargoNombre);
            nombres << nombre;
        }
        // The list is destroyed before the context shuts down, since its certificates belong to
        // that context.
        CERT_DestroyCertList(lista);
    }
    NSS_ShutdownContext(contexto);
    return nombres;
}

bool CertificadoListable(const QString& nombre)
{
    const QString minusculas = nombre.toLower();
    // The suffix test runs on the lowercased name, so "Ejemplo.COM" is excluded too.
    for (const char* fin : {".com", ".org", ".cat", ".eu", ".es"})
        if (minusculas.endsWith(QLatin1String(fin)))
            return false;
    return !minusculas.contains(QLatin1String("fnmt")) && !minusculas.contains(QLatin1String("global"))
           && !nombre.toUpper().contains(QLatin1String("DO_NOT_TRUST"));
}

QString ListaCertificados(const QString& carpeta)
{
    QString lista;
    // A database that cannot be opened is treated as having no certificates.
    for (const QString& nombre : CertificadosPersonales(carpeta).value_or(QStringList()))
        if (CertificadoListable(nombre))
            lista += nombre + QStringLiteral("\r\n");
    return lista;
}

}  // namespace RutinasProt
