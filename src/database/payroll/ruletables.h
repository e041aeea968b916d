#pragma once

#include "core/decimal.h"

#include <QHash>

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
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
    // What the half-month run reads besides.
    core::Decimal rate{};     // multiplier; union dues fraction
    core::Decimal addRate1{}; // the part of a day-type code a monthly-paid employee still gets
    core::Decimal maximum{};  // cap; monthly de minimis ceiling of a non-taxable earning
    core::Decimal minimum{};  // minimum net pay (code 401)
    QString payScheme = QStringLiteral("B"); // B both halves, F first, S second
    bool active = true;
    // Applicability filters ('' = every employee).
    QString department{};
    QString position{};
    QString section{};
    QString employmentNature{};
    QString salaryScheme{};
    QString employmentType{};
};

// The build file with the roles of tbcPayCodeRole: the computation asks for meanings (roles and
// attributes), never for code numbers.
// What the catalogue knows of one code: its build-file row, when it has one, and its roles.
struct CodeInfo {
    std::optional<PayCode> code;
    QStringList roles;

    bool hasRole(const QString &role) const { return roles.contains(role); }
    // A code of the other-benefits bucket: a THIRTEENTH code or a code with report type 'O'.
    bool isBucket() const;
};

class CodeCatalogue {
public:
    void addCode(const PayCode &code);
    void addRole(const QString &role, const QString &code);

    // nullptr for a code the build file does not hold.
    const PayCode *find(const QString &code) const;
    // All of it in one look-up (for the loops over a year's lines); nullptr for a code with neither
    // a row nor a role.
    const CodeInfo *info(const QString &code) const;
    bool hasRole(const QString &code, const QString &role) const;
    QStringList codesOf(const QString &role) const;

    // +amount for an earning, -amount for a deduction, 0 for report items and employer shares
    // (and for an unknown code).
    core::Decimal signedAmount(const QString &code, core::Decimal amount) const;
    static core::Decimal signedAmount(const PayCode &code, core::Decimal amount);
    // A code of the other-benefits bucket: a THIRTEENTH code or a code with report type 'O'.
    bool isBucket(const QString &code) const;
    // Every code isBucket() holds for, sorted.
    QStringList bucketCodes() const;
    // Every code whose year lines the 13th month reads, sorted: those its basic counts (In13thMonth),
    // the basic pay's (the latest half paid) and the other benefits' bucket (its taxable part).
    QStringList thirteenthMonthCodes() const;

private:
    // A run looks codes up a few hundred times per employee: a code's few characters are hashed
    // as they are, without a seed.
    struct CodeHash {
        std::size_t operator()(const QString &text) const noexcept
        {
            std::size_t h = 14695981039346656037ULL;
            for (const QChar ch : text) {
                h ^= ch.unicode();
                h *= 1099511628211ULL;
            }
            return h;
        }
    };
    std::unordered_map<QString, CodeInfo, CodeHash> m_entries;
    std::unordered_map<QString, QStringList, CodeHash> m_codesOfRole;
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

// An SSS bracket (tbcSSSTable) of the schedule in force.
struct SssBracket {
    core::Decimal rangeFrom;
    core::Decimal rangeTo;
    core::Decimal personalShare;
    core::Decimal employerShare;
    core::Decimal personalMpf;
    core::Decimal employerMpf;
    core::Decimal ecc;
    core::Decimal salaryCredit;
};

// A PhilHealth bracket (tbcMedicareTable): a premium rate of the salary, or fixed shares.
struct MedicareBracket {
    core::Decimal rangeFrom;
    core::Decimal rangeTo;
    core::Decimal personalShare;
    core::Decimal employerShare;
    core::Decimal premiumRate;
};

// A Pag-IBIG bracket (tbcPagibigTable).
struct PagibigBracket {
    core::Decimal rangeFrom;
    core::Decimal rangeTo;
    core::Decimal personalRate;
    core::Decimal employerRate;
    core::Decimal fundSalaryCap;
};

// The withholding table of one pay cycle and schedule: the column levels of each tax code
// (tbcTaxTable) and the fixed tax and rate of each column (tbcTaxRange).
struct WithholdingTable {
    static constexpr int Columns = 8;
    QHash<QString, std::array<core::Decimal, Columns>> levelsByCode; // by tax code
    std::array<core::Decimal, Columns> amount{};
    std::array<core::Decimal, Columns> percentage{};

    bool isEmpty() const { return levelsByCode.isEmpty(); }
    // The tax code whose row applies: the code itself, else the first code other than "MWE" (in
    // code order); empty when the table has no row at all.
    QString rowFor(const QString &taxCode) const;
    // T(x) with the row of `taxCode` (as rowFor): the last used column whose level is at most x,
    // round2(amount + percentage x (x - level)). A column is used when it is the first or its
    // level is above the level before it. 0 for x <= 0.
    core::Decimal taxOn(const QString &taxCode, core::Decimal taxable) const;
};

// The rules the computations read: the codes and their roles, the non-taxable ceiling of the 13th
// month and other benefits and the annual tax table of the tax year; for the half-month run, the
// contribution and withholding tables in force on the run date.
struct RuleTables {
    CodeCatalogue codes;
    core::Decimal benefitsCeiling;
    AnnualTaxTable annualTable;

    QList<SssBracket> sss;
    QList<MedicareBracket> medicare;
    QList<PagibigBracket> pagibig;
    QHash<QString, WithholdingTable> withholding; // by pay cycle ('S', 'M')
    // The pay-cycle codes (tbcPayCycle) a salary scheme may name; empty when not read.
    QSet<QString> payCycles;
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
inline const QString RetroCba = QStringLiteral("RETRO_CBA");
inline const QString Absence = QStringLiteral("ABSENCE");
inline const QString AbsenceAllowance = QStringLiteral("ABSENCE_ALLOWANCE");
inline const QString SssEE = QStringLiteral("SSS_EE");
inline const QString SssMpfEE = QStringLiteral("SSS_MPF_EE");
inline const QString SssER = QStringLiteral("SSS_ER");
inline const QString SssMpfER = QStringLiteral("SSS_MPF_ER");
inline const QString SssEC = QStringLiteral("SSS_EC");
inline const QString PhicEE = QStringLiteral("PHIC_EE");
inline const QString PhicER = QStringLiteral("PHIC_ER");
inline const QString HdmfEE = QStringLiteral("HDMF_EE");
inline const QString HdmfER = QStringLiteral("HDMF_ER");
inline const QString Union = QStringLiteral("UNION");
inline const QString UnionAgency = QStringLiteral("UNION_AGENCY");
inline const QString Pera = QStringLiteral("PERA");
inline const QString Receivables = QStringLiteral("RECEIVABLES");
inline const QString SalaryHold = QStringLiteral("SALARY_HOLD");
inline const QString MinNetPay = QStringLiteral("MIN_NETPAY");
inline const QString RateSet2 = QStringLiteral("RATESET2");
inline const QString RateSet3 = QStringLiteral("RATESET3");
inline const QString RateSetRle = QStringLiteral("RATESET_RLE");
inline const QString RateSetRleOver = QStringLiteral("RATESET_RLEOVER");
} // namespace roles

} // namespace payroll
