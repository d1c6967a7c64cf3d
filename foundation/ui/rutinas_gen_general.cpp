#include "foundation/ui/rutinas_gen_general.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>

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

int BuscarEnLista(const QListWidget& lista, const QString& texto)
{
    QStringList textos;
    for (int i = 0; i < lista.count(); ++i)
        textos << lista.item(i)->text();
    return BuscarEnLista(textos, texto);
}

}  // namespace RutinasGen
