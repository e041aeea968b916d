// The fixed-width lines and dBase IV tables of the remittance files: fields that never cut a number,
// names cut to their width, Latin-1 only, every problem listed before anything is written, and files
// that appear whole or not at all.

#include "platform/files/dbasetable.h"
#include "platform/files/fixedline.h"
#include "support/testvalues.h"

#include <QtTest>

#include <shapefil.h>

using core::Decimal;
using files::DbaseField;
using files::FileProblems;
using files::FileRefused;
using files::FixedLine;

namespace {

// A file that cannot be opened gives the text "<missing>" instead of an empty array, so a
// comparison fails visibly and an absent file is not taken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test makes its own problem list or table and its own temporary folder, so the tests share
// no state and may run in any order. Problems are gathered while lines or rows are built, and the
// refusal is raised afterwards, by throwIfAny for lines and by write for tables.
class RemittanceFilesTest : public QObject {
    Q_OBJECT

private slots:
    void fields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected"); // "" when refused
        QTest::newRow("name trimmed, padded") << "name" << "  DELA CRUZ " << 15 << "DELA CRUZ      ";
        QTest::newRow("name cut to its width") << "name" << "ABCDEFGHIJKLMNOPQRST" << 15 << "ABCDEFGHIJKLMNO";
        QTest::newRow("name of width 1, empty") << "name" << "" << 1 << " ";
        // Blanks are trimmed before the cut: cutting " SANTOS" to one character first would leave
        // only the blank.
        QTest::newRow("name of width 1, leading blank") << "name" << " SANTOS" << 1 << "S";
        // Width counts characters: the four letters take two blanks to reach 6. Counted as UTF-8
        // bytes the name would be 5 long and get only one.
        QTest::newRow("n with tilde is one character") << "name" << QStringLiteral("PE\u00D1A") << 6 << QStringLiteral("PE\u00D1A  ");
        QTest::newRow("apostrophe kept") << "name" << "O'NEIL" << 8 << "O'NEIL  ";
        // "4500" gets its two decimals and then fills the 7 places exactly, the widest amount this
        // field can take.
        QTest::newRow("amount right-justified") << "amount" << "4500" << 7 << "4500.00";
        QTest::newRow("amount zero") << "amount" << "0" << 5 << " 0.00";
        QTest::newRow("amount negative") << "amount" << "-12.5" << 7 << " -12.50";
        // Needs decimal arithmetic: the double nearest to 1.005 lies slightly below it and would
        // round to 1.00.
        QTest::newRow("amount rounded half away") << "amount" << "1.005" << 5 << " 1.01";
        // 1250 is written "1250.00", seven characters for six places. Cutting it would print a
        // different amount.
        QTest::newRow("amount too wide is refused, not cut") << "amount" << "1250" << 6 << "";
        QTest::newRow("identifier fits") << "text" << "3412345678" << 10 << "3412345678";
        QTest::newRow("identifier too long") << "text" << "34123456789" << 10 << "";
        QTest::newRow("zero-filled") << "zero" << "42" << 6 << "000042";
        QTest::newRow("zero-filled too long") << "zero" << "1234567" << 6 << "";
        // The amount is counted in centavos without a decimal point: 87.5 becomes 8750, then zeros
        // fill the 15 places.
        QTest::newRow("centavos") << "cents" << "87.5" << 15 << "000000000008750";
        QTest::newRow("centavos too long") << "cents" << "100000" << 6 << "";
        // "-100" would fit in six places, so this row is refused for its sign and not for its
        // length.
        QTest::newRow("centavos below zero") << "cents" << "-1" << 6 << "";
    }

    void fields()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        FileProblems problems;
        FixedLine line(problems, QStringLiteral("DELA CRUZ, JUAN"));
        // The "<" and ">" around the field make its padding part of the comparison, and add the 2
        // to the expected length below.
        line.literal(QStringLiteral("<"));
        if (kind == QLatin1String("name"))
            line.name(QStringLiteral("Last name"), value, width);
        else if (kind == QLatin1String("amount"))
            line.amount(QStringLiteral("SSS month 1"), dec(value.toLatin1().constData()), width);
        else if (kind == QLatin1String("text"))
            line.text(QStringLiteral("SSS number"), value, width);
        else if (kind == QLatin1String("zero"))
            line.zeroFilled(QStringLiteral("Records"), value, width);
        else
            line.centavos(QStringLiteral("Amount"), dec(value.toLatin1().constData()), width);
        line.literal(QStringLiteral(">"));
        // An empty expected text can stand for a refusal because an accepted field is never empty
        // here: the narrowest has width 1 and gives at least a blank.
        if (expected.isEmpty()) {
            QCOMPARE(problems.lines().size(), 1);
            QVERIFY2(problems.lines().first().startsWith(QStringLiteral("DELA CRUZ, JUAN: ")), qPrintable(problems.lines().first()));
            // The line keeps its length, so a second problem further on is still found.
            QCOMPARE(line.str().size(), width + 2);
            // Writing the bad field only recorded the problem; the exception comes from this
            // separate call, which lets a caller finish all its lines first.
            QVERIFY_THROWS_EXCEPTION(FileRefused, problems.throwIfAny());
        } else {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.message()));
            QCOMPARE(line.str(), QLatin1Char('<') + expected + QLatin1Char('>'));
        }
    }

    void everyProblemIsListed()
    {
        // Both lines report to this one list, so a single message names the problems of both
        // employees.
        FileProblems problems;
        FixedLine a(problems, QStringLiteral("SANTOS, ANA"));
        // The chain goes on after a refused field: 1000.00 needs 7 places of 5, and the name after
        // it is still checked and reported for its U+0141, which Latin-1 does not have.
        a.amount(QStringLiteral("Medicare month 1"), dec("1000"), 5).name(QStringLiteral("First name"), QStringLiteral("\u0141UCJA"), 15);
        FixedLine b(problems, QStringLiteral("REYES, BEN"));
        b.text(QStringLiteral("SSS number"), QStringLiteral("12345678901"), 10);
        const QString message = problems.message();
        QVERIFY(message.contains(QStringLiteral("SANTOS, ANA: Medicare month 1 1000.00 is longer than 5 characters")));
        QVERIFY(message.contains(QStringLiteral("SANTOS, ANA: First name")));
        QVERIFY(message.contains(QStringLiteral("REYES, BEN: SSS number 12345678901 is longer than 10 characters")));
        // A "?" would mean that the letter outside Latin-1 had been replaced in the message,
        // hiding from the reader which character to correct.
        QVERIFY(!message.contains(QLatin1Char('?')));
    }

    void linesAreLatin1WithCrLfAndLeaveAnEarlierFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NR3001DK.TXT"));
        files::writeLatin1Lines(path, {QStringLiteral("00PE\u00D1A  "), QStringLiteral("99 ")});
        // The literal is split after \xD1 because "A" is also a hex digit and would be read as
        // part of the escape. The last line ends in CR LF too, and trailing blanks are kept.
        QCOMPARE(readAll(path), QByteArray("00PE\xD1" "A  \r\n99 \r\n"));
        // A character outside Latin-1: refused, the earlier file stays as it was.
        QVERIFY_THROWS_EXCEPTION(FileRefused, files::writeLatin1Lines(path, {QStringLiteral("20\u0141")}));
        QCOMPARE(readAll(path), QByteArray("00PE\xD1" "A  \r\n99 \r\n"));
        // Hidden files are counted as well, so a temporary file left behind by the refused write
        // would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void dbaseTableReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MASTER.DBF"));
        files::DbaseTable table({{QStringLiteral("HDMFID"), DbaseField::Kind::Text, 12, 0},
                                 {QStringLiteral("LNAME"), DbaseField::Kind::Text, 5, 0},
                                 {QStringLiteral("EE"), DbaseField::Kind::Number, 13, 2},
                                 {QStringLiteral("Birthdate"), DbaseField::Kind::Date, 8, 0},
                                 {QStringLiteral("AMORTIZATION"), DbaseField::Kind::Number, 13, 2}});
        // Text columns are normally cut to their width, as LNAME is below; a column named here is
        // refused instead when its value is too long, since a shortened number would identify
        // someone else.
        table.setUncut({QStringLiteral("HDMFID")});
        // A fixed date makes the header bytes checked below the same on every day the test runs.
        table.setHeaderDate(QDate(2025, 3, 31));
        // The identifier is 14 characters with its blanks and exactly 12 without them, so it
        // passes as uncut only if it is trimmed before it is measured. The empty QVariant is an
        // amount with no value.
        table.addRow(QStringLiteral("O'NEIL"), {QStringLiteral(" 121234567890 "), QStringLiteral("O'NEIL"),
                                                QStringLiteral("200.00"), QDate(1990, 2, 28), QVariant()});
        // This row takes the other forms of input: a missing identifier, an amount with a third
        // decimal, and a date as month/day/year text where the row above passes a QDate.
        table.addRow(QStringLiteral("PEÑA"), {QVariant(), QStringLiteral("PE\u00D1A"), QStringLiteral("1234567890.125"),
                                              QStringLiteral("12/01/1985"), QStringLiteral("0")});
        table.write(path);

        const QByteArray bytes = readAll(path);
        QCOMPARE(quint8(bytes.at(0)), quint8(0x03));
        // The dBase header stores the year as an offset from 1900: 2025 - 1900 = 125. Month and
        // day follow in a byte each.
        QCOMPARE(quint8(bytes.at(1)), quint8(125));
        QCOMPARE(quint8(bytes.at(2)), quint8(3));
        QCOMPARE(quint8(bytes.at(3)), quint8(31));
        // Byte 29 is the header's language driver, from which a reader learns the encoding of the
        // text; the table therefore needs no .cpg file beside it.
        QCOMPARE(quint8(bytes.at(29)), quint8(0x57));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("MASTER.cpg"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("MASTER.DBF")});

        // The table is read back through Shapelib, so its layout is checked by a reader other than
        // the code that wrote it. Fields and records count from 0: field 2 is EE and field 4 the
        // amortization.
        DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        QVERIFY(h);
        QCOMPARE(DBFGetRecordCount(h), 2);
        char name[12] = {};
        int width = 0, decimals = 0;
        QCOMPARE(DBFGetNativeFieldType(h, 2), 'N');
        DBFGetFieldInfo(h, 2, name, &width, &decimals);
        QCOMPARE(width, 13);
        QCOMPARE(decimals, 2);
        DBFGetFieldInfo(h, 4, name, &width, &decimals);
        // A dBase column name holds ten characters, so the twelve of AMORTIZATION lose their last
        // two.
        QCOMPARE(QByteArray(name), QByteArray("AMORTIZATI"));
        QCOMPARE(DBFGetNativeFieldType(h, 3), 'D');
        // Shapelib returns a pointer into a buffer that its next read may overwrite; the
        // QByteArray copies the text at once. The arguments are record, then field.
        QCOMPARE(QByteArray(DBFReadStringAttribute(h, 0, 0)), QByteArray("121234567890"));
        QCOMPARE(QByteArray(DBFReadStringAttribute(h, 0, 1)), QByteArray("O'NEI"));
        QCOMPARE(QByteArray(DBFReadStringAttribute(h, 1, 1)), QByteArray("PE\xD1" "A"));
        QCOMPARE(QByteArray(DBFReadStringAttribute(h, 0, 3)), QByteArray("19900228"));
        QCOMPARE(QByteArray(DBFReadStringAttribute(h, 1, 3)), QByteArray("19851201"));
        // 1234567890.125 is rounded to two decimals before it is measured, and then fills the 13
        // places exactly.
        QCOMPARE(QByteArray(DBFReadStringAttribute(h, 1, 2)), QByteArray("1234567890.13"));
        // A missing amount stays blank in the table and is not turned into 0.00; the missing
        // identifier of the second row is likewise null.
        QVERIFY(DBFIsAttributeNULL(h, 0, 4));
        QVERIFY(DBFIsAttributeNULL(h, 1, 0));
        DBFClose(h);
        // The amount is right-justified in its field, as dBase readers expect.
        QVERIFY(bytes.contains("       200.00"));
    }

    void dbaseRefusalsListEveryRowAndWriteNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("HLOAN.DBF"));
        // An earlier file stands at the target path, so the test can tell a refused write from one
        // that had already emptied or replaced it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
        old.close();
        files::DbaseTable table({{QStringLiteral("HDMFID"), DbaseField::Kind::Text, 12, 0},
                                 {QStringLiteral("LNAME"), DbaseField::Kind::Text, 17, 0},
                                 {QStringLiteral("EE"), DbaseField::Kind::Number, 8, 2}});
        table.setUncut({QStringLiteral("HDMFID")});
        // 13 characters for an uncut column of 12.
        table.addRow(QStringLiteral("CRUZ, ANA"), {QStringLiteral("1212345678901"), QStringLiteral("CRUZ"), QStringLiteral("1")});
        // "123456.00" takes 9 places and the column has 8; the short identifier beside it is
        // accepted.
        table.addRow(QStringLiteral("LIM, BO"), {QStringLiteral("1"), QStringLiteral("LIM"), QStringLiteral("123456.00")});
        // Two problems in one row: a letter outside Latin-1 and a text that is no number. Both
        // must be listed, so checking may not stop at a row's first problem.
        table.addRow(QStringLiteral("NG, SU"), {QStringLiteral("2"), QStringLiteral("\u015EN"), QStringLiteral("x")});
        try {
            // The bad rows were all accepted by addRow; the refusal comes only here, with every
            // problem in one message.
            table.write(path);
            QFAIL("not refused");
        } catch (const FileRefused &e) {
            QVERIFY(e.message().contains(QStringLiteral("CRUZ, ANA: HDMFID 1212345678901 is longer than 12 characters")));
            QVERIFY(e.message().contains(QStringLiteral("LIM, BO: EE 123456.00 is longer than 8 characters")));
            QVERIFY(e.message().contains(QStringLiteral("NG, SU: LNAME")));
            QVERIFY(e.message().contains(QStringLiteral("NG, SU: EE x is not a number")));
        }
        QCOMPARE(readAll(path), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

// No window is used, so the test runs on a plain core application and needs no display.
QTEST_GUILESS_MAIN(RemittanceFilesTest)
#include "remittancefiles_test.moc"
