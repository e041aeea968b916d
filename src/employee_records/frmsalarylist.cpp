/*
 * Lists the rate history of the employee named in the EmpNum property and lets the user pick one
 * row. formLoad fills the list and keeps the date box in step with the current row; cmdOK_Click or
 * cmdExit_Click then writes the outcome to the form's properties and closes. The caller has to set
 * EmpNum before the form loads and read the results after it closes.
 */
#include "employee_records/frmsalarylist.h"

#include "employee_records/recordsupport.h"
#include "employees/clsemployeeprofile.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "session/formerrors.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The result properties and the list column each comes from.
struct Result {
    const char *property;
    int column;
};
// Drives both the filling and the emptying of the results, so a property added here is covered by
// both. Column 0 is left out because it feeds the date box.
const Result kResults[] = {{"MonthRate", 1}, {"Longevity", 2}, {"HazardPay", 3}, {"PERA", 4},
                           {"AddCom", 5},    {"Laundry", 6},   {"Subsistence", 7}};

} // namespace

void frmSalaryList::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSalaryList>(QStringLiteral("frmSalaryList"), ui::FormKind::Dialog);
}

QSize frmSalaryList::sizeHint() const
{
    // At least 760 by 360, and larger in either direction where the layout asks for more.
    return QSize(760, 360).expandedTo(ui::Form::sizeHint());
}

frmSalaryList::frmSalaryList(QWidget *parent)
    : ui::Form(parent), m_list(records::makeListGrid(QStringLiteral("mshList"))),
      m_dateCovered(records::readOnlyBox(QStringLiteral("txtFileValue_0")))
{
    setWindowTitle(QStringLiteral("Salary History List"));
    m_dateCovered->setAlignment(Qt::AlignCenter);
    auto *covered = new QGroupBox(QStringLiteral(" Date Covered "));
    (new QHBoxLayout(covered))->addWidget(m_dateCovered);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto *back = new QPushButton(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {ok, back}) {
        b->setToolTip(QStringLiteral("Exit this window (Esc)"));
        b->setAutoDefault(false);
    }
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(covered, 1);
    bottom->addWidget(ok);
    bottom->addWidget(back);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &frmSalaryList::cmdOK_Click);
    connect(back, &QPushButton::clicked, this, &frmSalaryList::cmdExit_Click);
    connect(m_list, &QTableView::doubleClicked, this, &frmSalaryList::cmdOK_Click);
    ui::EntryKeyHandlers keys;
    keys.escape = [this] { cmdExit_Click(); };
    ui::installEntryKeys(this, keys);
}

void frmSalaryList::formLoad()
{
    m_dateCovered->clear();
    try {
        ui::FillGrid(m_list, gEmployeeProfile->GetRateHistory(properties().text(QStringLiteral("EmpNum"))),
                     QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)(8)(9)(10)(11)(12)"), QString());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Connected only after the fill, because a view has no selection model until it has a model,
    // and setting another model replaces it.
    if (m_list->selectionModel())
        connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
            m_dateCovered->setText(records::cell(m_list, index.row(), 0));
        });
    // The row that became current during the fill raised no signal here, since the connection did
    // not exist yet, so its date is shown by hand.
    if (const int row = records::currentRow(m_list); row >= 0)
        m_dateCovered->setText(records::cell(m_list, row, 0));
    centreForm();
}

// Cancelling empties EmpNum too; OK without a row leaves it in place.
void frmSalaryList::clearResults(bool withEmployee)
{
    for (const Result &r : kResults)
        properties().set(QLatin1StringView(r.property), QString());
    if (withEmployee)
        properties().set(QStringLiteral("EmpNum"), QString());
}

void frmSalaryList::cmdOK_Click()
{
    // The results are copied before unloadForm, while the list still exists.
    const int row = records::currentRow(m_list);
    if (row < 0) {
        clearResults(false);
    } else {
        for (const Result &r : kResults)
            properties().set(QLatin1StringView(r.property), records::cell(m_list, row, r.column));
    }
    unloadForm();
}

void frmSalaryList::cmdExit_Click()
{
    clearResults(true);
    unloadForm();
}
