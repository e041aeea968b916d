#pragma once

#include "core/decimal.h"
#include "platform/db/rowset.h"
#include "session/shared.h"

#include <QObject>
#include <QString>

// The company profile and the state of the payroll period: one row of tbcCompanySetup per company.
// Properties are the original's texts ("MM/dd/yyyy" dates, "1"/"0" flags, "True"/"False" settings,
// amounts as number text); RefreshCompany reads them, SaveCompanyProfile writes them all back and
// reloads. After every load the record announces itself (profileLoaded), so that the main window
// repaints its status bar; the record touches no window.
class clsCompanySetup : public QObject {
    Q_OBJECT

public:
    clsCompanySetup();

    // ---- the 81 properties, in the order of the save ----
    QString CompanyName, SalTableDate, TaxTableDate, OICPersonnel, PayrollDate, PreviousDate, AnnualYear,
        AttendanceDate, Street, Barangay, ZIPCode, Country, PayrollMaster, Administrator, TIN, GSIS, Pagibig,
        BankAccount, TaxCycle, GSISCycle, PagibigCycle, BonusCycle, BonusFirstDate, BonusSecondDate, BankCode,
        BankAddress, YearDays, DayHours, PayrollDate2, DataEntryStatus, DataProcessStatus, AccumulationStatus,
        YearEndStatus, ATMDiskPath, R3DiskPath, PagibigDiskPath, SSSLoanDiskPath, AlphalistDiskPath, IsFirstHalf,
        DataEntryStatus2, DataProcessStatus2, AccumulationStatus2, PreviousDate2, IsSameHalf, IsProjectedTax,
        IsTaxDueActual, ReportSignatory1, ReportSignatory2, ReportSignatory3, ReportSignatory4, ReportSignatory5,
        ReportSignatory6, ReportSignatory7, ReportSignatory8, ReportSignatory9, ReportSignatory10, ContactNumber1,
        ContactNumber2, PHIC, Others, IsPagComputed, AnnualStart, AnnualEnd, MonthDays, BonusMonths, ProcessBonus;
    core::Decimal MasteralRate, RetroDaily, RetroMonthly;
    QString RetroCount, RetroStart, RetroEnd, RetroApply, RetroAsWhole, SchedDate, CutOffDate, YearDays2,
        MonthDays2, DayHours2, IsLatePayroll, LatePayrollAdjBasis, Region;
    // The code of the profile's row as loaded ('01' on a site of one company too, whose calls send
    // the empty key); cleared when there is no profile row.
    QString Code;

    // How a property is written into the save (see the property table in the .cpp).
    enum class SentAs { T, D, F, A, AQ, B, BQ, R, X };
    struct Property {
        const char *name;
        QString clsCompanySetup::*text; // or ...
        core::Decimal clsCompanySetup::*number;
        SentAs sentAs;
    };
    static const QList<Property> &properties();
    // A property's text by name ("" for a number property's absence), for tests and generic forms.
    QString textOf(const QString &name) const;

    // ---- load and save ----
    // Reloads the record (with gCompanyCode on a multi-company site), then announces it.
    bool RefreshCompany();
    // The reload after a committed save: what was saved stays saved, so a reload that fails (a lost
    // connection) is not reported as the save's failure; the copy is read again at the next refresh.
    void RefreshAfterSave() noexcept;
    // Writes every property and reloads. A save over a profile that another workstation changed
    // since this record was loaded is refused (db::Refusal) and the record reloaded. Returns what the
    // save tells the clerk besides its own message ("" for nothing): the time-keeping rows not yet
    // paid that a change of the day (hours, days per year or per month) priced again.
    QString SaveCompanyProfile();
    // The arguments of the save, in order, each written as its code says (tests read them).
    QVariantList saveArguments() const;
    // The loaded row's version (0 before a load).
    qint64 rowVersion() const { return m_rowVersion; }

    // "Street, Barangay, ZIP description" (see composeAddress).
    QString GetCompanyAddress() const;
    static QString composeAddress(const QString &street, const QString &barangay, const QString &zipDescription);

    // ---- the period ----
    QString GetCurrentPayrollDate() const;       // monthly-aware: PayrollDate in a monthly period
    QString GetCurrentPayrollDateByPass() const; // the active half's date, whatever IsSameHalf says
    QString GetCasualPayrollDateByPass() const;  // the active half's previous date (job-order employees)
    bool DataEntered() const;
    bool Processed() const;
    bool Accumulated() const;
    // Marks the active half's three flags (both halves in a monthly period) and reloads.
    void SetPayrollStatus(bool entered, bool processed, bool accumulated);
    // Marks the active half entered (both halves in a monthly period), its processed and accumulated
    // flags kept, without a reload: one statement, inside the caller's transaction when there is one.
    void MarkDataEntered() const;
    // "sp_GetDateList": the payroll dates of a year, newest first.
    db::Rowset GetDateList(const QString &year) const;
    // Whether the first half is the active one (the Boolean reading rule).
    bool firstHalfActive() const;
    bool monthlyPeriod() const;
    // The active half as the period procedures name it: "F", "S", or "B" both (a monthly period).
    QString activeHalfLetter() const;

    // The year days an employee's rates divide by: his own when above 0, else this company's of his
    // report group (core::EffectiveYearDays).
    int employeeYearDays(const QString &ownYearDays, const QString &reportGroup) const;
    // The hours of an employee's working day, this company's of his report group
    // (core::EffectiveDayHours): what every path prices his hour with.
    core::Decimal employeeDayHours(const QString &reportGroup) const;

    // ---- numbering and table dates ----
    QString GetLastEmpnum() const;
    QString GetCasualLastEmpnum() const;
    QString GetSalaryDate() const;
    QString GetTaxDate() const;

    // ---- government-table row writers (called once per row inside the editor's transaction) ----
    void SaveTaxEntry(const QString &payCycle, const QString &code, const QStringList &groups1to10,
                      const QString &exemption, const QString &description, const QString &schedDate,
                      const QString &status) const;
    // `extras`: the further columns as number texts (SSS: personal and employer MPF, monthly and MPF
    // salary credit; PhilHealth: the premium rate); left out, a stored row keeps them.
    void SaveSSSEntry(const QStringList &sevenValues, const QString &schedDate, const QStringList &extras = {}) const;
    void SaveMedicareEntry(const QStringList &sixValues, const QString &schedDate, const QStringList &extras = {}) const;
    void SaveTaxAnnualEntry(const QStringList &fourValues, const QString &schedDate) const;

    // ---- the status bar ----
    // Panel 1 of the main window's status bar for this record.
    QString statusPanelText(bool multipleCompany, const QString &companyName, const QString &userName) const;

signals:
    // After every load (successful or emptied): the status bar repaints from the record.
    void profileLoaded();

private:
    void clear();
    qint64 m_rowVersion = 0;
};

// The one company profile of the run.
extern Shared<clsCompanySetup> gCompanySetup;

// Whether the site keeps several companies (the option IsMultipleCompany as last loaded).
bool isMultipleCompanySite();
// The company key of the session's calls: the chosen company on a site of several, '' on a site of
// one (the database keeps that site's per-company rows under '').
QString sessionCompanyKey();
