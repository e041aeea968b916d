/*
 * Turns the texts of the entry boxes into procedure arguments and writes them for one employee in
 * a single transaction. The caller runs invalidBox first, since the argument builders turn
 * unreadable text into zeros without reporting it, then changedCodes to fill the request, then
 * saveEmployeePeriodData. The row table sets the order of checking and, through each row's writer,
 * the procedure that receives its amounts. The version from entryVersion goes out with a load and
 * returns in the request for the check.
 */
#include "data_entry/dataentrysave.h"

#include "core/dates.h"
#include "core/daysoftheirown.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "data_entry/dataentryrows.h"
#include "platform/ui/entryboxes.h"

namespace dataentry {

namespace {

QString amountText(const QString &box)
{
    return core::FormatAmount(box, 1);
}

// Blank text and text that does not parse both count as zero, so an empty box equals "0.00" in a
// comparison.
core::Decimal valueOf(const QString &box)
{
    return core::Decimal::parse(box.trimmed().isEmpty() ? QStringLiteral("0") : box.trimmed()).value_or(core::Decimal());
}

// The days that each take a day of the half (core::daysOfTheirOwn), held to the half's days
// before the question; the save holds what is stored to them too, whoever wrote it.
QString daysOfTheirOwnRefusal(const QHash<QString, RowAmounts> &amounts, int maximumDays, bool paidByTheDay,
                              QString *code, int *unitOfBox)
{
    core::Decimal total;
    QStringList captions;
    QString last;
    // Each kind has passed its own limit by now, but the sum can still exceed the half: with
    // maximumDays 15, boxes of 10 and 6 are fine alone and make 16 together.
    for (const QString &kindCode : core::daysOfTheirOwn(paidByTheDay)) {
        const core::Decimal days = ui::readBoxFigure(amounts.value(kindCode).day, QString(), core::Figure::Days).value;
        if (days.isZero())
            continue;
        total += days;
        captions << rowOf(kindCode)->captionText().trimmed();
        // A refused total has no single box at fault, so the last one counted is handed back to
        // the caller.
        last = kindCode;
    }
    const QString refusal = core::daysTogetherRefusal(captions, total, maximumDays);
    if (refusal.isEmpty())
        return {};
    if (code)
        *code = last;
    if (unitOfBox)
        *unitOfBox = 0;
    return QStringLiteral("%1: %2").arg(QLatin1StringView(kTabCaptions[0]), refusal);
}

} // namespace

db::Values workPayArgs(const QString &empNum, const QString &code, const QString &days, const QString &hours,
                       const QString &minutes, const QString &payrollDate)
{
    return {empNum, code, amountText(days), amountText(hours), amountText(minutes), payrollDate, QStringLiteral("1")};
}

db::Values overtimeArgs(const QString &empNum, const QString &code, const QString &hours, const QString &minutes,
                        const QString &monthRate, const QString &payrollDate)
{
    // A date that does not parse becomes a null QDate, whose month and day are both 0; the date
    // text itself is still passed on unchanged.
    const QDate date = core::parseDateText(payrollDate).value_or(QDate());
    return {empNum,
            code,
            0,
            QString::number(date.month()),
            QString::number(date.day()),
            amountText(hours),
            amountText(minutes),
            0,
            0,
            QString(),
            QString(),
            QStringLiteral("S"),
            payrollDate,
            amountText(monthRate),
            0,
            QStringLiteral("1")};
}

db::Values computeStatusArgs(const QString &empNum, const Switches &s)
{
    db::Values args{empNum};
    for (int i = 0; i < 11; ++i)
        args << QString::number(s[i]);
    // The last switch does not follow its neighbours: index 0 is the employee number, 1 to 11 hold
    // s[0] to s[10], 12 is an empty text and 13 holds s[11].
    args << QString() << QString::number(s[11]);
    return args;
}

QString invalidBox(const QHash<QString, RowAmounts> &amounts, int maximumDays, QString *code, int *unitOfBox,
                   bool paidByTheDay)
{
    for (const Row &row : rows()) {
        const RowAmounts a = amounts.value(row.codeText());
        const struct {
            const char *unit;
            QString text;
            core::Figure kind;
        } boxes[] = {{"DAY", a.day, core::Figure::Days},
                     {"HOUR", a.hour, core::Figure::Hours},
                     {"MIN", a.minute, core::Figure::Minutes}};
        for (int u = 0; u < 3; ++u) {
            const auto &[unit, text, kind] = boxes[u];
            const QString name = QStringLiteral("%1, %2, %3")
                                     .arg(QLatin1StringView(kTabCaptions[row.tab]), row.captionText().trimmed(),
                                          QLatin1StringView(unit));
            const ui::BoxFigure figure = ui::readBoxFigure(text, name, kind);
            QString refusal = figure.refusal;
            // Days, hours and minutes all lie within the half they are entered for.
            if (refusal.isEmpty() && maximumDays > 0)
                refusal = core::periodCountRefusal(kind, figure.value, maximumDays, name);
            if (!refusal.isEmpty()) {
                if (code)
                    *code = row.codeText();
                if (unitOfBox)
                    *unitOfBox = u;
                return refusal;
            }
        }
    }
    // Reached once every box has passed alone, so the figures summed are known to be readable;
    // without a limit there is nothing to compare the sum with.
    if (maximumDays > 0)
        return daysOfTheirOwnRefusal(amounts, maximumDays, paidByTheDay, code, unitOfBox);
    return {};
}

QStringList changedCodes(const QHash<QString, RowAmounts> &before, const QHash<QString, RowAmounts> &after)
{
    QStringList changed;
    for (const Row &row : rows()) {
        const RowAmounts a = before.value(row.codeText());
        const RowAmounts b = after.value(row.codeText());
        // "8" against "8.00" is no change, and a code absent from one set counts as zeros.
        if (valueOf(a.day) != valueOf(b.day) || valueOf(a.hour) != valueOf(b.hour)
            || valueOf(a.minute) != valueOf(b.minute))
            changed << row.codeText();
    }
    return changed;
}

qint64 saveEmployeePeriodData(db::Calls &calls, const SaveRequest &r)
{
    db::Transaction tx(calls);
    QStringList loaded;
    for (auto it = r.loadedVersions.constBegin(); it != r.loadedVersions.constEnd(); ++it)
        loaded << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    // QHash has no fixed order, so the pairs are sorted to give the same text for the same
    // versions: 002 at 7 and 001 at 5 become "001:5,002:7".
    loaded.sort();
    // The check comes before the first write, because the writes below would alter the very rows
    // whose versions it compares.
    calls.exec(QStringLiteral("sp_CheckDataEntrySave"),
               {r.empNum, r.loadedDate, r.changedCodes.join(u','), r.companyCode, loaded.join(u','), r.entryVersion});
    // Rows are sent whether changed or not; changedCodes serves only the check above. An emptied
    // box therefore reaches its procedure as a zero amount.
    for (const Row *row : rowsInSaveOrder()) {
        const QString code = row->codeText();
        const RowAmounts a = r.amounts.value(code);
        switch (row->writer) {
        case Writer::WorkPay:
            calls.exec(QStringLiteral("sp_SaveWorkPay"), workPayArgs(r.empNum, code, a.day, a.hour, a.minute, r.loadedDate));
            break;
        case Writer::WorkPayHours:
            calls.exec(QStringLiteral("sp_SaveWorkPay"),
                       workPayArgs(r.empNum, code, QStringLiteral("0"), a.hour, a.minute, r.loadedDate));
            break;
        case Writer::Overtime:
            calls.exec(QStringLiteral("sp_SaveDataEntryOvertime"),
                       overtimeArgs(r.empNum, code, a.hour, a.minute, r.monthRate, r.loadedDate));
            break;
        case Writer::NightDiff:
            calls.exec(QStringLiteral("sp_SaveDataEntryNightDiff"),
                       overtimeArgs(r.empNum, code, a.hour, a.minute, r.monthRate, r.loadedDate));
            break;
        }
    }
    calls.exec(QStringLiteral("sp_SaveComputeStatus"), computeStatusArgs(r.empNum, r.switches));
    if (r.saveRemarks) {
        // Deleting first handles new, altered and emptied remarks alike, since a blank text has
        // nothing inserted afterwards. Trimming is only for that test; the text is passed on as
        // typed.
        calls.exec(QStringLiteral("remarks.delete"), {r.empNum, r.currentDate});
        if (!r.remarks.trimmed().isEmpty())
            calls.exec(QStringLiteral("remarks.insert"), {r.empNum, r.currentDate, r.remarks});
    }
    if (r.saveHold) {
        // The hold is expressed by the presence of an entry: cleared first, then put back only
        // when the request asks for it.
        calls.exec(QStringLiteral("hold.delete"), {r.empNum, r.currentDate});
        if (r.hold)
            calls.exec(QStringLiteral("hold.insert"), {r.empNum, r.currentDate});
    }
    // The half is marked entered. A half processed meanwhile (another clerk's run since the window
    // was opened) is opened again by the commit's check of the pay changed, which says so and keeps
    // the employee as changed since the run, as for every other writer.
    calls.exec(QStringLiteral("sp_SavePeriodFlags"), {r.companyCode, r.half, QStringLiteral("1"), QString(), QString()});
    // Read after the writes and before the commit, so it reflects this save's own changes; an
    // exception here still abandons the whole save.
    const qint64 version = entryVersion(calls, r.empNum);
    tx.commit();
    return version;
}

qint64 entryVersion(db::Calls &calls, const QString &empNum)
{
    const db::Rowset version = calls.call(QStringLiteral("dataentry.entryVersion"), {empNum});
    return version.isEmpty() ? 0 : version.integer(0, 0);
}

} // namespace dataentry
