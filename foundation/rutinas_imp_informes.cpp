/*
 * Colours, sizes and shows report previews. Two lookup helpers find a control either by section
 * and name or by name in any section. ColorearControlesInforme colours controls by the first three
 * letters of their names, and ColorearInforme then overrides the named title, code, frame and
 * footer controls. MostrarInforme runs these steps in a fixed order chosen by PasosInforme, with
 * the listing's own callback last so its changes win, and then shows the preview. Sections and
 * controls are counted from 1.
 */
#include "foundation/rutinas_imp_informes.h"

#include "foundation/app_state.h"
#include "platform/report/screen_twips.h"
#include "platform/core/cursor.h"

namespace RutinasImp {

namespace {

// Null when either the section or the control is absent, so every caller tests the result before
// using it.
ReportControl* Control(Report& r, const QString& seccion, const QString& nombre)
{
    ReportSection* s = r.section(seccion);
    return s ? s->control(nombre) : nullptr;
}

// The control of that name in the first section that has one.
ReportControl* ControlEnAlguna(Report& r, const QString& nombre)
{
    for (int i = 1; i <= r.sectionCount(); ++i)
        if (ReportControl* c = r.section(i)->control(nombre))
            return c;
    return nullptr;
}

// Restores the normal pointer on every way out of MostrarInforme, including an exception thrown by
// any step.
struct CursorNormalAlSalir {
    ~CursorNormalAlSalir() { Cursor::Normal(); }
};

}  // namespace

void AjustarVentanaInforme(Report& informe, int arriba, int izquierda, bool ancho, QSize pantalla)
{
    // Example on a 15360 by 11520 twip screen, not wide: height 10720, width 13000, left = 0 +
    // (15360 - 13000) / 2 = 1180, top = 0 + (11520 - 10720) / 2 = 400.
    const int alto = pantalla.height() - 800;
    const int anchura = ancho ? 17500 : 13000;
    QRect g = informe.previewGeometry;
    g.setSize(QSize(anchura, alto));
    // On a screen 8000 twips high or less only the size changes and the window keeps its position.
    if (pantalla.height() > 8000)
        g.moveTo(izquierda + (pantalla.width() - anchura) / 2, arriba + (pantalla.height() - alto) / 2);
    informe.previewGeometry = g;
}

void AjustarVentanaInforme(Report& informe, int arriba, int izquierda, bool ancho)
{
    AjustarVentanaInforme(informe, arriba, izquierda, ancho, ScreenTwips::screenSize());
}

QString PlantillaRptXls()
{
    return QStringList{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"),
                       QStringLiteral("<TITLE>") + Report::TemplateTitle + QStringLiteral("</TITLE>"),
                       QStringLiteral("<BODY>"), Report::TemplateBody, QStringLiteral("</BODY>"),
                       QStringLiteral("</HTML>")}
        .join(QStringLiteral("\r\n"));
}

void AñadirFormatosExportacion(Report& informe)
{
    // Keys compare without case, so an existing "rptxls" blocks "RptXls" and a second call adds
    // nothing.
    auto anadir = [&](ExportFormat f) {
        for (const ExportFormat& e : informe.exportFormats)
            if (e.key.compare(f.key, Qt::CaseInsensitive) == 0)
                return;
        informe.exportFormats.push_back(std::move(f));
    };
    anadir({QStringLiteral("RptXls"), ExportFormat::Kind::Html, QStringLiteral("Documento Excel (*.xls)"),
            QStringLiteral("*.XLS"), PlantillaRptXls()});
    anadir({QStringLiteral("RptDoc"), ExportFormat::Kind::Text, QStringLiteral("Documento Word (*.doc)"),
            QStringLiteral("*.DOC"), {}});
}

void ColorearControlesInforme(const AppState& app, Report& informe, const QString& marcador)
{
    if (ReportControl* c = Control(informe, QStringLiteral("Pagina"), QStringLiteral("LbTitulo")))
        c->setForeColor(app.ColorAcento);

    // With marcador "#" these are "lb#" and "tx#", three letters like the prefix they are compared
    // with.
    const QString lbMarca = (QStringLiteral("lb") + marcador).toLower();
    const QString txMarca = (QStringLiteral("tx") + marcador).toLower();
    const QColor blanco(0xFF, 0xFF, 0xFF);
    for (int i = 1; i <= informe.sectionCount(); ++i) {
        ReportSection& s = *informe.section(i);
        for (int k = 1; k <= s.controlCount(); ++k) {
            ReportControl& c = *s.control(k);
            // Only the lower-cased first three letters choose a branch: "LbCliente" gives "lbc"
            // and white text on the button colour, while "Label3" gives "lab".
            const QString p = c.name().left(3).toLower();
            if (p == QLatin1String("for")) {
                c.setBorderColor(app.ColorBoton);
                c.setBackColor(app.ColorBoton);
                c.setBackStyle(BackStyle::Opaque);
                c.setBorderStyle(BorderStyle::Transparent);
            } else if (p == QLatin1String("lbc")) {
                c.setForeColor(app.ColorBlanco);
                c.setBackColor(app.ColorBoton);
                c.setBackStyle(BackStyle::Opaque);
            } else if (p == QLatin1String("lab") || p == QLatin1String("eti") || p == QLatin1String("lbe") ||
                       p == lbMarca) {
                c.setItalic(false);
                // Text that is already white becomes black; any other colour becomes the theme's
                // text colour.
                c.setForeColor(c.foreColor.rgb() == blanco.rgb() ? QColor(Qt::black) : app.ColorTexto);
            } else if (p == QLatin1String("tex") || p == QLatin1String("txt") || p == txMarca) {
                c.setForeColor(app.ColorTextoCampo);
                c.setBorderColor(app.ColorFondo);
                c.setBackColor(app.ColorBlanco);
            } else if (p == QLatin1String("fun")) {
                c.setForeColor(app.ColorTextoCampo);
            }
        }
    }

    // Runs after the loop because "Etiqueta10" also matches the "eti" prefix, and this replaces
    // the colour that branch set.
    if (ReportControl* c = Control(informe, QStringLiteral("Pagina"), QStringLiteral("Etiqueta10")))
        c->setForeColor(app.ColorBorde);
}

void ColorearInforme(const AppState& app, Report& informe)
{
    // Each section that holds the title control gets the centred accent band; a missing section or
    // control is skipped.
    for (const QString& seccion : {QStringLiteral("pagina"), QStringLiteral("GrupoCodigo")}) {
        if (ReportControl* c = Control(informe, seccion, QStringLiteral("lbtitulo"))) {
            c->setBorderColor(app.ColorAcento);
            c->setBackColor(app.ColorAcento);
            c->setForeColor(app.ColorBlanco);
            c->setBackStyle(BackStyle::Opaque);
            c->setAlignment(Alignment::Center);
        }
    }
    if (ReportControl* c = Control(informe, QStringLiteral("pagina"), QStringLiteral("lbcodigo"))) {
        c->setBorderColor(app.ColorTitulo);
        c->setBackColor(app.ColorTitulo);
        c->setForeColor(QColor(0xFF, 0xFF, 0xFF));
    }
    for (const QString& seccion : {QStringLiteral("Pagina"), QStringLiteral("GrupoCodigo")}) {
        // These override the button colours that "Forma..." controls received from the "for"
        // prefix.
        if (ReportControl* c = Control(informe, seccion, QStringLiteral("Forma2"))) {
            c->setBackColor(app.ColorBlanco);
            c->setBorderColor(app.ColorAcento);
            c->setBorderStyle(BorderStyle::Solid);
        }
    }
    if (ReportControl* c = Control(informe, QStringLiteral("piepagina"), QStringLiteral("Forma1")))
        c->setBackColor(app.ColorBorde);
    for (const QString& nombre : {QStringLiteral("Etiqueta9"), QStringLiteral("lbEmpresa")})
        if (ReportControl* c = Control(informe, QStringLiteral("PiePagina"), nombre))
            c->setForeColor(app.ColorBlanco);
}

void AsignarDataMember(Report& informe, const QString& miembro)
{
    informe.dataMember = miembro;
    // The report's member is set first, then each control of each section gets the same member.
    for (int i = 1; i <= informe.sectionCount(); ++i) {
        ReportSection& s = *informe.section(i);
        for (int k = 1; k <= s.controlCount(); ++k)
            s.control(k)->setDataMember(miembro);
    }
}

bool HayDatosQueListar(AppState& app, const ReportData& filas)
{
    if (filas.rowCount() > 0)
        return true;
    // The pointer goes back to normal before the message, so the hourglass is not left showing
    // while the user reads it.
    Cursor::Normal();
    app.prompter().info(kSinDatosQueListar);
    return false;
}

void MostrarInforme(AppState& app, Report& informe, const ReportData& filas, const PasosInforme& pasos)
{
    Cursor::Espera();
    const CursorNormalAlSalir normal;

    if (pasos.prefijos)
        ColorearControlesInforme(app, informe, QStringLiteral("#"));
    if (pasos.empresa) {
        if (ReportControl* c = Control(informe, QStringLiteral("PiePagina"), QStringLiteral("LbEmpresa")))
            c->caption = app.NombreEmpresa;
        if (ReportControl* c = ControlEnAlguna(informe, QStringLiteral("LbEjer"))) {
            // The year comes from the static AppState::Ejercicio, not from the report's rows.
            c->caption = QStringLiteral("Ejercicio %1").arg(AppState::Ejercicio);
            c->setForeColor(app.ColorTexto);
        }
    }
    if (pasos.titulo) {
        ReportControl* t = Control(informe, QStringLiteral("Pagina"), QStringLiteral("LbTitulo"));
        // Falls back to an "LbTitulo" in any section when "Pagina" has none; without one, the
        // title and tag keep their values.
        if (!t)
            t = ControlEnAlguna(informe, QStringLiteral("LbTitulo"));
        if (t) {
            informe.title = t->caption;
            informe.tag = t->caption;
        }
    }
    ColorearInforme(app, informe);
    if (pasos.ajustar)
        AjustarVentanaInforme(informe, 0, 0, pasos.ancho);
    // Label1 to LabelN of the chosen section take the accent colour; with etiquetasCabecera 0 or a
    // missing section nothing changes.
    if (ReportSection* s = informe.section(pasos.seccionCabecera))
        for (int i = 1; i <= pasos.etiquetasCabecera; ++i)
            if (ReportControl* c = s->control(QStringLiteral("Label%1").arg(i)))
                c->setForeColor(app.ColorAcento);
    if (pasos.formatos)
        AñadirFormatosExportacion(informe);
    informe.printDate = app.clock().now();
    // Last of the changes, so the listing's own labels and colours override the theme colours and
    // headings set above.
    if (pasos.propios)
        pasos.propios(informe);

    // Reset here because the preview is modal: the guard alone would keep the hourglass until the
    // preview closed.
    Cursor::Normal();
    app.impresion().preview(informe, filas);
}

}  // namespace RutinasImp
