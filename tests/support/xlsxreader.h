#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The first sheet of an .xlsx file as a spreadsheet program reads it (through the zip library): the
// cells with their values, number formats and bold font.
struct SheetCell {
    bool isNumber = false;
    double number = 0;
    QString stored; // a number as the file writes it ("618692.31")
    QString text;
    QString format; // the number format's code ("General", "#,##0.00", "mm/dd/yyyy", ...)
    bool bold = false;

    // What a spreadsheet shows: a number rounded to its format's decimals, grouped by thousands when
    // the format groups ("General": as read); a date format's day number as that date; text as it is.
    QString shown() const;
};

struct Sheet {
    QString error;         // why the file could not be read ("" when it was)
    QStringList stored;    // the parts that are not compressed
    QMap<QPair<int, int>, SheetCell> cells; // by (row, column), 0-based
    SheetCell cell(int row, int column) const { return cells.value({row, column}); }
};

Sheet readSheet(const QString &path);

namespace reporting {
struct LaidReport;
}

// Checks that the workbook at `path`, written from `page`, shows what the page prints: compressed
// parts, the page header's labels in bold, and every printed figure, date and text of each row in
// its column (headings and totals in bold), nothing else. A failed check fails the calling test.
void checkWorkbookShowsThePage(const reporting::LaidReport &page, const QString &path);
