#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace core {

// The most characters a stored text may hold, by its column. Every text column of the payroll
// database has its length here, declared once: the boxes take it as their limit, and the database
// refuses a longer text in any save (the checks a migration step makes from this list). The columns
// are TEXT on both databases, so this list is the only limit there is.
//
// A column name means the same everywhere (Empnum, Lastname, Remarks ...); where one table's column
// of a shared name holds more or less, an entry "table.column" overrides it for that table.
// What the printed forms and agency files carry whole sets a length where they do (the names: 30,
// as PhilHealth's member lines hold them; the government numbers as the agencies' files take them,
// with their dashes); the boxes' own limits where the windows give them (Employee # 10, Title 30,
// a loan's reference 25 and remarks 200, a leave's remarks 500, a longevity step's remarks 1000);
// elsewhere what a line of a report holds. Texts the program writes itself (audit details, disk
// lines, keys of work rows) have lengths no save of the program comes near.
struct TextLength {
    QString column;  // "Lastname", or "tbpEmployeeStore.Remarks" for one table
    QString caption; // the box's name as the clerk sees it
    int length = 0;
};

// The limit of a column (its name compared without regard to case): the table's own entry first,
// then the column's; nullopt when none is declared.
std::optional<TextLength> textLengthOf(QStringView column);
std::optional<TextLength> textLengthOf(QStringView table, QStringView column);

// Every declared length, for the checks of the database.
const QList<TextLength> &textLengths();

// "<caption> is longer than <length> characters." for a text over its column's limit; "" when the
// text fits or the column has no limit.
QString textLengthRefusal(QStringView column, const QString &text);
QString textLengthRefusal(QStringView table, QStringView column, const QString &text);

// The refusal of a text over its column's limit, when the text itself is not at hand (the database
// refused it): "<caption> is longer than <length> characters. Nothing was saved."
QString textLengthRefusalOf(QStringView table, QStringView column);

} // namespace core
