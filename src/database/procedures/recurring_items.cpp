// The ledger of one standing item: what was paid before the program, the collections the payroll
// posted, and the open period's collection that is not posted yet.

#include "database/procedures/subsystems.h"

#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;
using core::Decimal;

namespace {

QList<Column> ledgerColumns()
{
    return {col("Emp. No."),
            col("Code"),
            col("SequenceNum"),
            col("Ref. No."),
            col("Payroll Date", ColumnType::Date),
            col("Description"),
            col("Posted"),
            col("Amortization", ColumnType::Numeric),
            col("Amount Granted", ColumnType::Numeric),
            col("Remarks"),
            col("Balance")};
}

// sp_GetEmployeeLoanLedger (Empnum, Code, RefNum = the entry's SequenceNum): per entry, an opening row
// for the amount paid before the program, the posted collections by payroll date, then the open
// period's unposted collections. The first row of the result carries the amount granted.
Rowset getLoanLedger(ProcedureContext &c)
{
    Values values{c.text(0), c.text(1)};
    QString where = QStringLiteral("s.Empnum = ? AND s.Code = ?");
    const QString key = c.text(2).trimmed();
    if (!key.isEmpty()) {
        bool ok = false;
        const qint64 sequence = key.toLongLong(&ok);
        if (!ok)
            return c.result();
        where += QStringLiteral(" AND s.SequenceNum = ?");
        values << sequence;
    }
    const Rowset entries =
        c.query(QStringLiteral("SELECT s.SequenceNum, s.RefNum, COALESCE(b.Description, ''), s.AmountGranted, "
                               "s.OpeningPaid, s.DateStart FROM tbpEmployeeStore s LEFT JOIN tbpBuildPayroll b "
                               "ON b.Code = s.Code WHERE %1 ORDER BY s.DateStart, s.SequenceNum")
                    .arg(where),
                values,
                {col("SequenceNum", ColumnType::Integer), col("RefNum"), col("Description"),
                 col("AmountGranted", ColumnType::Numeric), col("OpeningPaid", ColumnType::Numeric),
                 col("DateStart", ColumnType::Date)});
    Rowset result = c.result();
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    for (int e = 0; e < entries.size(); ++e) {
        const qint64 sequence = entries.integer(e, 0);
        const QString refNum = entries.text(e, 1);
        const QString description = entries.text(e, 2);
        // The amount granted goes on the first row of the whole result only.
        auto granted = [&]() -> QVariant {
            return result.isEmpty() ? QVariant(entries.amount(e, 3)) : QVariant();
        };
        auto row = [&](const QVariant &date, const QString &posted, const Decimal &amount, const QString &remarks) {
            const QVariant amountGranted = granted();
            result.appendRow({empnum, code, QString::number(sequence), refNum, date, description, posted,
                              QVariant(amount), amountGranted, remarks, QString()});
        };
        const Decimal opening = entries.amount(e, 4);
        if (opening > Decimal())
            row(entries.value(e, 5), QStringLiteral("A"), opening, QStringLiteral("PAID BEFORE THE PROGRAM"));
        const Rowset payments = c.query(QStringLiteral("SELECT PayrollDate, Status, Amount FROM tbhStorePayment "
                                                       "WHERE SequenceNum = ? ORDER BY CASE WHEN Status = 'A' THEN 0 "
                                                       "ELSE 1 END, PayrollDate"),
                                        {sequence},
                                        {col("PayrollDate", ColumnType::Date), col("Status"),
                                         col("Amount", ColumnType::Numeric)});
        for (int p = 0; p < payments.size(); ++p) {
            const bool posted = payments.text(p, 1) == u"A";
            row(payments.value(p, 0), payments.text(p, 1), payments.amount(p, 2),
                posted ? QString() : QStringLiteral("UNPOSTED"));
        }
    }
    return result;
}

} // namespace

void registerRecurringItemProcedures(Registry &registry)
{
    const char *owner = "recurring_items";
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLoanLedger"), {K("Empnum"), K("Code"), T("RefNum")},
                           ledgerColumns(), owner},
                          getLoanLedger);
}

} // namespace database
