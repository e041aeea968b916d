/*
 * Records what a bank file pays each employee and words warnings when that pay changes afterwards.
 * keepWhatTheBankFilePays stores the amounts under a row with an empty name and bankFileWritten
 * then gives that row its name, so the first must run before the second. The notice functions look
 * up the named files by company, date and figure, read their amounts back, and either add notices
 * to the caller's list or leave them for the commit. The state they share is two tables joined by
 * FileId: one row for the file, and one row for each employee it pays.
 */
#include "database/procedures/bankfileswritten.h"

#include "core/dates.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/recomputedpay.h"
#include "database/procedures/rowversions.h"
#include "database/procedures/subsystems.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"

#include <algorithm>
#include <functional>

namespace database::period {

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kNoticeTitle = QStringLiteral("Quorvel");

// The files written for the company's half, latest first: id, name, writer.
struct WrittenFile {
    // Key of the file's rows in tbhBankFilePaid, which paidBy reads.
    qint64 id = 0;
    QString name;
    // Text ready for a notice, made by writerText from the user and the time, not the bare
    // EncodedBy.
    QString writer;
};

// The files of the company's half that pay `figure` ('' the net pay, else the role of a figure
// computed apart from the run).
QList<WrittenFile> filesOfHalf(db::ProcedureContext &c, const QString &company, const QDate &payrollDate,
                               const QString &figure = QString())
{
    // The row still waiting for its name is left out by FileName <> ''. A null figure is turned
    // into an empty text because the column holds '' for the net pay, and in SQL a comparison with
    // NULL matches no row. FileId settles the order of files stamped at the same time.
    const Rowset r = c.query(QStringLiteral("SELECT FileId, FileName, EncodedBy, EncodedAt FROM tbhBankFileWritten WHERE "
                                            "CompanyCode = ? AND PayrollDate = ? AND Figure = ? AND FileName <> '' ORDER BY "
                                            "EncodedAt DESC, FileId DESC"),
                             {company, payrollDate, figure.isEmpty() ? QStringLiteral("") : figure},
                             {col("FileId", ColumnType::Integer), col("FileName"), col("EncodedBy"),
                              col("EncodedAt", ColumnType::Timestamp)});
    QList<WrittenFile> files;
    for (int i = 0; i < r.size(); ++i)
        files.append({r.integer(i, 0), r.text(i, 1), rowversions::writerText(c, r.text(i, 2), r.value(i, 3).toDateTime())});
    return files;
}

// Amounts come back as stored, not rounded, so that callers can add and subtract first and round
// once at the end. A file without rows gives an empty hash.
QHash<QString, core::Decimal> paidBy(db::ProcedureContext &c, qint64 fileId)
{
    const Rowset r = c.query(QStringLiteral("SELECT Empnum, Amount FROM tbhBankFilePaid WHERE FileId = ?"), {fileId},
                             {col("Empnum"), col("Amount", ColumnType::Numeric)});
    QHash<QString, core::Decimal> paid;
    for (int i = 0; i < r.size(); ++i)
        paid.insert(r.text(i, 0), r.amount(i, 1));
    return paid;
}

void forgetFile(db::ProcedureContext &c, qint64 fileId)
{
    // The amounts go before the row they refer to by FileId, so no amounts are left without their
    // file.
    c.execute(QStringLiteral("DELETE FROM tbhBankFilePaid WHERE FileId = ?"), {fileId});
    c.execute(QStringLiteral("DELETE FROM tbhBankFileWritten WHERE FileId = ?"), {fileId});
}

// The file written is named in the transaction that wrote it: what it pays was kept under no name.
Rowset bankFileWritten(db::ProcedureContext &c)
{
    const QString name = c.text(0);
    // The name is trimmed only for this test and is stored as given. A blank name must not pass,
    // because an empty FileName is the mark of a row not yet named.
    if (name.trimmed().isEmpty())
        c.refuse(QStringLiteral("sp_BankFileWritten: the bank file has no name."), kNoticeTitle);
    // The search needs no company or date: keepWhatTheBankFilePays clears earlier unnamed rows
    // before it adds its own, and the row itself tells whose file it is.
    const Rowset kept = c.query(QStringLiteral("SELECT FileId, CompanyCode, PayrollDate FROM tbhBankFileWritten WHERE "
                                               "FileName = ''"),
                                {}, {col("FileId", ColumnType::Integer), col("CompanyCode"), col("PayrollDate", ColumnType::Date)});
    // With no amounts kept beforehand there is nothing to name, and the call ends without an
    // error.
    if (kept.isEmpty())
        return {};
    // A file written again under the same name for the same company and date takes the place of
    // the earlier record. Without this, both records would draw a notice for one file name. The
    // unnamed row cannot match here, since the name is not blank.
    const Rowset older = c.query(QStringLiteral("SELECT FileId FROM tbhBankFileWritten WHERE CompanyCode = ? AND "
                                                "PayrollDate = ? AND FileName = ?"),
                                 {kept.text(0, 1), kept.date(0, 2), name}, {col("FileId", ColumnType::Integer)});
    for (int i = 0; i < older.size(); ++i)
        forgetFile(c, older.integer(i, 0));
    // The time is stamped again here, so the notices and the latest-first order go by the moment
    // of naming.
    c.execute(QStringLiteral("UPDATE tbhBankFileWritten SET FileName = ?, EncodedAt = CURRENT_TIMESTAMP WHERE FileId = ?"),
              {name, kept.integer(0, 0)});
    return {};
}

// An employee's figure in a file written and now, as the notices name it.
QString paidInTheFileAndNow(const QString &empnum, const core::Decimal &was, const core::Decimal &is)
{
    return QStringLiteral("# %1: %2 in the file, %3 now").arg(empnum, was.toString(2, true), is.toString(2, true));
}

// The employees a file pays otherwise than `nowOf` says they are paid now (the amount in the file
// given), in the order of their numbers, each named with his figure in the file and now.
QStringList paidOtherwiseNow(const QHash<QString, core::Decimal> &paid,
                             const std::function<core::Decimal(const QString &, const core::Decimal &)> &nowOf)
{
    QStringList empnums = paid.keys();
    // The numbers are sorted as text: "10" comes before "9" unless they are padded to one width.
    std::sort(empnums.begin(), empnums.end());
    QStringList changed;
    for (const QString &empnum : std::as_const(empnums)) {
        const core::Decimal was = paid.value(empnum).rounded(2);
        // Both sides are rounded to cents before they are compared, so 1500.004 in the file and
        // 1500.00 now count as equal. `nowOf` is given the unrounded amount, which keeps its sums
        // exact until this point. Employees missing from the file are not looked at.
        const core::Decimal is = nowOf(empnum, paid.value(empnum)).rounded(2);
        if (was != is)
            changed << paidInTheFileAndNow(empnum, was, is);
    }
    return changed;
}

// The first five of a list a notice names, then how many more.
QString firstFive(const QStringList &items, const QString &separator, const QString &beforeMore)
{
    constexpr int kNamed = 5;
    QString text = items.mid(0, kNamed).join(separator);
    // Seven items give the first five joined, then "and 2 more" after `beforeMore`; exactly five
    // give no tail.
    if (items.size() > kNamed)
        text += QStringLiteral("%1and %2 more").arg(beforeMore).arg(items.size() - kNamed);
    return text;
}

} // namespace

void keepWhatTheBankFilePays(db::ProcedureContext &c, const QString &company, const QDate &payrollDate,
                             const QHash<QString, core::Decimal> &paid, const QString &figure)
{
    // Unnamed rows of every company are dropped, not just this one's. They belong to writes that
    // ended without a name, and bankFileWritten would otherwise have more than one row to choose
    // from.
    const Rowset unnamed = c.query(QStringLiteral("SELECT FileId FROM tbhBankFileWritten WHERE FileName = ''"), {},
                                   {col("FileId", ColumnType::Integer)});
    for (int i = 0; i < unnamed.size(); ++i)
        forgetFile(c, unnamed.integer(i, 0));
    // Empty texts are bound in place of null ones so that the lookups by CompanyCode and Figure,
    // which compare with '', find the row again.
    c.execute(QStringLiteral("INSERT INTO tbhBankFileWritten (CompanyCode, PayrollDate, Figure, FileName, EncodedBy, "
                             "EncodedAt) VALUES (?, ?, ?, '', ?, CURRENT_TIMESTAMP)"),
              {company.isEmpty() ? QStringLiteral("") : company, payrollDate,
               figure.isEmpty() ? QStringLiteral("") : figure, userOf(c)});
    // The row just inserted is the only unnamed one left, so the highest FileId among the unnamed
    // is its key.
    const qint64 id = c.query(QStringLiteral("SELECT MAX(FileId) FROM tbhBankFileWritten WHERE FileName = ''"), {},
                              {col("FileId", ColumnType::Integer)})
                          .integer(0, 0);
    // A few hundred rows a statement: on a server each row of its own was a round trip.
    db::BatchInsert insert(QStringLiteral("INSERT INTO tbhBankFilePaid (FileId, Empnum, Amount) VALUES "),
                           QStringLiteral("(?, ?, ?)"), 3, 200);
    for (auto it = paid.cbegin(); it != paid.cend(); ++it) {
        insert.addRow(id, it.key(), it.value());
        insert.flush(c.db, false);
    }
    insert.flush(c.db);
}

void noticeBankFilesOfChangedHalf(db::ProcedureContext &c, const QString &company, const QDate &payrollDate,
                                  const QStringList &reached, bool everyone, QList<db::Notice> &notices)
{
    const QString key = company.isEmpty() ? QStringLiteral("") : company;
    for (const WrittenFile &file : filesOfHalf(c, key, payrollDate)) {
        const QHash<QString, core::Decimal> paid = paidBy(c, file.id);
        QStringList changed;
        // Only membership counts here, no amounts are compared: the half has yet to be processed
        // again, so there are no new figures to set against the file's.
        for (const QString &empnum : reached)
            if (paid.contains(empnum))
                changed << empnum;
        // With `everyone` the notice is given even when none of `reached` is in the file, and its
        // text then names no employee.
        if (!everyone && changed.isEmpty())
            continue;
        std::sort(changed.begin(), changed.end());
        // The four texts are filled in by one call of arg, so a percent sign followed by a digit
        // in a file name is left as it is. If `reached` holds 5 and 9 and the file pays only 9,
        // the text reads "of employee # 9".
        notices.append({QStringLiteral("WARNING! The net-pay bank file of %1 was already written: %2 (by %3). It pays the "
                                       "old figures%4. Once the payroll is processed again, write the bank file again and "
                                       "give the bank the new one.")
                            .arg(core::formatLongDate(payrollDate), file.name, file.writer,
                                 everyone || changed.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" of employee # %1")
                                           .arg(firstFive(changed, QStringLiteral(", "), QStringLiteral(" ")))),
                        kNoticeTitle});
    }
}

void recordRunForBankFiles(db::ProcedureContext &c, const QString &company)
{
    // Any row of the table is enough, whatever its company or date; noticeBankFilesAfterRun
    // narrows it down later. With no row at all, no event is recorded.
    if (c.query(QStringLiteral("SELECT 1 FROM tbhBankFileWritten LIMIT 1")).isEmpty())
        return;
    c.execute(QStringLiteral("INSERT INTO tbhPaySaveEvent (Event, CompanyKey) VALUES ('HALF_PROCESSED', ?)"),
              {company.isEmpty() ? QStringLiteral("") : company});
}

void noticeBankFilesAfterRun(db::ProcedureContext &c, const QString &company, QList<db::Notice> &notices)
{
    const Profile p = loadProfile(c, company);
    const QDate payrollDate = p.activeHalfDate();
    if (!payrollDate.isValid())
        return;
    const QString key = company.isEmpty() ? QStringLiteral("") : company;
    const QList<WrittenFile> files = filesOfHalf(c, key, payrollDate);
    // Leaving here spares the read of the whole company's net pay when no file could be out of
    // date.
    if (files.isEmpty())
        return;
    // What the bank file pays now: the net pay of the half, as the file reads it.
    const Rowset now = c.query(QStringLiteral("SELECT n.Empnum, n.NetPay FROM vwBankNetPay n JOIN tbcMaster m ON m.Empnum = "
                                              "n.Empnum WHERE n.CompanyCode = ? AND m.IsCash = 0"),
                               {key}, {col("Empnum"), col("NetPay", ColumnType::Numeric)});
    QHash<QString, core::Decimal> current;
    for (int i = 0; i < now.size(); ++i)
        current.insert(now.text(i, 0), now.amount(i, 1).rounded(2));
    for (const WrittenFile &file : files) {
        // An employee of the file who has no row in `current`, such as one paid in cash since,
        // gets a default Decimal, which is zero. A file amount of 1500.00 is then reported against
        // 0.00.
        const QStringList changed = paidOtherwiseNow(
            paidBy(c, file.id), [&current](const QString &empnum, const core::Decimal &) { return current.value(empnum); });
        if (changed.isEmpty())
            continue;
        notices.append({QStringLiteral("WARNING! The net-pay bank file of %1 already written pays the old figures: %2 (by "
                                       "%3). %4. Write the bank file again and give the bank the new one.")
                            .arg(core::formatLongDate(payrollDate), file.name, file.writer,
                                 firstFive(changed, QStringLiteral("; "), QStringLiteral("; "))),
                        kNoticeTitle});
    }
}

void noticeFigureFilesOfMarks(db::ProcedureContext &c, const QString &company, const QString &role,
                              const QStringList &marked, QList<db::Notice> &notices)
{
    if (role != payroll::roles::Thirteenth || marked.isEmpty())
        return;
    const Profile p = loadProfile(c, company);
    // The figure is filed under the current period's date, while the net-pay checks use the date
    // of the active half.
    const QDate date = p.currentPeriod();
    if (!date.isValid())
        return;
    const QString key = company.isEmpty() ? QStringLiteral("") : company;
    const QList<WrittenFile> files = filesOfHalf(c, key, date, role);
    if (files.isEmpty())
        return;
    QStringList paidByFiles;
    // Kept in step with `files`: the entry at an index holds the amounts of the file at that
    // index, and the loop over the files below relies on it.
    QList<QHash<QString, core::Decimal>> paidByFile;
    for (const WrittenFile &file : files) {
        paidByFile.append(paidBy(c, file.id));
        // Collects the marked employees whom at least one file pays, each once even if marked
        // twice or paid by several files.
        for (const QString &empnum : marked)
            if (paidByFile.last().contains(empnum) && !paidByFiles.contains(empnum))
                paidByFiles << empnum;
    }
    if (paidByFiles.isEmpty())
        return;
    std::sort(paidByFiles.begin(), paidByFiles.end());
    // What the 13th month of the date pays each of them as stored, and computed again now.
    db::Values values{date};
    // Must follow the date in `values`, because the date's placeholder stands before the company
    // clause in the statement.
    bindCompany(values, key);
    const Rowset r = c.query(QStringLiteral("SELECT s.Empnum, SUM(s.NetAmount) FROM tbpSpecialPayroll s JOIN tbcPayCodeRole o ON "
                                            "o.Code = s.Code AND o.Role = 'THIRTEENTH' WHERE s.PayrollDate = ?%1 GROUP BY "
                                            "s.Empnum")
                                 .arg(employeeClause(key, QStringLiteral("s.Empnum"))),
                             values, {col("Empnum"), col("NetAmount", ColumnType::Numeric)});
    QHash<QString, core::Decimal> stored;
    for (int i = 0; i < r.size(); ++i)
        stored.insert(r.text(i, 0), r.amount(i, 1));
    // Asked once for the employees of all the files together, then used for each file.
    const std::optional<PaidAmounts> now = figuresComputedAgain(c, role, key, paidByFiles);
    const ComputedPayName name = computedPayName(role);
    for (qsizetype f = 0; f < files.size(); ++f) {
        const WrittenFile &file = files.at(f);
        const QHash<QString, core::Decimal> &paid = paidByFile.at(f);
        QStringList changed;
        for (const QString &empnum : std::as_const(paidByFiles)) {
            if (!paid.contains(empnum))
                continue;
            const core::Decimal was = paid.value(empnum).rounded(2);
            // Without figures computed again there is nothing to compare, so each marked employee
            // the file pays is named with the file's amount alone.
            if (!now) {
                changed << QStringLiteral("# %1: %2 in the file").arg(empnum, was.toString(2, true));
                continue;
            }
            // The file pays the rows of its dates: this date's as computed again, the others as they stand.
            const core::Decimal is = (paid.value(empnum) - stored.value(empnum) + now->value(empnum)).rounded(2);
            // A file paying 20000, of which 12000 is stored for this date, should now pay 21000 if
            // the date computes to 13000, and the employee is named. If it computes to 12000 again
            // he is left out, though he was marked.
            if (was != is)
                changed << paidInTheFileAndNow(empnum, was, is);
        }
        if (changed.isEmpty())
            continue;
        // The %1 stands twice in the text and both places receive the name of the figure.
        notices.append({QStringLiteral("WARNING! The %1 bank file of %2 already written pays the old figures: %3 (by %4). %5. "
                                       "Process the %1 again (%6), then write its bank file again and give the bank the "
                                       "new one.")
                            .arg(name.what, core::formatLongDate(date), file.name, file.writer,
                                 firstFive(changed, QStringLiteral("; "), QStringLiteral("; ")), name.menu),
                        kNoticeTitle});
    }
}

void noticeThirteenthFilesComputedAgain(db::ProcedureContext &c, const QString &company, const QDate &date,
                                        const QHash<QString, core::Decimal> &before,
                                        const QHash<QString, core::Decimal> &now)
{
    const QString role = payroll::roles::Thirteenth;
    const ComputedPayName name = computedPayName(role);
    for (const WrittenFile &file : filesOfHalf(c, company.isEmpty() ? QStringLiteral("") : company, date, role)) {
        // The file pays the rows of its dates: this date's computed rows as they are now, the others
        // as they stood.
        const QStringList changed =
            paidOtherwiseNow(paidBy(c, file.id), [&](const QString &empnum, const core::Decimal &inTheFile) {
                // Only the change of the computed rows is applied: 20000 in the file, 12000 before
                // and 11500 now give 19500. An employee in neither hash keeps the file's amount
                // and is not listed.
                return inTheFile - before.value(empnum) + now.value(empnum);
            });
        if (changed.isEmpty())
            continue;
        // Handed to the database for the commit instead of to a caller's list. The text does not
        // ask for the figure to be processed again, since that has just been done.
        c.db.noticeAtCommit({QStringLiteral("WARNING! The %1 bank file of %2 already written pays the old figures: %3 (by "
                                            "%4). %5. Write its bank file again and give the bank the new one.")
                                 .arg(name.what, core::formatLongDate(date), file.name, file.writer,
                                      firstFive(changed, QStringLiteral("; "), QStringLiteral("; "))),
                             kNoticeTitle});
    }
}

} // namespace database::period

namespace database {

// The empty column list matches the empty Rowset that bankFileWritten returns, and FileName is the
// argument it reads at position 0.
void registerBankFileProcedures(db::Registry &registry)
{
    // Names the net-pay bank file just written, in the transaction that wrote it.
    registry.addProcedure({QStringLiteral("sp_BankFileWritten"), {db::T("FileName")}, {}, QStringLiteral("remittance_files")},
                          period::bankFileWritten);
}

} // namespace database
