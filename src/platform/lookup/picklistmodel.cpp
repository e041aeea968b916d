/*
 * Keeps look-up rows in memory and shows those whose search key holds every word of the filter
 * text. setRows builds m_keys, parallel to m_rows, then runs setFilter, which fills m_shown with
 * indexes into m_rows. The view functions and the row look-ups go through m_shown, so their row
 * numbers count shown rows only. Each change is wrapped in a model reset, which makes attached
 * views read the model afresh.
 */
#include "platform/lookup/picklistmodel.h"

namespace lookup {

QString searchKey(const QString &text)
{
    return text.toCaseFolded();
}

QString pickKey(const QString &text)
{
    QString key = searchKey(text);
    key.replace(QChar(u'\u00F1'), QChar(u'n')); // ñ (Ñ folded already)
    return key;
}

PickListModel::PickListModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
}

void PickListModel::setRows(QList<PickRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_keys.clear();
    m_keys.reserve(m_rows.size());
    // The U+0001 between the parts stops a word from matching across them: code "AB" with
    // description "CD" does not match "bc".
    for (const PickRow &r : std::as_const(m_rows))
        m_keys << pickKey(r.code) + u'\u0001' + pickKey(r.description);
    m_shown.clear();
    // m_shown indexed the old rows, so this makes setFilter search all the new ones even when the
    // text is unchanged.
    m_filtered = false;
    endResetModel();
    setFilter(m_filter);
}

void PickListModel::setShowActive(bool show)
{
    if (show == m_showActive)
        return;
    beginResetModel();
    m_showActive = show;
    endResetModel();
}

void PickListModel::setFilter(const QString &text)
{
    if (m_filtered && text == m_filter)
        return;
    // "dela  PEÑA" gives "dela" and "pena"; a blank text gives no words, so every row matches.
    const QStringList words = pickKey(text).split(QChar(u' '), Qt::SkipEmptyParts);
    // A longer text only narrows what is shown: search the rows shown already.
    const bool narrowing = m_filtered && text.startsWith(m_filter);
    QList<int> shown;
    shown.reserve(narrowing ? m_shown.size() : m_rows.size());
    auto matches = [&](int i) {
        const QString &key = m_keys.at(i);
        for (const QString &w : words) {
            if (!key.contains(w))
                return false;
        }
        return true;
    };
    if (narrowing) {
        for (int i : std::as_const(m_shown)) {
            if (matches(i))
                shown << i;
        }
    } else {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (matches(i))
                shown << i;
        }
    }
    beginResetModel();
    m_filter = text;
    m_filtered = true;
    m_shown = std::move(shown);
    endResetModel();
}

int PickListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int PickListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_showActive ? 3 : 2);
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shown.size())
        return {};
    const PickRow &r = m_rows.at(m_shown.at(index.row()));
    switch (index.column()) {
    case 0:
        return r.code;
    case 1:
        return r.description;
    case 2:
        return r.active ? QStringLiteral("Yes") : QStringLiteral("No");
    default:
        return {};
    }
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section < m_headers.size())
        return m_headers.at(section);
    if (section == 2)
        return QStringLiteral("Active");
    return {};
}

const PickRow &PickListModel::shownRow(int row) const
{
    // `row` must be a shown row; the reference lasts only until the next setRows.
    return m_rows.at(m_shown.at(row));
}

int PickListModel::shownRowOf(const QString &code) const
{
    // Compares the code exactly as stored, unlike bestRow, which folds both sides.
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_rows.at(m_shown.at(i)).code == code)
            return i;
    }
    return -1;
}

int PickListModel::bestRow(const QString &text) const
{
    if (m_shown.isEmpty())
        return -1;
    const QString wanted = pickKey(text.trimmed());
    if (wanted.isEmpty())
        return 0;
    // By rank: the code itself, a code beginning with the text, a description beginning with it, a
    // description holding it.
    int best = 0;
    // 4 means no match yet; if no row does better, the first shown row is returned. Only a
    // strictly lower rank replaces the best, so the earliest row wins a tie, and rank 0 ends the
    // loop.
    int bestRank = 4;
    for (int i = 0; i < m_shown.size() && bestRank > 0; ++i) {
        const int row = m_shown.at(i);
        const QString code = pickKey(m_rows.at(row).code);
        // Skips the code and the separator: with code "a1" and description "bolt", mid(3) gives
        // "bolt".
        const QString description = m_keys.at(row).mid(code.size() + 1);
        int rank = 4;
        if (code == wanted)
            rank = 0;
        else if (code.startsWith(wanted))
            rank = 1;
        else if (description.startsWith(wanted))
            rank = 2;
        else if (description.contains(wanted))
            rank = 3;
        if (rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

} // namespace lookup
