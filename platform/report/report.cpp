/*
 * Builds the report model. Sections own their controls and the report owns its sections, both
 * through vectors of unique_ptr, so references returned by the add functions stay valid as more
 * objects are added. supports() decides from the control's kind which properties apply, and every
 * setter goes through setIf, so code can call any setter on any control and just get false.
 * Lookups go by number from 1 or by name ignoring case, with const overloads forwarding to the
 * non-const ones. The constructor seeds the three export formats, and the page size is converted
 * from points to twips.
 */
#include "platform/report/report.h"

#include <stdexcept>

ReportControl::ReportControl(ControlKind kind, QString name, QRect geometry)
    : geometry(geometry), kind_(kind), name_(std::move(name))
{
}

bool ReportControl::supports(ControlProperty p) const
{
    using P = ControlProperty;
    // Label, TextBox and Function draw text, so they alone take the font, colour, alignment and
    // growth properties.
    const bool text = kind_ == ControlKind::Label || kind_ == ControlKind::TextBox ||
                      kind_ == ControlKind::Function;
    switch (p) {
    case P::ForeColor:
    case P::Alignment:
    case P::Font:
    case P::CanGrow:
        return text;
    case P::BackColor:
    case P::BackStyle:
        return text || kind_ == ControlKind::Shape || kind_ == ControlKind::Image;
    case P::BorderColor:
    case P::BorderStyle:
        // Every kind, Line and Image included, has a border.
        return true;
    case P::Caption:
        return kind_ == ControlKind::Label;
    case P::DataField:
    case P::DataMember:
    case P::DataFormat:
        return kind_ == ControlKind::TextBox || kind_ == ControlKind::Function;
    case P::Picture:
        return kind_ == ControlKind::Image;
    }
    // Reached only for a value outside the enumerators, since the switch handles each one.
    return false;
}

namespace {
// T must be the same for the field and the value. For example, setItalic passes font.italic and a
// bool, and is refused for a Shape because Shape lacks the Font property.
template <class T>
bool setIf(ReportControl& c, ControlProperty p, T& field, const T& value)
{
    if (!c.supports(p))
        return false;
    field = value;
    return true;
}
}  // namespace

bool ReportControl::setForeColor(const QColor& v) { return setIf(*this, ControlProperty::ForeColor, foreColor, v); }
bool ReportControl::setBackColor(const QColor& v) { return setIf(*this, ControlProperty::BackColor, backColor, v); }
bool ReportControl::setBackStyle(BackStyle v) { return setIf(*this, ControlProperty::BackStyle, backStyle, v); }
bool ReportControl::setBorderColor(const QColor& v) { return setIf(*this, ControlProperty::BorderColor, borderColor, v); }
bool ReportControl::setBorderStyle(BorderStyle v) { return setIf(*this, ControlProperty::BorderStyle, borderStyle, v); }
bool ReportControl::setAlignment(Alignment v) { return setIf(*this, ControlProperty::Alignment, alignment, v); }
bool ReportControl::setItalic(bool v) { return setIf(*this, ControlProperty::Font, font.italic, v); }
bool ReportControl::setDataMember(const QString& v) { return setIf(*this, ControlProperty::DataMember, dataMember, v); }

ReportSection::ReportSection(SectionKind kind, QString name, int height)
    : height(height), kind_(kind), name_(std::move(name))
{
}

ReportControl& ReportSection::add(ControlKind kind, const QString& name, QRect geometry)
{
    controls_.push_back(std::make_unique<ReportControl>(kind, name, geometry));
    return *controls_.back();
}

ReportControl& ReportSection::addLabel(const QString& name, QRect geometry, const QString& caption)
{
    ReportControl& c = add(ControlKind::Label, name, geometry);
    c.caption = caption;
    return c;
}

ReportControl& ReportSection::addTextBox(const QString& name, QRect geometry, const QString& dataField,
                                         const QString& dataFormat)
{
    ReportControl& c = add(ControlKind::TextBox, name, geometry);
    c.dataField = dataField;
    c.dataFormat = dataFormat;
    return c;
}

ReportControl& ReportSection::addFunction(const QString& name, QRect geometry, const QString& dataField,
                                          FunctionType type, const QString& dataFormat)
{
    ReportControl& c = add(ControlKind::Function, name, geometry);
    c.dataField = dataField;
    c.functionType = type;
    c.dataFormat = dataFormat;
    return c;
}

ReportControl& ReportSection::addShape(const QString& name, QRect geometry, ShapeKind shape)
{
    ReportControl& c = add(ControlKind::Shape, name, geometry);
    c.shape = shape;
    // Shapes and lines start with a solid border instead of the Transparent default every control
    // starts with.
    c.borderStyle = BorderStyle::Solid;
    return c;
}

ReportControl& ReportSection::addLine(const QString& name, QRect geometry)
{
    ReportControl& c = add(ControlKind::Line, name, geometry);
    c.borderStyle = BorderStyle::Solid;
    return c;
}

ReportControl& ReportSection::addImage(const QString& name, QRect geometry, const QImage& picture)
{
    ReportControl& c = add(ControlKind::Image, name, geometry);
    c.picture = picture;
    return c;
}

ReportControl* ReportSection::control(int number)
{
    // With 3 controls, numbers 1 to 3 map to controls_[0] to controls_[2], and 0 or 4 give
    // nullptr.
    return number >= 1 && number <= controlCount() ? controls_[number - 1].get() : nullptr;
}

const ReportControl* ReportSection::control(int number) const
{
    // The non-const lookup only reads, so the const overload reuses it rather than repeating the
    // range check.
    return const_cast<ReportSection*>(this)->control(number);
}

ReportControl* ReportSection::control(const QString& name)
{
    // Names are not checked for uniqueness when added, so among names equal apart from case, the
    // one added first is found.
    for (auto& c : controls_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

const ReportControl* ReportSection::control(const QString& name) const
{
    return const_cast<ReportSection*>(this)->control(name);
}

Report::Report()
{
    exportFormats.push_back({QStringLiteral("Pdf"), ExportFormat::Kind::Pdf,
                             QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("*.pdf"), {}});
    // The page holds the two marker comments where the export puts the title and the body.
    exportFormats.push_back(
        {QStringLiteral("Html"), ExportFormat::Kind::Html, QStringLiteral("Página web (*.htm *.html)"),
         QStringLiteral("*.htm"),
         QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>%1</TITLE>\r\n</HEAD>\r\n<BODY>\r\n%2\r\n</BODY>\r\n</HTML>")
             .arg(TemplateTitle, TemplateBody)});
    exportFormats.push_back({QStringLiteral("Txt"), ExportFormat::Kind::Text,
                             QStringLiteral("Texto (*.txt)"), QStringLiteral("*.txt"), {}});
}

ReportSection& Report::addSection(SectionKind kind, const QString& name, int height)
{
    // Throws before anything is added, so a second section of the same kind leaves the report
    // unchanged.
    if (sectionOfKind(kind))
        throw std::logic_error("a report has one section of each kind");
    sections_.push_back(std::make_unique<ReportSection>(kind, name, height));
    return *sections_.back();
}

ReportSection* Report::section(int number)
{
    return number >= 1 && number <= sectionCount() ? sections_[number - 1].get() : nullptr;
}

const ReportSection* Report::section(int number) const
{
    return const_cast<Report*>(this)->section(number);
}

ReportSection* Report::section(const QString& name)
{
    for (auto& s : sections_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

const ReportSection* Report::section(const QString& name) const
{
    return const_cast<Report*>(this)->section(name);
}

const ReportSection* Report::sectionOfKind(SectionKind kind) const
{
    for (const auto& s : sections_)
        if (s->kind() == kind)
            return s.get();
    return nullptr;
}

QSize Report::pageSizeTwips(QPageLayout::Orientation o) const
{
    // Example: A4 is 595 by 842 points, which gives 11900 by 16840 twips in portrait and 16840 by
    // 11900 in landscape after the swap.
    const QSizeF pt = pageSize.size(QPageSize::Point);
    QSize t(qRound(pt.width() * Twips::PerPoint), qRound(pt.height() * Twips::PerPoint));
    if (o == QPageLayout::Landscape)
        t.transpose();
    return t;
}

int Report::bandWidth(QPageLayout::Orientation o) const
{
    // A set width is used as given, whatever the margins. Otherwise, for A4 portrait with the
    // default 720-twip margins, the result is 11900 − 720 − 720 = 10460.
    return width > 0 ? width : pageSizeTwips(o).width() - leftMargin - rightMargin;
}
