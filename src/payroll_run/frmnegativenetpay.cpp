/*
 * Lists the employees of a report group whose net pay is too low and works out the amount that
 * lifts each to the minimum. formLoad settles the group code and calls Refresh, which fetches the
 * rows, has Compute_Adjustment write the amounts into them and then fills the grid. m_rows holds
 * what the grid shows, so a double click can take the employee number and the amount from it by
 * row number and pass them to the next window through the host's form properties.
 */
#include "payroll_run/frmnegativenetpay.h"

#include "core/decimal.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/workarea.h"
#include "session/components.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Positions count from 0 in the rows of GetNegativeEmployees; if that result changes its column
// order, these three and the column lists passed to FillGrid have to follow.
constexpr int kEmpnumColumn = 1;
constexpr int kNetPayColumn = 7;
constexpr int kAdjustmentColumn = 8;
} // namespace

void frmNegativeNetPay::registerWith(ui::FormHost &host)
{
    host.registerForm<frmNegativeNetPay>(QStringLiteral("frmNegativeNetPay"), ui::FormKind::MdiChild);
}

frmNegativeNetPay::frmNegativeNetPay(QWidget *parent)
    : ui::Form(parent),
      m_list(new QTableView),
      m_txtReport(new QLineEdit),
      m_lblDescription(new QLineEdit),
      m_cmdShowList(new QPushButton(QStringLiteral("..."))),
      m_cmdRefresh(new QPushButton(QStringLiteral("Refresh"))),
      m_cmdPrint(new QPushButton(QStringLiteral("Print"))),
      m_cmdExit(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral("Employees with Negative Net Pay"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_list->setObjectName(QStringLiteral("mshList_0"));
    m_txtReport->setObjectName(QStringLiteral("txtReport_3"));
    m_lblDescription->setObjectName(QStringLiteral("lblDescription_3"));
    m_lblDescription->setReadOnly(true);
    m_cmdShowList->setObjectName(QStringLiteral("cmdShowList_3"));
    m_cmdRefresh->setObjectName(QStringLiteral("cmdFileValue_2"));
    m_cmdPrint->setObjectName(QStringLiteral("cmdFileValue_0"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With in-place editing off, a double click is free to open the adjustment entry instead of an
    // editor in the cell.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_txtReport->setMaximumWidth(70);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_txtReport);
    bottom->addWidget(m_cmdShowList);
    bottom->addWidget(m_lblDescription, 1);
    bottom->addWidget(m_cmdRefresh);
    bottom->addWidget(m_cmdPrint);
    bottom->addWidget(m_cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(620, 360);

    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmNegativeNetPay::Refresh);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmNegativeNetPay::cmdPrint_Click);
    connect(m_cmdShowList, &QPushButton::clicked, this, &frmNegativeNetPay::cmdShowList_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { unloadForm(); });
    // The clicked index is dropped because mshList_DblClick reads the view's current row itself.
    connect(m_list, &QTableView::doubleClicked, this, [this] { mshList_DblClick(); });
}

void frmNegativeNetPay::formLoad()
{
    // "REG" stays only when the look-up knows it; otherwise the box is left empty (group "R").
    m_txtReport->clear();
    if (gPayrollBuild) {
        lookup::LookupMember &groups = gPayrollBuild->objRepGroup();
        if (groups.ShowList(QStringLiteral("REG"), false)) {
            m_txtReport->setText(groups.Code());
            m_lblDescription->setText(groups.GetItem(groups.Code()));
        }
    }
    Refresh();
}

void frmNegativeNetPay::Refresh()
{
    QString group = m_txtReport->text(); // as typed; the call turns '' into "R", not the box
    m_rows = clsEmployeeProfile().GetNegativeEmployees(group);
    // An empty result skips the look-up of the minimum, but the grid is still filled below, so the
    // rows of an earlier group do not stay in view.
    if (m_rows.size() > 0)
        Compute_Adjustment();
    ui::FillGrid(m_list, m_rows, QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)(8)"), QStringLiteral("(4)(5)(6)(7)"));
    // Wide enough for every column, "For Adjustment" the last of them (within the screen).
    ui::showGridColumns(m_list, 10, ui::workAreaOf(this) - QSize(60, 200));
}

// Copies the rows with column 8 replaced and puts them back in m_rows. Column 8 is overwritten
// rather than added to, so a second pass over the same rows gives the same amounts.
void frmNegativeNetPay::Compute_Adjustment()
{
    const db::Rowset minimum = db::calls().call(QStringLiteral("sp_GetMinimumPayrollValue"), {QStringLiteral("401")});
    // No row for the minimum counts as 0. With a minimum of 500.00 and a net pay of -120.50 the
    // adjustment is 500.00 - (-120.50) = 620.50; with no minimum it is 120.50.
    const core::Decimal floor = minimum.isEmpty() ? core::Decimal() : minimum.amount(0, 0);
    // From the values, not from the formatted cells.
    QList<QVariantList> rows;
    for (int r = 0; r < m_rows.size(); ++r) {
        QVariantList row;
        for (int c = 0; c < m_rows.columnCount(); ++c)
            row << m_rows.value(r, c);
        // A result of eight columns or fewer has no column 8 to write, and a QList may not be
        // indexed past its end; such rows pass unchanged.
        if (row.size() > kAdjustmentColumn)
            row[kAdjustmentColumn] = (floor - m_rows.amount(r, kNetPayColumn)).toString(2, true);
        rows << row;
    }
    m_rows = db::Rowset(m_rows.columns(), rows);
}

void frmNegativeNetPay::mshList_DblClick()
{
    // The row is -1 when the view has no current cell. The same number then indexes m_rows, which
    // relies on the grid showing the rows in the order of m_rows.
    const int row = m_list->currentIndex().row();
    if (row < 0 || row >= m_rows.size() || !host())
        return;
    ui::FormHost &h = *host();
    const QString form = QStringLiteral("frmViewProcessedData");
    ui::FormProperties &p = h.properties(form);
    p.set(QStringLiteral("ViewMode"), 0);
    p.set(QStringLiteral("ModeKey"), m_rows.text(row, kEmpnumColumn));
    p.set(QStringLiteral("FormType"), QStringLiteral("NEGATIVEPAY"));
    p.set(QStringLiteral("ForAdjustment"), m_rows.text(row, kAdjustmentColumn));
    // The properties are set before this point so that they are in place when the other window
    // opens. This window is hidden meanwhile and shown again by name afterwards.
    hideForm();
    h.showModal(form);
    h.show(formName());
}

void frmNegativeNetPay::cmdPrint_Click()
{
    if (!host())
        return;
    host()->properties(QStringLiteral("frmReportOption")).set(QStringLiteral("ReportCode"), 117);
    host()->show(QStringLiteral("frmReportOption"));
}

void frmNegativeNetPay::cmdShowList_Click()
{
    if (!gPayrollBuild)
        return;
    lookup::LookupMember &groups = gPayrollBuild->objRepGroup();
    // A pick that is given up leaves the box and its description as they were. A picked code
    // changes these two; the list follows at the next Refresh.
    if (groups.ShowList(m_txtReport->text(), true)) {
        m_txtReport->setText(groups.Code());
        m_lblDescription->setText(groups.GetItem(groups.Code()));
    }
}
