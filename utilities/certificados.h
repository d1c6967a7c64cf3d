#pragma once
// The user's personal certificates: those with a private key in the user's shared NSS database
// (the one in the home folder that desktop programs share), by their display name: the subject's
// common name, else the certificate's nickname.

#include <QString>
#include <QStringList>
#include <optional>

namespace RutinasProt {

// The user's shared database: ~/.pki/nssdb.
QString CarpetaCertificados();

// The display names of the certificates of `carpeta` that have a private key, in the database's
// order; nullopt when the database cannot be opened.
std::optional<QStringList> CertificadosPersonales(const QString& carpeta = CarpetaCertificados());

// Whether a certificate's name is listed: not ending in ".com", ".org", ".cat", ".eu" or ".es",
// and holding neither "fnmt", "global" nor "DO_NOT_TRUST" (in any case).
bool CertificadoListable(const QString& nombre);

// Every listable personal certificate, each name followed by CR LF; "" when there are none or
// the database cannot be opened.
QString ListaCertificados(const QString& carpeta = CarpetaCertificados());

}  // namespace RutinasProt
