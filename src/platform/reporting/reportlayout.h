#pragma once

#include "platform/db/rowset.h"
#include "platform/reporting/reportquery.h"
#include "platform/reporting/reporttemplate.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <memory>

namespace reporting {

// One thing placed on a page, in points from the page's top left.
struct LaidItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    int font = 0; // index into LaidReport::fonts
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false;
    QString shownBy; // the column whose value shows the item ("" for an item always shown)
};

struct LaidPage {
    QList<LaidItem> items;
    int number = 1; // as printed (restarts with a group that restarts page numbers)
    int count = 1;  // pages of its numbering run
};

// A group of the viewer's group tree: where its header was printed.
struct TreeNode {
    QString label;
    int level = 0;
    int page = 0; // 0-based
    double y = 0;
};

// A cell of the workbook and text exports: the value as typed (core::Decimal, QDate, qint64 or text),
// its printed text, the workbook column it falls in, and the format it is printed with.
struct ExportCell {
    int column = 0;
    QVariant value;
    QString text;
    QString format;
};

struct ExportRow {
    enum class Kind { Detail, GroupHeader, GroupTotal, ReportTotal };
    Kind kind = Kind::Detail;
    QList<ExportCell> cells;
};

struct LaidReport {
    PageSetup page;
    QList<FontSpec> fonts;
    QList<LaidPage> pages;
    QList<TreeNode> tree;
    // The page header's lines that print a caption beside its value (an employer's numbers), as
    // text cells from the first column on; written above the headings.
    QList<ExportRow> headingRows;
    QStringList headerLabels; // one per workbook column
    QList<ExportRow> exportRows;
};

// A layout made a few rows at a time, so that the first pages can be shown while the rest is laid
// out. The template, rows and values must outlive it (the context is copied). Until the last row is
// laid out the pages' "page n of m" texts keep their pattern.
class LayoutRun {
public:
    LayoutRun(const ReportTemplate &t, const db::Rowset &rows, const QStringList &values, const ReportContext &context);
    ~LayoutRun();
    LayoutRun(const LayoutRun &) = delete;
    LayoutRun &operator=(const LayoutRun &) = delete;

    // Lays out up to `rows` more rows; true when the report is laid out.
    bool step(int rows);
    bool done() const;
    // The pages nothing more is added to (every page once done).
    int pagesClosed() const;
    const LaidReport &laid() const;
    // The whole layout (what is left is laid out first); the run is spent.
    LaidReport take();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A report font as the engine paints it, on a device of `dpi` dots to the inch: kerning and hinting
// off, its size such that a point of the report is a pixel of the painter's unscaled coordinates. The
// layout measures wrapped text in it, so that a text wraps on the page where the layout made room.
QFont paintedFont(const FontSpec &f, double dpi);

// Lays the rows out on pages. `values` fills the parameter fields from the first (surplus values ignored).
LaidReport layoutReport(const ReportTemplate &t, const db::Rowset &rows, const QStringList &values,
                        const ReportContext &context);

// "page N" and then one line per item: "x y T text", "x y L x2 y2" or "x y B w h", whole points.
QString textDump(const LaidReport &report);

// A value as a template prints it with `format` ("#,##0.00", "0.00", "#,##0", "MM/dd/yyyy",
// "MMMM dd, yyyy"; English month names on any locale).
QString formatValue(const QVariant &value, const QString &format);

// The number format a number (core::Decimal or a whole number) is printed with: `format` when it is
// one the engine prints, else the default ("#,##0.00" amounts, "0" whole numbers). Spreadsheets read
// the same text.
QString numberFormat(const QVariant &value, const QString &format);

} // namespace reporting
