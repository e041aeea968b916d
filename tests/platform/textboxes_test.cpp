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

    // A figure box takes a paste whole or not at all: a page of emoji (two units each) or of digits
    // leaves the figure as it was, and says so; a figure pasted goes in. A figure the window sets is
    // shown whole. The line at the box goes with the edit it speaks of (the text set again for the
    // next row, the focus leaving). A grid's one editor is a figure box over a figure column only.
    void figureBoxAndItsNotice()
    {
        QWidget window;
        auto *box = new QLineEdit(&window);
        auto *next = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        ui::holdFigureLength(box);
        QVERIFY(ui::isFigureBox(box));
        QVERIFY(!ui::isFigureBox(next));
        showFocused(window, box);
        const QString notice =
            QStringLiteral("This box holds a figure of up to %1 characters: what was typed or pasted was left out.")
                .arg(ui::FigureLength);
        box->setText(QStringLiteral("22,178.00"));
        const QString face = QString::fromUtf8("\U0001F600");
        struct Paste {
            QString text;
            bool taken;
        };
        const QList<Paste> pastes{
            {face.repeated(3000), false},
            {QString(10000, u'9'), false},
            {QString(ui::FigureLength + 1, u'9'), false},
            {QStringLiteral("abc"), false},
            // A figure among other characters is the window's filter's and its save's to judge.
            {QStringLiteral("12abc"), true},
            {QStringLiteral("1,500.25"), true},
            {QString(ui::FigureLength, u'9'), true},
        };
        for (const Paste &paste : pastes) {
            const QString before = box->text();
            QToolTip::hideText();
            box->selectAll();
            QGuiApplication::clipboard()->setText(paste.text);
            QTest::keySequence(box, QKeySequence::Paste);
            QCOMPARE(box->text(), paste.taken ? paste.text : before);
            if (!paste.taken) {
                QTRY_VERIFY(QToolTip::isVisible());
                QCOMPARE(QToolTip::text(), notice);
            }
        }
        // One key is the window's to judge (a letter typed is refused at the save, by its box).
        box->selectAll();
        QTest::keyClick(box, Qt::Key_A);
        QCOMPARE(box->text(), QStringLiteral("a"));
        // The window moves the box on to the next row's figure: the line goes, and a figure the
        // window sets is shown whole.
        QGuiApplication::clipboard()->setText(QStringLiteral("bcd"));
        QTest::keySequence(box, QKeySequence::Paste);
        QTRY_VERIFY(QToolTip::isVisible());
        box->setText(QString(40, u'9'));
        QTRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(box->text().size(), 40);
        // Shortened it is taken, lengthened not.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text().size(), 39);
        QTest::keyClick(box, Qt::Key_9);
        QCOMPARE(box->text().size(), 39);

        QGuiApplication::clipboard()->setText(QString(100, u'9'));
        box->selectAll();
        QTest::keySequence(box, QKeySequence::Paste);
        QTRY_VERIFY(QToolTip::isVisible());
        next->setFocus();
        QTRY_VERIFY(!QToolTip::isVisible());

        // A text box again: a paste is cut at its length, as in any text box.
        ui::holdFigureLength(box, false);
        QVERIFY(!ui::isFigureBox(box));
        box->clear();
        box->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("abc"));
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
        editor->closeEditor();

        // A figure column: the editor there is a figure box, in the text columns a text box.
        editor->holdFigures(0);
        editor->openAt(0, 0, QStringLiteral("150.00"));
        QVERIFY(ui::isFigureBox(editor));
        QGuiApplication::clipboard()->setText(QString(10000, u'9'));
        QTest::keySequence(editor, QKeySequence::Paste);
        QCOMPARE(editor->text(), QStringLiteral("150.00"));
        editor->closeEditor();
        editor->openAt(0, 1, QString());
        QVERIFY(!ui::isFigureBox(editor));
        QTest::keyClicks(editor, letters(length + 3));
        QCOMPARE(editor->text().size(), length);
    }
};

QTEST_MAIN(TextBoxesTest)
#include "textboxes_test.moc"
