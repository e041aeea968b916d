// The validated text box: its key filter by table (numeric with decimals and sign, the integer-digit
// limit, letters in one case, digits to a length), the range check, the formatting, and the box
// itself: pasted text through the filter, the clipboard's rule, its mouse events, colours and Enter.

#include "controls/pawayusabox.h"
#include "controls/pawayusakeys.h"
#include "platform/ui/entryboxes.h"

#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>
#include <QVBoxLayout>

using controls::BoxKeyState;

// Works at two levels: filterBoxKey() and limitFailed() are called as plain functions with tables
// of values, then real PawaYusaBox widgets get key, mouse, clipboard and drop events. The
// clipboard and the tooltip belong to the whole application, so a test that depends on the
// clipboard sets its text first.
class PawaYusaBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a box's state, one typed key and what the filter makes of it. As the rows use
    // them, data type 1 is a number, 3 letters, 4 digits to a length and 2 anything else; letter
    // case 1 gives capitals, 2 small letters and 0 leaves the key as typed. The caret counts
    // characters from 0 and marks the start of a selection.
    void keyFilter_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("letterCase");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "" refused
        // True when an accepted minus belongs before the text wherever the caret stands; the
        // filter only reports this and does not change the text.
        QTest::addColumn<bool>("minusToFront");

        // Numeric: decimals after the point.
        QTest::newRow("third decimal refused") << 1 << 1 << 2 << false << false << "0" << "12.34" << 5 << 0 << "5" << "" << false;
        // The selection covers "34", so the key would leave 12.5, which is within two decimals.
        QTest::newRow("over a selection accepted") << 1 << 1 << 2 << false << false << "0" << "12.34" << 3 << 2 << "5" << "5" << false;
        QTest::newRow("second decimal accepted") << 1 << 1 << 2 << false << false << "0" << "12.3" << 4 << 0 << "4" << "4" << false;
        // The key would give 912.34: a digit before the point does not add a decimal.
        QTest::newRow("digit before the point") << 1 << 1 << 2 << false << false << "0" << "12.34" << 0 << 0 << "9" << "9" << false;
        // Numeric: the point.
        QTest::newRow("point two from the end") << 1 << 1 << 2 << false << false << "0" << "1234" << 2 << 0 << "." << "." << false;
        QTest::newRow("point at the end") << 1 << 1 << 2 << false << false << "0" << "1234" << 4 << 0 << "." << "." << false;
        // A point here would give 1.234, with three decimals behind it where two are allowed. One
        // place further right it gives 12.34 and passes.
        QTest::newRow("point three from the end") << 1 << 1 << 2 << false << false << "0" << "1234" << 1 << 0 << "." << "" << false;
        QTest::newRow("second point") << 1 << 1 << 2 << false << false << "0" << "1.5" << 3 << 0 << "." << "" << false;
        // With a precision of 0 a point is accepted only where no digits follow it; inside "12" it
        // would turn the 2 into a decimal.
        QTest::newRow("no decimals: point at the end") << 1 << 1 << 0 << false << false << "0" << "12" << 2 << 0 << "." << "." << false;
        QTest::newRow("no decimals: point inside") << 1 << 1 << 0 << false << false << "0" << "12" << 1 << 0 << "." << "" << false;
        // A precision of 0 sets no cap on digits typed after a point already in the text, so a
        // fifth decimal passes.
        QTest::newRow("no decimals: any decimals") << 1 << 1 << 0 << false << false << "0" << "12.3456" << 7 << 0 << "7" << "7" << false;
        // Numeric: the minus.
        QTest::newRow("minus goes to the front") << 1 << 1 << 2 << true << false << "0" << "250" << 3 << 0 << "-" << "-" << true;
        QTest::newRow("minus not allowed") << 1 << 1 << 2 << false << false << "0" << "250" << 3 << 0 << "-" << "" << false;
        // Negative numbers are allowed here; the key is refused because the text already has its
        // minus.
        QTest::newRow("second minus") << 1 << 1 << 2 << true << false << "0" << "-250" << 4 << 0 << "-" << "" << false;
        // Numeric: other keys.
        QTest::newRow("letter") << 1 << 1 << 2 << false << false << "0" << "" << 0 << 0 << "a" << "" << false;
        QTest::newRow("blank") << 1 << 1 << 2 << false << false << "0" << "1" << 1 << 0 << " " << "" << false;
        QTest::newRow("comma") << 1 << 1 << 2 << false << false << "0" << "1" << 1 << 0 << "," << "" << false;
        // The text is already past the limit, two integer digits where "9" allows one, and its
        // decimals are full. Backspace must still pass, or the user could not correct it.
        QTest::newRow("backspace") << 1 << 1 << 2 << false << true << "9" << "12.34" << 5 << 0 << "\b" << "\b" << false;
        // Numeric: the integer-digit limit from MaxValue's length.
        QTest::newRow("fourth digit over 999") << 1 << 1 << 2 << false << true << "999" << "123" << 3 << 0 << "4" << "" << false;
        // The key replaces the selected 1, so the text stays at three digits, the length of "999".
        QTest::newRow("fourth digit over a selection") << 1 << 1 << 2 << false << true << "999" << "123" << 0 << 1 << "4" << "4" << false;
        QTest::newRow("third digit under 999") << 1 << 1 << 2 << false << true << "999" << "12" << 2 << 0 << "3" << "3" << false;
        // The limit counts integer digits only, and a point adds none.
        QTest::newRow("point at position 3") << 1 << 1 << 2 << false << true << "999" << "123" << 3 << 0 << "." << "." << false;
        QTest::newRow("digit after the point") << 1 << 1 << 2 << false << true << "999" << "123.4" << 5 << 0 << "5" << "5" << false;
        // The key would give 5123.4, with four integer digits. The same key after the point, in
        // the row above, leaves the integer part at three.
        QTest::newRow("digit before a full point") << 1 << 1 << 2 << false << true << "999" << "123.4" << 0 << 0 << "5" << "" << false;
        // Letters only.
        QTest::newRow("small letter as capital") << 3 << 1 << 0 << false << false << "0" << "" << 0 << 0 << "a" << "A" << false;
        QTest::newRow("capital as small letter") << 3 << 2 << 0 << false << false << "0" << "" << 0 << 0 << "Q" << "q" << false;
        QTest::newRow("digit in letters") << 3 << 1 << 0 << false << false << "0" << "" << 0 << 0 << "7" << "" << false;
        QTest::newRow("blank in letters") << 3 << 1 << 0 << false << false << "0" << "AB" << 2 << 0 << " " << "" << false;
        // Letter case 0 turns off the letters-only check as well as the change of case, so even a
        // digit passes.
        QTest::newRow("letters, any case: as typed") << 3 << 0 << 0 << false << false << "0" << "" << 0 << 0 << "7" << "7" << false;
        // Digits to a length.
        QTest::newRow("one digit by default") << 4 << 1 << 0 << false << false << "0" << "" << 0 << 0 << "5" << "5" << false;
        // The length allowed is that of the MaxValue text, not its value: "0" is one character
        // long, so one digit fits.
        QTest::newRow("second digit over the length") << 4 << 1 << 0 << false << false << "0" << "5" << 1 << 0 << "6" << "" << false;
        QTest::newRow("backspace at the length") << 4 << 1 << 0 << false << false << "0" << "5" << 1 << 0 << "\b" << "\b" << false;
        // "99" leaves room for two digits, so the key is refused for being a letter and not for
        // the length.
        QTest::newRow("letter in digits") << 4 << 1 << 0 << false << false << "99" << "" << 0 << 0 << "x" << "" << false;
        // Any other type: only the case.
        QTest::newRow("remarks in capitals") << 2 << 1 << 0 << false << false << "0" << "" << 0 << 0 << "b" << "B" << false;
        QTest::newRow("remarks keep a comma") << 2 << 1 << 0 << false << false << "0" << "" << 0 << 0 << "," << "," << false;
    }

    void keyFilter()
    {
        QFETCH(int, dataType);
        QFETCH(int, letterCase);
        QFETCH(int, decimals);
        QFETCH(bool, negative);
        QFETCH(bool, limit);
        QFETCH(QString, maxValue);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selection);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(bool, minusToFront);
        BoxKeyState s;
        s.dataType = dataType;
        s.letterCase = letterCase;
        s.decimalPrecision = decimals;
        s.negativeRequired = negative;
        s.limitRequired = limit;
        s.maxValueText = maxValue;
        s.text = text;
        s.caret = caret;
        s.selectionLength = selection;
        // key.at(0) needs a key of at least one character, so a new row must not leave that column
        // empty.
        const controls::BoxKeyOutcome out = controls::filterBoxKey(s, key.at(0));
        // A refused key is turned into an empty string to match the "" in the table.
        QCOMPARE(out.accepted() ? QString(out.key) : QString(), expected);
        QCOMPARE(out.minusToFront, minusToFront);
    }

    // The texts are checked against the fixed range 10 to 100 passed in limitFailed() below.
    void limitFailed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<bool>("failed");
        QTest::newRow("below") << "5" << true << true;
        QTest::newRow("above") << "101" << true << true;
        QTest::newRow("inside") << "50" << true << false;
        // The comma is dropped before the number is read: 1000 is over 100. Reading only up to the
        // comma would give 1.
        QTest::newRow("formatted reads 1000") << "1,000.00" << true << true;
        // The comma is dropped wherever it stands, so this reads as 100. That equals the upper
        // bound, which therefore still counts as inside.
        QTest::newRow("formatted inside") << "1,00.00" << true << false;
        // 0 is below the lower bound of 10, so a blank box fails when the limit is required.
        QTest::newRow("empty reads 0") << "" << true << true;
        // 5 is outside the range, but without the limit no value fails.
        QTest::newRow("not required") << "5" << false << false;
    }

    void limitFailed()
    {
        QFETCH(QString, text);
        QFETCH(bool, limit);
        QFETCH(bool, failed);
        QCOMPARE(controls::limitFailed(text, QStringLiteral("10"), QStringLiteral("100"), limit), failed);
    }

    // A box within its range when formatted: 1,000.00 against 10..5000 is not a failure.
    void formattedBoxStaysInItsRange()
    {
        PawaYusaBox box;
        box.setLimitRequired(true);
        box.setMinValue(10);
        box.setMaxValue(5000);
        box.setFormatRequired(true);
        box.setDataFormat(QStringLiteral("#,##0.00"));
        // The format is set before the text because setText() is what applies it: 1000 becomes
        // 1,000.00, and the range check must read that back as 1000.
        box.setText(QStringLiteral("1000"));
        QCOMPARE(box.Text(), QStringLiteral("1,000.00"));
        QVERIFY(!box.LimitFailed());
        // Text that is not a number is kept unformatted, and it fails the range check.
        box.setText(QStringLiteral("abc"));
        QCOMPARE(box.Text(), QStringLiteral("abc"));
        QVERIFY(box.LimitFailed());
    }

    void startValues()
    {
        // The other tests build on these values: a new box is a number box with no limit, so they
        // set the data type only for other kinds, and set two decimals where they need them.
        PawaYusaBox box;
        QCOMPARE(box.property("DataType").toInt(), 1);
        QCOMPARE(box.property("LetterCase").toInt(), 1);
        QCOMPARE(box.property("DecimalPrecision").toInt(), 0);
        QCOMPARE(box.property("MinValue").toInt(), 0);
        QCOMPARE(box.property("MaxValue").toInt(), 0);
        QCOMPARE(box.property("LimitRequired").toBool(), false);
        QCOMPARE(box.property("Required").toBool(), false);
        QCOMPARE(box.property("SelBackColor").value<QColor>(), QColor(0x99, 0x99, 0x99));
        QCOMPARE(box.property("SelForeColor").value<QColor>(), QColor(Qt::black));
        QCOMPARE(box.property("MultiLine").toBool(), false);
    }

    // Pasted text is typed through the filter; the clipboard keeps its text (a right click empties
    // only a number); typing and Enter move as the boxes of the entry forms do.
    void typingPastingAndFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new PawaYusaBox(&window);
        auto *next = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        box->setDecimalPrecision(2);
        box->setNegativeRequired(true);
        box->setSelBackColor(QColor(0xD5, 0x9F, 0x9F));
        box->setBackColor(QColor(0xFF, 0xF0, 0xF2));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->ApplyFocus();
        // Focus may arrive only after events have run, so the check is retried. Once it is there,
        // the box shows SelBackColor in place of BackColor.
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QCOMPARE(box->lineEdit()->palette().color(QPalette::Base), QColor(0xD5, 0x9F, 0x9F));

        // Typed one by one: 1, 2, the point, 3 and 4 are accepted, the a is refused, the 5 would
        // be a third decimal, and the minus goes to the front, giving -12.34.
        QApplication::clipboard()->setText(QStringLiteral("1a2.345-"));
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->Text(), QStringLiteral("-12.34"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1a2.345-"));
        // The a keeps the clipboard text from being a number, so the right click leaves it there.
        QTest::mouseClick(box->lineEdit(), Qt::RightButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1a2.345-"));

        // Backspace removes the 4, which shows that the caret stayed at the end when the minus was
        // put in front.
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(box->Text(), QStringLiteral("-12.3"));
        // The x is refused and the 9 takes the free second decimal.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("x9"));
        QCOMPARE(box->Text(), QStringLiteral("-12.39"));

        int keyDown = 0;
        // A failed QVERIFY in this lambda leaves only the lambda. The count then stays at 0, so
        // the comparison after the key click fails too.
        connect(box, &PawaYusaBox::KeyDown, this, [&](int code, int) {
            if (code == Qt::Key_Return) {
                QVERIFY(next->hasFocus()); // the move comes first
                ++keyDown;
            }
        });
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(keyDown, 1);
        // Leaving the box brings its normal background back.
        QCOMPARE(box->lineEdit()->palette().color(QPalette::Base), QColor(0xFF, 0xF0, 0xF2));
    }

    // A number box takes no paste longer than a figure: a page of digits or of emoji leaves the
    // figure as it was, and a line at the box says so. A box of letters is no figure box.
    void aPageIsNoFigure()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new PawaYusaBox(&window);
        auto *letters = new PawaYusaBox(&window);
        letters->setDataType(3);
        layout->addWidget(box);
        layout->addWidget(letters);
        box->setDecimalPrecision(2);
        box->setText(QStringLiteral("12.50"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The question is put to the inner line edit, not to the box around it.
        QVERIFY(ui::isFigureBox(box->lineEdit()));
        QVERIFY(!ui::isFigureBox(letters->lineEdit()));
        box->ApplyFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        // The nines would pass the key filter one by one, as no limit is set on this box, so the
        // length of the paste has to be what stops them. Each emoji is two UTF-16 units and none
        // of them is a digit.
        for (const QString &page : {QString(10000, u'9'), QString::fromUtf8("\U0001F600").repeated(3000)}) {
            // The tooltip is shared by the application, so the line from the page before is
            // dismissed before a new one is looked for.
            QToolTip::hideText();
            // With everything selected, an accepted paste would replace the figure. Finding 12.50
            // again shows that the paste was refused before the selection was deleted.
            box->lineEdit()->selectAll();
            QApplication::clipboard()->setText(page);
            QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(box->Text(), QStringLiteral("12.50"));
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY(QToolTip::text().startsWith(QStringLiteral("This box holds a figure")));
        }
    }

    // A locked box takes no typed key and no paste; no box takes a text by a middle click or by
    // drag-and-drop, past its filter.
    void noWayAroundTheFilter()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new PawaYusaBox(&window);
        layout->addWidget(box);
        box->setDecimalPrecision(2);
        box->setText(QStringLiteral("12.50"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->ApplyFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());

        box->setLocked(true);
        // At the end of 12.50 the filter would refuse a third decimal even without the lock. At
        // the front, an unlocked box would turn into 3412.50, so only the lock can keep the text
        // as it is.
        box->lineEdit()->home(false); // where digits would go in
        QTest::keyClicks(box->lineEdit(), QStringLiteral("34"));
        QApplication::clipboard()->setText(QStringLiteral("99"));
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        // The box's own typeText() has to respect the lock as well as the keyboard does.
        box->typeText(QStringLiteral("7"));
        QCOMPARE(box->Text(), QStringLiteral("12.50"));

        // Unlocked again, so that the lock cannot be what keeps out the middle click and the drop.
        box->setLocked(false);
        // Only some platforms, such as X11, have the separate selection that a middle click
        // pastes; elsewhere the click is tested without it.
        if (QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(QStringLiteral("abc-1.2.3"), QClipboard::Selection);
        QTest::mouseClick(box->lineEdit(), Qt::MiddleButton);
        QCOMPARE(box->Text(), QStringLiteral("12.50"));

        QVERIFY(!box->lineEdit()->acceptDrops());
        // Both events keep only a pointer to this data, so it must outlive them. They are sent in
        // the order of a real drag, enter before drop.
        QMimeData data;
        data.setText(QStringLiteral("abc-1.2.3"));
        const QPointF at(box->lineEdit()->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->lineEdit(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->lineEdit(), &drop);
        QCOMPARE(box->Text(), QStringLiteral("12.50"));
    }

    // A click into a filled box selects the figure: what is typed replaces it.
    void clickSelectsTheFigure()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *box = new PawaYusaBox(&window);
        layout->addWidget(other);
        layout->addWidget(box);
        box->setDecimalPrecision(2);
        box->setText(QStringLiteral("0.00"));
        window.show();
        // Typing after a click depends on real focus, so this test waits for the window to be
        // active and not merely exposed.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus starts in another field, so the click is what brings it into the box.
        other->setFocus();
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(4, box->lineEdit()->height() / 2));
        // Lets work queued by the click run before the keys arrive.
        QCoreApplication::processEvents();
        // The digits must replace 0.00. Typed in front of it without a selection, they would give
        // 1200.00.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("120"));
        QCOMPARE(box->Text(), QStringLiteral("120"));
    }

    // The box raises its text box's mouse events to the host (button, shift, position); a right-button
    // press on a number or digits box empties the clipboard when it holds a number, and leaves any
    // other clipboard, and that of any other box, alone.
    void mouseEventsAndTheClipboard_data()
    {
        // An empty "after" means the clipboard was cleared. A figure with a thousands separator
        // counts as a number; one with a letter in it does not.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        QTest::newRow("number box, number") << 1 << "1,250.50" << "";
        QTest::newRow("digits box, number") << 4 << "42" << "";
        QTest::newRow("number box, text") << 1 << "1a2.345-" << "1a2.345-";
        QTest::newRow("remarks box, number") << 2 << "1250" << "1250";
    }
    void mouseEventsAndTheClipboard()
    {
        QFETCH(int, dataType);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new PawaYusaBox(&window);
        layout->addWidget(box);
        box->setDataType(dataType);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList raised;
        // Makes one recorder per signal. The name is a string literal, so the copied pointer stays
        // valid, and the list is held by reference so that the three recorders share one sequence
        // of events.
        const auto note = [&raised](const char *name) {
            return [&raised, name](int button, int shift, int x, int y) {
                raised << QStringLiteral("%1 %2 %3 %4,%5").arg(QLatin1String(name)).arg(button).arg(shift).arg(x).arg(y);
            };
        };
        connect(box, &PawaYusaBox::MouseDown, this, note("down"));
        connect(box, &PawaYusaBox::MouseMove, this, note("move"));
        connect(box, &PawaYusaBox::MouseUp, this, note("up"));
        QApplication::clipboard()->setText(clipboard);
        // The button arrives as 1 for left and 2 for right, the shift value as 1 with Shift held
        // and 0 without, and the position in the line edit's own coordinates. The move reports the
        // left button because it is still down.
        QTest::mouseClick(box->lineEdit(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 4));
        QTest::mousePress(box->lineEdit(), Qt::LeftButton, {}, QPoint(7, 3));
        QTest::mouseMove(box->lineEdit(), QPoint(9, 3));
        QTest::mouseRelease(box->lineEdit(), Qt::LeftButton, {}, QPoint(9, 3));
        QCOMPARE(raised, (QStringList{"down 2 1 5,4", "up 2 1 5,4", "down 1 0 7,3", "move 1 0 9,3", "up 1 0 9,3"}));
        QCOMPARE(QApplication::clipboard()->text(), after);
    }

    // The host may cancel a key before the filter.
    void hostCancelsAKey()
    {
        PawaYusaBox box;
        // The signal hands over a pointer to the key, and writing 0 through it drops the key. The
        // receiver must therefore run directly, before the box goes on with the key.
        connect(&box, &PawaYusaBox::KeyPress, this, [](int *key) {
            if (*key == '7')
                *key = 0;
        });
        // typeText() raises KeyPress for each character, so only the 7 is lost and the digits
        // after it still go in.
        box.typeText(QStringLiteral("1789"));
        QCOMPARE(box.Text(), QStringLiteral("189"));
    }
};

// Widgets, the clipboard and tooltips need a full QApplication, which this macro creates.
QTEST_MAIN(PawaYusaBoxTest)
#include "pawayusabox_test.moc"
