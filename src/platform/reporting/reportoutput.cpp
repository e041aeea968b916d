#include "platform/reporting/reportoutput.h"

#include "platform/files/zipparts.h"

#include <QFont>
#include <QLocale>
#include <QTemporaryFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <map>

#include <locale.h>

namespace reporting {

using core::Decimal;

namespace {

QFont deviceFont(const FontSpec &f, const QPaintDevice *device)
{
    // The painter is scaled from points to device pixels.
    return paintedFont(f, device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72.0);
}

} // namespace

void paintPage(QPainter &painter, const LaidReport &report, int page, double scale)
{
    if (page < 0 || page >= report.pages.size())
        return;
    painter.save();
    painter.scale(scale, scale);
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QList<QFont> fonts;
    for (const FontSpec &f : report.fonts)
        fonts << deviceFont(f, painter.device());
    int current = -1;
    for (const LaidItem &it : report.pages.at(page).items) {
        switch (it.kind) {
        case LaidItem::Kind::Line:
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case LaidItem::Kind::Box:
            painter.drawRect(it.rect);
            break;
        case LaidItem::Kind::Text:
            if (it.font != current && it.font < fonts.size()) {
                painter.setFont(fonts.at(it.font));
                current = it.font;
            }
            painter.drawText(it.rect, int(it.align | Qt::AlignTop) | (it.wrap ? Qt::TextWordWrap : 0), it.text);
            break;
        }
    }
    painter.restore();
}

void paintPages(QPagedPaintDevice &device, const LaidReport &report, int fromPage, int toPage)
{
    const QSizeF size = report.page.pageSize();
    device.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min<int>(toPage - 1, static_cast<int>(report.pages.size()) - 1)
                                : static_cast<int>(report.pages.size()) - 1;
    QPainter painter(&device);
    const double scale = device.logicalDpiX() / 72.0;
    for (int p = first; p <= last; ++p) {
        if (p > first)
            device.newPage();
        paintPage(painter, report, p, scale);
    }
    painter.end();
}

void writePdf(const LaidReport &report, const QString &path, const QString &title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quorvel"));
        paintPages(writer, report);
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
}

namespace {

// The C locale's number text for the rest of a scope, on this thread only: the library writes its
// numbers with printf, which a comma locale would turn into "809,44".
class CNumbers {
public:
    CNumbers() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumbers()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    locale_t m_c;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

// The double nearest to an amount (read from its decimal text: correctly rounded).
double nearestDouble(const Decimal &value)
{
    const QByteArray text = value.toPlainText().toLatin1();
    double out = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), out);
    return out;
}

// Text as a sheet's XML can hold it: the control characters other than tab and line ends dropped.
QByteArray sheetText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 || ch == u'\t' || ch == u'\n' || ch == u'\r')
            out += ch;
    return out.toUtf8();
}

// "B12" -> (11, 1); (-1, -1) for a text that is not a cell's reference.
std::pair<int, int> cellOfReference(QByteArrayView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i) >= 'A' && reference.at(i) <= 'Z'; ++i)
        column = column * 26 + (reference.at(i) - 'A' + 1);
    bool ok = false;
    const int row = i > 0 ? reference.sliced(i).toByteArray().toInt(&ok) : 0;
    return ok && row > 0 ? std::pair{row - 1, column - 1} : std::pair{-1, -1};
}

// The sheet's XML with the value of every number cell of `exact` written as its decimal text. The
// library prints a number with 16 significant digits, which for an amount of six whole digits and
// more is not its shortest text (618692.31 becomes 618692.3100000001): the cell keeps the amount as
// it was summed, to the centavo, as a spreadsheet that reads the text back shows it.
QByteArray withExactNumbers(const QByteArray &xml, const std::map<std::pair<int, int>, QByteArray> &exact)
{
    static const QByteArray cellStart("<c r=\""), valueStart("<v>"), valueEnd("</v>");
    QByteArray out;
    out.reserve(xml.size());
    qsizetype done = 0;
    for (qsizetype at = xml.indexOf(cellStart); at >= 0; at = xml.indexOf(cellStart, at + 1)) {
        const qsizetype refStart = at + cellStart.size();
        const qsizetype refEnd = xml.indexOf('"', refStart);
        const qsizetype tagEnd = xml.indexOf('>', refStart);
        if (refEnd < 0 || tagEnd < 0)
            break;
        // A cell of text (t="s", "str", "b") or an empty one keeps what it holds.
        const QByteArrayView tag(xml.constData() + at, tagEnd - at);
        if (xml.at(tagEnd - 1) == '/' || tag.contains(QByteArrayView(" t=\"")))
            continue;
        if (!QByteArrayView(xml).sliced(tagEnd + 1).startsWith(valueStart))
            continue;
        const qsizetype from = tagEnd + 1 + valueStart.size();
        const qsizetype to = xml.indexOf(valueEnd, from);
        if (to < 0)
            break;
        const auto it = exact.find(cellOfReference(QByteArrayView(xml).sliced(refStart, refEnd - refStart)));
        if (it == exact.end())
            continue;
        out += QByteArrayView(xml).sliced(done, from - done);
        out += it->second;
        done = to;
    }
    out += QByteArrayView(xml).sliced(done);
    return out;
}

// Copies the workbook at `source` to `target`, its sheet's numbers written by withExactNumbers; false
// when either file cannot be read or written.
bool copyWithExactNumbers(const QString &source, const QString &target,
                          const std::map<std::pair<int, int>, QByteArray> &exact)
{
    std::optional<QList<files::ZipPart>> parts = files::readZipParts(source);
    if (!parts)
        return false;
    for (files::ZipPart &part : *parts)
        if (part.name.startsWith(QLatin1String("xl/worksheets/sheet")))
            part.data = withExactNumbers(part.data, exact);
    return files::writeZipParts(target, *parts);
}

// The spreadsheet's date format for a template's ("MM/dd/yyyy" -> "mm/dd/yyyy"; the day and year
// letters are the same).
QByteArray sheetDateFormat(const QString &format)
{
    return QString(format).replace(QLatin1Char('M'), QLatin1Char('m')).toUtf8();
}

} // namespace

struct XlsxSheetWriter::Impl {
    QString path;
    QTemporaryFile part;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *bold = nullptr;
    std::map<QByteArray, lxw_format *> formats;
    std::map<int, qsizetype> widths; // the widest text of each column, in characters
    std::map<std::pair<int, int>, QByteArray> exact; // each number cell's value as decimal text

    lxw_format *numberFormat(const QByteArray &format)
    {
        lxw_format *&f = formats[format];
        if (!f) {
            f = workbook_add_format(workbook);
            format_set_num_format(f, format.constData());
        }
        return f;
    }
    void widen(int column, qsizetype characters)
    {
        qsizetype &width = widths[column];
        width = std::max(width, characters);
    }
    // A cell beyond the sheet's last row or column refuses the export: leaving it out would write a
    // report cut short as if it were whole.
    static void checkFits(int row, int column)
    {
        const auto limit = [](qint64 count) {
            QLocale grouped = QLocale::c(); // "1,048,576"
            grouped.setNumberOptions({});
            return grouped.toString(count);
        };
        if (row < 0 || row >= LXW_ROW_MAX)
            throw ReportError(QStringLiteral("The report has more rows than a spreadsheet holds (%1): the "
                                             "workbook was not written.")
                                  .arg(limit(LXW_ROW_MAX)));
        if (column < 0 || column >= LXW_COL_MAX)
            throw ReportError(QStringLiteral("The report has more columns than a spreadsheet holds (%1): the "
                                             "workbook was not written.")
                                  .arg(limit(LXW_COL_MAX)));
    }
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw ReportError(QStringLiteral("The file %1 cannot be written: %2.")
                                  .arg(path, QString::fromUtf8(lxw_strerror(error))));
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &path) : m_impl(new Impl)
{
    m_impl->path = path;
    // The library writes a file of its own; close() puts it in place once it is whole.
    m_impl->part.setFileTemplate(path + QStringLiteral(".XXXXXX"));
    if (!m_impl->part.open()) {
        const QString reason = m_impl->part.errorString();
        delete m_impl;
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(path, reason));
    }
    m_impl->part.close();
    m_impl->workbook = workbook_new(QFile::encodeName(m_impl->part.fileName()).constData());
    if (m_impl->workbook)
        m_impl->sheet = workbook_add_worksheet(m_impl->workbook, nullptr);
    if (!m_impl->sheet) {
        delete m_impl;
        throw ReportError(QStringLiteral("The file %1 cannot be written: out of memory.").arg(path));
    }
    m_impl->bold = workbook_add_format(m_impl->workbook);
    format_set_bold(m_impl->bold);
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    // Never closed: the workbook is dropped unwritten, and the part file goes with the Impl.
    if (m_impl->workbook)
        lxw_workbook_free(m_impl->workbook);
    delete m_impl;
}

void XlsxSheetWriter::text(int row, int column, const QString &value, bool bold)
{
    Impl::checkFits(row, column);
    m_impl->check(worksheet_write_string(m_impl->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         sheetText(value).constData(), bold ? m_impl->bold : nullptr));
    m_impl->widen(column, value.size());
}

void XlsxSheetWriter::number(int row, int column, const Decimal &value, const QString &format)
{
    Impl::checkFits(row, column);
    m_impl->check(worksheet_write_number(m_impl->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         nearestDouble(value), m_impl->numberFormat(format.toUtf8())));
    m_impl->exact[{row, column}] = value.toPlainText().toLatin1();
    m_impl->widen(column, formatValue(QVariant::fromValue(value), format).size());
}

void XlsxSheetWriter::date(int row, int column, const QDate &value, const QString &format)
{
    Impl::checkFits(row, column);
    // Spreadsheet dates count days from December 30th, 1899.
    const qint64 serial = QDate(1899, 12, 30).daysTo(value);
    const QByteArray sheetFormat = sheetDateFormat(format);
    m_impl->check(worksheet_write_number(m_impl->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         static_cast<double>(serial), m_impl->numberFormat(sheetFormat)));
    m_impl->widen(column, QLocale::c().toString(value, format).size());
}

void XlsxSheetWriter::close()
{
    // Each column as wide as its widest text (a spreadsheet shows "####" for a figure that does not fit).
    for (const auto &[column, characters] : m_impl->widths)
        worksheet_set_column(m_impl->sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                             std::min<double>(static_cast<double>(characters) + 2, 80), nullptr);
    lxw_error error = LXW_NO_ERROR;
    {
        const CNumbers numbers;
        error = workbook_close(m_impl->workbook);
    }
    m_impl->workbook = nullptr;
    m_impl->check(error);
    // The amounts as they were summed, then into place through a save file, which gives it the rights a
    // new file or the earlier one has.
    QTemporaryFile exactPart(m_impl->path + QStringLiteral(".XXXXXX"));
    if (!exactPart.open())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(m_impl->path, exactPart.errorString()));
    exactPart.close();
    if (!copyWithExactNumbers(m_impl->part.fileName(), exactPart.fileName(), m_impl->exact))
        throw ReportError(QStringLiteral("The file %1 cannot be written: the workbook could not be completed.")
                              .arg(m_impl->path));
    QFile part(exactPart.fileName());
    QSaveFile file(m_impl->path);
    if (!part.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly) || file.write(part.readAll()) < 0
        || !file.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.")
                              .arg(m_impl->path, file.error() != QFileDevice::NoError ? file.errorString() : part.errorString()));
}

void writeWorkbook(const LaidReport &report, SheetWriter &writer)
{
    int row = 0;
    for (const ExportRow &line : report.headingRows) {
        for (const ExportCell &cell : line.cells)
            if (!cell.text.isEmpty())
                writer.text(row, cell.column, cell.text, false);
        ++row;
    }
    for (int c = 0; c < report.headerLabels.size(); ++c)
        writer.text(row, c, report.headerLabels.at(c), true);
    ++row;
    for (const ExportRow &r : report.exportRows) {
        const bool bold = r.kind != ExportRow::Kind::Detail;
        for (qsizetype i = 0; i < r.cells.size();) {
            const ExportCell &cell = r.cells.at(i);
            qsizetype end = i + 1;
            while (end < r.cells.size() && r.cells.at(end).column == cell.column)
                ++end;
            if (end - i > 1) {
                // Items printed side by side in one column ("2 employee(s)") are one cell of their texts.
                QStringList texts;
                for (qsizetype k = i; k < end; ++k)
                    if (!r.cells.at(k).text.isEmpty())
                        texts << r.cells.at(k).text;
                if (!texts.isEmpty())
                    writer.text(row, cell.column, texts.join(QLatin1Char(' ')), bold);
            } else if (cell.value.typeId() == qMetaTypeId<Decimal>()) {
                writer.number(row, cell.column, cell.value.value<Decimal>(), numberFormat(cell.value, cell.format));
            } else if (cell.value.typeId() == QMetaType::LongLong) {
                writer.number(row, cell.column, Decimal::fromInt(cell.value.toLongLong()), numberFormat(cell.value, cell.format));
            } else if (cell.value.typeId() == QMetaType::QDate && cell.value.toDate().isValid()) {
                writer.date(row, cell.column, cell.value.toDate(),
                            cell.format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : cell.format);
            } else if (!cell.text.isEmpty()) {
                writer.text(row, cell.column, cell.text, bold);
            }
            i = end;
        }
        ++row;
    }
    writer.close();
}

void writeWorkbook(const LaidReport &report, const QString &path)
{
    XlsxSheetWriter writer(path);
    writeWorkbook(report, writer);
}

QByteArray textBytes(const LaidReport &report, bool leadingBlank)
{
    QByteArray out;
    for (const ExportRow &r : report.exportRows) {
        if (r.kind != ExportRow::Kind::Detail)
            continue;
        QString line = leadingBlank ? QStringLiteral(" ") : QString();
        for (const ExportCell &cell : r.cells)
            line += cell.text;
        out += line.toLatin1();
        out += "\r\n";
    }
    return out;
}

void writeText(const LaidReport &report, const QString &path, bool leadingBlank)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
    file.write(textBytes(report, leadingBlank));
    if (!file.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
}

} // namespace reporting
