#include "reports/frmreportoption.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/memberdefinition.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reportoutput.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hoverbutton.h"
#include "platform/files/fixedline.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/textboxes.h"
#include "remittance_files/clsdiskette.h"
#include "remittance_files/frmpbrdateentrymonthly.h"
#include "remittance_files/pagibigfiles.h"
#include "reports/reportfiles.h"
#include "reports/modreports.h"
#include "reports/reportcatalogue.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kFormName = QStringLiteral("frmReportOption");
const QString kOptionsTitle = QStringLiteral("Report Options");
// Twips to pixels at the usual 15 twips a pixel: the inner area of 7830 by 7035 twips.
constexpr int kWidth = 7830 / 15;
constexpr int kHeight = 7035 / 15;

ReportRoutines &routines()
{
    static ReportRoutines r = ReportRoutines::standard();
    return r;
}

// A site option that the session's setup does not carry (the bank-file code and suffix).
QString siteOption(const QString &key)
{
    const db::Rowset rows = db::calls().call(QStringLiteral("options.loadAll"));
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.text(r, QStringLiteral("Property")).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return rows.text(r, QStringLiteral("Value")).trimmed();
    }
    return QString();
}

lookup::LookupMember &memberOf(const QString &name)
{
    return gPayrollBuild->member(name);
}

} // namespace

ReportRoutines ReportRoutines::standard()
{
    ReportRoutines r;
    r.openAndShow = [](const QString &path, const QStringList &values, bool groupTree, const QString &caption) {
        if (!OpenReport(path, values))
            return false;
        return ShowReportViewer(groupTree, caption, false) != nullptr;
    };
    r.currentReport = [] { return gCurrentReport; };
    r.generatePayrollData = [](const QStringList &values) {
        db::calls().exec(QStringLiteral("sp_Generate_PayrollData"), db::Values(values.begin(), values.end()));
    };
    r.makeReport = [](const QString &path, const QStringList &values) {
        return reporting::ReportDocument::open(db::calls(), path, values, currentReportContext());
    };
    r.reportFolder = ReportFolder();
    r.workbookFolder = QDir(db::sessionFilesFolder()).filePath(QStringLiteral("Reports"));
    return r;
}

void frmReportOption::setRoutines(const ReportRoutines &r)
{
    routines() = r;
}

void frmReportOption::registerWith(ui::FormHost &host)
{
    host.registerForm<frmReportOption>(kFormName, ui::FormKind::MdiChild);
    // The PhilHealth forms open their reports through the routines of this dialog.
    PhilHealthRoutines philHealth;
    philHealth.openAndShow = [](const QString &path, const QStringList &values, const QString &caption) {
        return OpenReport(path, values) && ShowReportViewer(false, caption, false) != nullptr;
    };
    philHealth.exportText = [](const QString &path) {
        QString error;
        if (gCurrentReport && !WriteDiskText(gCurrentReport->layout(), path, BankFileName::Cleanup::Plain, &error))
            throw std::runtime_error(error.toStdString());
    };
    philHealth.reportFolder = ReportFolder();
    frmPBRDateEntry_Monthly::setRoutines(philHealth);
}

frmReportOption::frmReportOption(QWidget *parent)
    : ui::Form(parent), m_tabs(new QTabWidget(this)),
      m_optGroupExceptMedical(new QRadioButton(QStringLiteral("All except Medical Staff Support"))),
      m_optGroupExceptReliever(new QRadioButton(QStringLiteral("All except Reliever and Working Students"))),
      m_dateFrame(new QGroupBox(QStringLiteral(" Date Range "))), m_optDateAll(new QRadioButton(QStringLiteral("All days"))),
      m_optDateRange(new QRadioButton(QStringLiteral("Select date range"))), m_dtpRange{new ui::DateBox, new ui::DateBox},
      m_cboRemittance(new QComboBox), m_cmdOK(new ui::HoverButton(QStringLiteral("Print/View"))),
      m_cmdExit(new ui::HoverButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral(" Report Parameters "));
    // A dialog of fixed size with a close box only: never minimised, never maximised (also when
    // another window of the area is).
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    setObjectName(kFormName);
    setStyleSheet(QStringLiteral("QGroupBox { color: #C00000; }"));
    m_tabs->setObjectName(QStringLiteral("SSTab1"));

    auto *general = new QWidget;
    auto *filters = new QWidget;
    auto *others = new QWidget;
    general->setLayout(new QVBoxLayout);
    filters->setLayout(new QVBoxLayout);
    others->setLayout(new QVBoxLayout);
    m_tabs->addTab(general, QStringLiteral("General Options"));
    m_tabs->addTab(filters, QStringLiteral("Employee Filters"));
    m_tabs->addTab(others, QStringLiteral("Others"));

    buildScope(0, general, QStringLiteral(" Employee Scope "), QStringLiteral("All Employees"),
               QStringLiteral("Choose a particular employee"), QStringLiteral("objEmployee"));
    buildScope(1, general, QStringLiteral(" Employee Status "), QStringLiteral("Any"), QStringLiteral("Choose a status "),
               QStringLiteral("objEmployeeStatus"));
    buildScope(2, general, QStringLiteral(" Department Scope "), QStringLiteral("All departments"),
               QStringLiteral("Choose a department"), QStringLiteral("objdepartment"));
    buildScope(3, general, QStringLiteral(" Report Group "), QStringLiteral("All Groups"),
               QStringLiteral("Choose a particular group"), QStringLiteral("objRepGroup"));
    // The two "All except" choices of the group frame, hidden unless a site option shows them.
    auto *groupLayout = static_cast<QGridLayout *>(m_scopes[3].frame->layout());
    m_optGroupExceptMedical->setObjectName(QStringLiteral("optGroup_0"));
    m_optGroupExceptReliever->setObjectName(QStringLiteral("optGroup_3"));
    groupLayout->addWidget(m_optGroupExceptMedical, 2, 0, 1, 2);
    groupLayout->addWidget(m_optGroupExceptReliever, 2, 2, 1, 2);
    m_optGroupExceptMedical->hide();
    m_optGroupExceptReliever->hide();
    for (QRadioButton *except : {m_optGroupExceptMedical, m_optGroupExceptReliever}) {
        connect(except, &QRadioButton::clicked, this, [this] {
            m_scopes[3].code->setText(QStringLiteral("*"));
            m_scopes[3].code->setEnabled(false);
            m_scopes[3].description->clear();
        });
    }

    // Date range.
    {
        m_dateFrame->setObjectName(QStringLiteral("fraDate"));
        auto *grid = new QGridLayout(m_dateFrame);
        m_optDateAll->setObjectName(QStringLiteral("optDate_1"));
        m_optDateRange->setObjectName(QStringLiteral("optDate_2"));
        m_optDateAll->hide();
        m_optDateAll->setEnabled(false);
        grid->addWidget(m_optDateAll, 0, 0);
        grid->addWidget(m_optDateRange, 0, 1, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("From")), 1, 0);
        grid->addWidget(m_dtpRange[0], 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("To")), 1, 2);
        grid->addWidget(m_dtpRange[1], 1, 3);
        for (int i = 0; i < 2; ++i) {
            m_dtpRange[i]->setObjectName(QStringLiteral("dtpRange_%1").arg(i));
            connect(m_dtpRange[i], &ui::DateBox::editingFinished, this, [this] {
                if (m_dtpRange[1]->date().isNull() || !m_dtpRange[1]->date().isValid())
                    m_dtpRange[1]->setDate(m_dtpRange[0]->date());
                if (!m_dtpRange[0]->date().isValid())
                    m_dtpRange[0]->setDate(m_dtpRange[1]->date());
            });
        }
        connect(m_optDateRange, &QRadioButton::clicked, this, [this] {
            m_dtpRange[0]->setEnabled(true);
            m_dtpRange[1]->setEnabled(true);
            m_dtpRange[0]->lineEdit()->setFocus();
        });
        general->layout()->addWidget(m_dateFrame);
    }

    buildScope(5, filters, QStringLiteral(" Section Code "), QStringLiteral("All Section"),
               QStringLiteral("Choose a Particular Section Code"), QStringLiteral("objSectionCode"));
    buildScope(6, filters, QStringLiteral(" Salary Remittance Mode"), QStringLiteral("All"), QStringLiteral("Choose Mode"),
               QString());
    buildScope(4, others, QStringLiteral(" Payroll File "), QStringLiteral("All files"),
               QStringLiteral("Choose a particular payroll file"), QStringLiteral("objBuildPayroll"));
    static_cast<QVBoxLayout *>(general->layout())->addStretch();
    static_cast<QVBoxLayout *>(filters->layout())->addStretch();
    static_cast<QVBoxLayout *>(others->layout())->addStretch();

    // The remittance mode: its box and list mirror each other; the frame shows by a site option.
    m_cboRemittance->setObjectName(QStringLiteral("cboRemittance"));
    m_cboRemittance->addItems({QString(), QStringLiteral("0 - Bank Remittance"), QStringLiteral("1 - Cash Remittance")});
    static_cast<QGridLayout *>(m_scopes[6].frame->layout())->addWidget(m_cboRemittance, 1, 2, 1, 2);
    m_scopes[6].frame->hide();
    m_scopes[6].code->setEnabled(false);
    m_cboRemittance->setEnabled(false);
    connect(m_cboRemittance, &QComboBox::currentIndexChanged, this, &frmReportOption::remittanceChosen);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdOK->setAutoDefault(false);
    m_cmdExit->setAutoDefault(false);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmReportOption::cmdOK_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmReportOption::ResetReportOption);
    // A fixed size: the original's inner area, or what the controls need on this screen.
    setFixedSize(layout->sizeHint().expandedTo(QSize(kWidth, kHeight)));
}

void frmReportOption::buildScope(int index, QWidget *tab, const QString &caption, const QString &allText,
                                 const QString &chooseText, const QString &member)
{
    Scope &s = m_scopes[index];
    s.member = member;
    s.frame = new QGroupBox(caption);
    s.frame->setObjectName(QStringLiteral("fraScope_%1").arg(index));
    auto *grid = new QGridLayout(s.frame);
    s.all = new QRadioButton(allText);
    s.choose = new QRadioButton(chooseText);
    s.all->setObjectName(QStringLiteral("opt_%1_1").arg(index));
    s.choose->setObjectName(QStringLiteral("opt_%1_2").arg(index));
    s.all->setChecked(true);
    s.code = new QLineEdit;
    s.code->setObjectName(QStringLiteral("txtReport_%1").arg(index));
    s.code->setEnabled(false);
    s.code->setMaximumWidth(110);
    s.code->installEventFilter(this);
    // The box of a chosen code holds the length of its list's codes.
    if (const lookup::MemberDefinition *definition = lookup::findMember(member))
        ui::holdColumnLength(s.code, definition->table,
                             definition->source == lookup::Source::Employee ? QStringLiteral("Empnum") : QStringLiteral("Code"));
    grid->addWidget(s.all, 0, 0, 1, 2);
    grid->addWidget(s.choose, 0, 2, 1, 2);
    grid->addWidget(s.code, 1, 0);
    if (!member.isEmpty()) {
        s.pick = new QPushButton(QStringLiteral("..."));
        s.pick->setObjectName(QStringLiteral("cmdShowList_%1").arg(index));
        s.pick->setAutoDefault(false);
        s.pick->setFixedWidth(28);
        s.pick->installEventFilter(this);
        s.description = new QLineEdit;
        s.description->setObjectName(QStringLiteral("lblDescription_%1").arg(index));
        s.description->setReadOnly(true);
        s.description->setFocusPolicy(Qt::NoFocus);
        s.description->setStyleSheet(QStringLiteral("background-color: #E2D0A0;"));
        grid->addWidget(s.pick, 1, 1);
        grid->addWidget(s.description, 1, 2, 1, 2);
        connect(s.pick, &QPushButton::clicked, this, [this, index] { showList(index); });
    }
    connect(s.all, &QRadioButton::clicked, this, [this, index] { chooseAll(index); });
    connect(s.choose, &QRadioButton::clicked, this, [this, index] { chooseOne(index); });
    connect(s.code, &QLineEdit::textChanged, this, [this] { syncRemittanceList(); });
    tab->layout()->addWidget(s.frame);
}

void frmReportOption::chooseAll(int index)
{
    Scope &s = m_scopes[index];
    s.all->setChecked(true);
    s.code->clear();
    s.code->setEnabled(false);
    if (s.description)
        s.description->clear();
    if (index == 6) {
        m_cboRemittance->setCurrentIndex(0);
        m_cboRemittance->setEnabled(false);
    }
}

void frmReportOption::chooseOne(int index, bool focus)
{
    Scope &s = m_scopes[index];
    s.choose->setChecked(true);
    s.code->setEnabled(true);
    if (index == 6)
        m_cboRemittance->setEnabled(true);
    if (focus)
        s.code->setFocus();
}

void frmReportOption::showList(int index)
{
    Scope &s = m_scopes[index];
    chooseOne(index);
    lookup::LookupMember &m = memberOf(s.member);
    bool picked = false;
    if (index == 0)
        picked = m.ShowList(QString(), true, QString(), 0, gUserCode, true, gCompanyCode);
    else if (index == 5)
        picked = m.ShowList(QString(), true);
    else
        picked = m.ShowList(s.code->text(), true);
    if (picked) {
        s.code->setText(m.Code());
        s.description->setText(m.GetItem(m.Code()));
    }
}

void frmReportOption::describe(int index)
{
    Scope &s = m_scopes[index];
    if (index > 4 || !s.description)
        return;
    s.description->setText(memberOf(s.member).GetItem(s.code->text()));
}

void frmReportOption::syncRemittanceList()
{
    if (m_syncing)
        return;
    const QScopedValueRollback syncingGuard(m_syncing, true);
    const QString mode = m_scopes[6].code->text();
    m_cboRemittance->setCurrentIndex(mode == QLatin1String("0") ? 1 : mode == QLatin1String("1") ? 2 : 0);
}

void frmReportOption::remittanceChosen(int item)
{
    if (m_syncing)
        return;
    const QScopedValueRollback syncingGuard(m_syncing, true);
    m_scopes[6].code->setText(item == 1 ? QStringLiteral("0") : item == 2 ? QStringLiteral("1") : QString());
}

bool frmReportOption::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < static_cast<int>(m_scopes.size()); ++i) {
        Scope &s = m_scopes[i];
        if (watched == s.code) {
            if (event->type() == QEvent::KeyPress) {
                auto *key = static_cast<QKeyEvent *>(event);
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    if (s.pick)
                        showList(i);
                    return true;
                }
                const QString text = key->text();
                if (text == QLatin1String("'"))
                    return true;
                if (text == QLatin1String(".") && s.code->text().contains(QLatin1Char('.')))
                    return true;
                if (text.size() == 1 && text.at(0).isPrint() && text != text.toUpper()) {
                    s.code->insert(text.toUpper());
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut) {
                describe(i);
            }
        } else if (s.pick && watched == s.pick && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape) {
                ResetReportOption();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                cmdOK_Click();
                return true;
            }
            if (key->key() == Qt::Key_F3 && i <= 3) {
                showList(i);
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

int frmReportOption::reportCode() const
{
    return properties().value(QStringLiteral("ReportCode")).toInt();
}

// A user limited to report group "O" (or "3") by FilterReportByUserSettings keeps that group.
bool frmReportOption::limitedGroup(QString *group) const
{
    if (!core::flagIsOne(gPayrollSetup->FilterReportByUserSettings()))
        return false;
    if (gHasReportGroupO)
        *group = QStringLiteral("O");
    else if (gHasReportGroup3)
        *group = QStringLiteral("3");
    else
        return false;
    return true;
}

void frmReportOption::placeOverMainWindow()
{
    QWidget *window = frame();
    if (!window || !host() || !host()->mdiArea())
        return;
    // As the original placed an MDI child: in the main window's client area, at half the width
    // difference and a quarter of the height difference of the main window's outer size.
    const QWidget *main = host()->mdiArea()->window();
    window->adjustSize();
    window->move(std::max(0, (main->width() - window->width()) / 2), std::max(0, (main->height() - window->height()) / 4));
}

void frmReportOption::formLoad()
{
    if (QWidget *window = frame()) {
        window->adjustSize();
        window->setFixedSize(window->sizeHint());
    }
    placeOverMainWindow();
    m_reportFolder = routines().reportFolder;
    const int code = reportCode();
    if (code == 120 || code == 121) {
        m_dtpRange[0]->setText(properties().text(QStringLiteral("DateFrom")));
        m_dtpRange[1]->setText(properties().text(QStringLiteral("DateTo")));
    } else {
        const QString current = gCompanySetup->GetCurrentPayrollDateByPass();
        m_dtpRange[0]->setText(current);
        m_dtpRange[1]->setText(current);
    }
    QString group;
    if (limitedGroup(&group)) {
        m_scopes[3].code->setText(group);
        m_scopes[3].frame->setEnabled(false);
    }
    m_tabs->setCurrentIndex(0);
    if (host() && host()->mdiArea()) {
        connect(host()->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // A modal pick list or message box takes the activation away and gives it back: not an
            // activation of the dialog. Another window of the program brought forward is.
            if (!sub)
                return;
            const bool ours = sub == frame();
            const bool fromElsewhere = m_lastActive != frame();
            m_lastActive = sub;
            if (!ours || !fromElsewhere)
                return;
            const int serial = m_showSerial;
            QTimer::singleShot(0, this, [this, serial] {
                // Only while the dialog is still the loaded one: an unload meanwhile (the exit) ends it.
                if (serial == m_showSerial && host() && host()->form(formName()) == this)
                    activate();
            });
        });
        m_lastActive = host()->mdiArea()->activeSubWindow();
    }
}

void frmReportOption::formShown()
{
    ++m_showSerial;
    if (host() && host()->mdiArea())
        m_lastActive = host()->mdiArea()->activeSubWindow();
    activate();
    // Chosen from the menu, also while on view for another report: the dialog takes the keys, Enter
    // on Print/View prints and Esc closes.
    m_cmdOK->setFocus(Qt::OtherFocusReason);
}

void frmReportOption::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ResetReportOption();
        return;
    }
    ui::Form::keyPressEvent(event);
}

void frmReportOption::formUnload()
{
    if (host() && host()->mdiArea())
        disconnect(host()->mdiArea(), nullptr, this, nullptr);
}

namespace {

// The dialog's word after the period guard's: a half whose employees' pay changed after it was
// processed names them, and what to do.
QString processFirstText()
{
    QString text = QStringLiteral("Please process your data first before viewing reports.");
    const QStringList changed = EmployeesToProcessAgain();
    if (!changed.isEmpty())
        text += QStringLiteral("\n\nThe pay %1 changed after the payroll was processed: process the payroll again "
                               "(Activities > Process Payroll).")
                    .arg(WhosePay(changed));
    return text;
}

} // namespace

void frmReportOption::activate()
{
    // Brought forward over a maximised viewer, the area maximises it too: a fixed-size dialog is
    // shown at its own size and place instead.
    if (frame() && frame()->isMaximized()) {
        frame()->showNormal();
        placeOverMainWindow();
    }
    const int code = reportCode();
    const ReportCatalogueRow *row = catalogueRow(code);
    // 1. Period guard of the code.
    const Guard guard = guardOf(code);
    if (guard != Guard::None && CheckStoredPayrollStatus(true, true, guard == Guard::EPA))
        ui::ShowMessage(processFirstText(), ui::vbOKOnly, QStringLiteral("Vantorin Program"));
    // 2.-4. Options shown by site options.
    const bool medical = code == 39 || code == 48 || code == 55 || code == 152 || code == 153;
    m_optGroupExceptMedical->setVisible(medical && core::flagIsOne(gPayrollSetup->ViewAllExceptMedicalStaffSupportOption()));
    m_optGroupExceptReliever->setVisible(core::flagIsOne(gPayrollSetup->ViewAllExceptRelieverAndWorkingStudent()));
    m_scopes[6].frame->setVisible(core::flagIsOne(gPayrollSetup->ViewSalaryRemittanceMode()));
    // 5.-6. All employees, any status, all departments, the date range.
    chooseAll(0);
    chooseAll(1);
    chooseAll(2);
    chooseAll(3);
    m_optDateRange->setChecked(true);
    m_optDateAll->setEnabled(false);
    // The bank files of the regular payroll pay the current period, whatever a range would say: the
    // dialog shows that half and offers no other.
    const bool currentPeriodOnly = row && row->file.netPayOfTheHalf;
    if (currentPeriodOnly) {
        const QString current = gCompanySetup->GetCurrentPayrollDateByPass();
        m_dtpRange[0]->setText(current);
        m_dtpRange[1]->setText(current);
    }
    m_optDateRange->setEnabled(!currentPeriodOnly);
    m_dtpRange[0]->setEnabled(!currentPeriodOnly);
    m_dtpRange[1]->setEnabled(!currentPeriodOnly);
    // 7. Status "1".
    m_scopes[1].code->setText(QStringLiteral("1"));
    chooseOne(1, false);
    lookup::LookupMember &status = memberOf(m_scopes[1].member);
    if (status.ShowList(QStringLiteral("1"), false)) {
        m_scopes[1].code->setText(status.Code());
        m_scopes[1].description->setText(status.GetItem(status.Code()));
    }
    // 8. Group: "C" for the job-order register, "R" otherwise; a limited user keeps the group held.
    QString group;
    const bool limited = limitedGroup(&group);
    if (!limited)
        group = code == 65 ? QStringLiteral("C") : QStringLiteral("R");
    m_scopes[3].code->setText(group);
    chooseOne(3, false);
    m_scopes[3].frame->setEnabled(!limited);
    lookup::LookupMember &groups = memberOf(m_scopes[3].member);
    if (groups.ShowList(m_scopes[3].code->text(), false)) {
        m_scopes[3].code->setText(groups.Code());
        m_scopes[3].description->setText(groups.GetItem(groups.Code()));
    }
    // 9. The parameters emptied.
    m_p.clear();
    // 10. Title and template of the code (a code without a row has none).
    m_reportTitle = row ? row->title.toString() : QString();
    m_reportFile = row ? row->templateFile.toString() : QString();
    const QString caption = m_reportTitle.isEmpty() ? QStringLiteral(" Report Parameters ") : m_reportTitle;
    setWindowTitle(caption);
    if (frame())
        frame()->setWindowTitle(caption);
}

void frmReportOption::ResetReportOption()
{
    properties().set(QStringLiteral("DateFrom"), QString());
    properties().set(QStringLiteral("DateTo"), QString());
    properties().set(QStringLiteral("ReportCode"), 0);
    if (host())
        host()->unload(formName());
}

DialogChoices frmReportOption::choices() const
{
    DialogChoices c;
    c.employee = m_scopes[0].code->text();
    c.status = m_scopes[1].code->text();
    c.department = m_scopes[2].code->text();
    c.group = m_scopes[3].code->text();
    c.groupDescription = m_scopes[3].description->text();
    c.payrollFile = m_scopes[4].code->text();
    c.payrollFileDescription = m_scopes[4].description->text();
    c.section = m_scopes[5].code->text();
    c.remittance = m_scopes[6].code->text();
    c.remittanceItem = m_cboRemittance->currentText();
    c.dateFrom = m_dtpRange[0]->date().isValid() ? core::formatDate(m_dtpRange[0]->date()) : QString();
    c.dateTo = m_dtpRange[1]->date().isValid() ? core::formatDate(m_dtpRange[1]->date()) : QString();
    return c;
}

ReportProfile frmReportOption::profile() const
{
    return currentReportProfile();
}

void frmReportOption::cmdOK_Click()
{
    const int code = reportCode();
    const ReportCatalogueRow *row = catalogueRow(code);
    if (!row) {
        ui::ShowMessage(QStringLiteral("There is no report for report code %1.").arg(code), ui::vbExclamation, kOptionsTitle);
        return;
    }
    try {
        // Defaults.
        bool groupTree = true;
        gCompanySetup->RefreshCompany();
        const DialogChoices chosen = choices();
        const ReportProfile prof = profile();
        fillDefaults(m_p, m_reportTitle, chosen, prof);
        // Preparation.
        const Preparation prep = prepareReport(code, m_p, m_reportTitle, chosen, prof);
        if (!prep.refusal.isEmpty()) {
            ui::ShowMessage(prep.refusal, ui::vbExclamation, kOptionsTitle);
            return;
        }
        if (!prep.handOverForm.isEmpty()) {
            if (!host())
                return;
            ui::FormProperties &form = host()->properties(prep.handOverForm);
            for (int n = 1; n <= reporting::kReportValues; ++n)
                form.set(QStringLiteral("Parameter%1").arg(n), m_p[n]);
            form.set(QStringLiteral("Mode"), prep.handOverMode);
            host()->show(prep.handOverForm);
            return;
        }
        if (!prep.reportFile.isEmpty())
            m_reportFile = prep.reportFile;
        if (row->writesFile() && !prepareDiskFile(*row))
            return;
        if (prep.generatePayrollData) {
            // The 13th-month payslips read the special payroll.
            QStringList args = m_p.values;
            if (code == 85)
                args << QStringLiteral("S");
            routines().generatePayrollData(args);
        }
        groupTree = row->groupTree;
        runCommonStage(groupTree);
    } catch (const files::FileRefused &e) {
        ui::ShowMessage(e.message(), ui::vbExclamation, kOptionsTitle);
    } catch (const std::exception &e) {
        // Any failure of a stage ends in a message; the dialog stays as it is.
        ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbExclamation, kOptionsTitle);
    }
}

void frmReportOption::runCommonStage(bool groupTree)
{
    const int code = reportCode();
    applyRightsMarker(m_p, core::flagIsOne(gPayrollSetup->FilterReportByUserSettings()), gHasReportGroupO);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString path = QDir(m_reportFolder).filePath(m_reportFile);
    m_making.reportValues = m_p.reportValues();
    if (!routines().openAndShow(path, m_p.reportValues(), groupTree, m_reportTitle))
        return;
    const std::shared_ptr<reporting::ReportDocument> report = routines().currentReport();
    // The workbook that a Yes in the viewer writes: in the Reports folder, named after the template,
    // for every code. A file the code writes is never it (the viewer's export would write over the file
    // the bank or the agency is sent).
    if (report) {
        QDir().mkpath(routines().workbookFolder);
        report->setExportFileName(QDir(routines().workbookFolder)
                                      .filePath(QFileInfo(m_reportFile).completeBaseName() + QStringLiteral(".xlsx")));
    }
    const ReportCatalogueRow *row = catalogueRow(code);
    if (!row || !row->writesFile())
        return;
    const ::ReportFile &file = row->file;
    // A file that cannot be named is refused before the clerk is asked to save it (a bank file named by
    // options the site lacks).
    if (const QString refusal = fileNameNow(*row).refusal; !refusal.isEmpty()) {
        ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Message"));
        return;
    }
    // So is a file with nothing to write.
    if (const QString refusal = emptyFileRefusal(file, report); !refusal.isEmpty()) {
        ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Message"));
        return;
    }
    // So is a file whose folder does not exist (a folder of the profile relative to a data folder that
    // has none on this workstation), as a name that cannot be made.
    QString error;
    const QString folder = resolveOutputFolder(m_diskFolder, file.folderField.toString(), &error);
    if (folder.isEmpty()) {
        ui::ShowMessage(error, ui::vbExclamation, QStringLiteral("Message"));
        return;
    }
    // A listing's workbook holds the report's rows as shown.
    if (file.writes == FileKind::Workbook)
        m_fileShown = reportRowLines(report->rows());
    if (ui::ShowMessage(QStringLiteral("Do you wish to save this to the DISK now?"), ui::vbYesNo, kOptionsTitle) != ui::vbYes)
        return;
    // What changed while the question was open refuses the file before the clerk is sent for a
    // diskette: the file made again as it is written, the figures it pays computed again. Nothing of
    // this check stays (what a bank file would record of itself among it).
    QString refusal;
    {
        db::Transaction tx(db::calls());
        refusal = fileChangeRefusal(false);
    }
    if (!refusal.isEmpty()) {
        ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Message"));
        return;
    }
    ui::ShowMessage(QStringLiteral("Please insert a diskette for the DISKETTE remittance!"), ui::vbOKOnly, QString());
    writeDiskFile(*row, folder, report);
}

QString frmReportOption::emptyFileRefusal(const ::ReportFile &file,
                                          const std::shared_ptr<reporting::ReportDocument> &report) const
{
    const QString noData = QStringLiteral("There is no data to save!");
    const QString noRecord = QStringLiteral("No record found!");
    // A file made from the report shown (the disk text, a listing's workbook) with no line in it pays
    // or reports nobody; a dBase file is written from its rows.
    if (file.writes != FileKind::Dbase)
        return !report || report->rows().isEmpty() ? noData : QString();
    if (!m_making.rows.isEmpty())
        return QString();
    if (file.empty == EmptyFile::NoLoanRow && !core::flagIsOne(gPayrollSetup->IsMultipleCompany()))
        return noData;
    return file.empty == EmptyFile::NoData ? noData : noRecord;
}

bool frmReportOption::makeFile(bool shownOnly, QStringList &lines)
{
    // A file-writing code whose row has no maker is never written unchecked.
    if (!m_making.row || !m_making.row->file.maker)
        throw std::logic_error(QStringLiteral("The file of report code %1 cannot be made again to check it: nothing "
                                              "was written.")
                                   .arg(reportCode())
                                   .toStdString());
    const ::ReportFile &file = m_making.row->file;
    if (file.waits)
        ui::ShowProgressWindow(this, QStringLiteral("Please wait while processing Bank ATM Diskette..."), false);
    const auto hide = qScopeGuard([&] {
        if (file.waits)
            ui::HideProgressWindow(this, false);
    });
    db::Transaction tx(db::calls());
    const bool made = file.maker(m_making, shownOnly, lines);
    tx.commit();
    return made;
}

bool frmReportOption::prepareDiskFile(const ReportCatalogueRow &row)
{
    const ::ReportFile &file = row.file;
    m_making = FileMaking();
    m_fileShown.clear();
    m_making.row = &row;
    m_diskFolder = profileFolder(profile(), file.folderField);
    // A bank file's steps before its procedure: the bank flag and the group marker, which its template
    // receives too.
    if (!file.bankFlag.isEmpty() && core::flagIsOne(gPayrollSetup->ViewUCPBBankReport()))
        m_p[9] = file.bankFlag.toString();
    if (file.groupMarker && gHasReportGroupO)
        m_p[14] += QLatin1Char('@');
    m_making.p = m_p;
    m_making.company.companyName = gCompanySetup->CompanyName;
    m_making.company.gsis = gCompanySetup->GSIS;
    m_making.company.payrollDate = gCompanySetup->GetCurrentPayrollDateByPass();
    m_making.company.companyCode = gCompanyCode;
    m_making.company.multipleCompany = core::flagIsOne(gPayrollSetup->IsMultipleCompany());
    m_making.tin = gCompanySetup->TIN;
    m_making.templatePath = QDir(m_reportFolder).filePath(m_reportFile);
    m_making.makeReport = routines().makeReport;
    // A listing's workbook is the report shown: its rows are taken when it is shown.
    if (file.writes == FileKind::Workbook)
        return true;
    if (!makeFile(true, m_fileShown))
        return false;
    if (file.writes == FileKind::Dbase) {
        if (file.empty == EmptyFile::NoRecordNoViewer && m_making.rows.isEmpty()) {
            ui::ShowMessage(QStringLiteral("No record found!"), ui::vbExclamation, QStringLiteral("Message"));
            return false;
        }
        // A dBase file shown through the disk-text listing shows its records, not the lines that another
        // file (an R-3, a bank file) left in the disk text.
        if (row.templateFile.compare(u"DISKSTRINGREPORT.RPT", Qt::CaseInsensitive) == 0)
            clsDiskette(db::calls()).putLines(m_fileShown);
    }
    return true;
}

FileName frmReportOption::fileNameNow(const ReportCatalogueRow &row) const
{
    FileNaming naming;
    naming.code = row.code;
    naming.profile = profile();
    naming.p = m_p;
    naming.group = m_scopes[3].code->text();
    naming.today = core::today();
    if (row.file.writes == FileKind::Bank) {
        naming.atmFormat = gPayrollSetup->ATMFormat();
        naming.fileCode = siteOption(QStringLiteral("ATMFILECODE"));
        naming.fileSuffix = siteOption(QStringLiteral("ATMFILESUFFIX"));
    }
    return fileNameOf(naming);
}

QString frmReportOption::fileChangeRefusal(bool shownOnly)
{
    // The file is made again, its checks with it (the figures it pays computed again, unless
    // `shownOnly`), in the caller's transaction. A figure changed meanwhile (another workstation's save
    // while the question was open) refuses it, and so does a file that is no longer the one shown; and
    // the guards of what it is made from no longer as the start left them.
    if (const QString guards = clsDiskette::guardsRefusal(); !guards.isEmpty())
        return guards;
    QStringList now;
    if (!makeFile(shownOnly, now))
        now.clear();
    return now == m_fileShown ? QString() : clsDiskette::changedFileRefusal(m_fileShown, now, QStringLiteral("Print/View"));
}

void frmReportOption::writeDiskFile(const ReportCatalogueRow &row, const QString &folder,
                                    const std::shared_ptr<reporting::ReportDocument> &report)
{
    const ::ReportFile &file = row.file;
    if (file.writes != FileKind::Dbase && !report)
        return;
    const FileName named = fileNameNow(row);
    if (!named.refusal.isEmpty()) {
        ui::ShowMessage(named.refusal, ui::vbExclamation, QStringLiteral("Message"));
        return;
    }
    // A dBase file is named by its base name (none: the writer's own, handed back).
    QString dir = folder;
    QString base = QFileInfo(named.name).completeBaseName();
    QString path = QDir(folder).filePath(named.name);
    if (file.writes == FileKind::Dbase)
        path = base.isEmpty() ? QString() : QDir(dir).filePath(base + QStringLiteral(".DBF"));
    if (!path.isEmpty() && !ui::MayReplaceFile(path))
        return;
    // Each file is made again and compared with the one shown in the transaction that writes it; a
    // refusal is shown once that transaction has ended.
    QString refusal;
    {
        db::Transaction tx(db::calls());
        refusal = fileChangeRefusal(false);
        if (refusal.isEmpty()) {
            switch (file.writes) {
            case FileKind::Workbook:
                reporting::writeWorkbook(report->layout(), path);
                break;
            case FileKind::Dbase:
                remittance::writePagibigFile(remittance::pagibigLayout(static_cast<remittance::PagibigFile>(file.variant)),
                                             m_making.rows, dir, base);
                path = QDir(dir).filePath(base + QStringLiteral(".DBF"));
                break;
            case FileKind::DiskText:
            case FileKind::Bank:
                WriteDiskText(report->layout(), path, named.cleanup, &refusal);
                break;
            case FileKind::None:
            case FileKind::HandedOver:
                break;
            }
        }
        // The net-pay and 13th-month files are remembered by the name they were written under, with
        // what they pay.
        if (refusal.isEmpty() && file.recordsWhatItPays)
            db::calls().exec(QStringLiteral("sp_BankFileWritten"), {QDir::toNativeSeparators(path)});
        if (refusal.isEmpty())
            tx.commit();
    }
    if (!refusal.isEmpty()) {
        ui::ShowMessage(refusal, ui::vbExclamation, QStringLiteral("Message"));
        return;
    }
    ui::ShowMessage(QStringLiteral("Finish Exporting ") + m_reportTitle + QStringLiteral(" to ") + QDir::toNativeSeparators(path),
                    ui::vbInformation, QStringLiteral("Payroll Message"));
}
