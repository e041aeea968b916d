// Clicks and keys given while the window could not take them (a database call waiting on another
// workstation's write, long work) are dropped, not carried out when the wait ends; timers and other
// posted events still run, an ordinary short call keeps the keys typed ahead, and input given after
// the wait is carried out.

#include "platform/db/db.h"
#include "platform/ui/busyguard.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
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
            // Another workstation's transaction holds the row (SQLite: the database) for 600 ms;
            // the clerk clicks and types 100 ms into the wait.
            const db::ConnectionSettings settings = database.settings();
            std::promise<void> held;
            const std::function<void()> clerk = window.input();
            std::thread other([&] {
                db::Db second(settings);
                db::Transaction tx(second);
                second.execute(QStringLiteral("UPDATE heldinput SET n = n + 1"));
                held.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                clerk();
                QMetaObject::invokeMethod(&window.top, [&] { postedRan = true; }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                tx.commit();
            });
            held.get_future().wait();
            QElapsedTimer waited;
            waited.start();
            d.execute(QStringLiteral("UPDATE heldinput SET n = n + 1"));
            other.join();
            QVERIFY(waited.elapsed() >= ui::kInputHeldAfterMs);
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
                QThread::msleep(ui::kInputHeldAfterMs + 50);
            }
        }
        QTest::qWait(100); // back in the event loop
        QCOMPARE(window.saves, carriedOut ? 1 : 0);
        QCOMPARE(window.box->text(), carriedOut ? QStringLiteral("7") : QString());
        QVERIFY(timerRan);
        QVERIFY(postedRan);
        QCOMPARE(d.query(QStringLiteral("SELECT n FROM heldinput"), {}, {db::col("n", db::ColumnType::Integer)}).integer(0, 0),
                 wait == u"database wait" ? 2 : (wait == u"short call" ? 1 : 0));

        // The window takes input again.
        window.postInput();
        QTest::qWait(50);
        QCOMPARE(window.saves, carriedOut ? 2 : 1);
    }
};

QTEST_MAIN(HeldInputTest)
#include "heldinput_dbtest.moc"
