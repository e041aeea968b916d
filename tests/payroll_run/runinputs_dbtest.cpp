// What the payroll run reads is what a change of a processed half is watched on. The run processes a
// demo hospital's December halves (the second one the year-end adjustment) while SQLite reports every
// column each statement reads; every column read is an input of the run's list (and so watched by
// the record of changes), or one of the few records the run keeps of its own. An input the loader
// starts to read without the list fails here, naming table and column.

#include "database/procedures/registerall.h"
#include "database/schema/runinputs.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "support/demosession.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

#include <set>
#include <utility>

namespace {

using Read = std::pair<QString, QString>; // table, column (lower case)

// Every column a statement prepared on the connection reads outside the triggers (a trigger's reads
// are the record of changes itself, or the year lines' totals).
class ReadLog {
public:
    explicit ReadLog(db::Db &db)
    {
        const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_native = *static_cast<sqlite3 *const *>(handle.constData());
        if (m_native)
            sqlite3_set_authorizer(m_native, &ReadLog::onAccess, this);
    }
    ~ReadLog()
    {
        if (m_native)
            sqlite3_set_authorizer(m_native, nullptr, nullptr);
    }
    ReadLog(const ReadLog &) = delete;
    ReadLog &operator=(const ReadLog &) = delete;

    bool attached() const { return m_native != nullptr; }
    const std::set<Read> &reads() const { return m_reads; }

private:
    static int onAccess(void *log, int action, const char *table, const char *column, const char *, const char *inner)
    {
        if (action == SQLITE_READ && !inner && table && column && *column)
            static_cast<ReadLog *>(log)->m_reads.insert(
                {QString::fromUtf8(table).toLower(), QString::fromUtf8(column).toLower()});
        return SQLITE_OK;
    }

    sqlite3 *m_native = nullptr;
    std::set<Read> m_reads;
};

// The column names of a declaration's expression ("%1.PayrollDate", "%1.Source <> 'C'").
void addRowColumns(const QString &expression, const QString &table, std::set<Read> &out)
{
    static const QRegularExpression column(QStringLiteral("%1\\.(\\w+)"));
    for (auto it = column.globalMatch(expression); it.hasNext();)
        out.insert({table, it.next().captured(1).toLower()});
}

std::set<Read> watched()
{
    std::set<Read> out;
    for (const database::RunInput &input : database::runInputs()) {
        const QString table = input.table.toLower();
        for (const QString &c : input.watched())
            out.insert({table, c.toLower()});
        addRowColumns(input.owner, table, out);
        addRowColumns(input.date, table, out);
        addRowColumns(input.filter, table, out);
        if (input.date == u"@yearEnd")
            out.insert({table, QStringLiteral("taxyear")});
    }
    return out;
}

// What the run reads that is no input of a half's pay: its own lines and records, and the period's
// state in the profile.
bool ownRecord(const Read &read)
{
    static const QSet<QString> tables{
        // The lines the run writes, and those it carries (manual, retro, adjusted): the writers of
        // the carried ones record them as the list's tbpDataMonth says (no triggers on a table the
        // run writes in bulk); the units and keys the run reads with them price nothing.
        QStringLiteral("tbpdatamonth"), QStringLiteral("tbpdatamonth_cash"),
        // The run's collections and its absorption of negative net pays.
        QStringLiteral("tbhstorepayment"), QStringLiteral("tbppayrolladjustment"),
        // The record of changes and of the employees changed since the run.
        QStringLiteral("tbhpayinputchange"), QStringLiteral("tbhpayrollstale"),
        // The locks, the audit, the period and year-end history, the clerks' rights.
        QStringLiteral("tbcactionlock"), QStringLiteral("tbhauditlog"), QStringLiteral("tbhpayrollperiod"),
        QStringLiteral("tbhyearend"), QStringLiteral("tbppayrolluserrights"),
        // The year lines' totals, kept by triggers from the year lines (watched themselves).
        QStringLiteral("tbpyearlinetotals"),
    };
    // The database's own tables (its statistics) are no one's input either.
    if (tables.contains(read.first) || read.first.startsWith(u"sqlite_"))
        return true;
    // The profile is read whole by the session; what of it the run is paid by is listed with the
    // settings the client sends the run (the list's tbcCompanySetup).
    if (read.first == u"tbccompanysetup")
        return true;
    // A row's identity and version, which tell rows apart and change with a row written again as it was.
    static const QSet<QString> identities{QStringLiteral("lineid"),      QStringLiteral("serviceid"),
                                          QStringLiteral("allowanceid"), QStringLiteral("delayid"),
                                          QStringLiteral("bufferid"),    QStringLiteral("rowversion")};
    if (identities.contains(read.second))
        return true;
    // The person's names and numbers, which the lists, payslips and files read when they print.
    static const QSet<QString> person{
        QStringLiteral("linknum"),    QStringLiteral("lastname"),   QStringLiteral("firstname"),
        QStringLiteral("middlename"), QStringLiteral("sortname"),   QStringLiteral("birthdate"),
        QStringLiteral("gendercode"), QStringLiteral("civilstatuscode"), QStringLiteral("gsnumber"),
        QStringLiteral("tin"),        QStringLiteral("phicnumber"), QStringLiteral("prcnumber"),
        QStringLiteral("pagnumber"),  QStringLiteral("bankaccount"), QStringLiteral("page"),
        QStringLiteral("item")};
    if (read.first == u"tbcmaster" && person.contains(read.second))
        return true;
    return false;
}

} // namespace

class RunInputsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void everyColumnTheRunReadsIsWatched()
    {
        std::unique_ptr<TestDatabase> database = openDemoSession(30, QDate(2026, 12, 10));
        db::Db &d = database->db();
        if (d.isPostgres())
            QSKIP("SQLite tells the columns a statement reads; the list is the same on PostgreSQL.");
        std::set<Read> reads;
        {
            ReadLog log(d);
            QVERIFY(log.attached());
            QVERIFY(processOpenHalf() > 0);
            // December 31 next, without accumulating: the year-end adjustment reads the whole year.
            d.execute(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 0, DataEntryStatus2 = 1"));
            gCompanySetup->RefreshCompany();
            QVERIFY(processOpenHalf() > 0);
            reads = log.reads();
        }
        const std::set<Read> inputs = watched();
        QStringList missing;
        for (const Read &read : reads)
            if (!ownRecord(read) && !inputs.count(read))
                missing << read.first + u'.' + read.second;
        if (!missing.isEmpty())
            qInfo().noquote() << "read by the run, not watched:" << missing.join(QStringLiteral(", "));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("read by the run, not watched: ") +
                                               missing.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(RunInputsTest)
#include "runinputs_dbtest.moc"
