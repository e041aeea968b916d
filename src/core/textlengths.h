#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace core {

// The most characters a stored text may hold, by its column: what the printed forms and agency
// files carry whole (the last, first, middle and maiden names: 30, as PhilHealth's member lines
// hold them; the TIN, SSS, PhilHealth and Pag-IBIG numbers as the agencies' files take them), the
// employee file's own box limit (Employee # 10, Title 30), a family member's name and occupation,
// a code table's description and the company name as a line of a report holds them. The columns are
// TEXT, so this is the only limit there is; boxes and the saves both keep to it.
struct TextLength {
    QString column;
    QString caption; // the box's name as the clerk sees it
    int length = 0;
};

// The limit of a column (its name compared without regard to case); nullopt when none is set.
std::optional<TextLength> textLengthOf(QStringView column);

// "<caption> is longer than <length> characters." for a text over its column's limit; "" when the
// text fits or the column has no limit.
QString textLengthRefusal(QStringView column, const QString &text);

} // namespace core
