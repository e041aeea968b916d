/*
 * Validates the grids of the government, salary-grade and withholding-tax table editors and writes
 * each one as a dated schedule. The check functions turn cell texts into decimals, stop at the
 * first refusal and report it with a message and, where one cell is to blame, its position. The
 * save functions do no validation of their own, so the matching check must have passed first; they
 * open a transaction, clear the old schedule, write the new rows and commit last. A GovTableLayout
 * lets one check and one save serve three tables, while the salary and tax grids each have their
 * own pair.
 */
#include "payroll_codes/govtables.h"

#include "core/numbers.h"
#include "platform/ui/entryboxes.h"
#include "platform/db/calls.h"
#include "platform/ui/entryboxes.h"
#include "session/clscompanysetup.h"

#include <QHash>

namespace {

// One hundredth of a peso in the decimal's own scaled units, so the gap test in checkGovTable
// compares exact integers with no rounding.
core::Decimal centavo()
{
    return core::Decimal::fromUnits(core::Decimal::Unit / 100);
}

QString cellName(int row, const QString &column)
{
    return QStringLiteral("Row %1, %2").arg(row).arg(column);
}

} // namespace

// The layouts are function-local statics, built on the first call, so the returned reference stays
// valid for later callers. Their values follow the field order of GovTableLayout; a field added in
// the middle of the struct shifts each of them.
const GovTableLayout &govTableLayout(GovTable table)
{
    // The trailing numbers give 7 written columns, the bracket in column 0 and the range in
    // columns 1 and 2. The four columns from Personal MPF onwards therefore reach the save as
    // extras. No column is a rate.
    static const GovTableLayout sss{GovTable::SSS,
                                    QStringLiteral("C"),
                                    QStringLiteral("sp_GetSSSTable"),
                                    QStringLiteral("sss.clear"),
                                    QStringLiteral("Are you sure you want to update the SSS table?"),
                                    {QStringLiteral("Bracket"), QStringLiteral("Range From"), QStringLiteral("Range To"),
                                     QStringLiteral("Personal"), QStringLiteral("Employer"), QStringLiteral("ECC"),
                                     QStringLiteral("Total"), QStringLiteral("Personal MPF"),
                                     QStringLiteral("Employer MPF"), QStringLiteral("Monthly Salary Credit"),
                                     QStringLiteral("MPF Salary Credit")},
                                    7,
                                    0,
                                    1,
                                    2,
                                    {}};
    // Six columns are written and the seventh, Premium Rate at index 6, goes to the extras. It is
    // also the one rate column, so it must be a fraction from 0 to 1.
    static const GovTableLayout medicare{GovTable::Medicare,
                                         QStringLiteral("M"),
                                         QStringLiteral("sp_GetMedicareTable"),
                                         QStringLiteral("medicare.clear"),
                                         QStringLiteral("Are you sure you want to update the MEDICARE table?"),
                                         {QStringLiteral("Bracket"), QStringLiteral("Range From"),
                                          QStringLiteral("Range To"), QStringLiteral("Personal"),
                                          QStringLiteral("Employer"), QStringLiteral("Total"),
                                          QStringLiteral("Premium Rate")},
                                         6,
                                         0,
                                         1,
                                         2,
                                         {6}};
    // There is no bracket here (-1), so the range starts in column 0 and an empty Range From is
    // what leaves a row out. All four columns are written, which leaves no extras.
    static const GovTableLayout annual{GovTable::TaxAnnual,
                                       QStringLiteral("A"),
                                       QStringLiteral("sp_GetTaxTableAnnual"),
                                       QStringLiteral("taxAnnual.clear"),
                                       QStringLiteral("Are you sure you want to update the Annual Tax table?"),
                                       {QStringLiteral("Range From"), QStringLiteral("Range To"), QStringLiteral("Rate"),
                                        QStringLiteral("Amount")},
                                       4,
                                       -1,
                                       0,
                                       1,
                                       {2}};
    switch (table) {
    case GovTable::SSS:
        return sss;
    case GovTable::Medicare:
        return medicare;
    case GovTable::TaxAnnual:
        break;
    }
    return annual;
}

// Formats with four decimals and then drops at most two trailing zeros, so two decimals always
// remain: 5000 gives "5,000.0000" and then "5,000.00", 0.125 gives "0.1250" and then "0.125", and
// 0.1234 stays whole.
QString tableNumberText(const core::Decimal &value, bool grouping)
{
    const QString four = value.toString(4, grouping);
    // This pair must be tested before the single zero below; otherwise 0.5000 would lose one zero
    // and show as "0.500".
    if (four.endsWith(QStringLiteral("00")))
        return four.left(four.size() - 2);
    if (four.endsWith(u'0'))
        return four.left(four.size() - 1);
    return four;
}

// Reads in two passes: readTableCell detects excess decimals, then readBoxFigure applies the bound
// of the kind and words the other refusals. The error text is written only on failure, so a caller
// can pass the same string for cell after cell.
std::optional<core::Decimal> readBoundedCell(const QString &text, const QString &name, core::Figure kind,
                                             QString *error)
{
    bool tooPrecise = false;
    // Only the precision failure is handled here. A text that is not a number also gives no value,
    // but with tooPrecise false, and falls through to readBoxFigure for its own message.
    if (!readTableCell(text, &tooPrecise) && tooPrecise) {
        *error = name + QStringLiteral(" has more than four decimals: ") + text.trimmed();
        return std::nullopt;
    }
    const ui::BoxFigure figure = ui::readBoxFigure(text, name, kind);
    if (!figure.ok()) {
        *error = figure.refusal;
        return std::nullopt;
    }
    return figure.value;
}

std::optional<QString> tableCellText(const QString &text, bool *tooPrecise)
{
    // Size is tested first so that an oversized figure stays in the cell as typed instead of being
    // rejected as unreadable. SignedAmount serves as the bound because this function does not know
    // which column the text came from.
    if (ui::readBoxFigure(text, QString(), core::Figure::SignedAmount).tooLarge) {
        if (tooPrecise)
            *tooPrecise = false;
        return text.trimmed();
    }
    if (const auto value = readTableCell(text, tooPrecise))
        return tableNumberText(*value, true);
    return std::nullopt;
}

// An empty text is zero, not a failure, so callers that need a filled cell must test for emptiness
// before calling. The flag is reset on entry, which means that after a failure it speaks of this
// text and not of an earlier one.
std::optional<core::Decimal> readTableCell(const QString &text, bool *tooPrecise)
{
    if (tooPrecise)
        *tooPrecise = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return core::Decimal();
    const auto scanned = core::scanNumber(t);
    if (!scanned)
        return std::nullopt;
    // Trailing zeros carry no precision, so they are removed before the digits are counted:
    // 1.250000 counts as two decimals and is accepted, while 1.23456 counts as five and is
    // refused.
    QString fraction = scanned->fractionDigits;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > core::Decimal::Scale) {
        if (tooPrecise)
            *tooPrecise = true;
        return std::nullopt;
    }
    return core::Decimal::parse(t);
}

// Works in two stages: every kept row is first converted to decimals, then brackets, rates and
// ranges are checked across the converted rows. A refusal returns at once, with removedRows
// already complete.
GovTableCheck checkGovTable(const GovTableLayout &layout, const QList<QStringList> &grid)
{
    GovTableCheck check;
    const int columns = static_cast<int>(layout.columnNames.size());
    // Left-out rows make the index in check.rows differ from the grid row. This list maps back:
    // with row 2 blank, check.rows index 1 belongs to grid row 3, and messages must say 3.
    QList<int> rowNumbers;
    // Every row left out is known before any cell is read: the clerk is told of them all first.
    for (int r = 0; r < grid.size(); ++r) {
        // Only the first cell decides. A row with an empty first cell is dropped even when its
        // other cells are filled, and those cells are never validated.
        if (grid.at(r).value(0).trimmed().isEmpty())
            check.removedRows << r + 1;
    }
    for (int r = 0; r < grid.size(); ++r) {
        const int number = r + 1;
        const QStringList &cells = grid.at(r);
        if (check.removedRows.contains(number))
            continue;
        QList<core::Decimal> values;
        for (int c = 0; c < columns; ++c) {
            // Shares, totals and ranges are amounts; a bracket and a rate have their own rules below.
            const core::Figure kind = c == layout.bracketColumn || layout.rateColumns.contains(c) ? core::Figure::Stored
                                                                                                  : core::Figure::Amount;
            const auto value = readBoundedCell(cells.value(c), cellName(number, layout.columnNames.at(c)), kind,
                                               &check.error);
            // The message uses the 1-based row number, while the fault position is 0-based so that
            // it addresses the grid cell directly.
            if (!value) {
                check.faultRow = r;
                check.faultColumn = c;
                return check;
            }
            values << *value;
        }
        check.rows << values;
        rowNumbers << number;
    }
    if (check.rows.isEmpty()) {
        check.error = QStringLiteral("The table has no rows to save.");
        return check;
    }

    // Maps each bracket to the grid row that first used it, so a duplicate can be reported with
    // both row numbers.
    QHash<qint64, int> bracketRow;
    for (int i = 0; i < check.rows.size(); ++i) {
        const QList<core::Decimal> &row = check.rows.at(i);
        const int number = rowNumbers.at(i);
        if (layout.bracketColumn >= 0) {
            const core::Decimal b = row.at(layout.bracketColumn);
            // A whole number has no remainder in scaled units, so "3" and "3.00" pass and "3.5"
            // does not. Zero is allowed; negative numbers are not.
            if (b.units() % core::Decimal::Unit != 0 || b.isNegative()) {
                check.error = cellName(number, layout.columnNames.at(layout.bracketColumn))
                              + QStringLiteral(" must be a whole number: ") + grid.at(number - 1).value(layout.bracketColumn).trimmed();
                check.faultRow = number - 1;
                check.faultColumn = layout.bracketColumn;
                return check;
            }
            // The division is exact after the test above. Keying on the number and not on the text
            // makes "3" and "3.00" count as the same bracket.
            const qint64 key = b.units() / core::Decimal::Unit;
            if (bracketRow.contains(key)) {
                check.error = QStringLiteral("Rows %1 and %2 have the same bracket %3.").arg(bracketRow.value(key)).arg(number).arg(key);
                return check;
            }
            bracketRow.insert(key, number);
        }
        for (int c : layout.rateColumns) {
            const core::Decimal rate = row.at(c);
            // Both ends are allowed. A rate of five percent has to be entered as 0.05, because 5
            // is above 1 and is refused.
            if (rate.isNegative() || rate > core::Decimal::fromInt(1)) {
                check.error = cellName(number, layout.columnNames.at(c))
                              + QStringLiteral(" must be a fraction from 0 to 1: ") + grid.at(number - 1).value(c).trimmed();
                check.faultRow = number - 1;
                check.faultColumn = c;
                return check;
            }
        }
        const core::Decimal from = row.at(layout.fromColumn);
        const core::Decimal to = row.at(layout.toColumn);
        // A range whose two ends are equal is accepted; only a reversed one is refused. This and
        // the range errors below concern a whole row or a pair of rows, so no fault cell is set.
        if (from > to) {
            check.error = QStringLiteral("Row %1: Range From %2 is above Range To %3.")
                              .arg(number)
                              .arg(tableNumberText(from, true), tableNumberText(to, true));
            return check;
        }
        // The first kept row has no predecessor to compare with, so it is held to a start of zero
        // instead. Together with the checks below, this makes the ranges cover everything from
        // zero up to the last Range To.
        if (i == 0) {
            if (!from.isZero()) {
                check.error = QStringLiteral("Row %1: the first range must start at 0.00, not %2.")
                                  .arg(number)
                                  .arg(tableNumberText(from, true));
                return check;
            }
            continue;
        }
        // The predecessor is the previous kept row, not the previous grid row, so a left-out row
        // in between neither breaks the chain nor hides a gap. Rows must already stand in
        // ascending order; nothing sorts them.
        const core::Decimal previousTo = check.rows.at(i - 1).at(layout.toColumn);
        const int previousRow = rowNumbers.at(i - 1);
        if (from < previousTo) {
            check.error = QStringLiteral("Rows %1 and %2 overlap: %3 starts below %4.")
                              .arg(previousRow)
                              .arg(number)
                              .arg(tableNumberText(from, true), tableNumberText(previousTo, true));
            return check;
        }
        // After a Range To of 999.99, a start of 999.99 or 1,000.00 is accepted and 1,000.01 is a
        // gap. The shared boundary is allowed because the overlap test above refuses only a start
        // strictly below it.
        if (from > previousTo + centavo()) {
            check.error = QStringLiteral("Rows %1 and %2 leave a gap between %3 and %4.")
                              .arg(previousRow)
                              .arg(number)
                              .arg(tableNumberText(previousTo, true), tableNumberText(from, true));
            return check;
        }
    }
    return check;
}

// The rows must come from checkGovTable with the same layout, since columns are told apart purely
// by position. An empty list would clear the date and write nothing; the check refuses such a grid
// beforehand.
void saveGovTable(const GovTableLayout &layout, const QList<QList<core::Decimal>> &rows, const QDate &date)
{
    const QString dateText = date.toString(QStringLiteral("MM/dd/yyyy"));
    // Opened before the clear and committed after the last row, so an exception from any call in
    // between leaves the function without reaching the commit.
    db::Transaction tx(db::calls());
    db::calls().exec(layout.clearStatement, {date});
    for (const QList<core::Decimal> &row : rows) {
        QStringList written;
        QStringList extras;
        // Splits the row at writtenColumns: an SSS row of 11 values becomes 7 written and 4
        // extras, a Medicare row of 7 becomes 6 and 1, and an annual tax row puts all 4 in
        // written.
        for (int c = 0; c < row.size(); ++c)
            (c < layout.writtenColumns ? written : extras) << row.at(c).toPlainText();
        switch (layout.table) {
        case GovTable::SSS:
            gCompanySetup->SaveSSSEntry(written, dateText, extras);
            break;
        case GovTable::Medicare:
            gCompanySetup->SaveMedicareEntry(written, dateText, extras);
            break;
        case GovTable::TaxAnnual:
            gCompanySetup->SaveTaxAnnualEntry(written, dateText);
            break;
        }
    }
    tx.commit();
}

// Reads column 0 as the grade and columns 1 to 8 as its steps, and flattens them into one
// SalaryStep per salary that is not zero. Unlike checkGovTable, its removedRows can also name rows
// that are still saved, because they lost a step since loading.
SalaryTableCheck checkSalaryTable(const QList<QStringList> &grid, const QList<QStringList> &loaded)
{
    SalaryTableCheck check;
    for (int r = 0; r < grid.size(); ++r) {
        if (grid.at(r).value(0).trimmed().isEmpty())
            check.removedRows << r + 1;
    }
    QHash<qint64, int> gradeRow;
    for (int r = 0; r < grid.size(); ++r) {
        const int number = r + 1;
        const QStringList &cells = grid.at(r);
        if (check.removedRows.contains(number))
            continue;
        const QString gradeText = cells.value(0).trimmed();
        const QString gradeName = cellName(number, QStringLiteral("Grade"));
        // Returns a copy of the check, so a refusal also carries the removed rows and steps
        // gathered so far. Callers must look at ok() before using the steps.
        const auto refuse = [&check, r](const QString &error, int column) {
            check.error = error;
            check.faultRow = r;
            check.faultColumn = column;
            return check;
        };
        // A grade is a count its INTEGER column holds, from 1.
        const core::FigureReading grade = core::readFigure(core::Figure::Count, gradeText, core::FigureColumn::Integer);
        if (!grade.ok())
            return refuse(core::figureRefusal(core::Figure::Count, grade.fault, gradeName, gradeText,
                                              core::FigureColumn::Integer),
                          0);
        if (grade.value < core::Decimal::fromInt(1))
            return refuse(gradeName + QStringLiteral(" must be a grade from 1: ") + gradeText, 0);
        // Turns scaled units into the plain grade number, which is used both to find duplicates
        // and as the grade stored in each step.
        const qint64 key = grade.value.units() / core::Decimal::Unit;
        if (gradeRow.contains(key))
            return refuse(
                QStringLiteral("Rows %1 and %2 have the same grade %3.").arg(gradeRow.value(key)).arg(number).arg(key), 0);
        gradeRow.insert(key, number);
        int paid = 0;
        // The step number is also the grid column, because the grade occupies column 0; refuse is
        // therefore given the step as the fault column.
        for (int step = 1; step <= 8; ++step) {
            QString error;
            const auto salary = readBoundedCell(cells.value(step), cellName(number, QStringLiteral("Step %1").arg(step)),
                                                core::Figure::Amount, &error);
            if (!salary)
                return refuse(error, step);
            // A zero or empty step produces no entry. As the save clears the date first, leaving a
            // step out here is what deletes it from the schedule.
            if (salary->isZero())
                continue;
            check.steps << SalaryStep{key, step, *salary};
            ++paid;
        }
        // Without this test the grade would vanish from the schedule unnoticed. The fault is
        // placed on column 1, the first step.
        if (paid == 0)
            return refuse(QStringLiteral("Row %1: grade %2 has no salary in any step.").arg(number).arg(key), 1);
        // Rows are matched with the loaded grid by position, so both must be in the same order;
        // with no loaded grid the loop does not run. If step 3 held 18000 when loaded and is now
        // empty or zero, the row is reported, but the steps collected above remain. The break
        // lists a row once however many steps it lost.
        for (int step = 1; step <= 8 && r < loaded.size(); ++step) {
            const auto before = core::Decimal::parse(loaded.at(r).value(step).trimmed());
            const auto now = core::Decimal::parse(cells.value(step).trimmed());
            if (before && !before->isZero() && (!now || now->isZero())) {
                check.removedRows << number;
                break;
            }
        }
    }
    // Rows that lost a step were appended after the blank ones. With row 5 blank and row 2 missing
    // a step the list is 5, 2, and it is put back in grid order here.
    std::sort(check.removedRows.begin(), check.removedRows.end());
    // Each row with a grade has either been refused or added at least one step, so an empty list
    // here means that every row was left out or the grid had none.
    if (check.steps.isEmpty())
        check.error = QStringLiteral("The table has no rows to save.");
    return check;
}

// The steps must come from a passed checkSalaryTable. Grades and steps absent from the list
// disappear from the date, because the clear runs before the inserts.
void saveSalaryTable(const QList<SalaryStep> &steps, const QDate &date)
{
    db::Transaction tx(db::calls());
    db::calls().exec(QStringLiteral("salary.clear"), {date});
    for (const SalaryStep &s : steps)
        db::calls().exec(QStringLiteral("sp_SaveSalaryEntry"), {s.grade, s.step, s.amount.toPlainText(), date});
    tx.commit();
}

namespace {

// Group numbers trail the column index by one: column 2 is Group 1 and column 11 is Group 10. The
// fallback keeps a message readable for columns that have no name here.
QString taxColumnName(int column)
{
    if (column == 1)
        return QStringLiteral("Code");
    if (column >= 2 && column <= 11)
        return QStringLiteral("Group %1").arg(column - 1);
    if (column == 12)
        return QStringLiteral("Exemption");
    return QStringLiteral("Column %1").arg(column);
}

} // namespace

// Checks the range rows first and the code rows after them, stopping at the first refusal. In
// contrast to the other tables, an empty number cell is refused and not read as zero, so a zero
// has to be typed.
TaxTableCheck checkTaxTable(const QList<QStringList> &grid)
{
    TaxTableCheck check;
    // Row 0 holds the ranges' amounts, row 1 their percentages (fractions, checked below), the code
    // rows the levels and the exemption: amounts.
    const auto number = [&grid, &check](int r, int c, bool required) -> std::optional<core::Decimal> {
        const QString text = grid.at(r).value(c).trimmed();
        const QString name = cellName(r + 1, taxColumnName(c));
        std::optional<core::Decimal> value;
        if (text.isEmpty()) {
            if (required)
                check.error = name + QStringLiteral(" is empty.");
            else
                value = core::Decimal();
        } else {
            // Row 1 is read with the Stored kind because its percentages are limited to 0 to 1 by
            // the caller; the other rows hold amounts and take that bound here.
            value = readBoundedCell(text, name, r == 1 ? core::Figure::Stored : core::Figure::Amount, &check.error);
        }
        if (!value) {
            check.faultRow = r;
            check.faultColumn = c;
        }
        return value;
    };
    // The loop below reads rows 0 and 1 directly, so both must exist before it starts.
    if (grid.size() < 2) {
        check.error = QStringLiteral("The table has no range rows to save.");
        return check;
    }
    // Columns 2 to 9 are the eight ranges, the same ones saveTaxTable inserts. The last two groups
    // have levels in the code rows but no range, so their cells in rows 0 and 1 are not examined.
    for (int c = 2; c <= 9; ++c) {
        if (!number(0, c, true))
            return check;
        const auto percentage = number(1, c, true);
        if (!percentage)
            return check;
        if (percentage->isNegative() || *percentage > core::Decimal::fromInt(1)) {
            check.error = cellName(2, taxColumnName(c)) + QStringLiteral(" must be a fraction from 0 to 1: ")
                          + grid.at(1).value(c).trimmed();
            check.faultRow = 1;
            check.faultColumn = c;
            return check;
        }
    }
    if (grid.size() < 3) {
        check.error = QStringLiteral("The table has no tax codes to save.");
        return check;
    }
    QHash<QString, int> codes;
    for (int r = 2; r < grid.size(); ++r) {
        // Codes are compared in upper case, so "s1" and "S1" are duplicates. The uppercase form is
        // used only here; saveTaxTable writes the code as typed, trimmed.
        const QString code = grid.at(r).value(1).trimmed().toUpper();
        if (code.isEmpty()) {
            check.error = cellName(r + 1, taxColumnName(1)) + QStringLiteral(" is empty.");
            return check;
        }
        if (codes.contains(code)) {
            check.error = QStringLiteral("Rows %1 and %2 have the same code %3.").arg(codes.value(code)).arg(r + 1).arg(code);
            return check;
        }
        codes.insert(code, r + 1);
        QList<core::Decimal> levels;
        // Column 12, the exemption, must be readable like the others but is kept out of the
        // levels, since it has no place in their ascending order.
        for (int c = 2; c <= 12; ++c) {
            const auto value = number(r, c, true);
            if (!value)
                return check;
            if (c <= 11)
                levels << *value;
        }
        // Finds the last group in use, so that zeros after it count as unused groups. For levels
        // 0, 10, 20, 0, 0 it is index 2, and the trailing zeros are not compared.
        int lastUsed = 0;
        for (int g = 0; g < levels.size(); ++g) {
            if (!levels.at(g).isZero())
                lastUsed = g;
        }
        // Each level must be strictly above the one before it. With 0, 10, 0, 20 the last used
        // index is 3, and the comparison at index 2 fails because 0 is not above 10. A row of
        // zeros has nothing to compare and passes.
        for (int g = 1; g <= lastUsed; ++g) {
            if (levels.at(g) <= levels.at(g - 1)) {
                check.error = QStringLiteral("Row %1: the level of Group %2 (%3) must be above that of Group %4 (%5).")
                                  .arg(r + 1)
                                  .arg(g + 1)
                                  .arg(tableNumberText(levels.at(g), true))
                                  .arg(g)
                                  .arg(tableNumberText(levels.at(g - 1), true));
                return check;
            }
        }
    }
    return check;
}

// The grid must have passed checkTaxTable: rows 0 and 1 are read without a size test, and a cell
// that cannot be read would be stored as zero by the helper below.
void saveTaxTable(const QList<QStringList> &grid, const QString &payCycle, const QDate &date)
{
    const auto value = [](const QString &text) { return readTableCell(text).value_or(core::Decimal()); };
    db::Transaction tx(db::calls());
    db::calls().exec(QStringLiteral("taxTable.clear"), {payCycle, date});
    db::calls().exec(QStringLiteral("taxRange.clear"), {payCycle, date});
    // Range g is taken from column g + 1, its amount from row 0 and its percentage from row 1, so
    // range 1 comes from column 2 and range 8 from column 9.
    for (int g = 1; g <= 8; ++g)
        db::calls().exec(QStringLiteral("taxRange.insert"),
                         {payCycle, date, g, value(grid.at(0).value(g + 1)), value(grid.at(1).value(g + 1))});
    for (int r = 2; r < grid.size(); ++r) {
        const QStringList &cells = grid.at(r);
        db::Values args{payCycle, cells.value(1).trimmed()};
        for (int c = 2; c <= 12; ++c)
            args << value(cells.value(c));
        // The grid's own pay cycle (cell 0) and schedule date (cell 14) are passed over in favour
        // of the parameters, so each row lands in the schedule that was just cleared even if the
        // cells name another.
        args << cells.value(13) << date << cells.value(15);
        db::calls().exec(QStringLiteral("taxTable.insert"), args);
    }
    tx.commit();
}

// Settles the date before a save. Listed and loaded dates are compared as text, so both must be in
// the MM/dd/yyyy form that is produced here.
std::optional<QDate> scheduleForSave(const QString &boxText, const QStringList &listedDates, const QString &loadedDate,
                                     QString *error)
{
    const QString text = boxText.trimmed();
    const QDate date = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (text.isEmpty() || text == u"N-O-N-E" || !date.isValid()) {
        *error = QStringLiteral("Please choose or type the date of the table (MM/DD/YYYY) before saving.");
        return std::nullopt;
    }
    const QString dateText = date.toString(QStringLiteral("MM/dd/yyyy"));
    // With the 2023 schedule loaded, choosing a listed 2024 date is refused, since the save would
    // replace the 2024 rows with those of 2023. An unlisted date passes as a new schedule, and the
    // loaded date passes as an ordinary update.
    if (listedDates.contains(dateText) && dateText != loadedDate) {
        *error = QStringLiteral("The table shown is the schedule of %1. Press Refresh to load %2 before saving.")
                     .arg(loadedDate.isEmpty() ? QStringLiteral("N-O-N-E") : loadedDate, dateText);
        return std::nullopt;
    }
    return date;
}
