/*
 * Shows the rows that GetEmployeeMerge returns and lets the user mark employees whose updates are
 * to be merged or rejected. Marks are kept outside the grid's model, as row numbers in m_marked,
 * with m_cleared for rows whose first cell's text is hidden; MarkDelegate reads both sets while
 * painting. Clicks, the space bar and Select All change the marks, and decide() turns each marked
 * row into one SaveEmployeeHistory call, then refills the list. Row numbers hold only for the list
 * as last filled, so fillList() empties both sets first. With the communication feature off,
 * markRow() and decide() return at once.
 */
#include "employees/frmsynchronize.h"

#include "core/flags.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clspayrollsetup.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window's size (twips): with the merge's commands, and the list alone.
constexpr int kSynchronizeWidth = 11715;
constexpr int kSynchronizeHeight = 6185;
// At 15 twips to the pixel (96 dpi) this is about 361 pixels against 412, since the bottom row of
// commands is hidden.
constexpr int kSynchronizeListOnlyHeight = 5425;

const QString kSyncTitle = QStringLiteral("Vantorin Program");

// The mark column: a check drawn centred in the cell of a marked row.
class MarkDelegate : public QStyledItemDelegate {
public:
    // Keeps references, not copies, so a change the form makes to its sets shows at the next
    // paint.
    MarkDelegate(const QSet<int> &marked, const QSet<int> &cleared, QObject *parent)
        : QStyledItemDelegate(parent), m_marked(marked), m_cleared(cleared)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // Only the painted copy loses its text; the model keeps it, which is why markRow() needs
        // m_cleared to know that a text is already hidden.
        if (m_cleared.contains(index.row()) || m_marked.contains(index.row()))
            o.text.clear();
        // The base paint() fills the option again from the index it is given, which would bring
        // the hidden text back. An invalid index has no data, so the text prepared in o stays.
        QStyledItemDelegate::paint(painter, o, QModelIndex());
        if (m_marked.contains(index.row())) {
            painter->save();
            painter->setPen(QPen(QColor(0, 128, 0), 2));
            const QRect r = option.rect;
            // The tick scales with the shorter side of the cell: 60 by 24 pixels gives s = 8, so
            // the line runs from 8 left of the centre, through 2 left and 5 down, to 8 right and 5
            // up.
            const int s = std::min(r.width(), r.height()) / 3;
            const QPoint c = r.center();
            painter->drawPolyline(QPolygon{QPoint(c.x() - s, c.y()), QPoint(c.x() - s / 3, c.y() + s * 2 / 3),
                                           QPoint(c.x() + s, c.y() - s * 2 / 3)});
            painter->restore();
        }
    }

private:
    const QSet<int> &m_marked;
    const QSet<int> &m_cleared;
};

} // namespace

void frmSynchronize::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSynchronize>(QStringLiteral("frmSynchronize"), ui::FormKind::MdiChild);
}

frmSynchronize::frmSynchronize(QWidget *parent)
    : ui::Form(parent),
      m_grid(new QTableView),
      m_info(new QLabel),
      m_chkSelectAll(new QCheckBox(QStringLiteral("Select All"))),
      m_cmdReject(new QPushButton(QStringLiteral("&Reject"))),
      m_cmdSave(new QPushButton(QStringLiteral("&Save"))),
      m_cmdClose(new QPushButton(QStringLiteral("&Close")))
{
    // Esc closes the window, as Close does.
    ui::closeOnEscape(this);
    setWindowTitle(QStringLiteral("Synchronization of Employee File"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_grid->setObjectName(QStringLiteral("grdEmployee"));
    m_chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    m_cmdReject->setObjectName(QStringLiteral("cmdReject"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *b : {m_cmdReject, m_cmdSave, m_cmdClose})
        b->setAutoDefault(false);
    m_info->setWordWrap(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate, so the grid is also made its parent and
    // deletes it.
    m_grid->setItemDelegateForColumn(0, new MarkDelegate(m_marked, m_cleared, m_grid));
    ui::tickRowsWithSpace(m_grid, [this](int row) { markRow(row); });

    auto *info = new QGroupBox(QStringLiteral(" Quick Info "));
    (new QVBoxLayout(info))->addWidget(m_info);
    auto *list = new QGroupBox(QStringLiteral(" Employee List "));
    (new QVBoxLayout(list))->addWidget(m_grid);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_chkSelectAll);
    bottom->addStretch();
    bottom->addWidget(m_cmdReject);
    bottom->addWidget(m_cmdSave);
    bottom->addWidget(m_cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(list, 1);
    layout->addLayout(bottom);
    resize(ui::twipsToPixels(kSynchronizeWidth, this), ui::twipsToPixels(kSynchronizeHeight, this));

    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { markRow(index.row()); });
    connect(m_chkSelectAll, &QCheckBox::toggled, this, &frmSynchronize::selectAllToggled);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSynchronize::cmdSave_Click);
    connect(m_cmdReject, &QPushButton::clicked, this, &frmSynchronize::cmdReject_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
}

bool frmSynchronize::communicationOn() const
{
    // Every value other than "0", an empty one included, counts as on.
    return gPayrollSetup->EnableCommunicationFeature() != u"0";
}

void frmSynchronize::formLoad()
{
    m_cmdSave->setEnabled(false);
    const bool on = communicationOn();
    if (!on) {
        m_info->setText(QStringLiteral("The following employees has been updated in the PERSONNEL INFORMATION SYSTEM and "
                                       "reflected in the PAYROLL EMPLOYEE MASTER FILE."));
        resize(width(), ui::twipsToPixels(kSynchronizeListOnlyHeight, this));
    } else {
        m_info->setText(QStringLiteral(
            "The following employees has been updated in the PERSONNEL INFORMATION SYSTEM but not yet reflected in the "
            "PAYROLL EMPLOYEE MASTER FILE. Select the employees you want to MERGE by clicking on the desired row or press "
            "SPACEBAR key then Click SAVE."));
    }
    // Without the feature the window only lists: the commands are neither shown nor reachable.
    for (QWidget *w : std::initializer_list<QWidget *>{m_chkSelectAll, m_cmdReject, m_cmdSave, m_cmdClose}) {
        w->setVisible(on);
        if (!on)
            w->setEnabled(false);
    }
    fillList();
    // Centred last, because the steps above can change the window's size.
    centreForm();
}

int frmSynchronize::dataRows() const
{
    // A disabled grid counts as empty whatever its model holds, so neither a click nor Select All
    // can mark a row in it.
    return m_grid->isEnabled() && m_grid->model() ? m_grid->model()->rowCount() : 0;
}

void frmSynchronize::fillList()
{
    // Emptied before the call, so that if it fails no mark is left pointing at a row of the
    // earlier list.
    m_marked.clear();
    m_cleared.clear();
    try {
        ui::FillGrid(m_grid, gEmployeeProfile->GetEmployeeMerge(), QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)"), QString());
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
    // Select All needs at least two rows, the same limit selectAllToggled() tests. With the
    // feature off the box must stay disabled, as formLoad() left it.
    if (communicationOn())
        m_chkSelectAll->setEnabled(dataRows() > 1);
    // The window opens showing every column of the list, Department included, within the work area.
    ui::showListColumns(m_grid, 6, QSize(60, 200));
    // The sets are not part of the model, so the view gets no signal when they change and must be
    // told to repaint.
    m_grid->viewport()->update();
}

void frmSynchronize::markRow(int row)
{
    if (!communicationOn() || row < 0 || row >= dataRows())
        return;
    const QString text = m_grid->model()->index(row, 0).data().toString();
    // A row with text in its first cell takes an extra step: the first click only hides the text,
    // the second marks the row, the third unmarks it. If Select All marked it before any click,
    // the first click hides the text and removes the mark together.
    if (!text.isEmpty() && !m_cleared.contains(row)) {
        m_cleared.insert(row);
        m_marked.remove(row);
        // This may run selectAllToggled(false), which returns at once, so the other rows keep
        // their marks.
        m_chkSelectAll->setChecked(false);
    } else if (m_marked.contains(row)) {
        m_marked.remove(row);
        const QSignalBlocker block(m_chkSelectAll);
        m_chkSelectAll->setChecked(false);
    } else {
        m_marked.insert(row);
        m_cmdSave->setEnabled(true);
    }
    // Save is enabled only while a mark is left; removing the last one disables it here.
    if (m_cmdSave->isEnabled() && m_marked.isEmpty())
        m_cmdSave->setEnabled(false);
    m_grid->viewport()->update();
}

void frmSynchronize::selectAllToggled(bool ticked)
{
    // Unticking removes no marks: the box is also unticked when a single row loses its mark, and
    // the others must survive that.
    if (!ticked || dataRows() < 2)
        return;
    for (int row = 0; row < dataRows(); ++row)
        m_marked.insert(row);
    m_cmdSave->setEnabled(true);
    m_grid->viewport()->update();
}

void frmSynchronize::cmdSave_Click()
{
    decide(true);
}

void frmSynchronize::cmdReject_Click()
{
    decide(false);
}

void frmSynchronize::decide(bool merge)
{
    if (!communicationOn())
        return;
    const QString question = merge ? QStringLiteral("Are you sure you want to merge Payroll Employee Master File?")
                                   : QStringLiteral("Are you sure you want to reject the updates from Personnel?");
    if (ui::ShowMessage(question, ui::vbYesNo, kSyncTitle) != ui::vbYes)
        return;
    // A QSet has no defined order, so the rows are sorted to handle the employees from the top of
    // the list down. With no row marked the loop does nothing and the report says that no record
    // was changed.
    QList<int> rows(m_marked.cbegin(), m_marked.cend());
    std::sort(rows.begin(), rows.end());
    int count = 0;
    for (int row : rows) {
        const QString empnum = m_grid->model()->index(row, 1).data().toString();
        try {
            // "X" merges and "R" rejects; the employee number comes from the second column. Only
            // calls that return are counted: three marked rows with one refused are reported as 2
            // record(s).
            gEmployeeProfile->SaveEmployeeHistory(empnum, merge ? QStringLiteral("X") : QStringLiteral("R"), gUserCode,
                                                  QStringLiteral("0"));
            ++count;
        } catch (const db::Refusal &refusal) {
            // This employee's updates cannot be merged (named field): shown, the others go on.
            ShowCallError(refusal);
        } catch (const std::exception &e) {
            // The database failed: the employees decided so far stay decided.
            ShowCallError(e);
            // Skips the report and the refill, so the list and its marks stay on screen as they
            // were.
            return;
        }
    }
    QString report;
    if (count == 0)
        report = merge ? QStringLiteral("No record has been updated.") : QStringLiteral("No record has been rejected.");
    else
        report = QStringLiteral(" %1 record(s) has been successfully %2.")
                     .arg(count)
                     .arg(merge ? QStringLiteral("merged") : QStringLiteral("rejected"));
    ui::ShowMessage(report, ui::vbInformation, QStringLiteral("Message"));
    // Refilling also drops the marks, so Save and Select All are reset to match.
    fillList();
    m_cmdSave->setEnabled(false);
    {
        const QSignalBlocker block(m_chkSelectAll);
        m_chkSelectAll->setChecked(false);
    }
    if (m_cmdClose->isEnabled())
        m_cmdClose->setFocus();
}
