#pragma once

#include <QList>
#include <QString>

// The working copy of the negative net-pay hierarchy as its editor's grid holds it: one row per
// entry in order (its position is its place, from 1), and a last, empty entry row where a new code
// is typed. The keys of the editor act on it; nothing reaches the database before Save.
class NegativeHierarchyModel {
public:
    struct Row {
        QString code;
        QString particulars;
        bool operator==(const Row &) const = default;
    };

    // The stored hierarchy, in position order; the entry row follows.
    void load(const QList<Row> &rows);

    const QList<Row> &rows() const { return m_rows; }
    int current() const { return m_current; }
    void setCurrent(int row);
    bool isLast(int row) const { return row == static_cast<int>(m_rows.size()) - 1; }
    // Whether the row shows its position: every row but an entry row that no renumbering reached
    // (Insert, Delete of a row above it, Enter on a row above it) and that is not the current row.
    bool isNumbered(int row) const;
    // Whether the rows differ from the ones loaded or last saved.
    bool dirty() const { return entries() != m_saved; }

    // Delete: the only row or the entry row is cleared; another row is removed.
    void deleteKey();
    // Insert: an empty row at the current place (the rows below move down).
    void insertKey();
    // Whether `code` is held by another row than the current one and the entry row.
    bool isUnique(const QString &code) const;
    // Enter with a known code: writes the current row and moves down (past the entry row, a new
    // entry row is added). False, and nothing changes, when another row holds the code.
    bool enter(const QString &code, const QString &particulars);
    void up();
    void down();
    // The entry box left on `row`: a row left without a code that is not the entry row goes.
    void leaveRow(int row);

    // The rows Save writes, in order: every row with a code (empty rows skipped, not the end).
    QList<Row> entries() const;
    void markSaved() { m_saved = entries(); }

private:
    QList<Row> m_rows{Row{}};
    QList<Row> m_saved;
    int m_current = 0;
    bool m_entryNumbered = false;
};

// Replaces the stored hierarchy with `rows` (positions 1, 2, ... in order) in one transaction: a
// failure leaves the stored order as it was, and throws.
void saveNegativeHierarchy(const QList<NegativeHierarchyModel::Row> &rows);
