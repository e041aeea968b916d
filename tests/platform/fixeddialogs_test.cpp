// A fixed dialog (a dialog form of a fixed border, a message box, a pick list) gives the window
// manager equal minimum and maximum sizes: a window manager that draws a maximise button on every
// window (openbox) then offers no maximise and no resize. Checked in the program always; with
// PAYROLL_TEST_DISPLAY naming an X display with a window manager (Xvfb and openbox), also in what
// the window manager publishes for the window (xprop: WM_NORMAL_HINTS, _NET_WM_ALLOWED_ACTIONS).

#include "platform/lookup/picklistdialog.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowsinview.h"
#include "support/modal.h"

#include <QtTest>

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

namespace {

// A dialog form of a fixed border without minimise and maximise buttons, as the payroll run's.
class FixedForm : public ui::Form {
public:
    FixedForm()
    {
        setWindowTitle(QStringLiteral("Projected Tax"));
        setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
        new QLineEdit(this);
        resize(344, 200);
    }
};

QByteArray testDisplay()
{
    return qgetenv("PAYROLL_TEST_DISPLAY");
}

// What xprop reads of `window` on the test display; "" without xprop.
QString xprop(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, QStringList{QStringLiteral("-display"), QString::fromLocal8Bit(testDisplay())} + arguments);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool windowManagerRuns()
{
    return xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).contains(u"window id");
}

QString windowProperties(const QWidget *window)
{
    return xprop({QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("WM_NORMAL_HINTS"),
                  QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
}

QSize hintSize(const QString &properties, const QString &which)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)").arg(which)).match(properties);
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

} // namespace

class FixedDialogsTest : public QObject {
    Q_OBJECT

    QMainWindow *m_main = nullptr;
    ui::FormHost *m_host = nullptr;

    // Shows the fixed dialog of `kind` modally and runs `check` on it once it is up, then closes it.
    void showFixed(const QString &kind, const std::function<void(QWidget *)> &check)
    {
        bool checked = false;
        modal::whenReady([] { return QApplication::activeModalWidget() != nullptr; }, [&] {
            QPointer<QWidget> window(QApplication::activeModalWidget());
            check(window);
            checked = true;
            if (window)
                window->close();
        });
        if (kind == u"dialog form") {
            m_host->showModal(QStringLiteral("frmProjectedTaxSettings"));
        } else if (kind == u"message box") {
            ui::ShowMessage(QStringLiteral("Processing has been cancelled."), ui::vbOKOnly + ui::vbInformation,
                            QStringLiteral("Processing..."));
        } else {
            lookup::PickRow row;
            row.code = QStringLiteral("405");
            row.description = QStringLiteral("Other Deduction");
            lookup::PickListDialog list(QStringLiteral("Payroll Codes"),
                                        {QStringLiteral("Code"), QStringLiteral("Description")}, {row}, nullptr, m_main);
            list.exec();
        }
        QVERIFY(checked);
    }

private slots:
    void init()
    {
        ui::installWindowsInView();
        m_main = new QMainWindow;
        auto *area = new QMdiArea;
        m_main->setCentralWidget(area);
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_host = new ui::FormHost(area);
        m_host->registerForm(QStringLiteral("frmProjectedTaxSettings"), ui::FormKind::Dialog,
                             [] { return static_cast<ui::Form *>(new FixedForm); });
    }

    void cleanup()
    {
        delete m_host;
        delete m_main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fixedDialogsAskForOneSize_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"dialog form", "message box", "pick list"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void fixedDialogsAskForOneSize()
    {
        QFETCH(QString, kind);
        showFixed(kind, [](QWidget *window) {
            QVERIFY(window);
            QVERIFY(window->isWindow());
            QCOMPARE(window->minimumSize(), window->maximumSize());
            QCOMPARE(window->size(), window->minimumSize());
            QVERIFY(window->windowHandle());
            QCOMPARE(window->windowHandle()->minimumSize(), window->windowHandle()->maximumSize());
        });
    }

    // What the window manager publishes for the window: the size hints the program gave, and no
    // maximise or resize among the actions it allows.
    void windowManagerOffersNoMaximise_data() { fixedDialogsAskForOneSize_data(); }

    void windowManagerOffersNoMaximise()
    {
        QFETCH(QString, kind);
        if (testDisplay().isEmpty() || QGuiApplication::platformName() != u"xcb")
            QSKIP("PAYROLL_TEST_DISPLAY names no X display (Xvfb with openbox) for this test");
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QSKIP("xprop is not on this computer");
        if (!windowManagerRuns())
            QSKIP("no window manager runs on PAYROLL_TEST_DISPLAY");
        showFixed(kind, [](QWidget *window) {
            QVERIFY(window);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QString properties;
            QTRY_VERIFY_WITH_TIMEOUT((properties = windowProperties(window)).contains(u"_NET_WM_ACTION_CLOSE"), 5000);
            const QSize least = hintSize(properties, QStringLiteral("minimum"));
            QVERIFY2(least.isValid(), qPrintable(properties));
            QCOMPARE(hintSize(properties, QStringLiteral("maximum")), least);
            for (const char *action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                       "_NET_WM_ACTION_RESIZE"})
                QVERIFY2(!properties.contains(QLatin1String(action)), qPrintable(properties));
        });
    }
};

int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    // The window manager's view needs a real X display: given, the test runs there.
    if (!testDisplay().isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", testDisplay());
    }
    QApplication app(argc, argv);
    FixedDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fixeddialogs_test.moc"
