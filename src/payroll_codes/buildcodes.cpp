/*
 * Works out the next payroll code by reading the stored codes into a list and scanning it for the
 * highest number.
 */
#include "payroll_codes/buildcodes.h"

#include "platform/db/calls.h"

QString NextBuildCode(const QStringList &storedCodes)
{
    qint64 highest = 0;
    for (const QString &code : storedCodes) {
        const QString c = code.trimmed();
        // At most fifteen digits always fit a qint64, so the conversion below cannot overflow;
        // longer codes are passed over.
        if (c.isEmpty() || c.size() > 15)
            continue;
        bool digitsOnly = true;
        for (const QChar ch : c)
            digitsOnly = digitsOnly && ch >= u'0' && ch <= u'9';
        if (digitsOnly)
            highest = std::max(highest, c.toLongLong());
    }
    return QString::number(highest + 1).rightJustified(3, u'0');
}

QString NextBuildCode()
{
    const db::Rowset r = db::calls().call(QStringLiteral("build.codes"));
    QStringList codes;
    for (int i = 0; i < r.size(); ++i)
        codes << r.text(i, 0);
    return NextBuildCode(codes);
}
