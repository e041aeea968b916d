// What a box takes of a typed or pasted text, the lengths of the stored text columns, and the file
// name part made from a stored text.

#include "core/textlengths.h"
#include "core/typedtext.h"

#include <QtTest>

// Qt Test runs the private slots. A slot ending in _data fills a table, and the slot of the same
// name then runs once per row, fetching values by column name, so a renamed column must change in
// both. everyColumnDeclaredOnce has no table and runs once.
class TypedTextTest : public QObject {
    Q_OBJECT

private slots:
    void unmeantCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain name") << QStringLiteral("Peña, José") << QStringLiteral("Peña, José");
        QTest::newRow("right-to-left override") << QStringLiteral("Cruz\u202Ezurc") << QStringLiteral("Cruzzurc");
        QTest::newRow("zero-width space") << QStringLiteral("Ana\u200BMaria") << QStringLiteral("AnaMaria");
        QTest::newRow("zero-width joiner and byte-order mark") << QStringLiteral("\uFEFFLi\u200Dm")
                                                             << QStringLiteral("Lim");
        QTest::newRow("soft hyphen") << QStringLiteral("Dela\u00ADCruz") << QStringLiteral("DelaCruz");
        // Covers controls on both sides of ASCII: tab and U+0007 below it, U+0085 above it.
        QTest::newRow("control characters") << QStringLiteral("A\tB\u0007C\u0085") << QStringLiteral("ABC");
        QTest::newRow("line break in one line") << QStringLiteral("A\nB\u2028C") << QStringLiteral("ABC");
        // Blanks at the ends and doubled blanks come back unchanged here, while fileNamePart below
        // is expected to trim the ends.
        QTest::newRow("blanks kept") << QStringLiteral("  two  blanks  ") << QStringLiteral("  two  blanks  ");
    }

    void unmeantCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // Every row passes false, and with it the line-break row expects both the newline and
        // U+2028 to go, with no blank left in their place.
        QCOMPARE(core::withoutUnmeantCharacters(typed, false), kept);
    }

    void fileNamePart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::newRow("trailing blanks") << QStringLiteral("Demo Provincial Hospital   ")
                                         << QStringLiteral("Demo Provincial Hospital");
        QTest::newRow("leading blanks") << QStringLiteral("  St. Luke's") << QStringLiteral("St. Luke's");
        QTest::newRow("path separators") << QStringLiteral("A/B\\C:D") << QStringLiteral("ABCD");
        QTest::newRow("format and control characters") << QStringLiteral("\u202EHosp\u200Bital\u0001")
                                                       << QStringLiteral("Hospital");
        // QString compares a null and an empty string as equal, so this row accepts either.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
        // What no disk takes in a name (FAT included) is dropped, and the blanks it stood between are one.
        QTest::newRow("wildcards, quotes and redirections")
            << QStringLiteral("ST. LUKE'S / \"Q\" HOSP\\X:Y*?<>|") << QStringLiteral("ST. LUKE'S Q HOSPXY");
        // Dropping the slashes alone would leave "....EVIL", so the expected result needs the
        // leading dots gone too.
        QTest::newRow("a path up") << QStringLiteral("../../EVIL") << QStringLiteral("EVIL");
        QTest::newRow("dots alone") << QStringLiteral(" .. ") << QString();
        // Dots are dropped only from the front: a final dot, as in "INC.", belongs to the name.
        QTest::newRow("dots inside and at the end kept") << QStringLiteral("MED. CTR., INC.") << QStringLiteral("MED. CTR., INC.");
    }

    void fileNamePart()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QCOMPARE(core::fileNamePart(text), part);
    }

    // A table's own length comes before the column's; the refusal names the box.
    void columnLengths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("caption");
        // An empty table name looks the length up by the column alone.
        QTest::newRow("distinguishing mark") << QString() << QStringLiteral("DMark") << 60
                                             << QStringLiteral("Distinguishing Mark");
        QTest::newRow("column name in any case") << QString() << QStringLiteral("dmark") << 60
                                                 << QStringLiteral("Distinguishing Mark");
        // The caption is "Name" although the column is DependentName, so a caption cannot be
        // derived from the column name.
        QTest::newRow("dependent's name") << QStringLiteral("tbpEmployeeDependent") << QStringLiteral("DependentName")
                                          << 60 << QStringLiteral("Name");
        QTest::newRow("company street") << QStringLiteral("tbcCompanySetup") << QStringLiteral("Street") << 100
                                        << QStringLiteral("Street");
        QTest::newRow("remarks of a loan") << QStringLiteral("tbpEmployeeStore") << QStringLiteral("Remarks") << 200
                                           << QStringLiteral("Remarks");
        // Table and column are both in another case here, and must still find this table's 1000
        // rather than the 500 expected for tbcMaster below.
        QTest::newRow("remarks of a longevity step") << QStringLiteral("TBPLONGEVITYSTEP") << QStringLiteral("remarks")
                                                     << 1000 << QStringLiteral("Remarks");
        QTest::newRow("remarks elsewhere") << QStringLiteral("tbcMaster") << QStringLiteral("Remarks") << 500
                                           << QStringLiteral("Remarks");
        QTest::newRow("menu key") << QStringLiteral("tbcPayrollMenu") << QStringLiteral("Code") << 60
                                  << QStringLiteral("Code");
        QTest::newRow("code elsewhere") << QStringLiteral("tbcDepartment") << QStringLiteral("Code") << 10
                                        << QStringLiteral("Code");
    }

    void columnLengths()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, length);
        QFETCH(QString, caption);
        const auto limit = core::textLengthOf(table, column);
        // A failed QVERIFY returns from the test, so the limit is not dereferenced below when none
        // was found.
        QVERIFY(limit);
        QCOMPARE(limit->length, length);
        // The limit itself is allowed: for DMark, 60 characters give an empty refusal and 61 give
        // "Distinguishing Mark is longer than 60 characters."
        QCOMPARE(core::textLengthRefusal(table, column, QString(length, u'x')), QString());
        QCOMPARE(core::textLengthRefusal(table, column, QString(length + 1, u'x')),
                 QStringLiteral("%1 is longer than %2 characters.").arg(caption).arg(length));
    }

    // One length for a column name: a second entry of the same name would never be read.
    void everyColumnDeclaredOnce()
    {
        // Holds lower-cased names, because lookups ignore case: DMark and dmark would be the same
        // entry.
        QSet<QString> seen;
        for (const core::TextLength &l : core::textLengths()) {
            QVERIFY2(l.length > 0, qPrintable(l.column));
            QVERIFY2(!seen.contains(l.column.toLower()), qPrintable(l.column + QStringLiteral(" is declared twice")));
            // Added only after the check, or each entry would be found as its own duplicate.
            seen.insert(l.column.toLower());
        }
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TypedTextTest)
#include "typedtext_test.moc"
