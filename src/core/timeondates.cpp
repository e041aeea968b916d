/*
 * Turns the month and day texts of time-keeping rows into dates, and checks time laid on dates in
 * two ways. MonthOfText gives NamedDates its month, and DatesPastTheirTime takes rows that carry
 * such dates and solves a maximum flow to tell whether their time fits. OverlappingSpans stands
 * apart: it puts clock spans on one scale of minutes and sweeps them in order of start. Nothing is
 * kept between calls but a compiled pattern.
 */
#include "core/timeondates.h"

#include "core/numbers.h"

#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <vector>

namespace core {

int MonthOfText(const QString &text)
{
    const QString t = text.trimmed();
    // A number is settled here: "13" gives 0 and is not tried as a name.
    if (const std::optional<qint64> n = readInteger(t))
        return *n >= 1 && *n <= 12 ? static_cast<int>(*n) : 0;
    for (int m = 1; m <= 12; ++m) {
        // The C locale's names are English whatever the system's language. An abbreviation must be
        // exactly three letters: "Sep" matches, "Sept" does not.
        const QString name = QLocale::c().monthName(m);
        if (!t.isEmpty()
            && (t.compare(name, Qt::CaseInsensitive) == 0 || (t.size() == 3 && name.startsWith(t, Qt::CaseInsensitive))))
            return m;
    }
    return 0;
}

QList<QDate> NamedDates(const QString &monthText, const QString &dayText, const QDate &anchor)
{
    const int month = MonthOfText(monthText);
    if (month == 0 || !anchor.isValid() || dayText.trimmed().isEmpty())
        return {};
    // The year of the three around the anchor's whose month lies nearest it.
    int year = anchor.year();
    qint64 nearest = -1;
    for (int y = anchor.year() - 1; y <= anchor.year() + 1; ++y) {
        // The 15th exists in every month and stands for its middle. For an anchor of 15 January
        // 2024, December 2023 lies 31 days away and December 2024 335, so the year is 2023.
        const qint64 distance = std::abs(QDate(y, month, 15).daysTo(anchor));
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            year = y;
        }
    }
    // Read only once the year is settled, so that 29 February passes in a leap year alone.
    const int lastDay = QDate(year, month, 1).daysInMonth();
    QList<QDate> dates;
    static const QRegularExpression commas(QStringLiteral("\\s*,\\s*"));
    for (const QString &part : dayText.trimmed().split(commas)) {
        // A single day has no dash, so first and last are the same piece: "8" is the range 8 to 8.
        // One bad part drops the whole text, dates already gathered included.
        const QStringList ends = part.split(u'-');
        if (ends.size() > 2)
            return {};
        const std::optional<qint64> from = readInteger(ends.first().trimmed());
        const std::optional<qint64> to = readInteger(ends.last().trimmed());
        if (!from || !to || *from < 1 || *to < *from || *to > lastDay)
            return {};
        for (qint64 day = *from; day <= *to; ++day) {
            const QDate date(year, month, static_cast<int>(day));
            if (!dates.contains(date))
                dates << date;
        }
    }
    std::sort(dates.begin(), dates.end());
    return dates;
}

QList<QDate> DatesPastTheirTime(const QList<DatedTime> &rows, const Decimal &most)
{
    // A flow from a source through each row (as much as its time) to each of its dates and from each
    // date to a sink (as much as a date holds): the rows fit exactly when all of their time flows.
    QMap<QDate, int> dateNode;
    // The pointers lead into `rows`, which must stay unchanged until the flow is built.
    QList<const DatedTime *> kept;
    for (const DatedTime &row : rows) {
        if (row.time <= Decimal() || row.dates.isEmpty())
            continue;
        kept << &row;
        for (const QDate &date : row.dates)
            dateNode.insert(date, 0);
    }
    if (kept.isEmpty())
        return {};
    const int rowCount = static_cast<int>(kept.size());
    const int source = 0;
    // Node 0 is the source, then come the rows, the dates and the sink. Two rows and three dates
    // give rows 1 and 2, dates 3 to 5 and sink 6.
    const int sink = rowCount + static_cast<int>(dateNode.size()) + 1;
    int next = rowCount + 1;
    for (auto it = dateNode.begin(); it != dateNode.end(); ++it)
        it.value() = next++;
    const std::size_t nodes = static_cast<std::size_t>(sink) + 1;
    std::vector<std::vector<Decimal>> capacity(nodes, std::vector<Decimal>(nodes));
    Decimal total;
    for (int r = 0; r < rowCount; ++r) {
        const DatedTime &row = *kept.at(r);
        total += row.time;
        capacity[0][static_cast<std::size_t>(r) + 1] = row.time;
        for (const QDate &date : row.dates)
            capacity[static_cast<std::size_t>(r) + 1][static_cast<std::size_t>(dateNode.value(date))] = row.time;
    }
    for (const int node : std::as_const(dateNode))
        capacity[static_cast<std::size_t>(node)][static_cast<std::size_t>(sink)] = most;

    // The nodes the source reaches through what is left of each way, each with the node it came from.
    std::vector<int> from(nodes);
    // A breadth-first search that starts afresh each time. Its last, failing run leaves in `from`
    // the nodes still reached, which the list of full dates is read from.
    const auto reach = [&] {
        std::fill(from.begin(), from.end(), -1);
        from[source] = source;
        std::deque<int> queue{source};
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            for (std::size_t to = 0; to < nodes; ++to) {
                if (from[to] >= 0 || capacity[static_cast<std::size_t>(at)][to] <= Decimal())
                    continue;
                from[to] = at;
                queue.push_back(static_cast<int>(to));
            }
        }
        return from[static_cast<std::size_t>(sink)] >= 0;
    };
    Decimal flowed;
    while (reach()) {
        Decimal step = capacity[static_cast<std::size_t>(from[static_cast<std::size_t>(sink)])][static_cast<std::size_t>(sink)];
        for (int at = sink; at != source; at = from[static_cast<std::size_t>(at)])
            step = std::min(step, capacity[static_cast<std::size_t>(from[static_cast<std::size_t>(at)])][static_cast<std::size_t>(at)]);
        for (int at = sink; at != source; at = from[static_cast<std::size_t>(at)]) {
            const auto u = static_cast<std::size_t>(from[static_cast<std::size_t>(at)]);
            const auto v = static_cast<std::size_t>(at);
            capacity[u][v] -= step;
            // The way back lets a later row move earlier time. With `most` 1, a one-day row on the
            // 1st or 2nd takes the 1st; a one-day row on the 1st alone then pushes it to the 2nd.
            capacity[v][u] += step;
        }
        flowed += step;
    }
    if (flowed >= total)
        return {};
    // The rows the source still reaches could not send all of their time: the dates they reach are
    // full, and together hold less than those rows name for them.
    QList<QDate> full;
    for (auto it = dateNode.cbegin(); it != dateNode.cend(); ++it)
        if (from[static_cast<std::size_t>(it.value())] >= 0)
            full << it.key();
    return full;
}

std::optional<std::pair<int, int>> OverlappingSpans(const QList<ClockSpan> &spans)
{
    struct Stretch {
        qint64 start;
        qint64 end;
        int index;
    };
    std::vector<Stretch> stretches;
    for (int i = 0; i < spans.size(); ++i) {
        const ClockSpan &s = spans.at(i);
        if (!s.date.isValid())
            continue;
        // Minutes counted across days let spans of different dates be compared. 22:00 to 02:00 is
        // 1320 to 1560 from its own midnight, so it meets a span starting at 01:00 the next day
        // (1500).
        const qint64 base = s.date.toJulianDay() * 24 * 60;
        stretches.push_back({base + s.start, base + (s.end <= s.start ? s.end + 24 * 60 : s.end), i});
    }
    std::sort(stretches.begin(), stretches.end(), [](const Stretch &a, const Stretch &b) {
        return a.start != b.start ? a.start < b.start : a.index < b.index;
    });
    // The stretch reaching furthest so far: the one a later start overlaps first.
    const Stretch *furthest = nullptr;
    for (const Stretch &s : stretches) {
        // The end is exclusive: a span starting at the minute another ends shares nothing with it.
        if (furthest && s.start < furthest->end)
            return std::pair{std::min(furthest->index, s.index), std::max(furthest->index, s.index)};
        if (!furthest || s.end > furthest->end)
            furthest = &s;
    }
    return std::nullopt;
}

} // namespace core
