#include "timekeeping/frmattendance.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "timekeeping/periodsave.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Employee Absences");
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// Boxes by index: time and leave figures, the rates and the computed amounts.
enum Field {
    HourlyRate = 7, DailyRate = 8, Pera = 9, Subsistence = 10, Hazard = 11, Laundry = 12, MonthlyRate = 13,
    Longevity = 14, AdCom = 15, Basic = 17, Allowance = 18, Total = 19, Month = 20, Day = 21, CalDays = 22,
    WPDays = 23, WPHours = 24, WPMinutes = 25, WOPDays = 26, WOPHours = 27, WOPMinutes = 28, SLWOP = 29, SLWP = 30,
    VLWP = 31, VLWOP = 32
};

QString amountText(const core::Decimal &value)
{
    return core::FormatAmount(value.toPlainText(), 2);
}

// The list's columns: month, day(s), days/hours/minutes with and without pay, basic, allowance,
// payroll date.
const int kListColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 20};

} // namespace

void frmAttendance::registerWith(ui::FormHost &host)
{
    host.registerForm<frmAttendance>(QStringLiteral("frmAttendance"), ui::FormKind::MdiChild);
}

QLineEdit *frmAttendance::addField(int index, bool locked)
{
    auto *box = new QLineEdit;
    box->setObjectName(QStringLiteral("txtFileValue_%1").arg(index));
    box->setReadOnly(locked);
    m_fields.insert(index, box);
    connect(box, &QLineEdit::textChanged, this, [this, index] {
        if (m_filling)
            return;
        m_dirty = true;
        m_cmdSave->setEnabled(true);
        if (index == MonthlyRate)
            monthlyRateEdited();
        if (index == Month)
            monthChanged();
        UpdateComputation();
    });
    connect(box, &QLineEdit::editingFinished, this, [box, index] {
        const bool amount = (index >= HourlyRate && index <= Total && index != 16) || (index >= WPDays && index <= WOPMinutes);
        if (amount && !box->text().isEmpty())
            box->setText(core::FormatAmount(box->text(), 2));
    });
    return box;
}

frmAttendance::frmAttendance(QWidget *parent)
    : ui::Form(parent),
      m_lblEmployee(new QLabel),
      m_lblError(new QLabel),
      m_txtPointer(new QLabel),
      m_dtpPayrollDate(new ui::DateBox),
      m_chkLockDate(new QCheckBox),
      m_tabs(new QTabWidget),
      m_entries(new QTableWidget),
      m_cmdNew(new QPushButton(QStringLiteral("&New"))),
      m_cmdSave(new QPushButton(QStringLiteral("&Save"))),
      m_cmdRemove(new QPushButton(QStringLiteral("&Remove")))
{
    setWindowTitle(QStringLiteral(" Employee Absences"));
    m_dtpPayrollDate->setObjectName(QStringLiteral("dtpFileValue_1"));
    m_chkLockDate->setObjectName(QStringLiteral("chkLockDate_1"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_entries->setObjectName(QStringLiteral("mshEntries"));
    m_lblError->setStyleSheet(QStringLiteral("color: #B00000;"));
    m_lblError->setWordWrap(true);
    QFont bold = m_lblEmployee->font();
    bold.setBold(true);
    m_lblEmployee->setFont(bold);

    // Details.
    auto *details = new QWidget;
    auto *date = new QGroupBox(QStringLiteral(" Date Rendered "));
    auto *dateGrid = new QGridLayout(date);
    dateGrid->addWidget(new QLabel(QStringLiteral("Month")), 0, 0);
    dateGrid->addWidget(addField(Month), 0, 1);
    dateGrid->addWidget(new QLabel(QStringLiteral("Day")), 1, 0);
    dateGrid->addWidget(addField(Day), 1, 1);
    dateGrid->addWidget(new QLabel(QStringLiteral("Cal. Days")), 2, 0);
    dateGrid->addWidget(addField(CalDays, true), 2, 1);
    const auto timeFrame = [this](const QString &caption, int first) {
        auto *frame = new QGroupBox(caption);
        auto *grid = new QGridLayout(frame);
        const char *labels[] = {"Day(s)", "Hour(s)", "Minute(s)"};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(new QLabel(QString::fromLatin1(labels[i])), i, 0);
            grid->addWidget(addField(first + i), i, 1);
        }
        return frame;
    };
    auto *computed = new QGroupBox(QStringLiteral(" Computed Amounts  "));
    auto *computedGrid = new QGridLayout(computed);
    computedGrid->addWidget(new QLabel(QStringLiteral("Basic LP+HP")), 0, 0);
    computedGrid->addWidget(addField(Basic, true), 0, 1);
    computedGrid->addWidget(new QLabel(QStringLiteral("Allowance (PASL)")), 1, 0);
    computedGrid->addWidget(addField(Allowance, true), 1, 1);
    computedGrid->addWidget(new QLabel(QStringLiteral("Total Amount")), 2, 0);
    computedGrid->addWidget(addField(Total, true), 2, 1);
    computedGrid->addWidget(new QLabel(QStringLiteral("Payroll Date")), 3, 0);
    computedGrid->addWidget(m_dtpPayrollDate, 3, 1);
    computedGrid->addWidget(m_chkLockDate, 3, 2);
    auto *detailsLayout = new QGridLayout(details);
    detailsLayout->addWidget(date, 0, 0);
    detailsLayout->addWidget(timeFrame(QStringLiteral(" With Pay "), WPDays), 0, 1);
    detailsLayout->addWidget(timeFrame(QStringLiteral(" Without Pay "), WOPDays), 0, 2);
    detailsLayout->addWidget(computed, 1, 0, 1, 2);
    detailsLayout->addWidget(m_lblError, 1, 2);
    // The leave days of a shown record travel to its save; they are not on screen.
    for (int index : {SLWOP, SLWP, VLWP, VLWOP})
        addField(index)->hide();

    // Computation data.
    auto *rates = new QWidget;
    auto *ratesGrid = new QGridLayout(rates);
    const std::pair<int, const char *> rateFields[] = {
        {MonthlyRate, " Monthly Rate"}, {DailyRate, " Daily Rate"}, {HourlyRate, " Hourly Rate"},
        {Laundry, " Laundry Allowance"}, {Subsistence, " Subsistence Allowance"}, {Pera, " P.E.R.A."},
        {AdCom, " Additional Compensation"}, {Hazard, " Hazard Pay"}, {Longevity, " Longevity Pay"}};
    int row = 0;
    for (const auto &[index, caption] : rateFields) {
        ratesGrid->addWidget(new QLabel(QString::fromLatin1(caption).trimmed()), row, 0);
        ratesGrid->addWidget(addField(index), row++, 1);
    }

    m_entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entries->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entries->verticalHeader()->setVisible(false);
    m_tabs->addTab(details, QStringLiteral("Details"));
    m_tabs->addTab(rates, QStringLiteral("Computation Data"));
    m_tabs->addTab(m_entries, QStringLiteral("Entries"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdNew);
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdRemove);
    auto *header = new QHBoxLayout;
    header->addWidget(m_lblEmployee, 1);
    header->addWidget(new QLabel(QStringLiteral("F3")));
    header->addWidget(m_txtPointer);
    header->addWidget(new QLabel(QStringLiteral("F4")));
    m_txtPointer->setObjectName(QStringLiteral("txtPointer"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    for (QPushButton *b : {m_cmdNew, m_cmdSave, m_cmdRemove})
        b->setAutoDefault(false);

    connect(m_cmdSave, &QPushButton::clicked, this, &frmAttendance::cmdSave_Click);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmAttendance::cmdRemove_Click);
    connect(m_cmdNew, &QPushButton::clicked, this, &frmAttendance::cmdNew_Click);
    connect(m_entries, &QTableWidget::cellClicked, this, [this](int r, int) {
        DisplayRecord(r);
        m_cmdRemove->setEnabled(true);
    });
    connect(m_dtpPayrollDate, &ui::DateBox::textChanged, this, [this] {
        if (!m_filling)
            m_cmdSave->setEnabled(true);
    });
}

int frmAttendance::yearDays() const
{
    return core::EffectiveYearDays(m_employeeYearDays, gCompanySetup->YearDays);
}

void frmAttendance::formLoad()
{
    m_cmdSave->setEnabled(false);
    m_cmdRemove->setEnabled(false);
    const QString mode = properties().text(QStringLiteral("ViewMode"));
    const QString key = properties().text(QStringLiteral("ModeKey"));
    m_employees.clear();
    m_position = 0;
    if (mode == u"1" || mode == u"2") {
        const int n = mode == u"1" ? LoadEmployeesByDepartment(key, m_employees, m_txtPointer)
                                   : LoadEmployeesA2Z(m_employees, m_txtPointer);
        if (n < 1) {
            // The department is forgotten, so that the next command goes straight to its pick list.
            properties().set(QStringLiteral("ModeKey"), QString());
            hideForm();
            ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly,
                            kTitle);
            return;
        }
        loadEmployee(m_employees.first());
    } else {
        if (key.isEmpty()) {
            hideForm();
            return;
        }
        m_txtPointer->clear();
        loadEmployee(key);
    }
    centreForm();
}

bool frmAttendance::leaveUnsaved()
{
    return !m_dirty || ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"),
                                       ui::vbYesNo + ui::vbQuestion, kTitle) == ui::vbYes;
}

void frmAttendance::cmdPosition_Click(int index)
{
    if (m_employees.size() < 2 || !leaveUnsaved())
        return;
    if (index == 0) {
        if (m_position < m_employees.size() - 1)
            ++m_position;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation, kTitle);
    } else {
        if (m_position <= 0)
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation,
                            kTitle);
        else
            --m_position;
    }
    m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_position + 1).arg(m_employees.size()));
    loadEmployee(m_employees.at(m_position));
}

void frmAttendance::loadEmployee(const QString &empNum)
{
    const db::Rowset profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {empNum, QStringLiteral("0")});
    if (profile.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Employee does not exist!"), ui::vbOKOnly, QStringLiteral("Vantorin Program"));
        return;
    }
    m_empNum = profile.text(0, "Empnum");
    m_lblEmployee->setText(QStringLiteral("%1  %2").arg(
        m_empNum, core::FormatPersonName(1, profile.text(0, "Firstname"), profile.text(0, "Middlename"),
                                         profile.text(0, "Lastname"))));
    m_shownRecord = 0;
    ClearDataEntry();
    AllowanceData(m_empNum);
    reloadList();
    m_dirty = false;
}

void frmAttendance::AllowanceData(const QString &empNum)
{
    const db::Rowset profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {empNum, QStringLiteral("0")});
    const db::Rowset allowances = db::calls().call(QStringLiteral("sp_GetAttendanceData"), {empNum});
    m_employeeYearDays = profile.isEmpty() ? QString() : profile.text(0, "YearDays");
    const auto amountOf = [&allowances](const char *column) {
        return allowances.isEmpty() ? QString() : amountText(allowances.amount(0, QString::fromLatin1(column)));
    };
    m_filling = true;
    m_fields[MonthlyRate]->setText(profile.isEmpty() ? QString() : amountText(profile.amount(0, "MonthRate")));
    m_fields[Pera]->setText(amountOf("PERA"));
    m_fields[AdCom]->setText(amountOf("AdCom"));
    m_fields[Subsistence]->setText(amountOf("Subsistence"));
    m_fields[Laundry]->setText(amountOf("Laundry"));
    m_fields[Hazard]->setText(amountOf("HazardPay"));
    m_fields[Longevity]->setText(amountOf("Longevity"));
    m_filling = false;
    monthlyRateEdited();
    if (!m_chkLockDate->isChecked())
        m_dtpPayrollDate->setText(gCompanySetup->AttendanceDate.isEmpty() ? gCompanySetup->GetCurrentPayrollDateByPass()
                                                                         : gCompanySetup->AttendanceDate);
    UpdateComputation();
}

void frmAttendance::monthlyRateEdited()
{
    const int days = yearDays();
    if (days == 0) {
        m_fields[DailyRate]->clear();
        m_fields[HourlyRate]->clear();
        return;
    }
    const core::ExactAmount daily =
        core::ExactAmount::of(core::AmountTextValue(m_fields[MonthlyRate]->text())).times(12).dividedBy(days);
    const bool filling = m_filling;
    m_filling = true;
    m_fields[DailyRate]->setText(amountText(daily.rounded(2)));
    m_fields[HourlyRate]->setText(amountText(daily.dividedBy(core::kDayHours).rounded(2)));
    m_filling = filling;
}

void frmAttendance::monthChanged()
{
    const std::optional<qint64> month = core::readInteger(m_fields[Month]->text());
    QString year = gCompanySetup->AttendanceDate.isEmpty() ? gCompanySetup->GetCurrentPayrollDateByPass()
                                                           : gCompanySetup->AttendanceDate;
    const int days = month && *month >= 1 && *month <= 12 ? core::GetMonthDays(static_cast<int>(*month), year) : 0;
    const bool filling = m_filling;
    m_filling = true;
    m_fields[CalDays]->setText(QString::number(days));
    m_filling = filling;
}

void frmAttendance::UpdateComputation()
{
    const auto value = [this](int index) { return core::leadingNumber(m_fields[index]->text()); };
    const auto amount = [this](int index) { return core::AmountTextValue(m_fields[index]->text()); };
    const core::Decimal totalDays = value(WPDays) + value(WOPDays);
    const int monthDays = static_cast<int>(value(CalDays).rounded(0, core::Rounding::HalfToEven).units() /
                                           core::Decimal::Unit);
    const bool filling = m_filling;
    m_filling = true;
    try {
        const core::Decimal allowance =
            core::ComputeAllowanceAmount(monthDays, value(WOPDays), totalDays, amount(Subsistence), amount(Pera),
                                         amount(AdCom), amount(Laundry))
                .rounded(2);
        const core::Decimal basic =
            core::ComputeBasicAmount(yearDays(), monthDays, value(WOPDays), value(WOPHours), value(WOPMinutes), totalDays,
                                     amount(MonthlyRate), amount(Longevity), amount(Hazard))
                .rounded(2);
        m_fields[Basic]->setText(amountText(basic));
        m_fields[Allowance]->setText(amountText(allowance));
        m_fields[Total]->setText(amountText(basic + allowance));
        m_lblError->clear();
    } catch (const core::TimekeepingError &e) {
        for (int index : {Basic, Allowance, Total})
            m_fields[index]->clear();
        m_lblError->setText(QString::fromUtf8(e.what()));
    }
    m_filling = filling;
}

void frmAttendance::ClearDataEntry()
{
    m_filling = true;
    for (int index : {Month, Day, CalDays, WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes, SLWOP, SLWP, VLWP,
                      VLWOP, Basic, Allowance, Total})
        m_fields[index]->clear();
    if (!m_chkLockDate->isChecked())
        m_dtpPayrollDate->clear();
    m_filling = false;
    m_shownRecord = 0;
    m_dirty = false;
    UpdateComputation();
}

void frmAttendance::reloadList()
{
    // Every entry of the employee, oldest payroll date first.
    m_rows = db::calls().call(QStringLiteral("sp_GetEmployeeAttendance_Buffer"), {m_empNum, QString()});
    m_entries->clear();
    m_entries->setColumnCount(static_cast<int>(std::size(kListColumns)));
    QStringList labels;
    for (int c : kListColumns)
        labels << m_rows.columns().at(c).label;
    m_entries->setHorizontalHeaderLabels(labels);
    m_entries->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int i = 0; i < static_cast<int>(std::size(kListColumns)); ++i) {
            const int c = kListColumns[i];
            const bool number = c >= 2 && c <= 10;
            m_entries->setItem(r, i, new QTableWidgetItem(number ? amountText(m_rows.amount(r, c)) : m_rows.text(r, c)));
        }
    }
    m_entries->setEnabled(m_rows.size() > 0);
    m_cmdRemove->setEnabled(false);
}

void frmAttendance::DisplayRecord(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_filling = true;
    m_shownRecord = m_rows.integer(row, 19);
    m_fields[Month]->setText(m_rows.text(row, 0));
    m_fields[Day]->setText(m_rows.text(row, 1));
    monthChanged();
    const std::pair<int, int> columns[] = {{WPDays, 2},   {WPHours, 3},     {WPMinutes, 4},    {WOPDays, 5},
                                           {WOPHours, 6}, {WOPMinutes, 7},  {VLWP, 21},        {SLWP, 22},
                                           {VLWOP, 23},   {SLWOP, 24},      {MonthlyRate, 8},  {DailyRate, 11},
                                           {HourlyRate, 12}, {Longevity, 13}, {Subsistence, 14}, {Pera, 15},
                                           {AdCom, 16},   {Laundry, 17},    {Hazard, 18}};
    for (const auto &[index, column] : columns)
        m_fields[index]->setText(amountText(m_rows.amount(row, column)));
    m_dtpPayrollDate->setDate(m_rows.date(row, 20));
    m_filling = false;
    UpdateComputation();
    m_dirty = false;
    m_cmdSave->setEnabled(true);
}

bool frmAttendance::IsEntryFilled()
{
    // An entry of any day, hour or minute is kept, even when it costs nothing (an absence with pay
    // of an employee without subsistence allowance).
    for (int index : {WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes})
        if (!core::leadingNumber(m_fields[index]->text()).isZero())
            return true;
    ui::ShowMessage(QStringLiteral("Can't save an empty entry. Please fill up the necessary fields."),
                    ui::vbOKOnly + ui::vbInformation, kTitle);
    m_fields[Month]->setFocus();
    return false;
}

void frmAttendance::cmdSave_Click()
{
    if (m_empNum.isEmpty() || !IsEntryFilled())
        return;
    if (!m_lblError->text().isEmpty()) {
        ui::ShowMessage(m_lblError->text(), ui::vbOKOnly + ui::vbExclamation, kTitle);
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, kTitle) != ui::vbYes)
        return;
    const auto number = [this](int index) { return core::FormatAmount(m_fields[index]->text(), 1); };
    const QDate applicable = m_dtpPayrollDate->date();
    db::Values args{m_empNum, applicable.isValid() ? applicable.toString(kDateFormat) : QString(),
                    QString::number(m_shownRecord), m_fields[Month]->text(), m_fields[Day]->text()};
    for (int index : {WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes, MonthlyRate, Basic, Allowance, DailyRate,
                      HourlyRate, Longevity, Subsistence, Pera, AdCom, Laundry, Hazard})
        args << number(index);
    args << QStringLiteral("1") << gCompanySetup->GetCurrentPayrollDateByPass() << number(VLWOP) << number(SLWOP)
         << number(VLWP) << number(SLWP) << m_shownRecord << QStringLiteral("F");
    try {
        if (!timekeeping::SaveWithPeriodGuard(*gCompanySetup, timekeeping::EnteredFlag::Mark, [&args] {
                db::calls().call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), args);
            }))
            return;
    } catch (const std::exception &e) {
        ShowCallError(e);
        reloadList();
        return;
    }
    reloadList();
    ClearDataEntry();
    AllowanceData(m_empNum);
    m_dirty = false;
}

void frmAttendance::cmdRemove_Click()
{
    const int row = m_entries->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kTitle) != ui::vbYes)
        return;
    try {
        db::calls().call(QStringLiteral("sp_DeleteEmployeeAttendance_Buffer"),
                         {m_empNum, m_rows.integer(row, 19), m_rows.text(row, 0), m_rows.text(row, 1),
                          m_rows.date(row, 20).toString(kDateFormat), QStringLiteral("1"), m_rows.integer(row, 19)});
    } catch (const std::exception &e) {
        ShowCallError(e);
        reloadList();
        return;
    }
    ui::ShowMessage(QStringLiteral("Attendance record has been successfully deleted."), ui::vbOKOnly, kTitle);
    if (m_shownRecord == m_rows.integer(row, 19))
        m_shownRecord = 0;
    reloadList();
}

void frmAttendance::cmdNew_Click()
{
    if (!leaveUnsaved())
        return;
    ClearDataEntry();
    AllowanceData(m_empNum);
    m_dirty = false;
}

bool frmAttendance::queryUnload(ui::UnloadMode mode)
{
    return mode == ui::UnloadMode::AllForms || leaveUnsaved();
}

void frmAttendance::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        cmdSave_Click();
        return;
    case Qt::Key_F3:
        cmdPosition_Click(1);
        return;
    case Qt::Key_F4:
        cmdPosition_Click(0);
        return;
    case Qt::Key_F6:
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count());
        return;
    case Qt::Key_Escape:
        unloadForm();
        return;
    default:
        ui::Form::keyReleaseEvent(event);
    }
}
