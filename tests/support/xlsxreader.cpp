/*
 * Unpacks an .xlsx file and holds it against a laid-out report page. readSheet takes the zip's
 * parts into memory, then parses shared strings and styles ahead of the sheet, because cells refer
 * to both by index. SheetCell::shown turns a stored number back into display text through its
 * format code. checkWorkbookShowsThePage compares caption lines, labels and rows from top to
 * bottom, counting the cells it expects so that a surplus one is noticed at the end.
 */
#include "support/xlsxreader.h"

#include "core/decimal.h"
#include "platform/files/zipparts.h"
#include "platform/reporting/reportlayout.h"

#include <QFile>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <QtTest>



namespace {

// Every part of the zip by name; the names of those not deflated in `stored`.
bool readParts(const QString &path, QHash<QString, QByteArray> *parts, QStringList *stored)
{
    const std::optional<QList<files::ZipPart>> read = files::readZipParts(path);
    if (!read)
        return false;
    for (const files::ZipPart &part : *read) {
        if (!part.deflated)
            *stored << part.name;
        parts->insert(part.name, part.data);
    }
    return true;
}

// "B12" -> (11, 1).
QPair<int, int> cellPosition(QStringView reference)
{
    // Letters are base 26 with A as 1 and no zero digit: "AB12" gives 1 * 26 + 2 = 28, so column
    // 27, row 11. An empty reference gives (-1, -1).
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    return {reference.mid(i).toInt() - 1, column - 1};
}

// The number formats every spreadsheet knows by their number (the ones the tests meet).
QString builtInFormat(int id)
{
    static const QHash<int, QString> formats{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                             {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")},
                                             {4, QStringLiteral("#,##0.00")}};
    // An unlisted number gets a recognisable name, such as "built-in 14", instead of an empty
    // format.
    return formats.value(id, QStringLiteral("built-in %1").arg(id));
}

} // namespace

QString SheetCell::shown() const
{
    if (!isNumber)
        return text;
    // Dates are tested before the decimals are counted. Day 0 is 1899-12-30, so 45731 is
    // 2025-03-15. Qt reads a small "m" as minutes, hence the capitals for months.
    if (format.contains(QLatin1String("yy")))
        return QLocale::c().toString(QDate(1899, 12, 30).addDays(qRound64(number)),
                                     QString(format).replace(QLatin1Char('m'), QLatin1Char('M')));
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 shows as 0.3.
    if (format == u"General")
        return QString::number(number, 'g', 15);
    // "#,##0.00" has 8 characters with the point at 5, so 8 - 5 - 1 = 2 decimals.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
    // The fixed US locale groups 1234.5 as "1,234.50" whatever the machine's own settings.
    if (format.contains(QLatin1Char(',')))
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(number, 'f', decimals);
    return QString::number(number, 'f', decimals);
}

Sheet readSheet(const QString &path)
{
    Sheet sheet;
    QHash<QString, QByteArray> parts;
    if (!readParts(path, &parts, &sheet.stored)) {
        sheet.error = QStringLiteral("not a zip file");
        return sheet;
    }

    QStringList strings;
    // A workbook may lack this part: the reader then stops at its first read and the list stays
    // empty.
    for (QXmlStreamReader x(parts.value(QStringLiteral("xl/sharedStrings.xml"))); !x.atEnd();) {
        x.readNext();
        // Each item opens an entry, even one without text, so that list positions match the
        // indexes in the cells. Formatted text comes in several runs, which are joined.
        if (x.isStartElement() && x.name() == u"si")
            strings << QString();
        else if (x.isStartElement() && x.name() == u"t" && !strings.isEmpty())
            strings.last() += x.readElementText();
    }

    // The cell formats: number format and whether the font is bold.
    QHash<int, QString> numberFormats;
    QList<bool> boldFonts;
    QList<QPair<QString, bool>> cellFormats;
    // The styles part also has xf elements under cellStyleXfs. A cell's style index counts only
    // those inside cellXfs, so the others must not enter the list.
    bool inCellFormats = false;
    for (QXmlStreamReader x(parts.value(QStringLiteral("xl/styles.xml"))); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"numFmt") {
            numberFormats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
        } else if (x.isStartElement() && x.name() == u"font") {
            boldFonts << false;
        } else if (x.isStartElement() && x.name() == u"b" && !boldFonts.isEmpty()) {
            boldFonts.last() = true;
        } else if (x.name() == u"cellXfs") {
            inCellFormats = x.isStartElement();
        } else if (inCellFormats && x.isStartElement() && x.name() == u"xf") {
            const int format = x.attributes().value(QLatin1String("numFmtId")).toInt();
            const int font = x.attributes().value(QLatin1String("fontId")).toInt();
            // A format defined in the file wins over the built-in one. Number formats and fonts
            // precede cellXfs in the part, so both are already collected here.
            cellFormats.append({numberFormats.value(format, builtInFormat(format)), boldFonts.value(font)});
        }
    }

    const QByteArray xml = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (xml.isEmpty()) {
        sheet.error = QStringLiteral("no first sheet");
        return sheet;
    }
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"c")
            continue;
        const QPair<int, int> at = cellPosition(x.attributes().value(QLatin1String("r")));
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        // A cell without a style attribute reads as index 0, the first cell format; plain General
        // serves only when the list has no such entry.
        const QPair<QString, bool> style = cellFormats.value(x.attributes().value(QLatin1String("s")).toInt(),
                                                             {QStringLiteral("General"), false});
        SheetCell cell;
        cell.format = style.first;
        cell.bold = style.second;
        // Runs to the cell's own end tag; the atEnd test stops it on a truncated sheet.
        while (!(x.isEndElement() && x.name() == u"c") && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t")) {
                const QString value = x.readElementText();
                // For type "s" the value is an index into the shared strings, not the text itself.
                if (type == u"s")
                    cell.text = strings.value(value.toInt());
                else if (type == u"str" || type == u"inlineStr")
                    cell.text = value;
                else {
                    cell.isNumber = true;
                    cell.number = value.toDouble();
                    // The digits are kept as written, since the double cannot tell "2.50" from
                    // "2.5".
                    cell.stored = value;
                }
            }
        }
        // Cells without a value are inserted too, so they count in the size of the map.
        sheet.cells.insert(at, cell);
    }
    if (x.hasError())
        sheet.error = x.errorString();
    return sheet;
}

void checkWorkbookShowsThePage(const reporting::LaidReport &page, const QString &path)
{
    const Sheet sheet = readSheet(path);
    // A failed QCOMPARE returns from this function only; the caller carries on unless it checks
    // for the failure itself.
    QCOMPARE(sheet.error, QString());
    QCOMPARE(sheet.stored, QStringList());
    // The lines of captions with their values above the headings, a cell each.
    const int above = static_cast<int>(page.headingRows.size());
    qsizetype written = 0;
    for (int r = 0; r < above; ++r) {
        for (const reporting::ExportCell &cell : page.headingRows.at(r).cells) {
            if (cell.text.isEmpty())
                continue;
            QCOMPARE(sheet.cell(r, cell.column).text, cell.text);
            QVERIFY(!sheet.cell(r, cell.column).bold);
            ++written;
        }
    }
    // With two caption lines the labels are on row 2 and the first export row is on row 3.
    for (int c = 0; c < page.headerLabels.size(); ++c) {
        QCOMPARE(sheet.cell(above, c).text, page.headerLabels.at(c));
        QVERIFY(sheet.cell(above, c).bold);
    }
    written += page.headerLabels.size();
    for (int r = 0; r < page.exportRows.size(); ++r) {
        const reporting::ExportRow &row = page.exportRows.at(r);
        // What the row prints in each column (several items in one column: their texts side by side).
        QMap<int, QStringList> printed;
        for (const reporting::ExportCell &cell : row.cells)
            if (!cell.text.isEmpty())
                printed[cell.column] << cell.text;
        for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
            QVERIFY2(sheet.cells.contains({above + r + 1, it.key()}), qPrintable(it.value().join(u' ')));
            const SheetCell read = sheet.cell(above + r + 1, it.key());
            QCOMPARE(read.shown(), it.value().join(u' '));
            // An amount is stored as its decimal text, to the centavo it was summed to.
            const auto amount = std::find_if(row.cells.cbegin(), row.cells.cend(), [&](const reporting::ExportCell &c) {
                return c.column == it.key() && c.value.typeId() == qMetaTypeId<core::Decimal>();
            });
            // Joined texts have no single amount to compare, so only a column with one printed
            // text is checked.
            if (read.isNumber && amount != row.cells.cend() && it.value().size() == 1)
                QCOMPARE(read.stored, amount->value.value<core::Decimal>().toPlainText());
            // Only texts outside detail rows are bold; a number stays plain even in a total.
            QCOMPARE(read.bold, row.kind != reporting::ExportRow::Kind::Detail && !read.isNumber);
            ++written;
        }
    }
    // Every expected cell was found above, so equal counts mean that the sheet holds no others.
    QCOMPARE(sheet.cells.size(), written);
}
