/*
 * Provides the launcher's helpers that touch windows or the desktop, plus the maker's lines read
 * from the [Fabricante] section of the settings file. Each maker value is trimmed, and a missing
 * value gives an empty string. AreaClientes uses its own key when it is set and otherwise falls
 * back to a page on the maker's web site.
 */
#include "launcher/ui/rutinas_vro_ventanas.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "launcher/rutinas_vro_inicio.h"
#include "launcher/ui/imagenes_vro.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace RutinasVroInicio {

namespace {
QString Fabricante(const AppState& app, const QString& clave)
{
    // Leading and trailing spaces are dropped, so a value made only of spaces counts as empty in
    // AreaClientes.
    return LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), clave).trimmed();
}
}  // namespace

void CentrarForm(QWidget* ventana)
{
    if (!ventana)
        return;
    // The icon is set even when no screen is found and the window is not moved.
    ventana->setWindowIcon(ImagenesVro::Icono());
    QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    // A window already sized by resize() is centred by its real size; one that was never resized
    // is centred by its size hint.
    const QSize tam = ventana->testAttribute(Qt::WA_Resized) ? ventana->size() : ventana->sizeHint();
    // When PosicionCentrada gives no position, the window keeps its current place.
    if (auto pos = PosicionCentrada(pantalla->geometry(), tam, 0, 0))
        ventana->move(*pos);
}

void SeleccionarTexto(QLineEdit* caja)
{
    // Deferring to the event loop lets the click that focused the box finish first. Because the
    // box is the context object, the call is dropped if the box is deleted before it runs.
    if (caja)
        QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
}

bool AbrirPagina(AppState& app, const QString& direccion) { return RutinasGen::AbrirPaginaWeb(app, direccion); }

QString WebFabricante(const AppState& app) { return RutinasGen::WebFabricante(app); }
QString EmailFabricante(const AppState& app) { return RutinasGen::EmailFabricante(app); }
QString PaginaImagen(const AppState& app) { return Fabricante(app, QStringLiteral("PaginaImagen")); }
QString AvisoFabricante(const AppState& app) { return Fabricante(app, QStringLiteral("Aviso")); }

QString AreaClientes(const AppState& app)
{
    const QString pagina = Fabricante(app, QStringLiteral("AreaClientes"));
    if (!pagina.isEmpty())
        return pagina;
    QString web = WebFabricante(app);
    if (web.isEmpty())
        return {};
    // A slash is added only when missing, so a web value of "w" and one of "w/" both give
    // "w/clientes.html".
    if (!web.endsWith(QLatin1Char('/')))
        web += QLatin1Char('/');
    return web + QStringLiteral("clientes.html");
}

}  // namespace RutinasVroInicio
