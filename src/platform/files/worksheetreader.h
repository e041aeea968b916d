#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace files {

// A file that cannot be read as a worksheet. The text says what the file is and what to do, for
// the user as it stands.
class WorksheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One sheet of an Excel 97-2003 workbook as texts: its first row as the column headings, every
// further row as a record. Cells are written by their type: a whole number without decimals
// ("830"), another number in its shortest exact form ("1.5"), a time of day as HHMM digits ("1730"),
// a date "MM/dd/yyyy", a text as it is, an empty cell "NULL".
struct Worksheet {
    QString sheetName;
    QStringList headings;
    QList<QStringList> records; // each as long as the headings
};

class WorksheetReader {
public:
    static constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;
    // The file dialog's filter of the files this reader takes.
    static QString fileFilter();

    // Reads the sheet named like the file (without its extension, any letter case), else the first
    // sheet. Throws WorksheetError for a missing file, a folder, a file of another kind (an .xlsx
    // workbook among them), one over 20 MB, a protected or a damaged one.
    static Worksheet read(const QString &path);
};

} // namespace files
