// The SSS contribution files byte for byte: one fixture folder per case (the rows the database gives
// beside the expected file), the R-3 and the second layout, and their refusals.

#include "remittance_files/sssfiles.h"

#include "remittance_files/fixturerows.h"

#include "core/dates.h"
#include "platform/db/signature.h"
#include "platform/files/fixedline.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

using Case = FixtureCase;

QString fixtures()
{
    return remittanceFixtures();
}

Case readCase(const QString &folder)
{
    return readFixtureCase(folder);
}

// The folder's own "layout" parameter picks the builder: exactly "r3" gives the R-3, and any other
// value, or none, gives the second layout. Refusals collect in the caller's `problems`, so the
// caller has to look there before trusting the lines.
QStringList linesOf(const Case &c, files::FileProblems &problems)
{
    const remittance::SssHeader header{c.params.value(QStringLiteral("company")), c.params.value(QStringLiteral("employer"))};
    if (c.params.value(QStringLiteral("layout")) == QLatin1String("r3"))
        return remittance::r3Lines(c.params.value(QStringLiteral("quarter")).toInt(),
                                   c.params.value(QStringLiteral("year")).toInt(), header, c.rows, problems);
    // The date is dereferenced unchecked, so every folder that is not "r3" must carry a "start"
    // that parses.
    return remittance::sssSecondLayoutLines(*core::parseDateText(c.params.value(QStringLiteral("start"))), header, c.rows,
                                            problems);
}

} // namespace

class SssFilesTest : public QObject {
    Q_OBJECT

private slots:
    void golden_data()
    {
        QTest::addColumn<QString>("folder");
        // Each folder named sss_* becomes a row of its own, so a new case needs only its folder.
        // The check that follows makes a wrong fixture path fail here instead of leaving nothing
        // to compare.
        const QStringList cases = QDir(fixtures()).entryList({QStringLiteral("sss_*")}, QDir::Dirs);
        QVERIFY(!cases.isEmpty());
        for (const QString &name : cases)
            QTest::newRow(qPrintable(name)) << QDir(fixtures()).filePath(name);
    }

    void golden()
    {
        QFETCH(QString, folder);
        const Case c = readCase(folder);
        files::FileProblems problems;
        const QStringList lines = linesOf(c, problems);
        // Checked before anything is written, so a refused fixture fails with its own message and
        // not as a difference of bytes.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.message()));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NR3001DK.TXT"));
        files::writeLatin1Lines(path, lines);
        QFile got(path), expected(QDir(folder).filePath(QStringLiteral("expected.TXT")));
        // Opened without QIODevice::Text, so line ends are not translated: splitting at '\n'
        // leaves any '\r' on its line to be compared, and a final newline counts as one more,
        // empty piece.
        QVERIFY(got.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        const QList<QByteArray> a = got.readAll().split('\n'), b = expected.readAll().split('\n');
        // Equal counts come first because the loop indexes `b` by the size of `a`.
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            QCOMPARE(a.at(i), b.at(i));
    }

    void e23DetailLine()
    {
        Case c = readCase(QDir(fixtures()).filePath(QStringLiteral("sss_r3_quarter1")));
        files::FileProblems problems;
        const QStringList lines = linesOf(c, problems);
        // The line after the first one, spelled out here so that it is held independently of
        // expected.TXT. The names are padded with spaces, and the space at the end is part of the
        // line.
        QCOMPARE(lines.at(1), QStringLiteral("20DELA CRUZ      JUAN           S3412345678 4500.00 4500.00 4500.00  0.00  0.00  0.00 "
                                             "30.00 30.00 30.00 "));
    }

    // A value that does not fit refuses the file, naming the employee and the field: the shares of
    // one month above 9,999.99 (the field holds 7), an SSS number of 11 digits, an amount of the trailer.
    void overflowIsRefused_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        // The other shares of month 1 add 1500.00 to the 9000, and 10500.00 takes 8 characters.
        QTest::newRow("R-3 SSS month") << "r3" << "SSSEmployer1" << "9000"
                                       << "DELA CRUZ, JUAN: SSS month 1 10500.00 is longer than 7 characters";
        // The dashes are dropped before the length is measured, which leaves 12 digits for 10
        // places.
        QTest::newRow("R-3 SSS number") << "r3" << "SSSNumber" << "34-12345678-90"
                                        << "DELA CRUZ, JUAN: SSS number 341234567890 is longer than 10 characters";
        // 100.00 takes 6 characters; 99.99 is the largest amount that fits 5.
        QTest::newRow("second layout ECC") << "second" << "ECC2" << "100"
                                           << "DELA CRUZ, JUAN: ECC month 2 100.00 is longer than 5 characters";
        // U+0150 lies beyond U+00FF, the last Latin-1 character. The expected text is only the
        // start of the message, which is enough for a search by `contains`.
        QTest::newRow("outside Latin-1") << "r3" << "Firstname" << QStringLiteral("J\u0150N")
                                         << QStringLiteral("DELA CRUZ, J\u0150N: First name \"J\u0150N\" holds a character");
    }

    void overflowIsRefused()
    {
        QFETCH(QString, layout);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        Case c = readCase(QDir(fixtures()).filePath(layout == QLatin1String("r3") ? QStringLiteral("sss_r3_quarter1")
                                                                                  : QStringLiteral("sss_second_layout")));
        // The rows are copied into a new Rowset with the same columns, and only the first row gets
        // the bad value, so the refusal must name that employee.
        Rowset changed(c.rows.columns());
        for (int r = 0; r < c.rows.size(); ++r) {
            QVariantList row = c.rows.row(r);
            if (r == 0) {
                const int k = c.rows.columnIndex(column);
                // The value takes the type of its column, as a row from the database would have
                // it; for a numeric column the text must therefore parse as a Decimal.
                row[k] = c.rows.columns().at(k).type == ColumnType::Numeric ? QVariant::fromValue(*Decimal::parse(value))
                                                                            : QVariant(value);
            }
            changed.appendRow(row);
        }
        c.rows = changed;
        files::FileProblems problems;
        // The lines returned are ignored, as only the problems matter here.
        linesOf(c, problems);
        QVERIFY2(problems.message().contains(problem), qPrintable(problems.message()));
    }
};

QTEST_GUILESS_MAIN(SssFilesTest)
#include "sssfiles_test.moc"
