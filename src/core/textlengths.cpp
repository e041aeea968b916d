/*
 * Holds the table of column lengths and answers questions about it: what limit a column has,
 * whether a text exceeds it, and what message the clerk then reads. The table is built once, on
 * first use, and later calls share it without changing it. Lookups by table and column go through
 * one search that prefers a table's own entry over the general one, and the shorter overloads pass
 * an empty table to it. The refusals take both caption and length from the entry found, so a
 * message quotes the same limit that the check compared against.
 */
#include "core/textlengths.h"

namespace core {

namespace {

// Makes one row of the table from plain literals. The strings are decoded as Latin-1, one byte to
// one character, so a caption with letters beyond that set would come out garbled and needs
// another conversion.
TextLength entry(const char *column, const char *caption, int length)
{
    return {QString::fromLatin1(column), QString::fromLatin1(caption), length};
}

// Builds the list by value for textLengths() to keep. The rows are grouped by subject for the
// reader; a dotted row may stand anywhere, before or after the general row of its column, because
// the search looks for dotted rows in a pass of their own. Two rows with the same full name would
// not add up: the first one would win.
QList<TextLength> buildLengths()
{
    // Several lengths are sums. A TIN of 13 digits with 3 dashes makes 16, an SSS number of 10
    // digits with 2 dashes makes 12, and 12 digits with 2 dashes make 14 for PHIC and Pag-ibig. A
    // SHA-256 is 32 bytes, two hexadecimal digits a byte, hence 64, and THIRTEENTH fills its 10
    // characters exactly. Names are matched whole, not by pattern, so an eleventh signatory column
    // would have no limit until it got a row here.
    QList<TextLength> list{
        // Keys: the employee number and the codes of the code tables, pay codes and companies.
        entry("Empnum", "Employee #", 10),
        entry("Code", "Code", 10),
        entry("CompanyCode", "Company", 10),
        entry("ServiceCompanyCode", "Company", 10),
        entry("DepartmentCode", "Department", 10),
        entry("DeptCode", "Department", 10),
        entry("SectionCode", "Section", 10),
        entry("PositionCode", "Position", 10),
        entry("EmploymentTypeCode", "Employment Type", 10),
        entry("EmployeeStatusCode", "Employee Status", 10),
        entry("EmploymentMode", "Employment Mode", 10),
        entry("ReportGroupCode", "Report Group", 10),
        entry("ReportGroup", "Report Group", 10),
        entry("NatureCode", "Nature", 10),
        entry("GenderCode", "Gender", 10),
        entry("CivilStatusCode", "Civil Status", 10),
        entry("NationalityCode", "Nationality", 10),
        entry("ReligionCode", "Religion", 10),
        entry("BloodTypeCode", "Blood Type", 10),
        entry("IQRatingCode", "IQ Rating", 10),
        entry("ZIPCode", "ZIP Code", 10),
        entry("RelationshipCode", "Relationship", 10),
        entry("LeaveCode", "Leave Code", 10),
        entry("SkillCode", "Skill Code", 10),
        entry("OffenseCode", "Offense Code", 10),
        entry("RemarksCode", "Remarks", 10),
        entry("AllowCode", "Allowance", 10),
        entry("SalarySchemeCode", "Salary Scheme", 10),
        entry("BankCode", "Bank Code", 10),
        entry("PayCycle", "Pay Cycle", 10),
        entry("TaxCycle", "Tax Cycle", 10),
        entry("GSISCycle", "SSS Cycle", 10),
        entry("PagibigCycle", "Pag-ibig Cycle", 10),
        entry("BonusCycle", "Bonus Cycle", 10),
        entry("SalaryCycle", "Salary Cycle", 10),
        entry("AllowanceCycle", "Allowance Cycle", 10),
        entry("TaxStatus", "Tax Code", 10),
        // The pay code's filters and kinds (codes and letters).
        entry("Department", "Department", 10),
        entry("Position", "Position", 10),
        entry("Section", "Section", 10),
        entry("Division", "Division", 10),
        entry("EmploymentNature", "Nature", 10),
        entry("SalaryScheme", "Salary Scheme", 10),
        entry("EmploymentType", "Employment Type", 10),
        entry("ClassType", "Class", 10),
        entry("TaxType", "Tax Type", 10),
        entry("PayType", "Pay Type", 10),
        entry("WorkType", "Work Type", 10),
        entry("PayScheme", "Pay Scheme", 10),
        entry("In13thMonth", "13th Month", 10),
        entry("ReportType", "Report Type", 10),
        entry("JournalGroup", "Journal Group", 10),
        entry("TakenToVoucher", "Voucher", 10),
        entry("InRetroComputation", "Retro", 10),
        entry("ShortName", "Short Name", 15),
        entry("Role", "Role", 30),
        // Flags, states and kinds kept as letters or short codes.
        entry("Status", "Status", 10),
        entry("Half", "Half", 10),
        entry("CurrentHalf", "Half", 10),
        entry("Source", "Source", 10),
        entry("Flag", "Flag", 10),
        entry("Kind", "Kind", 10),
        entry("Part", "Part", 10),
        entry("ExcludeTag", "Left out of reports", 3),
        entry("BirStatus", "BIR employment status", 2),
        entry("LeaveKind", "Leave balance", 1),
        entry("ATMFormat", "ATM Format", 10),
        entry("HolidayType", "Holiday Type", 10),
        entry("DelayType", "Delay Type", 10),
        entry("MergeStatus", "Status", 10),
        entry("RecordType", "Record Type", 10),
        entry("OTType", "Overtime Type", 10),
        entry("PatientType", "Patient Type", 10),
        entry("Class", "Class", 10),
        entry("IsUploaded", "Uploaded", 10),
        entry("RetroCount", "Retro Count", 10),
        entry("MonthText", "Month", 10),
        // Days as typed: "1-5,8,10,12" and longer lists of a month's days.
        entry("DayText", "Day", 100),
        entry("TimeStart", "Time Start", 10),
        entry("TimeEnd", "Time End", 10),
        entry("ExtraText", "Text", 255),
        // Descriptions: a code's as its pick lists and reports show it.
        entry("Description", "Description", 60),
        entry("Province", "Province", 60),
        entry("SalaryGrade", "Salary Grade", 10),
        entry("tbcPayrollSetup.Description", "Description", 255),
        entry("tbcPayCodeRole.Description", "Description", 255),
        entry("tbcStatutoryConstant.Description", "Description", 255),
        entry("tbpReportWork.Description", "Description", 255),
        // The employee's names and personal data.
        entry("Lastname", "Lastname", 30),
        entry("Firstname", "Firstname", 30),
        entry("Middlename", "Middlename", 30),
        entry("MaidenName", "Maiden Name", 30),
        entry("MI", "M.I.", 5),
        entry("NameTitle", "Name Title", 10),
        entry("PositionTitle", "Title", 30),
        entry("SortName", "Name", 100),
        entry("LinkNum", "Link #", 10),
        entry("MachineNum", "Machine #", 10),
        entry("BirthPlace", "Birth Place", 60),
        entry("DMark", "Distinguishing Mark", 60),
        entry("Height", "Height", 10),
        entry("Weight", "Weight", 10),
        entry("Children", "No. of Children", 5),
        // The family on the Other Details page: a whole name, an occupation, a place.
        entry("SpouseName", "Spouse's Name", 60),
        entry("SpouseJob", "Occupation", 40),
        entry("FatherName", "Father's Name", 60),
        entry("FatherJob", "Occupation", 40),
        entry("FatherBirthPlace", "Birth Place", 60),
        entry("FatherAddress", "Address", 100),
        entry("MotherName", "Mother's Name", 60),
        entry("MotherJob", "Occupation", 40),
        entry("MotherBirthPlace", "Birthplace", 60),
        entry("MotherAddress", "Address", 100),
        entry("DependentName", "Name", 60),
        // Addresses and contacts.
        entry("Street", "Street", 100),
        entry("Barangay", "Barangay", 60),
        entry("Country", "Country", 30),
        entry("Region", "Region (BIR)", 20),
        entry("HomeNum", "Home #", 30),
        entry("BusinessNum", "Business #", 30),
        entry("MobileNum", "Mobile #", 30),
        entry("FaxNum", "Fax #", 30),
        entry("EmailAdd", "Email Address", 60),
        entry("Website", "Web Site", 100),
        entry("OtherNum", "Others", 30),
        entry("PersonName", "Contact Person", 60),
        entry("PersonNum", "Number / Info", 30),
        entry("ContactNumber1", "Contact Number", 30),
        entry("ContactNumber2", "Contact Number", 30),
        entry("BankAddress", "Address", 100),
        // Employment.
        entry("ReasonResigned", "Resign Reason", 100),
        entry("Commendation", "Commendation", 100),
        entry("SalGradeStep", "Step", 5),
        entry("Item", "Item", 20),
        entry("Page", "Page", 10),
        // The government numbers as typed with their dashes: the agencies' files take the digits
        // (the alphalist a TIN of 9 to 13, the SSS file 10, PhilHealth's member lines 12, the
        // Pag-IBIG files 12) and the dashes make "###-###-###-####", "##-#######-#",
        // "##-#########-#" and "####-####-####". The company's numbers hold the employer's.
        entry("TIN", "TIN", 16),
        entry("GSNumber", "SSS #", 12),
        entry("PHICNumber", "PHIC #", 14),
        entry("PagNumber", "Pag-ibig #", 14),
        entry("PRCNumber", "PRC #", 20),
        entry("PeraaNumber", "PERAA #", 20),
        entry("BankAccount", "Bank Accnt #", 20),
        entry("GSIS", "SSS #", 20),
        entry("Pagibig", "Pag-ibig #", 20),
        entry("PHIC", "PHIC #", 20),
        // The company profile: the name heads every report.
        entry("CompanyName", "Name", 60),
        entry("OICPersonnel", "OIC Personnel", 60),
        entry("PayrollMaster", "Payroll Master", 60),
        entry("Administrator", "Administrator", 60),
        entry("ReportSignatory1", "Signatory", 60),
        entry("ReportSignatory2", "Signatory", 60),
        entry("ReportSignatory3", "Signatory", 60),
        entry("ReportSignatory4", "Signatory", 60),
        entry("ReportSignatory5", "Signatory", 60),
        entry("ReportSignatory6", "Signatory", 60),
        entry("ReportSignatory7", "Signatory", 60),
        entry("ReportSignatory8", "Signatory", 60),
        entry("ReportSignatory9", "Signatory", 60),
        entry("ReportSignatory10", "Signatory", 60),
        entry("Others", "Others", 60),
        entry("ATMDiskPath", "ATM Disk Path", 255),
        entry("R3DiskPath", "R3 Disk Path", 255),
        entry("PagibigDiskPath", "Pag-ibig Disk Path", 255),
        entry("SSSLoanDiskPath", "SSS Loan Disk Path", 255),
        entry("AlphalistDiskPath", "Alphalist Disk Path", 255),
        // Remarks, as each window's box holds them.
        entry("Remarks", "Remarks", 500),
        entry("tbpEmployeeStore.Remarks", "Remarks", 200),
        entry("tbpLongevityStep.Remarks", "Remarks", 1000),
        entry("DelayRemarks", "Remarks", 200),
        entry("Penalty", "Penalty", 100),
        // Receivables and receipts.
        entry("RefNum", "Reference Number", 25),
        entry("HospNum", "Hospital #", 20),
        entry("IDNum", "ID #", 20),
        entry("AccountNum", "Account #", 30),
        entry("ORNum", "O.R. Number", 20),
        entry("PatientName", "Patient", 100),
        entry("DoctorName", "Doctor", 100),
        entry("Payor", "Payor", 100),
        entry("RevenueId", "Revenue", 30),
        entry("ItemId", "Item", 30),
        entry("PaymentFor", "Payment For", 100),
        // Who did what: user codes and workstations.
        entry("UserID", "User", 30),
        entry("EmployeeID", "User", 30),
        entry("UpdatedBy", "User", 30),
        entry("EncodedBy", "User", 30),
        entry("EntryBy", "User", 30),
        entry("AppliedBy", "User", 255),
        entry("AccumulatedBy", "User", 30),
        entry("ClosedBy", "User", 30),
        entry("ComputedBy", "User", 30),
        entry("ProcessedBy", "User", 30),
        entry("UploadedBy", "User", 30),
        entry("LockedBy", "User", 30),
        entry("ConfirmedBy", "User", 30),
        entry("ChangedBy", "User", 30),
        entry("DecidedBy", "User", 30),
        entry("PostedBy", "User", 30),
        entry("HeldBy", "User", 30),
        entry("Workstation", "Workstation", 255),
        entry("HostName", "Host", 255),
        // The login database: a user's name is the employee's; the password is kept as its hash (an
        // old plain or scrambled one until its first check), the rights as two letters.
        entry("Password", "Password", 255),
        entry("LegacyPassword", "Password", 255),
        entry("LegacyForm", "Password", 1),
        entry("DepartmentID", "Department", 10),
        entry("Right_Code1", "Rights", 2),
        entry("Right_Code2", "Rights", 2),
        entry("CreatedBy", "User", 30),
        // The program's own texts: settings, menus, locks, work rows, audit and the schema's record.
        entry("Property", "Property", 60),
        entry("Value", "Value", 1000),
        entry("Category", "Category", 60),
        entry("Caption", "Caption", 100),
        entry("tbcPayrollMenu.Code", "Code", 60),
        entry("tbpPayrollUserSettings.Code", "Code", 60),
        entry("PayslipFile", "Payslip File", 60),
        entry("Name", "Name", 255),
        entry("Checksum", "Checksum", 255),
        entry("LockName", "Lock", 100),
        entry("Action", "Action", 100),
        entry("KeyText", "Key", 1000),
        entry("SetKey", "Set", 200),
        entry("ClaimedIn", "Claimed In", 100),
        entry("Detail", "Detail", 100000),
        entry("WorkKey", "Work Key", 255),
        entry("LineText", "Line", 10000),
        entry("SortKey", "Sort Key", 255),
        entry("FieldName", "Field", 60),
        entry("OldValue", "Old Value", 1000),
        entry("Scope", "Scope", 10),
        entry("TableName", "Table", 100),
        entry("Image", "Row", 100000),
        entry("tbhPaySaveEvent.Event", "Event", 30),
        entry("tbhPaySaveEvent.CompanyKey", "Company", 10),
        entry("NewValue", "New Value", 1000),
        // A digest of what a run read: a SHA-256 in hexadecimal.
        entry("tbpRunInputDigest.Digest", "Digest", 64),
        entry("tbhBankFileWritten.FileName", "Bank File", 1000),
        // What a written bank file pays: '' the half's net pay, THIRTEENTH the 13th month.
        entry("tbhBankFileWritten.Figure", "Figure", 10),
        // The run inputs of a whole company or site whose change marked an employee (table names).
        entry("tbhPayrollStale.Cause", "Cause", 1000),
    };
    return list;
}

// Compares without copying either name, so "empnum" finds "Empnum". Spaces are not trimmed: a name
// with a blank at its end matches nothing and would count as a column without a limit.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Gives out a reference to the one shared list, which lives until the program ends. The lookups
// below can therefore take views into its strings while they search.
const QList<TextLength> &textLengths()
{
    // A static inside the function is built at the first call, and C++ makes other threads wait
    // while that happens. It also lets code that runs during start-up ask for a length, which a
    // global list could not promise before its own construction.
    static const QList<TextLength> list = buildLengths();
    return list;
}

// Searches in two passes, the table's own rows first and the general rows second. With column
// "Remarks", table "tbpEmployeeStore" gives 200 and "tbpLongevityStep" gives 1000, while a table
// without a row of its own falls through to 500. The result is a copy, so a caller may keep it or
// change it without touching the list.
std::optional<TextLength> textLengthOf(QStringView table, QStringView column)
{
    // Without a table there is nothing to compare the part before the dot with, so the pass over
    // the dotted rows is skipped.
    if (!table.isEmpty()) {
        for (const TextLength &l : textLengths()) {
            // For a general row, which has no dot, indexOf gives -1.
            const qsizetype dot = l.column.indexOf(u'.');
            // The test of the dot has to stay first: it keeps rows without a dot from being cut at
            // position -1. For "tbcPayrollMenu.Code" the dot is at 14, so the table is the 14
            // characters before it and the column starts at 15. Both halves must match, otherwise
            // the search goes on.
            if (dot > 0 && sameName(QStringView(l.column).left(dot), table)
                && sameName(QStringView(l.column).mid(dot + 1), column))
                return l;
        }
    }
    // The second pass compares the full name of a row. A bare "Code" cannot hit
    // "tbcPayrollMenu.Code" here, so one table's exception does not leak into the others. A caller
    // that passes the dotted name itself as the column does find that row.
    for (const TextLength &l : textLengths()) {
        if (sameName(l.column, column))
            return l;
    }
    // No row means no declared limit, which is different from a limit of 0. The callers must test
    // for it before they read the length.
    return std::nullopt;
}

// For a caller that knows the column but not its table. It gets the general limit even where some
// table overrides it: "Description" gives 60 here, though tbcPayrollSetup holds 255.
std::optional<TextLength> textLengthOf(QStringView column)
{
    return textLengthOf(QStringView(), column);
}

// Returns the message itself as the verdict, so a caller tests for an empty string instead of a
// flag. The text is measured as it stands, with no trimming, so blanks at its end count towards
// the limit.
QString textLengthRefusal(QStringView table, QStringView column, const QString &text)
{
    const std::optional<TextLength> limit = textLengthOf(table, column);
    // The missing limit is tested first because the second half reads through it. A text of
    // exactly the limit passes: 10 characters fit in "Empnum" and 11 are refused. size() counts
    // UTF-16 units, so a character outside the basic plane, such as an emoji, counts as two.
    if (!limit || text.size() <= limit->length)
        return {};
    // The caption goes in first and the number second. As the second arg() searches the text
    // already filled in, a caption in the table must not contain a marker like "%1", or the length
    // would land inside the caption.
    return QStringLiteral("%1 is longer than %2 characters.").arg(limit->caption).arg(limit->length);
}

// Measures against the general limit of the column; use the form with the table where that table
// may have a row of its own, or a text could be refused that its table accepts.
QString textLengthRefusal(QStringView column, const QString &text)
{
    return textLengthRefusal(QStringView(), column, text);
}

// Does no measuring, as the caller already knows the text was too long. It therefore returns a
// message in either case and must not be used as a test of whether something fits.
QString textLengthRefusalOf(QStringView table, QStringView column)
{
    const std::optional<TextLength> limit = textLengthOf(table, column);
    // A column without a row has no caption or number to quote, so the message names the table and
    // column instead. Both are filled in by one arg() call, which does not search the inserted
    // names for further markers.
    if (!limit)
        return QStringLiteral("A text is longer than its column %1.%2 holds. Nothing was saved.")
            .arg(table.toString(), column.toString());
    // For "LeaveKind" this reads "Leave balance is longer than 1 characters. Nothing was saved."
    // Many columns share a caption, "User" for instance, so the message alone does not tell which
    // of them was meant.
    return QStringLiteral("%1 is longer than %2 characters. Nothing was saved.").arg(limit->caption).arg(limit->length);
}

} // namespace core
