#include "platform/reporting/frmreportviewer.h"
#include "platform/reporting/reporttemplate.h"
#include "platform/ui/messagelist.h"
#include "platform/ui/messages.h"
#include "reports/modreports.h"
#include "support/fakemessages.h"

#include <QtTest>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    // The real message box: its title, text, icon, buttons and default button, and the code of the
    // button the user presses.
    void theMessageBox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttonTexts");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("press"); // "" closes the box
        QTest::addColumn<int>("answer");

        QTest::newRow("OK, no title") << ui::vbOKOnly << "" << "Malvery" << int(QMessageBox::NoIcon)
                                      << QStringList{"OK"} << "OK" << "OK" << ui::vbOK;
        QTest::newRow("Yes/No question, Yes") << (ui::vbYesNo | ui::vbQuestion) << "Quorvel" << "Quorvel"
                                              << int(QMessageBox::Question) << QStringList{"Yes", "No"} << "Yes"
                                              << "Yes" << ui::vbYes;
        QTest::newRow("Yes/No critical, No") << (ui::vbYesNo | ui::vbCritical) << "Quorvel" << "Quorvel"
                                             << int(QMessageBox::Critical) << QStringList{"Yes", "No"} << "Yes"
                                             << "No" << ui::vbNo;
        QTest::newRow("Yes/No, second default") << (ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) << "Message"
                                                << "Message" << int(QMessageBox::Warning)
                                                << QStringList{"Yes", "No"} << "No" << "No" << ui::vbNo;
        QTest::newRow("Yes/No/Cancel closed") << (ui::vbYesNoCancel | ui::vbInformation) << " Message" << " Message"
                                              << int(QMessageBox::Information) << QStringList{"Yes", "No", "Cancel"}
                                              << "Yes" << "" << ui::vbCancel;
        QTest::newRow("OK/Cancel, Cancel") << ui::vbOKCancel << "Information" << "Information" << int(QMessageBox::NoIcon)
                                           << QStringList{"OK", "Cancel"} << "OK" << "Cancel" << ui::vbCancel;
        QTest::newRow("Abort/Retry/Ignore, third default") << (ui::vbAbortRetryIgnore | ui::vbDefaultButton3) << "T" << "T"
                                                           << int(QMessageBox::NoIcon)
                                                           << QStringList{"Abort", "Retry", "Ignore"} << "Ignore"
                                                           << "Retry" << ui::vbRetry;
        QTest::newRow("Retry/Cancel, Retry") << ui::vbRetryCancel << "T" << "T" << int(QMessageBox::NoIcon)
                                             << QStringList{"Retry", "Cancel"} << "Retry" << "Retry" << ui::vbRetry;
    }

    void theMessageBox()
    {
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QFETCH(int, icon);
        QFETCH(QStringList, buttonTexts);
        QFETCH(QString, defaultText);
        QFETCH(QString, press);
        QFETCH(int, answer);

        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), shownTitle);
            QCOMPARE(box->text(), QStringLiteral("Are you sure you want to save the changes?"));
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(int(box->icon()), icon);
            QStringList texts;
            for (QAbstractButton *b : box->buttons())
                texts << b->text().remove(u'&');
            texts.sort();
            QStringList expected = buttonTexts;
            expected.sort();
            QCOMPARE(texts, expected);
            QVERIFY(box->defaultButton());
            QCOMPARE(box->defaultButton()->text().remove(u'&'), defaultText);
            if (press.isEmpty()) {
                box->close();
                return;
            }
            for (QAbstractButton *b : box->buttons()) {
                if (b->text().remove(u'&') == press)
                    b->click();
            }
        });
        QCOMPARE(ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), buttons, title), answer);
        QVERIFY(seen);
    }

    // A short message under a long title is as wide as its title needs in a bold title bar with the
    // window's icon and three buttons: the window manager cuts a title that does not fit in the
    // middle ("Employ... Profile", "Proce...ing...").
    void aShortMessageShowsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("employee profile") << "Employee Profile" << "Saved.";
        QTest::newRow("processing") << "Processing..." << "Processing is done.";
        QTest::newRow("month half") << "Set Payroll Month Half" << "OK.";
    }

    void aShortMessageShowsItsWholeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        int width = 0;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->close();
        });
        ui::ShowMessage(text, ui::vbOKOnly + ui::vbInformation, title);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * QFontMetrics(bold).height();
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 of %2").arg(width).arg(needed)));
    }

    // The window that was active before the box is active again once the box is closed, also
    // where no window manager hands the activation back: the next click into it is then no
    // activation that brings the clicked form back over the window the click opened.
    void theActiveWindowIsActiveAgainAfterTheBox()
    {
        QWidget form;
        form.setWindowTitle(QStringLiteral("Absences Entry"));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTimer::singleShot(0, this, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            box->buttons().first()->click();
            // What a desktop without a window manager does when the box goes: no window is active.
            QApplication::setActiveWindow(nullptr);
        });
        QCOMPARE(ui::ShowMessage(QStringLiteral("Attendance records has been succesfully saved."), ui::vbOKOnly,
                                 QStringLiteral("Vantorin Program")),
                 ui::vbOK);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::activeWindow(), &form);
    }

    // The report viewer opened in front of the main window while its command goes on (the disk
    // file's questions after a remittance report): the questions that follow stand over the viewer
    // (a box owned by the main window would raise it over the viewer), the clerk answers them by
    // the keyboard and the mouse, the viewer is the active window after each, and once the clerk
    // activates the main window its boxes are its own again.
    void questionsAfterAViewerStandOverIt()
    {
        QWidget main;
        main.setWindowTitle(QStringLiteral("Payroll"));
        main.resize(800, 600);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        setReportViewerOwner(&main);
        const auto noOwner = qScopeGuard([] { setReportViewerOwner(nullptr); });
        const reporting::ReportTemplate t = reporting::ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT Empnum FROM tbcMaster\", \"columns\": [{\"name\": \"Empnum\"}]},"
            " \"bands\": {\"detail\": {\"height\": 12, \"items\": [{\"field\": \"Empnum\", \"x\": 0, \"y\": 0, \"w\": 60, \"h\": 10}]}}}",
            QStringLiteral("SSSR3.RPT"));
        db::Rowset rows({db::Column{QStringLiteral("Empnum"), db::ColumnType::Text}});
        rows.appendRow({QStringLiteral("0001")});
        gCurrentReport = reporting::ReportDocument::fromRows(t, rows, {}, {});
        // Asked at once, before the window system has activated the viewer, as the disk command does.
        QPointer<reporting::frmReportViewer> viewer = ShowReportViewer(false, QStringLiteral("SSS R-3"), false);
        QVERIFY(viewer);
        const auto closeViewer = qScopeGuard([&viewer] { delete viewer.data(); });

        // Each box is answered as the clerk does, once it is on view: Enter on its default button,
        // or a click on its OK.
        QList<QWidget *> owners;
        QList<QWidget *> activeAfter;
        const auto answer = [this, &owners](bool byMouse) {
            QTimer::singleShot(0, this, [&owners, byMouse] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                QVERIFY(QTest::qWaitForWindowExposed(box));
                owners << box->parentWidget();
                if (byMouse) {
                    QAbstractButton *ok = box->button(QMessageBox::Ok);
                    QVERIFY(ok);
                    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
                } else {
                    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
                }
            });
        };
        answer(false);
        QCOMPARE(ui::ShowMessage(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo,
                                 QStringLiteral("Report Options")),
                 ui::vbYes);
        QTRY_COMPARE(QApplication::activeWindow(), viewer.data());
        answer(true);
        QCOMPARE(ui::ShowMessage(QStringLiteral("Please insert a diskette for the DISKETTE remittance!")), ui::vbOK);
        QCOMPARE(owners, (QList<QWidget *>{viewer.data(), viewer.data()}));
        QTRY_COMPARE(QApplication::activeWindow(), viewer.data());
        QVERIFY(viewer->isVisible());

        main.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        answer(false);
        ui::ShowMessage(QStringLiteral("No record found!"));
        QCOMPARE(owners.last(), &main);
    }

    // A refusal that lists employee after employee: a window whose list scrolls and can be saved as
    // text, not a message box taller than the screen.
    void aLongListIsShownInAWindowThatScrolls()
    {
        QStringList lines{QStringLiteral("The file was not written. These values are missing or do not fit its layout:")};
        for (int i = 1; i <= 60; ++i)
            lines << QStringLiteral("CRUZ, JUAN %1: SSS number is missing").arg(i);
        const QString text = lines.join(QLatin1Char('\n'));
        QVERIFY(!ui::isMessageList(QStringLiteral("one\ntwo"), ui::vbExclamation));
        QVERIFY(!ui::isMessageList(text, ui::vbYesNo));
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *window = qobject_cast<ui::MessageListWindow *>(QApplication::activeModalWidget());
            QVERIFY(window);
            seen = true;
            QCOMPARE(window->windowTitle(), QStringLiteral("Message"));
            auto *list = window->findChild<QPlainTextEdit *>(QStringLiteral("txtList"));
            QVERIFY(list->isReadOnly());
            QVERIFY(list->toPlainText().endsWith(QStringLiteral("CRUZ, JUAN 60: SSS number is missing")));
            QVERIFY(list->verticalScrollBar()->maximum() > 0);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("refused.txt"));
            QString error;
            QVERIFY2(window->saveTo(path, &error), qPrintable(error));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            window->accept();
        });
        QCOMPARE(ui::ShowMessage(text, ui::vbExclamation, QStringLiteral("Message")), ui::vbOK);
        QVERIFY(seen);
    }

    // Return on a long refusal answers OK, wherever the focus is in the window (where it opens, on OK;
    // in the list; on "Save as Text..."): it never opens "Save as Text...", and a second press finds no
    // window left to stack a dialog on.
    void returnOnALongListAnswersOk_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("as it opens") << QString();
        QTest::newRow("in the list") << QStringLiteral("txtList");
        QTest::newRow("on Save as Text") << QStringLiteral("Save as Text...");
    }
    void returnOnALongListAnswersOk()
    {
        QFETCH(QString, focus);
        QStringList lines{QStringLiteral("The file was not written: what it holds changed after it was shown.")};
        for (int i = 1; i <= 20; ++i)
            lines << QStringLiteral("CRUZ, JUAN %1 1,110.63").arg(i);
        const QString text = lines.join(QLatin1Char('\n'));
        QStringList opened;
        // A dialog that Return opens over the list is recorded and closed, so that the test ends.
        QTimer guard;
        connect(&guard, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<ui::MessageListWindow *>(modal)) {
                opened << modal->windowTitle();
                modal->close();
            }
        });
        guard.start(50);
        QString openedOn;
        bool stillOpen = false;
        QTimer::singleShot(0, this, [&] {
            auto *window = qobject_cast<ui::MessageListWindow *>(QApplication::activeModalWidget());
            QVERIFY(window);
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            if (auto *button = qobject_cast<QPushButton *>(window->focusWidget()))
                openedOn = button->text();
            QWidget *target = window->focusWidget();
            if (focus == u"txtList") {
                target = window->findChild<QPlainTextEdit *>(focus);
            } else if (!focus.isEmpty()) {
                for (QPushButton *button : window->findChildren<QPushButton *>())
                    if (button->text() == focus)
                        target = button;
            }
            QVERIFY(target);
            target->setFocus();
            const QPointer<ui::MessageListWindow> alive(window);
            QTest::keyClick(target, Qt::Key_Return);
            stillOpen = alive && alive->isVisible();
            if (stillOpen)
                alive->reject();
        });
        QCOMPARE(ui::ShowMessage(text, ui::vbExclamation, QStringLiteral("Message")), ui::vbOK);
        QCOMPARE(opened, QStringList());
        QVERIFY(!stillOpen);
        QCOMPARE(openedOn.remove(u'&'), QStringLiteral("OK"));
    }

    void theFakeAnswersAsScriptedAndSeesTheTitleAsShown()
    {
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to exit?"), ui::vbYesNo, QStringLiteral("Quorvel"), ui::vbNo);
        messages.expect(QStringLiteral("Payroll Date is empty."), ui::vbInformation, QStringLiteral("Malvery"));
        messages.expectAny();
        QCOMPARE(ui::ShowMessage(QStringLiteral("Are you sure you want to exit?"), ui::vbYesNo, QStringLiteral("Quorvel")),
                 ui::vbNo);
        QCOMPARE(ui::ShowMessage(QStringLiteral("Payroll Date is empty."), ui::vbInformation), ui::vbOK);
        QCOMPARE(ui::ShowMessage(QStringLiteral("ERROR: no such table"), ui::vbCritical, QStringLiteral("Message")), ui::vbOK);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(messages.shown().size(), 3);
        QCOMPARE(messages.shown()[2].title, QStringLiteral("Message"));
    }

    void messageStyles_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("0") << 0 << ui::vbOKOnly << 0 << 0;
        QTest::newRow("4+32") << 36 << ui::vbYesNo << ui::vbQuestion << 0;
        QTest::newRow("4+16") << 20 << ui::vbYesNo << ui::vbCritical << 0;
        QTest::newRow("4+48+256") << 308 << ui::vbYesNo << ui::vbExclamation << 1;
        QTest::newRow("3+64+512") << 579 << ui::vbYesNoCancel << ui::vbInformation << 2;
        QTest::newRow("system modal ignored") << (4096 + 64) << ui::vbOKOnly << ui::vbInformation << 0;
    }

    void messageStyles()
    {
        QFETCH(int, code);
        QFETCH(int, set);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        const ui::MessageStyle style = ui::messageStyle(code);
        QCOMPARE(style.buttonSet, set);
        QCOMPARE(style.icon, icon);
        QCOMPARE(style.defaultButton, defaultButton);
    }
};

QTEST_MAIN(MessagesTest)
#include "messages_test.moc"
