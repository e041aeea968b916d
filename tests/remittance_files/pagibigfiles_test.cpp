// The five Pag-IBIG dBase IV files byte for byte (the header's date fixed): columns, widths and types
// of each layout, rows sorted by last name without regard to case, source columns matched without
// regard to case, apostrophes and Ñ kept; and the refusals that write nothing.

#include "remittance_files/pagibigfiles.h"

#include "remittance_files/fixturerows.h"

#include "platform/db/connectionsettings.h"
#include "platform/files/fixedline.h"

#include <QtTest>

#include <shapefil.h>

using remittance::PagibigFile;

namespace {

// Runs the Pag-IBIG writer on fixture folders and on small inputs built in the test, then checks
// the bytes, the folder and the names it leaves behind. Each golden case names its layout in a
// "file" parameter, which is turned into the enum value that selects the layout. The rows, folder
// and name then go to the writer, which takes the last two by reference and may change them. The
// refusal cases send their text through the same fixture reader, so both kinds of test feed the
// writer alike. The last tests cover how the output folder is resolved and required to exist.
PagibigFile fileOf(const QString &name)
{
    // A name missing from this table yields a default-constructed PagibigFile rather than an
    // error, so a new layout needs its entry here before a fixture can use it.
    static const QHash<QString, PagibigFile> files{{QStringLiteral("MemberList"), PagibigFile::MemberList},
                                                   {QStringLiteral("MonthlyContribution"), PagibigFile::MonthlyContribution},
                                                   {QStringLiteral("FundAndLoan"), PagibigFile::FundAndLoan},
                                                   {QStringLiteral("MultiPurposeLoan"), PagibigFile::MultiPurposeLoan},
                                                   {QStringLiteral("HousingLoan"), PagibigFile::HousingLoan}};
    return files.value(name);
}

} // namespace

class PagibigFilesTest : public QObject {
    Q_OBJECT

private slots:
    void golden_data()
    {
        QTest::addColumn<QString>("folder");
        const QStringList cases = QDir(remittanceFixtures()).entryList({QStringLiteral("pagibig_*")}, QDir::Dirs);
        // Pins the number of fixture folders, so that a lost or renamed one fails the test instead
        // of quietly leaving its layout untested.
        QCOMPARE(cases.size(), 5);
        for (const QString &name : cases)
            QTest::newRow(qPrintable(name)) << QDir(remittanceFixtures()).filePath(name);
    }

    void golden()
    {
        QFETCH(QString, folder);
        const FixtureCase c = readFixtureCase(folder);
        const remittance::PagibigLayout &layout = remittance::pagibigLayout(fileOf(c.params.value(QStringLiteral("file"))));
        QTemporaryDir dir;
        // A trailing separator is dropped; the name handed back is the one written.
        QString outFolder = dir.path() + QLatin1Char('/');
        // Empty when the case gives no name; the writer must then fill in the layout's default,
        // which is checked after the call.
        QString name = c.params.value(QStringLiteral("name"));
        // The header of a dBase file holds its date of last update, so without a fixed date the
        // bytes would differ from day to day.
        remittance::writePagibigFile(layout, c.rows, outFolder, name, QDate(2025, 3, 31));
        QCOMPARE(outFolder, dir.path());
        if (c.params.value(QStringLiteral("name")).isEmpty())
            QCOMPARE(name, layout.defaultName);
        const QString path = QDir(outFolder).filePath(name + QStringLiteral(".DBF"));
        // The .DBF must be the only file in the folder: a leftover work file, even a hidden one,
        // fails here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name + QStringLiteral(".DBF")});
        QCOMPARE(readFileBytes(path), readFileBytes(QDir(folder).filePath(QStringLiteral("expected.DBF"))));

        // Read back with the library: every layout field in order, the first row's last name.
        DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        // On a null handle this returns from the test, before the library calls below could use
        // it.
        QVERIFY(h);
        QCOMPARE(DBFGetFieldCount(h), static_cast<int>(layout.fields.size()));
        for (int f = 0; f < DBFGetFieldCount(h); ++f) {
            // Room for the library's longest field name, 11 characters, and the closing zero.
            char fieldName[12] = {};
            int width = 0, decimals = 0;
            DBFGetFieldInfo(h, f, fieldName, &width, &decimals);
            // A dBase field name holds ten characters, so a longer layout name is compared by its
            // first ten.
            QCOMPARE(QString::fromLatin1(fieldName), layout.fields.at(f).name.left(10));
        }
        QCOMPARE(DBFGetRecordCount(h), c.rows.size());
        DBFClose(h);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("problem");
        QTest::newRow("column the layout lacks") << "HDMFID:t|LNAME:t|SALARY:n" << "1|CRUZ|1"
                                                 << "Column SALARY is not a column of the file";
        // 15 characters as typed and still 13 without the hyphens, so it is over 12 either way.
        QTest::newRow("Pag-IBIG number too long") << "HDMFID:t|LNAME:t|FNAME:t" << "1212-3456-78901|CRUZ|ANA"
                                                  << "CRUZ, ANA: HDMFID 1212-3456-78901 is longer than 12 characters";
        // Eleven digits, the point and two decimals make 14 characters, one more than the field
        // takes.
        QTest::newRow("amount too wide") << "LNAME:t|FNAME:t|EE:n" << "CRUZ|ANA|12345678901.00"
                                         << "CRUZ, ANA: EE 12345678901.00 is longer than 13 characters";
        // 23 characters with hyphens but only 18 digits: the refusal shows that the hyphens count
        // towards the width.
        QTest::newRow("TIN too long") << "LNAME:t|FNAME:t|TIN:t" << "CRUZ|ANA|123-456-789-000-000-001"
                                      << "CRUZ, ANA: TIN 123-456-789-000-000-001 is longer than 20 characters";
        // U+0104 lies beyond U+00FF, the last Latin-1 character. The expected text is only the
        // start of the message, as the check looks for a part of it.
        QTest::newRow("outside Latin-1") << "LNAME:t|FNAME:t" << QStringLiteral("CRUZ|\u0104NA")
                                         << QStringLiteral("CRUZ, \u0104NA: FNAME \"\u0104NA\" holds a character");
    }

    void refusals()
    {
        QFETCH(QString, header);
        QFETCH(QString, row);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QFile input(dir.filePath(QStringLiteral("input.txt")));
        QVERIFY(input.open(QIODevice::WriteOnly));
        // UTF-8 carries U+0104 through to the reader; written as Latin-1 it would be lost here and
        // the case would not test the writer.
        input.write((QStringLiteral("file=MonthlyContribution\n") + header + QLatin1Char('\n') + row + QLatin1Char('\n')).toUtf8());
        // Closing flushes the buffered text, which the reader opens by path just below.
        input.close();
        const FixtureCase c = readFixtureCase(dir.path());
        QString folder = dir.path();
        QString name = QStringLiteral("MASTER");
        try {
            remittance::writePagibigFile(remittance::pagibigLayout(PagibigFile::MonthlyContribution), c.rows, folder, name);
            // Reached only when the writer did not throw. An exception of a type other than
            // FileRefused is not caught here and fails the test as well.
            QFAIL("not refused");
        } catch (const files::FileRefused &e) {
            QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("MASTER.DBF"))));
    }

    // A folder the profile names relatively is the one under the data folder, whatever folder the
    // program was started from; the folder handed back is where the file is.
    void relativeFolderIsUnderTheDataFolder()
    {
        QTemporaryDir dir;
        // The writer does not create the folder, so it has to be there before the call.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("d1/Output/PAGIBIG")));
        db::ConnectionSettings started;
        started.dataDir = dir.filePath(QStringLiteral("d1"));
        db::setSessionSettings(started);
        const FixtureCase c = readFixtureCase(QDir(remittanceFixtures()).filePath(
            QDir(remittanceFixtures()).entryList({QStringLiteral("pagibig_*")}, QDir::Dirs).first()));
        // Backslashes as separators on purpose: the folder comes back absolute and with forward
        // slashes.
        QString folder = QStringLiteral("Output\\PAGIBIG");
        QString name;
        remittance::writePagibigFile(remittance::pagibigLayout(fileOf(c.params.value(QStringLiteral("file")))), c.rows,
                                     folder, name, QDate(2025, 3, 31));
        // The settings outlive this test, and a failing QCOMPARE returns at once, so the defaults
        // are put back before the checks.
        db::setSessionSettings(db::ConnectionSettings::defaults());
        QCOMPARE(folder, dir.filePath(QStringLiteral("d1/Output/PAGIBIG")));
        QVERIFY(QFile::exists(QDir(folder).filePath(name + QStringLiteral(".DBF"))));
    }

    void folderMustExist()
    {
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("missing"));
        QString name;
        // With an empty Rowset no row can be the cause of the exception, which leaves the folder.
        // Types derived from std::runtime_error are accepted too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 remittance::writePagibigFile(remittance::pagibigLayout(PagibigFile::MemberList),
                                                              db::Rowset(), folder, name));
    }
};

QTEST_GUILESS_MAIN(PagibigFilesTest)
#include "pagibigfiles_test.moc"
