/*
 * Checks how FillGrid turns a rowset into a filled table view: which columns show, how amounts and
 * dates are written, how wide the columns become, and where selection and focus stand afterwards.
 * Two lists of column numbers in parentheses steer a fill, the first naming the visible columns
 * and the second those to be formatted. The cases fill the grid that init() makes and read it back
 * through its model and geometry, except that the list parsing needs no grid and the Tab case
 * builds a window of its own.
 */
#include "core/decimal.h"
#include "platform/db/rowset.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/gridmodel.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::Column;
using db::ColumnType;

namespace {

// Gives a Decimal in the form a rowset cell holds it. The text must be a valid number, since the
// parse result is dereferenced at once.
QVariant amount(const char *text)
{
    return QVariant::fromValue(*core::Decimal::parse(QString::fromLatin1(text)));
}

// Reads the display text from the model, not from the painted view, so that hidden columns can be
// checked too.
QString cell(const QTableView &grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

// A twip is 1/1440 of an inch, so the result depends on the grid's logical DPI: at 96 DPI, 6000
// twips are 6000 * 96 / 1440 = 400 pixels.
int twipsToPixels(const QTableView &grid, int twips)
{
    return qRound(twips * grid.logicalDpiX() / 1440.0);
}

} // namespace

class GridFillTest : public QObject {
    Q_OBJECT

    QTableView *m_grid = nullptr;

private slots:
    void init()
    {
        m_grid = new QTableView;
        m_grid->resize(600, 300);
        // Shown before any fill, so that the viewport and header are laid out when widths are
        // compared with them.
        m_grid->show();
    }

    void cleanup() { delete m_grid; }

    void columnLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed") << "(0)(1)(2)" << 1 << true;
        QTest::newRow("order does not matter") << "(7)(3)(3)" << 3 << true;
        // A plain search for "1" would find it in both entries, so the parentheses have to take
        // part in the match. For the same reason the bare numbers below list nothing.
        QTest::newRow("not a prefix of 10") << "(10)(11)" << 1 << false;
        QTest::newRow("two digits") << "(0)(12)" << 12 << true;
        QTest::newRow("empty list") << "" << 0 << false;
        QTest::newRow("bare number") << "0 1 2" << 1 << false;
    }

    void columnLists()
    {
        QFETCH(QString, list);
        QFETCH(int, column);
        QFETCH(bool, listed);
        QCOMPARE(ui::isColumnListed(list, column), listed);
    }

    void anEmptyResultGivesADisabledGridWithTheMessage()
    {
        // Two columns and no rows: the fill has to replace both columns with a single one whose
        // header carries the message.
        const db::Rowset empty({{QStringLiteral("EmpNum"), ColumnType::Text}, {QStringLiteral("Amount"), ColumnType::Numeric}});
        ui::FillGrid(m_grid, empty, QStringLiteral("(0)(1)"), QStringLiteral("(1)"));
        QVERIFY(!m_grid->isEnabled());
        QCOMPARE(m_grid->model()->columnCount(), 1);
        QCOMPARE(m_grid->model()->rowCount(), 0);
        QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("There are no items in this view."));
        QVERIFY(!m_grid->isColumnHidden(0));
        // The message is a header text, so it is measured in the header's font, which may differ
        // from the cells' font.
        QVERIFY(m_grid->columnWidth(0)
                >= m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("There are no items in this view.")));

        // A grid narrower than the message (or not laid out yet) shows it whole all the same.
        m_grid->resize(100, 300);
        ui::FillGrid(m_grid, empty, QStringLiteral("(0)(1)"), QStringLiteral("(1)"));
        // The size hint includes the header's margins as well as the text, so this asks for more
        // than the text width compared above.
        QVERIFY2(m_grid->columnWidth(0) >= m_grid->horizontalHeader()->sectionSizeHint(0),
                 qPrintable(QString::number(m_grid->columnWidth(0))));
        m_grid->resize(600, 300);

        // A list that does not name column 0 (its first column is a hidden key) still shows the message.
        ui::FillGrid(m_grid, empty, QStringLiteral("(1)(2)"), QString());
        // The message always stands in column 0, so hiding the columns missing from the list must
        // not apply to it.
        QVERIFY(!m_grid->isColumnHidden(0));
        QVERIFY(m_grid->columnWidth(0) > 0);

        // Filled again with rows: enabled again, with the result's own columns.
        ui::FillGrid(m_grid, db::Rowset({{QStringLiteral("EmpNum"), ColumnType::Text}}, {{QStringLiteral("E1")}}),
                     QStringLiteral("(0)"), QString());
        // The empty fills left the grid disabled, and a fill with rows has to undo that.
        QVERIFY(m_grid->isEnabled());
        QCOMPARE(cell(*m_grid, 0, 0), QStringLiteral("E1"));
    }

    void formattedColumns_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount") << amount("1234.5") << "1,234.50";
        // The third decimal rounds the second one up, away from zero: -1234.567 gives -1,234.57.
        QTest::newRow("negative amount rounds") << amount("-1234.567") << "-1,234.57";
        QTest::newRow("zero") << amount("0") << "0.00";
        QTest::newRow("integer") << QVariant(qint64(1500000)) << "1,500,000.00";
        // Text that reads as a number is formatted like one, even though the cell holds a string.
        QTest::newRow("numeric text") << QVariant(QStringLiteral("261")) << "261.00";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "03/05/2024";
        QTest::newRow("short date text") << QVariant(QStringLiteral("3/5/2024")) << "03/05/2024";
        QTest::newRow("time stamp") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 30))) << "03/05/2024";
        // A null date has to give an empty cell, as empty text does, and not a placeholder or a
        // zero amount.
        QTest::newRow("no date") << QVariant(QDate()) << "";
        QTest::newRow("empty text") << QVariant(QString()) << "";
        QTest::newRow("word") << QVariant(QStringLiteral("ACTIVE")) << "ACTIVE";
        // The misplaced comma keeps this from counting as a number, so it passes through unchanged
        // instead of turning into 1,234.00.
        QTest::newRow("not quite a number") << QVariant(QStringLiteral("12,34")) << "12,34";
    }

    void formattedColumns()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // The same value stands in columns 1 and 2, but only column 1 is in the format list: "261"
        // shows as 261.00 there, while column 2 has to match Rowset::textOf. The code "001" shows
        // that text outside the list keeps its leading zeros even when it looks like a number.
        const db::Rowset rows({{QStringLiteral("Code"), ColumnType::Text}, {QStringLiteral("Value"), ColumnType::Raw},
                               {QStringLiteral("Same, unformatted"), ColumnType::Raw}},
                              {{QStringLiteral("001"), value, value}});
        ui::FillGrid(m_grid, rows, QStringLiteral("(0)(1)(2)"), QStringLiteral("(1)"));
        QCOMPARE(cell(*m_grid, 0, 1), shown);
        QCOMPARE(cell(*m_grid, 0, 2), db::Rowset::textOf(value));
        QCOMPARE(cell(*m_grid, 0, 0), QStringLiteral("001"));
    }

    void listedColumnsShowSizedToTheirTexts()
    {
        const QString longName = QStringLiteral("DELA CRUZ-SANTOS, MARIA TERESITA");
        const db::Rowset rows({{QStringLiteral("EmpNum"), ColumnType::Text}, {QStringLiteral("Name"), ColumnType::Text},
                               {QStringLiteral("DeptCode"), ColumnType::Text}, {QStringLiteral("BasicRate"), ColumnType::Numeric}},
                              {{QStringLiteral("00017"), longName, QStringLiteral("ER"), amount("25000")},
                               {QStringLiteral("00018"), QStringLiteral("LI, BO"), QStringLiteral("OR"), amount("1234567.8")}});
        ui::FillGrid(m_grid, rows, QStringLiteral("(0)(1)(3)"), QStringLiteral("(3)"));

        QVERIFY(m_grid->isEnabled());
        QVERIFY(m_grid->verticalHeader()->isHidden());
        QCOMPARE(m_grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QVERIFY(m_grid->isColumnHidden(2));
        QCOMPARE(cell(*m_grid, 1, 2), QStringLiteral("OR")); // hidden, still there for the caller
        const QFontMetrics fm(m_grid->font());
        QVERIFY(m_grid->columnWidth(1) >= fm.horizontalAdvance(longName));
        // The upper bound catches a column that was stretched or given some wide fixed size: less
        // than 40 pixels may be added to the text itself.
        QVERIFY(m_grid->columnWidth(1) < fm.horizontalAdvance(longName) + 40);
        // The width has to come from the formatted text, not the raw value: 1234567.8 becomes
        // 1,234,567.80, three characters longer.
        QVERIFY(m_grid->columnWidth(3) >= fm.horizontalAdvance(QStringLiteral("1,234,567.80")));
        // Masked to the horizontal part, so that a vertical alignment flag in the same value does
        // not matter.
        QCOMPARE(m_grid->model()->index(1, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // The first row is current and selected across all columns.
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 0));
        QVERIFY(m_grid->selectionModel()->isRowSelected(0, QModelIndex()));
        QVERIFY(!m_grid->selectionModel()->isRowSelected(1, QModelIndex()));
    }

    // A filled list is one stop of its window's Tab order: Tab from it goes on to the next control
    // and Shift+Tab back (the arrows walk its rows), instead of walking its cells for good.
    void tabLeavesAFilledList()
    {
        QWidget window;
        // Qt's default Tab order follows the order in which the children are created, so the grid
        // sits between the box and the button.
        auto *box = new QLineEdit(&window);
        auto *grid = new QTableView(&window);
        auto *button = new QPushButton(QStringLiteral("Close"), &window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(grid), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        const db::Rowset rows({{QStringLiteral("Code"), ColumnType::Text}, {QStringLiteral("Name"), ColumnType::Text}},
                              {{QStringLiteral("A"), QStringLiteral("ONE")}, {QStringLiteral("B"), QStringLiteral("TWO")}});
        ui::FillGrid(grid, rows, QStringLiteral("(0)(1)"), QString());
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks below could
        // run too early.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // The fill made row 0 current, so one Down reaches row 1: the arrows still move inside the
        // list while Tab leaves it.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 1);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        grid->setFocus();
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), box);
    }

    void columnsWiderThanTheGridScroll()
    {
        m_grid->resize(300, 200);
        const QString wide(60, u'W');
        const QString huge(900, u'X'); // far more than 32000 twips
        const db::Rowset rows({{QStringLiteral("A"), ColumnType::Text}, {QStringLiteral("B"), ColumnType::Text},
                               {QStringLiteral("C"), ColumnType::Text}, {QStringLiteral("D"), ColumnType::Text}},
                              {{wide, huge, wide, QStringLiteral("hidden")}});
        ui::FillGrid(m_grid, rows, QStringLiteral("(0)(1)(2)"), QString());
        // The 900 characters would need far more room, but a column is held to 6000 twips.
        QCOMPARE(m_grid->columnWidth(1), twipsToPixels(*m_grid, 6000));
        // The last visible column (not the hidden one after it) takes the grid's whole width.
        QCOMPARE(m_grid->columnWidth(2), m_grid->viewport()->width());
        QVERIFY(m_grid->isColumnHidden(3));
        // The three visible columns cannot fit in 300 pixels, so the horizontal bar is allowed
        // here, unlike in the fill whose columns fit, where it is switched off.
        QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(m_grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    void tenThousandRowsFill()
    {
        QList<Column> columns;
        for (const char *label : {"EmpNum", "LastName", "FirstName", "DeptCode", "Basic", "Allowance", "DateHired", "Status"})
            columns.append({QString::fromLatin1(label), ColumnType::Text});
        db::Rowset rows(columns);
        for (int i = 0; i < 10000; ++i) {
            // Each column is declared as Text, yet these rows also hold decimals and dates:
            // formatting has to go by the value in the cell, not by the declared type.
            rows.appendRow({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("LASTNAME%1").arg(i % 97),
                            QStringLiteral("FIRST %1").arg(i % 13), QStringLiteral("D%1").arg(i % 40),
                            QVariant::fromValue(core::Decimal::fromInt(15000 + i)),
                            QVariant::fromValue(core::Decimal::fromUnits(12345678 + i)), QDate(2020, 1, 1).addDays(i % 1500),
                            QStringLiteral("A")});
        }
        QElapsedTimer timer;
        timer.start();
        ui::FillGrid(m_grid, rows, QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)"), QStringLiteral("(4)(5)(6)"));
        QCoreApplication::processEvents(); // and painted
        const qint64 elapsed = timer.elapsed();
        // The time is only reported, not compared with a limit, so a slow machine does not fail
        // the case.
        qInfo() << "10,000 rows filled in" << elapsed << "ms";
        QCOMPARE(m_grid->model()->rowCount(), 10000);
        // Decimal units are ten-thousandths: the last row holds 12345678 + 9999 = 12355677 units,
        // that is 1235.5677, shown as 1,235.57.
        QCOMPARE(cell(*m_grid, 9999, 5), QStringLiteral("1,235.57"));
    }
};

QTEST_MAIN(GridFillTest)
#include "gridfill_test.moc"
