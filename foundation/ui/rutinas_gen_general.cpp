#include "foundation/ui/rutinas_gen_general.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The width a one-line label gives its text in that type, as the label itself lays it out.
int AnchoParaTexto(const QLabel& caja, const QFont& fuente)
{
    const QFontMetrics fm(fuente);
    int sangria = caja.indent();
    if (sangria < 0)
        sangria = caja.frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return caja.contentsRect().width() - 2 * caja.margin() - sangria;
}

// The width an entry box shows its text in without scrolling, as the box itself lays it out: its
// contents less its text margins, the margin Qt keeps on either side and the caret.
int AnchoParaTexto(const QLineEdit& caja)
{
    QStyleOptionFrame opcion;
    opcion.initFrom(&caja);
    opcion.rect = caja.contentsRect();
    opcion.lineWidth = caja.hasFrame() ? caja.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, &caja) : 0;
    opcion.midLineWidth = 0;
    opcion.state |= QStyle::State_Sunken;
    opcion.features = QStyleOptionFrame::None;
    const QRect contenido = caja.style()->subElementRect(QStyle::SE_LineEditContents, &opcion, &caja);
    const QMargins margenes = caja.textMargins();
    constexpr int kMargenQt = 2;
    const int cursor = caja.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &caja);
    return contenido.width() - margenes.left() - margenes.right() - 2 * kMargenQt - 1 - cursor;
}

}  // namespace

namespace RutinasGen {

void MostrarEntero(QLabel& caja, const QString& texto)
{
    // The box's own type, kept the first time: an inherited type is given back by an empty font.
    static const char* const kPropia = "FuentePropiaMostrarEntero";
    static const char* const kEntero = "TextoEnteroMostrarEntero";
    if (!caja.property(kPropia).isValid())
        caja.setProperty(kPropia, caja.testAttribute(Qt::WA_SetFont) ? caja.font() : QFont());
    caja.setFont(caja.property(kPropia).value<QFont>());
    QFont fuente = caja.font();
    const auto cabe = [&](const QFont& f) {
        return QFontMetrics(f).horizontalAdvance(texto) <= AnchoParaTexto(caja, f);
    };
    while (!cabe(fuente) && fuente.pointSizeF() - 0.5 >= 6)
        fuente.setPointSizeF(fuente.pointSizeF() - 0.5);
    if (fuente != caja.font())
        caja.setFont(fuente);
    // A tooltip of our own goes with the cut text it explained.
    if (caja.property(kEntero).toBool()) {
        caja.setToolTip(QString());
        caja.setProperty(kEntero, false);
    }
    if (cabe(fuente)) {
        caja.setText(texto);
        return;
    }
    caja.setText(QFontMetrics(fuente).elidedText(texto, Qt::ElideRight, AnchoParaTexto(caja, fuente)));
    caja.setToolTip(texto);
    caja.setProperty(kEntero, true);
}

void MostrarEntero(QLineEdit& caja, const QString& texto)
{
    // The box's own tooltip, kept the first time.
    static const char* const kPropio = "AyudaPropiaMostrarEntero";
    if (!caja.property(kPropio).isValid())
        caja.setProperty(kPropio, caja.toolTip());
    const QString propio = caja.property(kPropio).toString();
    const QFontMetricsF medidas(caja.font());
    const int ancho = AnchoParaTexto(caja);
    if (medidas.horizontalAdvance(texto) <= ancho) {
        caja.setText(texto);
        caja.setToolTip(propio);
    } else {
        caja.setText(medidas.elidedText(texto, Qt::ElideRight, ancho));
        caja.setToolTip(texto);
    }
    caja.setCursorPosition(0);
}

int BuscarEnLista(const QListWidget& lista, const QString& texto)
{
    QStringList textos;
    for (int i = 0; i < lista.count(); ++i)
        textos << lista.item(i)->text();
    return BuscarEnLista(textos, texto);
}

}  // namespace RutinasGen
