// The shared rules of the entry boxes: a click or a Tab into a filled box selects its text, the
// reading of a typed figure (not a number, too large for its column, negative, too many days), and
// the activation rule (back from another window, not from the window's own message box).

#include "platform/ui/entryboxes.h"

#include <QtTest>

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

class EntryBoxesTest : public QObject {
    Q_OBJECT

private slots:
    // "10" in a box, a click into it (left of the figure, right of it, while it has the focus already)
    // and "11" typed: 11, never 1110 or 1011. Tab does the same. A box without the rule keeps the
    // caret where the click put it.
    void typedOverAfterClickOrTab()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit(QStringLiteral("10"), &window);
        auto *amount = new QLineEdit(QStringLiteral("10"), &window);
        auto *plain = new QLineEdit(QStringLiteral("10"), &window);
        layout->addWidget(first);
        layout->addWidget(amount);
        layout->addWidget(plain);
        ui::selectAllOnFocus(first);
        ui::selectAllOnFocus(amount);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QPoint left(4, amount->height() / 2);
        const QPoint right(amount->width() - 4, amount->height() / 2);
        for (const QPoint &at : {left, right, right}) { // the last: clicked while it has the focus
            amount->setText(QStringLiteral("10"));
            QTest::mouseClick(amount, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            QTest::keyClicks(amount, QStringLiteral("11"));
            QCOMPARE(amount->text(), QStringLiteral("11"));
        }

        first->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(amount->hasFocus());
        QTest::keyClicks(amount, QStringLiteral("120"));
        QCOMPARE(amount->text(), QStringLiteral("120"));

        QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(4, plain->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(plain, QStringLiteral("1"));
        QCOMPARE(plain->text(), QStringLiteral("110"));
    }

    // Given back the focus when the window is active again (after a message box), the box keeps the
    // caret where it was: the next keys go on from there. A box the window gave the focus while the
    // message box stood (the box a refusal names) selects its figure: the next keys replace it.
    void focusGivenBackSelectsNothing()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *amount = new QLineEdit(QStringLiteral("11"), &window);
        auto *other = new QLineEdit(QStringLiteral("40,000.00"), &window);
        layout->addWidget(amount);
        layout->addWidget(other);
        ui::selectAllOnFocus(amount);
        ui::selectAllOnFocus(other);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        amount->setFocus(Qt::OtherFocusReason);
        amount->deselect();
        amount->end(false);

        const auto aMessageBox = [&](const std::function<void()> &meanwhile) {
            QDialog box(&window);
            box.setModal(true);
            box.show();
            QApplication::setActiveWindow(&box);
            QVERIFY(QTest::qWaitForWindowActive(&box));
            if (meanwhile)
                meanwhile();
            box.hide();
            QCoreApplication::processEvents();
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowActive(&window));
        };
        aMessageBox({});
        QVERIFY(amount->hasFocus());
        QTest::keyClicks(amount, QStringLiteral("3"));
        QCOMPARE(amount->text(), QStringLiteral("113"));

        aMessageBox([&] { other->setFocus(); });
        QVERIFY(other->hasFocus());
        QTest::keyClicks(other, QStringLiteral("1400"));
        QCOMPARE(other->text(), QStringLiteral("1400"));
    }

    void figures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negativeAllowed");
        QTest::addColumn<QString>("value");   // as toString(2) when accepted
        QTest::addColumn<QString>("refusal"); // "" accepted

        QTest::newRow("empty is 0") << "" << false << "0.00" << "";
        QTest::newRow("grouped figure") << " 1,234.50 " << false << "1234.50" << "";
        QTest::newRow("the largest amount") << "9,999,999,999.99" << false << "9999999999.99" << "";
        // SQLite keeps a fraction to the centavo only well below 10^11, and a half's sums must fit too.
        QTest::newRow("fourteen digits") << "99,999,999,999,999" << false << ""
                                         << "Amount Granted is too large: 99,999,999,999,999. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("leading zeros are no digits") << "000000000000000012" << false << "12.00" << "";
        QTest::newRow("letters after digits") << "12abc" << false << ""
                                              << "Amount Granted is not a number: 12abc";
        QTest::newRow("negative letters") << "-15abc" << true << "" << "Amount Granted is not a number: -15abc";
        QTest::newRow("letters alone") << "abc" << false << "" << "Amount Granted is not a number: abc";
        QTest::newRow("two points") << "1.2.3" << false << "" << "Amount Granted is not a number: 1.2.3";
        QTest::newRow("fifteen digits") << "900000000000000" << false << ""
                                        << "Amount Granted is too large: 900000000000000. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("twenty digits") << "12345678901234567890" << false << ""
                                       << "Amount Granted is too large: 12345678901234567890. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("fifteen grouped, negative") << "-100,000,000,000,000.5" << true << ""
                                                   << "Amount Granted is too large: -100,000,000,000,000.5. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("negative refused") << "-15" << false << "" << "Amount Granted is negative: -15";
        QTest::newRow("negative allowed") << "-15" << true << "-15.00" << "";
    }

    // An amount box left: a figure it holds is written "#,##0.00", an empty or wordy one 0.00, and a
    // number more than it holds stays as typed (FormatAmount alone gives 0.00 for 999999999999999,
    // which was then stored).
    void amountBoxText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("figure") << "1200" << "1,200.00";
        QTest::newRow("empty") << "" << "0.00";
        QTest::newRow("words") << "abc" << "0.00";
        QTest::newRow("the largest amount") << "9999999999.99" << "9,999,999,999.99";
        QTest::newRow("fourteen digits") << "99999999999999.99" << "99999999999999.99";
        QTest::newRow("fifteen nines") << "999999999999999" << "999999999999999";
        QTest::newRow("fifteen that would read") << "900,000,000,000,000" << "900,000,000,000,000";
        QTest::newRow("twenty digits") << "12345678901234567890" << "12345678901234567890";
    }
    void amountBoxText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(ui::amountBoxText(typed), shown);
    }

    void figures()
    {
        QFETCH(QString, text);
        QFETCH(bool, negativeAllowed);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        const ui::BoxFigure figure = ui::readBoxFigure(text, QStringLiteral("Amount Granted"), negativeAllowed);
        QCOMPARE(figure.refusal, refusal);
        if (figure.ok())
            QCOMPARE(figure.value.toString(2), value);
    }

    void dayCounts()
    {
        const QString caption = QStringLiteral("Work Pay, Regular, DAY");
        QCOMPARE(ui::dayCountRefusal(core::Decimal::fromInt(15), 15, caption), QString());
        QCOMPARE(ui::dayCountRefusal(*core::Decimal::parse(u"15.5"), 16, caption), QString());
        QCOMPARE(ui::dayCountRefusal(*core::Decimal::parse(u"15.5"), 15, caption),
                 QStringLiteral("Work Pay, Regular, DAY is more than the 15 days of the period: 15.50"));
        QCOMPARE(ui::dayCountRefusal(core::Decimal::fromInt(999999), 16, caption),
                 QStringLiteral("Work Pay, Regular, DAY is more than the 16 days of the period: 999,999.00"));
    }

    // Two entry windows in the work area. The first is back from the second once, however often it is
    // activated after; a modal question of its own (or a pop-up) does not count as another window,
    // nor does the main window's activation while the other inner window is the active one.
    void backFromAnotherWindow()
    {
        QMdiArea area;
        auto *a = new QLineEdit;
        auto *b = new QLineEdit;
        QMdiSubWindow *frameA = area.addSubWindow(a);
        QMdiSubWindow *frameB = area.addSubWindow(b);
        area.resize(600, 400);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));

        area.setActiveSubWindow(frameA);
        a->setFocus();
        QCoreApplication::processEvents();
        ui::isBackFromAnotherWindow(frameA); // where the tracking starts
        QVERIFY(!ui::isBackFromAnotherWindow(frameA));

        area.setActiveSubWindow(frameB);
        b->setFocus();
        QCoreApplication::processEvents();
        area.setActiveSubWindow(frameA);
        a->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(ui::isBackFromAnotherWindow(frameA));
        QVERIFY(!ui::isBackFromAnotherWindow(frameA));

        // The window's own question.
        QDialog question(&area);
        question.setModal(true);
        auto *answer = new QLineEdit(&question);
        question.show();
        QVERIFY(QTest::qWaitForWindowActive(&question));
        answer->setFocus();
        QCoreApplication::processEvents();
        question.hide();
        QApplication::setActiveWindow(&area);
        a->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!ui::isBackFromAnotherWindow(frameA));

        // Asked as the work area makes it active, before its focus arrives: the arrival counts once
        // all the same.
        area.setActiveSubWindow(frameB);
        b->setFocus();
        QCoreApplication::processEvents();
        bool backWhenActivated = false;
        const QMetaObject::Connection activated =
            connect(&area, &QMdiArea::subWindowActivated, &area, [&](QMdiSubWindow *w) {
                if (w == frameA)
                    backWhenActivated = ui::isBackFromAnotherWindow(frameA);
            });
        area.setActiveSubWindow(frameA);
        disconnect(activated);
        QVERIFY(backWhenActivated);
        a->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!ui::isBackFromAnotherWindow(frameA));

        // Every inner window hears the main window become active again (after a message box of
        // another inner window): one that is not the active one is not back, and its return still
        // counts when the clerk comes to it.
        area.setActiveSubWindow(frameB);
        b->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!ui::isBackFromAnotherWindow(frameA));
        area.setActiveSubWindow(frameA);
        a->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(ui::isBackFromAnotherWindow(frameA));
    }
};

QTEST_MAIN(EntryBoxesTest)
#include "entryboxes_test.moc"
