#include "platform/reporting/reportlayout.h"

#include "core/decimal.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace reporting {

QFont paintedFont(const FontSpec &f, double dpi)
{
    QFont font(f.family);
    // A point is a pixel of a 72 dpi device: the painter's scale alone decides the size.
    font.setPointSizeF(f.size * 72.0 / (dpi > 0 ? dpi : 72.0));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

using core::Decimal;

// The layout engine (named, not anonymous: LayoutRun keeps a layouter).
namespace layoutengine {

bool isDecimal(const QVariant &v)
{
    return v.typeId() == qMetaTypeId<Decimal>();
}

bool hasValue(const QVariant &v)
{
    if (isDecimal(v))
        return !v.value<Decimal>().isZero();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong() != 0;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid();
    return !v.toString().trimmed().isEmpty();
}

// Running sums of every column (numbers only) and the count of rows.
struct Totals {
    QList<Decimal> sums;
    qint64 count = 0;

    explicit Totals(qsizetype columns = 0) : sums(columns) {}
    void reset() { *this = Totals(sums.size()); }
    void add(const QVariantList &row)
    {
        ++count;
        for (qsizetype i = 0; i < row.size() && i < sums.size(); ++i) {
            const QVariant &v = row.at(i);
            if (isDecimal(v))
                sums[i] += v.value<Decimal>();
            else if (v.typeId() == QMetaType::LongLong)
                sums[i] += Decimal::fromInt(v.toLongLong());
        }
    }
};

class Layouter {
public:
    Layouter(const ReportTemplate &t, const db::Rowset &rows, const QStringList &values, const ReportContext &c)
        : m_t(t), m_rows(rows), m_values(values), m_c(c), m_report(Totals(rows.columnCount())),
          m_page(Totals(rows.columnCount()))
    {
        m_out.page = t.page;
        const QRectF area = t.page.printable();
        m_left = area.left();
        m_top = area.top();
        m_bottom = area.bottom() - t.pageFooter.height;
        for (qsizetype i = 0; i < t.groups.size(); ++i)
            m_groups << Totals(rows.columnCount());
        m_groupFirstRow = QList<int>(t.groups.size(), -1);
        m_pageHeaderRow = rows.isEmpty() ? -1 : 0;
        computeBreaks();
        computeExportColumns();
    }

    LaidReport run()
    {
        while (!step(std::numeric_limits<int>::max())) {
        }
        return std::move(m_out);
    }

    // Lays out up to `count` more rows (the first call starts page 1, the one that reaches the end
    // closes the report); true when the report is laid out.
    bool step(int count)
    {
        if (m_done)
            return true;
        if (!m_started) {
            m_started = true;
            placeHeadingLines();
            startPage(true);
        }
        const int g = static_cast<int>(m_t.groups.size());
        const int end = static_cast<int>(std::min<qint64>(m_rows.size(), qint64(m_next) + count));
        for (; m_next < end; ++m_next) {
            const int r = m_next;
            const int level = m_breaks.at(r);
            if (r > 0 && level < g)
                for (int l = g - 1; l >= level; --l)
                    emitGroupFooter(l, r - 1);
            keepRowWithItsHeadingsAndTotals(r, level);
            for (int l = level; l < g; ++l)
                emitGroupHeader(l, r);
            emitBand(m_t.detail, r, -1, ExportRow::Kind::Detail);
            m_page.add(m_rows.row(r));
            m_report.add(m_rows.row(r));
            for (Totals &gt : m_groups)
                gt.add(m_rows.row(r));
        }
        if (m_next < m_rows.size())
            return false;
        if (!m_rows.isEmpty())
            for (int l = g - 1; l >= 0; --l)
                emitGroupFooter(l, m_rows.size() - 1);
        if (m_t.reportFooter.present)
            emitBand(m_t.reportFooter, m_rows.isEmpty() ? -1 : m_rows.size() - 1, -1, ExportRow::Kind::ReportTotal);
        finishPage();
        numberPages();
        m_done = true;
        return true;
    }

    bool done() const { return m_done; }
    // The pages that nothing more is added to: all of them once the report is laid out.
    int pagesClosed() const
    {
        return m_done ? static_cast<int>(m_out.pages.size()) : std::max(0, static_cast<int>(m_out.pages.size()) - 1);
    }
    const LaidReport &laid() const { return m_out; }
    LaidReport take() { return std::move(m_out); }

private:
    // The outermost group level whose key changes at row r (the group count when none does).
    void computeBreaks()
    {
        const int g = static_cast<int>(m_t.groups.size());
        QList<int> keyColumns;
        for (const Group &group : m_t.groups)
            keyColumns << m_t.columnIndex(group.by);
        m_breaks.resize(m_rows.size());
        for (int r = 0; r < m_rows.size(); ++r) {
            int level = g;
            if (r == 0) {
                level = 0;
            } else {
                for (int l = 0; l < g; ++l) {
                    if (m_rows.value(r, keyColumns.at(l)) != m_rows.value(r - 1, keyColumns.at(l))) {
                        level = l;
                        break;
                    }
                }
            }
            m_breaks[r] = level;
        }
    }

    // Workbook columns: the detail band's printed items from left to right; for a report that prints
    // no details (a summary), those of the innermost group footer that prints something.
    void computeExportColumns()
    {
        const auto columnsOf = [this](const Band &band) {
            for (const Item &it : band.items)
                if (isPrinted(it.kind))
                    m_exportColumns << it.rect;
        };
        columnsOf(m_t.detail);
        m_detailPrints = !m_exportColumns.isEmpty();
        for (qsizetype g = m_t.groups.size() - 1; g >= 0 && m_exportColumns.isEmpty(); --g)
            columnsOf(m_t.groups.at(g).footer);
        std::sort(m_exportColumns.begin(), m_exportColumns.end(),
                  [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
        m_out.headerLabels.resize(m_exportColumns.size());
        // The column headings are the page header's lines of captions alone. A line that prints a
        // caption beside a value (the employer's numbers under the title) is no heading of a column:
        // it is written above the headings (headingLines).
        QMap<int, QList<const Item *>> lines; // by the line's top, in whole points
        for (const Item &it : m_t.pageHeader.items)
            if (isPrinted(it.kind))
                lines[qRound(it.rect.top())] << &it;
        for (const QList<const Item *> &line : std::as_const(lines)) {
            const bool captions = std::any_of(line.cbegin(), line.cend(),
                                              [](const Item *it) { return it->kind == Item::Kind::Text; });
            const bool values = std::any_of(line.cbegin(), line.cend(),
                                            [](const Item *it) { return it->kind != Item::Kind::Text; });
            if (captions && values) {
                QList<const Item *> ordered = line;
                std::sort(ordered.begin(), ordered.end(),
                          [](const Item *a, const Item *b) { return a->rect.left() < b->rect.left(); });
                m_headingLines << ordered;
                continue;
            }
            if (values)
                continue;
            for (const Item *it : line) {
                const int col = exportColumnOf(it->rect, false);
                if (col < 0)
                    continue;
                QString &label = m_out.headerLabels[col];
                label = label.isEmpty() ? it->text : label + QLatin1Char(' ') + it->text;
            }
        }
    }

    // The page header's lines of captions with their values, as the first page prints them: a cell
    // for each caption and the values after it ("Employer SSS No.: 03-1234567-8").
    void placeHeadingLines()
    {
        for (const QList<const Item *> &line : std::as_const(m_headingLines)) {
            ExportRow row{ExportRow::Kind::GroupHeader, {}};
            for (const Item *it : line) {
                if (!visible(it->visibleWhen, m_pageHeaderRow))
                    continue;
                QString text;
                valueOf(*it, m_pageHeaderRow, -1, &text);
                text = text.trimmed();
                if (it->kind == Item::Kind::Text || row.cells.isEmpty()) {
                    const int column = static_cast<int>(row.cells.size());
                    row.cells << ExportCell{column, text, text, {}};
                } else if (!text.isEmpty()) {
                    ExportCell &cell = row.cells.last();
                    cell.text = cell.text.isEmpty() ? text : cell.text + QLatin1Char(' ') + text;
                    cell.value = cell.text;
                }
            }
            m_out.headingRows << row;
        }
    }

    static bool isPrinted(Item::Kind k)
    {
        return k != Item::Kind::Line && k != Item::Kind::Box && k != Item::Kind::PageNofM;
    }

    // The workbook column whose span holds the left edge of `rect`; else the one of those it overlaps
    // whose left edge is nearest;
    // -1 (or 0 when `fallback`) for none.
    int exportColumnOf(const QRectF &rect, bool fallback) const
    {
        const double mid = rect.left() + 0.5;
        for (int i = 0; i < m_exportColumns.size(); ++i)
            if (mid >= m_exportColumns.at(i).left() && mid < m_exportColumns.at(i).right())
                return i;
        // Else, for a text that starts between two columns or before the first (a total's label at
        // the margin), the column whose left edge is nearest its own among those it overlaps: a
        // label that runs on over the next columns stays in the first, and the count printed in
        // the next one keeps a cell of its own.
        int best = -1;
        double bestDistance = 0;
        for (int i = 0; i < m_exportColumns.size(); ++i) {
            const double overlap = std::min(rect.right(), m_exportColumns.at(i).right())
                                   - std::max(rect.left(), m_exportColumns.at(i).left());
            const double distance = std::abs(m_exportColumns.at(i).left() - rect.left());
            if (overlap > 0 && (best < 0 || distance < bestDistance)) {
                bestDistance = distance;
                best = i;
            }
        }
        return best >= 0 || !fallback ? best : 0;
    }

    int fontIndex(const FontSpec &f)
    {
        const qsizetype i = m_out.fonts.indexOf(f);
        if (i >= 0)
            return static_cast<int>(i);
        m_out.fonts << f;
        return static_cast<int>(m_out.fonts.size() - 1);
    }

    // The height a growing item needs for its wrapped text, measured as it is painted: in a font of
    // its size in pixels of a point (paintedFont), on a device of 72 dots to the inch. Font metrics need
    // a GUI application; a layout made without one (a command-line tool) keeps the item's designed height.
    static const QImage &pointDevice()
    {
        static const QImage device = [] {
            QImage d(1, 1, QImage::Format_ARGB32);
            d.setDotsPerMeterX(2835); // 72 dpi
            d.setDotsPerMeterY(2835);
            return d;
        }();
        return device;
    }

    static bool canMeasure() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

    static double wrappedHeight(const Item &it, const QString &text)
    {
        if (!canMeasure())
            return it.rect.height();
        const QImage &device = pointDevice();
        const QFontMetricsF fm(paintedFont(it.font, device.logicalDpiY()), &device);
        const QRectF needed =
            fm.boundingRect(QRectF(0, 0, it.rect.width(), 1e6), Qt::TextWordWrap | int(it.align), text);
        return std::max(it.rect.height(), std::ceil(needed.height()));
    }

    // A line of text is painted within its item and cut at the item's edges: a figure wider than its
    // cell (a grand total of a large company) is printed in a smaller size of its font, never cut.
    // Returns the index of the font to print `text` in, `font` (an index) when it fits.
    int fittingFont(int font, const QString &text, double width)
    {
        if (!canMeasure() || width <= 0)
            return font;
        const double needed = paintedWidth(font, text);
        if (needed <= width)
            return font;
        FontSpec smaller = m_out.fonts.at(font);
        // The width of unhinted text without kerning grows with its size; a tenth of a point below
        // the proportional size absorbs the rounding of the glyphs' advances.
        smaller.size = std::floor((smaller.size * width / needed) * 10.0) / 10.0;
        int index = fontIndex(smaller);
        while (smaller.size > 0.5 && paintedWidth(index, text) > width) {
            smaller.size -= 0.1;
            index = fontIndex(smaller);
        }
        return index;
    }

    // The width `text` is painted in, in the font of index `font`: its advance, and a little more for
    // the painted glyphs, which run wider than their advances.
    double paintedWidth(int font, const QString &text)
    {
        if (m_metrics.size() <= font)
            m_metrics.resize(font + 1);
        FontWidths &widths = m_metrics[font];
        if (!widths.metrics) {
            const QImage &device = pointDevice();
            widths.metrics.emplace(paintedFont(m_out.fonts.at(font), device.logicalDpiY()), &device);
            widths.ofLatin1.fill(-1, 256);
        }
        // Most of a report's texts are figures and names in Latin-1: their advance is the sum of
        // their characters' (no kerning), each measured once. Others are measured whole.
        double advance = 0;
        for (const QChar ch : text) {
            if (ch.unicode() > 255)
                return widths.metrics->horizontalAdvance(text) * 1.06;
            double &w = widths.ofLatin1[ch.unicode()];
            if (w < 0)
                w = widths.metrics->horizontalAdvance(ch);
            advance += w;
        }
        return advance * 1.06;
    }

    bool visible(const Visibility &v, int row) const
    {
        if (v.noRows)
            return m_rows.isEmpty();
        if (!v.field.isEmpty())
            return row >= 0 && hasValue(m_rows.value(row, m_t.columnIndex(v.field)));
        if (v.param > 0)
            return !paramText(v.param).trimmed().isEmpty();
        return true;
    }

    QString paramText(int n) const
    {
        // The caller's list fills the template's fields from the first; surplus values are ignored.
        return n <= m_t.parameters.size() ? parameterValue(m_values, n) : QString();
    }

    const Totals &totalsFor(const Item &it, int groupLevel) const
    {
        switch (it.over) {
        case Item::TotalOver::Page:
            return m_page;
        case Item::TotalOver::Report:
            return m_report;
        case Item::TotalOver::Group:
            break;
        }
        return groupLevel >= 0 ? m_groups.at(groupLevel) : m_report;
    }

    // The value an item prints (typed for the exports), or an invalid QVariant when it prints nothing.
    QVariant valueOf(const Item &it, int row, int groupLevel, QString *text) const
    {
        QVariant v;
        switch (it.kind) {
        case Item::Kind::Text:
            *text = it.text;
            return it.text;
        case Item::Kind::Field:
            if (row < 0) {
                *text = QString();
                return QString();
            }
            v = m_rows.value(row, m_t.columnIndex(it.field));
            break;
        case Item::Kind::Param:
            v = paramText(it.param);
            break;
        case Item::Kind::Document:
            // The heading's lines as the clerk reads them: a blank typed after the company name (the
            // profile keeps the name as typed) does not move the centred heading off the page's middle.
            v = (it.field == QLatin1String("CompanyName") ? m_c.companyName : m_c.companyAddress).trimmed();
            break;
        case Item::Kind::PrintDate:
            v = m_c.printDate;
            break;
        case Item::Kind::Total: {
            const Totals &totals = totalsFor(it, groupLevel);
            if (it.func == Item::TotalFunc::Count)
                v = totals.count;
            else
                v = QVariant::fromValue(totals.sums.value(m_t.columnIndex(it.field)));
            break;
        }
        case Item::Kind::PageNofM:
        case Item::Kind::Line:
        case Item::Kind::Box:
            return {};
        }
        if (it.suppressZero && !hasValue(v)) {
            *text = QString();
            return {};
        }
        *text = formatValue(v, formatOf(it));
        return v;
    }

    // The format an item prints its value with: its own, or the print date's and the count's.
    static QString formatOf(const Item &it)
    {
        if (!it.format.isEmpty())
            return it.format;
        if (it.kind == Item::Kind::PrintDate)
            return QStringLiteral("MM/dd/yyyy");
        if (it.kind == Item::Kind::Total && it.func == Item::TotalFunc::Count)
            return QStringLiteral("#,##0");
        return {};
    }

    double bandHeight(const Band &band, int row, int groupLevel) const
    {
        // Items hidden at the foot of a band (signatories a site leaves empty) hold no room: the band
        // ends as far below what it shows as its design ends below all its items.
        double h = band.height;
        double shownBottom = 0, allBottom = 0;
        bool hidesAny = false;
        for (const Item &it : band.items) {
            allBottom = std::max(allBottom, it.rect.bottom());
            if (visible(it.visibleWhen, row))
                shownBottom = std::max(shownBottom, it.rect.bottom());
            else
                hidesAny = true;
        }
        if (hidesAny && shownBottom < allBottom)
            h = std::max(0.0, h - (allBottom - shownBottom));
        for (const Item &it : band.items) {
            if (!it.grow)
                continue;
            QString text;
            valueOf(it, row, groupLevel, &text);
            if (text.isEmpty())
                continue;
            h = std::max(h, it.rect.top() + wrappedHeight(it, text));
        }
        return h;
    }

    void startPage(bool first)
    {
        m_out.pages.append(LaidPage{});
        m_y = m_top;
        m_page.reset();
        if (first)
            m_runStarts << 0;
        // The report header comes once, above the first page header.
        if (first && m_t.reportHeader.present && visible(m_t.reportHeader.visibleWhen, m_rows.isEmpty() ? -1 : 0)) {
            const double h = bandHeight(m_t.reportHeader, m_rows.isEmpty() ? -1 : 0, -1);
            place(m_t.reportHeader, m_rows.isEmpty() ? -1 : 0, -1, nullptr);
            m_y += h;
        }
        if (m_t.pageHeader.present && visible(m_t.pageHeader.visibleWhen, m_pageHeaderRow)) {
            place(m_t.pageHeader, m_pageHeaderRow, -1, nullptr);
            m_y += m_t.pageHeader.height;
        }
        m_pageTop = m_y;
    }

    void finishPage()
    {
        if (m_t.pageFooter.present) {
            const double y = m_y;
            m_y = m_bottom;
            place(m_t.pageFooter, m_lastRow, -1, nullptr);
            m_y = y;
        }
    }

    void newPage()
    {
        finishPage();
        startPage(false);
        // The groups the page continues, each under its heading again (a page of a department says
        // which department it is).
        for (int l = 0; l < m_groupFirstRow.size(); ++l) {
            const int first = m_groupFirstRow.at(l);
            const Band &header = m_t.groups.at(l).header;
            if (first < 0 || !m_t.groups.at(l).repeatHeader || !header.present || !visible(header.visibleWhen, first))
                continue;
            place(header, first, l, nullptr);
            m_y += bandHeight(header, first, l);
        }
        m_pageTop = m_y;
    }

    // The room a new page leaves under its page header and the headings it repeats of the groups
    // outside `level`.
    double roomOfANewPage(int level) const
    {
        double room = m_bottom - m_top - shownHeight(m_t.pageHeader, m_pageHeaderRow, -1);
        for (int l = 0; l < level; ++l)
            if (m_t.groups.at(l).repeatHeader && m_groupFirstRow.at(l) >= 0)
                room -= shownHeight(m_t.groups.at(l).header, m_groupFirstRow.at(l), l);
        return room;
    }

    // The height of a band where it shows (0 where it does not).
    double shownHeight(const Band &band, int row, int groupLevel) const
    {
        return band.present && visible(band.visibleWhen, row) ? bandHeight(band, row, groupLevel) : 0;
    }

    bool atPageTop() const { return m_y <= m_pageTop + 0.001; }

    // A row that starts groups or ends them goes to a new page with their headings and totals when they
    // do not fit on this page together (and do on a page of their own; else at least with the
    // headings): a heading never stands alone at the foot of a page, nor a total (the report's last
    // included) alone at the top of one.
    void keepRowWithItsHeadingsAndTotals(int r, int level)
    {
        const int g = static_cast<int>(m_t.groups.size());
        if (atPageTop())
            return;
        const bool last = r == m_rows.size() - 1;
        const int closing = last ? 0 : m_breaks.at(r + 1); // the outermost group that ends with row r
        double headings = 0, totals = last ? shownHeight(m_t.reportFooter, r, -1) : 0;
        for (int l = level; l < g; ++l)
            headings += shownHeight(m_t.groups.at(l).header, r, l);
        for (int l = closing; l < g; ++l)
            totals += shownHeight(m_t.groups.at(l).footer, r, l);
        if (headings <= 0 && totals <= 0)
            return;
        const double row = shownHeight(m_t.detail, r, -1);
        const double room = roomOfANewPage(level);
        for (const double together : {headings + row + totals, headings + row}) {
            if (m_y + together <= m_bottom + 0.001)
                return;
            if (together > row && together <= room + 0.001) {
                newPage();
                return;
            }
        }
    }

    // Puts a band at m_y (a new page first when it does not fit) and records its export row.
    void emitBand(const Band &band, int row, int groupLevel,
                  std::optional<ExportRow::Kind> exportKind = std::nullopt)
    {
        if (!band.present || !visible(band.visibleWhen, row))
            return;
        const double h = bandHeight(band, row, groupLevel);
        if (row >= 0)
            m_pageHeaderRow = row;
        if (m_y + h > m_bottom + 0.001 && !atPageTop())
            newPage();
        if (row >= 0)
            m_lastRow = row;
        ExportRow exported;
        if (exportKind)
            exported.kind = *exportKind;
        QList<double> lines;
        place(band, row, groupLevel, exportKind ? &exported : nullptr, &lines);
        m_y += h;
        if (!exportKind)
            return;
        if (*exportKind == ExportRow::Kind::GroupTotal || *exportKind == ExportRow::Kind::ReportTotal) {
            // A total band's lines are rows of their own: the labels printed under the totals (a
            // signatory's "Prepared by:") never take the place of a total in its column.
            for (const ExportRow &line : splitIntoLines(exported, lines))
                m_out.exportRows << line;
        } else if (!exported.cells.isEmpty() || (*exportKind == ExportRow::Kind::Detail && m_detailPrints)) {
            m_out.exportRows << exported;
        }
    }

    // The cells of `row` by the line of the band they are printed on (`tops`, one per cell), from
    // the top line down; cells whose tops are less than a point apart share a line.
    static QList<ExportRow> splitIntoLines(const ExportRow &row, const QList<double> &tops)
    {
        QList<double> lines = tops;
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end(), [](double a, double b) { return b - a < 1.0; }), lines.end());
        QList<ExportRow> out(lines.size(), ExportRow{row.kind, {}});
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            qsizetype line = lines.size() - 1;
            while (line > 0 && tops.at(i) < lines.at(line) - 0.001)
                --line;
            out[line].cells << row.cells.at(i);
        }
        return out;
    }

    // Lays out the band's items at m_y; with `exported`, also its workbook cells (in column order)
    // and, in `tops`, the band-relative top of each cell's item.
    void place(const Band &band, int row, int groupLevel, ExportRow *exported, QList<double> *tops = nullptr)
    {
        LaidPage &page = m_out.pages.last();
        QList<std::pair<double, ExportCell>> cells; // with their item's top
        for (const Item &it : band.items) {
            if (!visible(it.visibleWhen, row))
                continue;
            LaidItem laid;
            laid.rect = it.rect.translated(m_left, m_y);
            laid.font = fontIndex(it.font);
            laid.align = it.align;
            laid.shownBy = it.visibleWhen.field;
            if (it.kind == Item::Kind::Line) {
                laid.kind = LaidItem::Kind::Line;
                page.items << laid;
                continue;
            }
            if (it.kind == Item::Kind::Box) {
                laid.kind = LaidItem::Kind::Box;
                page.items << laid;
                continue;
            }
            if (it.kind == Item::Kind::PageNofM) {
                laid.text = it.text;
                m_pagePatterns << qMakePair(static_cast<int>(m_out.pages.size() - 1), static_cast<int>(page.items.size()));
                page.items << laid;
                continue;
            }
            QString text;
            const QVariant value = valueOf(it, row, groupLevel, &text);
            if (exported && value.isValid()) {
                const int col = exportColumnOf(it.rect, true);
                if (it.kind == Item::Kind::Field || it.kind == Item::Kind::Total)
                    cells.append({it.rect.top(), ExportCell{col, value, text, formatOf(it)}});
                else if (!text.isEmpty())
                    cells.append({it.rect.top(), ExportCell{col, text, text, {}}});
            }
            if (text.isEmpty())
                continue;
            laid.text = text;
            if (it.grow) {
                laid.wrap = true;
                laid.rect.setHeight(wrappedHeight(it, text));
            } else {
                laid.font = fittingFont(laid.font, text, it.rect.width());
            }
            page.items << laid;
        }
        if (!exported)
            return;
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto &a, const auto &b) { return a.second.column < b.second.column; });
        for (const auto &[top, cell] : std::as_const(cells)) {
            exported->cells << cell;
            if (tops)
                *tops << top;
        }
        if (exported->kind != ExportRow::Kind::GroupHeader)
            return;
        // A heading's texts that fall in one column are one cell.
        QList<ExportCell> merged;
        for (const ExportCell &cell : std::as_const(exported->cells)) {
            if (!merged.isEmpty() && merged.last().column == cell.column) {
                merged.last().text += QLatin1Char(' ') + cell.text;
                merged.last().value = merged.last().text;
            } else {
                merged << ExportCell{cell.column, cell.text, cell.text, {}};
            }
        }
        exported->cells = merged;
    }

    // The rows of the group at `level` that starts at row r: [r, end).
    int groupEnd(int level, int r) const
    {
        int end = r + 1;
        while (end < m_rows.size() && m_breaks.at(end) > level)
            ++end;
        return end;
    }

    double groupHeight(int level, int r) const
    {
        const int end = groupEnd(level, r);
        double h = 0;
        const int g = static_cast<int>(m_t.groups.size());
        for (int i = r; i < end; ++i) {
            const int from = i == r ? level : m_breaks.at(i);
            for (int l = from; l < g; ++l)
                h += m_t.groups.at(l).header.present ? bandHeight(m_t.groups.at(l).header, i, l) : 0;
            h += m_t.detail.present ? bandHeight(m_t.detail, i, -1) : 0;
            const int nextBreak = i + 1 < end ? m_breaks.at(i + 1) : level;
            for (int l = g - 1; l >= nextBreak; --l)
                h += m_t.groups.at(l).footer.present ? bandHeight(m_t.groups.at(l).footer, i, l) : 0;
        }
        return h;
    }

    void emitGroupHeader(int level, int r)
    {
        const Group &group = m_t.groups.at(level);
        m_groups[level].reset();
        m_pageHeaderRow = r; // a page that this group starts shows its values in the page header
        const bool firstOfLevel = r == 0;
        if (group.restartPageNumbers && !firstOfLevel) {
            newPage();
            m_runStarts << static_cast<int>(m_out.pages.size() - 1);
        } else if (group.newPage && !firstOfLevel && !atPageTop()) {
            newPage();
        } else if (group.keepTogether && !atPageTop()) {
            const double h = groupHeight(level, r);
            const double room = m_bottom - m_top - m_t.pageHeader.height;
            if (m_y + h > m_bottom + 0.001 && h <= room)
                newPage();
        }
        if (group.tree) {
            m_out.tree << TreeNode{m_rows.text(r, m_t.columnIndex(group.label)), level,
                                   static_cast<int>(m_out.pages.size() - 1), m_y};
        }
        emitBand(group.header, r, level, ExportRow::Kind::GroupHeader);
        m_groupFirstRow[level] = r;
    }

    void emitGroupFooter(int level, int lastRow)
    {
        emitBand(m_t.groups.at(level).footer, lastRow, level, ExportRow::Kind::GroupTotal);
        m_groupFirstRow[level] = -1;
    }

    void numberPages()
    {
        const int n = static_cast<int>(m_out.pages.size());
        QList<int> starts = m_runStarts;
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (int s = 0; s < starts.size(); ++s) {
            const int from = starts.at(s);
            const int to = s + 1 < starts.size() ? starts.at(s + 1) : n;
            for (int p = from; p < to; ++p) {
                m_out.pages[p].number = p - from + 1;
                m_out.pages[p].count = to - from;
            }
        }
        for (const auto &[page, item] : std::as_const(m_pagePatterns)) {
            LaidItem &laid = m_out.pages[page].items[item];
            laid.text = QString(laid.text)
                            .replace(QLatin1String("{n}"), QString::number(m_out.pages.at(page).number))
                            .replace(QLatin1String("{m}"), QString::number(m_out.pages.at(page).count));
        }
    }

    const ReportTemplate &m_t;
    const db::Rowset &m_rows;
    const QStringList &m_values;
    const ReportContext &m_c;
    LaidReport m_out;
    Totals m_report;
    Totals m_page;
    QList<Totals> m_groups;
    QList<int> m_groupFirstRow; // per group level: the first row of the group being laid out, -1 between groups
    QList<int> m_breaks;
    QList<QRectF> m_exportColumns;
    bool m_detailPrints = true; // the detail band prints something (a summary's does not: no rows)
    QList<QPair<int, int>> m_pagePatterns;
    QList<int> m_runStarts;
    double m_left = 0, m_top = 0, m_bottom = 0, m_y = 0, m_pageTop = 0;
    int m_lastRow = -1;
    int m_pageHeaderRow = 0;
    QList<QList<const Item *>> m_headingLines;
    struct FontWidths {
        std::optional<QFontMetricsF> metrics;
        QList<double> ofLatin1;
    };
    QList<FontWidths> m_metrics; // by font index, made when first measured
    int m_next = 0; // the next row to lay out
    bool m_started = false;
    bool m_done = false;
};

} // namespace layoutengine

using namespace layoutengine;

struct LayoutRun::Impl {
    Impl(const ReportTemplate &t, const db::Rowset &rows, const QStringList &values, const ReportContext &c)
        : context(c), layouter(t, rows, values, context)
    {
    }
    ReportContext context;
    Layouter layouter;
};

LayoutRun::LayoutRun(const ReportTemplate &t, const db::Rowset &rows, const QStringList &values,
                     const ReportContext &context)
    : m_impl(std::make_unique<Impl>(t, rows, values, context))
{
}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::step(int rows)
{
    return m_impl->layouter.step(rows);
}

bool LayoutRun::done() const
{
    return m_impl->layouter.done();
}

int LayoutRun::pagesClosed() const
{
    return m_impl->layouter.pagesClosed();
}

const LaidReport &LayoutRun::laid() const
{
    return m_impl->layouter.laid();
}

LaidReport LayoutRun::take()
{
    while (!step(std::numeric_limits<int>::max())) {
    }
    return m_impl->layouter.take();
}

QString numberFormat(const QVariant &value, const QString &format)
{
    static const QStringList amounts{QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("#,##0"),
                                     QStringLiteral("0"), QStringLiteral("0.0000")};
    static const QStringList wholeNumbers{QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("#,##0")};
    if (isDecimal(value))
        return amounts.contains(format) ? format : QStringLiteral("#,##0.00");
    return wholeNumbers.contains(format) ? format : QStringLiteral("0");
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (isDecimal(value) || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const Decimal d = isDecimal(value) ? value.value<Decimal>() : Decimal::fromInt(value.toLongLong());
        const QString shown = numberFormat(value, format);
        const qsizetype point = shown.indexOf(QLatin1Char('.'));
        return d.toString(point < 0 ? 0 : static_cast<int>(shown.size() - point - 1), shown.startsWith(u'#'));
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (!d.isValid())
            return QString();
        return QLocale::c().toString(d, format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : format);
    }
    return value.toString();
}

LaidReport layoutReport(const ReportTemplate &t, const db::Rowset &rows, const QStringList &values,
                        const ReportContext &context)
{
    return Layouter(t, rows, values, context).run();
}

QString textDump(const LaidReport &report)
{
    QString out;
    for (int p = 0; p < report.pages.size(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const LaidItem &it : report.pages.at(p).items) {
            const auto x = qRound(it.rect.left());
            const auto y = qRound(it.rect.top());
            switch (it.kind) {
            case LaidItem::Kind::Text:
                out += QStringLiteral("%1 %2 T %3\n").arg(x).arg(y).arg(it.text);
                break;
            case LaidItem::Kind::Line:
                out += QStringLiteral("%1 %2 L %3 %4\n").arg(x).arg(y).arg(qRound(it.rect.right())).arg(qRound(it.rect.bottom()));
                break;
            case LaidItem::Kind::Box:
                out += QStringLiteral("%1 %2 B %3 %4\n").arg(x).arg(y).arg(qRound(it.rect.width())).arg(qRound(it.rect.height()));
                break;
            }
        }
    }
    return out;
}

} // namespace reporting
