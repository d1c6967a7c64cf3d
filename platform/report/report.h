#pragma once
// The banded report: a page layout, numbered sections of the usual kinds and named controls,
// with every position and size in twips (1440 to the inch, 567 to the centimetre; 15 twips are
// one pixel of a 96 dpi screen).
//
// A listing builds its report once in code, hands it its rows (report_data.h) and shows, prints
// or exports it (report_render.h, report_export.h, print_service.h). Example, a list of clients
// with a total:
//
//     Report r;
//     r.title = QStringLiteral("Listado de clientes");
//     ReportSection& pag = r.addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 600);
//     pag.addLabel(QStringLiteral("LbTitulo"), {0, 0, 9000, 300}, r.title).font.bold = true;
//     ReportSection& det = r.addSection(SectionKind::Detail, QStringLiteral("Detalle"), 260);
//     det.addTextBox(QStringLiteral("Texto1"), {0, 0, 1200, 240}, QStringLiteral("Codigo"));
//     det.addTextBox(QStringLiteral("Texto2"), {1300, 0, 5000, 240}, QStringLiteral("Nombre"))
//         .canGrow = true;
//     ReportSection& pie = r.addSection(SectionKind::ReportFooter, QStringLiteral("PieInforme"), 300);
//     pie.addFunction(QStringLiteral("FuncionTotal"), {6400, 0, 1600, 240},
//                     QStringLiteral("Importe"), FunctionType::Sum, QStringLiteral("#,##0.00"))
//         .alignment = Alignment::Right;
//     ReportSection& pp = r.addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 300);
//     pp.addLabel(QStringLiteral("LbPagina"), {0, 0, 9000, 240}, QStringLiteral("Página %p de %P"));
//
// Sections are numbered from 1 in the order they are added and are also found by name without
// regard to case; a report has at most one section of each kind (one group level, whose key is
// `groupFields`). Controls are numbered from 1 within their section and found by name the same way.
//
// Label captions may hold these fields, replaced when the report is drawn: "%p" page number,
// "%P" page count, "%d" print date (dd-mm-yyyy), "%t" print time (hh:mm), "%i" the report's title,
// "%%" a percent sign. Any other "%" stays as it is.
//
// The layer holds no business rule; the listings' layouts are code of their own libraries.

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Twips {
constexpr int PerInch = 1440;
constexpr int PerPoint = 20;
// Twips at a resolution given in dots per inch, and back.
inline double toDots(double twips, double dpi) { return twips * dpi / PerInch; }
inline int fromDots(double dots, double dpi) { return qRound(dots * PerInch / dpi); }
}  // namespace Twips

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

enum class ControlKind { Label, TextBox, Function, Shape, Line, Image };

// The numeric codes are the ones layout files use.
enum class Alignment { Left = 0, Right = 1, Center = 2 };
enum class BackStyle { Transparent = 0, Opaque = 1 };
enum class BorderStyle { Transparent = 0, Solid = 1, Dash = 2, Dot = 3 };
enum class ShapeKind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
enum class LineSlant { Backslash = 0, Slash = 1 };  // "\" from top left, "/" from bottom left
enum class SizeMode { Clip = 0, Stretch = 1, Zoom = 2 };
// Picture alignment: 0..8 over a 3 x 3 grid from the top left, row by row.
enum class FunctionType { Sum, Count };

// Which properties a control has depends on its kind (see ReportControl::supports).
enum class ControlProperty {
    ForeColor, BackColor, BackStyle, BorderColor, BorderStyle, Alignment, Font, CanGrow,
    Caption, DataField, DataMember, DataFormat, Picture
};

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class ReportControl {
public:
    ReportControl(ControlKind kind, QString name, QRect geometry);

    ControlKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    bool supports(ControlProperty property) const;

    // Property setters for code that goes over controls of every kind (the colouring routines):
    // false, and nothing changed, when the control's kind lacks the property.
    bool setForeColor(const QColor& c);
    bool setBackColor(const QColor& c);
    bool setBackStyle(BackStyle s);
    bool setBorderColor(const QColor& c);
    bool setBorderStyle(BorderStyle s);
    bool setAlignment(Alignment a);
    bool setItalic(bool on);
    bool setDataMember(const QString& member);

    // Place and look (twips, relative to the section's top left corner).
    QRect geometry;
    bool visible = true;
    QColor foreColor = Qt::black;
    QColor backColor = Qt::white;
    BackStyle backStyle = BackStyle::Transparent;
    QColor borderColor = Qt::black;
    BorderStyle borderStyle = BorderStyle::Transparent;
    Alignment alignment = Alignment::Left;
    ReportFont font;
    // The text wraps and the control grows downwards (with its section) to show it whole. Without
    // it the control shows the whole lines its box holds, the last one ending in "…" when the text
    // needs more, and nothing outside its box.
    bool canGrow = false;

    // Label.
    QString caption;
    // Text box and function: the row's column (names ignore case), the format text of the values
    // layer ("#,##0.00", "#,##0.00;-###0.00;#", "#,###", "dd-MM", "dd-MM-yyyy"), the data member.
    QString dataField;
    QString dataFormat;
    QString dataMember;
    // Function: sum of the column, or count of its non-null values (of the rows when the column
    // is empty), over the group in a group header or footer and over all rows elsewhere.
    FunctionType functionType = FunctionType::Sum;

    // Shape and line.
    ShapeKind shape = ShapeKind::Rectangle;
    LineSlant lineSlant = LineSlant::Backslash;

    // Image.
    QImage picture;
    int pictureAlignment = 0;
    SizeMode sizeMode = SizeMode::Clip;

private:
    ControlKind kind_;
    QString name_;
};

class ReportSection {
public:
    ReportSection(SectionKind kind, QString name, int height);
    ReportSection(const ReportSection&) = delete;
    ReportSection& operator=(const ReportSection&) = delete;

    SectionKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    int height;  // twips
    bool visible = true;
    bool newPageBefore = false;  // starts on a new page (unless the page holds only its header)
    bool newPageAfter = false;   // what follows starts on a new page

    ReportControl& addLabel(const QString& name, QRect geometry, const QString& caption);
    ReportControl& addTextBox(const QString& name, QRect geometry, const QString& dataField,
                              const QString& dataFormat = {});
    ReportControl& addFunction(const QString& name, QRect geometry, const QString& dataField,
                               FunctionType type, const QString& dataFormat = {});
    ReportControl& addShape(const QString& name, QRect geometry, ShapeKind shape = ShapeKind::Rectangle);
    ReportControl& addLine(const QString& name, QRect geometry);
    ReportControl& addImage(const QString& name, QRect geometry, const QImage& picture = {});
    ReportControl& add(ControlKind kind, const QString& name, QRect geometry);

    int controlCount() const { return static_cast<int>(controls_.size()); }
    // Numbered from 1; nullptr out of range.
    ReportControl* control(int number);
    const ReportControl* control(int number) const;
    // By name, ignoring case; nullptr when absent.
    ReportControl* control(const QString& name);
    const ReportControl* control(const QString& name) const;

private:
    SectionKind kind_;
    QString name_;
    std::vector<std::unique_ptr<ReportControl>> controls_;
};

// One entry of the list of formats the preview offers for export.
struct ExportFormat {
    enum class Kind { Pdf, Html, Text };
    QString key;
    Kind kind = Kind::Pdf;
    QString description;   // shown in the file dialog, with its pattern: "Documento PDF (*.pdf)"
    QString filter;        // "*.pdf"
    QString pageTemplate;  // HTML: the page, with the title and body markers below
};

class Report {
public:
    Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    static inline const QString TemplateTitle = QStringLiteral("<!--MSDBRPT_Template_Title-->");
    static inline const QString TemplateBody = QStringLiteral("<!--MSDBRPT_Template_Body-->");

    QString title;       // the document's title (PDF title, HTML title, "%i")
    QString tag;
    QString caption;     // the preview window's caption (the title when empty)
    QString dataMember;  // the name of the row source the report reads

    // Page: paper, orientation and margins in twips. `width` is the width of the report's
    // bands; 0 means the page's width inside the margins.
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int leftMargin = 720, topMargin = 567, rightMargin = 720, bottomMargin = 567;
    int width = 0;

    // The rows are in group order already; a new group starts where one of these columns changes.
    QStringList groupFields;

    // The date and time "%d" and "%t" show; invalid means the moment it is drawn. Listings set it
    // from the program's clock.
    QDateTime printDate;

    // Place and size of the preview window, in twips; empty means the window's own default.
    QRect previewGeometry;

    std::vector<ExportFormat> exportFormats;  // PDF, HTML and plain text at first

    ReportSection& addSection(SectionKind kind, const QString& name, int height);
    int sectionCount() const { return static_cast<int>(sections_.size()); }
    // Numbered from 1 in the order added; nullptr out of range.
    ReportSection* section(int number);
    const ReportSection* section(int number) const;
    // By name, ignoring case; nullptr when absent.
    ReportSection* section(const QString& name);
    const ReportSection* section(const QString& name) const;
    // The section of that kind; nullptr when the report has none.
    const ReportSection* sectionOfKind(SectionKind kind) const;

    // The page in twips, in the report's orientation or in the one a job gives, and the width of
    // the bands.
    QSize pageSizeTwips() const { return pageSizeTwips(orientation); }
    QSize pageSizeTwips(QPageLayout::Orientation o) const;
    int bandWidth() const { return bandWidth(orientation); }
    int bandWidth(QPageLayout::Orientation o) const;

private:
    std::vector<std::unique_ptr<ReportSection>> sections_;
};
