/*
 * Lays a report's sections out over its data and paints them. ReportLayout::build walks the rows
 * in order, groups consecutive rows whose group fields match, and measures each band, growing text
 * controls, before placing it on a page or, in stream mode, on one long page. controlText turns a
 * control into its text (captions with %-fields expanded, formatted field values, counts or sums
 * over a band's row range) and is shared by measuring, painting, shrinkToFit and the exporters.
 * renderReport sets the device's page layout, paginates for the same orientation and paints each
 * page through drawControl in twips scaled to the device. shrinkToFit changes fonts and tops of
 * controls in place and is meant to run before layout.
 */
#include "platform/report/report_render.h"

#include "platform/core/spanish_format.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr int TextPadding = 15;  // twips between a text's box and its text
constexpr int PenWidth = 10;     // twips

bool isTextKind(const ReportControl& c)
{
    return c.kind() == ControlKind::Label || c.kind() == ControlKind::TextBox ||
           c.kind() == ControlKind::Function;
}

// Fonts are sized in twips, the painter's unit, so a text measures the same on every device.
QFont qfontOf(const ReportFont& f)
{
    QFont q(f.family);
    // Because the painter is scaled to twips, a pixel here is a twip; qMax keeps tiny or zero
    // sizes at 1.
    q.setPixelSize(qMax(1, qRound(f.pointSize * Twips::PerPoint)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

int textFlags(const ReportControl& c)
{
    // The same flags serve measuring in textHeight and drawing, so a grown box matches the drawn
    // text.
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    switch (c.alignment) {
    case Alignment::Left: flags |= Qt::AlignLeft; break;
    case Alignment::Right: flags |= Qt::AlignRight; break;
    case Alignment::Center: flags |= Qt::AlignHCenter; break;
    }
    return flags;
}

int textHeight(const ReportControl& c, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF fm(qfontOf(c.font));
    // The width between the paddings, at least 1; the 1e7 height leaves wrapping bounded only by
    // width.
    const qreal w = qMax(1, c.geometry.width() - 2 * TextPadding);
    return qCeil(fm.boundingRect(QRectF(0, 0, w, 1e7), textFlags(c), text).height());
}

// Any of the letters d, m, y, h, n or s in either case marks a date format: "dd/mm/yyyy" counts,
// "#,##0.00" does not.
bool isDateFormat(const QString& format)
{
    for (QChar ch : format) {
        const char c = ch.toLower().toLatin1();
        if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's')
            return true;
    }
    return false;
}

// Replaces %p (page), %P (page count), %d (date), %t (hh:mm), %i (title) and %% (a percent sign);
// with page 2 of 5, "Page %p of %P" gives "Page 2 of 5".
QString expandFields(const QString& caption, const Report& report, int page, int pages)
{
    if (!caption.contains(QLatin1Char('%')))
        return caption;
    // The report's fixed print date wins when valid, otherwise the current time is read.
    const QDateTime when = report.printDate.isValid() ? report.printDate : QDateTime::currentDateTime();
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        const QChar ch = caption.at(i);
        // A lone % at the very end is copied as it is.
        if (ch != QLatin1Char('%') || i + 1 == caption.size()) {
            out += ch;
            continue;
        }
        const QChar n = caption.at(i + 1);
        if (n == QLatin1Char('p')) out += QString::number(page);
        else if (n == QLatin1Char('P')) out += QString::number(pages);
        else if (n == QLatin1Char('d')) out += SpanishFormat::ddmmyyyy(when.date());
        else if (n == QLatin1Char('t')) out += when.time().toString(QStringLiteral("hh:mm"));
        else if (n == QLatin1Char('i')) out += report.title;
        else if (n == QLatin1Char('%')) out += QLatin1Char('%');
        else {
            // An unknown code such as "%x" keeps its % and lets the next character be copied on
            // the next pass, giving "%x".
            out += ch;
            continue;
        }
        // Skips the code letter just consumed.
        ++i;
    }
    return out;
}

// The one section of each kind the layout uses, or nullptr when the report has none or it is
// hidden, so build skips it.
struct Sections {
    const ReportSection *rh, *ph, *gh, *det, *gf, *pf, *rf;
    explicit Sections(const Report& r)
    {
        auto get = [&](SectionKind k) {
            const ReportSection* s = r.sectionOfKind(k);
            return s && s->visible ? s : nullptr;
        };
        rh = get(SectionKind::ReportHeader);
        ph = get(SectionKind::PageHeader);
        gh = get(SectionKind::GroupHeader);
        det = get(SectionKind::Detail);
        gf = get(SectionKind::GroupFooter);
        pf = get(SectionKind::PageFooter);
        rf = get(SectionKind::ReportFooter);
    }
};

// Sizes a band: its height grows by as much as its most grown control; a 300-twip section with a
// 200-twip control needing 450 becomes 550 high. controlHeights holds each control's drawn height
// by zero-based index.
PlacedBand measure(const Report& r, const ReportData& d, const ReportSection* s, int row, int first, int last)
{
    PlacedBand b;
    b.section = s;
    b.row = row;
    b.firstRow = first;
    b.lastRow = last;
    b.height = s->height;
    b.controlHeights.resize(s->controlCount());
    for (int i = 0; i < s->controlCount(); ++i) {
        const ReportControl& c = *s->control(i + 1);
        int h = c.geometry.height();
        // Only visible text controls marked canGrow are measured; a text never shrinks its control
        // below its set height.
        if (c.visible && c.canGrow && isTextKind(c))
            h = qMax(h, textHeight(c, controlText(r, d, c, b, 1, 1)));
        b.controlHeights[i] = h;
        b.height = qMax(b.height, s->height + h - c.geometry.height());
    }
    return b;
}

}  // namespace

ReportLayout ReportLayout::paginate(const Report& report, const ReportData& data)
{
    return build(report, data, true, report.orientation);
}

ReportLayout ReportLayout::paginate(const Report& report, const ReportData& data,
                                    QPageLayout::Orientation orientation)
{
    return build(report, data, true, orientation);
}

ReportLayout ReportLayout::stream(const Report& report, const ReportData& data)
{
    return build(report, data, false, report.orientation);
}

ReportLayout ReportLayout::build(const Report& r, const ReportData& d, bool paged,
                                 QPageLayout::Orientation orientation)
{
    ReportLayout layout;
    const Sections s(r);
    const int n = d.rowCount();
    // Page height in twips for the chosen orientation, which may differ from the report's own.
    const int pageHeight = r.pageSizeTwips(orientation).height();
    // The page footer is measured once with no row and the whole data range; that height is
    // reserved at the bottom of every page.
    const int footerHeight = s.pf ? measure(r, d, s.pf, -1, 0, n - 1).height : 0;
    // Stream layout has no bottom limit, so put never finds a band too tall.
    const int limit = paged ? pageHeight - r.bottomMargin - footerHeight : INT_MAX;

    int y = 0;
    bool pageHasBody = false;
    bool breakPending = false;
    // The row a page header is measured with: the row being placed when its page began, or -1 with
    // no data.
    int currentRow = n > 0 ? 0 : -1;

    // Sets the band's top to the running y and appends it to the last page.
    auto placeAt = [&](PlacedBand b) {
        b.top = y;
        y += b.height;
        layout.pages_.back().bands.push_back(std::move(b));
    };
    // Starts a page: y back at the top margin, pending break cleared, page header repeated.
    auto newPage = [&] {
        layout.pages_.emplace_back();
        y = r.topMargin;
        pageHasBody = false;
        breakPending = false;
        if (s.ph)
            placeAt(measure(r, d, s.ph, currentRow, 0, n - 1));
    };
    // keepWithNext is extra height that must also fit, so a group header is not left alone at a
    // page bottom.
    auto put = [&](const ReportSection* sec, int row, int first, int last, int keepWithNext) {
        PlacedBand b = measure(r, d, sec, row, first, last);
        // A break before is only taken when the page already has body bands, so it never yields an
        // empty page.
        if (paged && sec->newPageBefore && pageHasBody)
            breakPending = true;
        // A band too tall for an empty page is placed anyway, so an oversized band cannot loop on
        // new pages.
        if (paged && pageHasBody && (breakPending || y + b.height + keepWithNext > limit))
            newPage();
        placeAt(std::move(b));
        pageHasBody = true;
        // In stream mode this flag is set but never acted on, since newPage here needs paged.
        if (sec->newPageAfter)
            breakPending = true;
    };

    // The first page begins with the report header, and the page header follows it on that page.
    layout.pages_.emplace_back();
    y = r.topMargin;
    if (s.rh) {
        placeAt(measure(r, d, s.rh, currentRow, 0, n - 1));
        pageHasBody = true;
        // A report header asking for a page after it leaves page one to itself; newPage then puts
        // the page header on page two.
        breakPending = paged && s.rh->newPageAfter;
    }
    if (breakPending) {
        newPage();
    } else if (s.ph) {
        placeAt(measure(r, d, s.ph, currentRow, 0, n - 1));
    }

    // Compares each group field by its text; with no group fields every row is one group. Only
    // neighbours are compared, so values A, A, B, A give three groups.
    auto sameGroup = [&](int a, int b) {
        for (const QString& f : r.groupFields)
            if (d.value(a, f).toString() != d.value(b, f).toString())
                return false;
        return true;
    };
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && sameGroup(i, j))
            ++j;
        currentRow = i;
        if (s.gh) {
            // The group's first detail band height, so the header moves to a new page together
            // with its first row.
            const int keep = s.det ? measure(r, d, s.det, i, i, i).height : 0;
            // The header's range covers the whole group, so its Function controls total that
            // group.
            put(s.gh, i, i, j - 1, keep);
        }
        for (int k = i; k < j; ++k) {
            currentRow = k;
            if (s.det)
                put(s.det, k, k, k, 0);
        }
        if (s.gf)
            put(s.gf, i, i, j - 1, 0);
        i = j;
    }
    // With no rows this is row -1 and range 0 to -1, so counts show 0 and field values are empty.
    if (s.rf)
        put(s.rf, n - 1, 0, n - 1, 0);

    if (s.pf) {
        // One footer per page at the same fixed top, appended after the body bands; its row is -1,
        // so text boxes in it show nothing.
        if (paged) {
            for (ReportPage& p : layout.pages_) {
                PlacedBand b = measure(r, d, s.pf, -1, 0, n - 1);
                b.top = pageHeight - r.bottomMargin - footerHeight;
                p.bands.push_back(std::move(b));
            }
        } else {
            // Stream layout puts the footer once, after everything else.
            placeAt(measure(r, d, s.pf, -1, 0, n - 1));
        }
    }
    return layout;
}

QString formatReportValue(const DbValue& v, const QString& format)
{
    using K = DbValue::Kind;
    if (v.isNull())
        return format.isEmpty() || isDateFormat(format) ? QString() : SpanishFormat::formatNull(format);
    if (v.kind() == K::Date || v.kind() == K::DateTime) {
        if (format.isEmpty()) {
            const QDateTime dt = v.toDateTime();
            // A date-time with a time other than midnight shows date and time; a plain date or
            // midnight shows the date only.
            return v.kind() == K::DateTime && dt.time() != QTime(0, 0)
                       ? SpanishFormat::formatDateTime(dt, QStringLiteral("dd-mm-yyyy hh:nn:ss"))
                       : SpanishFormat::ddmmyyyy(v.toDate());
        }
        if (isDateFormat(format))
            return v.kind() == K::DateTime ? SpanishFormat::formatDateTime(v.toDateTime(), format)
                                           : SpanishFormat::formatDate(v.toDate(), format);
        // A date under a non-date format is shown as its plain text.
        return v.toString();
    }
    if (format.isEmpty()) {
        switch (v.kind()) {
        case K::Currency: return SpanishFormat::formatNumber(v.toCurrency(), QString());
        case K::Double: return SpanishFormat::formatNumber(v.toDouble(), QString());
        default: return v.toString();
        }
    }
    // A non-date value under a date format is read as a date and falls back to its text when that
    // date is invalid.
    if (isDateFormat(format)) {
        const QDate date = v.toDate();
        return date.isValid() ? SpanishFormat::formatDate(date, format) : v.toString();
    }
    switch (v.kind()) {
    case K::Currency: return SpanishFormat::formatNumber(v.toCurrency(), format);
    case K::Integer: return SpanishFormat::formatNumber(static_cast<qint64>(v.toInt64()), format);
    case K::Double: return SpanishFormat::formatNumber(v.toDouble(), format);
    case K::Text: {
        // Text is formatted as a number when amountOf yields an amount, and shown as it is
        // otherwise.
        const auto amount = amountOf(v);
        return amount ? SpanishFormat::formatNumber(*amount, format) : v.toString();
    }
    default: return v.toString();
    }
}

QString controlText(const Report& report, const ReportData& data, const ReportControl& c,
                    const PlacedBand& band, int pageNumber, int pageCount)
{
    switch (c.kind()) {
    case ControlKind::Label:
        return expandFields(c.caption, report, pageNumber, pageCount);
    case ControlKind::TextBox:
        // A band with no row (page footer, or a header over empty data) shows no field value.
        return band.row < 0 ? QString() : formatReportValue(data.value(band.row, c.dataField), c.dataFormat);
    case ControlKind::Function: {
        // -1 for an unknown field; value() then gives Null for every row.
        const int col = data.columnIndex(c.dataField);
        if (c.functionType == FunctionType::Count) {
            qint64 count = 0;
            // With an empty data field every row in the band's range counts; otherwise only
            // non-Null values, so rows 3 to 5 holding 10, Null, 2.5 count 2.
            for (int i = band.firstRow; i <= band.lastRow; ++i)
                if (c.dataField.isEmpty() || !data.value(i, col).isNull())
                    ++count;
            return SpanishFormat::formatNumber(count, c.dataFormat);
        }
        Currency total;
        // Sums every value amountOf turns into an amount over the band's range; other values are
        // skipped.
        for (int i = band.firstRow; i <= band.lastRow; ++i)
            if (const auto a = amountOf(data.value(i, col)))
                total += *a;
        return SpanishFormat::formatNumber(total, c.dataFormat);
    }
    default:
        return {};
    }
}

namespace {

const ReportSection* sectionOf(const Report& report, const ReportControl& control)
{
    // Finds the control's section by address, so it must be the very object held by the report;
    // nullptr when it is not.
    for (int i = 1; i <= report.sectionCount(); ++i) {
        const ReportSection* s = report.section(i);
        for (int k = 1; k <= s->controlCount(); ++k)
            if (s->control(k) == &control)
                return s;
    }
    return nullptr;
}

// The widest text the control shows anywhere in the report, measured on one line.
QString widestText(const Report& report, const ReportData& data, const ReportLayout& layout,
                   const ReportControl& control)
{
    const ReportSection* section = sectionOf(report, control);
    const QFontMetricsF fm(qfontOf(control.font));
    QString widest;
    qreal width = -1;
    // Looks at every band of the control's section across the layout, each with its own row and
    // range.
    for (const ReportPage& page : layout.pages())
        for (const PlacedBand& band : page.bands) {
            if (band.section != section)
                continue;
            const QString text = controlText(report, data, control, band, 1, layout.pageCount());
            // Measured as one unbroken line, the width the control needs to avoid wrapping.
            if (const qreal w = fm.horizontalAdvance(text); w > width) {
                width = w;
                widest = text;
            }
        }
    return widest;
}

}  // namespace

void shrinkToFit(Report& report, const ReportData& data, const std::vector<std::vector<ReportControl*>>& groups,
                 double minimumPointSize)
{
    // Each group shrinks together in steps of a quarter point, so members keep equal size
    // differences.
    constexpr double step = 0.25;
    struct Member {
        ReportControl* control;
        QString widest;
        ReportFont font;  // as it was
    };
    // The layout is built once, before any font changes; a control's texts do not depend on its
    // font.
    const ReportLayout layout = ReportLayout::stream(report, data);
    for (const std::vector<ReportControl*>& group : groups) {
        std::vector<Member> members;
        for (ReportControl* c : group)
            if (c && isTextKind(*c) && sectionOf(report, *c))
                members.push_back({c, widestText(report, data, layout, *c), c->font});
        const auto fit = [&] {
            for (const Member& m : members)
                if (QFontMetricsF(qfontOf(m.control->font)).horizontalAdvance(m.widest)
                    > m.control->geometry.width() - 2 * TextPadding)
                    return false;
            return true;
        };
        // The first member's size decides when the minimum is reached; from 10 points a minimum of
        // 9.5 allows at most two steps.
        while (!members.empty() && !fit() && members.front().control->font.pointSize - step >= minimumPointSize)
            for (Member& m : members)
                m.control->font.pointSize -= step;
        for (Member& m : members) {
            // The ascent lost by the smaller font; moving the top down by it keeps the text's
            // baseline where it was.
            const qreal drop =
                QFontMetricsF(qfontOf(m.font)).ascent() - QFontMetricsF(qfontOf(m.control->font)).ascent();
            m.control->geometry.setTop(m.control->geometry.top() + qRound(drop));
        }
    }
}

namespace {

Qt::PenStyle penStyleOf(BorderStyle s)
{
    switch (s) {
    case BorderStyle::Solid: return Qt::SolidLine;
    case BorderStyle::Dash: return Qt::DashLine;
    case BorderStyle::Dot: return Qt::DotLine;
    // Other styles draw no border.
    default: return Qt::NoPen;
    }
}

void setBorderPen(QPainter& p, const ReportControl& c)
{
    if (c.borderStyle == BorderStyle::Transparent)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(c.borderColor, PenWidth, penStyleOf(c.borderStyle)));
}

QRectF alignedIn(const QRectF& box, QSizeF size, int alignment)
{
    // Reads alignment as a 3 by 3 grid clamped to 0 to 8: column alignment % 3, row alignment / 3,
    // so 5 is right and vertically centred.
    const int col = qBound(0, alignment, 8) % 3;
    const int row = qBound(0, alignment, 8) / 3;
    // The free space times column / 2: none for left, half for centre, all for right.
    const qreal x = box.left() + (box.width() - size.width()) * col / 2.0;
    const qreal y = box.top() + (box.height() - size.height()) * row / 2.0;
    return QRectF(QPointF(x, y), size);
}

// A text that does not grow shows the whole lines of its wrapped text that its box holds. When the
// text needs more, the last line shown ends in "…" with as much of the rest as fits: a line cut by
// the box's edge would leave the tops of its letters over the text placed below. A box lower than
// one line still shows its first line, cut. Lines are broken and placed as QPainter::drawText does.
void drawFixedText(QPainter& p, const QRectF& box, int flags, const QString& text)
{
    QString t = text;
    // Line breaks become Unicode line separators so QTextLayout breaks there as drawText would.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetricsF fm(p.font());
    struct Line {
        int start, length;
        qreal top, bottom;
    };
    std::vector<Line> lines;
    QTextLayout layout(t, p.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(box.width());
        y = qCeil(y + fm.leading());  // drawText puts each line on a whole unit
        lines.push_back({l.textStart(), l.textLength(), y, y + l.height()});
        y += l.height();
    }
    layout.endLayout();
    std::size_t fit = 0;
    // Counts the lines that lie wholly within the box's height.
    while (fit < lines.size() && lines[fit].bottom <= box.height())
        ++fit;
    // When everything fits, the text is drawn as a whole, exactly as for a growing control.
    if (fit == lines.size()) {
        p.drawText(box, flags, text);
        return;
    }
    // Each line on its own at its place; drawText starts a text one leading below its top.
    const int oneLine = (flags & ~Qt::TextWordWrap) | Qt::TextSingleLine;
    const int leading = qCeil(fm.leading());
    // At least one line is drawn, even when none fits whole.
    const std::size_t shown = std::max<std::size_t>(fit, 1);
    for (std::size_t i = 0; i < shown; ++i) {
        QString s = i + 1 < shown ? t.mid(lines[i].start, lines[i].length)
                                  : fm.elidedText(t.mid(lines[i].start).replace(QChar::LineSeparator, QLatin1Char(' ')),
                                                  Qt::ElideRight, box.width());
        // Trailing spaces are cut so right and centred alignment place the visible letters.
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        const QRectF line(box.left(), box.top() + lines[i].top - leading, box.width(),
                          lines[i].bottom - lines[i].top + leading);
        p.drawText(line, oneLine, s);
    }
}

void drawControl(QPainter& p, const Report& r, const ReportData& d, const ReportControl& c,
                 const PlacedBand& band, int height, int page, int pages)
{
    // x is shifted by the left margin, y is relative to the band's top, and the height is the
    // grown height from the layout.
    const QRectF rc(r.leftMargin + c.geometry.x(), band.top + c.geometry.y(), c.geometry.width(), height);
    const bool opaque = c.backStyle == BackStyle::Opaque;
    switch (c.kind()) {
    case ControlKind::Label:
    case ControlKind::TextBox:
    case ControlKind::Function: {
        if (opaque)
            p.fillRect(rc, c.backColor);
        if (c.borderStyle != BorderStyle::Transparent) {
            setBorderPen(p, c);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rc);
        }
        const QString text = controlText(r, d, c, band, page, pages);
        if (text.isEmpty())
            break;
        p.save();
        // Clipping keeps text, even a grown one, inside its control's rectangle.
        p.setClipRect(rc);
        p.setFont(qfontOf(c.font));
        p.setPen(c.foreColor);
        // Padding is horizontal only; the text starts at the box's top.
        const QRectF box = rc.adjusted(TextPadding, 0, -TextPadding, 0);
        // A growing control's box was already sized to its text, so plain wrapped drawing fills
        // it.
        if (c.canGrow)
            p.drawText(box, textFlags(c), text);
        else
            drawFixedText(p, box, textFlags(c), text);
        p.restore();
        break;
    }
    case ControlKind::Shape: {
        QRectF s = rc;
        // Square kinds use the largest square centred in the control.
        if (c.shape == ShapeKind::Square || c.shape == ShapeKind::Circle || c.shape == ShapeKind::RoundedSquare) {
            const qreal side = qMin(rc.width(), rc.height());
            s = QRectF(rc.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        }
        setBorderPen(p, c);
        p.setBrush(opaque ? QBrush(c.backColor) : QBrush(Qt::NoBrush));
        switch (c.shape) {
        case ShapeKind::Oval:
        case ShapeKind::Circle: p.drawEllipse(s); break;
        case ShapeKind::RoundedRectangle:
        // Corner radii are 12 percent of the shape's width and height.
        case ShapeKind::RoundedSquare: p.drawRoundedRect(s, 12, 12, Qt::RelativeSize); break;
        default: p.drawRect(s); break;
        }
        break;
    }
    case ControlKind::Line:
        if (c.borderStyle == BorderStyle::Transparent)
            break;
        setBorderPen(p, c);
        // A slash runs from bottom-left to top-right; any other slant draws a backslash.
        if (c.lineSlant == LineSlant::Slash)
            p.drawLine(rc.bottomLeft(), rc.topRight());
        else
            p.drawLine(rc.topLeft(), rc.bottomRight());
        break;
    case ControlKind::Image: {
        if (opaque)
            p.fillRect(rc, c.backColor);
        if (!c.picture.isNull()) {
            p.save();
            p.setClipRect(rc);
            QSizeF natural(c.picture.width(), c.picture.height());
            const int dpm = c.picture.dotsPerMeterX();
            // Dots per metre to dots per inch: 3780 gives about 96; an image without resolution
            // counts as 96 dpi.
            const double dpi = dpm > 0 ? dpm * 0.0254 : 96.0;
            natural *= Twips::PerInch / dpi;
            QRectF target;
            // Stretch fills the control; Zoom keeps the aspect ratio inside it; any other mode
            // keeps the natural size, aligned and clipped.
            if (c.sizeMode == SizeMode::Stretch)
                target = rc;
            else if (c.sizeMode == SizeMode::Zoom)
                target = alignedIn(rc, natural.scaled(rc.size(), Qt::KeepAspectRatio), c.pictureAlignment);
            else
                target = alignedIn(rc, natural, c.pictureAlignment);
            p.drawImage(target, c.picture);
            p.restore();
        }
        // The border is drawn after the picture so it stays on top.
        if (c.borderStyle != BorderStyle::Transparent) {
            setBorderPen(p, c);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rc);
        }
        break;
    }
    }
}

}  // namespace

void renderPages(const Report& r, const ReportData& d, const ReportLayout& layout, QPainter& p,
                 QPagedPaintDevice& device)
{
    const int pages = layout.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The device starts with a page, so a new one is asked for only from the second page on.
        if (i > 0)
            device.newPage();
        p.save();
        // Scales by dots per inch over twips per inch, so every coordinate after this is in twips.
        p.scale(device.logicalDpiX() / double(Twips::PerInch), device.logicalDpiY() / double(Twips::PerInch));
        p.setRenderHint(QPainter::Antialiasing);
        for (const PlacedBand& band : layout.pages()[i].bands) {
            const ReportSection& s = *band.section;
            for (int k = 0; k < s.controlCount(); ++k) {
                const ReportControl& c = *s.control(k + 1);
                if (c.visible)
                    drawControl(p, r, d, c, band, band.controlHeights[k], i + 1, pages);
            }
        }
        p.restore();
    }
}

QPageLayout pageLayoutOf(const Report& r, QPageLayout::Orientation orientation)
{
    // Zero device margins, because the layout applies the report's own margins itself.
    return QPageLayout(r.pageSize, orientation, QMarginsF(0, 0, 0, 0));
}

bool renderReport(const Report& r, const ReportData& d, QPagedPaintDevice& device, QString* error)
{
    return renderReport(r, d, device, r.orientation, error);
}

bool renderReport(const Report& r, const ReportData& d, QPagedPaintDevice& device,
                  QPageLayout::Orientation orientation, QString* error)
{
    // Set before painting starts, so the device pages have the size the layout was paginated for.
    device.setPageLayout(pageLayoutOf(r, orientation));
    const ReportLayout layout = ReportLayout::paginate(r, d, orientation);
    QPainter p;
    // A device that refuses the painter gets nothing drawn and the call reports failure.
    if (!p.begin(&device)) {
        if (error)
            *error = QStringLiteral("No se puede escribir el informe en la salida elegida.");
        return false;
    }
    renderPages(r, d, layout, p, device);
    // end() finishing the output is part of success; a failure here is reported separately.
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("No se ha podido terminar el informe.");
        return false;
    }
    return true;
}
