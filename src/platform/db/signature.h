#pragma once

#include "core/figurebounds.h"
#include "platform/db/rowset.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

// How an argument is bound:
//   Text    as typed (apostrophes and all), NULL as ""
//   Key     a code or key column: trimmed and upper-cased (codes are stored that way)
//   Date    "MM/dd/yyyy" or "M/d/yyyy" (or a QDate) as a date; "", the masks and "N-O-N-E" as NULL
//   Numeric a figure: core::Decimal or a number text ("1,234.50"); "" as 0; other text refused
//   Integer a whole number or its text; "" as 0; other text refused
// A Numeric or Integer argument declares what its figure means (core::Figure): the binder holds it to
// that kind's bound (the column it lands in, its sign, a whole count, hours within a half) and binds
// it as it is stored (an amount to the centavo). A figure beyond its bound is refused with a
// FigureRefusal naming the argument; nothing of the call runs.
//   Flag    "1"/"True"/"1.00" as 1, "0"/"False"/"" as 0; other text refused
//   Switch  a compute switch: as Flag, and "2" (the grey state) as 2
//   Bytes   QByteArray as it is
//   CountText a count kept in a text column (the retro's number of pay periods): trimmed, "" kept
//           as none, anything else a whole number of its kind (core::Figure::Count), refused as a
//           Numeric argument is
enum class ArgType { Text, Key, Date, Numeric, Integer, Flag, Switch, Bytes, CountText };

struct Arg {
    QString name;
    ArgType type = ArgType::Text;
    bool optional = false;  // a trailing argument the caller may leave out
    QVariant defaultValue;  // bound when left out (before conversion by the type)
    core::Figure figure = core::Figure::Whole; // Numeric and Integer: what the figure means
    bool blankIsNull = false; // Numeric: a blank binds NULL ("not given"), not 0
};

// Shorthands for declaring signatures: T("Name"), K("Empnum"), D("PayrollDate"), ..., and
// opt(T("CompanyCode"), "") for an optional trailing argument with its default.
inline Arg T(const QString &name) { return {name, ArgType::Text, false, {}}; }
inline Arg K(const QString &name) { return {name, ArgType::Key, false, {}}; }
inline Arg D(const QString &name) { return {name, ArgType::Date, false, {}}; }
inline Arg N(const QString &name, core::Figure figure) { return {name, ArgType::Numeric, false, {}, figure}; }
inline Arg I(const QString &name, core::Figure figure = core::Figure::Whole)
{
    return {name, ArgType::Integer, false, {}, figure};
}
inline Arg F(const QString &name) { return {name, ArgType::Flag, false, {}}; }
inline Arg S(const QString &name) { return {name, ArgType::Switch, false, {}}; }
inline Arg B(const QString &name) { return {name, ArgType::Bytes, false, {}}; }
inline Arg countText(const QString &name) { return {name, ArgType::CountText, false, {}, core::Figure::Count}; }
// A Numeric argument whose blank means "not given" (the procedure keeps what is stored).
inline Arg blankAsNull(Arg arg)
{
    arg.blankIsNull = true;
    return arg;
}
inline Arg opt(Arg arg, const QVariant &defaultValue = {})
{
    arg.optional = true;
    arg.defaultValue = defaultValue;
    return arg;
}

// Result columns: col("Empnum"), col("PayrollDate", ColumnType::Date), ...
inline Column col(const QString &label, ColumnType type = ColumnType::Text) { return {label, type}; }

// A procedure or named statement: its exact name, its arguments in call order, and its result
// columns (labels and positions are part of the contract with the callers).
struct Signature {
    QString name;
    QList<Arg> args;
    QList<Column> outputs;
    QString owner; // the subsystem that owns it, e.g. "session"

    int minArity() const;
    int maxArity() const { return static_cast<int>(args.size()); }
};

} // namespace db
