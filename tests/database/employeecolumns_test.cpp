// How a personnel update's text becomes the value of its master column: each kind of column, and
// the texts that do not fit it.

#include "core/decimal.h"
#include "database/procedures/employees_support.h"

#include <QtTest>

using database::employees::columnValue;
using database::employees::editableColumn;

// Looks up a personnel field by name with editableColumn, converts a typed text with columnValue,
// and compares the result as text, so that dates, decimals and strings share one data table. A
// second test holds the set of names the lookup accepts. No database is opened.
class EmployeeColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void updateTextsBecomeColumnValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // "<error>" when refused, "<none>" for no date
        QTest::newRow("text as typed") << "Street" << " 7 O'Neil St. " << " 7 O'Neil St. ";
        // The field name is lower-case here and PositionCode in the last test; the lookup must
        // find a column for both.
        QTest::newRow("code trimmed, upper-case") << "positioncode" << " rn2 " << "RN2";
        QTest::newRow("ISO date") << "DateEmployed" << "2025-03-15" << "2025-03-15";
        QTest::newRow("date as the forms write it") << "ContractEnd" << "06/30/2025" << "2025-06-30";
        QTest::newRow("empty date is none") << "DateResigned" << "" << "<none>";
        // Well formed but no such day: it must be refused, not stored as no date the way an empty
        // text is.
        QTest::newRow("impossible date") << "BirthDate" << "02/30/1990" << "<error>";
        QTest::newRow("amount with grouping") << "MonthRate" << "25,000.50" << "25000.5";
        QTest::newRow("half a leave day") << "SickLeave" << "7.5" << "7.5";
        QTest::newRow("empty amount is 0") << "NextRate" << "" << "0";
        QTest::newRow("amount not a number") << "DayRate" << "abc" << "<error>";
        QTest::newRow("masteral 1") << "Masteral" << "1" << "1";
        QTest::newRow("masteral out of range") << "Masteral" << "2" << "<error>";
    }
    void updateTextsBecomeColumnValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, value);
        const auto *column = editableColumn(field);
        // The lookup gives null for a field that cannot be edited, so this stops the row before
        // the dereference below.
        QVERIFY(column);
        QString got;
        try {
            const QVariant v = columnValue(*column, text);
            // No date must arrive as a null variant still typed QDate; an untyped null would reach
            // the last branch and give an empty text.
            if (v.typeId() == QMetaType::QDate)
                got = v.isNull() ? QStringLiteral("<none>") : v.toDate().toString(Qt::ISODate);
            else if (v.typeId() == qMetaTypeId<core::Decimal>())
                got = v.value<core::Decimal>().toPlainText();
            else
                got = v.toString();
        } catch (const std::invalid_argument &) {
            // Only std::invalid_argument counts as a refusal.
            got = QStringLiteral("<error>");
        }
        QCOMPARE(got, value);
    }

    // Only what the employee file saves can be merged.
    void onlyTheEditedColumnsAreMerged()
    {
        for (const char *name : {"Lastname", "Street", "PositionCode", "ContractStart", "MachineNum", "VacationLeave"})
            QVERIFY2(editableColumn(QString::fromLatin1(name)), name);
        for (const char *name : {"Empnum", "Photo", "RowVersion", "ComputeTax", "CompanyCode", "SortName", "Remarks", ""})
            QVERIFY2(!editableColumn(QString::fromLatin1(name)), name);
    }
};

QTEST_GUILESS_MAIN(EmployeeColumnsTest)
#include "employeecolumns_test.moc"
