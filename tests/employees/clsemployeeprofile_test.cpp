// The employee record against the recording fake: the argument list of every write as the
// procedures take them, the loading rules (unknown number, RLE option, allowance amounts, rates under
// a comma-decimal locale, a failed read) and the reads that give a value.

#include "employees/clsemployeeprofile.h"
#include "platform/db/signature.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <QBuffer>
#include <QTemporaryDir>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// A row of sp_GetEmployeeAllFields: every column (the record's own names) with a value of its kind.
Rowset recordRow(const QHash<QString, QVariant> &values)
{
    // Columns and values grow side by side in the same order, because the row is matched to its
    // columns by position. An entry added to one list needs its partner in the other.
    QList<db::Column> columns;
    QVariantList row;
    for (const QString &name : clsEmployeeProfile::propertyNames()) {
        // These seven are properties of the record but no columns of this load: the six allowance
        // amounts come with sp_GetAttendanceData and the picture with sp_GetEmployeePhoto.
        if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence" || name == u"Laundry"
            || name == u"HazardPay" || name == u"Longevity")
            continue;
        // The one property whose column is spelled differently from its name. The fake row has to
        // use the column's spelling, while the values stay keyed by the property.
        const QString column = name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name;
        columns << col(column, ColumnType::Raw);
        // A column the test does not mention holds an empty text, so a test lists just the values
        // it is about and the row still has its full set of columns.
        row << values.value(name, QString());
    }
    // The row version is no entry of propertyNames(), so it is added by hand. It defaults to 1,
    // which differs from the 0 that a load without a row leaves.
    columns << col(QStringLiteral("RowVersion"), ColumnType::Raw);
    row << values.value(QStringLiteral("RowVersion"), 1);
    return Rowset(columns, {row});
}

// The PERA amount is the caller's, the other five are fixed. valueReads relies on the 2500 of
// HazardPay, so changing a figure here changes what that test has to expect.
Rowset allowanceRow(const char *pera)
{
    return Rowset({col("PERA"), col("AdCom"), col("Laundry"), col("Subsistence"), col("HazardPay"), col("Longevity")},
                  {{QString::fromLatin1(pera), "1000", "150", "500", "2500", "0"}});
}

QStringList texts(const db::Values &values)
{
    QStringList list;
    // A Decimal is a type of its own inside the QVariant and needs its own conversion to text;
    // plain QVariant::toString serves the rest. Amounts therefore compare as digits, such as 7.5.
    for (const QVariant &v : values)
        list << (v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toPlainText() : v.toString());
    return list;
}

} // namespace

// Each test queues answers under a procedure's name, calls the global employee record and then
// looks at its properties or at the arguments the fake kept. Procedures are matched by name, so a
// renamed one shows as not called.
class ClsEmployeeProfileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;

    QStringList lastArgs(const QString &name)
    {
        // Only the latest call of that name counts. The marker keeps a call that never happened
        // apart from one made without arguments, which gives an empty list;
        // companyArgumentOnlyOnMultiCompanySites depends on that difference.
        const auto calls = m_calls->callsOf(name);
        return calls.isEmpty() ? QStringList{QStringLiteral("<not called>")} : texts(calls.last().args);
    }

private slots:
    // QtTest runs this before each test function and each data row, so no option, employee or
    // scripted answer carries over from one to the next.
    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        // The record and the payroll options live in globals that outlast a test. Releasing them
        // drops what the previous test loaded; the tests then use them again without creating
        // anything themselves.
        gEmployeeProfile.release();
        m_calls = std::make_unique<RecordingCalls>();
        // The user code is not a field of Identification, yet the save sends it: this ADMIN is the
        // 19th argument expected in identificationArgumentsInOrder.
        gUserCode = QStringLiteral("ADMIN");
    }

    void cleanup()
    {
        // The fake goes here and not in init, because make_unique builds the new object before the
        // assignment destroys the old one, and two fakes would then exist at the same time.
        m_calls.reset();
        // The default locale belongs to the whole process. QtTest runs cleanup after a failed test
        // too, so the German locale set by the rates test cannot reach the tests that follow.
        QLocale::setDefault(QLocale::c());
    }

    void loadsEveryPropertyFromItsColumn()
    {
        // Each column carries its own name as a text (rates and numbers their own values), so a
        // property wired to the wrong column shows another name.
        QHash<QString, QVariant> values;
        for (const QString &name : clsEmployeeProfile::propertyNames())
            values.insert(name, name + QStringLiteral("-value"));
        const QStringList numbers{"MinuteRate", "HourRate", "DayRate", "MonthRate", "MinuteRate2", "HourRate2", "DayRate2",
                                  "MonthRate2", "MinuteRate3", "HourRate3", "DayRate3", "MonthRate3"};
        // The twelve rates get 100 to 111 by their place in the list, for example MinuteRate2 at
        // index 4 gets 104. Two rates wired to each other's columns would show swapped figures.
        for (int i = 0; i < numbers.size(); ++i)
            values.insert(numbers[i], QVariant::fromValue(Decimal::fromInt(100 + i)));
        values.insert("Masteral", 1);
        values.insert("YearDays", 261);
        values.insert("VacationLeave", QVariant::fromValue(*Decimal::parse(u"15")));
        values.insert("SickLeave", QVariant::fromValue(*Decimal::parse(u"7.5")));
        // With this option off, a load empties the RLE rates, and those properties would read as
        // empty instead of showing their own names.
        gPayrollSetup->setWithOtherRatesInPayrollDataEntry(QStringLiteral("1"));
        m_calls->script("sp_GetEmployeeAllFields", recordRow(values));

        QVERIFY(gEmployeeProfile->GetEmployeeProfile(QStringLiteral("00123")));
        QCOMPARE(lastArgs("sp_GetEmployeeAllFields"), (QStringList{"00123", "0"}));
        int checked = 0;
        for (const QString &name : clsEmployeeProfile::propertyNames()) {
            // The expectation starts as the column's own name, and the branches replace it for
            // properties that are not plain texts: the rates, the leave figures, the year days,
            // and the flag, whose 1 reads as True.
            QString expected = name + QStringLiteral("-value");
            if (numbers.contains(name))
                expected = QString::number(100 + numbers.indexOf(name));
            else if (name == u"Masteral")
                expected = QStringLiteral("True");
            else if (name == u"YearDays")
                expected = QStringLiteral("261");
            else if (name == u"VacationLeave")
                expected = QStringLiteral("15");
            else if (name == u"SickLeave")
                expected = QStringLiteral("7.5");
            else if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence"
                     || name == u"Laundry" || name == u"HazardPay" || name == u"Longevity")
                expected = QString();
            QCOMPARE(gEmployeeProfile->propertyText(name), expected);
            ++checked;
        }
        QCOMPARE(checked, clsEmployeeProfile::propertyNames().size());
        // The loop above reads by name through propertyText; this reads through the accessor, for
        // the property whose column is spelled differently.
        QCOMPARE(gEmployeeProfile->PERAANumber(), QStringLiteral("PERAANumber-value"));
        QCOMPARE(gEmployeeProfile->RowVersion(), 1);
    }

    // Rates keep four places and read back as their shortest text with "." under any locale.
    void ratesReadAsShortestTextWhateverTheLocale()
    {
        // German writes a comma as the decimal sign, so a conversion that followed the default
        // locale would give 12,3457 and fail the comparisons below.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_calls->script("sp_GetEmployeeAllFields",
                        recordRow({{"DayRate", "12.34567"}, {"MonthRate", "1500"}, {"HourRate", "1543.2100"},
                                   {"MinuteRate", "0"}}));
        QVERIFY(gEmployeeProfile->GetEmployeeProfile(QStringLiteral("00123")));
        // The fifth decimal rounds the fourth up: 12.34567 becomes 12.3457. Trailing zeros go, so
        // 1543.2100 reads 1543.21, and a zero rate reads 0 and not an empty text.
        QCOMPARE(gEmployeeProfile->DayRate(), QStringLiteral("12.3457"));
        QCOMPARE(gEmployeeProfile->MonthRate(), QStringLiteral("1500"));
        QCOMPARE(gEmployeeProfile->HourRate(), QStringLiteral("1543.21"));
        QCOMPARE(gEmployeeProfile->MinuteRate(), QStringLiteral("0"));
    }

    // An unknown number empties what the load fills, the allowance amounts and the machine number
    // included; every load empties the allowance amounts and, with the option off, the RLE rates.
    void unknownNumberAndEveryLoadEmptyThePreviousEmployee()
    {
        gPayrollSetup->setWithOtherRatesInPayrollDataEntry(QStringLiteral("1"));
        // The fake answers the loads in order: SANTOS, REYES, then no row.
        m_calls->script("sp_GetEmployeeAllFields",
                        recordRow({{"Lastname", "SANTOS"}, {"RLEDayRate", "850"}, {"DayRate", "900"}, {"MachineNum", "7"}}));
        // This row still carries 850 as its RLE day rate. The empty value expected after the
        // second load is therefore the work of the option and not of a missing figure.
        m_calls->script("sp_GetEmployeeAllFields", recordRow({{"Lastname", "REYES"}, {"RLEDayRate", "850"}}));
        // The columns without a row stand for an employee number that is not on file.
        m_calls->script("sp_GetEmployeeAllFields", Rowset(recordRow({}).columns()));
        m_calls->script("sp_GetAttendanceData", allowanceRow("2000"));
        clsEmployeeProfile &p = *gEmployeeProfile;
        QVERIFY(p.GetEmployeeProfile(QStringLiteral("A")));
        // The amounts have to be read after the load, since each load empties them. They must be
        // filled here for the next load to have something to clear.
        p.GetAttendanceData(QStringLiteral("A"));
        QCOMPARE(p.PERA(), QStringLiteral("2000"));
        QCOMPARE(p.RLEDayRate(), QStringLiteral("850"));
        // The setter overrides the 7 that was loaded. REYES has no machine number in the scripted
        // row, so the 99 has to disappear with the next load.
        p.setMachineNum(QStringLiteral("99"));

        gPayrollSetup->setWithOtherRatesInPayrollDataEntry(QStringLiteral("0"));
        QVERIFY(p.GetEmployeeProfile(QStringLiteral("B")));
        QCOMPARE(p.Lastname(), QStringLiteral("REYES"));
        QCOMPARE(p.PERA(), QString());
        QCOMPARE(p.RLEDayRate(), QString());
        QCOMPARE(p.MachineNum(), QString());

        QVERIFY(!p.GetEmployeeProfile(QStringLiteral("NOBODY")));
        QCOMPARE(p.Lastname(), QString());
        // Emptied texts read as empty, but an emptied rate is the amount zero and reads 0. The row
        // version likewise falls back to 0.
        QCOMPARE(p.DayRate(), QStringLiteral("0"));
        QCOMPARE(p.RowVersion(), 0);
    }

    // A failed read leaves the record as it was.
    void failedLoadKeepsTheRecord()
    {
        m_calls->script("sp_GetEmployeeAllFields", recordRow({{"Lastname", "SANTOS"}, {"VacationLeave", "7.5"}}));
        QVERIFY(gEmployeeProfile->GetEmployeeProfile(QStringLiteral("A")));
        m_calls->fail("sp_GetEmployeeAllFields", QStringLiteral("connection lost"));
        // The error has to reach the caller, and before anything was cleared: a load that emptied
        // the record first and read afterwards would lose SANTOS and the leave figure checked
        // below.
        QVERIFY_THROWS_EXCEPTION(db::DbError, gEmployeeProfile->GetEmployeeProfile(QStringLiteral("B")));
        QCOMPARE(gEmployeeProfile->Lastname(), QStringLiteral("SANTOS"));
        QCOMPARE(gEmployeeProfile->VacationLeave().toPlainText(), QStringLiteral("7.5"));
    }

    void identificationArgumentsInOrder_data()
    {
        QTest::addColumn<QString>("multipleCompany");
        QTest::addColumn<QStringList>("expected");
        // The empty texts are the fields the test leaves unset; they keep their places so that the
        // later arguments do not move up. The 4th, 12th, 13th and 18th are such places.
        const QStringList base{"00123", "O'BRIEN", "SEÁN", "", "ILOILO", "--/--/----", "FIL", "RC", "S", "M", "O", "",
                               "", "MOLE", "5.6", "150", "00100", "", "ADMIN", "77", "1", "DR.", "NURSE II"};
        QTest::newRow("one company: 23") << "0" << base;
        // The copy matters because << appends to the list it is called on; without it the base
        // list itself would have to change.
        QTest::newRow("several companies: the company 24th") << "1" << (QStringList(base) << "C02");
    }
    void identificationArgumentsInOrder()
    {
        QFETCH(QString, multipleCompany);
        QFETCH(QStringList, expected);
        gPayrollSetup->setIsMultipleCompany(multipleCompany);
        // The company is set for both data rows. Its absence from the 23 arguments of the first is
        // therefore due to the option alone.
        gCompanyCode = QStringLiteral("C02");
        clsEmployeeProfile::Identification p;
        p.EmpNum = "00123";
        // The apostrophe must arrive as typed, neither doubled nor replaced, just as the accented
        // letter in the first name does.
        p.Lastname = "O'BRIEN";
        p.Firstname = "SEÁN";
        p.BirthPlace = "ILOILO";
        p.BirthDate = "--/--/----";
        p.NationalityCode = "FIL";
        p.ReligionCode = "RC";
        p.CivilStatusCode = "S";
        p.GenderCode = "M";
        p.BloodTypeCode = "O";
        p.DMark = "MOLE";
        p.Height = "5.6";
        p.Weight = "150";
        // The link number differs from the employee number, so passing one in place of the other
        // would show.
        p.LinkNum = "00100";
        p.MachineNum = "77";
        p.Mode = "1";
        p.NameTitle = "DR.";
        p.PositionTitle = "NURSE II";
        gEmployeeProfile->SaveIdentification(p);
        QCOMPARE(lastArgs("sp_SaveEmployeeIdentification"), expected);
    }

    // The contract dates travel as arguments 17 and 18, not as empty texts.
    void employmentCarriesTheContractDates()
    {
        clsEmployeeProfile::Employment p;
        p.EmpNum = "00123";
        p.DepartmentCode = "NUR";
        p.DateEmployed = "06/01/2015";
        p.DateResigned = "--/--/----";
        p.SalStepDate = "01/01/2024";
        p.ContractStart = "07/01/2024";
        p.ContractEnd = "06/30/2025";
        p.PRCExpiryDate = "12/31/2026";
        p.RegularizationDate = "01/02/2016";
        gEmployeeProfile->SaveEmployment(p);
        const QStringList args = lastArgs("sp_SaveEmployeeEmployment");
        QCOMPARE(args.size(), 23);
        // The slice starts at the 16th argument: the salary step date, the two contract dates, a
        // fixed 0 and then the license expiry date. The dates all differ, so an exchange of two
        // would show.
        QCOMPARE(args.mid(15, 5), (QStringList{"01/01/2024", "07/01/2024", "06/30/2025", "0", "12/31/2026"}));
        // A blank date box travels as its mask text and is not turned into an empty text.
        QCOMPARE(args.at(9), QStringLiteral("--/--/----"));
        QCOMPARE(args.at(22), QStringLiteral("01/02/2016"));
    }

    // Amounts in "0.00" form (empty or not a number: 0.00), next and previous rates 0 when empty,
    // the masteral flag 0/1, the PERAA number and the mode last.
    void wageTaxWritesAmountsAndRates()
    {
        clsEmployeeProfile::WageTax p;
        p.EmpNum = "00123";
        p.MinuteRate = "2.1625";
        p.HourRate = "";
        p.DayRate = "abc";
        // The comma is read as a thousands separator, so the amount saved is 1234.50 and not 1.
        p.MonthRate = "1,234.5";
        p.NextRate = "";
        p.PrevRate = "2500";
        p.MonthRate3 = "1500";
        p.Masteral = 1;
        p.PERAANumber = "PERAA-7";
        p.EffectivityDate = "--/--/----";
        gEmployeeProfile->SaveWageTax(p);
        const QStringList args = lastArgs("sp_SaveEmployeeWageTax");
        QCOMPARE(args.size(), 31);
        // The four basic rates follow the employee number from minute to month. 2.1625 is cut to
        // two places as 2.16, and both the empty and the unreadable rate become 0.00.
        QCOMPARE(args.mid(1, 4), (QStringList{"2.16", "0.00", "0.00", "1234.50"}));
        // The 19th and 20th arguments. An empty next rate is a bare 0, unlike the 0.00 of an empty
        // hourly rate, while a filled previous rate gets its two decimals.
        QCOMPARE(args.mid(18, 2), (QStringList{"0", "2500.00"}));
        QCOMPARE(args.at(27), QStringLiteral("1500.00"));
        QCOMPARE(args.mid(28), (QStringList{"1", "PERAA-7", "0"}));
    }

    void otherSavesArgumentsInOrder()
    {
        clsEmployeeProfile &p = *gEmployeeProfile;
        p.SaveLeave(QStringLiteral("00123"), Decimal::fromInt(15), *Decimal::parse(u"7.5"));
        // Leave days go out as plain decimals, 15 and 7.5, without the two fixed places that the
        // wage save gives its amounts.
        QCOMPARE(lastArgs("sp_SaveEmployeeAllotedLeave"), (QStringList{"00123", "15", "7.5", "0"}));

        clsEmployeeProfile::OtherDetails o;
        o.EmpNum = "00123";
        o.SpouseName = "ANA";
        o.MotherAddress = "JARO";
        p.SaveOtherDetails(o);
        // The first and the last detail are filled, which pins both ends of the list: the spouse
        // second, the mother's address 12th of 13 arguments.
        QCOMPARE(lastArgs("sp_SaveEmployeeOtherDetails"),
                 (QStringList{"00123", "ANA", "", "", "", "", "", "", "", "", "", "JARO", "0"}));

        clsEmployeeProfile::Contacts c;
        c.EmpNum = "00123";
        c.Street = "12 Rizal";
        c.PersonNum = "0917";
        p.SaveContacts(c);
        QCOMPARE(lastArgs("sp_SaveEmployeeContacts"),
                 (QStringList{"00123", "12 Rizal", "", "", "", "", "", "", "", "", "", "", "0917", "0"}));

        p.SaveEmployeeHistory(QStringLiteral("00123"), QStringLiteral("X"), QStringLiteral("ADMIN"));
        // The method takes the text before the user, but the procedure takes the user first, so
        // the two change places on the way.
        QCOMPARE(lastArgs("sp_SaveEmployeeHistory"), (QStringList{"00123", "ADMIN", "X", "0"}));

        // The class goes before the date.
        p.GetStoreActive(QStringLiteral("00012"), QStringLiteral("03/15/2010"), QStringLiteral("E"));
        QCOMPARE(lastArgs("sp_GetEmployeeStore_Active"), (QStringList{"00012", "E", "03/15/2010"}));
    }

    void companyArgumentOnlyOnMultiCompanySites()
    {
        gCompanyCode = QStringLiteral("C01");
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("0"));
        gEmployeeProfile->GetRemitLoans();
        gEmployeeProfile->GetEmployeeMerge();
        // An empty list means the procedure was called without arguments; had it not been called,
        // lastArgs would return its marker instead.
        QCOMPARE(lastArgs("sp_GetRemittanceEntry"), QStringList());
        QCOMPARE(lastArgs("sp_GetEmployeeMerge"), QStringList());
        // The same record object is used on both sides of this change, so the option has to be
        // looked up at each call and not remembered from the first one.
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("1"));
        gEmployeeProfile->GetRemitLoans();
        gEmployeeProfile->GetEmployeeMerge();
        QCOMPARE(lastArgs("sp_GetRemittanceEntry"), QStringList{"C01"});
        QCOMPARE(lastArgs("sp_GetEmployeeMerge"), QStringList{"C01"});
    }

    void valueReads()
    {
        clsEmployeeProfile &p = *gEmployeeProfile;
        // The person's first number, or the number given when there is none.
        // The fake answers each name's calls in the order scripted.
        m_calls->script("sp_GetEmployeeFirstLinkNum", Rowset({col("Linknum")}));
        m_calls->script("sp_GetEmployeeFirstLinkNum", Rowset({col("Linknum")}, {{"00100"}}));
        m_calls->script("hold.get", Rowset({col("Held")}, {{1}}));
        m_calls->script("hold.get", Rowset({col("Held")}));
        m_calls->script("sp_GetEmployeeLeaveUsage", Rowset({col("VLDays"), col("SLDays")}));
        m_calls->script("sp_GetEmployeeLeaveUsage", Rowset({col("VLDays"), col("SLDays")}, {{"3", "0.5"}}));
        m_calls->script("sp_GetAttendanceData", allowanceRow("2000"));
        m_calls->script("sp_GetAttendanceData", Rowset(allowanceRow("0").columns()));
        QCOMPARE(p.GetFirstLinkNum("00777", "PEÑA", "JUAN", ""), QStringLiteral("00777"));
        // Only the three names are sent. The number 00777 stays with the caller as the fallback
        // for an empty result.
        QCOMPARE(lastArgs("sp_GetEmployeeFirstLinkNum"), (QStringList{"PEÑA", "JUAN", ""}));
        QCOMPARE(p.GetFirstLinkNum("00777", "PEÑA", "JUAN", ""), QStringLiteral("00100"));

        QCOMPARE(p.GetHoldSalaryStatus("00123", "03/15/2025"), 1);
        QCOMPARE(p.GetHoldSalaryStatus("00123", "03/15/2025"), 0);

        auto usage = p.LoadLeaveUsage("00123");
        // Without a usage row both figures are the text 0, not empty. Joining them with a slash
        // checks the pair in one comparison.
        QCOMPARE(usage.vacationDays + "/" + usage.sickDays, QStringLiteral("0/0"));
        usage = p.LoadLeaveUsage("00123");
        QCOMPARE(usage.vacationDays + "/" + usage.sickDays, QStringLiteral("3/0.5"));

        // No attendance row empties the six amounts.
        p.GetAttendanceData("00123");
        QCOMPARE(p.HazardPay(), QStringLiteral("2500"));
        p.GetAttendanceData("00123");
        // The six texts joined together are empty only if each of them is, so one comparison
        // covers them all.
        QCOMPARE(p.HazardPay() + p.PERA() + p.AdCom() + p.Laundry() + p.Subsistence() + p.Longevity(), QString());
    }

    // The photo: the file's bytes unchanged for the trimmed number; a stored picture decoded in
    // memory; no photo leaves the caller's picture alone.
    void photoBytesAndPicture()
    {
        QTemporaryDir dir;
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString file = dir.filePath(QStringLiteral("face.png"));
        QVERIFY(image.save(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The expected bytes are read back from the file itself, because the test is about sending
        // the file unchanged and not about encoding the image again.
        const QByteArray bytes = f.readAll();

        gEmployeeProfile->SavePhoto(QStringLiteral("  00123 "), file);
        const auto saved = m_calls->callsOf("employee.savePhoto");
        QCOMPARE(saved.size(), 1);
        // The picture is the first argument and the number the second. The bytes are compared as
        // bytes, since turning binary data into text could alter it.
        QCOMPARE(saved.last().args.at(0).toByteArray(), bytes);
        QCOMPARE(saved.last().args.at(1).toString(), QStringLiteral("00123"));
        // A file that cannot be found ends in an exception, so the caller learns that no photo was
        // stored.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 gEmployeeProfile->SavePhoto(QStringLiteral("00123"), dir.filePath(QStringLiteral("none.png"))));

        // The caller's picture starts at 1 by 1 and blue, while the stored one is 4 by 3 and red.
        // Size and colour thus tell whether GetPhoto replaced it.
        QImage shown(1, 1, QImage::Format_RGB32);
        shown.fill(Qt::blue);
        // A row whose photo is empty counts as having no photo: GetPhoto returns false and must
        // not touch the picture passed in.
        m_calls->script("sp_GetEmployeePhoto", Rowset({col("Photo", ColumnType::Bytes)}, {{QByteArray()}}));
        m_calls->script("sp_GetEmployeePhoto", Rowset({col("Photo", ColumnType::Bytes)}, {{bytes}}));
        QVERIFY(!gEmployeeProfile->GetPhoto("00123", "0", shown));
        QCOMPARE(shown.size(), QSize(1, 1));
        QVERIFY(gEmployeeProfile->GetPhoto("00123", "0", shown));
        QCOMPARE(shown.size(), QSize(4, 3));
        // PNG keeps colours exactly, so the pixel can be compared for equality.
        QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::red));
    }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included below, after the
// class it describes.
QTEST_MAIN(ClsEmployeeProfileTest)
#include "clsemployeeprofile_test.moc"
