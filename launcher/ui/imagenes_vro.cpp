/*
 * Draws every launcher picture at run time with QPainter into pixmaps of the requested size. Item
 * looks up its banner in kItems and paints a rounded card, a tinted band as wide as the card is
 * high, an emblem chosen by the same index, a bold name shrunk until it fits, and a description.
 * Fondo paints an opaque background, while the other pictures start from Lienzo's transparent
 * canvas. Icono gathers Marca at four sizes.
 */
#include "launcher/ui/imagenes_vro.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <array>
#include <cmath>

namespace ImagenesVro {

namespace {

struct Banner {
    const char* nombre;
    const char* descripcion;
    QColor color;
};

// Indexed by Item's argument: the order here, not the program list used by the repair, decides
// which banner an index shows.
const std::array<Banner, 6> kItems{{
    {"Mazerine", "Presupuestos e IVA", QColor(38, 110, 160)},
    {"Nevoria", "Impuesto sobre la Renta", QColor(46, 132, 84)},
    {"Cobrix", "Facturación de la asesoría", ColorMarca},
    {"Duvalis", "Impuesto sobre Sociedades", QColor(196, 122, 24)},
    {"Copias de Seguridad", "Guardar y recuperar los datos", QColor(84, 92, 104)},
    {"Reparar Bases de Datos", "Reparar y compactar los datos", QColor(84, 92, 104)},
}};

QPixmap Lienzo(QSize tam)
{
    QPixmap p(tam);
    p.fill(Qt::transparent);
    return p;
}

// The emblem of each item in a circle of radius r at c: a bar chart, a house, an invoice, a
// building, a disk and a wrench.
void Emblema(QPainter& g, int item, QPointF c, qreal r, const QColor& color)
{
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawEllipse(c, r, r);
    g.setBrush(Qt::white);
    g.setPen(Qt::NoPen);
    // Each emblem is laid out in sixths of the radius, keeping roughly within half the radius of
    // the centre: a banner 72 high gives r = 24.48 and u = 4.08.
    const qreal u = r / 6.0;
    switch (item) {
    case 0:
        // Three bars 2u apart, 1.5u, 2.7u and 3.9u tall, all ending at c.y + 2.5u.
        for (int i = 0; i < 3; ++i)
            g.drawRect(QRectF(c.x() - 2.7 * u + i * 2 * u, c.y() + 2.5 * u - (1.5 + i * 1.2) * u, 1.4 * u,
                              (1.5 + i * 1.2) * u));
        break;
    case 1: {
        QPainterPath casa;
        casa.moveTo(c.x() - 3 * u, c.y());
        casa.lineTo(c.x(), c.y() - 3 * u);
        casa.lineTo(c.x() + 3 * u, c.y());
        casa.lineTo(c.x() + 2 * u, c.y());
        casa.lineTo(c.x() + 2 * u, c.y() + 2.5 * u);
        casa.lineTo(c.x() - 2 * u, c.y() + 2.5 * u);
        casa.lineTo(c.x() - 2 * u, c.y());
        casa.closeSubpath();
        g.drawPath(casa);
        break;
    }
    case 2:
        g.drawRect(QRectF(c.x() - 2.2 * u, c.y() - 3 * u, 4.4 * u, 6 * u));
        // The invoice lines are drawn in the circle's colour over the white sheet, at least one
        // pixel wide.
        g.setPen(QPen(color, std::max(1.0, u * 0.5)));
        for (int i = 0; i < 3; ++i)
            g.drawLine(QPointF(c.x() - 1.4 * u, c.y() - 1.6 * u + i * 1.5 * u),
                       QPointF(c.x() + 1.4 * u, c.y() - 1.6 * u + i * 1.5 * u));
        break;
    case 3:
        g.drawRect(QRectF(c.x() - 2.5 * u, c.y() - 3 * u, 2.4 * u, 5.5 * u));
        g.drawRect(QRectF(c.x() + 0.3 * u, c.y() - 1 * u, 2.2 * u, 3.5 * u));
        break;
    case 4:
        g.drawRoundedRect(QRectF(c.x() - 3 * u, c.y() - 3 * u, 6 * u, 6 * u), u * 0.6, u * 0.6);
        g.setBrush(color);
        // The shutter and the label are cut out by painting in the circle's colour over the white
        // square.
        g.drawRect(QRectF(c.x() - 1.6 * u, c.y() - 3 * u, 3.2 * u, 2 * u));
        g.drawRect(QRectF(c.x() - 2 * u, c.y() + 0.5 * u, 4 * u, 2.5 * u));
        break;
    // Any item other than 0 to 4 draws the wrench: a thick handle, a white head, and a smaller
    // disc in the circle's colour, offset to open its jaw.
    default: {
        g.setPen(QPen(Qt::white, 1.4 * u, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(c.x() - 2.2 * u, c.y() + 2.2 * u), QPointF(c.x() + 0.8 * u, c.y() - 0.8 * u));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QPointF(c.x() + 1.4 * u, c.y() - 1.4 * u), 1.8 * u, 1.8 * u);
        g.setBrush(color);
        g.drawEllipse(QPointF(c.x() + 2.1 * u, c.y() - 2.1 * u), 1.0 * u, 1.0 * u);
        break;
    }
    }
}

}  // namespace

QPixmap Item(int item, QSize tam)
{
    // The index is clamped to 0..5, so at() never throws; 9 gives the repair banner.
    const Banner& b = kItems.at(static_cast<std::size_t>(std::clamp(item, 0, 5)));
    QPixmap p = Lienzo(tam);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, tam.width() - 1.0, tam.height() - 1.0);
    QLinearGradient fondo(r.topLeft(), r.bottomLeft());
    fondo.setColorAt(0, Qt::white);
    fondo.setColorAt(1, QColor(236, 238, 242));
    g.setPen(QPen(QColor(200, 204, 212), 1));
    g.setBrush(fondo);
    g.drawRoundedRect(r, 6, 6);
    // The coloured band on the left with the emblem.
    const qreal banda = tam.height();
    QPainterPath izquierda;
    izquierda.addRoundedRect(QRectF(r.left(), r.top(), banda, r.height()), 6, 6);
    g.setPen(Qt::NoPen);
    g.setBrush(b.color.lighter(175));
    g.drawPath(izquierda);
    Emblema(g, item, QPointF(r.left() + banda / 2, r.center().y()), banda * 0.34, b.color);

    const QRectF texto(r.left() + banda + 10, r.top() + 6, r.width() - banda - 16, r.height() - 12);
    QFont nombre(QStringLiteral("DejaVu Sans"));
    // Names take 30% of the height for the programs (72 gives 21 px) and 20.5% for the two tools
    // (14 px).
    nombre.setPixelSize(item < 4 ? int(tam.height() * 0.30) : int(tam.height() * 0.205));
    nombre.setBold(true);
    g.setPen(b.color.darker(115));
    QString titulo = QString::fromUtf8(b.nombre);
    // Only items 0 and 2 get the year suffix.
    if (item < 4)
        titulo += item == 1 || item == 3 ? QString() : QStringLiteral(" 2023");
    // The name fits the banner whatever font stands in.
    while (nombre.pixelSize() > 8 && QFontMetricsF(nombre).horizontalAdvance(titulo) > texto.width())
        nombre.setPixelSize(nombre.pixelSize() - 1);
    g.setFont(nombre);
    // The name sits at the bottom of the top 58% of the text area. The description starts 62%
    // down: with TamBanner the area is 59 high, so that is about 36.6 px.
    g.drawText(texto.adjusted(0, 0, 0, -texto.height() * 0.42), Qt::AlignLeft | Qt::AlignBottom, titulo);
    QFont desc(QStringLiteral("DejaVu Sans"));
    desc.setPixelSize(std::max(9, int(tam.height() * 0.16)));
    g.setFont(desc);
    g.setPen(QColor(80, 84, 92));
    g.drawText(texto.adjusted(0, texto.height() * 0.62, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString::fromUtf8(b.descripcion));
    return p;
}

QPixmap Fondo(QSize tam)
{
    QPixmap p(tam);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, tam.height());
    grad.setColorAt(0, QColor(250, 250, 252));
    grad.setColorAt(1, QColor(226, 229, 236));
    g.fillRect(p.rect(), grad);
    // A band at the top and a thin line in the suite's colour under it.
    g.fillRect(QRect(0, 0, tam.width(), 70), QColor(255, 255, 255));
    g.fillRect(QRect(0, 70, tam.width(), 2), ColorMarca);
    // Soft arcs in the lower right corner.
    g.setPen(QPen(QColor(178, 34, 69, 22), 18));
    g.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i)
        g.drawEllipse(QPointF(tam.width() + 20, tam.height() + 40), 150.0 + i * 60, 150.0 + i * 60);
    return p;
}

QPixmap Marca(QSize tam)
{
    QPixmap p = Lienzo(tam);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal w = tam.width(), h = tam.height();
    g.setPen(Qt::NoPen);
    g.setBrush(ColorMarca);
    g.drawRoundedRect(QRectF(0, 0, w, h), w * 0.18, h * 0.18);
    // An "F" of three bars.
    g.setBrush(Qt::white);
    g.drawRect(QRectF(w * 0.28, h * 0.2, w * 0.14, h * 0.6));
    g.drawRect(QRectF(w * 0.28, h * 0.2, w * 0.46, h * 0.13));
    g.drawRect(QRectF(w * 0.28, h * 0.44, w * 0.34, h * 0.12));
    return p;
}

QPixmap Conmemorativa(QSize tam)
{
    QPixmap p = Lienzo(tam);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF c(tam.width() / 2.0, tam.height() / 2.0);
    // Half the shorter side less one pixel, so the outer points stay inside the canvas.
    const qreal r = std::min(tam.width(), tam.height()) / 2.0 - 1;
    // A rosette: a ring of twelve points around a disc.
    QPainterPath estrella;
    // 24 vertices 15° apart alternate between r and 0.82r, which gives twelve points.
    for (int i = 0; i < 24; ++i) {
        const qreal a = i * M_PI / 12.0;
        const qreal rr = i % 2 ? r * 0.82 : r;
        const QPointF q(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        i ? estrella.lineTo(q) : estrella.moveTo(q);
    }
    estrella.closeSubpath();
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(214, 170, 64));
    g.drawPath(estrella);
    g.setBrush(ColorMarca);
    g.drawEllipse(c, r * 0.68, r * 0.68);
    // A five-pointed star in the middle.
    QPainterPath cinco;
    // Ten vertices 36° apart, starting straight up, alternate between an outer 0.52r and an inner
    // 0.22r.
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5.0;
        const qreal rr = i % 2 ? r * 0.22 : r * 0.52;
        const QPointF q(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        i ? cinco.lineTo(q) : cinco.moveTo(q);
    }
    cinco.closeSubpath();
    g.setBrush(Qt::white);
    g.drawPath(cinco);
    return p;
}

QIcon Icono()
{
    QIcon icono;
    // The mark is drawn at 16, 32, 48 and 64 pixels, so the icon holds a drawn pixmap at each of
    // these sizes.
    for (int lado : {16, 32, 48, 64})
        icono.addPixmap(Marca(QSize(lado, lado)));
    return icono;
}

}  // namespace ImagenesVro
