#pragma once

#include "core/decimal.h"
#include "platform/reporting/reportlayout.h"

#include <QDate>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace reporting {

// Paints page `page` (0-based) of `report` with the painter's origin at the page's top left and
// `scale` device pixels per point.
void paintPage(QPainter &painter, const LaidReport &report, int page, double scale);

// Every page to a paged device (a PDF writer or a printer) that is already set up for the page size.
// `fromPage`..`toPage` are 1-based and inclusive; 0 means from the first or to the last page.
void paintPages(QPagedPaintDevice &device, const LaidReport &report, int fromPage = 0, int toPage = 0);

// Writes the report as a PDF (fonts embedded) through a save file: a failure leaves an earlier file
// whole. Throws ReportError with the reason.
void writePdf(const LaidReport &report, const QString &path, const QString &title = {});

// Where the workbook export writes; a recording writer stands in for it in tests. The formats are
// the ones the page prints with ("#,##0.00", "MM/dd/yyyy", see formatValue).
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    virtual void text(int row, int column, const QString &value, bool bold = false) = 0;
    virtual void number(int row, int column, const core::Decimal &value, const QString &format) = 0;
    virtual void date(int row, int column, const QDate &value, const QString &format) = 0;
    // Finishes the file; throws ReportError when it cannot be written.
    virtual void close() = 0;
};

// An .xlsx file written by libxlsxwriter (compressed), beside the target and renamed over it at
// close, so a failure leaves an earlier file whole. An amount is the double nearest to it (the
// spreadsheet reads exactly that amount back), a date its day number, each shown with its format;
// headings in bold; each column as wide as its widest text.
class XlsxSheetWriter : public SheetWriter {
public:
    explicit XlsxSheetWriter(const QString &path);
    ~XlsxSheetWriter() override;
    XlsxSheetWriter(const XlsxSheetWriter &) = delete;
    XlsxSheetWriter &operator=(const XlsxSheetWriter &) = delete;

    void text(int row, int column, const QString &value, bool bold) override;
    void number(int row, int column, const core::Decimal &value, const QString &format) override;
    void date(int row, int column, const QDate &value, const QString &format) override;
    void close() override;

private:
    struct Impl;
    Impl *m_impl;
};

// The workbook: a header row from the page header's labels, one row per detail row (numbers as
// numbers and dates as dates, each with the format the page prints it with), the group headings and
// the group and report totals as rows.
void writeWorkbook(const LaidReport &report, SheetWriter &writer);
void writeWorkbook(const LaidReport &report, const QString &path);

// The detail rows as lines (the printed texts of a row from left to right), Latin-1, CR LF, through a
// save file. With `leadingBlank` every line is written after one blank (what the clean-up of the bank
// and agency files removes again). Throws ReportError when the file cannot be written.
void writeText(const LaidReport &report, const QString &path, bool leadingBlank = false);
QByteArray textBytes(const LaidReport &report, bool leadingBlank = false);

} // namespace reporting
