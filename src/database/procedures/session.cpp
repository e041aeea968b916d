// The session procedures of the payroll database: the company profile, its period flags, the
// numbering of new employees, the schedule dates of the tables, the government-table row writers
// and the list of payroll dates.

#include "database/procedures/subsystems.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/profilefigures.h"
#include "core/typedtext.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/rowversions.h"
#include "database/procedures/timekeeping_dayhours.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <QRegularExpression>

namespace database {

namespace {

using namespace db;
using core::Figure;

// The profile's columns in the argument order of the save, with how each travels:
// T text, K code (upper-cased), D date, N number, F flag ("1"/"0"), B Boolean ("True"/"False"),
// C a count kept as text.
// What an N or C column's figure means is core::profileFigure's, the list the profile window reads
// its boxes by.
struct ProfileColumn {
    const char *name;
    // Chosen once here, the letter decides both how the column is read back (columnType) and how
    // its argument is declared (argument). A letter that neither switch knows is treated as plain
    // text.
    char kind;
};

// The order matters. The save's arguments, the SELECT list, the result columns, the INSERT marks
// and the SET list are all built from this array, so index i means the same column in each. An
// entry added anywhere also pushes back the CompanyCode and RowVersion arguments that follow the
// profile's.
constexpr ProfileColumn kProfile[] = {
    {"CompanyName", 'T'},       {"SalTableDate", 'D'},       {"TaxTableDate", 'D'},
    {"OICPersonnel", 'T'},      {"PayrollDate", 'D'},        {"PreviousDate", 'D'},
    {"AnnualYear", 'D'},        {"AttendanceDate", 'D'},     {"Street", 'T'},
    {"Barangay", 'T'},          {"ZIPCode", 'K'},            {"Country", 'T'},
    {"PayrollMaster", 'T'},     {"Administrator", 'T'},      {"TIN", 'T'},
    {"GSIS", 'T'},              {"Pagibig", 'T'},            {"BankAccount", 'T'},
    {"TaxCycle", 'K'},          {"GSISCycle", 'K'},          {"PagibigCycle", 'K'},
    {"BonusCycle", 'K'},        {"BonusFirstDate", 'D'},     {"BonusSecondDate", 'D'},
    {"BankCode", 'K'},          {"BankAddress", 'T'},        {"YearDays", 'N'},
    {"DayHours", 'N'},          {"PayrollDate2", 'D'},       {"DataEntryStatus", 'F'},
    {"DataProcessStatus", 'F'}, {"AccumulationStatus", 'F'}, {"YearEndStatus", 'F'},
    {"ATMDiskPath", 'T'},       {"R3DiskPath", 'T'},         {"PagibigDiskPath", 'T'},
    {"SSSLoanDiskPath", 'T'},   {"AlphalistDiskPath", 'T'},  {"IsFirstHalf", 'B'},
    {"DataEntryStatus2", 'F'},  {"DataProcessStatus2", 'F'}, {"AccumulationStatus2", 'F'},
    {"PreviousDate2", 'D'},     {"IsSameHalf", 'B'},         {"IsProjectedTax", 'B'},
    {"IsTaxDueActual", 'B'},    {"ReportSignatory1", 'T'},   {"ReportSignatory2", 'T'},
    {"ReportSignatory3", 'T'},  {"ReportSignatory4", 'T'},   {"ReportSignatory5", 'T'},
    {"ReportSignatory6", 'T'},  {"ReportSignatory7", 'T'},   {"ReportSignatory8", 'T'},
    {"ReportSignatory9", 'T'},  {"ReportSignatory10", 'T'},  {"ContactNumber1", 'T'},
    {"ContactNumber2", 'T'},    {"PHIC", 'T'},               {"Others", 'T'},
    {"IsPagComputed", 'B'},     {"AnnualStart", 'D'},        {"AnnualEnd", 'D'},
    {"MonthDays", 'N'},         {"BonusMonths", 'N'},        {"ProcessBonus", 'F'},
    {"MasteralRate", 'N'},      {"RetroDaily", 'N'},         {"RetroMonthly", 'N'},
    {"RetroCount", 'C'},        {"RetroStart", 'D'},         {"RetroEnd", 'D'},
    {"RetroApply", 'D'},        {"RetroAsWhole", 'F'},       {"SchedDate", 'D'},
    {"CutOffDate", 'D'},        {"YearDays2", 'N'},          {"MonthDays2", 'N'},
    {"DayHours2", 'N'},         {"IsLatePayroll", 'F'},      {"LatePayrollAdjBasis", 'D'},
    {"Region", 'T'},
};
constexpr int kProfileSize = static_cast<int>(std::size(kProfile));
// Stops the build when a column is added or dropped without the count being looked at again. It
// can't notice two entries that changed places.
static_assert(kProfileSize == 82);

// K and C columns fall to the default and are read back as text. The upper-casing of a code and
// the figure of a count matter only on the way in, in argument().
ColumnType columnType(char kind)
{
    switch (kind) {
    case 'D':
        return ColumnType::Date;
    case 'N':
        return ColumnType::Numeric;
    case 'F':
        return ColumnType::Flag;
    case 'B':
        return ColumnType::Bool;
    default:
        return ColumnType::Text;
    }
}

// For N and C the figure comes from core::profileFigure, and its result is used without a check,
// so each N or C column in kProfile needs its entry in that list. F and B share one argument type
// and differ only in how columnType reads them back.
Arg argument(const ProfileColumn &c)
{
    const QString name = QString::fromLatin1(c.name);
    switch (c.kind) {
    case 'K':
        return K(name);
    case 'D':
        return D(name);
    case 'N':
        return N(name, core::profileFigure(name)->kind);
    case 'C': {
        Arg count = countText(name);
        count.figure = core::profileFigure(name)->kind;
        return count;
    }
    case 'F':
    case 'B':
        return F(name);
    default:
        return T(name);
    }
}

// RowVersion comes right after the profile's own columns, at index kProfileSize (82).
// saveCompanyProfile reads it by that index, so nothing may be put between them.
QList<Column> profileColumns()
{
    QList<Column> columns;
    for (const ProfileColumn &c : kProfile)
        columns << col(QString::fromLatin1(c.name), columnType(c.kind));
    columns << col(QStringLiteral("RowVersion"), ColumnType::Integer);
    return columns;
}

// Gives the names in the same order as profileColumns(), which is what lets a row selected with
// this list be read by the index of kProfile.
QString profileColumnList()
{
    QStringList names;
    for (const ProfileColumn &c : kProfile)
        names << QString::fromLatin1(c.name);
    return names.join(QStringLiteral(", "));
}

// The SELECT list has to keep the order of the result columns registered for sp_GetCompanyProfile:
// the profile's columns, RowVersion, then Code. The version returned here is what a window hands
// back with its save.
Rowset getCompanyProfile(ProcedureContext &c)
{
    const QString company = period::resolveCompany(c, c.text(0));
    return c.query(QStringLiteral("SELECT %1, RowVersion, Code FROM tbcCompanySetup WHERE Code = ?").arg(profileColumnList()),
                   {company});
}

// The refusal of a save from a profile read before another save of it.
QString staleProfile(const ProcedureContext &c, const QString &company)
{
    return QStringLiteral("The company profile was changed by %1; reload and try again.")
        .arg(rowversions::lastWriter(c, QStringLiteral("tbcCompanySetup"), QStringLiteral("Code = ?"), {company}));
}

// A write of the profile that took the processed mark off the active half (a save of time-keeping
// after the run, a clerk's own status) keeps who did it and when (period::noteHalfOpenedAgain).
void noteIfOpenedAgain(ProcedureContext &c, const period::Profile &before, const period::Profile &after)
{
    // Each half has its own processed flag, and firstHalf tells which of the two belongs to the
    // active one. Only the value 1 counts as processed.
    const auto processed = [](const period::Profile &p) {
        return (p.firstHalf ? p.dataProcess : p.dataProcess2) == 1;
    };
    // Both profiles must be of the same period. When the write moved the profile to another
    // period, the flag read afterwards speaks of that period, and its being clear doesn't mean
    // that the earlier one was opened again.
    if (processed(before) && !processed(after) && before.currentPeriod() == after.currentPeriod())
        period::noteHalfOpenedAgain(c, after, QString());
}

// Takes the company's lock, reads the stored row and then either inserts a first profile or
// updates the stored one after the version check. An insert returns no row. An update returns one
// row, with the number of time-keeping rows priced again and the text about them.
Rowset saveCompanyProfile(ProcedureContext &c)
{
    // The two trailing arguments follow the 82 profile columns, so CompanyCode is argument 82 and
    // RowVersion argument 83, counted from 0.
    const int companyArg = kProfileSize;
    const int versionArg = kProfileSize + 1;
    QString company = c.text(companyArg);
    // A version left out arrives as the registered default 0, which turns the check off: such a
    // save is written over whatever version is stored.
    const bool versionGiven = c.integer(versionArg) > 0;
    const QString existing = period::resolveCompany(c, company);
    // Only a blank code is replaced, by the profile that was resolved or by "01" when there is
    // none. A code that was given is kept as it is, so one with no stored profile leads to the
    // insert below.
    if (company.isEmpty())
        company = existing.isEmpty() ? QStringLiteral("01") : existing;
    // The lock has to come before the read. The version compared and the stored texts carried over
    // below must still be those of the row when it is written.
    period::lockCompany(c, company, QStringLiteral("Company Setup"));
    const Rowset current =
        c.query(QStringLiteral("SELECT %1, RowVersion FROM tbcCompanySetup WHERE Code = ?").arg(profileColumnList()),
                {company}, profileColumns());
    QVariantList values;
    for (int i = 0; i < kProfileSize; ++i) {
        // The profile's texts (the name that heads every report and names the agencies' files, the
        // addresses, numbers and signatories) are stored without blanks at their ends, but a text the
        // clerk left as it was stored is written back exactly as stored (core::savedText). A text
        // longer than its column holds is the database's to refuse (textlengthchecks.h): one stored
        // before its length was held and saved unchanged passes there.
        if (kProfile[i].kind != 'T') {
            // The other kinds are bound as the argument's own type delivered them. Only texts are
            // compared with what is stored.
            values << c.value(i);
            continue;
        }
        // On a first save there is no stored row to read, so an empty text stands in for the
        // stored one.
        values << core::savedText(c.text(i), current.isEmpty() ? QString() : current.text(0, i));
    }

    // No profile is stored under this code yet, so there is no version to compare, no processed
    // mark to lose and no earlier day to price from. The later steps are left out.
    if (current.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < kProfileSize; ++i)
            marks << QStringLiteral("?");
        // The values must line up with the marks: Code goes in front, the 82 profile values
        // follow, and the user's code for UpdatedBy comes last, which makes 84 values for 84
        // marks. The version 1 is written in the statement itself.
        values.prepend(company);
        values << core::codeKey(c.context.userCode);
        c.execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, %1, RowVersion, UpdatedBy, UpdatedAt) "
                                 "VALUES (?, %2, 1, ?, CURRENT_TIMESTAMP)")
                      .arg(profileColumnList(), marks.join(QStringLiteral(", "))),
                  values);
        return {};
    }
    // Index kProfileSize of the stored row is its RowVersion. A window that loaded version 7 is
    // refused once the row stands at 8, before anything of its save is written.
    if (versionGiven && current.integer(0, kProfileSize) != c.integer(versionArg))
        c.refuse(staleProfile(c, company), QStringLiteral("Company Setup"));
    // The day factors and the profile are both read before the write, because the steps after it
    // compare old with new and the row no longer holds the old values by then.
    const timekeeping::DayFactors before = timekeeping::storedDayFactors(c, company);
    const period::Profile stated = period::loadProfile(c, company);
    QStringList sets;
    // The SET list follows kProfile, the order in which the values were collected, so they bind
    // without being rearranged. Inside this loop col is the profile column and hides db::col.
    for (const ProfileColumn &col : kProfile)
        sets << QString::fromLatin1(col.name) + QStringLiteral(" = ?");
    // A profile saved as it stands keeps its version: another clerk's window on it stays current.
    if (rowversions::writeWhereChanged(c, QStringLiteral("tbcCompanySetup"), sets, values, QStringLiteral("Code = ?"),
                                       {company}))
        noteIfOpenedAgain(c, stated, period::loadProfile(c, company));
    // The time-keeping rows not yet paid follow a new day, in this save.
    const timekeeping::DayFactors after = timekeeping::storedDayFactors(c, company);
    // These two steps run even when the write found nothing to change. The factors before and
    // after are then the same, since the company has stayed locked.
    timekeeping::noteDayChanged(c, company, before, after);
    const timekeeping::PricedAgain priced = timekeeping::priceRowsAtTheNewDay(c, company, before, after);
    Rowset result = c.result();
    result.appendRow({priced.rows, timekeeping::pricedAgainText(priced)});
    return result;
}

// Next employee number: regular numbers are all digits; casual numbers are "C" and digits.
Rowset getLastNumber(ProcedureContext &c)
{
    // Only "002" asks for a casual number. Any other type, a blank one included, draws a regular
    // number.
    const bool casual = c.text(0).trimmed() == u"002";
    // The company row is locked first: a save that draws the number in its transaction keeps it until
    // its commit, so two workstations never draw the same number.
    period::lockCompany(c, period::resolveCompany(c, period::companyOf(c)), QStringLiteral("Quorvel"));
    // The numbers are compared here as numbers and not by a MAX in SQL, because Empnum is matched
    // as text, and as text "99" sorts after "100".
    const Rowset numbers = c.query(QStringLiteral("SELECT Empnum FROM tbcMaster"), {}, {col(QStringLiteral("Empnum"))});
    static const QRegularExpression regular(QStringLiteral("^[0-9]+$"));
    // The group captures the digits without the "C", so a casual number is compared by its figure
    // alone. A number with anything else in it matches neither form and is passed over.
    static const QRegularExpression casualForm(QStringLiteral("^C([0-9]+)$"));
    qint64 highest = 0;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString empnum = numbers.text(i, 0);
        QString digits;
        if (casual) {
            const auto m = casualForm.match(empnum);
            if (m.hasMatch())
                digits = m.captured(1);
        } else if (regular.match(empnum).hasMatch()) {
            digits = empnum;
        }
        // Fifteen digits fit a qint64 with room for the + 1 below. A longer number is left out of
        // the search, so it doesn't push the next number up.
        if (digits.isEmpty() || digits.size() > 15)
            continue;
        highest = std::max(highest, digits.toLongLong());
    }
    Rowset result = c.result();
    // The next number is returned as bare digits, without leading zeros or the "C". With "00123"
    // as the highest regular number the answer is "124", with "C0041" as the highest casual one it
    // is "42", and with no number of the kind it is "1".
    result.appendRow({QString::number(highest + 1)});
    return result;
}

// Kind "S" asks for the salary table's schedule and "T" for the tax table's. Any other kind leaves
// found empty and the caller gets no row.
Rowset getTableCurrentDate(ProcedureContext &c)
{
    const QString kind = c.text(0).trimmed().toUpper();
    const QString company = period::resolveCompany(c, c.context.companyCode);
    const Rowset profile = c.query(QStringLiteral("SELECT PayrollDate, TaxCycle FROM tbcCompanySetup WHERE Code = ?"),
                                   {company}, {col(QStringLiteral("PayrollDate"), ColumnType::Date), col(QStringLiteral("TaxCycle"))});
    const QList<Column> dateColumn{col(QStringLiteral("CurrentDate"), ColumnType::Date)};
    Rowset found;
    if (kind == u"S") {
        // Without a profile or a payroll date there is nothing to measure the schedules against,
        // and the search goes straight to the latest one.
        const QDate payrollDate = profile.isEmpty() ? QDate() : profile.date(0, 0);
        if (payrollDate.isValid())
            found = c.query(QStringLiteral("SELECT MAX(SchedDate) FROM tbcSalaryTable WHERE SchedDate <= ?"),
                            {payrollDate}, dateColumn);
        // MAX over no rows still returns one row holding NULL, so the date is tested as well as
        // the row. With schedules of 1 January 2025 and 1 January 2026, a payroll date of 15 June
        // 2025 gives the first. A payroll date of 31 December 2024 has no schedule before it and
        // gives the latest, 1 January 2026.
        if (found.isEmpty() || !found.date(0, 0).isValid())
            found = c.query(QStringLiteral("SELECT MAX(SchedDate) FROM tbcSalaryTable"), {}, dateColumn);
    } else if (kind == u"T") {
        const QString cycle = profile.isEmpty() ? QString() : profile.text(0, 1);
        // Tax schedules are kept per pay cycle, and the latest one of the profile's cycle is taken
        // whether or not it lies after the payroll date.
        found = c.query(QStringLiteral("SELECT MAX(SchedDate) FROM tbcTaxTable WHERE PayCycle = ?"), {cycle}, dateColumn);
    }
    Rowset result = c.result();
    // A table without a schedule gives an empty result, not a row with an empty date.
    if (!found.isEmpty() && found.date(0, 0).isValid())
        result.appendRow({found.date(0, 0)});
    return result;
}

Rowset saveTaxEntry(ProcedureContext &c)
{
    // The 16 values are bound in the order of the registered arguments: PayCycle and Code, the ten
    // groups, then Exemption, Description, SchedDate and Status. The INSERT's column list has to
    // keep that order.
    QVariantList values;
    for (int i = 0; i < 16; ++i)
        values << c.value(i);
    QStringList groups;
    QStringList updates;
    for (int g = 1; g <= 10; ++g) {
        groups << QStringLiteral("Group%1").arg(g);
        // In ON CONFLICT, excluded is the row the INSERT tried to add, so "Group3 =
        // excluded.Group3" takes the new figure. One arg() call fills both places of %1.
        updates << QStringLiteral("Group%1 = excluded.Group%1").arg(g);
    }
    // A row is known by its pay cycle, schedule date and code. Saving the same three again
    // replaces its figures, while another schedule date adds a row and leaves the older schedule
    // as it was.
    c.execute(QStringLiteral("INSERT INTO tbcTaxTable (PayCycle, Code, %1, Exemption, Description, SchedDate, Status) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (PayCycle, SchedDate, Code) DO UPDATE SET %2, Exemption = excluded.Exemption, "
                             "Description = excluded.Description, Status = excluded.Status")
                  .arg(groups.join(QStringLiteral(", ")), updates.join(QStringLiteral(", "))),
              values);
    return {};
}

// The optional trailing columns of a row writer (number texts): written when the caller sends them;
// a caller that sends only the original's arguments keeps what the row held (a new row starts with 0).
void extraColumns(ProcedureContext &c, int first, const QStringList &names, QStringList &columns, QStringList &updates,
                  QVariantList &values)
{
    // The names must follow the order of the optional arguments, the first of which is argument
    // number first. The three lists grow together, so the extra columns, their marks and their
    // values stay in step even when one in the middle is skipped.
    for (int i = 0; i < names.size(); ++i) {
        const QVariant &value = c.value(first + i);
        if (!value.isValid())
            continue; // not given: what is stored stays
        columns << names.at(i);
        updates << names.at(i) + QStringLiteral(" = excluded.") + names.at(i);
        values << value;
    }
}

QString joinedExtras(const QStringList &list, const QString &prefix)
{
    // The prefix is added only when there is something to join. A comma with no column after it
    // would break the statement.
    return list.isEmpty() ? QString() : prefix + list.join(QStringLiteral(", "));
}

Rowset saveSSSEntry(ProcedureContext &c)
{
    QStringList columns;
    QStringList updates;
    // These eight are the required arguments, in the order of the INSERT's fixed columns. The
    // optional ones therefore start at index 8.
    QVariantList values{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6), c.value(7)};
    extraColumns(c, 8,
                 {QStringLiteral("PersonalMPF"), QStringLiteral("EmployerMPF"), QStringLiteral("MonthlySalaryCredit"),
                  QStringLiteral("MPFSalaryCredit")},
                 columns, updates, values);
    QString marks;
    for (int i = 0; i < columns.size(); ++i)
        marks += QStringLiteral(", ?");
    // With PersonalMPF as the only extra, the column list ends in "SchedDate, PersonalMPF", there
    // are nine marks, and the update ends in "PersonalMPF = excluded.PersonalMPF". Bracket and
    // SchedDate are the conflict key, so the update doesn't set them.
    c.execute(QStringLiteral("INSERT INTO tbcSSSTable (Bracket, RangeFrom, RangeTo, PersonalShare, EmployerShare, ECC, "
                             "TotalShare, SchedDate%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?%2) "
                             "ON CONFLICT (SchedDate, Bracket) DO UPDATE SET RangeFrom = excluded.RangeFrom, "
                             "RangeTo = excluded.RangeTo, PersonalShare = excluded.PersonalShare, "
                             "EmployerShare = excluded.EmployerShare, ECC = excluded.ECC, TotalShare = excluded.TotalShare%3")
                  .arg(joinedExtras(columns, QStringLiteral(", ")), marks, joinedExtras(updates, QStringLiteral(", "))),
              values);
    return {};
}

Rowset saveMedicareEntry(ProcedureContext &c)
{
    QStringList columns;
    QStringList updates;
    QVariantList values{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6)};
    // There is no ECC column here, so seven arguments are required and PremiumRate is argument 7.
    extraColumns(c, 7, {QStringLiteral("PremiumRate")}, columns, updates, values);
    QString marks;
    for (int i = 0; i < columns.size(); ++i)
        marks += QStringLiteral(", ?");
    c.execute(QStringLiteral("INSERT INTO tbcMedicareTable (Bracket, RangeFrom, RangeTo, PersonalShare, EmployerShare, "
                             "TotalShare, SchedDate%1) VALUES (?, ?, ?, ?, ?, ?, ?%2) "
                             "ON CONFLICT (SchedDate, Bracket) DO UPDATE SET RangeFrom = excluded.RangeFrom, "
                             "RangeTo = excluded.RangeTo, PersonalShare = excluded.PersonalShare, "
                             "EmployerShare = excluded.EmployerShare, TotalShare = excluded.TotalShare%3")
                  .arg(joinedExtras(columns, QStringLiteral(", ")), marks, joinedExtras(updates, QStringLiteral(", "))),
              values);
    return {};
}

Rowset saveTaxAnnualEntry(ProcedureContext &c)
{
    // A bracket is known by its schedule date and its lower bound. A changed RangeFrom is thus
    // stored as a new row beside the old one, unless the schedule was cleared first with
    // taxAnnual.clear.
    c.execute(QStringLiteral("INSERT INTO tbcTaxTableAnnual (RangeFrom, RangeTo, Rate, Amount, SchedDate) "
                             "VALUES (?, ?, ?, ?, ?) ON CONFLICT (SchedDate, RangeFrom) DO UPDATE SET "
                             "RangeTo = excluded.RangeTo, Rate = excluded.Rate, Amount = excluded.Amount"),
              {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4)});
    return {};
}

// The payroll dates of a year, newest first, with their half and whether they are accumulated.
Rowset getDateList(ProcedureContext &c)
{
    Rowset result = c.result();
    bool ok = false;
    const int year = c.text(0).trimmed().toInt(&ok);
    // A text that is no number, or a year outside 1900 to 9999, gives an empty list and no error.
    if (!ok || year < 1900 || year > 9999)
        return result;
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    // Two forms of the company are used: key, as the payroll rows and periods are matched by, and
    // company, the resolved code under which the profile is stored.
    const QString key = period::companyOf(c);
    const QString company = period::resolveCompany(c, key);
    const QList<Column> dates{col(QStringLiteral("PayrollDate"), ColumnType::Date)};
    QList<QDate> found;
    for (const QString &table : {QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataMonth")}) {
        db::Values values{first, last};
        // The company's value has to be added after the two dates, because its clause stands after
        // the BETWEEN in the statement and the marks are bound in order.
        period::bindCompany(values, key);
        const Rowset r = c.query(QStringLiteral("SELECT DISTINCT PayrollDate FROM %1 WHERE PayrollDate BETWEEN ? AND ?%2")
                                     .arg(table, period::companyClause(key, QStringLiteral("CompanyCode"))),
                                 values, dates);
        for (int i = 0; i < r.size(); ++i)
            found << r.date(i, 0);
    }
    const Rowset profile = c.query(QStringLiteral("SELECT PayrollDate, PayrollDate2 FROM tbcCompanySetup WHERE Code = ?"),
                                   {company},
                                   {col(QStringLiteral("PayrollDate"), ColumnType::Date),
                                    col(QStringLiteral("PayrollDate2"), ColumnType::Date)});
    // The profile's own two dates are added so that they are listed even while neither table holds
    // a row for them.
    if (!profile.isEmpty()) {
        for (int i = 0; i < 2; ++i) {
            const QDate d = profile.date(0, i);
            if (d.isValid() && d.year() == year)
                found << d;
        }
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    // std::unique drops only equal neighbours, so the sort has to come first. A date found in both
    // tables and in the profile is listed once.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    const QList<Column> accumulated{col(QStringLiteral("n"), ColumnType::Integer)};
    for (const QDate &d : found) {
        if (!d.isValid())
            continue;
        const Rowset acc = c.query(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE CompanyCode = ? AND "
                                                  "PeriodDate = ? AND AccumulatedAt IS NOT NULL"),
                                   {key, d}, accumulated);
        // Only the 15th counts as a first half: 15 June gives "F", and 30 June or any other day
        // gives "S". A period on file whose AccumulatedAt is still NULL is reported as "0".
        result.appendRow({d, d.day() == 15 ? QStringLiteral("F") : QStringLiteral("S"),
                          acc.integer(0, 0) > 0 ? QStringLiteral("1") : QStringLiteral("0")});
    }
    return result;
}

// Targeted update of the period flags: 'F' first half, 'S' second, 'B' both; '' leaves a flag.
Rowset savePeriodFlags(ProcedureContext &c)
{
    const QString company = period::resolveCompany(c, c.text(0));
    const QString half = c.text(1).trimmed().toUpper();
    // The half is checked before the flags are looked at, so a wrong one is an error even when all
    // the flags are blank.
    if (half != u"F" && half != u"S" && half != u"B")
        throw DbError("sp_SavePeriodFlags: argument 2 (Half) must be F, S or B: '" + half.toStdString() + "'");
    QStringList sets;
    QVariantList values;
    // The rows follow the arguments Entered, Processed and Accumulated (2 to 4), and the two
    // columns are the first and the second half.
    const char *names[3][2] = {{"DataEntryStatus", "DataEntryStatus2"},
                               {"DataProcessStatus", "DataProcessStatus2"},
                               {"AccumulationStatus", "AccumulationStatus2"}};
    for (int flag = 0; flag < 3; ++flag) {
        const QString value = c.text(2 + flag).trimmed();
        if (value.isEmpty())
            continue;
        if (value != u"1" && value != u"0")
            throw DbError("sp_SavePeriodFlags: a flag must be '1', '0' or '': '" + value.toStdString() + "'");
        for (int h = 0; h < 2; ++h) {
            // Leaves out the half that was not asked for, while "B" passes both. Half "F" with the
            // flags "1", "" and "0" sets DataEntryStatus to 1 and AccumulationStatus to 0; with
            // "B" the same flags set four columns.
            if ((h == 0 && half == u"S") || (h == 1 && half == u"F"))
                continue;
            sets << QString::fromLatin1(names[flag][h]) + QStringLiteral(" = ?");
            values << value.toInt();
        }
    }
    // With all the flags blank there would be no SET list to write, so the call ends here without
    // taking the company's lock.
    if (sets.isEmpty())
        return {};
    period::lockCompany(c, company, QStringLiteral("Quorvel"));
    // Read under the lock and before the write, so that a processed mark taken off by these flags
    // can be told by comparing the two profiles.
    const period::Profile before = period::loadProfile(c, company);
    // Flags written as they stand (every time-keeping save marks its half entered) change nothing the
    // profile shows: its version stays.
    if (rowversions::writeWhereChanged(c, QStringLiteral("tbcCompanySetup"), sets, values, QStringLiteral("Code = ?"),
                                       {company}))
        noteIfOpenedAgain(c, before, period::loadProfile(c, company));
    return {};
}

} // namespace

// The procedures read their arguments by position and fill their result rows in the order of the
// columns declared here. An argument or column moved here has to be moved in its procedure too.
void registerSessionProcedures(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_GetCompanyProfile"), {opt(K(QStringLiteral("CompanyCode")), QString())},
                           profileColumns() << col(QStringLiteral("Code")), QStringLiteral("session")},
                          getCompanyProfile);

    QList<Arg> saveArgs;
    for (const ProfileColumn &c : kProfile)
        saveArgs << argument(c);
    // Both stay behind the profile's columns, where saveCompanyProfile looks for them by
    // kProfileSize, and both are optional.
    saveArgs << opt(K(QStringLiteral("CompanyCode")), QString()) << opt(I(QStringLiteral("RowVersion")), 0);
    // One row: the time-keeping rows a change of the day (hours, days per year or per month) priced
    // again, and what the clerk is told of it.
    registry.addProcedure({QStringLiteral("sp_SaveCompanyProfile"), saveArgs,
                           {col("RowsPricedAgain", ColumnType::Integer), col("PricedAgainText")},
                           QStringLiteral("session")},
                          saveCompanyProfile);

    registry.addProcedure({QStringLiteral("sp_GetLastNumber"), {T(QStringLiteral("NumberType"))},
                           {col(QStringLiteral("Amount"))}, QStringLiteral("session")},
                          getLastNumber);
    registry.addProcedure({QStringLiteral("sp_GetTableCurrentDate"), {T(QStringLiteral("Kind"))},
                           {col(QStringLiteral("CurrentDate"), ColumnType::Date)}, QStringLiteral("session")},
                          getTableCurrentDate);

    // The order repeats that of the INSERT in saveTaxEntry: two codes, ten groups and four closing
    // columns, 16 in all, the number its loop reads.
    QList<Arg> taxArgs{K(QStringLiteral("PayCycle")), K(QStringLiteral("Code"))};
    for (int g = 1; g <= 10; ++g)
        taxArgs << N(QStringLiteral("Group%1").arg(g), Figure::Amount);
    taxArgs << N(QStringLiteral("Exemption"), Figure::Amount) << T(QStringLiteral("Description")) << D(QStringLiteral("SchedDate"))
            << T(QStringLiteral("Status"));
    registry.addProcedure({QStringLiteral("sp_SaveTaxEntry"), taxArgs, {}, QStringLiteral("session")}, saveTaxEntry);
    // The last four may be left out or sent blank. Such a figure reaches extraColumns as null,
    // which is how it tells a figure not given from a 0 that is to be stored.
    registry.addProcedure({QStringLiteral("sp_SaveSSSEntry"),
                           {I(QStringLiteral("Bracket"), Figure::Count), N(QStringLiteral("RangeFrom"), Figure::Amount),
                            N(QStringLiteral("RangeTo"), Figure::Amount), N(QStringLiteral("PersonalShare"), Figure::Amount),
                            N(QStringLiteral("EmployerShare"), Figure::Amount), N(QStringLiteral("ECC"), Figure::Amount),
                            N(QStringLiteral("TotalShare"), Figure::Amount), D(QStringLiteral("SchedDate")),
                            opt(blankAsNull(N(QStringLiteral("PersonalMPF"), Figure::Amount)), QString()),
                            opt(blankAsNull(N(QStringLiteral("EmployerMPF"), Figure::Amount)), QString()),
                            opt(blankAsNull(N(QStringLiteral("MonthlySalaryCredit"), Figure::Amount)), QString()),
                            opt(blankAsNull(N(QStringLiteral("MPFSalaryCredit"), Figure::Amount)), QString())},
                           {}, QStringLiteral("session")},
                          saveSSSEntry);
    registry.addProcedure({QStringLiteral("sp_SaveMedicareEntry"),
                           {I(QStringLiteral("Bracket"), Figure::Count), N(QStringLiteral("RangeFrom"), Figure::Amount),
                            N(QStringLiteral("RangeTo"), Figure::Amount), N(QStringLiteral("PersonalShare"), Figure::Amount),
                            N(QStringLiteral("EmployerShare"), Figure::Amount), N(QStringLiteral("TotalShare"), Figure::Amount),
                            D(QStringLiteral("SchedDate")),
                            opt(blankAsNull(N(QStringLiteral("PremiumRate"), Figure::Rate)), QString())},
                           {}, QStringLiteral("session")},
                          saveMedicareEntry);
    registry.addProcedure({QStringLiteral("sp_SaveTaxAnnualEntry"),
                           {N(QStringLiteral("RangeFrom"), Figure::Amount), N(QStringLiteral("RangeTo"), Figure::Amount),
                            N(QStringLiteral("Rate"), Figure::Rate), N(QStringLiteral("Amount"), Figure::Amount),
                            D(QStringLiteral("SchedDate"))},
                           {}, QStringLiteral("session")},
                          saveTaxAnnualEntry);
    registry.addProcedure({QStringLiteral("sp_GetDateList"), {T(QStringLiteral("PayYear"))},
                           {col(QStringLiteral("PayrollDate"), ColumnType::Date), col(QStringLiteral("Half")),
                            col(QStringLiteral("Accumulated"))},
                           QStringLiteral("session")},
                          getDateList);
    // The flags travel as text and not as flag arguments, because a blank has its own meaning here
    // beside "1" and "0".
    registry.addProcedure({QStringLiteral("sp_SavePeriodFlags"),
                           {K(QStringLiteral("CompanyCode")), T(QStringLiteral("Half")), T(QStringLiteral("Entered")),
                            T(QStringLiteral("Processed")), T(QStringLiteral("Accumulated"))},
                           {}, QStringLiteral("session")},
                          savePeriodFlags);

    registry.addStatement({QStringLiteral("company.list"), {}, {col(QStringLiteral("Code")), col(QStringLiteral("CompanyName"))},
                           QStringLiteral("session")},
                          QStringLiteral("SELECT Code, CompanyName FROM tbcCompanySetup"));

    // The editors replace one schedule of a government table: these clear it first, inside the
    // editor's transaction (other schedules are kept for recomputing past halves).
    registry.addStatement({QStringLiteral("sss.clear"), {D(QStringLiteral("SchedDate"))}, {}, QStringLiteral("session")},
                          QStringLiteral("DELETE FROM tbcSSSTable WHERE SchedDate = ?"));
    // The row writer only adds or replaces brackets. Without this a schedule saved again with
    // fewer brackets would keep the ones that were dropped.
    registry.addStatement({QStringLiteral("medicare.clear"), {D(QStringLiteral("SchedDate"))}, {}, QStringLiteral("session")},
                          QStringLiteral("DELETE FROM tbcMedicareTable WHERE SchedDate = ?"));
    registry.addStatement({QStringLiteral("taxAnnual.clear"), {D(QStringLiteral("SchedDate"))}, {},
                           QStringLiteral("session")},
                          QStringLiteral("DELETE FROM tbcTaxTableAnnual WHERE SchedDate = ?"));
}

} // namespace database
