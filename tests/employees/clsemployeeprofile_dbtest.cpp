// The employee record on a real database: a demo employee loads every property from its column,
// names with an apostrophe or Ñ and the contract dates survive a save and a load, the photo comes
// back byte for byte, half leave days and rates read back under a comma-decimal locale.

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/db.h"
#include "platform/db/signature.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QBuffer>
#include <QTemporaryDir>

using core::Decimal;
using db::col;
using db::ColumnType;

// All tests share one demo database, made once in initTestCase() and changed by each of them; only
// the session globals are renewed in between. Tests that need a known employee create one under a
// number of their own (90001, 90002), and the others look for a demo employee who meets a
// condition.
class ClsEmployeeProfileDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    db::Db &d() { return m_db->db(); }

    // The lowest number is taken so that the choice is the same on each run. MIN gives a row even
    // when nobody matches, so the read at row 0 stays in range and the result is then empty. The
    // condition goes into the SQL as it stands, so quotes in it must already be doubled.
    QString anEmployee(const QString &where)
    {
        return d().query(QStringLiteral("SELECT MIN(Empnum) FROM tbcMaster WHERE ") + where, {}, {col("e")}).text(0, 0);
    }

private slots:
    // The order counts: the tables must exist before the demo data is written. The fixed date
    // keeps that data the same whenever the tests run.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        database::createDemoHospital(d(), 40, QDate(2025, 3, 10));
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    // The setup and profile objects are global and would carry one test's loaded record into the
    // next. The user code is set after the reset, so the reset cannot clear it.
    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup.release();
        gEmployeeProfile.release();
    }

    // The default locale belongs to the whole process. It is put back here and not at the end of
    // the test that changes it, because a failed check leaves the test function early.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void cleanupTestCase() { m_db.reset(); }

    // Every property with a column of its own reads that column's value (the same text a direct
    // read gives); the photo and the six allowance amounts are not loaded with the record.
    void demoEmployeeLoadsEveryProperty()
    {
        gPayrollSetup->setWithOtherRatesInPayrollDataEntry(QStringLiteral("1"));
        const QString empnum = anEmployee(QStringLiteral("MonthRate > 0 AND Middlename <> '' AND DateEmployed IS NOT NULL"));
        // Values that are easy to tell from defaults: a half in a rate and in leave days, a date,
        // a flag and a text, one for each kind of conversion compared below.
        d().execute(QStringLiteral("UPDATE tbcMaster SET RLEDayRate = 812.5, ContractStart = ?, Masteral = 1, "
                                   "SickLeave = 7.5, MachineNum = 'M-1' WHERE Empnum = ?"),
                    {QDate(2024, 7, 1), empnum});
        clsEmployeeProfile record;
        QVERIFY(record.GetEmployeeProfile(empnum));
        const db::Rowset direct = d().query(QStringLiteral("SELECT * FROM tbcMaster WHERE Empnum = ?"), {empnum});
        int compared = 0;
        // The list of properties comes from the class itself, so a new property is compared
        // without a change to the loop.
        for (const QString &name : clsEmployeeProfile::propertyNames()) {
            // This property differs from its column in letter case and is mapped by hand;
            // unmapped, it could be taken for a property without a column.
            const QString column = name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name;
            // Properties without a column, and the photo, must be empty after the load, so a value
            // that appears there is caught too.
            if (direct.columnIndex(column) < 0 || name == u"Photo") {
                QCOMPARE(record.propertyText(name), QString());
                continue;
            }
            const QVariant raw = direct.value(0, column);
            QString expected;
            // The order of the branches matters. A null flag reads as 0 and so as False, which is
            // why it is settled before the null test; a null date falls through to the empty text.
            // Dates are cut to their first ten characters, so 2024-07-01 with or without a time
            // becomes 07/01/2024.
            if (name == u"Masteral")
                expected = raw.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
            else if (!raw.isNull() && (name.endsWith(u"Date") || name == u"DateEmployed" || name == u"DateResigned"
                                       || name == u"ContractStart" || name == u"ContractEnd"))
                expected = QDate::fromString(raw.toString().left(10), Qt::ISODate).toString(QStringLiteral("MM/dd/yyyy"));
            else if (raw.isNull())
                expected = QString();
            else if (name.contains(u"Rate") || name == u"VacationLeave" || name == u"SickLeave" || name == u"YearDays")
                expected = Decimal::fromVariant(raw).toPlainText();
            else
                expected = raw.toString();
            // The message names the property, which a plain comparison inside the loop would not.
            QVERIFY2(record.propertyText(name) == expected,
                     qPrintable(name + ": " + record.propertyText(name) + " <> " + expected));
            ++compared;
        }
        // Keeps the loop from passing by comparing too little: a column that is no longer found
        // would be skipped above. A property added with a column of its own raises this number.
        QCOMPARE(compared, 116);
        QCOMPARE(record.ContractStart(), QStringLiteral("07/01/2024"));
        QCOMPARE(record.SickLeave().toPlainText(), QStringLiteral("7.5"));
        QCOMPARE(record.MachineNum(), QStringLiteral("M-1"));
        QVERIFY(record.Masteral());
    }

    // Names with an apostrophe and Ñ, the contract dates and half leave days go through the
    // record's saves and come back unchanged; rates read with "." under a comma-decimal locale.
    void savesRoundTripThroughTheRecord()
    {
        // In German the comma is the decimal sign and the point groups thousands, so a conversion
        // that followed the locale would misread 1038.5.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        clsEmployeeProfile &p = *gEmployeeProfile;
        clsEmployeeProfile::Identification id;
        id.EmpNum = QStringLiteral("90001");
        id.Lastname = QStringLiteral("O'BRIEN");
        id.Firstname = QStringLiteral("Niño");
        id.Middlename = QStringLiteral("PEÑA");
        // The empty date mask of the entry field; it has to be stored as no date and read back as
        // empty text.
        id.BirthDate = QStringLiteral("--/--/----");
        // Mode 1 saves a new employee, so this call comes before the other saves for the number,
        // and repeating it further down is refused.
        id.Mode = QStringLiteral("1");
        p.SaveIdentification(id);
        clsEmployeeProfile::Employment job;
        job.EmpNum = id.EmpNum;
        job.DepartmentCode = QStringLiteral("NUR");
        job.ContractStart = QStringLiteral("07/01/2024");
        job.ContractEnd = QStringLiteral("06/30/2025");
        job.DateResigned = QStringLiteral("--/--/----");
        p.SaveEmployment(job);
        clsEmployeeProfile::WageTax wage;
        wage.EmpNum = id.EmpNum;
        // Typed with a thousands comma: 1,038.5 must come back as 1038.5, and 22,847.00 as 22847
        // without its zero decimals.
        wage.DayRate = QStringLiteral("1,038.5");
        wage.MonthRate = QStringLiteral("22,847.00");
        p.SaveWageTax(wage);
        p.SaveLeave(id.EmpNum, Decimal::fromInt(15), *Decimal::parse(u"7.5"));

        // Loads the record again, so the checks see what the database holds and not what was
        // passed to the saves.
        QVERIFY(p.GetEmployeeProfile(QStringLiteral("90001")));
        QCOMPARE(p.Lastname(), QStringLiteral("O'BRIEN"));
        QCOMPARE(p.Firstname(), QStringLiteral("Niño"));
        QCOMPARE(p.Middlename(), QStringLiteral("PEÑA"));
        QCOMPARE(p.BirthDate(), QString());
        QCOMPARE(p.ContractStart(), QStringLiteral("07/01/2024"));
        QCOMPARE(p.ContractEnd(), QStringLiteral("06/30/2025"));
        QCOMPARE(p.DayRate(), QStringLiteral("1038.5"));
        QCOMPARE(p.MonthRate(), QStringLiteral("22847"));
        QCOMPARE(p.SickLeave().toPlainText(), QStringLiteral("7.5"));
        // No save above gave a status, so none may have been filled in.
        QCOMPARE(p.EmployeeStatusCode(), QString());

        // A second new employee under the same number is refused and changes nothing.
        id.Lastname = QStringLiteral("SOMEONE");
        QVERIFY_THROWS_EXCEPTION(db::Refusal, p.SaveIdentification(id));
        // Only the surname was changed before the refused save; loading again shows that the
        // stored one is still the first.
        QVERIFY(p.GetEmployeeProfile(QStringLiteral("90001")));
        QCOMPARE(p.Lastname(), QStringLiteral("O'BRIEN"));
    }

    void photoRoundTrip()
    {
        const QString empnum = anEmployee(QStringLiteral("Photo IS NULL"));
        QVERIFY(!empnum.isEmpty());
        // A picture with known content going in: for an employee without a photo the call returns
        // false and must leave the green pixels alone.
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(!gEmployeeProfile->GetPhoto(empnum, QStringLiteral("0"), picture));
        QCOMPARE(QColor(picture.pixel(0, 0)), QColor(Qt::green));

        QTemporaryDir dir;
        QImage face(5, 7, QImage::Format_RGB32);
        face.fill(QColor(10, 20, 30));
        const QString file = dir.filePath(QStringLiteral("face.jpg"));
        // JPEG loses detail, so the test compares the file's bytes with the stored ones and never
        // the colours of the pixels.
        QVERIFY(face.save(file, "JPG"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The blanks around the number have to be ignored, or no employee would match and nothing
        // would be stored.
        gEmployeeProfile->SavePhoto(QStringLiteral(" ") + empnum + QStringLiteral(" "), file);
        QCOMPARE(d().query(QStringLiteral("SELECT Photo FROM tbcMaster WHERE Empnum = ?"), {empnum},
                           {col("Photo", ColumnType::Bytes)})
                     .value(0, 0)
                     .toByteArray(),
                 bytes);
        QVERIFY(gEmployeeProfile->GetPhoto(empnum, QStringLiteral("0"), picture));
        // The size of 5 by 7 against the earlier 2 by 2 shows that the picture was replaced by the
        // stored photo.
        QCOMPARE(picture.size(), QSize(5, 7));
        gEmployeeProfile->SavePhoto(QStringLiteral("NOBODY"), file); // nothing stored, no error
    }

    // The allowance amounts: the current service record's plus the active grants of their roles (the
    // PERA switch on: the service record's PERA, no PERA grant being active).
    void allowanceAmountsFromServiceRecordAndGrants()
    {
        const QString empnum = QStringLiteral("90002");
        clsEmployeeProfile::Identification id;
        id.EmpNum = empnum;
        id.Lastname = QStringLiteral("REYES");
        id.Mode = QStringLiteral("1");
        gEmployeeProfile->SaveIdentification(id);
        d().execute(QStringLiteral("UPDATE tbcMaster SET ComputePERA = 1 WHERE Empnum = ?"), {empnum});
        // The amounts after the monthly 30,000 include 500 for hazard pay, 2,000 for PERA and 150
        // for laundry. With no end date, this is the current record.
        d().call(QStringLiteral("sp_SaveEmployeeServiceRecord"),
                 {empnum, "01/01/2024", "", "", "360000", "A", "0", "M", "", "", "", "30000", "0", "500", "2000", "0",
                  "150", "0", "0", "S", "CLERK", ""});
        // The first grant is active and a percentage, so it adds to the hazard pay; the second has
        // status 0, and its 999 must not turn up in the PERA.
        d().execute(QStringLiteral("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, Amount, IsPercent, Status) VALUES "
                                   "(?, '203', 10, 1, 1), (?, '201', 999, 0, 0)"),
                    {empnum, empnum});
        gEmployeeProfile->GetAttendanceData(empnum);
        QCOMPARE(gEmployeeProfile->PERA(), QStringLiteral("2000"));
        QCOMPARE(gEmployeeProfile->HazardPay(), QStringLiteral("3500")); // 500 + 10 % of 30,000
        QCOMPARE(gEmployeeProfile->Laundry(), QStringLiteral("150"));
        // Amounts of the employee read before must not remain when the next number is unknown.
        gEmployeeProfile->GetAttendanceData(QStringLiteral("NOBODY"));
        QCOMPARE(gEmployeeProfile->PERA(), QString());
    }
    // The demo hospital's employee-file extras, and the merge a clerk does there: the surname change
    // taken over (the selection list shows the new surname), the address rejected.
    void demoHospitalMergesItsPersonnelUpdates()
    {
        QCOMPARE(d().query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = 'ENABLECOMMUNICATIONFEATURE'"))
                     .text(0, 0),
                 QStringLiteral("1"));
        QVERIFY(!anEmployee(QStringLiteral("Lastname = 'O''BRIEN'")).isEmpty());
        QVERIFY(!anEmployee(QStringLiteral("SickLeave = 7.5")).isEmpty());
        QVERIFY(d().query(QStringLiteral("SELECT OffenseId FROM tbpEmployeeOffense")).size() >= 3);
        QVERIFY(d().query(QStringLiteral("SELECT Empnum FROM tbpEmployeeProvAddress")).size() >= 3);

        gPayrollSetup->setEnableCommunicationFeature(QStringLiteral("1"));
        const db::Rowset pending = gEmployeeProfile->GetEmployeeMerge();
        QCOMPARE(pending.size(), 3);
        QString surnameOf;
        QString addressOf;
        // Column 1 is the employee and column 3 the changed field; the rows are found by field, so
        // their order does not matter.
        for (int i = 0; i < pending.size(); ++i) {
            if (pending.text(i, 3) == u"Lastname")
                surnameOf = pending.text(i, 1);
            if (pending.text(i, 3) == u"Street")
                addressOf = pending.text(i, 1);
        }
        // The proposed surname and the present street are read before the merge, to have values it
        // cannot have touched.
        const QString newSurname =
            d().query(QStringLiteral("SELECT NewValue FROM tbpEmployeeUpdate WHERE Empnum = ?"), {surnameOf}).text(0, 0);
        const QString oldStreet =
            d().query(QStringLiteral("SELECT Street FROM tbcMaster WHERE Empnum = ?"), {addressOf}).text(0, 0);
        // X takes the change over and R rejects it. Both settle the update, so of the three
        // pending ones a single one is left.
        gEmployeeProfile->SaveEmployeeHistory(surnameOf, QStringLiteral("X"), gUserCode);
        gEmployeeProfile->SaveEmployeeHistory(addressOf, QStringLiteral("R"), gUserCode);
        QCOMPARE(gEmployeeProfile->GetEmployeeMerge().size(), 1);

        const db::Rowset list = d().call(QStringLiteral("sp_GetEmployeeSelectionList"));
        bool found = false;
        // Number and surname must match in the same row; a match of the surname alone could be
        // another employee.
        for (int i = 0; i < list.size(); ++i)
            found = found || (list.text(i, 0) == surnameOf && list.text(i, 1) == newSurname);
        QVERIFY(found);
        // After the rejection the record is loaded again and must still have the street it had
        // before.
        QVERIFY(gEmployeeProfile->GetEmployeeProfile(addressOf));
        QCOMPARE(gEmployeeProfile->Street(), oldStreet);
    }
};

// The photo test works with images and colours, so this program runs with a GUI application
// object.
QTEST_MAIN(ClsEmployeeProfileDbTest)
#include "clsemployeeprofile_dbtest.moc"
