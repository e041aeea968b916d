// An exception from a window's event handler does not end the program: the application object
// shows it as "ERROR: " and its text, the event counts as handled, and the next events are handled
// as usual.

#include "core/decimal.h"
#include "platform/ui/application.h"
#include "support/fakemessages.h"

#include <QtTest>

#include <QPushButton>

namespace {

class Failing : public QWidget {
public:
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Two amounts whose sum does not fit.
        const core::Decimal large = *core::Decimal::parse(u"900000000000000");
        const core::Decimal sum = large + large;
        Q_UNUSED(sum);
    }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void eventExceptionsAreShown()
    {
        Failing window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            FakeMessages messages;
            messages.expectAny();
            QTest::mouseClick(&window, Qt::LeftButton);
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY(messages.shown().at(0).prompt.startsWith(QStringLiteral("ERROR: ")));
            QVERIFY(messages.shown().at(0).prompt.contains(QStringLiteral("addition")));
            QCOMPARE(messages.shown().at(0).buttons, ui::vbCritical);
        }
        // A signal's handler that throws (a button's click).
        QPushButton button(QStringLiteral("Save"));
        QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("no connection"); });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("ERROR: no connection"), ui::vbCritical, QString::fromUtf16(ui::ProductTitle));
            QTest::mouseClick(&button, Qt::LeftButton);
        }
        QTest::keyClick(&window, Qt::Key_A);
        QCOMPARE(window.keys, 1);
    }
};

int PAYROLL_TEST_ENTRY(int argc, char *argv[])
{
    ui::Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
