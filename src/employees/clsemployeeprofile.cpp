/*
 * Holds one employee's record in memory and passes employee reads and writes to the database
 * calls. One table ties each property name to a result column, a way of loading and a member;
 * loading, emptying and reading by name all walk that table. GetEmployeeProfile fills the record,
 * and GetAttendanceData then adds six texts which the former leaves empty. The other reads return
 * rows or values without touching the record, and the saves send their arguments by position.
 * Payroll and company setup, the company code and the user code are shared session state.
 */
#include "employees/clsemployeeprofile.h"

#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "platform/db/calls.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QFile>

#include <stdexcept>
#include <variant>

Shared<clsEmployeeProfile> gEmployeeProfile;

// How a property is loaded: from its column of sp_GetEmployeeAllFields (a text, a rate, the
// Boolean, the whole number, the leave days), from that column only under the RLE option, by
// GetAttendanceData, or not at all (Photo).
struct clsEmployeeProfile::Property {
    enum class Load { Column, RleColumn, Attendance, Never };
    // Compared exactly, capitals included, with the name a caller asks for; the column may be
    // spelt otherwise, as PERAANumber is read from "PeraaNumber".
    const char *name;
    const char *column;
    Load load;
    // The type held here picks the conversion wherever a value is read, emptied or loaded. A
    // further type would need its own branch in propertyText, emptyLoaded and GetEmployeeProfile,
    // or it would be treated like Photo, whose monostate means that it has no member.
    std::variant<std::monostate, QString clsEmployeeProfile::*, core::Decimal clsEmployeeProfile::*,
                 bool clsEmployeeProfile::*, int clsEmployeeProfile::*>
        member;
    bool leaveDays = false; // a Decimal read as days, not as a rate
};

// Built on the first call and shared by later ones. The entries hold pointers to members, not
// values, so one table serves every instance, the temporary copy in GetEmployeeProfile included.
const QList<clsEmployeeProfile::Property> &clsEmployeeProfile::properties()
{
    using C = clsEmployeeProfile;
    using L = Property::Load;
    // A new property needs a row here to be loaded, emptied and found by name. The columns of
    // Attendance rows are not read from here, since GetAttendanceData keeps its own column list.
    // The last value, true for VacationLeave and SickLeave, keeps the figure unrounded.
    static const QList<Property> table = {
        {"MasteralDate", "MasteralDate", L::Column, &C::m_MasteralDate},
        {"LongevityDate", "LongevityDate", L::Column, &C::m_LongevityDate},
        {"EffectivityDate", "EffectivityDate", L::Column, &C::m_EffectivityDate},
        {"PrevRate", "PrevRate", L::Column, &C::m_PrevRate},
        {"NextRate", "NextRate", L::Column, &C::m_NextRate},
        {"EmpNum", "EmpNum", L::Column, &C::m_EmpNum},
        {"Lastname", "Lastname", L::Column, &C::m_Lastname},
        {"Middlename", "Middlename", L::Column, &C::m_Middlename},
        {"Firstname", "Firstname", L::Column, &C::m_Firstname},
        {"BirthPlace", "BirthPlace", L::Column, &C::m_BirthPlace},
        {"BirthDate", "BirthDate", L::Column, &C::m_BirthDate},
        {"ZIPCode", "ZIPCode", L::Column, &C::m_ZIPCode},
        {"Barangay", "Barangay", L::Column, &C::m_Barangay},
        {"Street", "Street", L::Column, &C::m_Street},
        {"GenderCode", "GenderCode", L::Column, &C::m_GenderCode},
        {"PositionCode", "PositionCode", L::Column, &C::m_PositionCode},
        {"CivilStatusCode", "CivilStatusCode", L::Column, &C::m_CivilStatusCode},
        {"DepartmentCode", "DepartmentCode", L::Column, &C::m_DepartmentCode},
        {"Height", "Height", L::Column, &C::m_Height},
        {"Weight", "Weight", L::Column, &C::m_Weight},
        {"NationalityCode", "NationalityCode", L::Column, &C::m_NationalityCode},
        {"ReligionCode", "ReligionCode", L::Column, &C::m_ReligionCode},
        {"TaxStatus", "TaxStatus", L::Column, &C::m_TaxStatus},
        {"DateEmployed", "DateEmployed", L::Column, &C::m_DateEmployed},
        {"EmploymentTypeCode", "EmploymentTypeCode", L::Column, &C::m_EmploymentTypeCode},
        {"SpouseName", "SpouseName", L::Column, &C::m_SpouseName},
        {"SpouseJob", "SpouseJob", L::Column, &C::m_SpouseJob},
        {"EmploymentMode", "EmploymentMode", L::Column, &C::m_EmploymentMode},
        {"BloodTypeCode", "BloodTypeCode", L::Column, &C::m_BloodTypeCode},
        {"IQRatingCode", "IQRatingCode", L::Column, &C::m_IQRatingCode},
        {"FatherName", "FatherName", L::Column, &C::m_FatherName},
        {"MotherName", "MotherName", L::Column, &C::m_MotherName},
        {"FatherJob", "FatherJob", L::Column, &C::m_FatherJob},
        {"MotherJob", "MotherJob", L::Column, &C::m_MotherJob},
        {"FatherAddress", "FatherAddress", L::Column, &C::m_FatherAddress},
        {"MotherAddress", "MotherAddress", L::Column, &C::m_MotherAddress},
        {"DateResigned", "DateResigned", L::Column, &C::m_DateResigned},
        {"ReasonResigned", "ReasonResigned", L::Column, &C::m_ReasonResigned},
        {"Commendation", "Commendation", L::Column, &C::m_Commendation},
        {"SalaryGrade", "SalaryGrade", L::Column, &C::m_SalaryGrade},
        {"SalGradeStep", "SalGradeStep", L::Column, &C::m_SalGradeStep},
        {"MaidenName", "MaidenName", L::Column, &C::m_MaidenName},
        {"FatherBirthPlace", "FatherBirthPlace", L::Column, &C::m_FatherBirthPlace},
        {"MotherBirthPlace", "MotherBirthPlace", L::Column, &C::m_MotherBirthPlace},
        {"EmployeeStatusCode", "EmployeeStatusCode", L::Column, &C::m_EmployeeStatusCode},
        {"MinuteRate", "MinuteRate", L::Column, &C::m_MinuteRate},
        {"HourRate", "HourRate", L::Column, &C::m_HourRate},
        {"DayRate", "DayRate", L::Column, &C::m_DayRate},
        {"MonthRate", "MonthRate", L::Column, &C::m_MonthRate},
        {"DMark", "DMark", L::Column, &C::m_DMark},
        {"Children", "Children", L::Column, &C::m_Children},
        {"ReportGroupCode", "ReportGroupCode", L::Column, &C::m_ReportGroupCode},
        {"SalarySchemeCode", "SalarySchemeCode", L::Column, &C::m_SalarySchemeCode},
        {"Photo", "", L::Never, std::monostate()},
        {"HomeNum", "HomeNum", L::Column, &C::m_HomeNum},
        {"BusinessNum", "BusinessNum", L::Column, &C::m_BusinessNum},
        {"MobileNum", "MobileNum", L::Column, &C::m_MobileNum},
        {"FaxNum", "FaxNum", L::Column, &C::m_FaxNum},
        {"EmailAdd", "EmailAdd", L::Column, &C::m_EmailAdd},
        {"Website", "Website", L::Column, &C::m_Website},
        {"OtherNum", "OtherNum", L::Column, &C::m_OtherNum},
        {"PersonName", "PersonName", L::Column, &C::m_PersonName},
        {"PersonNum", "PersonNum", L::Column, &C::m_PersonNum},
        {"GSNumber", "GSNumber", L::Column, &C::m_GSNumber},
        {"TIN", "TIN", L::Column, &C::m_TIN},
        {"PHICNumber", "PHICNumber", L::Column, &C::m_PHICNumber},
        {"PRCNumber", "PRCNumber", L::Column, &C::m_PRCNumber},
        {"PagNumber", "PagNumber", L::Column, &C::m_PagNumber},
        {"PERAANumber", "PeraaNumber", L::Column, &C::m_PERAANumber},
        {"BankAccount", "BankAccount", L::Column, &C::m_BankAccount},
        {"Page", "Page", L::Column, &C::m_Page},
        {"NatureCode", "NatureCode", L::Column, &C::m_NatureCode},
        {"SalStepDate", "SalStepDate", L::Column, &C::m_SalStepDate},
        {"AdCom", "AdCom", L::Attendance, &C::m_AdCom},
        {"PERA", "PERA", L::Attendance, &C::m_PERA},
        {"NameTitle", "NameTitle", L::Column, &C::m_NameTitle},
        {"PositionTitle", "PositionTitle", L::Column, &C::m_PositionTitle},
        {"Subsistence", "Subsistence", L::Attendance, &C::m_Subsistence},
        {"Laundry", "Laundry", L::Attendance, &C::m_Laundry},
        {"HazardPay", "HazardPay", L::Attendance, &C::m_HazardPay},
        {"Longevity", "Longevity", L::Attendance, &C::m_Longevity},
        {"Item", "Item", L::Column, &C::m_Item},
        {"SectionCode", "SectionCode", L::Column, &C::m_SectionCode},
        {"ComputeTax", "ComputeTax", L::Column, &C::m_ComputeTax},
        {"ComputeSSS", "ComputeSSS", L::Column, &C::m_ComputeSSS},
        {"ComputePHIC", "ComputePHIC", L::Column, &C::m_ComputePHIC},
        {"ComputePAGIBIG", "ComputePAGIBIG", L::Column, &C::m_ComputePAGIBIG},
        {"Compute13thMonth", "Compute13thMonth", L::Column, &C::m_Compute13thMonth},
        {"ComputeUnion", "ComputeUnion", L::Column, &C::m_ComputeUnion},
        {"ComputeUnionAgency", "ComputeUnionAgency", L::Column, &C::m_ComputeUnionAgency},
        {"ComputePERA", "ComputePERA", L::Column, &C::m_ComputePERA},
        {"ComputeSkip", "ComputeSkip", L::Column, &C::m_ComputeSkip},
        {"MinuteRate2", "MinuteRate2", L::Column, &C::m_MinuteRate2},
        {"HourRate2", "HourRate2", L::Column, &C::m_HourRate2},
        {"DayRate2", "DayRate2", L::Column, &C::m_DayRate2},
        {"MonthRate2", "MonthRate2", L::Column, &C::m_MonthRate2},
        {"IsCash", "IsCash", L::Column, &C::m_IsCash},
        {"MinuteRate3", "MinuteRate3", L::Column, &C::m_MinuteRate3},
        {"HourRate3", "HourRate3", L::Column, &C::m_HourRate3},
        {"DayRate3", "DayRate3", L::Column, &C::m_DayRate3},
        {"MonthRate3", "MonthRate3", L::Column, &C::m_MonthRate3},
        {"LinkNum", "LinkNum", L::Column, &C::m_LinkNum},
        {"ComputeLongevity", "ComputeLongevity", L::Column, &C::m_ComputeLongevity},
        {"ComputeRetirement", "ComputeRetirement", L::Column, &C::m_ComputeRetirement},
        {"MI", "MI", L::Column, &C::m_MI},
        {"ContractStart", "ContractStart", L::Column, &C::m_ContractStart},
        {"ContractEnd", "ContractEnd", L::Column, &C::m_ContractEnd},
        {"Masteral", "Masteral", L::Column, &C::m_Masteral},
        {"Remarks", "Remarks", L::Column, &C::m_Remarks},
        {"YearDays", "YearDays", L::Column, &C::m_YearDays},
        {"VacationLeave", "VacationLeave", L::Column, &C::m_VacationLeave, true},
        {"SickLeave", "SickLeave", L::Column, &C::m_SickLeave, true},
        {"PRCExpiryDate", "PRCExpiryDate", L::Column, &C::m_PRCExpiryDate},
        {"CasualDate", "CasualDate", L::Column, &C::m_CasualDate},
        {"ProbationaryDate", "ProbationaryDate", L::Column, &C::m_ProbationaryDate},
        {"RegularizationDate", "RegularizationDate", L::Column, &C::m_RegularizationDate},
        {"RLEDayRate", "RLEDayRate", L::RleColumn, &C::m_RLEDayRate},
        {"RLEHourRate", "RLEHourRate", L::RleColumn, &C::m_RLEHourRate},
        {"RLEMinuteRate", "RLEMinuteRate", L::RleColumn, &C::m_RLEMinuteRate},
        {"RLEOverloadDayRate", "RLEOverloadDayRate", L::RleColumn, &C::m_RLEOverloadDayRate},
        {"RLEOverloadHourRate", "RLEOverloadHourRate", L::RleColumn, &C::m_RLEOverloadHourRate},
        {"RLEOverloadMinuteRate", "RLEOverloadMinuteRate", L::RleColumn, &C::m_RLEOverloadMinuteRate},
        {"MachineNum", "MachineNum", L::Column, &C::m_MachineNum},
    };
    return table;
}

QStringList clsEmployeeProfile::propertyNames()
{
    QStringList names;
    for (const Property &p : properties())
        names << QString::fromLatin1(p.name);
    return names;
}

// Finds the property by a walk from the top and gives its value as text, with a flag as "True" or
// "False". The values are those the record holds now; nothing is read from the database here.
QString clsEmployeeProfile::propertyText(const QString &name) const
{
    for (const Property &p : properties()) {
        if (name != QLatin1StringView(p.name))
            continue;
        // get_if gives a pointer to the stored member pointer, or null for another type;
        // `this->**text` follows both to reach the field of this object.
        if (auto text = std::get_if<QString clsEmployeeProfile::*>(&p.member))
            return this->**text;
        if (auto number = std::get_if<core::Decimal clsEmployeeProfile::*>(&p.member))
            return (this->**number).toPlainText();
        if (auto flag = std::get_if<bool clsEmployeeProfile::*>(&p.member))
            return this->**flag ? QStringLiteral("True") : QStringLiteral("False");
        if (auto whole = std::get_if<int clsEmployeeProfile::*>(&p.member))
            return QString::number(this->**whole);
        // Reached by Photo, whose picture is read by GetPhoto instead.
        return QString();
    }
    // An unknown name throws instead of giving "", which is also what an empty field gives.
    throw std::invalid_argument("clsEmployeeProfile has no property " + name.toStdString());
}

// Puts each member in the table back to its type's empty value, whatever its way of loading, so
// the attendance texts and the RLE rates go too.
void clsEmployeeProfile::emptyLoaded()
{
    for (const Property &p : properties()) {
        if (auto text = std::get_if<QString clsEmployeeProfile::*>(&p.member))
            (this->**text).clear();
        else if (auto number = std::get_if<core::Decimal clsEmployeeProfile::*>(&p.member))
            this->**number = core::Decimal();
        else if (auto flag = std::get_if<bool clsEmployeeProfile::*>(&p.member))
            this->**flag = false;
        else if (auto whole = std::get_if<int clsEmployeeProfile::*>(&p.member))
            this->**whole = 0;
    }
    // The row version has no entry in the table, so it is reset by hand.
    m_RowVersion = 0;
}

// Loads the record of `empNum` from the first row of the result. False means no row, and the
// record is then empty rather than the former employee's; a thrown error leaves the former record
// in place. The attendance texts are empty after this call, so GetAttendanceData has to come after
// it, not before.
bool clsEmployeeProfile::GetEmployeeProfile(const QString &empNum)
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {empNum, QStringLiteral("0")});
    // Read once for the whole load, so the six RLE rates are either all taken or all left empty.
    const bool withRle = core::flagIsOne(gPayrollSetup->WithOtherRatesInPayrollDataEntry());
    // Loaded into a copy first: a value that does not convert leaves the record as it was.
    clsEmployeeProfile loaded = *this;
    // The copy is emptied first because the loop skips some properties; without this they would
    // keep the previous employee's values.
    loaded.emptyLoaded();
    if (r.isEmpty()) {
        *this = loaded;
        return false;
    }
    using L = Property::Load;
    for (const Property &p : properties()) {
        if (p.load == L::Never || p.load == L::Attendance || (p.load == L::RleColumn && !withRle))
            continue;
        // Rates are rounded to four places, so 0.95794 is held as 0.9579, while leave days stay as
        // read; any whole number but 0 makes a flag true.
        const QString column = QString::fromLatin1(p.column);
        if (auto text = std::get_if<QString clsEmployeeProfile::*>(&p.member))
            loaded.**text = r.text(0, column);
        else if (auto number = std::get_if<core::Decimal clsEmployeeProfile::*>(&p.member))
            loaded.**number = p.leaveDays ? r.amount(0, column) : r.amount(0, column).rounded(4);
        else if (auto flag = std::get_if<bool clsEmployeeProfile::*>(&p.member))
            loaded.**flag = r.integer(0, column) != 0;
        else if (auto whole = std::get_if<int clsEmployeeProfile::*>(&p.member))
            loaded.**whole = static_cast<int>(r.integer(0, column));
    }
    // A result without a RowVersion column counts as version 0, the same as an emptied record.
    loaded.m_RowVersion = r.columnIndex(QStringLiteral("RowVersion")) >= 0 ? r.integer(0, QStringLiteral("RowVersion")) : 0;
    *this = loaded;
    return true;
}

// ---- detail reads ----

int clsEmployeeProfile::GetHoldSalaryStatus(const QString &empNum, const QString &payrollDate)
{
    // Any row for the employee and payroll date gives 1; its content is not looked at.
    return db::calls().call(QStringLiteral("hold.get"), {empNum, payrollDate}).isEmpty() ? 0 : 1;
}

// Like the other reads that return a Rowset, this hands the result on as it came and leaves the
// record's members alone, so a caller tests isEmpty() before reading row 0.
db::Rowset clsEmployeeProfile::GetServiceRecord(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeServiceRecord"), {empNum});
}

db::Rowset clsEmployeeProfile::GetDependents(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeDependents"), {empNum});
}

db::Rowset clsEmployeeProfile::GetLeave(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeLeave"), {empNum});
}

db::Rowset clsEmployeeProfile::GetSkill(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeSkill"), {empNum});
}

db::Rowset clsEmployeeProfile::GetOffense(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeOffense"), {empNum});
}

clsEmployeeProfile::LeaveUsage clsEmployeeProfile::LoadLeaveUsage(const QString &empNum)
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetEmployeeLeaveUsage"), {empNum});
    // No usage row counts as no days used, so both texts are "0" and not empty.
    if (r.isEmpty())
        return {QStringLiteral("0"), QStringLiteral("0")};
    return {r.text(0, QStringLiteral("VLDays")), r.text(0, QStringLiteral("SLDays"))};
}

db::Rowset clsEmployeeProfile::GetAllowance(const QString &empNum, const QString &payrollDate)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeAllowance"), {empNum, payrollDate});
}

db::Rowset clsEmployeeProfile::GetAttendance(const QString &empNum, const QString &payrollDate)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeAttendance_Buffer"), {empNum, payrollDate});
}

db::Rowset clsEmployeeProfile::GetOvertime(const QString &empNum, const QString &payrollDate)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeOvertime_Buffer"), {empNum, payrollDate});
}

db::Rowset clsEmployeeProfile::GetNightDiff(const QString &empNum, const QString &payrollDate)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeNightDiff_Buffer"), {empNum, payrollDate});
}

db::Rowset clsEmployeeProfile::GetProvAddress(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeProvAddress"), {empNum});
}

// Fills the six texts that the table marks Attendance. They stay text as the result gives them,
// with no conversion or rounding. The caller passes the number of the employee already loaded, or
// the record would mix two people.
void clsEmployeeProfile::GetAttendanceData(const QString &empNum)
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetAttendanceData"), {empNum});
    // The two lists run in parallel: amounts[4] is m_HazardPay and columns[4] is "HazardPay". An
    // addition goes at the same place in both, with the loop's 6 raised.
    QString *amounts[] = {&m_PERA, &m_AdCom, &m_Laundry, &m_Subsistence, &m_HazardPay, &m_Longevity};
    const char *columns[] = {"PERA", "AdCom", "Laundry", "Subsistence", "HazardPay", "Longevity"};
    // Without a row the six texts are cleared, so no amounts of an earlier employee remain.
    for (int i = 0; i < 6; ++i)
        *amounts[i] = r.isEmpty() ? QString() : r.text(0, QString::fromLatin1(columns[i]));
}

db::Rowset clsEmployeeProfile::GetRateHistory(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeRateHistory"), {empNum});
}

db::Rowset clsEmployeeProfile::GetDelays(const QString &empNum, const QString &code, const QString &sequenceNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeDelays"), {empNum, code, sequenceNum});
}

db::Rowset clsEmployeeProfile::GetStore(const QString &empNum, const QString &classType, const QString &mode)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeStore"), {empNum, classType, mode});
}

db::Rowset clsEmployeeProfile::GetStoreActive(const QString &empNum, const QString &payrollDate,
                                              const QString &classType)
{
    // The class type goes before the payroll date, the reverse of this method's parameters. Both
    // are strings, so a swap would compile unnoticed.
    return db::calls().call(QStringLiteral("sp_GetEmployeeStore_Active"), {empNum, classType, payrollDate});
}

namespace {

bool multipleCompanies()
{
    return core::flagIsOne(gPayrollSetup->IsMultipleCompany());
}

} // namespace

db::Rowset clsEmployeeProfile::GetRemitLoans()
{
    // Without the multiple-company flag the call gets no argument at all, not an empty company
    // code.
    return db::calls().call(QStringLiteral("sp_GetRemittanceEntry"),
                            multipleCompanies() ? db::Values{gCompanyCode} : db::Values{});
}

QString clsEmployeeProfile::GetFirstLinkNum(const QString &empNum, const QString &lastname, const QString &firstname,
                                            const QString &middlename)
{
    // The search goes by the three names; `empNum` is not sent and serves only as the answer when
    // no row is found, so the employee's own number then stands as the link.
    const db::Rowset r =
        db::calls().call(QStringLiteral("sp_GetEmployeeFirstLinkNum"), {lastname, firstname, middlename});
    return r.isEmpty() ? empNum : r.text(0, QStringLiteral("Linknum"));
}

db::Rowset clsEmployeeProfile::GetLongevitySteps(const QString &empNum)
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeLongevitySteps"), {empNum});
}

db::Rowset clsEmployeeProfile::GetEmployeeMerge()
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeMerge"),
                            multipleCompanies() ? db::Values{gCompanyCode} : db::Values{});
}

// ---- writes ----

void clsEmployeeProfile::SaveLeave(const QString &empNum, const core::Decimal &vacationLeave,
                                   const core::Decimal &sickLeave, const QString &mode)
{
    // The days travel as Decimal values inside the QVariant, not as formatted text.
    db::calls().exec(QStringLiteral("sp_SaveEmployeeAllotedLeave"),
                     {empNum, QVariant::fromValue(vacationLeave), QVariant::fromValue(sickLeave), mode});
}

void clsEmployeeProfile::SaveIdentification(const Identification &p)
{
    // The arguments carry no names, so their order is part of the call. The user code comes from
    // the session and sits between MI and MachineNum, not at the end.
    db::Values args{p.EmpNum,       p.Lastname,       p.Firstname,    p.Middlename,      p.BirthPlace,
                    p.BirthDate,    p.NationalityCode, p.ReligionCode, p.CivilStatusCode, p.GenderCode,
                    p.BloodTypeCode, p.IQRatingCode,  p.MaidenName,   p.DMark,           p.Height,
                    p.Weight,       p.LinkNum,        p.MI,           gUserCode,         p.MachineNum,
                    p.Mode,         p.NameTitle,      p.PositionTitle};
    // Added last and only under the multiple-company flag: 24 arguments then, 23 otherwise.
    if (multipleCompanies())
        args << gCompanyCode;
    db::calls().exec(QStringLiteral("sp_SaveEmployeeIdentification"), args);
}

void clsEmployeeProfile::SaveOtherDetails(const OtherDetails &p)
{
    db::calls().exec(QStringLiteral("sp_SaveEmployeeOtherDetails"),
                     {p.EmpNum, p.SpouseName, p.Children, p.SpouseJob, p.FatherName, p.FatherJob, p.FatherBirthPlace,
                      p.FatherAddress, p.MotherName, p.MotherJob, p.MotherBirthPlace, p.MotherAddress, p.Mode});
}

void clsEmployeeProfile::SaveEmployment(const Employment &p)
{
    // Mode is not the last argument here: PRCExpiryDate, CasualDate, ProbationaryDate and
    // RegularizationDate follow it. A date moved in front of Mode would shift what comes after it.
    db::calls().exec(QStringLiteral("sp_SaveEmployeeEmployment"),
                     {p.EmpNum,         p.DepartmentCode, p.SectionCode,   p.PositionCode,     p.EmploymentTypeCode,
                      p.EmployeeStatusCode, p.EmploymentMode, p.ReportGroupCode, p.DateEmployed, p.DateResigned,
                      p.ReasonResigned, p.Commendation,   p.NatureCode,    p.LongevityDate,    p.MasteralDate,
                      p.SalStepDate,    p.ContractStart,  p.ContractEnd,   p.Mode,             p.PRCExpiryDate,
                      p.CasualDate,     p.ProbationaryDate, p.RegularizationDate});
}

namespace {

// An amount as the original wrote it: "0.00" form, 0.00 for an empty or non-numeric text; with
// `fourPlaces`, a rate held with more places (a stored 0.9579) keeps its four decimals.
QString amount(const QString &text, bool fourPlaces = false)
{
    const QString trimmed = text.trimmed();
    // Only a value that two places cannot hold takes the longer form. With `fourPlaces`, 0.9579
    // rounds to 0.96, differs, and goes out as "0.9579"; 12.5 rounds to itself and falls through
    // to "12.50".
    if (fourPlaces && core::isNumeric(trimmed)) {
        if (const auto value = core::Decimal::parse(trimmed); value && value->rounded(2) != *value)
            return value->toString(4);
    }
    return core::FormatAmount(text, 1);
}

// A previous or next rate: 0 when empty, else as amount().
QString rateOrZero(const QString &text, bool fourPlaces = false)
{
    // An empty rate becomes "0", where amount() would give "0.00"; a text of blanks counts as
    // empty.
    return text.trimmed().isEmpty() ? QStringLiteral("0") : amount(text, fourPlaces);
}

} // namespace

void clsEmployeeProfile::SaveWageTax(const WageTax &p)
{
    // One flag governs every rate of the call, the previous and next ones and the second and third
    // sets included, so all are written by the same rule.
    const bool k = p.keepFourPlaces;
    // NextRate is sent before PrevRate, and Masteral is brought down to 1 or 0 whatever nonzero
    // value it holds. Codes, numbers and dates go as given; only the rates are reformatted.
    db::calls().exec(QStringLiteral("sp_SaveEmployeeWageTax"),
                     {p.EmpNum,           amount(p.MinuteRate, k), amount(p.HourRate, k), amount(p.DayRate, k),
                      amount(p.MonthRate, k), p.SalaryGrade,      p.SalGradeStep,        p.SalarySchemeCode,
                      p.TaxStatus,        p.GSNumber,            p.TIN,                 p.PHICNumber,
                      p.PRCNumber,        p.PagNumber,           p.BankAccount,         p.Page,
                      p.EffectivityDate,  p.Item,                rateOrZero(p.NextRate, k), rateOrZero(p.PrevRate, k),
                      amount(p.MinuteRate2, k), amount(p.HourRate2, k), amount(p.DayRate2, k), amount(p.MonthRate2, k),
                      amount(p.MinuteRate3, k), amount(p.HourRate3, k), amount(p.DayRate3, k), amount(p.MonthRate3, k),
                      p.Masteral != 0 ? 1 : 0, p.PERAANumber,   p.Mode});
}

void clsEmployeeProfile::SaveContacts(const Contacts &p)
{
    db::calls().exec(QStringLiteral("sp_SaveEmployeeContacts"),
                     {p.EmpNum, p.Street, p.Barangay, p.ZIPCode, p.HomeNum, p.BusinessNum, p.MobileNum, p.FaxNum,
                      p.EmailAdd, p.Website, p.OtherNum, p.PersonName, p.PersonNum, p.Mode});
}

// Stores the file's bytes as they are, without decoding them as a picture. A file that cannot be
// opened or is too large throws before the write, so the stored photo is left unchanged.
void clsEmployeeProfile::SavePhoto(const QString &empNum, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("The picture file " + fileName + " cannot be read: " + file.errorString()).toStdString());
    // Tested before readAll, so an oversized file is not brought into memory; a file of exactly
    // kMaxPhotoBytes passes. The message gives the limit in whole megabytes.
    if (file.size() > kMaxPhotoBytes)
        throw std::runtime_error(
            QStringLiteral("The picture file %1 is larger than %2 MB.").arg(fileName).arg(kMaxPhotoBytes / (1024 * 1024)).toStdString());
    const QByteArray bytes = file.readAll();
    // The picture comes first and the trimmed employee number second, as in SavePhotoBytes, which
    // makes the same call.
    db::calls().exec(QStringLiteral("employee.savePhoto"), {bytes, empNum.trimmed()});
}

void clsEmployeeProfile::SavePhotoBytes(const QString &empNum, const QByteArray &bytes)
{
    db::calls().exec(QStringLiteral("employee.savePhoto"), {bytes, empNum.trimmed()});
}

// Gives true only with a decoded picture. No row, an empty Photo value and bytes that QImage
// cannot read all give false, and `picture` then keeps what it held, so a caller showing several
// employees has to clear it.
bool clsEmployeeProfile::GetPhoto(const QString &empNum, const QString &mode, QImage &picture)
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetEmployeePhoto"), {empNum, mode});
    if (r.isEmpty())
        return false;
    const QByteArray bytes = r.value(0, QStringLiteral("Photo")).toByteArray();
    if (bytes.isEmpty())
        return false;
    // Decoded into a local image because loadFromData on `picture` itself would drop its old
    // content on failure.
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    picture = image;
    return true;
}

void clsEmployeeProfile::SaveEmployeeHistory(const QString &empNum, const QString &status, const QString &userID,
                                             const QString &mode)
{
    // The user goes before the status, the reverse of the parameter order.
    db::calls().exec(QStringLiteral("sp_SaveEmployeeHistory"), {empNum, userID, status, mode});
}

// `reportGroupCode` is also an output: an empty one is changed to "R" in the caller's variable, so
// the caller sees the group the rows were asked for. A filled one is left alone.
db::Rowset clsEmployeeProfile::GetNegativeEmployees(QString &reportGroupCode) const
{
    if (reportGroupCode.isEmpty())
        reportGroupCode = QStringLiteral("R");
    // The payroll date comes from the company setup, not from the caller, and the user code from
    // the session.
    return db::calls().call(QStringLiteral("sp_GetEmployeeNegativeNetPay"),
                            {gCompanySetup->GetCurrentPayrollDateByPass(), reportGroupCode, gUserCode});
}

// Asks for one employee, with the payroll date taken as in GetNegativeEmployees; report group and
// user code are not sent, so the caller's group choice plays no part.
db::Rowset clsEmployeeProfile::GetNegativeEmployeesByEmpnum(const QString &empNum) const
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"),
                            {gCompanySetup->GetCurrentPayrollDateByPass(), empNum});
}
