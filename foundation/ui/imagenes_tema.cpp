/*
 * Paints the program's theme pictures in code, each into a transparent pixmap of the size asked
 * for, so no image files are needed. The functions that take a theme number get its colours from
 * Tema::DeNumero. Most of them draw in a fixed logical grid (100×100, 300×60, 16×16 or 346×235)
 * that Escalar stretches to the pixmap, so one drawing serves any size. VistaPrevia reuses ImApli
 * and ImNom to draw a small likeness of a window in the theme. IconoAplicacion packs the program
 * picture in the default theme at several sizes.
 */
#include "foundation/ui/imagenes_tema.h"

#include "foundation/ui/colores.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap Lienzo(QSize tam)
{
    // Growing to at least 1×1 means a zero or empty size still yields a pixmap a painter can open.
    QPixmap p(tam.expandedTo(QSize(1, 1)));
    // A transparent start lets the rounded corners show whatever lies behind.
    p.fill(Qt::transparent);
    return p;
}

// A painter whose coordinates run 0..ancho x 0..alto whatever the pixmap's size.
void Escalar(QPainter& p, QSize tam, qreal ancho, qreal alto)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // For example, a 48×48 pixmap with a 100×100 grid scales by 0.48 on both axes; a different
    // aspect ratio stretches the drawing unevenly.
    p.scale(tam.width() / ancho, tam.height() / alto);
}

QFont Letra(qreal pixeles, bool negrita)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is in grid units, so the painter's scale still applies; rounding to at least 1
    // avoids a zero pixel size.
    f.setPixelSize(qMax(1, qRound(pixeles)));
    f.setBold(negrita);
    return f;
}

// The program picture in a 100 x 100 box: a sheet with lines and a coin on a tile of the theme,
// the lower third left plain for the year written over it.
void DibujarApli(QPainter& p, const ColoresTema& c)
{
    // A vertical gradient from a lighter to a darker title colour gives the tile its depth.
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, c.Titulo.lighter(125));
    g.setColorAt(1, c.Titulo.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 14, 14);

    QPainterPath hoja;
    // The sheet has its top-right corner cut from (60,10) to (72,22); the triangle drawn next
    // fills that cut as the folded flap.
    hoja.moveTo(30, 10);
    hoja.lineTo(60, 10);
    hoja.lineTo(72, 22);
    hoja.lineTo(72, 62);
    hoja.lineTo(30, 62);
    hoja.closeSubpath();
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(hoja);
    QPainterPath esquina;
    esquina.moveTo(60, 10);
    esquina.lineTo(60, 22);
    esquina.lineTo(72, 22);
    esquina.closeSubpath();
    p.setBrush(c.Campo);
    p.drawPath(esquina);

    p.setPen(QPen(c.Titulo, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(36, 24 + i * 8), QPointF(i % 2 ? 56 : 64, 24 + i * 8));

    p.setPen(QPen(c.Acento.darker(110), 2.5));
    p.setBrush(c.Boton);
    // The coin, centred at (68,58) with radius 13, overlaps the sheet's lower right corner; the
    // two bars across it are drawn afterwards.
    p.drawEllipse(QPointF(68, 58), 13, 13);
    p.setPen(QPen(c.Acento.darker(110), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 55), QPointF(74, 55));
    p.drawLine(QPointF(62, 61), QPointF(74, 61));
}

void DibujarLupa(QPainter& p, const QColor& aro, const QColor& lente, const QColor& mango)
{
    p.setPen(QPen(mango, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle starts at (10,10), inside the lens (centre 6.5, radius 5), so the lens drawn next
    // covers its start.
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(aro, 1.8));
    p.setBrush(lente);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

}  // namespace

namespace MenuConIconos {

QPixmap ImApli(int tema, QSize tam)
{
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    Escalar(p, px.size(), 100, 100);
    DibujarApli(p, Tema::DeNumero(tema));
    return px;
}

QPixmap ImNom(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    // A 300×60 grid: a pixmap that is not 5:1 stretches the text.
    Escalar(p, px.size(), 300, 60);
    p.setFont(Letra(38, true));
    p.setPen(c.Titulo);
    // The name fills the left part, with an accent bar under it and five colour swatches of 16
    // units at x 190, 210, ... 270.
    p.drawText(QRectF(4, 0, 220, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cobrix"));
    p.setPen(Qt::NoPen);
    p.setBrush(c.Acento);
    p.drawRoundedRect(QRectF(6, 48, 170, 4), 2, 2);
    const QColor franjas[] = {c.Fondo, c.Campo, c.Boton, c.Borde, c.Acento};
    for (int i = 0; i < 5; ++i) {
        p.setBrush(franjas[i]);
        p.drawRect(QRectF(190 + i * 20, 16, 16, 16));
    }
    return px;
}

QPixmap ImBuscar(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    Escalar(p, px.size(), 16, 16);
    // A translucent white lens (alpha 200) lets the background show through.
    DibujarLupa(p, c.Titulo, QColor(255, 255, 255, 200), c.Texto);
    return px;
}

QPixmap ImBuscar2(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    Escalar(p, px.size(), 16, 16);
    // The same glass with the field colour for the lens and the accent for the handle.
    DibujarLupa(p, c.Titulo, c.Campo, c.Acento);
    return px;
}

QPixmap ImInfo(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    Escalar(p, px.size(), 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c.Titulo);
    // A full disc, then the dot and stem of the "i" in white on top.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(8, 4.5), 1.4, 1.4);
    p.drawRoundedRect(QRectF(6.8, 7, 2.4, 6.2), 0.8, 0.8);
    return px;
}

QPixmap ImMasDatos(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    Escalar(p, px.size(), 16, 16);
    // A card with a title band and an accent plus sign: the bars cross at (8, 9.75).
    p.setPen(QPen(c.Borde, 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(c.Titulo);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setBrush(c.Acento);
    p.drawRect(QRectF(7, 7, 2, 5.5));
    p.drawRect(QRectF(5.25, 8.75, 5.5, 2));
    return px;
}

QPixmap BotonDebajo(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn in real pixels without Escalar; the half-pixel inset puts the 1-pixel border on pixel
    // centres so it is not clipped.
    const QRectF r = QRectF(px.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.Boton.lighter(125));
    g.setColorAt(1, c.Campo);
    p.setPen(QPen(c.Borde, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    return px;
}

QPixmap VistaPrevia(int tema, QSize tam)
{
    const ColoresTema c = Tema::DeNumero(tema);
    QPixmap px = Lienzo(tam);
    QPainter p(&px);
    Escalar(p, px.size(), 346, 235);

    p.setPen(QPen(c.Borde, 2));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(1, 1, 344, 233));

    // Top band: picture with the year, banner, five stripes.
    p.drawPixmap(QRectF(8, 6, 40, 40), ImApli(tema, QSize(80, 80)), QRectF(0, 0, 80, 80));
    p.setFont(Letra(9, true));
    p.setPen(c.Blanco);
    p.drawText(QRectF(8, 30, 40, 14), Qt::AlignCenter, QStringLiteral("2023"));
    p.drawPixmap(QRectF(56, 12, 150, 30), ImNom(tema, QSize(300, 60)), QRectF(0, 0, 300, 60));
    const QColor franjas[] = {c.Fondo, c.Campo, c.Boton, c.Borde, c.Acento};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(franjas[i]);
        // Five stripes, each 1.6 units tall, fill y 52 to 60 under the top band.
        p.drawRect(QRectF(2, 52 + i * 1.6, 342, 1.6));
    }

    // Three columns of option groups.
    const qreal columnas[] = {14, 126, 238};
    // Rows for each column in the upper and lower blocks; a 0 skips that column, leaving room for
    // the field and button drawn below.
    const int filas[2][3] = {{4, 5, 5}, {4, 3, 0}};
    for (int bloque = 0; bloque < 2; ++bloque) {
        const qreal y0 = bloque == 0 ? 70 : 150;
        for (int col = 0; col < 3; ++col) {
            if (filas[bloque][col] == 0)
                continue;
            const qreal x = columnas[col];
            p.setBrush(c.Borde);
            p.drawRoundedRect(QRectF(x, y0, 72, 6), 2, 2);
            for (int f = 0; f < filas[bloque][col]; ++f) {
                // Each row sits 11 units below the previous, starting 13 below the group header.
                const qreal y = y0 + 13 + f * 11;
                p.setBrush(c.Borde);
                p.drawRect(QRectF(x + 2, y, 4, 4));
                QColor linea = c.Texto;
                linea.setAlpha(150);
                p.setBrush(linea);
                // The widths vary without randomness: with f=1, col=2, bloque=0, (7+26+0)%30 is 3,
                // giving 49.
                p.drawRect(QRectF(x + 10, y + 1, 46 + ((f * 7 + col * 13 + bloque * 5) % 30), 2.5));
            }
        }
    }

    // A field and a button, then the bottom bar.
    p.setPen(QPen(c.Borde, 1));
    p.setBrush(c.Fondo);
    // The field and button sit in the third column of the lower block, the one with 0 rows.
    p.drawRect(QRectF(238, 158, 90, 14));
    p.setBrush(c.Boton);
    p.drawRoundedRect(QRectF(268, 180, 60, 16), 3, 3);
    p.setPen(QPen(c.Texto, 1.2));
    // A rule across the bottom, then five text bars and one accent bar below it.
    p.drawLine(QPointF(8, 206), QPointF(338, 206));
    p.setPen(Qt::NoPen);
    p.setBrush(c.Texto);
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(14 + i * 42, 214, 34, 2.5));
    p.setBrush(c.Acento);
    p.drawRect(QRectF(250, 214, 80, 2.5));
    return px;
}

QIcon IconoAplicacion()
{
    QIcon icono;
    // QIcon picks the nearest of these sizes, so small and large uses each get a picture painted
    // at their own size.
    for (int lado : {16, 24, 32, 48, 64, 128})
        icono.addPixmap(ImApli(Tema::PorDefecto, QSize(lado, lado)));
    return icono;
}

}  // namespace MenuConIconos
