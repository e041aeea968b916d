/*
 * Reads one sheet of an Excel 97-2003 file through FreeXL into headings and records of text. The
 * path passes the cheap tests first (name, existence, size, first bytes, suffix) before the
 * workbook is opened. Then a sheet is chosen, its cells become text according to their stored
 * type, the first row becomes the headings and the others the records. A failed check ends the
 * reading with an exception whose text is written for the user, and an open workbook is closed on
 * the way out.
 */
#include "platform/files/worksheetreader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

#include <algorithm>
#include <cmath>

namespace files {

namespace {

const QString kSaveAs = QStringLiteral("Please open it in Excel and save it as an Excel 97-2003 Workbook (*.xls).");

// Marked noreturn because read() relies on it: its checks are plain ifs, and the code after them
// assumes they passed.
[[noreturn]] void refuse(const QString &text)
{
    throw WorksheetError(text.toStdString());
}

// The workbook handle, closed whatever happens.
class Handle {
public:
    // refuse() throws from several places after the workbook is open; unwinding runs this
    // destructor, so those places need no close of their own.
    ~Handle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void *m_handle = nullptr;
};

QString numberText(double value)
{
    // A whole number is written without a point, 8.0 as "8". The finite and size tests keep the
    // cast within the range of qint64.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits hide the binary residue of a double: 0.1 + 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        // FreeXL hands dates over as ISO text, so "2024-03-05" becomes "03/05/2024"; text that is
        // no valid date gives an empty string.
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate).toString(QStringLiteral("MM/dd/yyyy"));
    case FREEXL_CELL_DATETIME: {
        const QString text = QString::fromLatin1(cell.value.text_value);
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        // Position 11 is just past the ten characters of the date and the blank. "1899-12-31
        // 08:30:00" therefore comes out as "0830" below.
        const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        // Excel keeps a time of day typed alone as a moment of its day 0 (12/30/1899 or 12/31/1899).
        if (date.isValid() && date.year() < 1900 && time.isValid())
            return time.toString(QStringLiteral("HHmm"));
        // Midnight is taken as a date without a time: "2024-03-05 00:00:00" gives "03/05/2024",
        // while 08:30:00 on that day gives "03/05/2024 08:30:00".
        return date.toString(QStringLiteral("MM/dd/yyyy")) + (time.isValid() && time != QTime(0, 0)
                                                                   ? u' ' + time.toString(QStringLiteral("HH:mm:ss"))
                                                                   : QString());
    }
    case FREEXL_CELL_TIME:
        // Seconds are dropped, "17:45:30" gives "1745", the same form as a time of day stored as a
        // moment of day 0.
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"))
            .toString(QStringLiteral("HHmm"));
    default:
        // Empty cells end up here. read() looks for this exact word when it drops the empty rows
        // at the end, so both must change together.
        return QStringLiteral("NULL");
    }
}

} // namespace

QString WorksheetReader::fileFilter()
{
    return QStringLiteral("Microsoft Excel Worksheet (*.xls *.xlw)");
}

Worksheet WorksheetReader::read(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (path.trimmed().isEmpty())
        refuse(QStringLiteral("Please enter the file to import data from."));
    if (info.isDir())
        refuse(QStringLiteral("%1 is a folder, not a worksheet file. Please choose an Excel 97-2003 worksheet (*.xls).")
                   .arg(path));
    if (!info.exists())
        refuse(QStringLiteral("The file %1 does not exist.").arg(path));
    const QString suffix = info.suffix().toLower();
    // Tested before the file is opened, so a huge file is not loaded. The message spells out the
    // limit and must be changed along with MaxFileBytes.
    if (info.size() > MaxFileBytes)
        refuse(QStringLiteral("%1 is larger than 20 MB, too large for a time-keeping worksheet. Please import the "
                              "sheet on its own, saved as an Excel 97-2003 Workbook (*.xls).")
                   .arg(name));
    // Opened only to look at the first bytes and to report the system's reason when it cannot be
    // read; FreeXL opens the file again by its path.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("The file %1 cannot be opened: %2").arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    // These four bytes start a zip archive, which an .xlsx is. The test precedes the one on the
    // suffix, so an .xlsx renamed to .xls still gets this message.
    if (head.startsWith("PK\x03\x04"))
        refuse(QStringLiteral("%1 is an Excel 2007 or later workbook (.xlsx), which cannot be imported. %2").arg(name, kSaveAs));
    if (suffix != u"xls" && suffix != u"xlw")
        refuse(QStringLiteral("%1 is not an Excel 97-2003 worksheet (*.xls, *.xlw). %2").arg(name, kSaveAs));

    // Declared before the open, so that each refusal from here on closes what was opened.
    Handle handle;
    const QByteArray encoded = QFile::encodeName(path);
    const int opened = freexl_open(encoded.constData(), &handle.m_handle);
    if (opened != FREEXL_OK)
        refuse(QStringLiteral("%1 cannot be read as an Excel 97-2003 worksheet: it is damaged or of another kind. %2")
                   .arg(name, kSaveAs));
    unsigned int protection = 0;
    // Only a clear report of protection is refused; when the query itself fails, reading goes on
    // to the checks below.
    if (freexl_get_info(handle.m_handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
        protection == FREEXL_BIFF_OBFUSCATED)
        refuse(QStringLiteral("%1 is protected by a password. Please remove the protection in Excel and save it again "
                              "as an Excel 97-2003 Workbook (*.xls).")
                   .arg(name));
    unsigned int sheets = 0;
    if (freexl_get_info(handle.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        refuse(QStringLiteral("%1 holds no worksheet. %2").arg(name, kSaveAs));

    // The sheet named like the file, else the first.
    const QString bare = info.completeBaseName();
    unsigned short chosen = 0;
    QString sheetName;
    for (unsigned short i = 0; i < sheets; ++i) {
        const char *text = nullptr;
        if (freexl_get_worksheet_name(handle.m_handle, i, &text) != FREEXL_OK || !text)
            continue;
        const QString candidate = QString::fromUtf8(text);
        // The first sheet's name is kept as the fallback that matches chosen = 0. For "March.xls"
        // a third sheet named "march" replaces both.
        if (i == 0)
            sheetName = candidate;
        if (candidate.compare(bare, Qt::CaseInsensitive) == 0) {
            chosen = i;
            sheetName = candidate;
            break;
        }
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The sheet must be selected first: the dimensions and the cell values are those of the active
    // sheet.
    if (freexl_select_active_worksheet(handle.m_handle, chosen) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle.m_handle, &rows, &columns) != FREEXL_OK)
        refuse(QStringLiteral("The sheet %1 of %2 cannot be read. %3").arg(sheetName, name, kSaveAs));

    Worksheet sheet;
    sheet.sheetName = sheetName;
    // Each row gets one text per column, so records and headings have the same length. A sheet
    // without rows leaves both empty.
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList values;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // FreeXL counts rows from 0; r + 1 is the row number that the user sees in Excel.
            if (freexl_get_cell_value(handle.m_handle, r, c, &cell) != FREEXL_OK)
                refuse(QStringLiteral("Row %1 of %2 cannot be read: the file is damaged. %3").arg(r + 1).arg(name, kSaveAs));
            values << cellText(cell);
        }
        if (r == 0)
            sheet.headings = values;
        else
            sheet.records << values;
    }
    // Trailing rows left wholly empty are no records.
    while (!sheet.records.isEmpty() &&
           std::all_of(sheet.records.last().cbegin(), sheet.records.last().cend(),
                       [](const QString &v) { return v == u"NULL"; }))
        sheet.records.removeLast();
    // Empty rows between filled ones stay as records of "NULL", so positions still match the
    // sheet: the first record is row 2.
    return sheet;
}

} // namespace files
