/*
 * Lists the pay codes whose days cannot share a calendar day, and words the refusal when their
 * total exceeds the period. An empty refusal means the total fits.
 */
#include "core/daysoftheirown.h"

namespace core {

QStringList daysOfTheirOwn(bool paidByTheDay)
{
    QStringList codes{QStringLiteral("034"), QStringLiteral("022"), QStringLiteral("023"), QStringLiteral("030"),
                      QStringLiteral("031"), QStringLiteral("002"), QStringLiteral("800"), QStringLiteral("801")};
    if (paidByTheDay)
        codes.prepend(QStringLiteral("001"));
    return codes;
}

QString daysTogetherRefusal(const QStringList &names, const Decimal &total, int periodDays)
{
    // A full period is allowed: 15.00 days in 15 pass, 15.50 do not.
    if (total <= Decimal::fromInt(periodDays))
        return {};
    // Three names read "A, B and C"; one stands alone, and an empty list gives an empty name.
    const QString named = names.size() <= 1 ? names.value(0)
                                            : names.mid(0, names.size() - 1).join(QStringLiteral(", "))
                                                  + QStringLiteral(" and ") + names.constLast();
    return QStringLiteral("%1 days are %2 days together, more than the %3 days of the period; no two of them fall on "
                          "the same day.")
        .arg(named, total.toString(2, true))
        .arg(periodDays);
}

} // namespace core
