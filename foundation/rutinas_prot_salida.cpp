/*
 * Lays out the page of a window printout and places the window's picture on it, and finds the
 * desktop's default program for a MIME type by reading the XDG default-application lists and
 * desktop entries. VisorPdf and ImprimirPdf use that program lookup before handing PDF files to
 * `lp`. CarpetasXdg::DelEntorno gathers the folders from the environment. AplicacionPorDefecto
 * builds from them an ordered list of list files, and for each application id named for the type
 * resolves its desktop entry and Exec program. Report positions and sizes are in twips, 15 to a
 * screen pixel.
 */
#include "foundation/rutinas_prot_salida.h"

#include "foundation/app_state.h"
#include "platform/core/ini_file.h"
#include "platform/core/spanish_format.h"
#include "platform/process/process_launcher.h"
#include "platform/report/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace RutinasImp {

void ColocarImagenVentana(ReportSection& seccion, const QImage& imagen, QPoint origen, QSize disponible)
{
    // The resolution below is set on a local copy, so the caller's image keeps its own.
    QImage copia = imagen;
    // One screen pixel is 15 twips: the picture is drawn at 96 dots per inch of its own size.
    const qreal proporcion = copia.devicePixelRatio() > 0 ? copia.devicePixelRatio() : 1.0;
    // With a pixel ratio of 1 this is 96 / 0.0254 ≈ 3780 dots per metre; with a ratio of 2 it is
    // 7559, so a high-density capture is recorded at twice the density.
    const int puntosPorMetro = qRound(96 / 0.0254 * proporcion);
    copia.setDotsPerMeterX(puntosPorMetro);
    copia.setDotsPerMeterY(puntosPorMetro);
    // Pixels are divided by the device ratio, then multiplied by 15: an 800×600 capture at ratio 1
    // is 12000×9000 twips.
    const QSize natural(qRound(copia.width() / proporcion * 15), qRound(copia.height() / proporcion * 15));
    QSize tam = natural;
    SizeMode modo = SizeMode::Clip;
    // The picture is scaled only when a side exceeds the room given; a smaller picture keeps its
    // natural size with Clip and is never enlarged.
    if (natural.width() > disponible.width() || natural.height() > disponible.height()) {
        // A 12000×9000 picture in 10000×10000 of room becomes 10000×7500.
        tam = natural.scaled(disponible, Qt::KeepAspectRatio);
        modo = SizeMode::Zoom;
    }
    // The control's rectangle carries the possibly reduced size, and Zoom makes the image fill it.
    ReportControl& c = seccion.addImage(QStringLiteral("ImVentana"), QRect(origen, tam), copia);
    c.sizeMode = modo;
}

}  // namespace RutinasImp

namespace RutinasProt {

namespace {

// Label heights by font size, in twips.
constexpr int kAltoLinea10 = 240;
constexpr int kAltoLinea12 = 290;
constexpr int kAltoLinea14 = 340;

QString Blancos(int n) { return QString(n, QLatin1Char(' ')); }

// The applications a list file names first for that type, in order.
QStringList AplicacionesDeLista(const QString& fichero, const QString& tipoMime)
{
    QStringList ids;
    // Keys are matched without regard to case, and the ids keep the order the list gives them.
    for (const auto& [clave, valor] : IniFile(fichero).readSection(QStringLiteral("Default Applications")))
        if (clave.compare(tipoMime, Qt::CaseInsensitive) == 0)
            for (const QString& id : valor.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ids << id.trimmed();
    return ids;
}

// The program of an Exec line: its first word, quotes removed.
QString ProgramaDeExec(const QString& exec)
{
    // A quoted program is the text inside the first pair of quotes, and an unclosed quote gives
    // "". Otherwise it is the text up to the first blank: "visor %f" gives "visor".
    const QString t = exec.trimmed();
    if (t.startsWith(QLatin1Char('"'))) {
        const qsizetype fin = t.indexOf(QLatin1Char('"'), 1);
        return fin > 0 ? t.mid(1, fin - 1) : QString();
    }
    return t.section(QLatin1Char(' '), 0, 0);
}

// The Exec line of a desktop entry; "" when missing.
QString ExecDeEntrada(const QString& fichero)
{
    return IniFile(fichero).read(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), 4096);
}

QString ConBarra(QString carpeta)
{
    // Callers append file names directly, so each folder must end in a slash.
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

}  // namespace

void ComponerInformePantalla(Report& informe, const QString& titulo, const QString& subtitulo, int orientacion,
                             const QDate& hoy, const QImage& imagen)
{
    // Any value other than 2 prints in portrait.
    const bool apaisado = orientacion == 2;
    informe.title = titulo;
    informe.orientation = apaisado ? QPageLayout::Landscape : QPageLayout::Portrait;
    const int ancho = informe.bandWidth();
    const QSize pagina = informe.pageSizeTwips();
    // The section takes the page's whole usable height, so the picture's room is measured against
    // a single page.
    const int alto = pagina.height() - informe.topMargin - informe.bottomMargin;
    ReportSection& s = informe.addSection(SectionKind::ReportHeader, QStringLiteral("Pantalla"), alto);

    // `y` is the top of the next label. The title starts at 480, the date at 820 and the subtitle
    // at 1060.
    int y = 2 * kAltoLinea10;  // two empty lines
    ReportControl& lineaTitulo = s.addLabel(QStringLiteral("LbTitulo"), {0, y, ancho, kAltoLinea14},
                                            Blancos(2) + titulo);
    lineaTitulo.font.pointSize = 14;
    lineaTitulo.font.bold = true;
    lineaTitulo.font.underline = true;
    y += kAltoLinea14;
    ReportControl& fecha = s.addLabel(QStringLiteral("LbFecha"), {0, y, ancho, kAltoLinea10},
                                      Blancos(apaisado ? 170 : 70) + SpanishFormat::longDate(hoy));
    fecha.font.pointSize = 10;
    y += kAltoLinea10;
    if (!subtitulo.isEmpty()) {
        ReportControl& sub = s.addLabel(QStringLiteral("LbSubtitulo"), {0, y, ancho, kAltoLinea12},
                                        Blancos(3) + subtitulo);
        sub.font.pointSize = 12;
    }

    // The picture starts 100 screen pixels from the left (1500 twips) and 300 or 600 pixels down
    // (4500 or 9000 twips), which leaves room below the subtitle.
    const QPoint origen(100 * 15, (subtitulo.isEmpty() ? 300 : 600) * 15);
    RutinasImp::ColocarImagenVentana(s, imagen, origen,
                                     QSize(ancho - origen.x(), qMax(15, alto - origen.y())));
}

CarpetasXdg CarpetasXdg::DelEntorno()
{
    // Colon-separated folders, with the default used when the variable is unset or empty.
    auto lista = [](const char* variable, const QString& porDefecto) {
        const QString v = qEnvironmentVariable(variable);
        return (v.isEmpty() ? porDefecto : v).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    };
    auto una = [](const char* variable, const QString& porDefecto) {
        const QString v = qEnvironmentVariable(variable);
        return v.isEmpty() ? porDefecto : v;
    };
    const QString casa = QDir::homePath();
    CarpetasXdg c;
    // The home folder comes first, so the user's own lists are read before the system's.
    c.configuracion << una("XDG_CONFIG_HOME", casa + QStringLiteral("/.config"))
                    << lista("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    c.datos << una("XDG_DATA_HOME", casa + QStringLiteral("/.local/share"))
            << lista("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    // Only the first desktop name is kept: "ubuntu:GNOME" becomes "ubuntu".
    c.escritorio = qEnvironmentVariable("XDG_CURRENT_DESKTOP").section(QLatin1Char(':'), 0, 0).toLower();
    c.rutaProgramas = lista("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    return c;
}

QString AplicacionPorDefecto(const QString& tipoMime, const CarpetasXdg& carpetas)
{
    QStringList listas;
    // For each folder the desktop's own list comes before the plain mimeapps.list. Only the
    // applications folders of the data folders add defaults.list, so all configuration lists come
    // before any data list.
    auto nombres = [&](const QString& carpeta, bool conDefaults) {
        const QString c = ConBarra(carpeta);
        if (!carpetas.escritorio.isEmpty())
            listas << c + carpetas.escritorio + QStringLiteral("-mimeapps.list");
        listas << c + QStringLiteral("mimeapps.list");
        if (conDefaults)
            listas << c + QStringLiteral("defaults.list");
    };
    for (const QString& c : carpetas.configuracion)
        nombres(c, false);
    for (const QString& d : carpetas.datos)
        nombres(ConBarra(d) + QStringLiteral("applications"), true);

    for (const QString& lista : listas) {
        for (const QString& id : AplicacionesDeLista(lista, tipoMime)) {
            // The first data folder holding the entry decides. An empty Exec, an absolute program
            // that is not executable, or a name missing from PATH moves on to the next id, not to
            // the next folder.
            for (const QString& d : carpetas.datos) {
                const QString entrada = ConBarra(d) + QStringLiteral("applications/") + id;
                if (!QFileInfo(entrada).isFile())
                    continue;
                const QString programa = ProgramaDeExec(ExecDeEntrada(entrada));
                if (programa.isEmpty())
                    break;
                if (programa.startsWith(QLatin1Char('/'))) {
                    if (QFileInfo(programa).isExecutable())
                        return programa;
                    break;
                }
                const QString ruta = QStandardPaths::findExecutable(programa, carpetas.rutaProgramas);
                if (!ruta.isEmpty())
                    return ruta;
                break;
            }
        }
    }
    return {};
}

QString VisorPdf(AppState& app, const QString& fichero, bool mensaje)
{
    QString tipo = QStringLiteral("application/pdf");
    // An empty or missing file keeps application/pdf.
    if (!fichero.isEmpty() && QFileInfo(fichero).isFile()) {
        // A type the desktop does not know is taken as PDF, the files this routine is for.
        const QMimeType propio = QMimeDatabase().mimeTypeForFile(fichero);
        if (propio.isValid() && !propio.isDefault())
            tipo = propio.name();
    }
    const QString visor = AplicacionPorDefecto(tipo, CarpetasXdg::DelEntorno());
    if (visor.isEmpty() && mensaje)
        app.prompter().info(kSinVisorPdf);
    return visor;
}

bool ImprimirPdf(AppState& app, QStringList& ficheros)
{
    // Only the first file's type is checked; the rest are assumed to be of the same kind.
    if (VisorPdf(app, ficheros.value(0), true).isEmpty())
        return false;
    // The condition stops before the last element, which is never handed over or cleared.
    for (qsizetype i = 0; i + 1 < ficheros.size(); ++i) {
        const QFileInfo f(ficheros[i]);
        if (ficheros[i].isEmpty() || !f.isFile())
            continue;
        // A full path never reads as one of lp's options.
        if (!app.launcher().startDetached(QStringLiteral("lp"), {f.absoluteFilePath()})) {
            app.prompter().info(kErrorVisorPdf);
            return false;
        }
        // Each element handed over is emptied. If `lp` fails partway, the earlier elements stay
        // cleared and the later ones keep their names.
        ficheros[i].clear();
    }
    return true;
}

}  // namespace RutinasProt
