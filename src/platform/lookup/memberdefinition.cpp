/*
 * Builds the fixed set of look-up lists, each described by the table it reads, its extra columns,
 * the places where its codes are used and the menu path that keeps them. Small helpers fill one
 * definition for each kind of source; buildDefinitions strings them together and adds the menu
 * paths in a second pass. The result is made once, on the first call of memberDefinitions, and is
 * shared read-only from then on. findMember searches that same list and hands out pointers into
 * it. No table is read here: table and column names are plain text.
 */
#include "platform/lookup/memberdefinition.h"

namespace lookup {

namespace {

using Kind = ExtraField::Kind;

// The three members of Reference are all QString, so the values are matched by position alone:
// changing the member order in the struct would still compile and would swap, say, table and
// column. fromLatin1 takes each byte as one character, so the literals have to stay within
// Latin-1.
Reference ref(const char *table, const char *column, const char *where)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(where)};
}

// Describes a list whose codes live in a table of their own. Source::CodeTable is what makes
// maintainable() true for it. Both lists are taken by value and moved into the definition, which
// spares a second copy; a list without further columns leaves `extras` out.
MemberDefinition codeTable(const char *name, const char *caption, const char *table, QList<Reference> references,
                           QList<ExtraField> extras = {})
{
    MemberDefinition d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromLatin1(caption);
    d.source = Source::CodeTable;
    d.table = QString::fromLatin1(table);
    d.references = std::move(references);
    d.extras = std::move(extras);
    return d;
}

// Describes a list drawn from the shared table tbpBuildPayroll, where `classTypes` alone decides
// which rows belong. An empty `classTypes` widens the list to every class, it does not empty it.
// The source is not CodeTable, so maintainable() is false, and references and extras stay empty.
MemberDefinition payCodes(const char *name, const char *caption, QStringList classTypes)
{
    MemberDefinition d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromLatin1(caption);
    d.source = Source::PayCode;
    d.table = QStringLiteral("tbpBuildPayroll");
    d.classTypes = std::move(classTypes);
    return d;
}

// For the sources that have a reading rule of their own. The source values passed below make
// maintainable() false, so there is no need for references or extras.
MemberDefinition other(const char *name, const char *caption, Source source, const char *table)
{
    MemberDefinition d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromLatin1(caption);
    d.source = source;
    d.table = QString::fromLatin1(table);
    return d;
}

// Fixes the table and its wording once for the many lists that point to the employee file. The
// column has to be given, as it does not always follow the list's name: pay cycles are kept in
// SalarySchemeCode.
Reference employeeFile(const char *column)
{
    return ref("tbcMaster", column, "the employee file");
}

// Names are matched by exact spelling, mixed case included, so "objdepartment" and "objPosition"
// are both right as written. A Reference names a single column, so a table that holds the same
// codes in several columns needs one entry for each.
QList<MemberDefinition> buildDefinitions()
{
    QList<MemberDefinition> list;
    list << other("objEmployee", "Employees", Source::Employee, "tbcMaster");
    // The column differs by table (DepartmentCode, DeptCode, Department), so each reference spells
    // it as that table does. Processed payroll and the year's history are two tables each, with
    // one wording, so the user reads the same place for both. In the extra field the two empty
    // braces stand for choices and choiceCaptions, to reach the sixth member, codeOf: the company
    // code must be one of tbcCompanySetup.
    list << codeTable("objdepartment", "Departments", "tbcDepartment",
                      {employeeFile("DepartmentCode"), ref("tbcSection", "DepartmentCode", "the sections"),
                       ref("tbpServiceRecord", "DepartmentCode", "the service records"),
                       ref("tbpPayrollUserRights", "DeptCode", "the users' rights"),
                       ref("tbcPayslipFileRights", "DepartmentCode", "the users' payslip-file rights"),
                       ref("tbpBuildPayroll", "Department", "the payroll codes"),
                       ref("tbpEmployeeStore", "DepartmentCode", "the loans, insurances and other items"),
                       ref("tbpWorkpay_Buffer", "DepartmentCode", "the payroll data entry"),
                       ref("tbpDataMonth", "DepartmentCode", "the processed payroll"),
                       ref("tbpDataMonth_Cash", "DepartmentCode", "the processed payroll"),
                       ref("tbpDataYear", "DepartmentCode", "the year's payroll history"),
                       ref("tbpDataYear_Cash", "DepartmentCode", "the year's payroll history")},
                      {{QStringLiteral("CompanyCode"), QStringLiteral("Company "), Kind::Code, {}, {},
                        QStringLiteral("tbcCompanySetup")}});
    list << codeTable("objPosition", "Positions", "tbcPosition",
                      {employeeFile("PositionCode"), ref("tbpServiceRecord", "PositionCode", "the service records"),
                       ref("tbpBuildPayroll", "Position", "the payroll codes")},
                      {{QStringLiteral("SalaryGrade"), QStringLiteral("Salary grade "), Kind::Text, {}, {}}});
    // The company profile holds cycle codes in four columns, hence four references to
    // tbcCompanySetup. With one of them left out, a cycle used in that column alone would count as
    // unused.
    list << codeTable("objPayCycle", "Pay Cycles", "tbcPayCycle",
                      {employeeFile("SalarySchemeCode"), ref("tbcCompanySetup", "TaxCycle", "the company profile"),
                       ref("tbcCompanySetup", "GSISCycle", "the company profile"),
                       ref("tbcCompanySetup", "PagibigCycle", "the company profile"),
                       ref("tbcCompanySetup", "BonusCycle", "the company profile"),
                       ref("tbpServiceRecord", "SalaryCycle", "the service records"),
                       ref("tbpServiceRecord", "AllowanceCycle", "the service records"),
                       ref("tbpBuildPayroll", "SalaryScheme", "the payroll codes"),
                       ref("tbcTaxTable", "PayCycle", "the withholding-tax table")},
                      {{QStringLiteral("PeriodsPerYear"), QStringLiteral("Periods a year "), Kind::Integer, {}, {}}});
    // No class is named, so this list takes in every class; the other payCodes lists further down
    // are narrower views of the same table.
    list << payCodes("objBuildPayroll", "Payroll Codes", {});
    // choices and choiceCaptions run in parallel, so they must keep the same length and order: the
    // stored "" at index 0 belongs to "never", and "MSS" at index 1 to the second caption.
    list << codeTable("objRepGroup", "Report Groups", "tbcReportGroup",
                      {employeeFile("ReportGroupCode"), ref("tbpPayrollUserRights", "ReportGroupCode", "the users' rights"),
                       ref("tbcPayslipFileRights", "ReportGroupCode", "the users' payslip-file rights"),
                       ref("tbpProjectedTaxSettings", "ReportGroup", "the projected-tax settings"),
                       ref("tbpDataMonth", "ReportGroupCode", "the processed payroll"),
                       ref("tbpDataMonth_Cash", "ReportGroupCode", "the processed payroll"),
                       ref("tbpDataYear", "ReportGroupCode", "the year's payroll history"),
                       ref("tbpDataYear_Cash", "ReportGroupCode", "the year's payroll history")},
                      {{QStringLiteral("ExcludeTag"), QStringLiteral("Left out of reports "), Kind::Choice,
                        {QString(), QStringLiteral("MSS"), QStringLiteral("RWS")},
                        {QStringLiteral("never"), QStringLiteral("by \"All except Medical Staff Support\""),
                         QStringLiteral("by \"All except Reliever and Working Students\"")}}});
    list << codeTable("objGender", "Genders", "tbcGender", {employeeFile("GenderCode")});
    list << codeTable("objCivilStatus", "Civil Status", "tbcCivilStatus",
                      {employeeFile("CivilStatusCode"), ref("tbpEmployeeDependent", "CivilStatusCode", "the dependents")});
    {
        // Held in a variable first because codeTable has no parameter for descriptionSuffix.
        // Province appears twice on purpose: as an extra field it can be edited, as the suffix it
        // is shown after the description.
        MemberDefinition zip = codeTable(
            "objzipcode", "ZIP Codes", "tbcZipCode",
            {employeeFile("ZIPCode"), ref("tbcCompanySetup", "ZIPCode", "the company profile"),
             ref("tbpEmployeeProvAddress", "ZIPCode", "the provincial addresses")},
            {{QStringLiteral("Province"), QStringLiteral("Province "), Kind::Text, {}, {}}});
        zip.descriptionSuffix = QStringLiteral("Province");
        list << zip;
    }
    // Five lists over one table, each limited to a single class letter.
    list << payCodes("objLoanCode", "Loans", {QStringLiteral("L")});
    list << payCodes("objInsureCode", "Insurances", {QStringLiteral("I")});
    list << payCodes("objEarningCode", "Other Earnings", {QStringLiteral("E")});
    list << payCodes("objDeductCode", "Other Deductions", {QStringLiteral("D")});
    list << payCodes("objAllowCode", "Allowances", {QStringLiteral("A")});
    list << codeTable("objEmployeeStatus", "Employee Status", "tbcEmployeeStatus", {employeeFile("EmployeeStatusCode")},
                      {{QStringLiteral("IsActive"), QStringLiteral("Active employees (paid by the run) "), Kind::Flag,
                        {}, {}}});
    // Seven stored values stand against seven captions, in step: index 3 is "CP" and its caption
    // starts with "CP". A value added to one list needs its caption at the same place in the
    // other.
    list << codeTable("objEmployType", "Employment Types", "tbcEmploymentType",
                      {employeeFile("EmploymentTypeCode"),
                       ref("tbpServiceRecord", "EmploymentTypeCode", "the service records"),
                       ref("tbpBuildPayroll", "EmploymentType", "the payroll codes")},
                      {{QStringLiteral("BirStatus"), QStringLiteral("BIR employment status "), Kind::Choice,
                        {QString(), QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("CP"), QStringLiteral("S"),
                         QStringLiteral("P"), QStringLiteral("AL")},
                        {QStringLiteral("not mapped"), QStringLiteral("R - regular"), QStringLiteral("C - casual"),
                         QStringLiteral("CP - contractual or project-based"), QStringLiteral("S - seasonal"),
                         QStringLiteral("P - probationary"), QStringLiteral("AL - apprentice or learner")}}});
    list << codeTable("objEmployMode", "Employment Modes", "tbcEmploymentMode", {employeeFile("EmploymentMode")});
    // The same code goes by three column names here: NatureCode, RemarksCode and EmploymentNature.
    list << codeTable("objSerRemarks", "Service Record Remarks", "tbcServiceRemarks",
                      {employeeFile("NatureCode"), ref("tbpServiceRecord", "RemarksCode", "the service records"),
                       ref("tbpBuildPayroll", "EmploymentNature", "the payroll codes")});
    list << codeTable("objLeaveCode", "Leave Codes", "tbcLeaveCode",
                      {ref("tbpEmployeeLeave", "LeaveCode", "the employees' leaves")},
                      {{QStringLiteral("LeaveKind"), QStringLiteral("Leave balance "), Kind::Choice,
                        {QString(), QStringLiteral("V"), QStringLiteral("S")},
                        {QStringLiteral("none"), QStringLiteral("vacation leave"), QStringLiteral("sick leave")}}});
    // The counterpart of the objdepartment entry: a section's department code must be one of
    // tbcDepartment, and that entry in turn names tbcSection as a reference, so a department still
    // used by a section is not deleted.
    list << codeTable("objSectionCode", "Sections", "tbcSection",
                      {employeeFile("SectionCode"), ref("tbpBuildPayroll", "Section", "the payroll codes"),
                       ref("tbpDataMonth", "SectionCode", "the processed payroll"),
                       ref("tbpDataMonth_Cash", "SectionCode", "the processed payroll"),
                       ref("tbpDataYear", "SectionCode", "the year's payroll history"),
                       ref("tbpDataYear_Cash", "SectionCode", "the year's payroll history")},
                      {{QStringLiteral("DepartmentCode"), QStringLiteral("Department "), Kind::Code, {}, {},
                        QStringLiteral("tbcDepartment")}});
    list << codeTable("objBloodType", "Blood Types", "tbcBloodType", {employeeFile("BloodTypeCode")});
    list << codeTable("objReligion", "Religions", "tbcReligion", {employeeFile("ReligionCode")});
    list << codeTable("objNationality", "Nationalities", "tbcNationality", {employeeFile("NationalityCode")});
    list << codeTable("objIQRating", "IQ Ratings", "tbcIQRating", {employeeFile("IQRatingCode")});
    list << codeTable("objSkill", "Skills", "tbcSkill", {ref("tbpEmployeeSkill", "SkillCode", "the employees' skills")});
    list << codeTable("objOffense", "Offenses", "tbcOffense",
                      {ref("tbpEmployeeOffense", "OffenseCode", "the employees' offenses")});
    // Not maintainable through the list itself, so its entry in the menu paths below is what tells
    // the user where the codes come from.
    list << other("objTaxCode", "Tax Codes", Source::TaxCode, "tbcTaxTable");
    list << codeTable("objRelationship", "Relationships", "tbcRelationship",
                      {ref("tbpEmployeeDependent", "RelationshipCode", "the dependents")});
    list << other("objCompany", "Companies", Source::Company, "tbcCompanySetup");
    list << codeTable("objbank", "Banks", "tbcBank", {ref("tbcCompanySetup", "BankCode", "the company profile")},
                      {{QStringLiteral("BankAddress"), QStringLiteral("Address "), Kind::Text, {}, {}},
                       {QStringLiteral("ATMFormat"), QStringLiteral("ATM format "), Kind::Text, {}, {}}});
    // Two classes at once. Class L is also the class of objLoanCode, so a loan code is offered by
    // both lists.
    list << payCodes("objRemitCode", "Remittance Codes", {QStringLiteral("B"), QStringLiteral("L")});
    list << payCodes("objworkingcode", "Work-load Codes", {QStringLiteral("W")});
    {
        MemberDefinition holiday = codeTable(
            "objHoliday", "Holidays", "tbcHoliday", {},
            {{QStringLiteral("HolidayDate"), QStringLiteral("Date "), Kind::Date, {}, {}},
             {QStringLiteral("HolidayType"), QStringLiteral("Kind "), Kind::Choice,
              {QStringLiteral("L"), QStringLiteral("S"), QString()},
              {QStringLiteral("legal (regular) holiday"), QStringLiteral("special holiday"), QStringLiteral("none")}}});
        // Makes the code the date itself: 25 December 2024 has the code "20241225".
        holiday.codeIsDate = true;
        list << holiday;
    }
    // An empty reference list means that no column is named whose use of a code would hold back
    // its deletion; this goes for schools too.
    list << codeTable("objContactType", "Contact Types", "tbcContactType", {});
    list << codeTable("objSchool", "Schools", "tbcSchool", {});

    // Where the menu keeps the codes of a list: what an empty pick list points the user to.
    const QList<QPair<const char *, const char *>> keptIn{
        {"objdepartment", "Setup > Maintenance Lists > Departments"},
        {"objPosition", "Setup > Maintenance Lists > Positions"},
        {"objRepGroup", "Setup > Maintenance Lists > Report Groups"},
        {"objEmployeeStatus", "Setup > Maintenance Lists > Employee Status"},
        {"objCivilStatus", "Setup > Maintenance Lists > Civil Status"},
        {"objReligion", "Setup > Maintenance Lists > Religions List"},
        {"objGender", "Setup > Maintenance Lists > Genders List"},
        {"objNationality", "Setup > Maintenance Lists > Nationality List"},
        {"objRelationship", "Setup > Maintenance Lists > Relationships List"},
        {"objTaxCode", "Setup > Payroll Tables > General Tax Table"},
    };
    // Runs once all entries exist, and by reference, since a path written to a copy would be lost.
    for (MemberDefinition &d : list) {
        if (d.source == Source::PayCode)
            d.keptIn = QStringLiteral("File > Payslip File");
        // Applied after the pay-code path, so a name listed above would override it; none of the
        // ten is a pay-code list. The comparison heeds letter case, and a name without a match is
        // passed over silently: a misspelt entry shows only as a keptIn that stays empty.
        for (const auto &[name, place] : keptIn) {
            if (d.name == QLatin1StringView(name))
                d.keptIn = QString::fromLatin1(place);
        }
    }
    return list;
}

} // namespace

// Each case gives two titles, code first. CodeTable, PayCode and TaxCode share the default branch,
// so a new Source value would get "Code" and "Description" without a compile error.
QStringList MemberDefinition::headers() const
{
    switch (source) {
    case Source::Employee:
        return {QStringLiteral("Employee #"), QStringLiteral("Name")};
    case Source::Company:
        return {QStringLiteral("Code"), QStringLiteral("Company Name")};
    default:
        return {QStringLiteral("Code"), QStringLiteral("Description")};
    }
}

// `maintained` wins over keptIn, as the user can then add a code on the spot. For objPosition
// without maintenance the text is "The Positions list is empty: its codes are made in Setup >
// Maintenance Lists > Positions." With neither, the result is empty and there is nothing to show.
QString MemberDefinition::emptyListNote(bool maintained) const
{
    if (maintained)
        return QStringLiteral("The %1 list is empty: New adds the first one.").arg(caption);
    if (!keptIn.isEmpty())
        return QStringLiteral("The %1 list is empty: its codes are made in %2.").arg(caption, keptIn);
    return {};
}

// The local static is initialised once, even when several threads make the first call together.
// The list is const and lives until the program ends, so references and pointers into it stay
// valid.
const QList<MemberDefinition> &memberDefinitions()
{
    static const QList<MemberDefinition> list = buildDefinitions();
    return list;
}

// A linear search that heeds letter case: "objdepartment" is found, "objDepartment" gives nullptr,
// which the caller must check for. The pointer leads into the shared list and is not the caller's
// to delete.
const MemberDefinition *findMember(const QString &name)
{
    // By reference, because the address returned must be that of the list's own element and not of
    // a loop copy.
    for (const MemberDefinition &d : memberDefinitions()) {
        if (d.name == name)
            return &d;
    }
    return nullptr;
}

} // namespace lookup
