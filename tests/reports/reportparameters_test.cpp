// The report catalogue, the defaults of the 30 report parameters, the preparation families (period
// texts, switches, employer numbers), the remittance file names and folders, and the clean-up of
// exported text files.

#include "platform/db/connectionsettings.h"
#include "remittance_files/pagibigfiles.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"

#include <QtTest>

#include <QSet>

namespace {

// Returns a new profile on each call, so a test may change its own copy without touching
// another's. The expected texts below quote these values: the TIN, for one, comes back in P18, in
// P9 of the government forms and in the alphalist's file name. Disk folders, company code, bank
// code and Others are not set here; a test that needs them fills them in.
ReportProfile profile()
{
    ReportProfile p;
    p.companyName = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    p.companyAddress = QStringLiteral("12 Rizal St.");
    p.tin = QStringLiteral("123-456-789");
    p.gsis = QStringLiteral("03-1234567-8");
    p.pagibig = QStringLiteral("2000-1111-2222");
    p.phic = QStringLiteral("01-000000001-2");
    p.contactNumber1 = QStringLiteral("(032) 255-0000");
    p.signatories = {"S1", "S2", "S3", "S4", "S5", "S6", "S7"};
    p.signatory9 = QStringLiteral("S9");
    // Codes that may run without dates take their period from this date: code 32 with both boxes
    // empty prints "First Half of January, 2025".
    p.payrollDate = QStringLiteral("01/15/2025");
    p.isFirstHalf = QStringLiteral("True");
    p.processBonus = QStringLiteral("1");
    // Reaches P30 of the bank reports only while isMultipleCompany is "0"; with "1" the company
    // code takes that place.
    p.bonusSecondDate = QStringLiteral("11/30/2025");
    p.annualYear = QStringLiteral("12/31/2024");
    p.isMultipleCompany = QStringLiteral("0");
    p.clientType = QStringLiteral("1");
    return p;
}

// Defaults and the preparation of one code, as an OK does them.
ReportParameters run(int code, const QString &from, const QString &to, const ReportProfile &prof = profile(),
                     Preparation *prepOut = nullptr, DialogChoices choices = {})
{
    // The choices come in by value, so writing the dates into them leaves the caller's object as
    // it was. That lets familySwitches pass one nhmfc object to codes 39, 48 and 111.
    ReportParameters p;
    choices.dateFrom = from;
    choices.dateTo = to;
    // The lookup gives null for a code without a row, so the title falls back to an empty string
    // instead of being read through the null pointer.
    const ReportCatalogueRow *row = catalogueRow(code);
    const QString title = row ? row->title.toString() : QString();
    // The defaults must go first, because the preparation writes over them: it replaces P3 for
    // code 39 and empties P15 to P27 for code 15. In the other order, fillDefaults would put the
    // general title back and clear P9 again.
    fillDefaults(p, title, choices, prof);
    const Preparation prep = prepareReport(code, p, title, choices, prof);
    // The whole object is assigned, so a Preparation reused over several calls keeps nothing from
    // the call before. The parameters are returned for a refused preparation too; only the refusal
    // text in prep tells the two cases apart.
    if (prepOut)
        *prepOut = prep;
    return p;
}

} // namespace

// Qt Test runs each private slot as a test; where a slot has a partner ending in _data, the
// partner fills a table first and the slot then runs once per row, reading its cells with QFETCH.
// The class has no fields, so tests pass nothing to each other through it. The one setting outside
// it that is changed, the session settings in outputFolders, is put back to the defaults there.
class ReportParametersTest : public QObject {
    Q_OBJECT

private slots:
    void catalogueRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<int>("guard");
        QTest::addColumn<bool>("groupTree");
        QTest::addColumn<bool>("disk");
        QTest::newRow("15 listing, no guard") << 15 << "PERSONNEL DIRECTORY" << "EmployeeMasterList.rpt" << int(Guard::None) << true << false;
        QTest::newRow("17 register") << 17 << "PAYROLL REGISTER EARNINGS" << "PAYROLLJOURNAL.RPT" << int(Guard::EP) << true << false;
        QTest::newRow("20 accumulated") << 20 << "SSS MONTHLY REPORT" << "SSSMONTHLYREPORT.RPT" << int(Guard::EPA) << true << false;
        QTest::newRow("35 payslip") << 35 << "Pay Slip" << "PAYSLIP.RPT" << int(Guard::EP) << true << false;
        QTest::newRow("45 R-3 file") << 45 << "R3 DISKETTE REMITTANCE" << "DISKSTRINGREPORT.RPT" << int(Guard::EPA) << false << true;
        QTest::newRow("53 W-2, no tree") << 53 << "BIR W-2 FORM" << "W2FORM.RPT" << int(Guard::EPA) << false << false;
        QTest::newRow("99 workbook") << 99 << "PERSONNEL DIRECTORY" << "EmployeeMasterListDept.rpt" << int(Guard::None) << true << true;
        QTest::newRow("103 mixed case") << 103 << "Payroll Diskette Control Report" << "BankRemittanceControlReport.Rpt" << int(Guard::EP) << false << false;
        // The comparison is case-sensitive, so the small l at the end is part of the expected
        // title; it can only change here and in the catalogue together.
        QTest::newRow("144 title as written") << 144 << "PAYROLL JOURNAl" << "PayrollJournal_SelectedOnly.rpt" << int(Guard::EP) << true << false;
        // Shares its template with code 45 and also writes a file, yet has a group tree where 45
        // has none. The tree flag therefore cannot be worked out from the template or from the
        // file.
        QTest::newRow("165 keeps its tree") << 165 << "CBA RETRO ATM DISK REMITTANCE" << "DISKSTRINGREPORT.RPT" << int(Guard::EP) << true << true;
        // The row exists, but with neither title nor template. familySwitches shows what follows:
        // P3 begins with the blank before "for", and the code is handed over to another form.
        QTest::newRow("168 no title") << 168 << "" << "" << int(Guard::EP) << true << false;
    }

    void catalogueRows()
    {
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, templateFile);
        QFETCH(int, guard);
        QFETCH(bool, groupTree);
        QFETCH(bool, disk);
        const ReportCatalogueRow *row = catalogueRow(code);
        // QVERIFY leaves the function when it fails, so the lines below never read through a null
        // row.
        QVERIFY(row);
        QCOMPARE(row->title.toString(), title);
        QCOMPARE(row->templateFile.toString(), templateFile);
        QCOMPARE(int(row->guard), guard);
        QCOMPARE(row->groupTree, groupTree);
        QCOMPARE(row->writesFile(), disk);
    }

    // Every code once, 15 to 169 without 16, 19, 78-83 and 149; a code without a row takes E and P.
    void catalogueCodes()
    {
        // Collects the codes seen so far, so a second row with the same code fails at once and is
        // named in the message.
        QSet<int> codes;
        for (const ReportCatalogueRow &row : reportCatalogue()) {
            QVERIFY2(!codes.contains(row.code), qPrintable(QString::number(row.code)));
            codes.insert(row.code);
            QVERIFY(row.code >= 15 && row.code <= 169);
        }
        // From 15 to 169 there are 155 codes; without 16, 19, the six from 78 to 83 and 149, nine
        // in all, 146 remain. Adding or removing a catalogue row means changing this number.
        QCOMPARE(codes.size(), 146);
        for (int missing : {16, 19, 78, 83, 149, 170})
            QVERIFY(!catalogueRow(missing));
        QCOMPARE(int(guardOf(16)), int(Guard::EP));
    }

    // Every file row can be written as the dialog reads it: its folder is a folder of the profile (a
    // name the profile lacks would write into the user's own folder, unasked), a file the dialog writes
    // has a maker and a name, and a bank file's clean-up goes with its name.
    void fileRowsAreWhole()
    {
        // profile() sets no folders, so they are filled here; a row whose folder field finds
        // nothing then fails the check for an empty folder. Others is set as well, because code
        // 161 starts its file name with it (see bankFileNames).
        ReportProfile folders = profile();
        folders.r3DiskPath = QStringLiteral("r3");
        folders.pagibigDiskPath = QStringLiteral("pagibig");
        folders.alphalistDiskPath = QStringLiteral("alphalist");
        folders.sssLoanDiskPath = QStringLiteral("sssloan");
        folders.atmDiskPath = QStringLiteral("atm");
        folders.others = QStringLiteral("DPH");
        ReportParameters p;
        // P15 and P16 hold the From and To dates. File names can depend on them: the alphalist
        // takes its year from P16.
        p[15] = QStringLiteral("03/01/2025");
        p[16] = QStringLiteral("03/31/2025");
        for (const ReportCatalogueRow &row : reportCatalogue()) {
            if (!row.writesFile())
                continue;
            const ReportFile &file = row.file;
            const QString code = QString::number(row.code);
            QVERIFY2(!profileFolder(folders, file.folderField).isEmpty(), qPrintable(code));
            // For a file that another form writes, only the folder is checked; a maker and a name
            // are asked only of the files the dialog writes itself.
            if (file.writes == FileKind::HandedOver)
                continue;
            QVERIFY2(file.maker, qPrintable(code));
            // Comparing the two conditions tests both directions: a bank file with another
            // clean-up fails, and so does a file of another kind with the bank clean-up.
            QCOMPARE(file.writes == FileKind::Bank, file.cleanup == FileCleanup::ByBankFormat);
            // Format "1" gives a fixed name and needs neither ATMFILECODE nor ATMFILESUFFIX, which
            // are not passed here; format "5" would be refused for its empty suffix. The fixed
            // date keeps the names independent of the day the test runs.
            const FileName named = fileNameOf({.code = row.code, .profile = folders, .p = p, .group = QStringLiteral("R"),
                                               .today = QDate(2025, 3, 5), .atmFormat = QStringLiteral("1")});
            QVERIFY2(named.refusal.isEmpty(), qPrintable(code + named.refusal));
            // Only the Pag-IBIG member file takes the writer's own name.
            QCOMPARE(named.name.isEmpty(), file.writes == FileKind::Dbase && file.variant == int(remittance::PagibigFile::MemberList));
        }
    }

    void defaults()
    {
        DialogChoices c;
        c.group = QStringLiteral("R");
        c.groupDescription = QStringLiteral("REGULAR");
        c.section = QStringLiteral("S1");
        c.remittance = QStringLiteral("0");
        ReportParameters p;
        // P4 and P9 are filled beforehand to show how fillDefaults treats values already there:
        // P4, the period text, survives, while P9 is emptied.
        p[4] = QStringLiteral("kept");
        p[9] = QStringLiteral("not kept");
        fillDefaults(p, QStringLiteral("PAYROLL REGISTER EARNINGS"), c, profile());
        QCOMPARE(p[1], QStringLiteral("ST. JUDE'S MEDICAL CENTER"));
        QCOMPARE(p[3], QStringLiteral("PAYROLL REGISTER EARNINGS for REGULAR EMPLOYEES"));
        QCOMPARE(p[4], QStringLiteral("kept"));
        QCOMPARE(p[9], QString());
        // This "S1" is the section chosen above, not the first signatory, which has the same text
        // and is checked in P21.
        QCOMPARE(p[10], QStringLiteral("S1"));
        QCOMPARE(p[14], QStringLiteral("R"));
        QCOMPARE(p[18], QStringLiteral("123-456-789"));
        // Signatory n goes to P20+n, so S1 to S7 fill P21 to P27. P28 then holds the remittance
        // choice and P29 signatory 9.
        QCOMPARE(p[21], QStringLiteral("S1"));
        QCOMPARE(p[27], QStringLiteral("S7"));
        QCOMPARE(p[28], QStringLiteral("0"));
        QCOMPARE(p[29], QStringLiteral("S9"));
        QCOMPARE(p[30], QString());
        // The second call works on the same parameters. P3 is built anew from the title, so "for
        // REGULAR EMPLOYEES" is replaced and not added to.
        c.groupDescription.clear();
        c.group = QStringLiteral("*");
        fillDefaults(p, QStringLiteral("PAYROLL REGISTER EARNINGS"), c, profile());
        QCOMPARE(p[3], QStringLiteral("PAYROLL REGISTER EARNINGS for ALL EMPLOYEES"));
        QCOMPARE(p[14], QStringLiteral("*"));
        applyRightsMarker(p, true, true);
        QCOMPARE(p[14], QStringLiteral("*@"));
        // A second call neither adds another "@" nor, with its first flag false, takes the
        // existing one away.
        applyRightsMarker(p, false, true);
        QCOMPARE(p[14], QStringLiteral("*@"));
    }

    void periodTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("payrollDate");
        QTest::addColumn<QString>("p4");
        QTest::addColumn<QString>("refusal");
        // Journals.
        QTest::newRow("journal, the payroll date") << 17 << "01/15/2025" << "01/15/2025" << "01/15/2025" << "First Half of January, 2025" << "";
        // A single day is named as a half only when it equals the payroll date. 01/31 against a
        // payroll date of 01/15 is printed as a range, though both ends are the same day.
        QTest::newRow("journal, another single day") << 17 << "01/31/2025" << "01/31/2025" << "01/15/2025" << "FROM 01/31/2025 TO 01/31/2025" << "";
        QTest::newRow("journal, a range") << 35 << "01/01/2025" << "01/15/2025" << "01/15/2025" << "FROM 01/01/2025 TO 01/15/2025" << "";
        // Journals need their dates; they do not fall back on the payroll date as the bank and
        // monthly reports do.
        QTest::newRow("journal, no dates") << 17 << "" << "" << "01/15/2025" << "" << "Please enter the date range.";
        // Bank and cash.
        QTest::newRow("bank, first half by day") << 32 << "01/10/2025" << "01/10/2025" << "01/31/2025" << "First Half of January, 2025" << "";
        // The day in the boxes decides the half, not the payroll date: 01/20 is in the second half
        // although the payroll date is 01/15, and 01/10 in the row above is in the first although
        // the payroll date is 01/31.
        QTest::newRow("bank, second half by day") << 32 << "01/20/2025" << "01/20/2025" << "01/15/2025" << "Second Half of January, 2025" << "";
        QTest::newRow("bank, a month") << 33 << "01/01/2025" << "01/31/2025" << "01/15/2025" << "For the Month of January 2025" << "";
        QTest::newRow("bank, across months") << 58 << "01/16/2025" << "02/15/2025" << "01/15/2025" << "From 01/16/2025 To 02/15/2025" << "";
        // Both dates are in December, so comparing month numbers alone would print "For the Month
        // of December". The year has to be compared too; code 25 below checks the same for the
        // monthly reports.
        QTest::newRow("bank, same month of another year") << 32 << "12/16/2024" << "12/31/2025" << "01/15/2025" << "From 12/16/2024 To 12/31/2025" << "";
        // Two empty boxes mean the payroll date's period. One filled box is no period and is
        // refused, as the next row shows.
        QTest::newRow("bank, no dates") << 32 << "" << "" << "01/15/2025" << "First Half of January, 2025" << "";
        QTest::newRow("bank, no end date") << 32 << "01/16/2025" << "" << "01/15/2025" << "" << "Please enter the date range.";
        // The bank's companions print the date the file credits: the active half's payroll date, not the
        // From box.
        QTest::newRow("bank transmittal") << 102 << "12/01/2026" << "12/31/2026" << "12/31/2026" << "FOR THE PERIOD OF December 31, 2026" << "";
        QTest::newRow("diskette control report") << 103 << "12/01/2026" << "12/31/2026" << "12/31/2026" << "AVAILABILITY OF PAYROLL: December 31, 2026" << "";
        QTest::newRow("diskette control report, no dates") << 103 << "" << "" << "12/15/2026" << "AVAILABILITY OF PAYROLL: December 15, 2026" << "";
        // Monthly government reports.
        QTest::newRow("monthly, a month") << 20 << "03/01/2025" << "03/31/2025" << "03/15/2025" << "For the Month of March, 2025" << "";
        QTest::newRow("monthly, no dates") << 20 << "" << "" << "04/15/2025" << "For the Month of April, 2025" << "";
        QTest::newRow("monthly, December of two years") << 25 << "12/16/2024" << "12/31/2025" << "01/15/2025" << "FROM 12/16/2024 TO 12/31/2025" << "";
        QTest::newRow("monthly, across months") << 20 << "03/16/2025" << "04/15/2025" << "03/15/2025" << "FROM 03/16/2025 TO 04/15/2025" << "";
        // Withholding tax.
        QTest::newRow("tax, a month") << 31 << "03/01/2025" << "03/31/2025" << "03/15/2025" << "Deduction For the Month of March 2025" << "";
        QTest::newRow("tax, no dates") << 94 << "" << "" << "03/15/2025" << "Deduction For the Month of March 2025" << "";
        QTest::newRow("tax, a range") << 109 << "03/16/2025" << "04/15/2025" << "03/15/2025" << "Deduction From 03/16/2025 To 04/15/2025" << "";
        // Pag-IBIG.
        QTest::newRow("pag-ibig, a month") << 30 << "03/01/2025" << "03/31/2025" << "03/15/2025" << "March 2025" << "";
        QTest::newRow("pag-ibig, a range") << 93 << "03/16/2025" << "04/15/2025" << "03/15/2025" << "03/16/2025 - 04/15/2025" << "";
        QTest::newRow("pag-ibig, no dates") << 63 << "" << "" << "03/15/2025" << "March 2025" << "";
        QTest::newRow("pag-ibig, one date") << 63 << "03/16/2025" << "" << "03/15/2025" << "" << "Please enter the date range.";
        // By payroll file, breakdown, semi-monthly.
        QTest::newRow("monthly by file, no start") << 39 << "" << "" << "03/15/2025" << "For The Whole Year" << "";
        // The wording differs by family, down to its capitals: "From ... to" here, "From ... To"
        // for the bank, "FROM ... TO" for journals. Bringing them into line would break these
        // rows.
        QTest::newRow("breakdown, a range") << 38 << "03/01/2025" << "03/31/2025" << "03/15/2025" << "From 03/01/2025 to 03/31/2025" << "";
        QTest::newRow("semi-monthly, no end") << 49 << "03/01/2025" << "" << "03/15/2025" << "" << "Please enter the date range.";
        // Tabular loan, annual forms, payroll schedule.
        QTest::newRow("tabular loan") << 116 << "03/01/2025" << "03/31/2025" << "03/15/2025" << "FROM 03/01/2025 TO 03/31/2025" << "";
        // The period text comes from the end date alone: the start in January does not show, and
        // the payroll date's year 2025 is not used. That is why the next row is refused without an
        // end date.
        QTest::newRow("alphalist") << 101 << "01/01/2024" << "12/31/2024" << "01/15/2025" << "as of December, 2024" << "";
        QTest::newRow("alphalist without an end date") << 51 << "01/01/2024" << "" << "01/15/2025" << "" << "Please enter the date range.";
        QTest::newRow("payroll schedule, the payroll date") << 55 << "06/15/2025" << "06/15/2025" << "06/15/2025" << "First Half of June, 2025" << "";
        QTest::newRow("payroll schedule, a range") << 55 << "06/15/2025" << "06/30/2025" << "06/15/2025" << "FROM 06/15/2025 TO 06/30/2025" << "";
    }

    void periodTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, payrollDate);
        QFETCH(QString, p4);
        QFETCH(QString, refusal);
        ReportProfile prof = profile();
        prof.payrollDate = payrollDate;
        Preparation prep;
        const ReportParameters p = run(code, from, to, prof, &prep);
        QCOMPARE(prep.refusal, refusal);
        // P4 is compared only when the preparation went through; in the refusal rows the empty p4
        // cell is just a filler.
        if (refusal.isEmpty())
            QCOMPARE(p[4], p4);
    }

    // Switches, titles and employer numbers of the families.
    void familySwitches()
    {
        Preparation prep;
        ReportProfile prof = profile();
        // Bank: UCPB switch, bonus flag, second bonus date on a single-company site.
        prof.viewUcpbBankReport = QStringLiteral("1");
        QCOMPARE(run(32, "", "", prof)[9], QStringLiteral("1"));
        // The same switch gives another value by code: "1" for 32 and "2" for 123. Without the
        // switch P9 stays empty, as the defaults leave it.
        QCOMPARE(run(123, "", "", prof)[9], QStringLiteral("2"));
        QCOMPARE(run(32, "", "", profile())[9], QString());
        // In the defaults P29 is signatory 9; the bank reports write the bonus flag over it.
        QCOMPARE(run(32, "", "", prof)[29], QStringLiteral("1"));
        QCOMPARE(run(32, "", "", prof)[30], QStringLiteral("11/30/2025"));
        prof.isMultipleCompany = QStringLiteral("1");
        prof.companyCode = QStringLiteral("HOSP2");
        QCOMPARE(run(32, "", "", prof)[30], QStringLiteral("HOSP2"));
        // Tax switch: P30 on a single-company site, P29 on a multi-company one.
        QCOMPARE(run(31, "", "", profile())[30], QStringLiteral("1"));
        // prof still holds the multi-company setting and HOSP2 from the bank checks, so this line
        // depends on coming after them.
        const ReportParameters multi = run(109, "", "", prof);
        QCOMPARE(multi[29], QStringLiteral("2"));
        QCOMPARE(multi[30], QStringLiteral("HOSP2"));
        // SSS quarterly: quarter and employer numbers.
        const ReportParameters q = run(23, "", "", profile());
        // values counts from 0 while p[n] counts from 1, so mid(3, 6) is P4 to P9: the quarter,
        // the payroll date, the contact number, then the GSIS, Pag-IBIG and TIN fields of the
        // profile.
        QCOMPARE(q.values.mid(3, 6), (QStringList{"3", "01/15/2025", "(032) 255-0000", "03-1234567-8", "2000-1111-2222",
                                                  "123-456-789"}));
        QCOMPARE(q[31], QStringLiteral("01-000000001-2"));
        // Payroll file 602: the NHMFC templates.
        DialogChoices nhmfc;
        nhmfc.payrollFile = QStringLiteral("602");
        nhmfc.payrollFileDescription = QStringLiteral("NHMFC");
        // Choosing payroll file 602 changes the title and also names another template in
        // prep.reportFile; the template depends on the code as well, as the run of 48 below shows.
        QCOMPARE(run(39, "", "", profile(), &prep, nhmfc)[3], QStringLiteral("STATEMENT OF PAYROLL DEDUCTION"));
        QCOMPARE(prep.reportFile, QStringLiteral("MonthlyReports_NHMFC.rpt"));
        run(48, "", "", profile(), &prep, nhmfc);
        QCOMPARE(prep.reportFile, QStringLiteral("MonthlyReportsA2Z_NHMFC.rpt"));
        QCOMPARE(run(39, "", "", profile())[3], QStringLiteral("ALL PAYROLL FILE REPORT"));
        QCOMPARE(run(74, "", "", profile())[3], QStringLiteral("ALL PAYROLL FILE"));
        // Overtime summary: its own title and payroll file.
        const ReportParameters ot = run(111, "", "", profile(), nullptr, nhmfc);
        QCOMPARE(ot[3], QStringLiteral("Overtime Summay Report"));
        // P17 is the payroll file. The choices passed in ask for 602, so 403 shows that the report
        // puts its own file in place of the user's choice.
        QCOMPARE(ot[17], QStringLiteral("403"));
        // Listings: dates, payroll file, numbers and signatories 1..7 emptied; signatory 9 stays.
        const ReportParameters listing = run(15, "01/01/2025", "01/15/2025", profile(), &prep);
        // These 13 parameters are P15 and P16 for the dates, P17 for the payroll file, P18 to P20
        // for the numbers and P21 to P27 for the signatories.
        for (int n = 15; n <= 27; ++n)
            QVERIFY2(listing[n].isEmpty(), qPrintable(QString::number(n)));
        QCOMPARE(listing[29], QStringLiteral("S9"));
        // Annual forms: the title alone, the end date.
        const ReportParameters w2 = run(53, "01/01/2024", "12/31/2024");
        // The title stands without " for ALL EMPLOYEES", which the defaults had added, so the
        // preparation must write P3 again.
        QCOMPARE(w2[3], QStringLiteral("BIR W-2 FORM"));
        QCOMPARE(w2[5], QStringLiteral("12/31/2024"));
        // Remittance mode on a journal's title line (two blanks before the hyphen).
        DialogChoices bank;
        bank.remittance = QStringLiteral("0");
        bank.remittanceItem = QStringLiteral("0 - Bank Remittance");
        // Without its leading 0 the item reads " - Bank Remittance". In capitals and after one
        // more blank it gives the expected ending, hence the two blanks.
        QCOMPARE(run(17, "01/15/2025", "01/15/2025", profile(), nullptr, bank)[3],
                 QStringLiteral("PAYROLL REGISTER EARNINGS for ALL EMPLOYEES  - BANK REMITTANCE"));
        // Payroll data generated: payslips always, the register on site variants 6 and 2.
        run(35, "01/15/2025", "01/15/2025", profile(), &prep);
        QVERIFY(prep.generatePayrollData);
        run(17, "01/15/2025", "01/15/2025", profile(), &prep);
        // profile() has client type "1", where the register generates nothing. With "6" below it
        // does, but code 84 does not even there, so both the code and the client type count.
        QVERIFY(!prep.generatePayrollData);
        prof = profile();
        prof.clientType = QStringLiteral("6");
        run(17, "01/15/2025", "01/15/2025", prof, &prep);
        QVERIFY(prep.generatePayrollData);
        run(84, "01/15/2025", "01/15/2025", prof, &prep);
        QVERIFY(!prep.generatePayrollData);
        // PhilHealth: the forms that take over, with their modes.
        run(43, "", "", profile(), &prep);
        QCOMPARE(prep.handOverForm, QStringLiteral("frmPBRDateEntry"));
        QCOMPARE(prep.handOverMode, 1);
        const ReportParameters monthly = run(168, "", "", profile(), &prep);
        QCOMPARE(prep.handOverForm, QStringLiteral("frmPBRDateEntry_Monthly"));
        QCOMPARE(prep.handOverMode, 2);
        // Code 168 has no title in the catalogue, so only the part added by the defaults is left,
        // starting with its blank.
        QCOMPARE(monthly[3], QStringLiteral(" for ALL EMPLOYEES"));
        // The first quarter's file: the diskette mode and the quarter "1"; the reports of a quarter its digit.
        QCOMPARE(run(41, "01/01/2025", "03/31/2025", profile(), &prep)[4], QStringLiteral("1"));
        QCOMPARE(prep.handOverForm, QStringLiteral("frmPBRDateEntry"));
        QCOMPARE(prep.handOverMode, 1);
        // October to December gives the quarter "4". This code goes over in mode 2, while the file
        // of code 41 goes over in mode 1.
        QCOMPARE(run(29, "10/01/2025", "12/31/2025", profile(), &prep)[4], QStringLiteral("4"));
        QCOMPARE(prep.handOverMode, 2);
        // The monthly file on a multi-company site: the company in P23 (in place of a signatory) and P30.
        prof = profile();
        prof.isMultipleCompany = QStringLiteral("1");
        prof.companyCode = QStringLiteral("02");
        const ReportParameters multiMonthly = run(169, "02/01/2025", "02/28/2025", prof, &prep);
        QCOMPARE(prep.handOverForm, QStringLiteral("frmPBRDateEntry_Monthly"));
        QCOMPARE(prep.handOverMode, 1);
        // P23 is normally the third signatory. Only that place is taken: P22 keeps S2, and on a
        // single-company site P23 keeps S3, as the last check shows.
        QCOMPARE(multiMonthly[23], QStringLiteral("02"));
        QCOMPARE(multiMonthly[30], QStringLiteral("02"));
        QCOMPARE(multiMonthly[22], QStringLiteral("S2"));
        QCOMPARE(run(169, "02/01/2025", "02/28/2025", profile())[23], QStringLiteral("S3"));
    }

    // The codes that print the employer's numbers: the section chosen stays in P10, where the scope
    // filters read it, and the PhilHealth number is P31 (without its dashes on the monthly remittance 141,
    // like its TIN).
    void employerNumbersLeaveTheSection_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tin");
        QTest::addColumn<QString>("phic");
        const QList<int> codes{21, 22, 23, 24, 26, 27, 28, 29, 41, 42, 43, 44, 51, 52, 53, 101, 145, 146, 168, 169};
        // Each row is named after its code, so a failure shows which report it was. The temporary
        // byte array lasts to the end of the statement, which is enough because Qt Test copies the
        // name.
        for (int code : codes)
            QTest::newRow(QByteArray::number(code).constData()) << code << "123-456-789" << "01-000000001-2";
        QTest::newRow("141") << 141 << "123456789" << "010000000012";
    }

    void employerNumbersLeaveTheSection()
    {
        QFETCH(int, code);
        QFETCH(QString, tin);
        QFETCH(QString, phic);
        DialogChoices chosen;
        chosen.section = QStringLiteral("OPD");
        // A whole year is given because annual forms such as 51 refuse to run without an end date,
        // and run() would still return the parameters of a refused preparation.
        const ReportParameters p = run(code, "01/01/2025", "12/31/2025", profile(), nullptr, chosen);
        QCOMPARE(p[10], QStringLiteral("OPD"));
        QCOMPARE(p[9], tin);
        QCOMPARE(p[31], phic);
        // values holds P1 to P30 only. P31 is kept apart and added as the last entry of the list
        // for the report, so the first 30 places must not move.
        QCOMPARE(p.reportValues().size(), 31);
        QCOMPARE(p.reportValues().mid(0, 30), p.values);
        // No section chosen: P10 is empty, whatever the profile holds.
        QCOMPARE(run(code, "01/01/2025", "12/31/2025")[10], QString());
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The name is the TIN's digits filled up to twelve, the date without slashes, then the
        // fixed ending: 123456789 + 000 + 12312024 + 1604CF.DAT. The names are worked out while
        // this table is built; fileNames only compares them.
        QTest::newRow("alphalist, nine-digit TIN") << alphalistFileName("123-456-789", "12/31/2024") << "123456789000123120241604CF.DAT";
        QTest::newRow("alphalist, twelve-digit TIN") << alphalistFileName("123-456-789-001", "12/31/2024") << "12345678900112312024" "1604CF.DAT";
        // The alphalist of the year asked for is named after that year, not after the profile's AnnualYear.
        ReportParameters asked;
        asked[16] = QStringLiteral("12/31/2028");
        // Only P16 is set. The profile's AnnualYear says 2024, so a name with 2028 can only come
        // from the date asked for.
        QTest::newRow("alphalist, the year asked for") << fileNameOf({.code = 54, .profile = profile(), .p = asked}).name << "12345678900012312028" "1604CF.DAT";
        // After "SSS1" comes the year, then the month: 25 and 03. The Pag-IBIG name at the end of
        // the table has them the other way round, 0325.
        QTest::newRow("SSS loans") << sssLoanFileName("03/01/2025") << "SSS12503.TXT";
        // Client type "7" uses a fixed name and leaves out the company passed in.
        QTest::newRow("PhilHealth, BRISENDA") << philHealthMonthlyFileName("7", "ST. JUDE", "01/15/2025") << "BRISENDA2025 JAN.TXT";
        QTest::newRow("PhilHealth, company") << philHealthMonthlyFileName("1", "ST. JUDE", "01/15/2025") << "ST. JUDE PH2025 JAN.TXT";
        // The slash, the backslash and the tab are dropped and not replaced, so the letters close
        // up to "ABCD" and the name cannot lead into another folder.
        QTest::newRow("PhilHealth, no path in the name") << philHealthMonthlyFileName("1", "A/B\\C\tD", "02/15/2025") << "ABCD PH2025 FEB.TXT";
        QTest::newRow("PhilHealth, blanks after the name") << philHealthMonthlyFileName("1", "Demo Provincial Hospital   ", "12/15/2026") << "Demo Provincial Hospital PH2026 DEC.TXT";
        // U+202E turns the direction of the text after it and U+200B has no width. Neither can be
        // seen in a folder listing, so both are dropped, while the ordinary blank stays.
        QTest::newRow("PhilHealth, format characters in the name") << philHealthMonthlyFileName("1", "\u202EST.\u200B JUDE", "01/15/2025") << "ST. JUDE PH2025 JAN.TXT";
        // Dropping the slash leaves two blanks side by side, which come out as one. The apostrophe
        // is allowed in a file name and stays.
        QTest::newRow("PhilHealth, what no disk takes in a name")
            << philHealthMonthlyFileName("1", "ST. LUKE'S / \"Q\" HOSP\\X:Y*?<>|", "01/15/2025") << "ST. LUKE'S Q HOSPXY PH2025 JAN.TXT";
        QTest::newRow("Pag-IBIG fund by month") << pagibigFundFileName("03/01/2025") << "HDMF0325.DBF";
    }

    void fileNames()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void bankFileNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("fileCode");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cleanup"); // 0 none, 1 plain, 2 fixed
        QTest::addColumn<QString>("refusal");
        // Today is 06/05/2025 and the payroll date 06/15/2025; Others "ABC", bank code "XY".
        QTest::newRow("125 any format") << 125 << "4" << "R" << "" << "" << "CM.TXT" << 0 << "";
        // Others, the payroll date as 061525, then 01. Code 161 takes this name whatever the
        // format; other codes get it with format 4.
        QTest::newRow("161 any format") << 161 << "0" << "R" << "" << "" << "ABC06152501.txt" << 2 << "";
        // Format 0 uses today's date, 20250605, and not the payroll date; the group picks the
        // ending, CAP for O and SAP for R.
        QTest::newRow("format 0, group O") << 75 << "0" << "O" << "" << "" << "20250605.CAP" << 0 << "";
        QTest::newRow("format 0, group R") << 100 << "0" << "R" << "" << "" << "20250605.SAP" << 0 << "";
        QTest::newRow("format 1") << 75 << "1" << "R" << "" << "" << "TRANS.TXT" << 0 << "";
        QTest::newRow("format 2, the bank code inside the folder") << 119 << "2" << "R" << "" << "" << "XY" << 2 << "";
        QTest::newRow("format 3") << 147 << "3" << "R" << "" << "" << "payroll.dat" << 1 << "";
        QTest::newRow("format 4") << 165 << "4" << "R" << "" << "" << "ABC06152501.txt" << 2 << "";
        // 0605 is today's month and day; the payroll date would have given 0615. The suffix has
        // eight characters, the most allowed.
        QTest::newRow("format 5") << 75 << "5" << "R" << "" << "SFX12345" << "0605SFX12345" << 1 << "";
        QTest::newRow("format 5 without its suffix")
            << 75 << "5" << "R" << "" << "" << "" << 1 << "The bank file cannot be named: the site option ATMFILESUFFIX is empty.";
        // Unknown formats and the empty one share this name; the group sets the ending: .tx4 for
        // P, .tx5 for C and none for X.
        QTest::newRow("other format, group P") << 75 << "9" << "P" << "EMP123" << "" << "EMP1235.tx4" << 0 << "";
        QTest::newRow("empty format, group C") << 75 << "" << "C" << "EMP123" << "" << "EMP1235.tx5" << 0 << "";
        QTest::newRow("other format, other group") << 75 << "7" << "X" << "EMP123" << "" << "EMP1235" << 0 << "";
        QTest::newRow("other format without the code")
            << 75 << "7" << "R" << "" << "" << "" << 0 << "The bank file cannot be named: the site option ATMFILECODE is empty.";
        // The options go into the name as they stand, held to their fixed lengths.
        QTest::newRow("a code that is a path")
            << 75 << "7" << "R" << "../../EVIL" << "" << "" << 0
            << "The bank file cannot be named: the site option ATMFILECODE holds \"../../EVIL\", which is no part of a file name.";
        // Six characters long, so the length rule would let it pass; the dots alone cause the
        // refusal. The path in the row above is too long as well, yet its message is about the
        // characters, so that check comes first.
        QTest::newRow("a code of dots") << 75 << "7" << "R" << "..EVIL" << "" << "" << 0
                                        << "The bank file cannot be named: the site option ATMFILECODE holds \"..EVIL\", which is "
                                           "no part of a file name.";
        QTest::newRow("a code over six characters")
            << 75 << "7" << "R" << "EMP1234" << "" << "" << 0
            << "The bank file cannot be named: the site option ATMFILECODE holds \"EMP1234\", longer than 6 characters.";
        // Exactly eight characters, so the refusal is due to the wildcard and not to the length. A
        // single dot inside the suffix is accepted, as ABC1.TXT at the end of the table shows.
        QTest::newRow("a suffix with a wildcard")
            << 75 << "5" << "R" << "" << "SFX*.TXT" << "" << 1
            << "The bank file cannot be named: the site option ATMFILESUFFIX holds \"SFX*.TXT\", which is no part of a file "
               "name.";
        QTest::newRow("a suffix over eight characters")
            << 75 << "5" << "R" << "" << "SFX123456" << "" << 1
            << "The bank file cannot be named: the site option ATMFILESUFFIX holds \"SFX123456\", longer than 8 characters.";
        QTest::newRow("format 5, a suffix with its extension") << 75 << "5" << "R" << "" << "ABC1.TXT" << "0605ABC1.TXT" << 1 << "";
    }

    void bankFileNames()
    {
        QFETCH(int, code);
        QFETCH(QString, format);
        QFETCH(QString, group);
        QFETCH(QString, fileCode);
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        QFETCH(int, cleanup);
        QFETCH(QString, refusal);
        ReportProfile p = profile();
        p.payrollDate = QStringLiteral("06/15/2025");
        p.others = QStringLiteral("ABC");
        p.bankCode = QStringLiteral("XY");
        // Today is passed in, not read from the clock, and differs from the payroll date in its
        // day, so each name shows which of the two it was built from.
        const BankFileName f = bankFileName(code, format, p, group, QDate(2025, 6, 5), fileCode, suffix);
        // The name is compared on a refusal too and must then be empty, so a caller cannot write
        // under a half-built name. The clean-up is compared only when a name was given.
        QCOMPARE(f.name, name);
        QCOMPARE(f.refusal, refusal);
        if (refusal.isEmpty())
            QCOMPARE(static_cast<int>(f.cleanup), cleanup);
    }

    void outputFolders()
    {
        QTemporaryDir dir;
        QString error;
        QCOMPARE(resolveOutputFolder(dir.path() + QStringLiteral("/"), QStringLiteral("R3DiskPath"), &error), dir.path());
        QVERIFY(error.isEmpty());
        // A folder named in the profile but not on the disk is not created: the result is empty,
        // and the message gives both the path and the profile field to correct.
        QVERIFY(resolveOutputFolder(dir.path() + QStringLiteral("/missing"), QStringLiteral("R3DiskPath"), &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("missing")) && error.contains(QStringLiteral("R3DiskPath")));
        // A plain file at the path is refused like a missing folder. It has to exist on the disk
        // first, hence the open and close.
        QFile file(dir.filePath(QStringLiteral("afile")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        error.clear();
        QVERIFY(resolveOutputFolder(file.fileName(), QStringLiteral("ATMDiskPath"), &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("ATMDiskPath")));
        error.clear();
        // No folder in the profile: the output folder beside the databases the program was started on.
        db::ConnectionSettings started;
        // The test does not create this data folder, so the call below has to make both it and the
        // Output folder in it. Only the default folder is made this way, not one the profile
        // names.
        started.dataDir = dir.filePath(QStringLiteral("data"));
        db::setSessionSettings(started);
        const QString own = resolveOutputFolder(QString(), QStringLiteral("ATMDiskPath"), &error);
        // The settings are put back before the comparisons, because a failing QCOMPARE leaves the
        // function at once and later tests would run on a temporary folder that is gone.
        db::setSessionSettings(db::ConnectionSettings::defaults());
        QCOMPARE(own, QDir(started.dataDir).filePath(QStringLiteral("Output")));
        QVERIFY(QFileInfo(own).isDir());
        // A folder the profile names relatively is under the data folder, not under the folder the
        // program was started from.
        QVERIFY(QDir(started.dataDir).mkpath(QStringLiteral("Output/SSS")));
        db::setSessionSettings(started);
        // Backslashes are read as folder separators and the one at the end is dropped. The folder
        // was made beforehand, since a named folder that is missing would be refused.
        const QString relative = resolveOutputFolder(QStringLiteral("Output\\SSS\\"), QStringLiteral("R3DiskPath"), &error);
        db::setSessionSettings(db::ConnectionSettings::defaults());
        QCOMPARE(relative, QDir(started.dataDir).filePath(QStringLiteral("Output/SSS")));
    }

    void cleanUp_data()
    {
        QTest::addColumn<QByteArray>("exported");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("fixed");
        // One leading blank goes from each line and the empty line between is dropped. The fixed
        // form counts 128 characters a record, with the line break before a later record included:
        // A + 127 blanks, then 2 + 1 + 125 for B. One line break closes the file.
        QTest::newRow("blank A, empty, blank B") << QByteArray(" A\r\n\r\n B\r\n") << QByteArray("A\r\nB\r\n")
                                                 << QByteArray("A") + QByteArray(127, ' ') + "\r\nB" + QByteArray(125, ' ') + "\r\n";
        // A line holding one blank is not an empty line: it loses the blank but stays as a record,
        // in the fixed form as 128 blanks.
        QTest::newRow("a single blank stays an empty record") << QByteArray(" \r\n") << QByteArray("\r\n")
                                                              << QByteArray(128, ' ') + "\r\n";
        // Only the first blank is taken off; the second belongs to the data, so the fixed record
        // is 2 characters and 126 blanks.
        QTest::newRow("two blanks keep one") << QByteArray("  X\r\n") << QByteArray(" X\r\n")
                                             << QByteArray(" X") + QByteArray(126, ' ') + "\r\n";
        // Empty lines are dropped only after the first line. An empty first line stays and gets no
        // padding, so A follows its line break as a later record with 125 blanks.
        QTest::newRow("empty first line") << QByteArray("\r\n A\r\n") << QByteArray("\r\nA\r\n")
                                          << QByteArray("\r\nA") + QByteArray(125, ' ') + "\r\n";
        // The blank is removed before the cut, so the fixed record keeps 128 of the 200 X and not
        // 127. The plain form has no limit.
        QTest::newRow("long line cut") << QByteArray(" ") + QByteArray(200, 'X') + "\r\n" << QByteArray(200, 'X') + "\r\n"
                                       << QByteArray(128, 'X') + "\r\n";
        // Empty input still gives one line break, so the cleaned text is never empty; the next row
        // shows that several empty lines also end as one.
        QTest::newRow("no line") << QByteArray() << QByteArray("\r\n") << QByteArray("\r\n");
        QTest::newRow("empty lines only") << QByteArray("\r\n\r\n") << QByteArray("\r\n") << QByteArray("\r\n");
    }

    void cleanUp()
    {
        QFETCH(QByteArray, exported);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, fixed);
        QCOMPARE(CleanExportText(exported), plain);
        QCOMPARE(CleanExportTextFixed(exported), fixed);
    }

    void cleanUpFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NR3001DK.TXT"));
        QFile f(path);
        // Opened without the text flag, so the bytes are written as they stand and each \r\n stays
        // two characters on every platform.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(" A\r\n\r\n B\r\n");
        // Closing writes out what is still buffered; CleanExportFile opens the file by its path
        // and might otherwise find it incomplete.
        f.close();
        QString error;
        QVERIFY(CleanExportFile(path, &error));
        // The file is cleaned in place, so the same path is opened again to read the result.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("A\r\nB\r\n"));
        f.close();
        QVERIFY(!CleanExportFile(dir.filePath(QStringLiteral("missing.txt")), &error));
        QVERIFY(error.contains(QStringLiteral("missing.txt")));
    }
};

// Supplies main(), which runs the slots of the class. The .moc file is included after it because a
// class with Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(ReportParametersTest)
#include "reportparameters_test.moc"
