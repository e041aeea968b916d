#pragma once

#include "platform/lookup/lookupmember.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The look-up component: the pick lists and code descriptions of the code tables, one member per
// list. Start-up creates one (gPayrollBuild) once the user has logged in; forms call its members:
//
//   if (gPayrollBuild->objEmployee().ShowList("", true, "", 0, gUserCode, true, gCompanyCode))
//       open(gPayrollBuild->objEmployee().Code(), gPayrollBuild->objEmployee().Name());
//   label->setText(gPayrollBuild->objdepartment().GetItem(code));   // or "UNKNOWN"
//
// The members read the database through db::calls() (the login's connection). Tests build one
// from scripted members (tests/support/fakelookup.h).
class clsPayrollBuild {
public:
    using MemberFactory = std::function<std::shared_ptr<lookup::LookupMember>(const QString &memberName)>;

    // The real look-up lists.
    clsPayrollBuild();
    // Members made by `factory`, one per name of memberNames().
    explicit clsPayrollBuild(const MemberFactory &factory);
    ~clsPayrollBuild();
    clsPayrollBuild(const clsPayrollBuild &) = delete;
    clsPayrollBuild &operator=(const clsPayrollBuild &) = delete;

    // Taken as start-up calls them. The lists use the login's connection, so the connection text
    // (which never holds a password) and the options change nothing.
    void InitConnection(const QString &connectionString);
    void SetOptions(int option1, int option2, int option3);

    // The 35 members, by name.
    static const QStringList &memberNames();
    // A member by its name; throws std::invalid_argument for a name that is none.
    lookup::LookupMember &member(const QString &name);

    lookup::LookupMember &objEmployee() { return member(QStringLiteral("objEmployee")); }
    lookup::LookupMember &objdepartment() { return member(QStringLiteral("objdepartment")); }
    lookup::LookupMember &objPosition() { return member(QStringLiteral("objPosition")); }
    lookup::LookupMember &objPayCycle() { return member(QStringLiteral("objPayCycle")); }
    lookup::LookupMember &objBuildPayroll() { return member(QStringLiteral("objBuildPayroll")); }
    lookup::LookupMember &objRepGroup() { return member(QStringLiteral("objRepGroup")); }
    lookup::LookupMember &objGender() { return member(QStringLiteral("objGender")); }
    lookup::LookupMember &objCivilStatus() { return member(QStringLiteral("objCivilStatus")); }
    lookup::LookupMember &objzipcode() { return member(QStringLiteral("objzipcode")); }
    lookup::LookupMember &objLoanCode() { return member(QStringLiteral("objLoanCode")); }
    lookup::LookupMember &objInsureCode() { return member(QStringLiteral("objInsureCode")); }
    lookup::LookupMember &objEarningCode() { return member(QStringLiteral("objEarningCode")); }
    lookup::LookupMember &objDeductCode() { return member(QStringLiteral("objDeductCode")); }
    lookup::LookupMember &objAllowCode() { return member(QStringLiteral("objAllowCode")); }
    lookup::LookupMember &objEmployeeStatus() { return member(QStringLiteral("objEmployeeStatus")); }
    lookup::LookupMember &objEmployType() { return member(QStringLiteral("objEmployType")); }
    lookup::LookupMember &objEmployMode() { return member(QStringLiteral("objEmployMode")); }
    lookup::LookupMember &objSerRemarks() { return member(QStringLiteral("objSerRemarks")); }
    lookup::LookupMember &objLeaveCode() { return member(QStringLiteral("objLeaveCode")); }
    lookup::LookupMember &objSectionCode() { return member(QStringLiteral("objSectionCode")); }
    lookup::LookupMember &objBloodType() { return member(QStringLiteral("objBloodType")); }
    lookup::LookupMember &objReligion() { return member(QStringLiteral("objReligion")); }
    lookup::LookupMember &objNationality() { return member(QStringLiteral("objNationality")); }
    lookup::LookupMember &objIQRating() { return member(QStringLiteral("objIQRating")); }
    lookup::LookupMember &objSkill() { return member(QStringLiteral("objSkill")); }
    lookup::LookupMember &objOffense() { return member(QStringLiteral("objOffense")); }
    lookup::LookupMember &objTaxCode() { return member(QStringLiteral("objTaxCode")); }
    lookup::LookupMember &objRelationship() { return member(QStringLiteral("objRelationship")); }
    lookup::LookupMember &objCompany() { return member(QStringLiteral("objCompany")); }
    lookup::LookupMember &objbank() { return member(QStringLiteral("objbank")); }
    lookup::LookupMember &objRemitCode() { return member(QStringLiteral("objRemitCode")); }
    lookup::LookupMember &objworkingcode() { return member(QStringLiteral("objworkingcode")); }
    lookup::LookupMember &objHoliday() { return member(QStringLiteral("objHoliday")); }
    lookup::LookupMember &objContactType() { return member(QStringLiteral("objContactType")); }
    lookup::LookupMember &objSchool() { return member(QStringLiteral("objSchool")); }

private:
    QHash<QString, std::shared_ptr<lookup::LookupMember>> m_members;
};
