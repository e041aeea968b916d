/*
 * Tests the company profile in clsCompanySetup: saving and reloading its properties, refusing a
 * save made from an outdated copy, and the status flags, employee numbers, government tables and
 * payroll dates reached through the same object. Each test gets a new migrated database whose
 * profile row has been deleted, so the first save creates it with row version 1. A save reloads
 * the object, which is why tests can compare properties right afterwards. No outer transaction
 * surrounds a test, so commits, rollbacks and a second connection behave as they would in use.
 */
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QtTest>

using Props = QHash<QString, QString>;

namespace {

// A value of each kind for every property, and what a reload must give back for it.
struct Sample {
    // Text assigned to the property before the save, as a user might type it.
    QString set;
    // Text expected from textOf after a reload; it differs from the first wherever saving
    // normalises the value.
    QString loaded;
};

// Builds a sample for each property from the class's own list, in a form that suits how the
// property is sent, and then replaces those that need special values. The counter n starts at 1
// and makes neighbouring values differ, so that two swapped columns are likely to show up.
QHash<QString, Sample> fullProfile()
{
    QHash<QString, Sample> v;
    int n = 0;
    for (const auto &p : clsCompanySetup::properties()) {
        const QString name = QLatin1String(p.name);
        ++n;
        switch (p.sentAs) {
        case clsCompanySetup::SentAs::T:
            v[name] = {QStringLiteral("%1 text %2").arg(name).arg(n), QStringLiteral("%1 text %2").arg(name).arg(n)};
            break;
        case clsCompanySetup::SentAs::D:
        case clsCompanySetup::SentAs::F: {
            // Typed without leading zeros and expected with them: n = 1 is set as "1/2/2024" and
            // must return as "01/02/2024".
            const QDate d = QDate(2024, 1, 1).addDays(n);
            v[name] = {QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year()), d.toString("MM/dd/yyyy")};
            break;
        }
        case clsCompanySetup::SentAs::A:
            // Covers the thousands separator and the padding to two decimals: n = 7 gives
            // "1,237.5", which must come back as "1237.50".
            v[name] = {QStringLiteral("1,23%1.5").arg(n % 10), QStringLiteral("123%1.50").arg(n % 10)};
            break;
        case clsCompanySetup::SentAs::AQ:
            v[name] = {"1", "1"};
            break;
        case clsCompanySetup::SentAs::B:
        case clsCompanySetup::SentAs::BQ:
            // Odd positions send "1" and expect "True"; even ones send "False" and get it back
            // unchanged.
            v[name] = n % 2 ? Sample{"1", "True"} : Sample{"False", "False"};
            break;
        case clsCompanySetup::SentAs::R:
            // Three decimals that must survive unrounded, for example "4.125" for n = 4.
            v[name] = {QStringLiteral("%1.125").arg(n), QStringLiteral("%1.125").arg(n)};
            break;
        case clsCompanySetup::SentAs::X:
            v[name] = {QStringLiteral("%1").arg(300 + n), QStringLiteral("%1").arg(300 + n)};
            break;
        }
    }
    // Flags and codes need their own forms.
    for (const char *flag : {"DataEntryStatus", "DataProcessStatus", "AccumulationStatus", "YearEndStatus",
                             "DataEntryStatus2", "DataProcessStatus2", "AccumulationStatus2", "RetroAsWhole",
                             "IsLatePayroll"})
        v[flag] = {"1", "1"};
    // Replaces the "1" just set by the loop above, so that a flag with the value "0" makes the
    // round trip too.
    v["AccumulationStatus2"] = {"0", "0"};
    // Codes are trimmed and put in upper case. The number is the length of the property name:
    // "ZIPCode" has 7 letters, so " s7 " must come back as "S7".
    for (const char *code : {"ZIPCode", "TaxCycle", "GSISCycle", "PagibigCycle", "BonusCycle", "BankCode"})
        v[code] = {QStringLiteral(" s%1 ").arg(QLatin1String(code).size()), QStringLiteral("S%1").arg(QLatin1String(code).size())};
    v["RetroStart"] = {"3/5/2024", "03/05/2024"};
    v["RetroEnd"] = {"", ""};
    v["RetroApply"] = {"06/15/2024", "06/15/2024"};
    v["LatePayrollAdjBasis"] = {"06/15/2005", "06/15/2005"};
    // A date mask that was left blank is stored as no date and loads as empty text, just like the
    // empty RetroEnd above.
    v["SalTableDate"] = {"__/__/____", ""};
    v["CompanyName"] = {"Ospital ng Parañaque's Annex", "Ospital ng Parañaque's Annex"};
    v["ATMDiskPath"] = {"/home/Payroll/ATM Files", "/home/Payroll/ATM Files"};
    // The factors by what they mean: the hours of a day, the days of a month and of a year, a whole
    // count of pay periods (trimmed).
    v["DayHours"] = {"7.5", "7.50"};
    v["YearDays"] = {"261.5", "261.50"};
    v["MonthDays"] = {"21.75", "21.75"};
    v["YearDays2"] = {"313", "313"};
    v["MonthDays2"] = {"26", "26"};
    v["DayHours2"] = {"8", "8"};
    v["RetroCount"] = {" 3 ", "3"};
    // The retro figures are amounts, kept to the centavo.
    v["RetroDaily"] = {"68.12", "68.12"};
    v["RetroMonthly"] = {"1,500.25", "1500.25"};
    return v;
}

// Assigns a property by name. An entry in the property list points either to a text member or to a
// number member; for a number the value must be one that Decimal can parse. An unknown name is
// recorded as a test failure, but QFAIL returns from this helper alone, so the calling test
// carries on.
void setProfileProperty(clsCompanySetup &c, const QString &name, const QString &value)
{
    for (const auto &p : clsCompanySetup::properties()) {
        if (name == QLatin1String(p.name)) {
            if (p.text)
                c.*p.text = value;
            else
                c.*p.number = *core::Decimal::parse(value);
            return;
        }
    }
    QFAIL(qPrintable("no property " + name));
}

} // namespace

class CompanySetupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        // A new database for each test instead of a rollback, because these tests commit for
        // themselves and one of them opens a second connection, which could not see uncommitted
        // rows.
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        // From an empty table: the first save writes the row.
        m_db->db().execute("DELETE FROM tbcCompanySetup");
        // The first value is the user on whose behalf this connection saves.
        // staleSaveIsRefusedAndReloaded sets another one on its second connection and finds that
        // name in the refusal.
        m_db->db().setContext({"ADMIN", ""});
    }

    void cleanup()
    {
        // Released while the database still exists, so that the profile object does not outlive
        // the connection it works with.
        gCompanySetup.release();
        m_db.reset();
    }

    void roundTripOfEveryProperty()
    {
        const auto samples = fullProfile();
        // Also guards the special values in fullProfile: a misspelt name there would add an entry
        // and raise the count.
        QCOMPARE(samples.size(), 82);
        for (auto it = samples.cbegin(); it != samples.cend(); ++it)
            setProfileProperty(*gCompanySetup, it.key(), it->set);
        // The save itself must reload the profile, and do so once. Connected before the save, the
        // spy counts that signal.
        QSignalSpy loaded(&*gCompanySetup, &clsCompanySetup::profileLoaded);
        gCompanySetup->SaveCompanyProfile();
        QCOMPARE(loaded.size(), 1);

        // Drops the object that was filled by hand, so the comparison below reads values from the
        // database and not the ones still in memory.
        gCompanySetup.release();
        gCompanySetup->RefreshCompany();
        for (auto it = samples.cbegin(); it != samples.cend(); ++it)
            QCOMPARE(gCompanySetup->textOf(it.key()), it->loaded);
        QCOMPARE(gCompanySetup->rowVersion(), 1);

        // A second save over the loaded copy is accepted and counts up.
        gCompanySetup->Street = "12 Main St.";
        gCompanySetup->SaveCompanyProfile();
        QCOMPARE(gCompanySetup->Street, QString("12 Main St."));
        QCOMPARE(gCompanySetup->rowVersion(), 2);
    }

    // Both factors are left empty, but their zeros differ in form: YearDays2 is a whole number and
    // gives "0", while YearDays keeps two decimals and gives "0.00".
    void emptyProbationaryFactorsSaveAsZero()
    {
        gCompanySetup->YearDays2 = "";
        gCompanySetup->YearDays = "";
        gCompanySetup->SaveCompanyProfile();
        QCOMPARE(gCompanySetup->YearDays2, QString("0"));
        QCOMPARE(gCompanySetup->YearDays, QString("0.00"));
    }

    void noProfileRowEmptiesTheRecord()
    {
        // Stale values are put in first, because the refresh must clear them when it finds no row
        // instead of leaving the old record in place.
        gCompanySetup->CompanyName = "stale";
        gCompanySetup->Code = "X";
        gCompanySetup->RefreshCompany();
        QCOMPARE(gCompanySetup->CompanyName, QString());
        QCOMPARE(gCompanySetup->Code, QString());
        QCOMPARE(gCompanySetup->GetCurrentPayrollDate(), QString());
        QVERIFY(!gCompanySetup->DataEntered());
        QCOMPARE(gCompanySetup->statusPanelText(false, "", "JUAN"),
                 QString("Current Period:        Current User: JUAN"));
    }

    void staleSaveIsRefusedAndReloaded()
    {
        gCompanySetup->CompanyName = "First";
        gCompanySetup->SaveCompanyProfile();

        // A second workstation saves meanwhile.
        {
            auto other = m_db->connect();
            other->setContext({"CLERK2", ""});
            // Routes the session's calls through the second connection and keeps the previous
            // target. It must be put back before this block ends, since the second connection is
            // destroyed there.
            db::Calls *mine = db::installCalls(other.get());
            clsCompanySetup theirs;
            theirs.RefreshCompany();
            theirs.CompanyName = "Theirs";
            theirs.SaveCompanyProfile();
            db::installCalls(mine);
        }

        gCompanySetup->CompanyName = "Mine";
        try {
            gCompanySetup->SaveCompanyProfile();
            QFAIL("a stale profile was saved");
        } catch (const db::Refusal &r) {
            // Named: the clerk who saved it meanwhile, and when.
            QVERIFY2(r.text().startsWith("The company profile was changed by CLERK2 on ")
                         && r.text().endsWith("; reload and try again."),
                     qPrintable(r.text()));
        }
        // The refusal has already reloaded the profile, so "Mine" is gone and the object now
        // carries the current row version. That is why entering the name again and saving
        // succeeds.
        QCOMPARE(gCompanySetup->CompanyName, QString("Theirs"));
        gCompanySetup->CompanyName = "Mine";
        gCompanySetup->SaveCompanyProfile();
        QCOMPARE(gCompanySetup->CompanyName, QString("Mine"));
    }

    void setPayrollStatus_data()
    {
        QTest::addColumn<QString>("firstHalf");
        QTest::addColumn<QString>("sameHalf");
        // Two adjacent literals that form one string of six digits: entry, process and
        // accumulation for the first half, then the same three for the second. The test starts
        // from "011011", so "100" "011" means that just the first half was changed, and the
        // monthly case changes both.
        QTest::addColumn<QString>("flags"); // the six flags after SetPayrollStatus(true, false, false)
        QTest::newRow("first half") << "True" << "False" << "100" "011";
        QTest::newRow("second half") << "False" << "False" << "011" "100";
        QTest::newRow("monthly, second half") << "False" << "True" << "100" "100";
    }

    void setPayrollStatus()
    {
        QFETCH(QString, firstHalf);
        QFETCH(QString, sameHalf);
        QFETCH(QString, flags);
        auto &c = *gCompanySetup;
        c.PayrollDate = "03/15/2024";
        c.PayrollDate2 = "03/31/2024";
        c.IsFirstHalf = firstHalf;
        c.IsSameHalf = sameHalf;
        c.DataEntryStatus = c.DataEntryStatus2 = "0";
        c.DataProcessStatus = c.DataProcessStatus2 = "1";
        c.AccumulationStatus = c.AccumulationStatus2 = "1";
        c.SaveCompanyProfile();
        c.Street = "unsaved"; // lost: the status write reloads first
        c.SetPayrollStatus(true, false, false);
        const QString got = c.DataEntryStatus + c.DataProcessStatus + c.AccumulationStatus + c.DataEntryStatus2
                            + c.DataProcessStatus2 + c.AccumulationStatus2;
        QCOMPARE(got, flags);
        QCOMPARE(c.Street, QString());
    }

    void numberingAndTableDates()
    {
        QCOMPARE(gCompanySetup->GetLastEmpnum(), QString("0001"));
        QCOMPARE(gCompanySetup->GetCasualLastEmpnum(), QString("C000001"));
        // "0040" counts for the plain series and "C000007" for the casual one. "X12" and "12345A"
        // fit neither pattern and must be ignored, which gives "0041" and "C000008" as the next
        // numbers.
        for (const char *e : {"0040", "C000007", "X12", "12345A"})
            m_db->db().execute("INSERT INTO tbcMaster (Empnum) VALUES (?)", {QString(e)});
        QCOMPARE(gCompanySetup->GetLastEmpnum(), QString("0041"));
        QCOMPARE(gCompanySetup->GetCasualLastEmpnum(), QString("C000008"));

        QCOMPARE(gCompanySetup->GetSalaryDate(), QString("N-O-N-E"));
        gCompanySetup->PayrollDate = "03/15/2024";
        gCompanySetup->TaxCycle = "S";
        gCompanySetup->SaveCompanyProfile();
        // The schedule found starts well before the payroll date of 03/15/2024, so the lookup does
        // not need a schedule dated on that very day.
        QCOMPARE(gCompanySetup->GetTaxDate(), QString("01/01/2023"));
    }

    // An editor's save replaces one schedule in one transaction; a failure keeps the old rows.
    void governmentTableSave()
    {
        auto countOf = [&](const QString &date) {
            return m_db->db().query("SELECT COUNT(*) FROM tbcSSSTable WHERE SchedDate = ?", {QDate::fromString(date, "MM/dd/yyyy")},
                                    {db::col("n", db::ColumnType::Integer)}).integer(0, 0);
        };
        const qint64 seeded = countOf("01/01/2025");
        QVERIFY(seeded > 0);
        {
            // The clear and the first entry succeed, and the second entry fails on "x", which is
            // not an amount. Leaving the block without a commit rolls everything back, so the
            // cleared rows return and the count equals the seeded one.
            db::Transaction tx(db::calls());
            db::calls().exec("sss.clear", {"01/01/2025"});
            gCompanySetup->SaveSSSEntry({"1", "0.00", "5249.99", "250.00", "500.00", "10.00", "760.00"}, "01/01/2025");
            QVERIFY_THROWS_EXCEPTION(db::DbError, gCompanySetup->SaveSSSEntry({"2", "x", "", "", "", "", ""}, "01/01/2025"));
        } // the editor gives up: rolled back
        QCOMPARE(countOf("01/01/2025"), seeded);

        db::Transaction tx(db::calls());
        db::calls().exec("sss.clear", {"01/01/2026"});
        gCompanySetup->SaveSSSEntry({"1", "0.00", "5249.99", "250.00", "500.00", "10.00", "760.00"}, "01/01/2026");
        // Same row number and same date as the entry before it: this replaces that row instead of
        // adding another, hence the count of 1 after the commit.
        gCompanySetup->SaveSSSEntry({"1", "0.00", "5499.99", "275.00", "550.00", "10.00", "835.00"}, "01/01/2026");
        tx.commit();
        QCOMPARE(countOf("01/01/2026"), 1);
        QCOMPARE(countOf("01/01/2025"), seeded);

        // The lower-case code must be stored as "Z", "1,000.00" as the number 1000.00, and the
        // apostrophe in the description as it is.
        gCompanySetup->SaveTaxEntry("S", "z", {"1,000.00", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "0.00",
                                    "Zero's", "01/01/2026", "1");
        const db::Rowset tax = m_db->db().query("SELECT Code, Group1, Description FROM tbcTaxTable WHERE SchedDate = ?",
                                                {QDate(2026, 1, 1)});
        QCOMPARE(tax.text(0, 0), QString("Z"));
        QCOMPARE(core::Decimal::fromVariant(tax.value(0, 1)).toString(2), QString("1000.00"));
        QCOMPARE(tax.text(0, 2), QString("Zero's"));
    }

    void dateList()
    {
        gCompanySetup->PayrollDate = "03/15/2024";
        gCompanySetup->PayrollDate2 = "03/31/2024";
        gCompanySetup->SaveCompanyProfile();
        // Saving the profile is what puts its two dates into the list. The later one comes first:
        // 03/31 as the second half ("S"), then 03/15 as the first ("F").
        const db::Rowset dates = gCompanySetup->GetDateList("2024");
        QCOMPARE(dates.size(), 2);
        QCOMPARE(dates.text(0, "PayrollDate"), QString("03/31/2024"));
        QCOMPARE(dates.text(0, "Half"), QString("S"));
        QCOMPARE(dates.text(1, "Half"), QString("F"));
        QCOMPARE(dates.text(1, "Accumulated"), QString("0"));
        QVERIFY(gCompanySetup->GetDateList("2023").isEmpty());
    }
};

QTEST_GUILESS_MAIN(CompanySetupTest)
#include "companysetup_dbtest.moc"
