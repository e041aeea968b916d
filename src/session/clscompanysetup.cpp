/*
 * Keeps the session's company profile in memory and carries it to and from the database through
 * stored procedures. One property table drives loading, clearing, lookup by name and the save, so
 * a field added there takes part in all four. Loading replaces the whole copy together with its
 * row version, and the next save sends that version back. The period methods pick between paired
 * fields for the two payroll halves, using the flags IsFirstHalf and IsSameHalf. Period flags go
 * through a procedure of their own, while the table entry savers write their arguments directly
 * and leave the profile copy alone.
 */
#include "session/clscompanysetup.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"

#include <QCoreApplication>

Shared<clsCompanySetup> gCompanySetup;

namespace {

using SentAs = clsCompanySetup::SentAs;
using C = clsCompanySetup;

// The properties in the order of the save, with how each is written.
const QList<C::Property> kProperties = {
    {"CompanyName", &C::CompanyName, nullptr, SentAs::T},
    {"SalTableDate", &C::SalTableDate, nullptr, SentAs::D},
    {"TaxTableDate", &C::TaxTableDate, nullptr, SentAs::D},
    {"OICPersonnel", &C::OICPersonnel, nullptr, SentAs::T},
    {"PayrollDate", &C::PayrollDate, nullptr, SentAs::D},
    {"PreviousDate", &C::PreviousDate, nullptr, SentAs::D},
    {"AnnualYear", &C::AnnualYear, nullptr, SentAs::D},
    {"AttendanceDate", &C::AttendanceDate, nullptr, SentAs::D},
    {"Street", &C::Street, nullptr, SentAs::T},
    {"Barangay", &C::Barangay, nullptr, SentAs::T},
    {"ZIPCode", &C::ZIPCode, nullptr, SentAs::T},
    {"Country", &C::Country, nullptr, SentAs::T},
    {"PayrollMaster", &C::PayrollMaster, nullptr, SentAs::T},
    {"Administrator", &C::Administrator, nullptr, SentAs::T},
    {"TIN", &C::TIN, nullptr, SentAs::T},
    {"GSIS", &C::GSIS, nullptr, SentAs::T},
    {"Pagibig", &C::Pagibig, nullptr, SentAs::T},
    {"BankAccount", &C::BankAccount, nullptr, SentAs::T},
    {"TaxCycle", &C::TaxCycle, nullptr, SentAs::T},
    {"GSISCycle", &C::GSISCycle, nullptr, SentAs::T},
    {"PagibigCycle", &C::PagibigCycle, nullptr, SentAs::T},
    {"BonusCycle", &C::BonusCycle, nullptr, SentAs::T},
    {"BonusFirstDate", &C::BonusFirstDate, nullptr, SentAs::D},
    {"BonusSecondDate", &C::BonusSecondDate, nullptr, SentAs::D},
    {"BankCode", &C::BankCode, nullptr, SentAs::T},
    {"BankAddress", &C::BankAddress, nullptr, SentAs::T},
    {"YearDays", &C::YearDays, nullptr, SentAs::A},
    {"DayHours", &C::DayHours, nullptr, SentAs::A},
    {"PayrollDate2", &C::PayrollDate2, nullptr, SentAs::D},
    {"DataEntryStatus", &C::DataEntryStatus, nullptr, SentAs::T},
    {"DataProcessStatus", &C::DataProcessStatus, nullptr, SentAs::T},
    {"AccumulationStatus", &C::AccumulationStatus, nullptr, SentAs::T},
    {"YearEndStatus", &C::YearEndStatus, nullptr, SentAs::T},
    {"ATMDiskPath", &C::ATMDiskPath, nullptr, SentAs::T},
    {"R3DiskPath", &C::R3DiskPath, nullptr, SentAs::T},
    {"PagibigDiskPath", &C::PagibigDiskPath, nullptr, SentAs::T},
    {"SSSLoanDiskPath", &C::SSSLoanDiskPath, nullptr, SentAs::T},
    {"AlphalistDiskPath", &C::AlphalistDiskPath, nullptr, SentAs::T},
    {"IsFirstHalf", &C::IsFirstHalf, nullptr, SentAs::B},
    {"DataEntryStatus2", &C::DataEntryStatus2, nullptr, SentAs::T},
    {"DataProcessStatus2", &C::DataProcessStatus2, nullptr, SentAs::T},
    {"AccumulationStatus2", &C::AccumulationStatus2, nullptr, SentAs::T},
    {"PreviousDate2", &C::PreviousDate2, nullptr, SentAs::D},
    {"IsSameHalf", &C::IsSameHalf, nullptr, SentAs::B},
    {"IsProjectedTax", &C::IsProjectedTax, nullptr, SentAs::B},
    {"IsTaxDueActual", &C::IsTaxDueActual, nullptr, SentAs::B},
    {"ReportSignatory1", &C::ReportSignatory1, nullptr, SentAs::T},
    {"ReportSignatory2", &C::ReportSignatory2, nullptr, SentAs::T},
    {"ReportSignatory3", &C::ReportSignatory3, nullptr, SentAs::T},
    {"ReportSignatory4", &C::ReportSignatory4, nullptr, SentAs::T},
    {"ReportSignatory5", &C::ReportSignatory5, nullptr, SentAs::T},
    {"ReportSignatory6", &C::ReportSignatory6, nullptr, SentAs::T},
    {"ReportSignatory7", &C::ReportSignatory7, nullptr, SentAs::T},
    {"ReportSignatory8", &C::ReportSignatory8, nullptr, SentAs::T},
    {"ReportSignatory9", &C::ReportSignatory9, nullptr, SentAs::T},
    {"ReportSignatory10", &C::ReportSignatory10, nullptr, SentAs::T},
    {"ContactNumber1", &C::ContactNumber1, nullptr, SentAs::T},
    {"ContactNumber2", &C::ContactNumber2, nullptr, SentAs::T},
    {"PHIC", &C::PHIC, nullptr, SentAs::T},
    {"Others", &C::Others, nullptr, SentAs::T},
    {"IsPagComputed", &C::IsPagComputed, nullptr, SentAs::BQ},
    {"AnnualStart", &C::AnnualStart, nullptr, SentAs::D},
    {"AnnualEnd", &C::AnnualEnd, nullptr, SentAs::D},
    {"MonthDays", &C::MonthDays, nullptr, SentAs::A},
    {"BonusMonths", &C::BonusMonths, nullptr, SentAs::A},
    {"ProcessBonus", &C::ProcessBonus, nullptr, SentAs::AQ},
    {"MasteralRate", nullptr, &C::MasteralRate, SentAs::R},
    {"RetroDaily", nullptr, &C::RetroDaily, SentAs::R},
    {"RetroMonthly", nullptr, &C::RetroMonthly, SentAs::R},
    {"RetroCount", &C::RetroCount, nullptr, SentAs::T},
    {"RetroStart", &C::RetroStart, nullptr, SentAs::T},
    {"RetroEnd", &C::RetroEnd, nullptr, SentAs::T},
    {"RetroApply", &C::RetroApply, nullptr, SentAs::T},
    {"RetroAsWhole", &C::RetroAsWhole, nullptr, SentAs::T},
    {"SchedDate", &C::SchedDate, nullptr, SentAs::F},
    {"CutOffDate", &C::CutOffDate, nullptr, SentAs::F},
    {"YearDays2", &C::YearDays2, nullptr, SentAs::X},
    {"MonthDays2", &C::MonthDays2, nullptr, SentAs::X},
    {"DayHours2", &C::DayHours2, nullptr, SentAs::X},
    {"IsLatePayroll", &C::IsLatePayroll, nullptr, SentAs::T},
    {"LatePayrollAdjBasis", &C::LatePayrollAdjBasis, nullptr, SentAs::T},
    {"Region", &C::Region, nullptr, SentAs::T},
};

// The first row's column, or "" when there is none.
QString firstText(const db::Rowset &rows, int column = 0)
{
    return rows.isEmpty() ? QString() : rows.text(0, column);
}

// Pads with zeros on the left and never shortens: "57" at width 4 becomes "0057", while "12345"
// stays as it is.
QString padded(const QString &digits, int width)
{
    return digits.rightJustified(width, u'0');
}

} // namespace

bool isMultipleCompanySite()
{
    return core::flagIsOne(gPayrollSetup->IsMultipleCompany());
}

// Empty on a single-company site, so procedures that take a company key still get an argument in
// its position.
QString sessionCompanyKey()
{
    return isMultipleCompanySite() ? gCompanyCode : QStringLiteral("");
}

clsCompanySetup::clsCompanySetup()
{
    // Month lengths asked without a year count by the active half's year of the session's company.
    static const bool installed = [] {
        // The lambda looks up gCompanySetup at the time of each question and captures no object,
        // so it stays usable when the instance changes. The exists() test comes first and gives an
        // empty date when there is no profile.
        core::SetActivePayrollDateSource([] { return gCompanySetup.exists() ? gCompanySetup->GetCurrentPayrollDateByPass() : QString(); });
        // The value itself has no use; a static initializer runs once, so the source is installed
        // by the first instance built and not again by later ones.
        return true;
    }();
    Q_UNUSED(installed);
}

// The order of this list is the argument order of sp_SaveCompanyProfile. Each entry sets either
// the text member pointer or the number member pointer and leaves the other null, which the loops
// below rely on to pick the field.
const QList<clsCompanySetup::Property> &clsCompanySetup::properties()
{
    return kProperties;
}

// Finds a property by its table name, ignoring case, and gives numbers as plain decimal text. An
// unknown name gives an empty text, which a caller can't tell from a property that is empty.
QString clsCompanySetup::textOf(const QString &name) const
{
    for (const Property &p : kProperties) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return p.text ? this->*p.text : (this->*p.number).toPlainText();
    }
    return {};
}

void clsCompanySetup::clear()
{
    for (const Property &p : kProperties) {
        if (p.text)
            (this->*p.text).clear();
        else
            this->*p.number = core::Decimal();
    }
    // Code and the row version are not in the property table, so the loop above misses them and
    // they need resetting here.
    Code.clear();
    m_rowVersion = 0;
}

// Replaces the whole copy in memory, so unsaved edits are lost. An answer without rows clears the
// profile; it still counts as a load, emits profileLoaded and returns true. An exception from the
// call leaves the copy as it was, because nothing is assigned before the answer has arrived.
bool clsCompanySetup::RefreshCompany()
{
    db::Values args;
    // Only a multi-company site passes a code; otherwise the procedure is called with no arguments
    // at all, unlike the save, which sends an empty key.
    if (isMultipleCompanySite())
        args << gCompanyCode;
    const db::Rowset row = db::calls().call(QStringLiteral("sp_GetCompanyProfile"), args);
    if (row.isEmpty()) {
        clear();
    } else {
        for (const Property &p : kProperties) {
            const QString name = QLatin1String(p.name);
            if (p.text && p.sentAs == SentAs::A) // amounts read as the editors write them: "261.00"
                this->*p.text = core::FormatAmount(row.text(0, name), 1);
            else if (p.text)
                this->*p.text = row.text(0, name);
            else
                this->*p.number = row.amount(0, name);
        }
        // RowVersion and Code are looked up by index first because the answer may lack them: a
        // missing version counts as 0 and a missing code as empty.
        const int version = row.columnIndex(QStringLiteral("RowVersion"));
        m_rowVersion = version >= 0 ? row.integer(0, version) : 0;
        const int code = row.columnIndex(QStringLiteral("Code"));
        Code = code >= 0 ? row.text(0, code) : QString();
    }
    emit profileLoaded();
    return true;
}

// Builds one argument for each table row, in table order, then the company key and the row
// version. The arguments go by position, so moving, adding or removing a table row shifts all that
// follow and must match the procedure's parameters.
QVariantList clsCompanySetup::saveArguments() const
{
    QVariantList args;
    for (const Property &p : kProperties) {
        if (!p.text) { // R: the number as plain decimal text
            args << (this->*p.number).toPlainText();
            continue;
        }
        const QString &value = this->*p.text;
        switch (p.sentAs) {
        case SentAs::T:
        case SentAs::X:
            args << value;
            break;
        case SentAs::D:
        case SentAs::F:
            // A text that is no valid date goes as an empty value, so a half-typed date doesn't
            // reach the procedure as it stands.
            args << (core::isValidDateText(value) ? value : QString());
            break;
        case SentAs::A:
        case SentAs::AQ:
            args << core::FormatAmount(value, 1);
            break;
        case SentAs::B:
        case SentAs::BQ:
            // Whatever spelling of the flag is held in memory is brought to the one form
            // BoolToFlag gives before it is sent.
            args << core::BoolToFlag(core::flagIsTrue(value));
            break;
        case SentAs::R:
            args << value;
            break;
        }
    }
    // The version is the one read by the last load. It must go last, after the company key.
    args << sessionCompanyKey() << m_rowVersion;
    return args;
}

// Returns the text of the PricedAgainText column, or an empty text when the answer has no row or
// no such column. A refusal reaches the caller after the reload, so by then the user's edits in
// this object are gone; any other exception passes through with the edits still in place.
QString clsCompanySetup::SaveCompanyProfile()
{
    db::Rowset saved;
    try {
        saved = db::calls().call(QStringLiteral("sp_SaveCompanyProfile"), saveArguments());
    } catch (const db::Refusal &) {
        RefreshCompany(); // the stale copy gives way to what is stored
        throw;
    }
    // The reload picks up the row version as it stands after the save; without it a second save
    // would send the old one.
    RefreshAfterSave();
    const int note = saved.columnIndex(QStringLiteral("PricedAgainText"));
    return saved.isEmpty() || note < 0 ? QString() : saved.text(0, note);
}

// By this point the profile is stored, so a failed reload must not look to the caller like a
// failed save. The copy in memory, row version included, then stays as it was before the reload.
void clsCompanySetup::RefreshAfterSave() noexcept
{
    try {
        RefreshCompany();
    } catch (const std::exception &) {
        // Saved all the same; the status bar's next read of the profile brings the copy up to date.
    }
}

QString clsCompanySetup::composeAddress(const QString &street, const QString &barangay, const QString &zipDescription)
{
    return core::composeAddress(street, barangay, zipDescription);
}

// The stored ZIP code is turned into its description through the payroll build's lookup; while
// that object doesn't exist, "UNKNOWN" takes the description's place in the address.
QString clsCompanySetup::GetCompanyAddress() const
{
    const QString zip = gPayrollBuild ? gPayrollBuild->objzipcode().GetItem(ZIPCode) : QStringLiteral("UNKNOWN");
    return composeAddress(Street, Barangay, zip);
}

bool clsCompanySetup::firstHalfActive() const
{
    return core::flagIsTrue(IsFirstHalf);
}

bool clsCompanySetup::monthlyPeriod() const
{
    return core::flagIsTrue(IsSameHalf);
}

// In a monthly period the first date counts whichever half is active. With IsSameHalf true and
// IsFirstHalf false this gives PayrollDate, while GetCurrentPayrollDateByPass gives PayrollDate2.
QString clsCompanySetup::GetCurrentPayrollDate() const
{
    if (monthlyPeriod())
        return core::normalDateText(PayrollDate);
    return core::normalDateText(firstHalfActive() ? PayrollDate : PayrollDate2);
}

// Follows the active half alone and disregards a monthly period. The month-length source and the
// status bar text use this one.
QString clsCompanySetup::GetCurrentPayrollDateByPass() const
{
    return core::normalDateText(firstHalfActive() ? PayrollDate : PayrollDate2);
}

QString clsCompanySetup::GetCasualPayrollDateByPass() const
{
    return core::normalDateText(firstHalfActive() ? PreviousDate : PreviousDate2);
}

// This and the two status methods below read the flag of the active half from memory, so they are
// only as fresh as the last load.
bool clsCompanySetup::DataEntered() const
{
    return core::flagIsOne(firstHalfActive() ? DataEntryStatus : DataEntryStatus2);
}

bool clsCompanySetup::Processed() const
{
    return core::flagIsOne(firstHalfActive() ? DataProcessStatus : DataProcessStatus2);
}

bool clsCompanySetup::Accumulated() const
{
    return core::flagIsOne(firstHalfActive() ? AccumulationStatus : AccumulationStatus2);
}

// Writes all three flags at once, so a caller that wants to change one must pass the current state
// of the other two.
void clsCompanySetup::SetPayrollStatus(bool entered, bool processed, bool accumulated)
{
    // The flags alone are written, not the whole profile: a stale copy in memory must not undo what
    // another workstation stored meanwhile. A monthly period keeps both halves alike.
    RefreshCompany();
    // The half letter is worked out from the profile just reloaded, so the flags go to the half
    // that is active in the database and not to the one this copy last knew.
    db::calls().exec(QStringLiteral("sp_SavePeriodFlags"),
                     {sessionCompanyKey(), activeHalfLetter(), core::BoolToFlag(entered),
                      core::BoolToFlag(processed), core::BoolToFlag(accumulated)});
    // Brings the new flags into memory, so that DataEntered, Processed and Accumulated answer with
    // them.
    RefreshCompany();
}

// Sends "1" for the entered flag and empty values, not "0", for the other two. Being const, it
// reloads nothing: the half comes from the copy in memory, and DataEntered keeps its former answer
// until the next RefreshCompany.
void clsCompanySetup::MarkDataEntered() const
{
    db::calls().exec(QStringLiteral("sp_SavePeriodFlags"),
                     {sessionCompanyKey(), activeHalfLetter(), QStringLiteral("1"), QString(), QString()});
}

// "B" stands for both halves and is tested first, so a monthly period gives it whichever half is
// active; otherwise "F" is the first half and "S" the second.
QString clsCompanySetup::activeHalfLetter() const
{
    return monthlyPeriod() ? QStringLiteral("B") : (firstHalfActive() ? QStringLiteral("F") : QStringLiteral("S"));
}

db::Rowset clsCompanySetup::GetDateList(const QString &year) const
{
    return db::calls().call(QStringLiteral("sp_GetDateList"), {year});
}

// The choice is left to core::EffectiveYearDays, which gets the employee's own figure, the report
// group and both of the company's figures.
int clsCompanySetup::employeeYearDays(const QString &ownYearDays, const QString &reportGroup) const
{
    return core::EffectiveYearDays(ownYearDays, reportGroup, YearDays, YearDays2);
}

core::Decimal clsCompanySetup::employeeDayHours(const QString &reportGroup) const
{
    return core::EffectiveDayHours(reportGroup, DayHours, DayHours2);
}

// The number comes back as the procedure gives it, padded to four digits; nothing is added to it
// here. "0001" is returned only when there is no row at all.
QString clsCompanySetup::GetLastEmpnum() const
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetLastNumber"), {QStringLiteral("001")});
    return r.isEmpty() ? QStringLiteral("0001") : padded(firstText(r), 4);
}

QString clsCompanySetup::GetCasualLastEmpnum() const
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetLastNumber"), {QStringLiteral("002")});
    return r.isEmpty() ? QStringLiteral("C0000001") : QStringLiteral("C") + padded(firstText(r), 6);
}

// "N-O-N-E" marks the absence of a row, here and in GetTaxDate. It is no date, so callers must
// expect it before parsing the result.
QString clsCompanySetup::GetSalaryDate() const
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetTableCurrentDate"), {QStringLiteral("S")});
    return r.isEmpty() ? QStringLiteral("N-O-N-E") : firstText(r);
}

QString clsCompanySetup::GetTaxDate() const
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetTableCurrentDate"), {QStringLiteral("T")});
    return r.isEmpty() ? QStringLiteral("N-O-N-E") : firstText(r);
}

// Always sends 16 arguments: the cycle and code, ten groups and four closing texts.
// QStringList::value gives an empty text past the end, so a short list is filled up and groups
// after the tenth are dropped.
void clsCompanySetup::SaveTaxEntry(const QString &payCycle, const QString &code, const QStringList &groups1to10,
                                   const QString &exemption, const QString &description, const QString &schedDate,
                                   const QString &status) const
{
    db::Values args{payCycle, code};
    for (int i = 0; i < 10; ++i)
        args << groups1to10.value(i);
    args << exemption << description << schedDate << status;
    db::calls().exec(QStringLiteral("sp_SaveTaxEntry"), args);
}

// The seven values are filled up with empty texts when the list is short, but the extras are not:
// up to four are added as given. The call thus has 8 to 12 arguments, and two extras make 10.
void clsCompanySetup::SaveSSSEntry(const QStringList &sevenValues, const QString &schedDate,
                                   const QStringList &extras) const
{
    db::Values args;
    for (int i = 0; i < 7; ++i)
        args << sevenValues.value(i);
    args << schedDate;
    for (const QString &extra : extras.mid(0, 4))
        args << extra;
    db::calls().exec(QStringLiteral("sp_SaveSSSEntry"), args);
}

// Built like SaveSSSEntry with six values and at most one extra, so the procedure gets 7 or 8
// arguments.
void clsCompanySetup::SaveMedicareEntry(const QStringList &sixValues, const QString &schedDate,
                                        const QStringList &extras) const
{
    db::Values args;
    for (int i = 0; i < 6; ++i)
        args << sixValues.value(i);
    args << schedDate;
    for (const QString &extra : extras.mid(0, 1))
        args << extra;
    db::calls().exec(QStringLiteral("sp_SaveMedicareEntry"), args);
}

// Always five arguments: four values, empty where the list is short, then the date.
void clsCompanySetup::SaveTaxAnnualEntry(const QStringList &fourValues, const QString &schedDate) const
{
    db::Values args;
    for (int i = 0; i < 4; ++i)
        args << fourValues.value(i);
    args << schedDate;
    db::calls().exec(QStringLiteral("sp_SaveTaxAnnualEntry"), args);
}

QString clsCompanySetup::statusPanelText(bool multipleCompany, const QString &companyName, const QString &userName) const
{
    // A payroll date that can't be parsed leaves the period blank, and the rest of the panel text
    // still appears.
    const auto date = core::parseDateText(GetCurrentPayrollDateByPass());
    const QString period = date ? core::formatLongDate(*date) : QString();
    if (!multipleCompany)
        return QStringLiteral("Current Period: ") + period + QStringLiteral("       Current User: ") + userName;
    return QStringLiteral("Company Selected : ") + companyName + QString(15, u' ') + QStringLiteral(" Current Period : ")
           + period + QString(15, u' ') + QStringLiteral(" Current User: ") + userName;
}
