// Every dialog window the program opens keeps one size and offers the window manager no maximise,
// minimise or full screen: it is held at its size as it shows, and it shows as a toolbar window
// (which openbox draws with its close button alone; a dialog or utility window it draws with a
// maximise button, and lets a full screen stretch it). The dialogs are found, not listed: every form
// the main window registers as a dialog, every asking dialog (ui::askingDialogs()), and every other
// dialog the program's sources make (a class of a dialog or of a tool window, a toolkit dialog used
// in place), each opened as the program opens it. With PAYROLL_TEST_DISPLAY naming an X display with a
// window manager (Xvfb and openbox), what the window manager publishes for each is read too (xprop).

#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/picklistdialog.h"
#include "platform/login/logindialog.h"
#include "platform/ui/askingdialog.h"
#include "platform/ui/cancellableprogress.h"
#include "platform/ui/fixeddialog.h"
#include "platform/ui/formhost.h"
#include "platform/ui/frmprogresswait.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/windowsinview.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/formwalk.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QDirIterator>
#include <QFileDialog>
#include <QInputDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <map>

namespace {

QByteArray testDisplay()
{
    return qgetenv("PAYROLL_TEST_DISPLAY");
}

// What xprop reads on the test display; "" without xprop or a display.
QString xprop(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (program.isEmpty() || testDisplay().isEmpty() || QGuiApplication::platformName() != u"xcb")
        return {};
    QProcess p;
    p.start(program, QStringList{QStringLiteral("-display"), QString::fromLocal8Bit(testDisplay())} + arguments);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool windowManagerRuns()
{
    static const bool runs =
        xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).contains(u"window id");
    return runs;
}

QSize hintSize(const QString &properties, const QString &which)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)").arg(which)).match(properties);
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

// What the window manager offers `window` beyond a close and a move, where one runs on the test
// display; empty when it offers nothing more (or no window manager is there to ask).
QString windowManagerOffers(const QWidget *window)
{
    // A window without a frame (the splash) has no title bar and nothing of the window manager's.
    if (!windowManagerRuns() || !window->internalWinId() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    QString properties;
    const QStringList ask{QStringLiteral("-id"), QString::number(window->internalWinId()),
                          QStringLiteral("WM_NORMAL_HINTS"), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")};
    if (!QTest::qWaitFor([&] { return (properties = xprop(ask)).contains(u"_NET_WM_ACTION_CLOSE"); }, 5000))
        return QStringLiteral("the window manager never managed it");
    QStringList offered;
    const QSize least = hintSize(properties, QStringLiteral("minimum"));
    if (!least.isValid() || hintSize(properties, QStringLiteral("maximum")) != least)
        offered << QStringLiteral("a size of its own choice");
    for (const char *action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE",
                               "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE"}) {
        if (properties.contains(QLatin1String(action)))
            offered << QString::fromLatin1(action);
    }
    return offered.join(QStringLiteral(", "));
}

// Why `window`, a dialog window on view, could be stretched, maximised, minimised or made full
// screen; empty when it cannot.
QString whyNotFixed(QWidget *window)
{
    QStringList why;
    if (!window->isWindow())
        why << QStringLiteral("not a window of its own");
    if (window->minimumSize() != window->maximumSize() || window->size() != window->minimumSize())
        why << QStringLiteral("sizes %1x%2 to %3x%4")
                   .arg(window->minimumWidth())
                   .arg(window->minimumHeight())
                   .arg(window->maximumWidth())
                   .arg(window->maximumHeight());
    if (QWindow *handle = window->windowHandle(); !handle || handle->minimumSize() != handle->maximumSize())
        why << QStringLiteral("its native window sizes freely");
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & Qt::WindowMaximizeButtonHint)
        why << QStringLiteral("a maximise button");
    if (flags & Qt::WindowMinimizeButtonHint)
        why << QStringLiteral("a minimise button");
    if (flags & Qt::WindowFullscreenButtonHint)
        why << QStringLiteral("a full screen button");
    if (!window->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar))
        why << QStringLiteral("a dialog's decoration (not a toolbar window)");
    if (const QString offered = windowManagerOffers(window); !offered.isEmpty())
        why << QStringLiteral("the window manager offers ") + offered;
    // A full screen asked from outside (wmctrl) is turned back.
    const QSize size = window->size();
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    if (!QTest::qWaitFor([&] { return !window->isFullScreen() && window->size() == size; }, 2000))
        why << QStringLiteral("a full screen stays");
    return why.join(QStringLiteral(", "));
}

// The dialogs the program's sources make, by class: the classes of dialogs (QDialog and the toolkit's
// dialogs, and every class made from them), the classes of tool windows, and the toolkit's dialogs
// used in place (a QMessageBox on the stack, QInputDialog::getText).
struct SourceDialogs {
    QSet<QString> classes;                // the program's own
    QHash<QString, QString> baseOf;       // class -> the class it is made from
    QSet<QString> toolkit;                // the toolkit's dialogs used in place
    bool madeFrom(const QString &cls, const QString &base) const
    {
        for (QString c = cls; !c.isEmpty(); c = baseOf.value(c)) {
            if (c == base)
                return true;
        }
        return false;
    }
};

SourceDialogs dialogsOfTheSources()
{
    static const QString toolkitDialogs =
        QStringLiteral("Q(?:Dialog|MessageBox|ProgressDialog|InputDialog|FileDialog|ColorDialog|FontDialog|ErrorMessage|Wizard)");
    const QRegularExpression classDecl(QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:\w+::)*(\w+))"));
    const QRegularExpression toolWindow(QStringLiteral(
        R"((\w+)::\1\s*\([^)]*\)\s*:\s*QWidget\s*\(\s*\w+\s*,\s*Qt::(?:Tool|Dialog|Sheet|SplashScreen)\b)"));
    const QRegularExpression inPlace(QStringLiteral(R"((?:\bnew\s+|make_unique<|make_shared<)(%1)\b|\b(%1)(?:::get\w+\s*\(|\s+\w+\s*[({]))")
                                         .arg(toolkitDialogs));
    SourceDialogs found;
    QSet<QString> tools;
    QDirIterator files(QStringLiteral(PAYROLL_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : classDecl.globalMatch(text))
            found.baseOf.insert(m.captured(1), m.captured(2));
        for (const QRegularExpressionMatch &m : toolWindow.globalMatch(text))
            tools << m.captured(1);
        for (const QRegularExpressionMatch &m : inPlace.globalMatch(text))
            found.toolkit << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    const QRegularExpression toolkitName(QStringLiteral("^%1$").arg(toolkitDialogs));
    for (auto it = found.baseOf.cbegin(); it != found.baseOf.cend(); ++it) {
        for (QString c = it.key(); !c.isEmpty(); c = found.baseOf.value(c)) {
            if (toolkitName.match(c).hasMatch() || tools.contains(c)) {
                found.classes << it.key();
                break;
            }
        }
    }
    found.classes += tools;
    // A class made only to be derived from is no window of its own.
    found.classes.remove(QStringLiteral("AskingDialog"));
    found.toolkit.remove(QStringLiteral("QDialog"));
    return found;
}

// A dialog of the program, opened as the program opens it: `open` shows it and returns once it is
// closed; `check` runs while it is on view.
struct Sample {
    QString name;
    std::function<void(const std::function<void(QWidget *)> &check)> open;
};

// Closes `window` once the modal show that opened it runs its own wait (a dialog hidden before its
// exec() waits would wait for good), and again where it is still on view.
void closeFromItsWait(QPointer<QWidget> window, int tries = 100)
{
    QTimer::singleShot(10, qApp, [window, tries] {
        if (!window || !window->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window.data()))
            dialog->reject();
        else
            window->close();
        if (tries > 0)
            closeFromItsWait(window, tries - 1);
    });
}

// Runs `check` on the dialog window the next statement shows modally, then closes it.
void onTheModalWindow(const std::function<void(QWidget *)> &check)
{
    modal::whenReady([] { return QApplication::activeModalWidget() != nullptr; }, [check] {
        QPointer<QWidget> window(QApplication::activeModalWidget());
        check(window);
        closeFromItsWait(window);
    });
}

} // namespace

class FixedDialogsTest : public formwalk::WalkTest {
    Q_OBJECT

    QStringList m_faults;

    void judge(const QString &name, QWidget *window)
    {
        if (!window || !window->isVisible()) {
            m_faults << name + QStringLiteral(": not on view");
            return;
        }
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window);
        if (const QString why = whyNotFixed(window); !why.isEmpty())
            m_faults << name + QStringLiteral(": ") + why;
    }

    // The dialogs the program makes outside the form host and the asking dialogs' register, each
    // under the class the sources name it by.
    std::multimap<QString, Sample> samples()
    {
        std::multimap<QString, Sample> s;
        const auto add = [&s](const QString &cls, const QString &name, decltype(Sample::open) open) {
            s.insert({cls, Sample{name, std::move(open)}});
        };
        add(QStringLiteral("LoginDialog"), QStringLiteral("the login"), [](const auto &check) {
            login::LoginDialog login(db::ConnectionSettings::defaults(), {}, {});
            onTheModalWindow(check);
            login.exec();
        });
        add(QStringLiteral("LoginDialog"), QStringLiteral("the first start"), [](const auto &check) {
            QTemporaryDir folder;
            db::ConnectionSettings settings;
            settings.backend = db::Backend::SQLite;
            settings.dataDir = folder.path();
            login::LoginDialog login(settings, [](db::Db &d) { return database::prepareDatabases(d); }, {});
            QVERIFY(login.connectToData(false));
            QCOMPARE(login.page(), login::LoginDialog::Page::FirstStart);
            onTheModalWindow(check);
            login.exec();
        });
        add(QStringLiteral("QInputDialog"), QStringLiteral("the server's password"), [](const auto &check) {
            onTheModalWindow(check);
            QInputDialog::getText(nullptr, QStringLiteral("Quorvel"), QStringLiteral("Password for the server:"),
                                  QLineEdit::Password);
        });
        add(QStringLiteral("QMessageBox"), QStringLiteral("a message box"), [](const auto &check) {
            onTheModalWindow(check);
            ui::ShowMessage(QStringLiteral("Processing has been cancelled."), ui::vbOKOnly + ui::vbInformation,
                            QStringLiteral("Processing..."));
        });
        add(QStringLiteral("MessageListWindow"), QStringLiteral("the long refusal of a money file"), [](const auto &check) {
            QStringList lines{QStringLiteral("The bank file was not written: these employees' net pay changed:")};
            for (int i = 1; i <= 40; ++i)
                lines << QStringLiteral("# %1 DELA CRUZ, JUAN").arg(i, 4, 10, QLatin1Char('0'));
            onTheModalWindow(check);
            ui::ShowMessage(lines.join(u'\n'), ui::vbOKOnly + ui::vbCritical, QStringLiteral("ATM Diskette"));
        });
        add(QStringLiteral("PickListDialog"), QStringLiteral("a pick list"), [](const auto &check) {
            lookup::PickRow row;
            row.code = QStringLiteral("405");
            row.description = QStringLiteral("Other Deduction");
            lookup::PickListDialog list(QStringLiteral("Payroll Codes"), {QStringLiteral("Code"), QStringLiteral("Description")},
                                        {row});
            onTheModalWindow(check);
            list.exec();
        });
        add(QStringLiteral("QFileDialog"), QStringLiteral("a file to open"), [](const auto &check) {
            onTheModalWindow(check);
            QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import"), QDir::tempPath(), QString(), nullptr,
                                         QFileDialog::DontUseNativeDialog);
        });
        add(QStringLiteral("QProgressDialog"), QStringLiteral("a cancellable run"), [](const auto &check) {
            ui::CancellableProgress progress(nullptr, QStringLiteral("Processing longevity pay"), 10);
            QWidget *window = QApplication::activeModalWidget();
            check(window);
        });
        add(QStringLiteral("frmProgressWait"), QStringLiteral("the wait window"), [](const auto &check) {
            ui::ShowProgressWindow(nullptr, QStringLiteral("Processing"), false);
            check(ui::progressWindow());
            ui::HideProgressWindow(nullptr, false);
        });
        add(QStringLiteral("frmSplash"), QStringLiteral("the splash"), [](const auto &check) {
            frmMainMDIPersonnel main;
            frmMainMDIPersonnel::setSplashMilliseconds(3000);
            onTheModalWindow(check);
            main.Load();
            frmMainMDIPersonnel::setSplashMilliseconds(0);
        });
        return s;
    }

private slots:
    void init() { m_faults.clear(); }

    // Every dialog the sources make is opened as the program opens it, and keeps one size.
    void everyDialogOfTheProgramKeepsOneSize()
    {
        const SourceDialogs sources = dialogsOfTheSources();
        QVERIFY2(sources.classes.contains(QStringLiteral("LoginDialog")), "the sources' dialogs were not found");
        const std::multimap<QString, Sample> made = samples();
        QStringList askers;
        for (const ui::AskingDialogSample &sample : ui::askingDialogs())
            askers << QString::fromLatin1(sample.className);
        // Each dialog found is opened here, by the form walk (a dialog form's window) or by the
        // asking dialogs' walk below.
        QStringList unopened;
        for (const QString &cls : sources.classes + sources.toolkit) {
            const bool byTheWalks = cls == u"FormDialog" || (sources.madeFrom(cls, QStringLiteral("AskingDialog"))
                                                             && askers.contains(cls));
            if (!byTheWalks && made.count(cls) == 0)
                unopened << cls;
        }
        QStringList all = (sources.classes + sources.toolkit).values();
        all.sort();
        qInfo().noquote() << "Dialogs of the sources: " + all.join(QStringLiteral(", "));
        QVERIFY2(unopened.isEmpty(),
                 qPrintable(QStringLiteral("dialogs of the program no test opens: ") + unopened.join(QStringLiteral(", "))));
        formwalk::FormsWindow window;
        window.showWithForms();
        for (const auto &[cls, sample] : made) {
            bool checked = false;
            sample.open([&, name = sample.name](QWidget *w) {
                checked = true;
                judge(name, w);
            });
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(checked, qPrintable(sample.name + QStringLiteral(" did not show")));
        }
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    }

    void everyFixedDialogFormOffersNoMaximise()
    {
        formwalk::FormsWindow window;
        const QStringList forms = window.showWithForms();
        if (QTest::currentTestFailed())
            return;
        formwalk::KeepingAnswers answers;
        QStringList judged;
        for (const QString &name : forms) {
            if (window.host.kindOf(name) != ui::FormKind::Dialog)
                continue;
            window.openForm(name, m_employee, [&](ui::Form *form) {
                // A form that closes itself as it loads (nothing to show) has no window to judge.
                if (!form || !form->frame() || !form->frame()->isVisible())
                    return;
                judged << name;
                judge(name, form->frame());
            });
            window.closeForm(name);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
        // The walk reached the dialogs known to be fixed.
        QVERIFY2(judged.contains(QStringLiteral("frmProjectedTaxSettings")) && judged.contains(QStringLiteral("frmProcessPayroll")),
                 qPrintable(judged.join(u',')));
    }

    void everyAskingDialogOffersNoMaximise()
    {
        QVERIFY(!ui::askingDialogs().empty());
        for (const ui::AskingDialogSample &sample : ui::askingDialogs()) {
            const QString name = QString::fromLatin1(sample.className);
            const std::unique_ptr<ui::AskingDialog> dialog = sample.make(m_db->db());
            QVERIFY2(dialog, qPrintable(name));
            bool seen = false;
            QTimer::singleShot(0, this, [&] {
                seen = true;
                judge(name, dialog.get());
                dialog->done(QDialog::Rejected);
            });
            dialog->exec();
            QVERIFY2(seen, qPrintable(name));
        }
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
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
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ui::installWindowsInView();
    FixedDialogsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "fixeddialogs_dbtest.moc"
