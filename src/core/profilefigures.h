#pragma once

#include "core/figurebounds.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace core {

// What a figure of the company profile means, by its column: the one list the profile window reads
// its boxes by and the profile's save binds them by. `aboveZero`: a working-time factor every rate
// is divided by (the days of a year and hours of a day, the regular ones and the probationary
// ones), which the window refuses at 0 or empty. `notEmpty`: a figure the save stores as a bare
// number, which has no value when its box is empty (the probationary days of a month; 0 is a
// value, an empty box is not).
struct ProfileFigure {
    Figure kind;
    bool aboveZero = false;
    bool notEmpty = false;
};

// The figure a profile column holds; none for a column that holds no figure ("CompanyName").
std::optional<ProfileFigure> profileFigure(QStringView column);

// What is wrong with `text` typed for the profile column, named by `caption`: its kind's refusal
// (figureRefusal), "Days per Year must be more than 0: 0" or "Day per Month is empty: type 0 for
// none.". "" when it fits or the column holds no figure.
QString profileFigureRefusal(QStringView column, const QString &caption, const QString &text);

} // namespace core
