// Employee master file: the standing items a date collects and the employees whose net pay is
// below the minimum.

#include "core/dates.h"
#include "core/formats.h"
#include "core/decimal.h"
#include "database/procedures/period_support.h"
#include "database/procedures/storeitems.h"
#include "database/procedures/subsystems.h"
#include "database/schema/runinputs.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <algorithm>

namespace database {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::ProcedureContext;
using db::Rowset;

// Runs up to three queries that share one filter, gathers the rows into items keyed by
// SequenceNum, then regroups them by employee. An empty empnum or company drops that condition, so
// with both empty every item of Status 1 is loaded. The date given as before limits only the
// earlier collections: items are not filtered by their own start or end dates. An employee with no
// active item has no key in the result.
QHash<QString, QList<payroll::StoreItem>> loadStoreItems(db::Db &db, const QString &empnum, const QString &company,
                                                         const QDate &before)
{
    // The conditions name only the alias s, because the same text is put into the delay and
    // payment queries below, which join tbpEmployeeStore under that alias. Each condition added
    // here must append its value at the same moment, since the question marks are bound by
    // position.
    QString where = QStringLiteral("s.Status = 1");
    db::Values values;
    if (!empnum.isEmpty()) {
        where += QStringLiteral(" AND s.Empnum = ?");
        values << empnum;
    }
    if (!company.isEmpty()) {
        where += QStringLiteral(" AND s.Empnum IN (SELECT Empnum FROM tbcMaster WHERE CompanyCode = ?)");
        values << company;
    }
    // The sort decides the order of each employee's list in the result, because the sequence
    // numbers are remembered in the order these rows arrive.
    const Rowset entries = db.query(
        QStringLiteral("SELECT s.Empnum, %2 FROM tbpEmployeeStore s WHERE %1 ORDER BY s.Empnum, s.SequenceNum")
            .arg(where, runInputColumns(QStringLiteral("tbpEmployeeStore"), QStringLiteral("s."))),
        values);
    // The list's columns are taken by name (a column added to it moves nothing).
    QHash<qint64, payroll::StoreItem> bySequence;
    // The item is filled without its employee number, so the owner is kept beside it under the
    // same key. A QHash has no dependable order, which is why the sequence numbers are also kept
    // in a list.
    QHash<qint64, QString> owner;
    QList<qint64> order;
    for (int i = 0; i < entries.size(); ++i) {
        const auto name = [](const char *label) { return QString::fromLatin1(label); };
        payroll::StoreItem item;
        item.sequenceNum = entries.integer(i, name("SequenceNum"));
        item.code = entries.text(i, name("Code"));
        item.classType = entries.text(i, name("ClassType"));
        item.departmentCode = entries.text(i, name("DepartmentCode"));
        item.dateStart = entries.date(i, name("DateStart"));
        item.dateEnd = entries.date(i, name("DateEnd"));
        item.amountGranted = entries.amount(i, name("AmountGranted"));
        // Payments is read as a decimal and rounded to a whole number before the scale is divided
        // out, so 11.6 becomes 12, where a plain integer division would cut it to 11.
        item.payments = static_cast<int>(entries.amount(i, name("Payments")).rounded(0).units() / Decimal::Unit);
        item.amortization = entries.amount(i, name("Amortization"));
        item.openingPaid = entries.amount(i, name("OpeningPaid"));
        item.openingPayments = static_cast<int>(entries.integer(i, name("OpeningPayments")));
        bySequence.insert(item.sequenceNum, item);
        owner.insert(item.sequenceNum, entries.text(i, name("Empnum")));
        order << item.sequenceNum;
    }
    // Without items there is nothing to attach delays or payments to, so both queries are skipped
    // and the result is empty.
    if (!order.isEmpty()) {
        // Sorting by SkipDate within an item means its delays are appended from the earliest skip
        // to the latest.
        const Rowset delays = db.query(
            QStringLiteral("SELECT %2 FROM tbpEmployeeDelay d JOIN tbpEmployeeStore s ON s.SequenceNum = d.SequenceNum "
                           "WHERE d.Active = 1 AND %1 ORDER BY d.SequenceNum, d.SkipDate")
                .arg(where, runInputColumns(QStringLiteral("tbpEmployeeDelay"), QStringLiteral("d."))),
            values);
        for (int i = 0; i < delays.size(); ++i) {
            // The iterator points at the item stored in the hash, so the append changes it in
            // place. A row whose item was not loaded is passed over.
            auto it = bySequence.find(delays.integer(i, QStringLiteral("SequenceNum")));
            // Only the first character of DelayType is kept, and an empty one counts as S. The
            // emptiness test must come before at(0), which needs at least one character.
            const QString kind = delays.text(i, QStringLiteral("DelayType"));
            if (it != bySequence.end())
                it->delays << payroll::StoreDelay{delays.date(i, QStringLiteral("SkipDate")),
                                                  delays.date(i, QStringLiteral("ResumeDate")),
                                                  kind.isEmpty() ? QChar(u'S') : kind.at(0)};
        }
        // The date is bound first because its question mark stands ahead of the shared filter in
        // the payment query. With both filters set the order is before, empnum, company.
        db::Values paidValues{before};
        paidValues << values;
        // The comparison is strict, so what was collected on the date itself is left out. Asking
        // again for a date whose payments are already stored therefore gives the same earlier
        // collections as before they were stored.
        const Rowset paid = db.query(
            QStringLiteral("SELECT p.SequenceNum, p.Amount FROM tbhStorePayment p JOIN tbpEmployeeStore s ON "
                           "s.SequenceNum = p.SequenceNum WHERE p.PayrollDate < ? AND %1 ORDER BY p.SequenceNum, "
                           "p.PayrollDate")
                .arg(where),
            paidValues, {col("SequenceNum", ColumnType::Integer), col("Amount", ColumnType::Numeric)});
        for (int i = 0; i < paid.size(); ++i) {
            auto it = bySequence.find(paid.integer(i, 0));
            if (it != bySequence.end())
                it->earlierCollections << paid.amount(i, 1);
        }
    }
    // The items are copied out only now, once their delays and collections are complete. Walking
    // the remembered order keeps each list sorted by SequenceNum.
    QHash<QString, QList<payroll::StoreItem>> result;
    for (qint64 seq : std::as_const(order))
        result[owner.value(seq)] << bySequence.value(seq);
    return result;
}

// Reads the minimum from the tbpBuildPayroll row with Code 401. If there is no such row the
// minimum is zero, and the callers then report only net pays that are truly negative.
Decimal minimumNetPay(db::Db &db)
{
    const Rowset r = db.query(QStringLiteral("SELECT Minimum FROM tbpBuildPayroll WHERE Code = ?"),
                              {QStringLiteral("401")}, {col("Minimum", ColumnType::Numeric)});
    return r.isEmpty() ? Decimal() : r.amount(0, 0);
}

namespace {
namespace employeestore {

// In a monthly period the run stores its lines under the first-half date: a date given by half reads
// there.
QDate linesDate(ProcedureContext &c, const QDate &date)
{
    // With sameHalf set, 31 March becomes 15 March, while the 15th stays as it is. An invalid date
    // is returned unchanged, so callers can still test it afterwards.
    const period::Profile p = period::loadProfile(c, period::companyOf(c));
    if (p.sameHalf && date.isValid() && date.day() != 15)
        return QDate(date.year(), date.month(), 15);
    return date;
}

// categoryOf picks these by index, so their order must stay in step with its branches.
const QString kCategory[] = {QStringLiteral("LOANS"), QStringLiteral("INSURANCE"), QStringLiteral("EARNINGS"),
                             QStringLiteral("DEDUCTIONS")};

// The match is exact and case-sensitive: a lower-case letter, an empty class or any other value
// gives UNKNOWN.
QString categoryOf(const QString &classType)
{
    if (classType == u"L")
        return kCategory[0];
    if (classType == u"I")
        return kCategory[1];
    if (classType == u"E")
        return kCategory[2];
    if (classType == u"D")
        return kCategory[3];
    return QStringLiteral("UNKNOWN");
}

// Lists what one employee's standing items would collect on a date. The items come from
// loadStoreItems, the description, scheme and status of their codes from a second query, and the
// two are matched by SequenceNum before the amount due is worked out for each item.
Rowset storeActive(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QString cls = c.text(1).trimmed().toUpper();
    const QDate date = c.date(2);
    Rowset result = c.result();
    if (!date.isValid())
        return result;
    // The date is not moved to the 15th here as linesDate would do. It goes on as given, together
    // with sameHalf, to collectionSlots.
    const period::Profile profile = period::loadProfile(c, period::companyOf(c));
    const QList<payroll::StoreItem> items = loadStoreItems(c.db, empnum, QString(), date).value(empnum);
    // The left join keeps an item whose code has no tbpBuildPayroll row. Its status then is not 1,
    // so the loop below drops it.
    const Rowset codes = c.query(QStringLiteral("SELECT s.SequenceNum, b.Description, b.PayScheme, b.Status, "
                                                "s.AmountPaid, s.RefNum FROM tbpEmployeeStore s LEFT JOIN "
                                                "tbpBuildPayroll b ON b.Code = s.Code WHERE s.Empnum = ? AND s.Status = 1"),
                                 {empnum},
                                 {col("SequenceNum", ColumnType::Integer), col("Description"), col("PayScheme"),
                                  col("Status"), col("AmountPaid", ColumnType::Numeric), col("RefNum")});
    struct Extra {
        QString description, scheme, status, refNum;
        Decimal amountPaid;
    };
    QHash<qint64, Extra> extra;
    // The braces fill Extra in the order its fields are declared, so RefNum (column 5) comes
    // before AmountPaid (column 4).
    for (int i = 0; i < codes.size(); ++i)
        extra.insert(codes.integer(i, 0), {codes.text(i, 1), codes.text(i, 2), codes.text(i, 3), codes.text(i, 5),
                                           codes.amount(i, 4)});
    // Each item is taken by value because its payScheme is set inside the loop, which leaves the
    // loaded list untouched.
    for (payroll::StoreItem item : items) {
        const bool earning = item.classType == u"E";
        // The class argument only splits earnings from the rest: E keeps the items of class E, and
        // anything else, an empty class included, keeps all items that are not E.
        if ((cls == u"E") != earning)
            continue;
        // A sequence number missing from the second query yields an empty Extra, whose status
        // fails the next test, so the item is skipped.
        const Extra x = extra.value(item.sequenceNum);
        if (x.status != u"1")
            continue;
        // The loader leaves payScheme unset, so it must be filled before the slots and the
        // collection are worked out. A code without a scheme is treated as B.
        item.payScheme = x.scheme.isEmpty() ? QStringLiteral("B") : x.scheme;
        const QList<QDate> dueDates = payroll::collectionSlots(item.payScheme, date, profile.sameHalf);
        const payroll::StoreCollection due = payroll::collectStoreItem(item, dueDates);
        // An item with nothing to collect on this date gets no row.
        if (due.amount <= Decimal())
            continue;
        // The balance is what remains before this date's collection: with 1000 granted, 200 as
        // openingPaid and two earlier collections of 100, paid is 400 and the balance 600,
        // whatever is due now. An item with no positive grant shows a balance of zero.
        Decimal paid = item.openingPaid;
        for (const Decimal &a : std::as_const(item.earlierCollections))
            paid += a;
        const Decimal balance = item.amountGranted > Decimal() ? item.amountGranted - paid : Decimal();
        // The values follow the column order registered for this procedure. An invalid date goes
        // out as an empty string, and AmountPaid is the stored figure, not the sum computed above.
        result.appendRow({item.code, due.amount, x.description, item.classType, item.amountGranted, balance,
                       item.dateStart.isValid() ? QVariant(item.dateStart) : QVariant(QString()), x.amountPaid,
                       item.dateEnd.isValid() ? QVariant(item.dateEnd) : QVariant(QString()), x.refNum,
                       categoryOf(item.classType), item.sequenceNum});
    }
    return result;
}

// The employees (of a group, or one) with their net pay of a date: the sums are read as the
// database gives them and compared with the minimum in Decimal.
Rowset negativeNetPay(ProcedureContext &c)
{
    // The date is moved before the validity test and the query, so in a same-half period any day
    // of the month finds the lines held under the 15th.
    const QDate date = linesDate(c, c.date(0));
    QString group = c.text(1);
    if (group.isEmpty())
        group = QStringLiteral("R");
    const QString user = c.text(2);
    Rowset result = c.result();
    if (!date.isValid())
        return result;
    const QString company = period::companyOf(c);
    // The values must follow the question marks in the text: date, group, user, and last whatever
    // the company clause at the end of the WHERE needs.
    db::Values values{date, group, user};
    period::bindCompany(values, company);
    // An employee is listed only if the user has an active rights row that matches both the
    // department and the report group, where * matches any. EXISTS keeps one row per employee even
    // when several rights rows match.
    const Rowset rows = c.query(
        QStringLiteral(
            "SELECT m.DepartmentCode, m.Empnum, m.Lastname, m.Firstname, m.Middlename, m.ReportGroupCode, "
            "n.PayrollDate, n.GrossPay, n.TotalDeductions, n.NetPay FROM vwNetPay n JOIN tbcMaster m ON m.Empnum = "
            "n.Empnum WHERE n.PayrollDate = ? AND m.ReportGroupCode = ? AND EXISTS (SELECT 1 FROM "
            "tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1' AND (r.DeptCode = m.DepartmentCode OR "
            "r.DeptCode = '*') AND (r.ReportGroupCode = m.ReportGroupCode OR r.ReportGroupCode = '*'))%1 "
            "ORDER BY m.SortName, m.Empnum")
            .arg(period::companyClause(company, QStringLiteral("m.CompanyCode"))),
        values,
        {col("DepartmentCode"), col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"),
         col("ReportGroupCode"), col("PayrollDate", ColumnType::Date), col("GrossPay", ColumnType::Numeric),
         col("TotalDeductions", ColumnType::Numeric), col("NetPay", ColumnType::Numeric)});
    const Decimal minimum = minimumNetPay(c.db);
    for (int i = 0; i < rows.size(); ++i) {
        // A net pay equal to the minimum is not listed: with a minimum of 500, 499.99 appears and
        // 500 does not.
        if (rows.amount(i, 9) >= minimum)
            continue;
        // The query returns last, first and middle name, while the formatter is given first,
        // middle and last, hence the indexes 3, 4, 2.
        const QString name = core::FormatPersonName(1, rows.text(i, 3), rows.text(i, 4), rows.text(i, 2));
        result.appendRow({rows.text(i, 0), rows.text(i, 1), name, rows.text(i, 5), rows.date(i, 6), rows.amount(i, 7),
                       rows.amount(i, 8), rows.amount(i, 9), QString()});
    }
    return result;
}

// Answers for one employee with at most one row, adding up the active lines itself instead of
// reading the view.
Rowset negativeNetPayOfEmployee(ProcedureContext &c)
{
    const QDate date = linesDate(c, c.date(0));
    Rowset result = c.result();
    if (!date.isValid())
        return result;
    // The employee's own lines (the net pay as vwNetPay sums it), read through the employee's index.
    const Rowset lines = c.query(QStringLiteral("SELECT b.PayType, m.Amount FROM tbpDataMonth m JOIN tbpBuildPayroll b ON "
                                                "b.Code = m.Code WHERE m.Empnum = ? AND m.PayrollDate = ? AND m.Active = 1"),
                                 {c.text(1), date}, {col("PayType"), col("Amount", ColumnType::Numeric)});
    // Without this exit an employee with no lines would have a net of zero and be reported
    // whenever the minimum is positive.
    if (lines.isEmpty())
        return result;
    Decimal net;
    for (int i = 0; i < lines.size(); ++i) {
        // Pay type E adds and D subtracts, and lines of other types leave the net alone. Earnings
        // of 3000 and deductions of 3200 give -200.
        if (lines.text(i, 0) == u"E")
            net += lines.amount(i, 1);
        else if (lines.text(i, 0) == u"D")
            net -= lines.amount(i, 1);
    }
    if (net < minimumNetPay(c.db))
        result.appendRow({c.text(1), net});
    return result;
}

} // namespace employeestore
} // namespace

// Ties each procedure name to its function. Both lists work by position: the functions read their
// arguments by index, and appendRow fills the columns in the order given here, so a change to
// either list must be matched in the function.
void registerEmployeeStoreProcedures(db::Registry &registry)
{
    using namespace db;
    const QString employees = QStringLiteral("employees");
    // Start and End are declared Raw because storeActive puts either a date or an empty string in
    // them.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeStore_Active"),
                           {K(QStringLiteral("Empnum")), T(QStringLiteral("Class")), D(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("Code")), col(QStringLiteral("Amount"), ColumnType::Numeric),
                            col(QStringLiteral("Description")), col(QStringLiteral("Class")),
                            col(QStringLiteral("AmountGranted"), ColumnType::Numeric),
                            col(QStringLiteral("Balance"), ColumnType::Numeric), col(QStringLiteral("Start"), ColumnType::Raw),
                            col(QStringLiteral("AmountPaid"), ColumnType::Numeric), col(QStringLiteral("End"), ColumnType::Raw),
                            col(QStringLiteral("RefNum")), col(QStringLiteral("Category")),
                            col(QStringLiteral("SequenceNum"), ColumnType::Integer)},
                           employees},
                          employeestore::storeActive);
    // The last column, For Adjustment, is always filled with an empty string by negativeNetPay.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeNegativeNetPay"),
                           {D(QStringLiteral("PayrollDate")), K(QStringLiteral("ReportGroupCode")), K(QStringLiteral("UserID"))},
                           {col(QStringLiteral("Dept")), col(QStringLiteral("Empnum")), col(QStringLiteral("Employee Name")),
                            col(QStringLiteral("Group")), col(QStringLiteral("Payroll Date"), ColumnType::Date),
                            col(QStringLiteral("Gross Pay"), ColumnType::Numeric),
                            col(QStringLiteral("Deductions"), ColumnType::Numeric),
                            col(QStringLiteral("Net Pay"), ColumnType::Numeric), col(QStringLiteral("For Adjustment"))},
                           employees},
                          employeestore::negativeNetPay);
    // Here the date is argument 0 and the employee number argument 1, the reverse of
    // sp_GetEmployeeStore_Active, which takes the employee first.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"),
                           {D(QStringLiteral("PayrollDate")), K(QStringLiteral("Empnum"))},
                           {col(QStringLiteral("Empnum")), col(QStringLiteral("Net Pay"), ColumnType::Numeric)},
                           employees},
                          employeestore::negativeNetPayOfEmployee);
}

} // namespace database
