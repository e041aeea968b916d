#include "platform/reporting/reportoutput.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <map>

namespace reporting {

using core::Decimal;

namespace {

QFont deviceFont(const FontSpec &f, const QPaintDevice *device)
{
    QFont font(f.family);
    // The painter is scaled from points to device pixels: the font is given in points of a 72 dpi
    // device, so that the scale alone decides its size.
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72.0;
    font.setPointSizeF(f.size * 72.0 / dpi);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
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

// A workbook is a zip of a few XML parts; ours are stored (not compressed), which every reader takes.
quint32 crc32Of(const QByteArray &data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &parts)
{
    QByteArray out;
    QByteArray directory;
    for (const auto &[name, data] : parts) {
        const quint32 crc = crc32Of(data);
        const auto offset = static_cast<quint32>(out.size());
        putLe(out, 0x04034b50u, 4);
        putLe(out, 20, 2); // version needed
        putLe(out, 0, 2);  // flags
        putLe(out, 0, 2);  // stored
        putLe(out, 0, 2);  // time
        putLe(out, 0x21, 2); // date: 1980-01-01
        putLe(out, crc, 4);
        putLe(out, static_cast<quint32>(data.size()), 4);
        putLe(out, static_cast<quint32>(data.size()), 4);
        putLe(out, static_cast<quint32>(name.size()), 2);
        putLe(out, 0, 2);
        out += name;
        out += data;
        putLe(directory, 0x02014b50u, 4);
        putLe(directory, 20, 2);
        putLe(directory, 20, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0x21, 2);
        putLe(directory, crc, 4);
        putLe(directory, static_cast<quint32>(data.size()), 4);
        putLe(directory, static_cast<quint32>(data.size()), 4);
        putLe(directory, static_cast<quint32>(name.size()), 2);
        putLe(directory, 0, 2); // extra
        putLe(directory, 0, 2); // comment
        putLe(directory, 0, 2); // disk
        putLe(directory, 0, 2); // internal attributes
        putLe(directory, 0, 4); // external attributes
        putLe(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    putLe(out, 0x06054b50u, 4);
    putLe(out, 0, 2);
    putLe(out, 0, 2);
    putLe(out, static_cast<quint32>(parts.size()), 2);
    putLe(out, static_cast<quint32>(parts.size()), 2);
    putLe(out, static_cast<quint32>(directory.size()), 4);
    putLe(out, directoryOffset, 4);
    putLe(out, 0, 2);
    return out;
}

// Text as XML character data: the markup characters escaped, the characters XML cannot hold dropped.
QByteArray xmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            if (ch.unicode() >= 0x20 || ch == u'\t' || ch == u'\n' || ch == u'\r')
                out += ch;
        }
    }
    return out.toUtf8();
}

QByteArray cellName(int row, int column)
{
    QByteArray letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(static_cast<char>('A' + (c - 1) % 26));
    return letters + QByteArray::number(row + 1);
}

} // namespace

struct XlsxSheetWriter::Impl {
    struct Cell {
        QByteArray xml; // the cell's content and type attributes
        int style = 0;
    };
    QString path;
    std::map<int, std::map<int, Cell>> rows;
    QStringList numberFormats; // custom formats, ids 164 and up

    int styleOf(const QString &numberFormat)
    {
        qsizetype i = numberFormats.indexOf(numberFormat);
        if (i < 0) {
            numberFormats << numberFormat;
            i = numberFormats.size() - 1;
        }
        return static_cast<int>(i) + 2; // 0 plain, 1 bold, then one per number format
    }

    QByteArray styles() const
    {
        QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        if (!numberFormats.isEmpty()) {
            x += "<numFmts count=\"" + QByteArray::number(numberFormats.size()) + "\">";
            for (qsizetype i = 0; i < numberFormats.size(); ++i)
                x += "<numFmt numFmtId=\"" + QByteArray::number(164 + i) + "\" formatCode=\"" + xmlText(numberFormats.at(i))
                     + "\"/>";
            x += "</numFmts>";
        }
        x += "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
             "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
        x += "<cellXfs count=\"" + QByteArray::number(numberFormats.size() + 2) + "\">"
             "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
        for (qsizetype i = 0; i < numberFormats.size(); ++i)
            x += "<xf numFmtId=\"" + QByteArray::number(164 + i)
                 + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "</styleSheet>";
        return x;
    }

    QByteArray sheet() const
    {
        QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        for (const auto &[row, cells] : rows) {
            x += "<row r=\"" + QByteArray::number(row + 1) + "\">";
            for (const auto &[column, cell] : cells) {
                x += "<c r=\"" + cellName(row, column) + "\"";
                if (cell.style != 0)
                    x += " s=\"" + QByteArray::number(cell.style) + "\"";
                x += cell.xml + "</c>";
            }
            x += "</row>";
        }
        x += "</sheetData></worksheet>";
        return x;
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &path) : m_impl(new Impl)
{
    m_impl->path = path;
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    delete m_impl;
}

void XlsxSheetWriter::text(int row, int column, const QString &value, bool bold)
{
    m_impl->rows[row][column] = Impl::Cell{" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xmlText(value) + "</t></is>",
                                           bold ? 1 : 0};
}

void XlsxSheetWriter::number(int row, int column, const Decimal &value, const QString &format)
{
    // The amount's own decimal text: never through a binary double, which would write 809.44 as
    // 809.4400000000001.
    m_impl->rows[row][column] = Impl::Cell{"><v>" + value.toPlainText().toLatin1() + "</v>", m_impl->styleOf(format)};
}

void XlsxSheetWriter::date(int row, int column, const QDate &value, const QString &format)
{
    // Spreadsheet dates count days from December 30th, 1899.
    const qint64 serial = QDate(1899, 12, 30).daysTo(value);
    m_impl->rows[row][column] = Impl::Cell{"><v>" + QByteArray::number(serial) + "</v>", m_impl->styleOf(format)};
}

void XlsxSheetWriter::close()
{
    static const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QList<QPair<QByteArray, QByteArray>> parts{
        {"[Content_Types].xml",
         header + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                  "</Types>"},
        {"_rels/.rels",
         header + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                  "</Relationships>"},
        {"xl/workbook.xml",
         header + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                  " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                  "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         header + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                  "</Relationships>"},
        {"xl/styles.xml", m_impl->styles()},
        {"xl/worksheets/sheet1.xml", m_impl->sheet()}};
    QSaveFile file(m_impl->path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(m_impl->path, file.errorString()));
    file.write(storedZip(parts));
    if (!file.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(m_impl->path, file.errorString()));
}

void writeWorkbook(const LaidReport &report, SheetWriter &writer)
{
    int row = 0;
    for (int c = 0; c < report.headerLabels.size(); ++c)
        writer.text(row, c, report.headerLabels.at(c), true);
    ++row;
    for (const ExportRow &r : report.exportRows) {
        const bool bold = r.kind != ExportRow::Kind::Detail;
        for (const ExportCell &cell : r.cells) {
            if (cell.value.typeId() == qMetaTypeId<Decimal>())
                writer.number(row, cell.column, cell.value.value<Decimal>(), QStringLiteral("#,##0.00"));
            else if (cell.value.typeId() == QMetaType::LongLong)
                writer.number(row, cell.column, Decimal::fromInt(cell.value.toLongLong()), QStringLiteral("0"));
            else if (cell.value.typeId() == QMetaType::QDate && cell.value.toDate().isValid())
                writer.date(row, cell.column, cell.value.toDate(), QStringLiteral("mm/dd/yyyy"));
            else if (!cell.text.isEmpty())
                writer.text(row, cell.column, cell.text, bold);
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
