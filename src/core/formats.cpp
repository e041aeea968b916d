/*
 * Turns amounts, rates, names, codes and addresses into the texts that are shown or compared, and
 * answers small calendar and path questions. The number routines work through Decimal, so rounding
 * is done on decimal digits and not on binary fractions. The payroll date source is the one piece
 * of shared state: GetMonthDays consults it only when the year text is empty and its caller passes
 * no function, so it has to be installed before such a call.
 */
#include "core/formats.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/numbers.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace core {

QString FormatAmount(QString &text, int mode)
{
    if (text.isEmpty())
        text = QStringLiteral("0");
    // The cast picks the const overload; without it the call would resolve to this same function
    // and recurse without end.
    return FormatAmount(static_cast<const QString &>(text), mode);
}

QString FormatNumberPattern(const QString &number, const QString &pattern)
{
    const int point = static_cast<int>(pattern.indexOf(u'.'));
    const QStringView integerPart = point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const int decimals = point < 0 ? 0 : static_cast<int>(pattern.size()) - point - 1;
    const bool grouping = integerPart.contains(u',');
    const int minimumDigits = static_cast<int>(integerPart.count(u'0'));
    // Rounding to the picture's places happens here, before the sign is tested, so -0.001 in
    // "0.00" has become zero by then and gets no minus.
    const Decimal value = Decimal::parse(number, decimals).value_or(Decimal());
    QString text = value.abs().toString(decimals, false);
    QString whole = point < 0 ? text : text.left(text.indexOf(u'.'));
    const QString fraction = decimals > 0 ? text.mid(text.indexOf(u'.')) : QString();
    if (whole == u"0" && minimumDigits == 0)
        whole.clear();
    while (whole.size() < minimumDigits)
        whole.prepend(u'0');
    if (grouping) {
        // Works from the right, so that an inserted comma doesn't shift the places still to come:
        // 1234567 gets one at 4, then at 1, giving "1,234,567". Stopping at 0 keeps a comma from
        // the front of "123".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    const bool negative = value < Decimal();
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

QString FormatAmount(const QString &text, int mode)
{
    const int decimals = mode == 3 ? 4 : 2;
    const auto value = Decimal::parse(text.isEmpty() ? QStringView(u"0") : QStringView(text), decimals);
    if (!value)
        return QStringLiteral("0.00");
    switch (mode) {
    case 1:
        return value->toString(2, false);
    case 2:
        return value->toString(2, true);
    case 3:
        return value->toString(4, true);
    default:
        return {};
    }
}

QString FormatPersonName(int mode, const QString &first, const QString &middle, const QString &last)
{
    const QString initial = middle.trimmed().left(1);
    switch (mode) {
    case 1:
        return last + QStringLiteral(", ") + first + (initial.isEmpty() ? QString() : u' ' + initial + u'.');
    case 2:
        return first + (initial.isEmpty() ? QString() : u' ' + initial + u'.') + u' ' + last;
    default:
        return {};
    }
}

QString codeKey(const QString &code)
{
    return code.trimmed().toUpper();
}

QString SortNameOf(const QString &last, const QString &first, const QString &middle)
{
    // The outer trim drops the blank left behind when there is no middle name, so "Cruz", "Ana",
    // "" gives "CRUZ, ANA".
    return (last.trimmed() + QStringLiteral(", ") + first.trimmed() + u' ' + middle.trimmed()).trimmed().toUpper();
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

namespace {

std::function<QString()> &activePayrollDateSource()
{
    // A local static is built on first use, so the source can be installed whatever the order in
    // which the program's static objects start.
    static std::function<QString()> source;
    return source;
}

} // namespace

void SetActivePayrollDateSource(std::function<QString()> source)
{
    activePayrollDateSource() = std::move(source);
}

int GetMonthDays(int month, QString &year, const std::function<QString()> &payrollDate)
{
    // Runs before the month is checked, so the caller's year is filled in even for a month that
    // then gives 0. If there is no source, or its date can't be read, the year stays empty.
    if (year.isEmpty()) {
        const std::function<QString()> &dateOf = payrollDate ? payrollDate : activePayrollDateSource();
        if (dateOf) {
            if (const auto date = parseDateText(dateOf()))
                year = QString::number(date->year());
        }
    }
    if (month < 1 || month > 12)
        return 0;
    int y = 0;
    // A whole date is tried first, then a bare number. A text that is neither throws for February
    // alone; for the other months y stays 0, which DaysInMonth doesn't look at.
    if (const auto date = parseDateText(year)) {
        y = date->year();
    } else if (const auto number = readInteger(year)) {
        y = static_cast<int>(*number);
    } else if (month == 2) {
        throw std::invalid_argument("GetMonthDays: the year is not a year or a date: '"
                                    + year.toStdString() + "'");
    }
    return DaysInMonth(month, y);
}

int QuarterOfMonth(int month)
{
    if (month < 1 || month > 12)
        return 0;
    // Integer division groups the months by three: month 3 gives 2 / 3 + 1 = 1, month 4 gives 3 /
    // 3 + 1 = 2.
    return (month - 1) / 3 + 1;
}

bool PathExists(const QString &path, long attributes)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    const bool foldersToo = (attributes & 16) != 0;
    const QFileInfo info(trimmed);
    const QString name = info.fileName();
    if (name.contains(u'*') || name.contains(u'?')) {
        QDir dir = info.dir();
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
        // Without NoDotAndDotDot the entries "." and ".." would match "*", and an empty folder
        // would seem to hold something.
        if (foldersToo)
            filters |= QDir::Dirs | QDir::NoDotAndDotDot;
        return !dir.entryList({name}, filters).isEmpty();
    }
    if (!info.exists())
        return false;
    return info.isFile() || (foldersToo && info.isDir());
}

QString formatAmountNoLeadingZero(const Decimal &value)
{
    return FormatNumberPattern(value.toPlainText(), QStringLiteral("###,###.00"));
}

QString PercentText(const Decimal &rate)
{
    QString text = rate.toString(Decimal::Scale);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    // Moves the point by cutting the text: "0.0125" gives the whole part "0" + "01" and the
    // fraction "25", which the loops below strip to "1" and "25", so "1.25". One digit of the
    // whole part is kept, so that zero shows as "0".
    QString whole = text.left(point) + text.mid(point + 1, 2);
    QString fraction = text.mid(point + 3);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString percent = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    return negative && percent != u"0" ? u'-' + percent : percent;
}

QString composeAddress(const QString &street, const QString &barangay, const QString &zipDescription)
{
    QString address = street;
    if (!barangay.isEmpty())
        address += QStringLiteral(", ");
    address += barangay;
    if (zipDescription != u"UNKNOWN")
        address += QStringLiteral(", ") + zipDescription;
    return address;
}

} // namespace core
