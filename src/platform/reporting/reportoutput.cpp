#include "platform/reporting/reportoutput.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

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

struct XlsxSheetWriter::Impl {
    QString path;
    QString temp;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *bold = nullptr;
    std::map<QString, lxw_format *> formats;

    lxw_format *format(const QString &numberFormat)
    {
        auto it = formats.find(numberFormat);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(book);
        format_set_num_format(f, numberFormat.toUtf8().constData());
        formats.emplace(numberFormat, f);
        return f;
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &path) : m_impl(new Impl)
{
    m_impl->path = path;
    m_impl->temp = path + QStringLiteral(".part");
    m_impl->book = workbook_new(QFile::encodeName(m_impl->temp).constData());
    if (!m_impl->book) {
        delete m_impl;
        m_impl = nullptr;
        throw ReportError(QStringLiteral("The file %1 cannot be written.").arg(path));
    }
    m_impl->sheet = workbook_add_worksheet(m_impl->book, nullptr);
    m_impl->bold = workbook_add_format(m_impl->book);
    format_set_bold(m_impl->bold);
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    if (m_impl && m_impl->book) {
        workbook_close(m_impl->book);
        QFile::remove(m_impl->temp);
    }
    delete m_impl;
}

void XlsxSheetWriter::text(int row, int column, const QString &value, bool bold)
{
    worksheet_write_string(m_impl->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                           value.toUtf8().constData(), bold ? m_impl->bold : nullptr);
}

void XlsxSheetWriter::number(int row, int column, const Decimal &value, const QString &format)
{
    worksheet_write_number(m_impl->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                           value.toPlainText().toDouble(), m_impl->format(format));
}

void XlsxSheetWriter::date(int row, int column, const QDate &value, const QString &format)
{
    lxw_datetime dt{value.year(), value.month(), value.day(), 0, 0, 0.0};
    worksheet_write_datetime(m_impl->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), &dt,
                             m_impl->format(format));
}

void XlsxSheetWriter::close()
{
    const lxw_error error = workbook_close(m_impl->book);
    m_impl->book = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_impl->temp);
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.")
                              .arg(m_impl->path, QString::fromUtf8(lxw_strerror(error))));
    }
    QFile::remove(m_impl->path);
    if (!QFile::rename(m_impl->temp, m_impl->path)) {
        QFile::remove(m_impl->temp);
        throw ReportError(QStringLiteral("The file %1 cannot be written.").arg(m_impl->path));
    }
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
