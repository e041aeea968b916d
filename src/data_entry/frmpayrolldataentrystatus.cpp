/*
 * Lists the payslip files of the current payroll period with their lock state, and locks, unlocks,
 * confirms or unconfirms the ticked ones together in one transaction. The grid itself holds the
 * working data: a hidden column keeps each row's tag, and a row's state is worked out again from
 * its Locked By and Confirmed By texts whenever it is needed. Clicks and the Select All boxes set
 * tags and adjust the two action buttons, whose captions decide which action runs. The run reads
 * the grid back, asks the user, writes, and loads the list again whether the writing succeeded or
 * failed.
 */
#include "data_entry/frmpayrolldataentrystatus.h"

#include "platform/db/calls.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kStatusTitle = QStringLiteral("Message");
const QColor kLockedColour(192, 255, 255);
const QColor kConfirmedColour(255, 192, 128);
constexpr int kStatusShownRows = 15;

// A row changed by another workstation since the list was loaded.
class Conflict : public std::runtime_error {
public:
    // The readable message travels in text, because what() gives only "conflict"; the handler in
    // run shows text.
    explicit Conflict(const QString &description)
        : std::runtime_error("conflict"), text(description + QStringLiteral(" was changed on another workstation. "
                                                                           "Nothing was saved; the list is shown again."))
    {
    }
    QString text;
};

} // namespace

void frmPayrollDataEntryStatus::registerWith(ui::FormHost &host)
{
    host.registerForm<frmPayrollDataEntryStatus>(QStringLiteral("frmPayrollDataEntryStatus"), ui::FormKind::MdiChild);
}

frmPayrollDataEntryStatus::frmPayrollDataEntryStatus(QWidget *parent)
    : ui::Form(parent), m_grid(new QTableWidget(this)), m_cmdLocked(new QPushButton(QStringLiteral("Locked"), this)),
      m_cmdConfirm(new QPushButton(QStringLiteral("Confirmed"), this))
{
    setWindowTitle(QStringLiteral(" Payroll Data Entry Status"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen by their tags, not by the grid's selection, so selection is off and cannot
    // be mistaken for a choice.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Up and Down walk the rows; Tab goes on to the Select All boxes and the buttons.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { mshList_Click(row); });
    // Space ticks the current row as a click does: its tag and the action buttons.
    ui::tickRowsWithSpace(m_grid, [this](int row) { mshList_Click(row); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *legend = new QGroupBox(QStringLiteral(" LEGEND "), this);
    auto *legendLine = new QHBoxLayout(legend);
    // The legend takes the same two colour constants as the rows, so a change of colour reaches
    // both.
    const QPair<QString, QColor> states[3] = {{QStringLiteral("OPEN"), Qt::white},
                                              {QStringLiteral("LOCKED"), kLockedColour},
                                              {QStringLiteral("CONFIRMED"), kConfirmedColour}};
    for (const auto &[name, colour] : states) {
        auto *label = new QLabel(name, legend);
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background: %1; padding: 2px 8px;").arg(colour.name()));
        legendLine->addWidget(label);
    }
    legendLine->addStretch();
    layout->addWidget(legend);

    auto *bottom = new QHBoxLayout;
    const char *const captions[3] = {"Select All OPEN", "Select All LOCKED", "Select All CONFIRMED"};
    for (int i = 0; i < 3; ++i) {
        m_chk[i] = new QCheckBox(QLatin1StringView(captions[i]), this);
        // Qt emits clicked for the user's own clicks but not for setChecked, so unticking the
        // other boxes from code does not call the handler again.
        connect(m_chk[i], &QCheckBox::clicked, this, [this, i] { chkFileValue_Click(i); });
        bottom->addWidget(m_chk[i]);
    }
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton *b : {m_cmdLocked, m_cmdConfirm, close}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);
    connect(m_cmdLocked, &QPushButton::clicked, this, &frmPayrollDataEntryStatus::cmdLocked_Click);
    connect(m_cmdConfirm, &QPushButton::clicked, this, &frmPayrollDataEntryStatus::cmdConfirm_Click);
    connect(close, &QPushButton::clicked, this, &ui::Form::unloadForm);
    // Replaces the captions given at construction with those of m_buttons, so the buttons start in
    // step with the state that later clicks modify.
    applyButtons();
}

void frmPayrollDataEntryStatus::formLoad()
{
    // While m_ready is false, chkFileValue_Click returns at once, so a Select All box cannot act
    // on a list still being filled.
    m_ready = false;
    LoadDataEntryStatus();
    m_ready = true;
}

void frmPayrollDataEntryStatus::LoadDataEntryStatus()
{
    // The date is kept with the list because run writes its locks under this date and refuses when
    // the current period no longer matches it.
    m_loadedDate = gCompanySetup->GetCurrentPayrollDate();
    const db::Rowset rows = db::calls().call(QStringLiteral("sp_Load_PayrollDataEntryStatus"), {m_loadedDate});
    m_grid->clear();
    m_grid->setColumnCount(9);
    m_grid->setRowCount(rows.size());
    m_grid->setHorizontalHeaderLabels(QStringLiteral("     | Tag2 | Payslip File | Description | Type | Locked By | "
                                                     "Locked Date | Confirmed By | Confirmed Date")
                                          .split(u'|'));
    // The widths of the window's design (twips); the tick column as wide as its heading.
    const int widths[9] = {0, 0, 900, 3460, 500, 2500, 1670, 2500, 1670};
    // Column 1 holds the tags and stays hidden. Column 0 takes its width from its heading, so the
    // labels must be set before this loop; its zero in widths is not used.
    for (int c = 0; c < 9; ++c) {
        m_grid->setColumnHidden(c, c == 1);
        m_grid->setColumnWidth(c, c == 0 ? m_grid->horizontalHeader()->sectionSizeHint(0) : ui::twipsToPixels(widths[c], this));
    }
    for (int r = 0; r < rows.size(); ++r) {
        // The state comes from result columns 5 and 7, the names under Locked By and Confirmed By.
        // Later steps derive it again from the same grid cells, so those texts must stay as
        // loaded.
        const dataentry::FileState state = dataentry::stateOf(rows.text(r, 5), rows.text(r, 7));
        for (int c = 0; c < 9; ++c) {
            // Grid columns 2 to 8 show the result columns of the same number, so a change in the
            // procedure's column order shifts both the display and the state.
            auto *item = new QTableWidgetItem(c == 1 ? QStringLiteral("0") : (c == 0 ? QString() : rows.text(r, c)));
            // The tick shows the row's tag; only the row click (and Space) changes it.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // The tick cell and the rows of open files keep the grid's own background.
            if (c >= 2 && state != dataentry::FileState::Open)
                item->setBackground(state == dataentry::FileState::Confirmed ? kConfirmedColour : kLockedColour);
            if (c == 6 || c == 8)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
        // Must follow the inner loop, since setTag uses the items of columns 0 and 1 without a
        // null check. Setting a check state is also what makes Qt draw the tick box.
        setTag(r, false);
    }
    // Every column whole, the dates and times of the locks included; the window opens showing them.
    ui::keepFiguresWhole(m_grid);
    ui::showGridColumns(m_grid, kStatusShownRows, ui::workAreaOf(this) - QSize(60, 200), true);
    // Loaded again after an action, a lock's date and name may need more room than the window has.
    if (isVisible())
        ui::growIntoWorkArea(this);
}

bool frmPayrollDataEntryStatus::tagged(int row) const
{
    return m_grid->item(row, 1) && m_grid->item(row, 1)->text() == u"1";
}

void frmPayrollDataEntryStatus::setTag(int row, bool tag)
{
    // Both cells change together: column 1 is what tagged() reads, column 0 is what the user sees.
    m_grid->item(row, 1)->setText(tag ? QStringLiteral("1") : QStringLiteral("0"));
    m_grid->item(row, 0)->setCheckState(tag ? Qt::Checked : Qt::Unchecked);
}

void frmPayrollDataEntryStatus::applyButtons()
{
    m_cmdLocked->setEnabled(m_buttons.lockEnabled);
    m_cmdLocked->setText(m_buttons.lockCaption);
    m_cmdConfirm->setEnabled(m_buttons.confirmEnabled);
    m_cmdConfirm->setText(m_buttons.confirmCaption);
}

void frmPayrollDataEntryStatus::mshList_Click(int row)
{
    // A row outside the grid, such as -1 for no current row, has no items, and the calls below
    // would dereference null.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row, 0);
    setTag(row, !tagged(row));
    // The buttons follow the state of the row clicked last, whether that click set its tag or
    // removed it.
    dataentry::applyRowClick(dataentry::stateOf(m_grid->item(row, 5)->text(), m_grid->item(row, 7)->text()), m_buttons);
    applyButtons();
}

void frmPayrollDataEntryStatus::chkFileValue_Click(int index)
{
    if (!m_ready)
        return;
    m_ready = false;
    // At most one Select All box is on at a time, though all three may be off.
    for (int i = 0; i < 3; ++i) {
        if (i != index)
            m_chk[i]->setChecked(false);
    }
    m_ready = true;
    const bool on = m_chk[index]->isChecked();
    // The box's index is cast straight to the state, so the order of the captions in the
    // constructor must match the order of the FileState values.
    const dataentry::FileState wanted = static_cast<dataentry::FileState>(index);
    const int current = m_grid->currentRow();
    // Tags set by hand are replaced, not added to. With four rows of which the second and third
    // are in the wanted state, the tags become 0, 1, 1, 0 whatever they were before.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const dataentry::FileState state = dataentry::stateOf(m_grid->item(r, 5)->text(), m_grid->item(r, 7)->text());
        if (on && state == wanted) {
            dataentry::applyRowClick(state, m_buttons);
            setTag(r, true);
        } else {
            setTag(r, false);
        }
    }
    if (current >= 0)
        m_grid->setCurrentCell(current, 0);
    // Unticking the box has cleared the tags of all rows, so neither action has a row to work on.
    if (!on) {
        m_buttons.lockEnabled = false;
        m_buttons.confirmEnabled = false;
    }
    applyButtons();
}

void frmPayrollDataEntryStatus::cmdLocked_Click()
{
    // The caption is the switch: "Locked" runs Lock and any other text runs Unlock. Renaming the
    // button therefore means changing this comparison too.
    run(m_cmdLocked->text() == u"Locked" ? dataentry::StatusAction::Lock : dataentry::StatusAction::Unlock);
}

void frmPayrollDataEntryStatus::cmdConfirm_Click()
{
    run(m_cmdConfirm->text() == u"Confirmed" ? dataentry::StatusAction::Confirm : dataentry::StatusAction::Unconfirm);
}

void frmPayrollDataEntryStatus::run(dataentry::StatusAction action)
{
    QList<dataentry::StatusRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // One entry per grid row in grid order, tagged or not, so that the indexes in plan.rows
        // can be used on this list below.
        rows.append({m_grid->item(r, 2)->text(), m_grid->item(r, 3)->text(),
                     dataentry::stateOf(m_grid->item(r, 5)->text(), m_grid->item(r, 7)->text()), tagged(r)});
    }
    const dataentry::ActionPlan plan = dataentry::planAction(action, rows);
    // A refusal, like a No to the question after it, returns before anything is written and
    // without loading again, so the user's ticks stay.
    if (!plan.refusal.isEmpty()) {
        ui::ShowMessage(plan.refusal, ui::vbExclamation, kStatusTitle);
        return;
    }
    if (ui::ShowMessage(plan.question, ui::vbQuestion | ui::vbYesNo, kStatusTitle) != ui::vbYes)
        return;
    const QString date = m_loadedDate;
    try {
        db::Calls &calls = db::calls();
        db::Transaction tx(calls);
        // The list holds the period it was loaded for; another workstation may have moved it since.
        gCompanySetup->RefreshCompany();
        // Compared before the first write, so no lock is written under the date of a period that
        // is no longer current.
        if (gCompanySetup->GetCurrentPayrollDate() != date)
            throw db::Refusal(QStringLiteral("The payroll period has changed since this list was loaded. Nothing was "
                                             "saved; the list is shown again."),
                              kStatusTitle);
        for (int r : plan.rows) {
            const QString &file = rows[r].file;
            int changed = 0;
            switch (action) {
            case dataentry::StatusAction::Lock:
                changed = calls.exec(QStringLiteral("lock.insert"), {date, file, gUserCode});
                break;
            case dataentry::StatusAction::Unlock:
                changed = calls.exec(QStringLiteral("lock.delete"), {date, file});
                break;
            case dataentry::StatusAction::Confirm:
                changed = calls.exec(QStringLiteral("lock.confirm"), {gUserCode, date, file});
                break;
            case dataentry::StatusAction::Unconfirm:
                changed = calls.exec(QStringLiteral("lock.unconfirm"), {date, file});
                break;
            }
            // Each statement must change exactly one row. If three files are ticked and the second
            // was already unlocked elsewhere, its delete reports 0 and the exception skips the
            // commit, leaving the first file's change uncommitted as well.
            if (changed != 1)
                throw Conflict(rows[r].description);
        }
        // A payslip file locked or confirmed is one whose entry is done: the half counts as entered,
        // so that a half locked before anything was typed (data entry then refuses its files) can
        // still be processed. Its processed and accumulated flags stay: no amount changed.
        if (!plan.rows.isEmpty()
            && (action == dataentry::StatusAction::Lock || action == dataentry::StatusAction::Confirm))
            gCompanySetup->MarkDataEntered();
        tx.commit();
    } catch (const Conflict &e) {
        ui::ShowMessage(e.text, ui::vbExclamation, kStatusTitle);
        LoadDataEntryStatus();
        return;
    } catch (const db::Refusal &e) {
        ui::ShowMessage(e.text(), ui::vbExclamation, kStatusTitle);
        // Each failure path loads the list again, which shows the stored states and clears the
        // tags, so the user chooses anew.
        LoadDataEntryStatus();
        return;
    } catch (const db::DbError &e) {
        ui::ShowMessage(QStringLiteral("Nothing was saved: %1").arg(QString::fromStdString(e.what())), ui::vbCritical,
                        kStatusTitle);
        LoadDataEntryStatus();
        return;
    }
    // Reached only after the commit, because every handler above returns.
    gCompanySetup->RefreshAfterSave();
    ui::ShowMessage(plan.success, ui::vbInformation, kStatusTitle);
    LoadDataEntryStatus();
}
