#pragma once

#include "core/decimal.h"
#include "platform/db/rowset.h"
#include "session/shared.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A read-only text property of the employee record: the getter of the property's own name and the
// member m_<Name>.
#define EMPLOYEE_TEXT(Name)                                                                        \
public:                                                                                            \
    QString Name() const { return m_##Name; }                                                      \
                                                                                                   \
private:                                                                                           \
    QString m_##Name;

// A rate of the record: held to four decimals, read as its shortest text with "." whatever the
// locale ("12.3457", "1500", "0").
#define EMPLOYEE_RATE(Name)                                                                        \
public:                                                                                            \
    QString Name() const { return m_##Name.toPlainText(); }                                        \
    core::Decimal Name##Value() const { return m_##Name; }                                         \
                                                                                                   \
private:                                                                                           \
    core::Decimal m_##Name;

// The employee record: one employee's master row held as properties, loaded by number with
// GetEmployeeProfile, with the employee's detail reads and the writes of the employee file. A value
// class: any form may have its own; gEmployeeProfile is the shared one. The calls go through
// db::calls() with bound values; nothing is pasted into a statement.
class clsEmployeeProfile {
public:
    // ---- the properties, in the record's interface order ----
    EMPLOYEE_TEXT(MasteralDate)
    EMPLOYEE_TEXT(LongevityDate)
    EMPLOYEE_TEXT(EffectivityDate)
    EMPLOYEE_TEXT(PrevRate)
    EMPLOYEE_TEXT(NextRate)
    EMPLOYEE_TEXT(EmpNum)
    EMPLOYEE_TEXT(Lastname)
    EMPLOYEE_TEXT(Middlename)
    EMPLOYEE_TEXT(Firstname)
    EMPLOYEE_TEXT(BirthPlace)
    EMPLOYEE_TEXT(BirthDate)
    EMPLOYEE_TEXT(ZIPCode)
    EMPLOYEE_TEXT(Barangay)
    EMPLOYEE_TEXT(Street)
    EMPLOYEE_TEXT(GenderCode)
    EMPLOYEE_TEXT(PositionCode)
    EMPLOYEE_TEXT(CivilStatusCode)
    EMPLOYEE_TEXT(DepartmentCode)
    EMPLOYEE_TEXT(Height)
    EMPLOYEE_TEXT(Weight)
    EMPLOYEE_TEXT(NationalityCode)
    EMPLOYEE_TEXT(ReligionCode)
    EMPLOYEE_TEXT(TaxStatus)
    EMPLOYEE_TEXT(DateEmployed)
    EMPLOYEE_TEXT(EmploymentTypeCode)
    EMPLOYEE_TEXT(SpouseName)
    EMPLOYEE_TEXT(SpouseJob)
    EMPLOYEE_TEXT(EmploymentMode)
    EMPLOYEE_TEXT(BloodTypeCode)
    EMPLOYEE_TEXT(IQRatingCode)
    EMPLOYEE_TEXT(FatherName)
    EMPLOYEE_TEXT(MotherName)
    EMPLOYEE_TEXT(FatherJob)
    EMPLOYEE_TEXT(MotherJob)
    EMPLOYEE_TEXT(FatherAddress)
    EMPLOYEE_TEXT(MotherAddress)
    EMPLOYEE_TEXT(DateResigned)
    EMPLOYEE_TEXT(ReasonResigned)
    EMPLOYEE_TEXT(Commendation)
    EMPLOYEE_TEXT(SalaryGrade)
    EMPLOYEE_TEXT(SalGradeStep)
    EMPLOYEE_TEXT(MaidenName)
    EMPLOYEE_TEXT(FatherBirthPlace)
    EMPLOYEE_TEXT(MotherBirthPlace)
    EMPLOYEE_TEXT(EmployeeStatusCode)
    EMPLOYEE_RATE(MinuteRate)
    EMPLOYEE_RATE(HourRate)
    EMPLOYEE_RATE(DayRate)
    EMPLOYEE_RATE(MonthRate)
    EMPLOYEE_TEXT(DMark)
    EMPLOYEE_TEXT(Children)
    EMPLOYEE_TEXT(ReportGroupCode)
    EMPLOYEE_TEXT(SalarySchemeCode)
public:
    // Never assigned: the photo is read by GetPhoto.
    const QImage *Photo() const { return nullptr; }
    EMPLOYEE_TEXT(HomeNum)
    EMPLOYEE_TEXT(BusinessNum)
    EMPLOYEE_TEXT(MobileNum)
    EMPLOYEE_TEXT(FaxNum)
    EMPLOYEE_TEXT(EmailAdd)
    EMPLOYEE_TEXT(Website)
    EMPLOYEE_TEXT(OtherNum)
    EMPLOYEE_TEXT(PersonName)
    EMPLOYEE_TEXT(PersonNum)
    EMPLOYEE_TEXT(GSNumber)
    EMPLOYEE_TEXT(TIN)
    EMPLOYEE_TEXT(PHICNumber)
    EMPLOYEE_TEXT(PRCNumber)
    EMPLOYEE_TEXT(PagNumber)
    EMPLOYEE_TEXT(PERAANumber)
    EMPLOYEE_TEXT(BankAccount)
    EMPLOYEE_TEXT(Page)
    EMPLOYEE_TEXT(NatureCode)
    EMPLOYEE_TEXT(SalStepDate)
    EMPLOYEE_TEXT(AdCom)
    EMPLOYEE_TEXT(PERA)
    EMPLOYEE_TEXT(NameTitle)
    EMPLOYEE_TEXT(PositionTitle)
    EMPLOYEE_TEXT(Subsistence)
    EMPLOYEE_TEXT(Laundry)
    EMPLOYEE_TEXT(HazardPay)
    EMPLOYEE_TEXT(Longevity)
    EMPLOYEE_TEXT(Item)
    EMPLOYEE_TEXT(SectionCode)
    EMPLOYEE_TEXT(ComputeTax)
    EMPLOYEE_TEXT(ComputeSSS)
    EMPLOYEE_TEXT(ComputePHIC)
    EMPLOYEE_TEXT(ComputePAGIBIG)
    EMPLOYEE_TEXT(Compute13thMonth)
    EMPLOYEE_TEXT(ComputeUnion)
    EMPLOYEE_TEXT(ComputeUnionAgency)
    EMPLOYEE_TEXT(ComputePERA)
    EMPLOYEE_TEXT(ComputeSkip)
    EMPLOYEE_RATE(MinuteRate2)
    EMPLOYEE_RATE(HourRate2)
    EMPLOYEE_RATE(DayRate2)
    EMPLOYEE_RATE(MonthRate2)
    EMPLOYEE_TEXT(IsCash)
    EMPLOYEE_RATE(MinuteRate3)
    EMPLOYEE_RATE(HourRate3)
    EMPLOYEE_RATE(DayRate3)
    EMPLOYEE_RATE(MonthRate3)
    EMPLOYEE_TEXT(LinkNum)
    EMPLOYEE_TEXT(ComputeLongevity)
    EMPLOYEE_TEXT(ComputeRetirement)
    EMPLOYEE_TEXT(MI)
    EMPLOYEE_TEXT(ContractStart)
    EMPLOYEE_TEXT(ContractEnd)
public:
    bool Masteral() const { return m_Masteral; }
    EMPLOYEE_TEXT(Remarks)
public:
    int YearDays() const { return m_YearDays; }
    // Allotted leave days; half days kept (7.5 reads 7.5).
    core::Decimal VacationLeave() const { return m_VacationLeave; }
    core::Decimal SickLeave() const { return m_SickLeave; }
    EMPLOYEE_TEXT(PRCExpiryDate)
    EMPLOYEE_TEXT(CasualDate)
    EMPLOYEE_TEXT(ProbationaryDate)
    EMPLOYEE_TEXT(RegularizationDate)
    EMPLOYEE_TEXT(RLEDayRate)
    EMPLOYEE_TEXT(RLEHourRate)
    EMPLOYEE_TEXT(RLEMinuteRate)
    EMPLOYEE_TEXT(RLEOverloadDayRate)
    EMPLOYEE_TEXT(RLEOverloadHourRate)
    EMPLOYEE_TEXT(RLEOverloadMinuteRate)

public:
    // The one settable property; the next load replaces it.
    QString MachineNum() const { return m_MachineNum; }
    void setMachineNum(const QString &value) { m_MachineNum = value; }
    // The version of the master row as loaded (0 when no employee is loaded): the employee file's
    // save claims the row at this version ("employee.claim").
    qint64 RowVersion() const { return m_RowVersion; }

    // ---- the property table ----
    // Every property by name, in interface order (123), and its value as text (rates as their
    // shortest text, Masteral "True"/"False", numbers as their shortest text, Photo "").
    static QStringList propertyNames();
    QString propertyText(const QString &name) const;

    // ---- loading ----
    // Loads the employee; true when found. A number that matches no employee empties everything the
    // load fills (the six allowance amounts and the RLE rates included) and gives false. Every load
    // empties the six allowance amounts (GetAttendanceData fills them). A failed read leaves the
    // record as it was and throws.
    bool GetEmployeeProfile(const QString &empNum);

    // ---- detail reads ----
    // 1 when the employee's salary is held on the date, else 0.
    int GetHoldSalaryStatus(const QString &empNum, const QString &payrollDate);
    db::Rowset GetServiceRecord(const QString &empNum);
    db::Rowset GetDependents(const QString &empNum);
    db::Rowset GetLeave(const QString &empNum);
    db::Rowset GetSkill(const QString &empNum);
    db::Rowset GetOffense(const QString &empNum);
    // The days of leave with pay used this year; "0" and "0" when there is no usage row.
    struct LeaveUsage {
        QString vacationDays;
        QString sickDays;
    };
    LeaveUsage LoadLeaveUsage(const QString &empNum);
    db::Rowset GetAllowance(const QString &empNum, const QString &payrollDate);
    db::Rowset GetAttendance(const QString &empNum, const QString &payrollDate);
    db::Rowset GetOvertime(const QString &empNum, const QString &payrollDate);
    db::Rowset GetNightDiff(const QString &empNum, const QString &payrollDate);
    db::Rowset GetProvAddress(const QString &empNum);

    // ---- writes of the employee file ----
    void SaveLeave(const QString &empNum, const core::Decimal &vacationLeave, const core::Decimal &sickLeave,
                   const QString &mode = QStringLiteral("0"));
    struct Identification {
        QString EmpNum, Lastname, Firstname, Middlename, BirthPlace, BirthDate, NationalityCode, ReligionCode,
            CivilStatusCode, GenderCode, BloodTypeCode, IQRatingCode, MaidenName, DMark, Height, Weight, LinkNum, MI,
            MachineNum, Mode = QStringLiteral("0"), NameTitle, PositionTitle;
    };
    // Mode "1" adds a new employee and is refused (db::Refusal) when the number is taken.
    void SaveIdentification(const Identification &p);
    struct OtherDetails {
        QString EmpNum, SpouseName, Children, SpouseJob, FatherName, FatherJob, FatherBirthPlace, FatherAddress,
            MotherName, MotherJob, MotherBirthPlace, MotherAddress, Mode = QStringLiteral("0");
    };
    void SaveOtherDetails(const OtherDetails &p);
    struct Employment {
        QString EmpNum, DepartmentCode, SectionCode, PositionCode, EmploymentTypeCode, EmployeeStatusCode,
            EmploymentMode, ReportGroupCode, DateEmployed, DateResigned, ReasonResigned, Commendation, NatureCode,
            LongevityDate, MasteralDate, SalStepDate, ContractStart, ContractEnd, Mode = QStringLiteral("0"),
            PRCExpiryDate, CasualDate, ProbationaryDate, RegularizationDate;
    };
    void SaveEmployment(const Employment &p);
    struct WageTax {
        QString EmpNum, MinuteRate, HourRate, DayRate, MonthRate, SalaryGrade, SalGradeStep, SalarySchemeCode,
            TaxStatus, GSNumber, TIN, PHICNumber, PRCNumber, PagNumber, BankAccount, Page, EffectivityDate, Item,
            NextRate, PrevRate, MinuteRate2, HourRate2, DayRate2, MonthRate2, MinuteRate3, HourRate3, DayRate3,
            MonthRate3;
        int Masteral = 0;
        QString PERAANumber;
        QString Mode = QStringLiteral("0");
        // Rates held with more places (a stored 0.9579) keep their four decimals instead of being
        // written in the "0.00" form.
        bool keepFourPlaces = false;
    };
    void SaveWageTax(const WageTax &p);
    struct Contacts {
        QString EmpNum, Street, Barangay, ZIPCode, HomeNum, BusinessNum, MobileNum, FaxNum, EmailAdd, Website,
            OtherNum, PersonName, PersonNum, Mode = QStringLiteral("0");
    };
    void SaveContacts(const Contacts &p);
    // Stores the picture file's bytes unchanged as the employee's photo (the number trimmed); no
    // employee: nothing is stored. A file that cannot be read, or one over the size limit, throws.
    void SavePhoto(const QString &empNum, const QString &fileName);
    // Stores picture bytes read before (the employee file reads the chosen file once).
    void SavePhotoBytes(const QString &empNum, const QByteArray &bytes);
    // Puts the stored photo, decoded in memory, into `picture` and gives true; no photo: the picture
    // is left as it was and the result is false.
    bool GetPhoto(const QString &empNum, const QString &mode, QImage &picture);
    // Sets the six allowance amounts from the current service record and the allowance grants ("" each
    // when there is nothing).
    void GetAttendanceData(const QString &empNum);
    db::Rowset GetRateHistory(const QString &empNum);
    db::Rowset GetDelays(const QString &empNum, const QString &code, const QString &sequenceNum);
    db::Rowset GetStore(const QString &empNum, const QString &classType, const QString &mode);
    // The standing items active on the date; the procedure takes the class before the date.
    db::Rowset GetStoreActive(const QString &empNum, const QString &payrollDate, const QString &classType);
    db::Rowset GetRemitLoans();
    // The person's first employee number (same folded names), or `empNum` when there is none.
    QString GetFirstLinkNum(const QString &empNum, const QString &lastname, const QString &firstname,
                            const QString &middlename);

    // ---- negative net-pay reads ----
    // The employees of a report group whose net pay for the current half is below the minimum
    // ("sp_GetEmployeeNegativeNetPay"); an empty group is first replaced by "R", in the caller's
    // variable too. A failing call throws to the caller.
    db::Rowset GetNegativeEmployees(QString &reportGroupCode) const;
    // The employee's negative net pay row of the current half, none when the net pay is not below
    // the minimum; column 0 is what the automatic adjustment is given.
    db::Rowset GetNegativeEmployeesByEmpnum(const QString &empNum) const;

    db::Rowset GetLongevitySteps(const QString &empNum);

    // ---- personnel updates ----
    db::Rowset GetEmployeeMerge();
    // Records the merge ("X") or the rejection ("R") of the employee's pending personnel updates.
    void SaveEmployeeHistory(const QString &empNum, const QString &status, const QString &userID,
                             const QString &mode = QStringLiteral("0"));

    // The largest picture file SavePhoto stores.
    static constexpr qint64 kMaxPhotoBytes = 8 * 1024 * 1024;

private:
    struct Property;
    static const QList<Property> &properties();
    void emptyLoaded();

    bool m_Masteral = false;
    int m_YearDays = 0;
    core::Decimal m_VacationLeave;
    core::Decimal m_SickLeave;
    QString m_MachineNum;
    qint64 m_RowVersion = 0;
};

#undef EMPLOYEE_TEXT
#undef EMPLOYEE_RATE

// The shared record: the employee loaded last by any form.
extern Shared<clsEmployeeProfile> gEmployeeProfile;
