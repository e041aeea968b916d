// A box of a stored text column holds the column's length: what the clerk types or pastes goes in
// only as far as the length, while a text the window loads is shown whole, however long it was
// stored (the save refuses it by its box; nothing is cut without the clerk seeing it). The same for
// a box of several lines and for the one editor of a grid moved from column to column.

#include "core/textlengths.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/textboxes.h"

#include <QtTest>

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QString letters(int count, char16_t first = u'a')
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(first + i % 26);
    return text;
}

int lengthOf(const char *table, const char *column)
{
    return core::textLengthOf(QString::fromLatin1(table), QString::fromLatin1(column))->length;
}

} // namespace

class TextBoxesTest : public QObject {
    Q_OBJECT

    // A window with the box on view and the focus in it.
    template <typename Box>
    static void showFocused(QWidget &window, Box *box)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
    }

private slots:
    void initTestCase() { ui::installTextRules(); }

    // Typed and pasted text stops at the length; a paste keeps its beginning, where it went in.
    // A loaded text longer than the length is shown whole: the clerk may shorten it, and a key or
    // a paste does not lengthen it.
    void typedPastedAndLoaded()
    {
        const int length = lengthOf("tbcMaster", "DMark");
        QWidget window;
        auto *box = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(box);
        ui::holdColumnLength(box, QStringLiteral("tbcMaster"), QStringLiteral("DMark"));
        showFocused(window, box);

        QTest::keyClicks(box, letters(length + 5));
        QCOMPARE(box->text(), letters(length));

        box->setText(QStringLiteral("Mole, "));
        box->end(false);
        QGuiApplication::clipboard()->setText(letters(length, u'A'));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("Mole, ") + letters(length - 6, u'A'));
        // The cut says so, in one line at the box.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("This box holds %1 characters: the rest was left out.").arg(length));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // A control character pasted is taken out before the length is counted.
        box->setText(letters(length - 3));
        box->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("xy\tz"));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), letters(length - 3) + QStringLiteral("xyz"));
        QCoreApplication::processEvents();
        QVERIFY(!QToolTip::isVisible()); // nothing was cut

        const QString stored = letters(length + 20);
        box->setText(stored);
        QCOMPARE(box->text(), stored);
        QVERIFY(box->hasAcceptableInput());
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("xyz"));
        QCOMPARE(box->text(), stored);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), stored.left(stored.size() - 1));
        QTest::keyClicks(box, QStringLiteral("q"));
        QCOMPARE(box->text(), stored.left(stored.size() - 1));
        box->selectAll();
        QGuiApplication::clipboard()->setText(letters(length * 3, u'A'));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text().size(), stored.size() - 1);

        // Loaded again (the next employee): whole again, and the history gone with it.
        box->setText(letters(length + 40));
        QCOMPARE(box->text().size(), length + 40);
        box->clear();
        QTest::keyClicks(box, letters(length + 1));
        QCOMPARE(box->text().size(), length);
    }

    // A figure box holds a figure's length: a paste of a page (of emoji, two units each) goes in as
    // far as that, whole characters only, and says so; the line at the box goes with the edit it
    // speaks of (the text set again for the next row, the focus leaving).
    void figureBoxAndTheCutNotice()
    {
        QWidget window;
        auto *box = new QLineEdit(&window);
        auto *next = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        ui::holdFigureLength(box);
        showFocused(window, box);
        const QString face = QString::fromUtf8("\U0001F600");
        QGuiApplication::clipboard()->setText(face.repeated(3000));
        QTest::keySequence(box, QKeySequence::Paste);
        QVERIFY(box->text().size() <= ui::FigureLength);
        QCOMPARE(box->text(), face.repeated(ui::FigureLength / 2));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("This box holds %1 characters: the rest was left out.").arg(ui::FigureLength));
        // The window moves the box on to the next row's figure.
        box->setText(QStringLiteral("12.00"));
        QTRY_VERIFY(!QToolTip::isVisible());

        QGuiApplication::clipboard()->setText(QString(100, u'9'));
        box->selectAll();
        QTest::keySequence(box, QKeySequence::Paste);
        QTRY_VERIFY(QToolTip::isVisible());
        next->setFocus();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Several lines: typed text stops at the length once the change is over; a loaded text is whole.
    void severalLines()
    {
        const int length = lengthOf("tbpLongevityStep", "Remarks");
        QWidget window;
        auto *box = new QPlainTextEdit(&window);
        (new QVBoxLayout(&window))->addWidget(box);
        ui::holdColumnLength(box, QStringLiteral("tbpLongevityStep"), QStringLiteral("Remarks"));
        showFocused(window, box);

        const QString stored = letters(length + 200);
        box->setPlainText(stored);
        QCoreApplication::processEvents();
        QCOMPARE(box->toPlainText(), stored);

        box->clear();
        QGuiApplication::clipboard()->setText(letters(length - 2) + QStringLiteral("\nsecond line"));
        QTest::keySequence(box, QKeySequence::Paste);
        QTRY_COMPARE(box->toPlainText().size(), length);
        QCOMPARE(box->toPlainText(), letters(length - 2) + QStringLiteral("\ns"));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("This box holds %1 characters: the rest was left out.").arg(length));
        QTest::keyClicks(box, QStringLiteral("more"));
        QCoreApplication::processEvents();
        QCOMPARE(box->toPlainText().size(), length);
    }

    // The one editor of a grid takes the length of the column it opens in, and any length in a
    // column that holds no stored text.
    void gridEditorByColumn()
    {
        QTableView view;
        QStandardItemModel model(2, 2);
        view.setModel(&model);
        auto *editor = new ui::GridCellEditor(&view);
        editor->holdColumn(1, QStringLiteral("tbpEmployeeStore"), QStringLiteral("RefNum"));
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        const int length = lengthOf("tbpEmployeeStore", "RefNum");

        editor->openAt(0, 1, QString());
        QTest::keyClicks(editor, letters(length + 3));
        QCOMPARE(editor->text().size(), length);
        editor->closeEditor();
        editor->openAt(1, 1, letters(length + 10));
        QCOMPARE(editor->text().size(), length + 10);
        editor->closeEditor();
        editor->openAt(0, 0, QString());
        QTest::keyClicks(editor, letters(length + 3));
        QCOMPARE(editor->text().size(), length + 3);
    }
};

QTEST_MAIN(TextBoxesTest)
#include "textboxes_test.moc"
