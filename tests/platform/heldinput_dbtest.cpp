// Clicks and keys given while the window could not take them (a database call waiting on another
// workstation's write, long work) are dropped, not carried out when the wait ends; timers and other
// posted events still run, an ordinary short call keeps the keys typed ahead, and input given after
// the wait is carried out.

#include "platform/db/db.h"
#include "platform/ui/busyguard.h"
#include "support/lockwait.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// What the clerk did meanwhile: Save clicked, a key typed into a box.
struct Window {
    QWidget top;
    QPushButton *save = new QPushButton(QStringLiteral("Save"));
    QLineEdit *box = new QLineEdit;
    int saves = 0;

    Window()
    {
        auto *layout = new QVBoxLayout(&top);
        layout->addWidget(box);
        layout->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, &top, [this] { ++saves; });
        top.show();
    }

    // A click on Save and the key "7" into the box, as the window system delivers them once the
    // user-interface thread takes events again: posted (from any thread) by the function returned.
    std::function<void()> input() const
    {
        const QPointF centre = QRectF(save->rect()).center();
        const QPointF global = save->mapToGlobal(centre);
        auto *press = new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier);
        auto *release = new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                                        Qt::NoModifier);
        auto *key = new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QPushButton *button = save;
        QLineEdit *target = box;
        return [=] {
            QCoreApplication::postEvent(button, press);
            QCoreApplication::postEvent(button, release);
            QCoreApplication::postEvent(target, key);
        };
    }
    void postInput() const { input()(); }
};

} // namespace

class HeldInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        ui::dropInputAfterDatabaseWaits();
    }

    void inputGivenWhileTheWindowWaitsIsDropped_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<bool>("carriedOut");
        QTest::newRow("a call waiting on another workstation's write") << "database wait" << false;
        QTest::newRow("an ordinary call: the keys typed ahead stay") << "short call" << true;
        QTest::newRow("long work under the busy guard") << "long work" << false;
        QTest::newRow("long work letting its window paint") << "pumping work" << false;
    }

    void inputGivenWhileTheWindowWaitsIsDropped()
    {
        QFETCH(QString, wait);
        QFETCH(bool, carriedOut);
        // Which side of the freeze threshold a call falls on is this test's choice, not the machine's
        // speed: an ordinary call and the pumping work stay far below it (the pump drops the input
        // itself), the database wait and the long work last past it.
        const int threshold = wait == u"short call" || wait == u"pumping work" ? 600000 : 100;
        const int before = ui::setInputHeldAfterMs(threshold);
        const auto restore = qScopeGuard([before] { ui::setInputHeldAfterMs(before); });
        TestDatabase database(true);
        db::Db &d = database.db();
        d.execute(QStringLiteral("CREATE TABLE heldinput (n INTEGER)"));
        d.execute(QStringLiteral("INSERT INTO heldinput (n) VALUES (0)"));
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.top));
        window.box->setFocus();
        bool timerRan = false;
        bool postedRan = false;
        QTimer::singleShot(50, &window.top, [&] { timerRan = true; });

        if (wait == u"database wait") {
            // Another workstation's transaction holds the row (SQLite: the database); once this
            // window's call is seen waiting for it, the clerk clicks and types, and the other
            // workstation commits after the threshold has passed.
            const db::ConnectionSettings settings = database.settings();
            const LockWaitWatch watch(d);
            std::promise<void> held;
            bool seenWaiting = false;
            const std::function<void()> clerk = window.input();
            std::thread other([&] {
                db::Db second(settings);
                db::Transaction tx(second);
                second.execute(QStringLiteral("UPDATE heldinput SET n = n + 1"));
                held.set_value();
                seenWaiting = watch.seenWaiting(second);
                clerk();
                QMetaObject::invokeMethod(&window.top, [&] { postedRan = true; }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(threshold));
                tx.commit();
            });
            held.get_future().wait();
            QElapsedTimer waited;
            waited.start();
            d.execute(QStringLiteral("UPDATE heldinput SET n = n + 1"));
            other.join();
            QVERIFY2(seenWaiting, "the call did not wait for the other workstation's write");
            QVERIFY(waited.elapsed() >= threshold);
        } else if (wait == u"short call") {
            window.postInput();
            QMetaObject::invokeMethod(&window.top, [&] { postedRan = true; }, Qt::QueuedConnection);
            d.execute(QStringLiteral("UPDATE heldinput SET n = n + 1"));
        } else {
            const ui::BusyGuard busy;
            window.postInput();
            QMetaObject::invokeMethod(&window.top, [&] { postedRan = true; }, Qt::QueuedConnection);
            if (wait == u"pumping work") {
                ui::pumpWindowEvents();
                QVERIFY(postedRan);
                QCOMPARE(window.saves, 0);
            } else {
                QThread::msleep(threshold); // the work lasts past the threshold
            }
        }
        // Back in the event loop: the event posted after the input runs after it, so the input has
        // been delivered or dropped once it has.
        QTRY_VERIFY(postedRan);
        QCOMPARE(window.saves, carriedOut ? 1 : 0);
        QCOMPARE(window.box->text(), carriedOut ? QStringLiteral("7") : QString());
        QTRY_VERIFY(timerRan);
        QCOMPARE(d.query(QStringLiteral("SELECT n FROM heldinput"), {}, {db::col("n", db::ColumnType::Integer)}).integer(0, 0),
                 wait == u"database wait" ? 2 : (wait == u"short call" ? 1 : 0));

        // The window takes input again.
        bool afterRan = false;
        window.postInput();
        QMetaObject::invokeMethod(&window.top, [&] { afterRan = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(afterRan);
        QCOMPARE(window.saves, carriedOut ? 2 : 1);
    }
};

QTEST_MAIN(HeldInputTest)
#include "heldinput_dbtest.moc"
