/*
 * Looks up pay codes by code and by role, and works out tax by bracket or by column. Two maps
 * carry the catalogue, one from a code to its row and roles and one from a role to its codes;
 * addCode and addRole fill them in either order, and the bucket and 13th-month lists draw on both.
 * The two tax functions compute exactly, round once to two decimals, and return 0 for an amount of
 * zero or less.
 */
#include "database/payroll/ruletables.h"

#include "core/exactamount.h"

#include <algorithm>

namespace payroll {

using core::ExactAmount;

void CodeCatalogue::addCode(const PayCode &code)
{
    // A second row for the same code replaces the first and leaves its roles as they were.
    m_entries[code.code].code = code;
}

void CodeCatalogue::addRole(const QString &role, const QString &code)
{
    QStringList &rolesOfCode = m_entries[code].roles;
    // A repeated pair is dropped, so codesOf lists a code once, in the order added; computeRetro
    // relies on that order when it takes the first code of a role.
    if (rolesOfCode.contains(role))
        return;
    rolesOfCode.append(role);
    m_codesOfRole[role].append(code);
}

const PayCode *CodeCatalogue::find(const QString &code) const
{
    const auto it = m_entries.find(code);
    // A code known by its roles alone has no row: find gives nullptr where info still gives the
    // entry.
    return it == m_entries.cend() || !it->second.code ? nullptr : &*it->second.code;
}

const CodeInfo *CodeCatalogue::info(const QString &code) const
{
    const auto it = m_entries.find(code);
    return it == m_entries.cend() ? nullptr : &it->second;
}

bool CodeInfo::isBucket() const
{
    return hasRole(roles::Thirteenth) || (code && code->reportType == u"O");
}

bool CodeCatalogue::hasRole(const QString &code, const QString &role) const
{
    const auto it = m_entries.find(code);
    return it != m_entries.cend() && it->second.roles.contains(role);
}

QStringList CodeCatalogue::codesOf(const QString &role) const
{
    const auto it = m_codesOfRole.find(role);
    return it == m_codesOfRole.cend() ? QStringList() : it->second;
}

core::Decimal CodeCatalogue::signedAmount(const QString &code, core::Decimal amount) const
{
    const PayCode *c = find(code);
    return c ? signedAmount(*c, amount) : core::Decimal();
}

core::Decimal CodeCatalogue::signedAmount(const PayCode &code, core::Decimal amount)
{
    if (code.payType == u"E")
        return amount;
    if (code.payType == u"D")
        return -amount;
    return {};
}

bool CodeCatalogue::isBucket(const QString &code) const
{
    const CodeInfo *c = info(code);
    return c && c->isBucket();
}

QStringList CodeCatalogue::bucketCodes() const
{
    QStringList codes = codesOf(roles::Thirteenth);
    for (const auto &[code, entry] : m_entries)
        if (entry.code && entry.code->reportType == u"O" && !codes.contains(code))
            codes << code;
    std::sort(codes.begin(), codes.end());
    return codes;
}

QStringList CodeCatalogue::thirteenthMonthCodes() const
{
    QStringList codes = bucketCodes();
    for (const QString &code : codesOf(roles::Basic))
        if (!codes.contains(code))
            codes << code;
    for (const auto &[code, info] : m_entries)
        if (info.code && info.code->in13thMonth && !codes.contains(code))
            codes << code;
    std::sort(codes.begin(), codes.end());
    return codes;
}

core::Decimal AnnualTaxTable::taxOn(core::Decimal taxable) const
{
    if (taxable <= core::Decimal())
        return {};
    const Bracket *bracket = nullptr;
    for (const Bracket &b : brackets) {
        // A bracket starting exactly at the amount does not apply yet: with brackets from 0 and
        // 1,000, an amount of 1,000 is taxed by the first and 1,000.01 by the second.
        if (b.rangeFrom < taxable && (!bracket || b.rangeFrom >= bracket->rangeFrom))
            bracket = &b;
    }
    if (!bracket)
        return {};
    return (ExactAmount::of(bracket->amount) + ExactAmount::of(taxable - bracket->rangeFrom).times(bracket->rate))
        .rounded(2);
}

QString WithholdingTable::rowFor(const QString &taxCode) const
{
    if (levelsByCode.contains(taxCode))
        return taxCode;
    // QHash has no fixed order, so the smallest key is searched for to keep the fallback row the
    // same from run to run.
    QString first;
    for (auto it = levelsByCode.cbegin(); it != levelsByCode.cend(); ++it) {
        if (it.key() == u"MWE")
            continue;
        if (first.isEmpty() || it.key() < first)
            first = it.key();
    }
    return first;
}

core::Decimal WithholdingTable::taxOn(const QString &taxCode, core::Decimal taxable) const
{
    if (taxable <= core::Decimal())
        return {};
    const auto row = levelsByCode.constFind(rowFor(taxCode));
    if (row == levelsByCode.cend())
        return {};
    const std::array<core::Decimal, Columns> &levels = *row;
    int column = -1;
    for (int g = 0; g < Columns; ++g) {
        const std::size_t i = static_cast<std::size_t>(g);
        const bool used = g == 0 || levels[i] > levels[i - 1];
        // The first level that does not rise ends the row. With levels 0, 100, 300, 0 an amount of
        // 300 takes the third column; reading on would let the trailing 0 match and pick the
        // fourth.
        if (!used)
            break;
        if (levels[i] <= taxable)
            column = g;
    }
    if (column < 0)
        return {};
    const std::size_t c = static_cast<std::size_t>(column);
    return (ExactAmount::of(amount[c]) + ExactAmount::of(taxable - levels[c]).times(percentage[c])).rounded(2);
}

} // namespace payroll
