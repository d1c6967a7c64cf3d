/*
 * Renders a report into a paint device that only records text, so a test can see each text's box
 * and the clip it was drawn in. TextosCortados then lists the texts that run past their clip
 * sideways. Paginas counts the renderer's newPage calls and switches MotorTextos's guardar on for
 * the requested page only. Every page is laid out and drawn, but only that one page's texts are
 * kept.
 */
#include "tests/support/textos_dibujados.h"

#include "platform/report/report_render.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextItem>

namespace {

// Keeps the texts of the pages it is asked for and draws nothing.
class MotorTextos : public QPaintEngine {
public:
    MotorTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Texts of the other pages still reach this point and are dropped.
        if (!guardar)
            return;
        // With every feature the painter hands over its own coordinates: the page's twips.
        const QRectF caja(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // The box above runs from ascent above the baseline point p to descent below it: y 1000,
        // ascent 150 and descent 40 give 850..1040. The frame is the clip's bounds, or an empty
        // rect when no clip is set, and TextosCortados skips those.
        const QRectF marco = painter()->hasClipping() ? painter()->clipBoundingRect() : QRectF();
        textos.push_back({item.text(), caja, marco});
    }

    bool guardar = true;
    std::vector<TextoDibujado> textos;
};

class Grabador : public QPaintDevice {
public:
    // The engine is a mutable member because Qt asks for it through a const method.
    QPaintEngine* paintEngine() const override { return &motor; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 10000;
        case PdmHeight: return 14000;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 1200;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
    mutable MotorTextos motor;
};

// The pages are counted by the renderer's calls for a new one.
class Paginas : public QPdfWriter {
public:
    // The writer only supplies newPage to the renderer; the painter draws on Grabador, not on this
    // file.
    Paginas(const QString& fichero, MotorTextos& motor, int pagina)
        : QPdfWriter(fichero), motor_(motor), pagina_(pagina)
    {
        setResolution(1200);
        // The first page needs no newPage, so counting starts at 1 and page 1 is kept from the
        // start. For pagina 3, the first call makes actual_ 2 (dropped), the second 3 (kept) and
        // the third 4 (dropped again).
        motor_.guardar = pagina_ == 1;
    }
    bool newPage() override
    {
        ++actual_;
        motor_.guardar = actual_ == pagina_;
        return true;
    }

private:
    MotorTextos& motor_;
    int pagina_;
    int actual_ = 1;
};

}  // namespace

std::vector<TextoDibujado> TextosDibujados(const Report& informe, const ReportData& filas, int pagina)
{
    QTemporaryDir dir;
    Grabador grabador;
    Paginas paginas(dir.filePath(QStringLiteral("nada.pdf")), grabador.motor, pagina);
    // The layout is streamed from the rows and then drawn page by page. The temporary folder gives
    // the writer a file name and is removed on return.
    const ReportLayout layout = ReportLayout::stream(informe, filas);
    QPainter p(&grabador);
    renderPages(informe, filas, layout, p, paginas);
    p.end();
    return grabador.motor.textos;
}

QStringList TextosCortados(const std::vector<TextoDibujado>& textos)
{
    QStringList r;
    for (const TextoDibujado& t : textos) {
        if (t.marco.isEmpty())
            continue;
        // Only the sides are checked, with 1 twip of slack: a box at 100..260 in a frame at
        // 100..258 is listed, while one at 100..259 is not.
        if (t.caja.left() < t.marco.left() - 1 || t.caja.right() > t.marco.right() + 1)
            r << QStringLiteral("«%1» caja %2..%3 marco %4..%5")
                     .arg(t.texto)
                     .arg(t.caja.left(), 0, 'f', 0)
                     .arg(t.caja.right(), 0, 'f', 0)
                     .arg(t.marco.left(), 0, 'f', 0)
                     .arg(t.marco.right(), 0, 'f', 0);
    }
    return r;
}
