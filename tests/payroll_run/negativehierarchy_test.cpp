// The hierarchy editor's working copy under its keys: the rows and the current row after each
// sequence, the entry row always last, a repeated code refused, and what Save writes.

#include "payroll_run/negativehierarchy.h"

#include <QtTest>

namespace {

using Row = NegativeHierarchyModel::Row;

// "405 404 _" : the codes of the rows, "_" for an empty row; the current row marked with "*".
QString shape(const NegativeHierarchyModel &m)
{
    QStringList parts;
    for (int i = 0; i < m.rows().size(); ++i) {
        const QString code = m.rows()[i].code.isEmpty() ? QStringLiteral("_") : m.rows()[i].code;
        parts << (i == m.current() ? QStringLiteral("*") : QString()) + code;
    }
    return parts.join(u' ');
}

// Keys: D Delete, I Insert, U Up, W Down, "E<code>" Enter with a code, "L<row>" the entry box
// leaving a row.
void press(NegativeHierarchyModel &m, const QStringList &keys)
{
    for (const QString &k : keys) {
        if (k == u"D")
            m.deleteKey();
        else if (k == u"I")
            m.insertKey();
        else if (k == u"U")
            m.up();
        else if (k == u"W")
            m.down();
        else if (k.startsWith(u'E'))
            m.enter(k.mid(1), QStringLiteral("x"));
        else if (k.startsWith(u'L'))
            m.leaveRow(k.mid(1).toInt());
    }
}

NegativeHierarchyModel loaded()
{
    NegativeHierarchyModel m;
    m.load({{"405", "Other Deduction"}, {"404", "Canteen"}, {"607", "Coop Loan"}});
    return m;
}

} // namespace

class NegativeHierarchyTest : public QObject {
    Q_OBJECT

private slots:
    // Each key sequence from the stored three codes, the first row current. Keys: D Delete, I Insert,
    // U Up, W Down, "E<code>" Enter with a code, "L<row>" the entry box leaving a row.
    void keys_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("loaded") << QStringList{} << "*405 404 607 _";
        QTest::newRow("delete the first") << QStringList{"D"} << "*404 607 _";
        QTest::newRow("delete on the entry row clears it only") << QStringList{"W", "W", "W", "D"} << "405 404 607 *_";
        QTest::newRow("insert before the second") << QStringList{"W", "I"} << "405 *_ 404 607 _";
        QTest::newRow("insert, type a code") << QStringList{"W", "I", "E320"} << "405 320 *404 607 _";
        QTest::newRow("enter on the entry row adds the next") << QStringList{"W", "W", "W", "E701"}
                                                               << "405 404 607 701 *_";
        QTest::newRow("a repeated code changes nothing") << QStringList{"W", "W", "W", "E404"} << "405 404 607 *_";
        QTest::newRow("the same code on its own row") << QStringList{"W", "E404"} << "405 404 *607 _";
        QTest::newRow("an inserted row left empty goes") << QStringList{"W", "I", "L1"} << "405 *404 607 _";
        QTest::newRow("the entry row left empty stays") << QStringList{"W", "W", "W", "L3"} << "405 404 607 *_";
        QTest::newRow("up from the first stays") << QStringList{"U"} << "*405 404 607 _";
        QTest::newRow("down from the entry row stays") << QStringList{"W", "W", "W", "W"} << "405 404 607 *_";
    }
    void keys()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        NegativeHierarchyModel m = loaded();
        press(m, keys);
        QCOMPARE(shape(m), expected);
    }

    // The entry row shows no position as loaded; once the rows are numbered again (Insert, Delete
    // or Enter above it) the numbers run down to it, and the current row always shows one.
    void entryRowPosition_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("loaded") << QStringList{} << false;
        QTest::newRow("current") << QStringList{"W", "W", "W"} << true;
        QTest::newRow("insert in the middle") << QStringList{"W", "I"} << true;
        QTest::newRow("delete in the middle") << QStringList{"W", "D"} << true;
        QTest::newRow("enter in the middle") << QStringList{"W", "E320"} << true;
        QTest::newRow("enter on the entry row: a new one") << QStringList{"W", "W", "W", "E701", "U"} << false;
    }
    void entryRowPosition()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, numbered);
        NegativeHierarchyModel m = loaded();
        press(m, keys);
        const int entry = static_cast<int>(m.rows().size()) - 1;
        QCOMPARE(m.isNumbered(entry), numbered);
        for (int row = 0; row < entry; ++row)
            QVERIFY(m.isNumbered(row));
    }

    void uniqueness()
    {
        NegativeHierarchyModel m = loaded();
        m.setCurrent(3);
        QVERIFY(!m.isUnique(QStringLiteral("404")));
        QVERIFY(m.isUnique(QStringLiteral("320")));
        QVERIFY(!m.enter(QStringLiteral("607"), QStringLiteral("Coop")));
        QCOMPARE(m.current(), 3);
    }

    // Save writes every coded row in order, skipping empty rows in the middle; dirty follows.
    void entriesAndDirty()
    {
        NegativeHierarchyModel m = loaded();
        QVERIFY(!m.dirty());
        m.setCurrent(1);
        m.insertKey(); // an empty row in the middle
        QCOMPARE(m.entries().size(), 3);
        QVERIFY(!m.dirty());
        m.setCurrent(0);
        m.deleteKey();
        QVERIFY(m.dirty());
        QCOMPARE(m.entries(), (QList<Row>{{"404", "Canteen"}, {"607", "Coop Loan"}}));
        m.markSaved();
        QVERIFY(!m.dirty());
    }
};

QTEST_GUILESS_MAIN(NegativeHierarchyTest)
#include "negativehierarchy_test.moc"
