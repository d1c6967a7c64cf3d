/*
 * Finds captions that their widget cannot show whole. RotulosCortados first lets the window be
 * laid out, then walks the window and every child shown within it. For each label, button, group
 * box and horizontal header it compares the pixels its text needs at the widget's font with the
 * pixels it has, and adds one readable line per cut caption. Labels, buttons and group boxes are
 * also checked against their parent's rectangle. ComprobarRotulos turns that list into a single
 * test failure and can save a screenshot; its vector overload builds, checks and destroys windows
 * one after another.
 */
#include "tests/support/ui/rotulos.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The text as drawn when '&' marks a shortcut: "&Salir" shows "Salir", "&&" one '&'.
QString SinMnemonico(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // An '&' followed by another character is dropped and that character is kept, so "a&&b"
        // gives "a&b" and "&Salir" gives "Salir". A trailing '&' has nothing after it and stays.
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size())
            ++i;
        r += texto[i];
    }
    return r;
}

// The widest line; blanks at a line's end show nothing, so they may be cut.
int AnchoLineas(const QFontMetrics& fm, const QString& texto)
{
    int ancho = 0;
    // linea is a copy, so chopping its trailing blanks leaves texto as it is. For example "ab
    // \ncdef" measures "ab" and "cdef" and returns the wider of the two; an empty text gives 0.
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        while (!linea.isEmpty() && linea.back().isSpace())
            linea.chop(1);
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    }
    return ancho;
}

// The name used in the messages: the objectName, or for an unnamed widget its class name, such as
// "QLabel".
QString Nombre(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// The arguments fill the placeholders in order, so a call gives lines such as "LbCod «Cliente»
// needs 84 px wide, has 60"; medida is "wide" or "high".
QString Linea(const QWidget* w, const QString& texto, int necesita, int tiene, const char* medida)
{
    return QStringLiteral("%1 «%2» needs %3 px %4, has %5")
        .arg(Nombre(w), texto)
        .arg(necesita)
        .arg(QString::fromLatin1(medida))
        .arg(tiene);
}

void ComprobarEtiqueta(const QLabel* l, QStringList& cortados)
{
    // A label with a blank text, or one showing a pixmap, draws no caption and is not checked.
    if (l->text().trimmed().isEmpty() || !l->pixmap().isNull())
        return;
    // Rich text is measured as the plain text it renders to. For plain text, the '&' markers are
    // stripped only when the label has a buddy.
    const bool rico = l->textFormat() == Qt::RichText
                      || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QString texto = l->text();
    if (rico) {
        QTextDocument doc;
        doc.setHtml(texto);
        texto = doc.toPlainText();
    } else if (l->buddy()) {
        texto = SinMnemonico(texto);
    }
    const QFontMetrics fm = l->fontMetrics();
    // The room for the text is the contents rectangle (inside the frame) shrunk by the margin on
    // every side.
    const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int sangria = l->indent();
    // A negative indent stands for the automatic one: half the advance of 'x' when the label has a
    // frame, none otherwise. For example, a 7 px 'x' gives an indent of 3.
    if (sangria < 0)
        sangria = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const int ancho = r.width() - sangria;
    if (l->wordWrap()) {
        // Every word on a line of its own at worst, and all the lines within the height.
        for (const QString& palabra : texto.split(QRegularExpression(QStringLiteral("\\s+")),
                                                 Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(palabra) > ancho)
                cortados << Linea(l, palabra, fm.horizontalAdvance(palabra), ancho, "wide");
        // heightForWidth at the current width is the height the wrapped text takes; anything above
        // the label's height is cut off at the bottom.
        const int alto = l->heightForWidth(l->width());
        if (alto > l->height())
            cortados << Linea(l, texto, alto, l->height(), "high");
        // Wrapped labels end here and skip the single-line width and height checks below.
        return;
    }
    const int necesita = AnchoLineas(fm, texto);
    if (necesita > ancho)
        cortados << Linea(l, texto, necesita, ancho, "wide");
    // The line count comes from the newlines, so "a\nb" gives 2. A single line is never flagged
    // for height, and the leading under the last line is not required: two lines with 16 px
    // spacing and 1 px leading need 31 px, although the message reports 32.
    const int lineas = static_cast<int>(texto.count(QLatin1Char('\n'))) + 1;
    if (lineas > 1 && lineas * fm.lineSpacing() - fm.leading() > r.height())
        cortados << Linea(l, texto, lineas * fm.lineSpacing(), r.height(), "high");
}

void ComprobarBoton(const QAbstractButton* b, QStringList& cortados)
{
    // A button with a blank text draws no caption and is not checked.
    if (b->text().trimmed().isEmpty())
        return;
    const QString texto = SinMnemonico(b->text());
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        // Indicator, spacing and text: the hint holds exactly that.
        const int necesita = b->sizeHint().width();
        if (necesita > b->width())
            cortados << Linea(b, texto, necesita, b->width(), "wide");
        return;
    }
    // The text is cut where it passes the button's frame.
    int necesita = AnchoLineas(b->fontMetrics(), texto)
                   + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    // An icon takes its own width plus 4 px beside the text. For example, a 50 px text, a 2 px
    // frame and a 16 px icon need 50 + 4 + 16 + 4 = 74 px.
    if (!b->icon().isNull())
        necesita += b->iconSize().width() + 4;
    if (necesita > b->width())
        cortados << Linea(b, texto, necesita, b->width(), "wide");
}

void ComprobarGrupo(const QGroupBox* g, QStringList& cortados)
{
    if (g->title().trimmed().isEmpty())
        return;
    const QString texto = SinMnemonico(g->title());
    // The style is asked where it puts the title. The option carries the widget's state and the
    // raw title with its '&', and includes the check box subcontrol only for a checkable group.
    QStyleOptionGroupBox opcion;
    opcion.initFrom(g);
    opcion.text = g->title();
    opcion.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable())
        opcion.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect titulo = g->style()->subControlRect(QStyle::CC_GroupBox, &opcion, QStyle::SC_GroupBoxLabel, g);
    const int necesita = g->fontMetrics().horizontalAdvance(texto);
    // The room is the width of the label rectangle, capped by what is left of the group box to the
    // right of its left edge. For example, a 200 px label rectangle starting at x = 8 in a 150 px
    // group gives 142.
    const int tiene = std::min(titulo.width(), g->width() - std::max(0, titulo.left()));
    if (necesita > tiene)
        cortados << Linea(g, texto, necesita, tiene, "wide");
}

// The caption a widget shows, for the parent-edge check. A label showing a pixmap counts as having
// no text, and widgets of other kinds give an empty string.
QString TextoDe(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

bool TextoVacio(const QWidget* w) { return TextoDe(w).trimmed().isEmpty(); }

// The headings of a grid's columns, each within its column.
void ComprobarCabecera(const QHeaderView* h, QStringList& cortados)
{
    // Only horizontal headers that have a model are checked.
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    // The header margin counts once on each side of the heading.
    const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        // Hidden or zero-width columns draw nothing and are skipped.
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString texto = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        QFont letra = h->font();
        // A font given by the model for this column takes the place of the header's font.
        const QVariant propia = h->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
        if (propia.canConvert<QFont>())
            letra = propia.value<QFont>();
        const int necesita = AnchoLineas(QFontMetrics(letra), texto) + margen;
        if (!texto.trimmed().isEmpty() && necesita > h->sectionSize(i))
            cortados << QStringLiteral("%1 column %2 «%3» needs %4 px wide, has %5")
                            .arg(Nombre(h->parentWidget() ? h->parentWidget() : h))
                            .arg(i)
                            .arg(texto)
                            .arg(necesita)
                            .arg(h->sectionSize(i));
    }
}

}  // namespace

QStringList RotulosCortados(QWidget& ventana)
{
    // Sizes are final once the window is laid out: it is shown (offscreen) when it is not.
    if (!ventana.isVisible())
        ventana.show();
    // Pending events run here, so the layout has set the final geometry before anything is
    // measured.
    QCoreApplication::processEvents();

    QStringList cortados;
    // findChildren searches the whole tree, so every descendant is visited, and the window itself
    // is put first.
    QList<QWidget*> controles = ventana.findChildren<QWidget*>();
    controles.prepend(&ventana);
    for (QWidget* w : controles) {
        // A child hidden within the window, directly or through a hidden ancestor, draws nothing
        // and is skipped. The window itself is always checked.
        if (w != &ventana && !w->isVisibleTo(&ventana))
            continue;
        // A control of no size is not laid out yet: nothing of it is drawn.
        if (w->width() <= 0 || w->height() <= 0)
            continue;
        // A window of its own inside this one (a picker kept as a child) is checked on its own.
        if (w != &ventana && w->isWindow())
            continue;
        // A caption that passes its parent's edge is cut there, whatever its own width.
        if (w != &ventana && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)
                              || qobject_cast<QGroupBox*>(w))) {
            const QWidget* padre = w->parentWidget();
            // Parents with an empty rectangle and blank captions are left out. For example, a
            // label at (300, 10, 120x20) in a 400 px wide parent ends at x = 419, outside the
            // parent's last column 399, and is reported.
            if (padre && !padre->rect().isEmpty() && !TextoVacio(w) && !padre->rect().contains(w->geometry()))
                cortados << QStringLiteral("%1 «%2» at (%3, %4, %5x%6) passes the edge of %7 (%8x%9)")
                                .arg(Nombre(w), TextoDe(w))
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(Nombre(padre))
                                .arg(padre->width())
                                .arg(padre->height());
        }
        // Each widget gets at most one check of its own kind. QCheckBox and QRadioButton are
        // QAbstractButtons, so they go to ComprobarBoton.
        if (auto* l = qobject_cast<QLabel*>(w))
            ComprobarEtiqueta(l, cortados);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            ComprobarBoton(b, cortados);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            ComprobarGrupo(g, cortados);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            ComprobarCabecera(h, cortados);
    }
    return cortados;
}

void ComprobarRotulos(QWidget& ventana, const QString& contexto)
{
    const QStringList cortados = RotulosCortados(ventana);
    // FENDRAL_CAPTURAS=<folder>: each window checked is also saved there as a PNG, to look at.
    const QString capturas = qEnvironmentVariable("FENDRAL_CAPTURAS");
    // The screenshot is saved only for the check without a context, so checking a window again in
    // another state does not overwrite its file.
    if (!capturas.isEmpty() && contexto.isEmpty())
        ventana.grab().save(capturas + QLatin1Char('/') + Nombre(&ventana) + QStringLiteral(".png"));
    // The message names the window, adds the context in parentheses when there is one, and puts
    // each cut caption on its own indented line.
    EXPECT_TRUE(cortados.isEmpty()) << "Captions cut in " << Nombre(&ventana).toStdString()
                                    << (contexto.isEmpty() ? "" : " (") << contexto.toStdString()
                                    << (contexto.isEmpty() ? "" : ")") << ":\n  "
                                    << cortados.join(QStringLiteral("\n  ")).toStdString();
}

void ComprobarRotulos(const std::vector<FabricaVentana>& ventanas)
{
    for (const FabricaVentana& crear : ventanas) {
        // Each window is made, checked, and destroyed at the end of its iteration, before the next
        // factory runs.
        const std::unique_ptr<QWidget> w = crear();
        ComprobarRotulos(*w);
    }
}
