/*
 * Ties profile columns to the kind of figure they hold and to their rules on zero and empty, and
 * words the refusal of a typed text from that table.
 */
#include "core/profilefigures.h"

namespace core {

namespace {

struct Entry {
    const char *column;
    ProfileFigure figure;
};

// Names are matched exactly, letter case included. A column without a row here is not checked at
// all, since profileFigureRefusal answers "" for it.
constexpr Entry kProfileFigures[] = {
    {"YearDays", {Figure::DaysOfYear, true}},    {"DayHours", {Figure::HoursOfDay, true}},
    {"MonthDays", {Figure::DaysOfMonth, false}}, {"YearDays2", {Figure::DaysOfYear, true}},
    {"DayHours2", {Figure::HoursOfDay, true}},   {"MonthDays2", {Figure::DaysOfMonth, false, true}},
    {"BonusMonths", {Figure::Quantity, false}},  {"MasteralRate", {Figure::Rate, false}},
    {"RetroDaily", {Figure::Amount, false}},     {"RetroMonthly", {Figure::Amount, false}},
    {"RetroCount", {Figure::Count, false}},
};

} // namespace

std::optional<ProfileFigure> profileFigure(QStringView column)
{
    for (const Entry &e : kProfileFigures)
        if (QLatin1StringView(e.column) == column)
            return e.figure;
    return std::nullopt;
}

QString profileFigureRefusal(QStringView column, const QString &caption, const QString &text)
{
    const std::optional<ProfileFigure> figure = profileFigure(column);
    if (!figure)
        return {};
    if (figure->notEmpty && !figure->aboveZero && text.trimmed().isEmpty())
        return QStringLiteral("%1 is empty: type 0 for none.").arg(caption.trimmed());
    const FigureReading reading = readFigure(figure->kind, text);
    // A negative reading counts as not above zero, so "-5" for YearDays is told it must be more
    // than 0 instead of getting its kind's refusal.
    const bool notAboveZero = reading.fault == FigureFault::Negative || (reading.ok() && reading.value.isZero());
    // Both texts go into one arg() call, so a "%2" inside the caption is not taken for a
    // placeholder.
    if (figure->aboveZero && notAboveZero)
        return QStringLiteral("%1 must be more than 0: %2")
            .arg(caption.trimmed(), text.trimmed().isEmpty() ? QStringLiteral("(empty)") : text.trimmed());
    return figureRefusal(figure->kind, reading.fault, caption, text);
}

} // namespace core
