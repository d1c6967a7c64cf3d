#pragma once
// Mail and web pages through the desktop: new messages in the user's mail program (mailto links
// and the mail window), and web pages and documents opened with the default program.

#include <QString>

class AppState;
class QWidget;

namespace RutinasGen {

// The link "mailto:" + to + "?cc=" + cc + "&bcc=" + bcc + "&subject=" + subject + "&body=" +
// body, every part percent-encoded (RFC 6068) so that the mail program gets exactly the texts
// given; the commas between addresses stay. Line breaks of the body go as CR LF.
QString EnlaceMailto(const QString& para, const QString& copia, const QString& copiaOculta,
                     const QString& asunto, const QString& cuerpo);

// Opens a new message in the user's mail program through that link; non-zero when the desktop
// took it, 0 otherwise.
int EnviarCorreo(AppState& app, const QString& para, const QString& copia,
                 const QString& copiaOculta, const QString& asunto, const QString& cuerpo);

// Opens a web address ("www.example.com", "https://...") or a file with the desktop's default
// program. An empty argument does nothing (false); a failure is told to the user ("No se ha
// podido acceder a la página ...") and gives false.
bool AbrirPaginaWeb(AppState& app, const QString& direccion);

// Shows the mail window modally with the fields and the attachment given (empty ones stay
// empty).
void EditarCorreo(AppState& app, const QString& para, const QString& asunto,
                  const QString& mensaje, const QString& adjunto, QWidget* parent = nullptr);

// The maker's web address and mail address (VRO.INI [Fabricante] Web and Email), for the main
// window's options.
QString WebFabricante(const AppState& app);
QString EmailFabricante(const AppState& app);
// The main window's two options: the maker's web page, and a new mail to the maker with empty
// copy, subject and text.
bool AbrirWebFabricante(AppState& app);
int EscribirAlFabricante(AppState& app);

}  // namespace RutinasGen
