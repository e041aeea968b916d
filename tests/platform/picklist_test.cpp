/*
 * Works the pick list as a clerk would, by typing, tabbing and clicking, and checks which rows
 * show, which row is current and how the dialog closes. The model's filter is tested alone first,
 * then the dialog over small lists, then whole look-ups through clsPayrollBuild with recorded
 * calls or a scripted fake. A dialog opened with exec or ShowList blocks its caller, so what is to
 * happen inside it is handed to onModal beforehand. Keys typed before the list had the focus are
 * imitated with X server events that pass through the program's native filters.
 */
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/picklistdialog.h"
#include "platform/lookup/picklistmodel.h"
#include "platform/ui/typeahead.h"
#include "support/fakelookup.h"
#include "support/modal.h"
#include "support/recordingcalls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <QAbstractEventDispatcher>
#include <QMessageBox>

#include <xcb/xcb.h>

using lookup::PickListDialog;
using lookup::PickListModel;
using lookup::PickRow;

namespace {

using modal::onModal;

// Qt numbers the keys of letters, digits and the blank by their upper-case character, so 'x' gives
// Key_X, while the text sent along keeps the case that was typed. It is meant for such characters
// only; keys like Return are sent on their own.
void typeIntoPicklist(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Fills only the code and the description; the other fields of a row keep their defaults.
QList<PickRow> rows(const QList<QPair<QString, QString>> &items)
{
    QList<PickRow> list;
    for (const auto &item : items) {
        PickRow r;
        r.code = item.first;
        r.description = item.second;
        list << r;
    }
    return list;
}

// Reads the rows left by the filter, in the order shown, so a comparison covers both the choice
// and the order.
QStringList shownCodes(const PickListModel &model)
{
    QStringList codes;
    for (int i = 0; i < model.rowCount(); ++i)
        codes << model.shownRow(i).code;
    return codes;
}

// A key the clerk typed, as the X server reports it to the program (to the native window `window`,
// the one with the focus), then as Qt delivers it: to the window the report names after the program's
// filters saw it, and not at all when a modal window blocks that window.
struct TypedKey {
    // The key is given as Qt names it, since the event is made by hand and no keyboard layout is
    // there to work it out from the key code.
    Qt::Key key;
    QString text;
    quint16 state = 0; // X modifier bits: 1 Shift, 8 Alt
};

void typeAsTheXServerSends(QWidget *window, const QList<TypedKey> &keys)
{
    // Static, so the time stamps go on rising from one call to the next, as those of a real
    // keyboard do.
    static quint32 time = 5000;
    for (const TypedKey &typed : keys) {
        xcb_key_press_event_t press{};
        press.response_type = XCB_KEY_PRESS;
        // The report first names the window that was typed into. A filter may write another window
        // here, which is why the target is read from the event again after the filters ran.
        press.event = xcb_window_t(window->winId());
        // Only a made-up key code: the low seven bits of the key plus 10 stay between 10 and 137,
        // within the one byte that X allows and above its lowest code, 8. Key_A, 0x41, gives 75.
        press.detail = xcb_keycode_t(10 + (typed.key & 0x7f));
        press.state = typed.state;
        press.time = ++time;
        qintptr result = 0;
        // True means that a filter has taken the event for itself; the key then goes no further,
        // as in Qt.
        if (QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &press,
                                                                    &result))
            continue;
        // Finds the top-level window that the event names now. internalWinId only looks the number
        // up, where winId would create a native window for each widget asked.
        QWidget *to = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->internalWinId() == WId(press.event))
                to = w;
        }
        // A failed check here returns from this helper alone: the remaining keys are not sent, and
        // the calling test goes on.
        QVERIFY(to);
        const QWidget *modal = QApplication::activeModalWidget();
        if (modal && to != modal)
            continue; // Qt drops a key for a blocked window
        // Bit 1 becomes Shift and bit 8 Alt, so a state of 9 would give both; other bits are left
        // out.
        const Qt::KeyboardModifiers modifiers =
            (typed.state & 1 ? Qt::ShiftModifier : Qt::NoModifier) | (typed.state & 8 ? Qt::AltModifier : Qt::NoModifier);
        // Qt offers a key as a ShortcutOverride before it sends the press, so both are sent, in
        // that order. They go to the native window's object, which leaves it to Qt to pass them on
        // to the widget with the focus.
        QKeyEvent override(QEvent::ShortcutOverride, typed.key, modifiers, press.detail, 0, press.state, typed.text);
        override.setTimestamp(press.time);
        QApplication::sendEvent(to->windowHandle(), &override);
        QKeyEvent key(QEvent::KeyPress, typed.key, modifiers, press.detail, 0, press.state, typed.text);
        key.setTimestamp(press.time);
        QApplication::sendEvent(to->windowHandle(), &key);
    }
}

} // namespace

// The pick list without a database: filtering, keys and mouse, and the work per keystroke.
class PickListTest : public QObject {
    Q_OBJECT

private slots:
    void filtering_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing typed") << "" << QStringList{"001", "002", "010", "NUR"};
        // A part anywhere in the code counts: "01" is the end of 001 and the middle of 010 is
        // reached from its second character, "10", not by this text; 010 matches by its first two.
        QTest::newRow("code part") << "01" << QStringList{"001", "010"};
        QTest::newRow("description, other letter case") << "CRUZ" << QStringList{"001", "002"};
        QTest::newRow("ñ finds Ñ") << "peña" << QStringList{"010"};
        QTest::newRow("Ñ finds ñ") << "MUÑOZ" << QStringList{"002"};
        // A plain n also finds ñ, for a clerk whose keyboard lacks the letter; the rows before
        // this one show that ñ and Ñ find each other.
        QTest::newRow("n finds Ñ") << "pena" << QStringList{"010"};
        QTest::newRow("N finds ñ") << "MUNOZ" << QStringList{"002"};
        // The text is split at blanks and each word is looked for by itself, so "juan dela" finds
        // "Dela Cruz, Juan".
        QTest::newRow("every word, any order") << "juan dela" << QStringList{"001"};
        // One word is found in the code and the other in the description, so the two are searched
        // together.
        QTest::newRow("words of code and description") << "nur ward" << QStringList{"NUR"};
        QTest::newRow("blanks around") << "  ward  " << QStringList{"NUR"};
        QTest::newRow("no match") << "xyz" << QStringList{};
    }

    void filtering()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        // This model gets the whole text at once and gives the result that the second one, filled
        // letter by letter, has to reach.
        PickListModel model({QStringLiteral("Code"), QStringLiteral("Description")});
        model.setRows(rows({{"001", "Dela Cruz, Juan"}, {"002", "Cruz, Ana Muñoz"}, {"010", "PEÑA, Jose"},
                            {"NUR", "Nursing Ward"}}));
        model.setFilter(text);
        QCOMPARE(shownCodes(model), shown);
        // Typing letter by letter, and taking letters back, gives the same rows as the whole text.
        PickListModel typed({QStringLiteral("Code"), QStringLiteral("Description")});
        typed.setRows(rows({{"001", "Dela Cruz, Juan"}, {"002", "Cruz, Ana Muñoz"}, {"010", "PEÑA, Jose"},
                            {"NUR", "Nursing Ward"}}));
        // Each step makes the text one letter longer, which is the case where a filter may search
        // only the rows still shown.
        for (int i = 1; i <= text.size(); ++i)
            typed.setFilter(text.left(i));
        // No row holds a q, so this empties the list. Taking the letter back must return the rows;
        // a filter that could only narrow what it shows would stay empty.
        typed.setFilter(text + QStringLiteral("q"));
        typed.setFilter(text);
        QCOMPARE(shownCodes(typed), shown);
    }

    void openingStandsOnTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("current");
        // Both 01 and 010 begin with the text, and the exact code has to win.
        QTest::newRow("exact code before a longer one") << "01" << "01";
        QTest::newRow("code prefix") << "0" << "01";
        QTest::newRow("code in lower case") << "a1" << "A1";
        // No code begins with "sur", so the start of a description decides: Surgery, code A1.
        QTest::newRow("description start") << "sur" << "A1";
        QTest::newRow("description part") << "ward" << "B2";
        // There is a current row even when nothing matches, so Enter has something to pick.
        QTest::newRow("nothing found: first row") << "zzz" << "01";
        QTest::newRow("empty: first row") << "" << "01";
    }

    void openingStandsOnTheText()
    {
        QFETCH(QString, text);
        QFETCH(QString, current);
        PickListDialog dialog(QStringLiteral("Test"), {QStringLiteral("Code"), QStringLiteral("Description")},
                              rows({{"01", "Medicine"}, {"010", "Pediatrics"}, {"A1", "Surgery"}, {"B2", "Ward 2"}}));
        // The text only chooses the row to stand on. It is not a filter: all four rows stay in
        // view and the search box stays empty for what the clerk types next.
        dialog.openOn(text);
        QCOMPARE(dialog.currentCode(), current);
        QCOMPARE(dialog.model()->rowCount(), 4);
        QVERIFY(dialog.searchBox()->text().isEmpty());
    }

    void keysAndMouse()
    {
        const QList<PickRow> items = rows({{"01", "Medicine"}, {"02", "Surgery"}, {"03", "Pediatrics"}});
        {
            // Enter with nothing shown picks nothing; the list stays.
            PickListDialog dialog(QStringLiteral("Test"), {}, items);
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            // Hides all rows, so there is no current row and the code is empty.
            typeIntoPicklist(dialog.searchBox(), QStringLiteral("xyz"));
            QCOMPARE(dialog.currentCode(), QString());
            QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.picked());
            // One Backspace for each of the three letters; with the search box empty again the
            // rows are back.
            QTest::keyClick(dialog.searchBox(), Qt::Key_Backspace);
            QTest::keyClick(dialog.searchBox(), Qt::Key_Backspace);
            QTest::keyClick(dialog.searchBox(), Qt::Key_Backspace);
            // The keys go to the search box, yet move the current row of the list. All three rows
            // fit on a page, so PageDown reaches the last, 03, and Up goes back to 02.
            QTest::keyClick(dialog.searchBox(), Qt::Key_PageDown);
            QCOMPARE(dialog.currentCode(), QStringLiteral("03"));
            QTest::keyClick(dialog.searchBox(), Qt::Key_Up);
            QCOMPARE(dialog.currentCode(), QStringLiteral("02"));
            QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
            // The dialog must close exactly once; the first Return, on the empty list, has left no
            // signal here.
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
            QCOMPARE(dialog.picked()->code, QStringLiteral("02"));
        }
        {
            PickListDialog dialog(QStringLiteral("Test"), {}, items);
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            // The grid has to be laid out on screen before the position of a cell can be asked
            // for.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTableView *grid = dialog.grid();
            // Row 2 counted from 0 is the third item, 03, and column 1 is its description, so a
            // click need not hit the code.
            const QRect cell = grid->visualRect(dialog.model()->index(2, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // A single click may select the row but must not close the list.
            QCOMPARE(finished.size(), 0);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
            QCOMPARE(dialog.picked()->code, QStringLiteral("03"));
        }
        {
            PickListDialog dialog(QStringLiteral("Test"), {}, items);
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            // Escape is sent to the grid and not to the search box, so cancelling works wherever
            // the focus is.
            QTest::keyClick(dialog.grid(), Qt::Key_Escape);
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
            QVERIFY(!dialog.picked());
        }
    }

    // A maintenance list by keys alone: Tab goes from the search box through the list and the buttons
    // in the order they stand (New, Edit, Delete, OK, Cancel), and Enter or Space on a button presses
    // that button. Enter on New, Edit, Delete or Cancel used to press OK instead, picking the current
    // row and closing the list (a look-up cancelled by keys filled its box).
    void buttonsByKeys_data()
    {
        // The key is kept as an int in the table and turned back into a Qt key where it is
        // pressed.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void buttonsByKeys()
    {
        QFETCH(int, key);
        // Notes which action was asked for and with which code, then answers with no value or
        // false, so a pressed button leaves one entry and the list gets no new code back.
        struct Recording final : lookup::PickListMaintenance {
            QStringList done;
            std::optional<QString> addItem(QWidget *) override
            {
                done << QStringLiteral("new");
                return std::nullopt;
            }
            std::optional<QString> editItem(QWidget *, const QString &code) override
            {
                done << QStringLiteral("edit ") + code;
                return std::nullopt;
            }
            bool deleteItem(QWidget *, const QString &code, qint64) override
            {
                done << QStringLiteral("delete ") + code;
                return false;
            }
            QList<PickRow> reloadRows() override { return {}; }
        };
        const QList<PickRow> items = rows({{"ADM", "Administration"}, {"DIE", "Dietary"}});
        // The object names in the order Tab must visit them. The place in this list is also the
        // number of Tabs needed: cmdEdit stands at 3.
        const QStringList order{"txtSearch", "grdList", "cmdNew", "cmdEdit", "cmdDelete", "cmdOK", "cmdCancel"};
        // Starts from the search box and checks the name after each Tab, so a wrong order fails at
        // the first widget out of place. A failed check leaves only this lambda, not the test.
        const auto tabTo = [&order](PickListDialog &dialog, const QString &name) {
            QCOMPARE(QApplication::focusWidget(), dialog.searchBox());
            for (qsizetype i = 1; i <= order.indexOf(name); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget()->objectName(), order.at(i));
            }
        };
        for (const QString button : {"cmdNew", "cmdEdit", "cmdDelete"}) {
            // Declared before the dialog that is given its address, so it is destroyed after it.
            Recording maintenance;
            PickListDialog dialog(QStringLiteral("Departments"), {}, items, &maintenance);
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.activateWindow();
            // The window system hands over the focus some time after the request, so the test
            // waits for it; until then there may be no focus widget to send keys to.
            QTRY_COMPARE(QApplication::focusWidget(), dialog.searchBox());
            tabTo(dialog, button);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // "cmdEdit" without its first three letters, in lower case, gives "edit", and the
            // expected entry is "edit ADM", since the first row is current. New concerns no row,
            // so its entry has no code.
            const QString word = button.mid(3).toLower();
            QCOMPARE(maintenance.done, QStringList{word == u"new" ? word : word + QStringLiteral(" ADM")});
            // The key must press the focused button alone; had it also pressed OK, the dialog
            // would have finished with ADM picked.
            QCOMPARE(finished.size(), 0);
            QVERIFY(!dialog.picked());
        }
        for (const QString button : {"cmdOK", "cmdCancel"}) {
            Recording maintenance;
            PickListDialog dialog(QStringLiteral("Departments"), {}, items, &maintenance);
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.activateWindow();
            QTRY_COMPARE(QApplication::focusWidget(), dialog.searchBox());
            tabTo(dialog, button);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // Both buttons close the dialog, once. OK accepts with a row picked, while Cancel
            // rejects with none, whichever of the three keys pressed it.
            QCOMPARE(finished.size(), 1);
            const bool ok = button == u"cmdOK";
            QCOMPARE(finished.first().first().toInt(), int(ok ? QDialog::Accepted : QDialog::Rejected));
            QCOMPARE(bool(dialog.picked()), ok);
            QVERIFY(maintenance.done.isEmpty());
        }
    }

    // An empty list says how its first code is made; OK chooses no one only where the caller allows
    // it (the employee file's list), and never while the list has rows, even when a search hides them.
    void countNamesOneItemAndMany_data()
    {
        // How many of the three departments the dialog is given, counted from the first.
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << 0 << "" << "0 items";
        QTest::newRow("one") << 1 << "" << "1 item";
        QTest::newRow("three") << 3 << "" << "3 items";
        QTest::newRow("one of three shown") << 3 << "surg" << "1 of 3 items";
        // The search hides nothing here, so the short form without "of" is expected.
        QTest::newRow("one of one shown") << 1 << "med" << "1 item";
        // The word follows the whole number of rows and not the number shown: "0 of 1 item", but
        // "1 of 3 items".
        QTest::newRow("none of one shown") << 1 << "xyz" << "0 of 1 item";
    }

    void countNamesOneItemAndMany()
    {
        QFETCH(int, listed);
        QFETCH(QString, typed);
        QFETCH(QString, count);
        const QList<PickRow> all = rows({{"01", "Medicine"}, {"02", "Surgery"}, {"03", "Pediatrics"}});
        // With 0 this is an empty list, with 1 it is Medicine alone.
        PickListDialog dialog(QStringLiteral("Test"), {}, all.mid(0, listed));
        dialog.show();
        typeIntoPicklist(dialog.searchBox(), typed);
        QCOMPARE(dialog.findChild<QLabel *>("lblCount")->text(), count);
    }

    void anEmptyList()
    {
        const QString note = QStringLiteral("The Positions list is empty: New adds the first one.");
        {
            PickListDialog dialog(QStringLiteral("Positions"), {}, {});
            // Without the second argument an empty list cannot be accepted: OK is disabled and
            // Return does nothing.
            dialog.setEmptyNote(note);
            dialog.show();
            QVERIFY(dialog.emptyNote()->isVisible());
            QCOMPARE(dialog.emptyNote()->text(), note);
            QVERIFY(!dialog.findChild<QPushButton *>("cmdOK")->isEnabled());
            QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
            QVERIFY(!dialog.picked());
        }
        {
            PickListDialog dialog(QStringLiteral("Employees"), {}, {});
            // The second argument allows an answer of no one while the list is empty.
            dialog.setEmptyNote(QStringLiteral("No one yet."), true);
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            QVERIFY(dialog.findChild<QPushButton *>("cmdOK")->isEnabled());
            QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
            // A pick exists but its code is empty, which lets the caller tell "no one" from a
            // cancelled list, where there is no pick at all.
            QVERIFY(dialog.picked());
            QCOMPARE(dialog.picked()->code, QString());
        }
        {
            // The same permission with one row in the list: the note stays hidden, and a search
            // that hides the row does not make the list count as empty.
            PickListDialog dialog(QStringLiteral("Employees"), {}, rows({{"0001", "DELA CRUZ, JUAN S."}}));
            dialog.setEmptyNote(QStringLiteral("No one yet."), true);
            dialog.show();
            QVERIFY(!dialog.emptyNote()->isVisible());
            typeIntoPicklist(dialog.searchBox(), QStringLiteral("xyz"));
            QVERIFY(!dialog.findChild<QPushButton *>("cmdOK")->isEnabled());
            QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
            QVERIFY(!dialog.picked());
        }
    }

    // The rows come from the database once per opening; typing filters them in memory.
    void typingDoesNotAskTheDatabase()
    {
        // Made before the component, so that it is in place to record when the look-up asks for
        // its rows.
        RecordingCalls calls;
        clsPayrollBuild build;
        // The first opening is only there to learn the name of the call that fetches the
        // employees; Escape cancels it, so ShowList returns false.
        onModal<PickListDialog>(this, [](PickListDialog *d) { QTest::keyClick(d->searchBox(), Qt::Key_Escape); });
        QVERIFY(!build.objEmployee().ShowList(QString(), true, QString(), 0, QStringLiteral("U1"), true, QString()));
        QCOMPARE(calls.log().size(), 1);
        const QString statement = calls.log().first().name;

        // The columns of the answer that will be scripted under that name.
        db::Rowset employees({{QStringLiteral("Empnum"), db::ColumnType::Text},
                              {QStringLiteral("Lastname"), db::ColumnType::Text},
                              {QStringLiteral("Firstname"), db::ColumnType::Text},
                              {QStringLiteral("Middlename"), db::ColumnType::Text},
                              {QStringLiteral("Active"), db::ColumnType::Integer}});
        // The codes are padded to six digits, so number 4321 has the code 004321 and the last name
        // "Santos 4321".
        for (int i = 1; i <= 10000; ++i)
            employees.appendRow({QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("Santos %1").arg(i),
                                 QStringLiteral("Maria"), QStringLiteral("Luna"), qint64(1)});
        calls.script(statement, employees);
        // Clears away the call of the first opening, so the count below is that of the second
        // alone.
        calls.clearLog();

        // (How fast a keystroke is in a list of 10,000: bench/lookup_bench.)
        onModal<PickListDialog>(this, [&](PickListDialog *d) {
            QCOMPARE(d->model()->rowCount(), 10000);
            // The pending events are handled after each letter, so work put off by a keystroke
            // would also be done, and recorded, before the count is taken.
            for (const QChar c : QStringLiteral("santos 4321")) {
                typeIntoPicklist(d->searchBox(), QString(c));
                QCoreApplication::processEvents();
            }
            // Among the numbers from 1 to 10000 only 4321 itself contains 4321, so one row is
            // left.
            QCOMPARE(d->model()->rowCount(), 1);
            QTest::keyClick(d->searchBox(), Qt::Key_Return);
        });
        QVERIFY(build.objEmployee().ShowList(QString(), true, QString(), 0, QStringLiteral("U1"), true, QString()));
        // Eleven keystrokes and a pick have added nothing to the one call that fetched the rows.
        QCOMPARE(calls.log().size(), 1);
        QCOMPARE(calls.log().first().args, db::Values{QStringLiteral("U1")});
        QCOMPARE(build.objEmployee().Code(), QStringLiteral("004321"));
        // The shown name cuts the middle name to its first letter, Luna to "L.", while Middlename
        // gives it in full.
        QCOMPARE(build.objEmployee().Name(), QStringLiteral("Santos 4321, Maria L."));
        QCOMPARE(build.objEmployee().Middlename(), QStringLiteral("Luna"));
    }

    // Keys typed ahead of the pick list (the command chosen, then the name typed at once) reach the X
    // server's focus window, the main window, which the list now blocks: the text lands in the search
    // box, Backspace too; Return and an Alt key typed ahead answer nothing. Once the list has the
    // keys itself, Return picks.
    void keysTypedAheadLandInTheSearchBox()
    {
        // Installs what redirects early keys; it has to be in place before the first imitated
        // event is filtered.
        ui::installTypeAhead();
        // The window that the X server still believes to have the focus. It is shown before the
        // list opens, so the list then blocks it.
        QWidget main;
        main.setWindowTitle(QStringLiteral("Payroll"));
        main.show();
        PickListDialog dialog(QStringLiteral("Employees"), {},
                              rows({{"0096", "Herrera, Rosario R."}, {"0100", "Herrera, Angelica D."},
                                    {"0148", "Ramos, Ernesto L."}}));
        onModal<PickListDialog>(this, [&](PickListDialog *d) {
            // Spelt out: H, e, r, x, then Backspace removes the x, then r, blank, r, o, which
            // leaves "Herr ro". The Return, Escape and Alt+C that follow were meant for no one in
            // this dialog and must not pick, close or press anything.
            typeAsTheXServerSends(&main, {{Qt::Key_H, "H", 1}, {Qt::Key_E, "e"}, {Qt::Key_R, "r"}, {Qt::Key_X, "x"},
                                          {Qt::Key_Backspace, "\b"}, {Qt::Key_R, "r"}, {Qt::Key_Space, " "},
                                          {Qt::Key_R, "r"}, {Qt::Key_O, "o"}, {Qt::Key_Return, "\r"},
                                          {Qt::Key_Escape, "\x1b"}, {Qt::Key_C, "c", 8}});
            QCOMPARE(d->searchBox()->text(), QStringLiteral("Herr ro"));
            QVERIFY(d->isVisible());
            // Both Herreras match "herr", but only Rosario also has "ro", so 0096 is the row to
            // stand on.
            QCOMPARE(d->currentCode(), QStringLiteral("0096"));
            // This Return is reported for the dialog's own window, so it is an ordinary key and
            // picks the row.
            typeAsTheXServerSends(d, {{Qt::Key_Return, "\r"}});
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.picked()->code, QStringLiteral("0096"));

        // A question on view: nothing typed ahead reaches its answers.
        QMessageBox question(QMessageBox::Question, QStringLiteral("Payroll"), QStringLiteral("Save the changes?"),
                             QMessageBox::Yes | QMessageBox::No, &main);
        onModal<QMessageBox>(this, [&](QMessageBox *box) {
            // If they got through, these keys could answer the question; the box must still be
            // open after them.
            typeAsTheXServerSends(&main, {{Qt::Key_Y, "y"}, {Qt::Key_Return, "\r"}, {Qt::Key_Space, " "}});
            QVERIFY(box->isVisible());
            // Closed from code, as no key has answered it; exec then returns this same value.
            box->done(QMessageBox::No);
        });
        QCOMPARE(question.exec(), int(QMessageBox::No));
    }

    // The fake of the client tests: scripted picks and cancels, recorded calls.
    void fakeLookup()
    {
        FakeLookup fake;
        std::unique_ptr<clsPayrollBuild> build = fake.makeBuild();
        // Scripts are used up in the order given: the first ShowList picks this employee and the
        // second is cancelled.
        fake.member(QStringLiteral("objEmployee")).pick(QStringLiteral("00012"), QStringLiteral("DELA CRUZ, JUAN S."),
                                                        QStringLiteral("JUAN"), QStringLiteral("SANTOS"));
        fake.member(QStringLiteral("objEmployee")).cancel();
        // An item of the list itself and not a script, so it can answer any number of look-ups.
        fake.member(QStringLiteral("objdepartment")).addItem(QStringLiteral("NUR"), QStringLiteral("Nursing"));

        QString user = QStringLiteral("CLERK1");
        QString company = QStringLiteral("C1");
        QVERIFY(build->objEmployee().ShowList(QString(), true, QString(), 0, user, true, company));
        QCOMPARE(build->objEmployee().Code(), QStringLiteral("00012"));
        QCOMPARE(build->objEmployee().Name(), QStringLiteral("DELA CRUZ, JUAN S."));
        QCOMPARE(build->objEmployee().Middlename(), QStringLiteral("SANTOS"));
        QVERIFY(!build->objEmployee().ShowList());
        // The code is found whatever its letter case; a code that is not there gives "UNKNOWN", as
        // the next line shows.
        QCOMPARE(build->objdepartment().GetItem(QStringLiteral("nur")), QStringLiteral("Nursing"));
        QCOMPARE(build->objdepartment().GetItem(QStringLiteral("XXX"), QStringLiteral("1")), QStringLiteral("UNKNOWN"));
        // With 2 the search goes the other way, from the description to the code.
        QCOMPARE(build->objdepartment().GetItem(QStringLiteral("nursing"), 2), QStringLiteral("NUR"));
        // With False the code is only checked against the items: NUR is there and XXX is not, and
        // no script is needed for either.
        QVERIFY(build->objdepartment().ShowList(QStringLiteral("NUR"), false));
        QVERIFY(!build->objdepartment().ShowList(QStringLiteral("XXX"), false));
        // Both scripts were used, so no expected look-up was left out.
        QCOMPARE(fake.member(QStringLiteral("objEmployee")).pendingScripts(), 0);

        build.reset(); // the fake outlives the component it made, and the other way round
        // Calls are recorded across all members in one order, with the arguments as they were
        // given: "nur" keeps its case, and arguments that were left out do not appear.
        QCOMPARE(fake.callTexts(),
                 (QStringList{"objEmployee.ShowList(\"\", True, \"\", 0, \"CLERK1\", True, \"C1\")",
                              "objEmployee.ShowList()", "objdepartment.GetItem(\"nur\")",
                              "objdepartment.GetItem(\"XXX\", \"1\")", "objdepartment.GetItem(\"nursing\", 2)",
                              "objdepartment.ShowList(\"NUR\", False)", "objdepartment.ShowList(\"XXX\", False)"}));
        // Three GetItem calls and two ShowList calls; those of objEmployee are counted apart.
        QCOMPARE(fake.member(QStringLiteral("objdepartment")).calls().size(), 5);
    }
};

// Widgets need a full QApplication, which this macro makes, unlike the one for tests without
// windows.
QTEST_MAIN(PickListTest)
#include "picklist_test.moc"
