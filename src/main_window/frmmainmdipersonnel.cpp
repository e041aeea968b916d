#include "main_window/frmmainmdipersonnel.h"

#include "core/dates.h"
#include "main_window/commands.h"
#include "main_window/forms.h"
#include "main_window/menubar.h"
#include "platform/login/clscurrentuser.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "reports/modreports.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

frmMainMDIPersonnel *theMainWindow = nullptr;
int splashMilliseconds = 1000;
const int kStatusRefreshMilliseconds = 30000;

// The splash window: a borderless picture, centred, closed by its timer after a second.
class frmSplash : public QDialog {
public:
    explicit frmSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        setFixedSize(420, 220);
        setModal(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x1f, 0x3b, 0x73));
        p.setPen(Qt::white);
        QFont title = font();
        title.setPointSize(26);
        title.setBold(true);
        p.setFont(title);
        p.drawText(rect().adjusted(0, 40, 0, -90), Qt::AlignCenter, QStringLiteral("Quorvel"));
        QFont sub = font();
        sub.setPointSize(11);
        p.setFont(sub);
        p.drawText(rect().adjusted(0, 110, 0, -40), Qt::AlignCenter, QStringLiteral("Hospital Payroll"));
    }
};

} // namespace

frmMainMDIPersonnel *mainWindow()
{
    return theMainWindow;
}

void frmMainMDIPersonnel::setSplashMilliseconds(int milliseconds)
{
    splashMilliseconds = milliseconds;
}

frmMainMDIPersonnel::frmMainMDIPersonnel()
{
    theMainWindow = this;
    setWindowTitle(QStringLiteral("Vantorin - Quorvel"));
    // A program that only reads says so where the clerk always sees it.
    if (gCurrentUser && gCurrentUser->Connected() && gCurrentUser->sqlconnection().readOnly())
        setWindowTitle(windowTitle() + QStringLiteral(" (read-only)"));
    setWindowIcon(QIcon(ui::GetImageListPicture(QStringLiteral("keyEmployees"))));
    m_area = new QMdiArea(this);
    m_area->setBackground(QColor(0x5b, 0x6e, 0x8c));
    setCentralWidget(m_area);
    m_host = new ui::FormHost(m_area, this);
    setReportViewerOwner(this);
    registerForms(*m_host);
    registerCommands(m_dispatcher, *m_host);

    m_toolBar = addToolBar(QStringLiteral("Commands"));
    m_toolBar->setObjectName(QStringLiteral("asxToolbar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));

    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("stbPanel1"));
    // The panel takes the room the pictures leave; its text is fitted into it.
    m_panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_panel1->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("stbPersonnelMDI"));
    statusBar()->addWidget(m_panel1, 1);
    const QString captions[3] = {QStringLiteral("Data Entry      "), QStringLiteral("Processing     "),
                                 QStringLiteral("Accumulation  ")};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QWidget(this);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(4);
        m_pictures[i] = new QLabel(panel);
        m_pictures[i]->setObjectName(QStringLiteral("stbPicture%1").arg(i + 2));
        m_pictures[i]->setFixedSize(16, 16);
        layout->addWidget(m_pictures[i]);
        layout->addWidget(new QLabel(captions[i], panel));
        statusBar()->addPermanentWidget(panel);
    }
    m_pictureKeys = {QString(), QString(), QString()};
    resize(1100, 720);

    connect(&*gCompanySetup, &clsCompanySetup::profileLoaded, this, &frmMainMDIPersonnel::repaintStatusBar);

    // One row every half minute: the flags of another workstation's action reach the bar.
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(kStatusRefreshMilliseconds);
    connect(m_statusTimer, &QTimer::timeout, this, &frmMainMDIPersonnel::refreshPeriodStatus);
    m_statusTimer->start();
}

void frmMainMDIPersonnel::refreshPeriodStatus()
{
    if (m_unloaded || !m_profileLoaded || m_dispatcher.running() || QApplication::activeModalWidget())
        return;
    try {
        ReloadPayrollStatus();
    } catch (...) {
    }
}

bool frmMainMDIPersonnel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel1 && event->type() == QEvent::Resize)
        fitPanelText();
    return QMainWindow::eventFilter(watched, event);
}

bool frmMainMDIPersonnel::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        refreshPeriodStatus();
    return QMainWindow::event(event);
}

frmMainMDIPersonnel::~frmMainMDIPersonnel()
{
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

void frmMainMDIPersonnel::Load()
{
    BuildPayrollMenu();
    const auto date = core::parseDateText(gCompanySetup->GetCurrentPayrollDateByPass());
    setPanelText(QStringLiteral("Current Period is ") + (date ? core::formatLongDate(*date) : QString())
                 + QStringLiteral("       Current User: ") + gUserName);
    paintStatusPictures();
    showSplash();
}

void frmMainMDIPersonnel::BuildPayrollMenu()
{
    ::BuildPayrollMenu(menuBar(), m_toolBar, m_dispatcher);
}

void frmMainMDIPersonnel::showSplash()
{
    if (splashMilliseconds <= 0)
        return;
    frmSplash splash(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        splash.move(screen->geometry().center() - splash.rect().center());
    QTimer::singleShot(splashMilliseconds, &splash, &QDialog::accept);
    splash.exec();
}

QString frmMainMDIPersonnel::statusPanelText() const
{
    return m_panelText;
}

void frmMainMDIPersonnel::setPanelText(const QString &text)
{
    m_panelText = text;
    m_panel1->setToolTip(text);
    fitPanelText();
}

// The whole text always shows, the company's name whole: where the panel is too narrow, the runs of
// blanks give way first; then the text takes two lines, the part before its first run of blanks
// (the company, or the period) above the rest. Only a line that does not fit even alone is cut, in
// its middle.
void frmMainMDIPersonnel::fitPanelText()
{
    const QFontMetrics metrics(m_panel1->font());
    const int room = m_panel1->contentsRect().width();
    const auto fits = [&](const QString &line) { return room <= 0 || metrics.horizontalAdvance(line) <= room; };
    static const QRegularExpression blanks(QStringLiteral(" {3,}"));
    const auto narrowed = [](QString line) { return line.replace(blanks, QStringLiteral("   ")).trimmed(); };
    QString text = m_panelText;
    if (!fits(text))
        text = narrowed(m_panelText);
    if (!fits(text)) {
        const QRegularExpressionMatch run = blanks.match(m_panelText);
        QStringList lines = run.hasMatch() ? QStringList{m_panelText.left(run.capturedStart()),
                                                         m_panelText.mid(run.capturedEnd())}
                                           : QStringList{m_panelText};
        for (QString &line : lines) {
            line = narrowed(line);
            if (!fits(line))
                line = metrics.elidedText(line, Qt::ElideMiddle, room);
        }
        text = lines.join(u'\n');
    }
    m_panel1->setText(text);
}

void frmMainMDIPersonnel::setPanelPicture(int panel, bool done, const QString &checkKey, const QString &crossKey)
{
    const QString key = done ? checkKey : crossKey;
    m_pictureKeys[panel] = key;
    m_pictures[panel]->setPixmap(ui::GetImageListPicture(key));
}

// The period's three steps: entered, processed, accumulated.
void frmMainMDIPersonnel::paintStatusPictures()
{
    const clsCompanySetup &c = *gCompanySetup;
    setPanelPicture(0, c.DataEntered(), QStringLiteral("ico_RedCheck"), QStringLiteral("ico_RedCross"));
    setPanelPicture(1, c.Processed(), QStringLiteral("ico_OrangeCheck"), QStringLiteral("ico_OrangeCross"));
    setPanelPicture(2, c.Accumulated(), QStringLiteral("ico_GreenCheck"), QStringLiteral("ico_GreenCross"));
}

void frmMainMDIPersonnel::repaintStatusBar()
{
    m_profileLoaded = true;
    setPanelText(gCompanySetup->statusPanelText(isMultipleCompanySite(), gCompanyName, gUserName));
    paintStatusPictures();
}

bool frmMainMDIPersonnel::UnloadAll()
{
    return m_host->unloadAll();
}

void frmMainMDIPersonnel::closeByProgram()
{
    const QScopedValueRollback closingByProgramGuard(m_closingByProgram, true);
    close();
}

void frmMainMDIPersonnel::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (!m_closingByProgram
        && ui::ShowMessage(QStringLiteral("Are you sure you want to exit?"), ui::vbYesNo, QStringLiteral("Quorvel"))
               == ui::vbNo) {
        event->ignore();
        return;
    }
    // The open forms go first, while the connection is still there: a form with unsaved changes asks
    // its question and may save, or refuse, which keeps the program running.
    if (!UnloadAll()) {
        event->ignore();
        return;
    }
    releaseSession();
    event->accept();
}

namespace {

// The components, and the connection with them, go once no window of the program waits any more
// and the unloaded forms are gone. An exit chosen while a window waits (a dialog a form opened,
// with the menu still at hand) ends that wait too, and the code that opened it runs on and may
// still read: the connection stays until it is through. A form unloaded on the way reads nothing
// after the release either (what it had posted to itself goes with it).
void releaseWhenNoWindowWaits()
{
    ui::whenUnloadedFormsAreGone(&ReleaseComponents);
}

} // namespace

void frmMainMDIPersonnel::releaseSession()
{
    m_unloaded = true;
    releaseWhenNoWindowWaits();
    emit unloaded();
}
