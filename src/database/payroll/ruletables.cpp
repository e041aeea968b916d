#include "database/payroll/ruletables.h"

#include "core/exactamount.h"

#include <algorithm>

namespace payroll {

using core::ExactAmount;

void CodeCatalogue::addCode(const PayCode &code)
{
    m_codes.insert(code.code, code);
}

void CodeCatalogue::addRole(const QString &role, const QString &code)
{
    QSet<QString> &rolesOfCode = m_rolesOfCode[code];
    if (rolesOfCode.contains(role))
        return;
    rolesOfCode.insert(role);
    m_codesOfRole[role].append(code);
}

const PayCode *CodeCatalogue::find(const QString &code) const
{
    const auto it = m_codes.constFind(code);
    return it == m_codes.cend() ? nullptr : &it.value();
}

bool CodeCatalogue::hasRole(const QString &code, const QString &role) const
{
    const auto it = m_rolesOfCode.constFind(code);
    return it != m_rolesOfCode.cend() && it->contains(role);
}

QStringList CodeCatalogue::codesOf(const QString &role) const
{
    return m_codesOfRole.value(role);
}

core::Decimal CodeCatalogue::signedAmount(const QString &code, core::Decimal amount) const
{
    const PayCode *c = find(code);
    if (!c)
        return {};
    if (c->payType == u"E")
        return amount;
    if (c->payType == u"D")
        return -amount;
    return {};
}

bool CodeCatalogue::isBucket(const QString &code) const
{
    if (hasRole(code, roles::Thirteenth))
        return true;
    const PayCode *c = find(code);
    return c && c->reportType == u"O";
}

QStringList CodeCatalogue::bucketCodes() const
{
    QStringList codes = codesOf(roles::Thirteenth);
    for (auto it = m_codes.cbegin(); it != m_codes.cend(); ++it)
        if (it->reportType == u"O" && !codes.contains(it.key()))
            codes << it.key();
    std::sort(codes.begin(), codes.end());
    return codes;
}

core::Decimal AnnualTaxTable::taxOn(core::Decimal taxable) const
{
    if (taxable <= core::Decimal())
        return {};
    const Bracket *bracket = nullptr;
    for (const Bracket &b : brackets) {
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
