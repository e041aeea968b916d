/*
 * Turns the loosely typed values of a call into the types its signature declares, before the
 * call's statement runs. bindArguments checks how many values came, fills in defaults and passes
 * each one to bindArgument, which picks a converter by the declared type. Blank input becomes the
 * type's own "none" (an empty text, zero or a null); input that cannot be read ends the binding
 * with an exception. refuse throws a plain DbError, boundFigure a FigureRefusal whose text is
 * meant for the user. Nothing is remembered between calls.
 */
#include "platform/db/binder.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/figurebounds.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "platform/db/calls.h"

namespace db {

namespace {

// The index counts from 0 here and is printed from 1. Argument name, expectation and value go into
// a single arg() call, so a "%4" inside the caller's value is not taken for a placeholder.
[[noreturn]] void refuse(const Signature &signature, int index, const char *what, const QVariant &value)
{
    const Arg &arg = signature.args.at(index);
    throw DbError(QStringLiteral("%1: argument %2 (%3) is not %4: '%5'")
                      .arg(signature.name)
                      .arg(index + 1)
                      .arg(arg.name, QString::fromLatin1(what), value.toString())
                      .toStdString());
}

// In Qt 6 a QVariant built from a null QString or an invalid QDate does not itself report null, so
// the date, number and count binders test again for empty text or an invalid date.
bool isNullish(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool isAmount(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<core::Decimal>();
}

QVariant bindDate(const Signature &signature, int index, const QVariant &value)
{
    // An amount is refused by its type, ahead of the null test, and never reaches the text parsing
    // below.
    if (isAmount(value))
        refuse(signature, index, "a date", value);
    if (isNullish(value))
        return nullDate();
    QDate date;
    if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.typeId() == QMetaType::QDateTime) {
        // Only the calendar day is kept; the time of day is dropped without a refusal.
        date = value.toDateTime().date();
    } else {
        const QString text = value.toString().trimmed();
        // The blank masks of a date box count as no date, like an empty text, so they must be
        // caught before the parser would refuse them.
        if (text.isEmpty() || text == u"__/__/____" || text == u"--/--/----" || text == u"N-O-N-E")
            return nullDate();
        const auto parsed = core::parseDateText(text);
        if (!parsed)
            refuse(signature, index, "a date", value);
        date = *parsed;
    }
    // 01/01/1900 is what an empty date became in the old database; it means no date.
    if (!date.isValid() || date == QDate(1900, 1, 1))
        return nullDate();
    return QVariant(date);
}

// The figure as its kind keeps it, or a refusal naming the argument.
core::Decimal boundFigure(const Signature &signature, int index, const core::FigureReading &reading,
                          const QString &shown, core::FigureColumn column = core::FigureColumn::Numeric)
{
    const Arg &arg = signature.args.at(index);
    if (reading.ok())
        return reading.value;
    throw FigureRefusal(core::figureRefusal(arg.figure, reading.fault, core::plainName(arg.name), shown, column), arg.name);
}

// A blank becomes zero, or NULL where the argument is declared blankIsNull. An amount is checked
// as it is; whole numbers and texts are read from their text, so one set of figure rules covers
// them all.
QVariant bindNumeric(const Signature &signature, int index, const QVariant &value)
{
    const Arg &arg = signature.args.at(index);
    const QVariant blank = arg.blankIsNull ? QVariant() : QVariant::fromValue(core::Decimal());
    if (isNullish(value))
        return blank;
    if (isAmount(value)) {
        const core::Decimal figure = value.value<core::Decimal>();
        const core::FigureReading reading = core::checkFigure(arg.figure, figure);
        // The figure's text is only written for a refusal.
        if (reading.ok())
            return QVariant::fromValue(reading.value);
        return QVariant::fromValue(boundFigure(signature, index, reading, figure.toPlainText()));
    }
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong) {
        // A whole number beyond what a figure holds reads as too large, as its text would.
        const core::FigureReading reading = core::readFigure(arg.figure, value.toString());
        return QVariant::fromValue(boundFigure(signature, index, reading, value.toString()));
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return blank;
    core::FigureReading reading = core::readFigure(arg.figure, text);
    // Unreadable text is a DbError from refuse; the remaining faults, such as a figure too large,
    // reach boundFigure and become a FigureRefusal.
    if (reading.fault == core::FigureFault::NotANumber)
        refuse(signature, index, "a number", value);
    // A text sent to a call is a figure as a caller holds it (a computed rate, a loaded value), kept to
    // the places its column keeps; a clerk's typed figure is refused by its box before it is sent.
    if (reading.fault == core::FigureFault::TooManyDecimals)
        reading = core::checkFigure(arg.figure, reading.value);
    return QVariant::fromValue(boundFigure(signature, index, reading, text));
}

// Each accepted type is first written as text and read by readFigure, so the column's range is
// checked in one place. Null and blank both bind as 0, never as NULL.
QVariant bindInteger(const Signature &signature, int index, const QVariant &value)
{
    const Arg &arg = signature.args.at(index);
    if (isNullish(value))
        return QVariant(qint64(0));
    QString text;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        text = value.toString();
        break;
    case QMetaType::Bool:
        // QVariant would write a bool as "true" or "false", which is no number, so the digit is
        // written here.
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default:
        text = value.typeId() == qMetaTypeId<core::Decimal>() ? value.value<core::Decimal>().toPlainText()
                                                              : value.toString();
        break;
    }
    if (text.trimmed().isEmpty())
        return QVariant(qint64(0));
    // An INTEGER column: what it holds on PostgreSQL (four bytes) holds on both databases.
    const core::FigureReading reading = core::readFigure(arg.figure, text, core::FigureColumn::Integer);
    // These two faults share one wording; a number out of range goes on to boundFigure and its
    // user text.
    if (reading.fault == core::FigureFault::NotANumber || reading.fault == core::FigureFault::NotWhole)
        refuse(signature, index, "a whole number", value);
    // units() counts in steps of 1/Unit, so dividing by Unit gives back the whole number: 12 is
    // held as 12 * Unit and comes out as 12.
    return QVariant(static_cast<qint64>(
        boundFigure(signature, index, reading, text, core::FigureColumn::Integer).units() / core::Decimal::Unit));
}

// A count kept in a text column: blank stays an empty text instead of becoming 0, so "not given"
// and "zero" remain distinct. Any fault, unreadable text included, leaves through boundFigure as a
// FigureRefusal.
QVariant bindCountText(const Signature &signature, int index, const QVariant &value)
{
    const QString text = isNullish(value) ? QString() : value.toString().trimmed();
    if (text.isEmpty())
        return QVariant(QString());
    const core::FigureReading reading = core::readFigure(signature.args.at(index).figure, text);
    return QVariant(boundFigure(signature, index, reading, text).toString(0));
}

// With grey the third state 2 is accepted as well: an int 2 binds as 2 for a Switch and is refused
// for a Flag. Null binds as 0.
QVariant bindFlag(const Signature &signature, int index, const QVariant &value, bool grey)
{
    if (isAmount(value))
        refuse(signature, index, grey ? "a switch (0, 1 or 2)" : "a flag (0 or 1)", value);
    if (isNullish(value))
        return QVariant(0);
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    // Just these two integer types are compared as numbers; other types are judged by their text
    // in flagToBit.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const qint64 v = value.toLongLong();
        if (v == 0 || v == 1 || (grey && v == 2))
            return QVariant(static_cast<int>(v));
        refuse(signature, index, grey ? "a switch (0, 1 or 2)" : "a flag (0 or 1)", value);
    }
    const auto bit = core::flagToBit(value.toString(), grey);
    if (!bit)
        refuse(signature, index, grey ? "a switch (0, 1 or 2)" : "a flag (0 or 1)", value);
    return QVariant(*bit);
}

} // namespace

// A null variant that still carries the QDate type: Db::toDriver relies on that type to send
// PostgreSQL a null date and SQLite a null text.
QVariant nullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

// Text and Key turn null into an empty text, since the empty text is the stored "none". Key also
// passes through codeKey, so codes bind in their key form.
QVariant bindArgument(const Signature &signature, int index, const QVariant &value)
{
    const Arg &arg = signature.args.at(index);
    switch (arg.type) {
    case ArgType::Text:
        return QVariant(isNullish(value) ? QString() : value.toString());
    case ArgType::Key:
        return QVariant(isNullish(value) ? QString() : core::codeKey(value.toString()));
    case ArgType::Date:
        return bindDate(signature, index, value);
    case ArgType::Numeric:
        return bindNumeric(signature, index, value);
    case ArgType::Integer:
        return bindInteger(signature, index, value);
    case ArgType::Flag:
        return bindFlag(signature, index, value, false);
    case ArgType::Switch:
        return bindFlag(signature, index, value, true);
    case ArgType::Bytes:
        return QVariant(value.toByteArray());
    case ArgType::CountText:
        return bindCountText(signature, index, value);
    }
    // Reached only by a type that has no case above; the value then passes through unconverted.
    return value;
}

QVariantList bindArguments(const Signature &signature, const QVariantList &values)
{
    const int count = static_cast<int>(values.size());
    if (count < signature.minArity() || count > signature.maxArity()) {
        const QString expected = signature.minArity() == signature.maxArity()
                                     ? QString::number(signature.maxArity())
                                     : QStringLiteral("%1 to %2").arg(signature.minArity()).arg(signature.maxArity());
        throw DbError(QStringLiteral("%1: takes %2 argument(s), was given %3")
                          .arg(signature.name, expected)
                          .arg(count)
                          .toStdString());
    }
    QVariantList bound;
    bound.reserve(signature.args.size());
    // The result has one entry per declared argument, however many were passed. With four declared
    // and three given, the fourth takes its default, which is converted and checked like a passed
    // value.
    for (int i = 0; i < signature.args.size(); ++i)
        bound << bindArgument(signature, i, i < count ? values.at(i) : signature.args.at(i).defaultValue);
    return bound;
}

} // namespace db

