#pragma once
// System utilities of the protection module: the registry file, the kernel's version, system
// error texts, the mounted volumes, a connection check, the browser component's entry, the split
// of a certificate's name and the file error message. No windows: messages go through the
// prompter.

#include "foundation/rutinas_imp_impresora.h"
#include "platform/core/registry_store.h"

#include <QString>
#include <QVariant>
#include <functional>

class AppState;

namespace RutinasProt {

// ---- Registry ------------------------------------------------------------------------------
// A root key and a subkey name a key of the registry file; a value keeps its type: 1 text,
// 4 32-bit number. The open key is RutinasImp::ClaveRegistro, shared with the printing module.
using RaizRegistro = RegistryStore::Hive;
constexpr int kTipoTexto = RegistryStore::String;
constexpr int kTipoNumero = RegistryStore::DWord;

// Creates the key when missing; the store's result (0 done).
long CrearClaveRegistro(AppState& app, RaizRegistro raiz, const QString& subclave);
// Stores one value in an existing key; the store's result (0 done, 2 missing key, 87 another type).
long GuardarValorRegistro(AppState& app, RaizRegistro raiz, const QString& subclave, const QString& nombre,
                          const QVariant& valor, int tipo);
// A value as text (a number as its digits); "" when the key or the value is missing or of another
// type.
QString LeerClaveRegistro(AppState& app, RaizRegistro raiz, const QString& subclave, const QString& nombre);
// On an open key: type 1 writes the text, type 4 the 32-bit number; another type writes nothing.
long EscribirValorRegistro(const RutinasImp::ClaveRegistro& clave, const QString& nombre, int tipo,
                           const QVariant& valor);
// 0 with the value (text or number), the store's error code (`valor` untouched), or -1 for a value
// of another type.
long LeerValorRegistro(const RutinasImp::ClaveRegistro& clave, const QString& nombre, QVariant& valor);

// The browser component's client entry, looked for in four places in order: true at the first
// whose "name" value is not blank. A failure goes to the central handler and answers true.
bool WebView2_Instalado(AppState& app);
// The same over a reader of (root, key, value name), for tests.
using LectorRegistro = std::function<QString(RaizRegistro, const QString&, const QString&)>;
bool WebView2_Instalado(AppState& app, const LectorRegistro& leer);

// ---- System --------------------------------------------------------------------------------
// The running kernel's version as major "," minor ("6,1"); "" when it cannot be told.
QString VersionWindows();
// The same from a kernel release text ("6.1.0-18-amd64" → "6,1").
QString VersionNucleo(const QString& release);
// The system's text for an error number, at most 256 characters; "Unknown Error." when it has none.
QString TextoErrorSistema(int numero);
// The mount points of the mounted volumes, each followed by a NUL; "" when there are none.
QString UnidadesLogicas(const AppState& app);
// True when a connection to the URL's host and port (by default that of its scheme) opens within
// a few seconds; shows the hourglass meanwhile.
bool HayConexionInternet(const QString& url);

// ---- Certificates --------------------------------------------------------------------------
// Both outputs emptied. A name holding "(R:": holder from its tenth character up to "(R:",
// identifier the text after "(R:" without ")"; else one holding " - ": holder before it,
// identifier after it; all trimmed. Otherwise both stay empty.
void TrocearCertificado(const QString& nombre, QString& identificador, QString& titular);

// ---- File errors ---------------------------------------------------------------------------
// The text of a file error code (21, 45601 to 45604, else "Unknown error."), followed by the
// system error and its text when `errorSistema` is not 0.
QString TextoErrorFichero(int codigo, const QString& fichero, int errorSistema);
// Shows that text (OK button) with the normal pointer; the system error is the last one (errno).
void PresentarErrorFichero(AppState& app, int codigo, const QString& fichero);
void PresentarErrorFichero(AppState& app, int codigo, const QString& fichero, int errorSistema);

}  // namespace RutinasProt
