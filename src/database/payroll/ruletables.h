#pragma once

#include "core/decimal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace payroll {

// The attributes of a pay code that the computation reads (tbpBuildPayroll).
struct PayCode {
    QString code;
    QString classType;  // X, A, B, C, D, E, I, L, V, W
    QString taxType;    // X, T, N
    QString payType;    // X, E, D, R, S
    QString workType;   // X, A, C, J, O, N, V, W
    QString reportType; // 'O': other benefits of the 90,000 bucket
    bool in13thMonth = false;
};

// The build file with the roles of tbcPayCodeRole: the computation asks for meanings (roles and
// attributes), never for code numbers.
class CodeCatalogue {
public:
    void addCode(const PayCode &code);
    void addRole(const QString &role, const QString &code);

    // nullptr for a code the build file does not hold.
    const PayCode *find(const QString &code) const;
    bool hasRole(const QString &code, const QString &role) const;
    QStringList codesOf(const QString &role) const;

    // +amount for an earning, -amount for a deduction, 0 for report items and employer shares
    // (and for an unknown code).
    core::Decimal signedAmount(const QString &code, core::Decimal amount) const;
    // A code of the other-benefits bucket: a THIRTEENTH code or a code with report type 'O'.
    bool isBucket(const QString &code) const;

private:
    QHash<QString, PayCode> m_codes;
    QHash<QString, QSet<QString>> m_rolesOfCode;
    QHash<QString, QStringList> m_codesOfRole;
};

// The annual income-tax table of a tax year (tbcTaxTableAnnual, the schedule in force on 12/31).
struct AnnualTaxTable {
    struct Bracket {
        core::Decimal rangeFrom;
        core::Decimal rate;   // of the excess over rangeFrom, a fraction
        core::Decimal amount; // the tax at rangeFrom
    };
    QList<Bracket> brackets; // by rangeFrom

    // T(x): 0 for x <= 0; otherwise, with the last bracket whose rangeFrom is below x,
    // round2(amount + rate x (x - rangeFrom)).
    core::Decimal taxOn(core::Decimal taxable) const;
};

// The rules the period computations read: the codes and their roles, the non-taxable ceiling of
// the 13th month and other benefits, and the annual tax table, all of one tax year.
struct RuleTables {
    CodeCatalogue codes;
    core::Decimal benefitsCeiling;
    AnnualTaxTable annualTable;
};

// Role names of tbcPayCodeRole read by the period computations.
namespace roles {
inline const QString Basic = QStringLiteral("BASIC");
inline const QString Thirteenth = QStringLiteral("THIRTEENTH");
inline const QString WithholdingTax = QStringLiteral("WTAX");
inline const QString TaxRefund = QStringLiteral("TAX_REFUND");
inline const QString DeMinimisExcess = QStringLiteral("DEMINIMIS_EXCESS");
inline const QString Hazard = QStringLiteral("HAZARD");
inline const QString Longevity = QStringLiteral("LONGEVITY");
} // namespace roles

} // namespace payroll
