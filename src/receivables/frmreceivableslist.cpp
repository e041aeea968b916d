/*
 * Lets the clerk tick employees with receivables and turns the ticked ones into salary deductions
 * for a payroll date. formLoad settles the date, and loadReceivablesList then fills the grid and
 * m_withDeductions, the employees who already have a deduction on that date. clickRow and
 * chkSelectAll_Click keep the ticks as "1" in the first column and ask before overriding such a
 * deduction. cmdSelect_Click writes the choice in one transaction. formUnload then hands control
 * back to the deduction window.
 */
#include "receivables/frmreceivableslist.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "platform/db/calls.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kListTitle = QStringLiteral(" Message");
// Must equal the name frmReceivables registers under; the date is read and the window found again
// through it.
const QString kDeductionWindow = QStringLiteral("frmReceivables");
// The order follows the model's headers and the cells built in loadReceivablesList; the receivable
// itself is column 3.
constexpr int kListCheck = 0;
constexpr int kListEmpnum = 1;
constexpr int kListName = 2;

} // namespace

void frmReceivablesList::registerWith(ui::FormHost &host)
{
    host.registerForm<frmReceivablesList>(QStringLiteral("frmReceivablesList"), ui::FormKind::MdiChild);
}

frmReceivablesList::frmReceivablesList(QWidget *parent)
    : ui::Form(parent),
      m_search(new QLineEdit),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel({QString(), QStringLiteral("Empnum"), QStringLiteral("Employee Name"),
                                     QStringLiteral("Receivables")},
                                    this)),
      m_chkSelectAll(new QCheckBox(QStringLiteral("Select All"))),
      m_cmdSelect(new QPushButton(QStringLiteral("Select"))),
      m_cmdCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(QStringLiteral(" Receivables List"));
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setCheckColumn(kListCheck);
    m_model->setRightAligned({3});
    m_model->setShading(QColor(224, 224, 224), kListEmpnum);
    m_grid->setColumnWidth(kListCheck, ui::twipsToPixels(400, this));
    m_grid->setColumnWidth(kListEmpnum, ui::twipsToPixels(1300, this));
    m_grid->setColumnWidth(kListName, ui::twipsToPixels(4000, this));
    m_grid->setColumnWidth(3, ui::twipsToPixels(1600, this));
    ui::setWidestFigure(m_grid, 3, ui::widestAmount());
    ui::keepFiguresWhole(m_grid);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Search")));
    top->addWidget(m_search);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_chkSelectAll);
    bottom->addStretch();
    for (QPushButton *b : {m_cmdSelect, m_cmdCancel}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);
    showColumns();

    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { clickRow(i.row()); });
    // By keys: Space ticks the current row as a click does, and Tab leaves the list for its buttons.
    ui::tickRowsWithSpace(m_grid, [this](int row) { clickRow(row); });
    m_grid->setTabKeyNavigation(false);
    connect(m_chkSelectAll, &QCheckBox::clicked, this, &frmReceivablesList::chkSelectAll_Click);
    // textEdited comes from the user's typing and not from setText, so the correction below does
    // not start this handler again.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &typed) {
        QString text = typed.toUpper();
        text.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (text != typed) {
            // setText puts the cursor at the end, which would disturb typing in the middle of a
            // name; the position is kept and put back.
            const int at = m_search->cursorPosition();
            m_search->setText(text);
            m_search->setCursorPosition(at);
        }
        searchFor(text);
    });
    connect(m_cmdSelect, &QPushButton::clicked, this, &frmReceivablesList::cmdSelect_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmReceivablesList::cmdCancel_Click);
}

void frmReceivablesList::formLoad()
{
    if (frame())
        frame()->move(0, 0);
    QString dateText;
    // The date the deduction window shows comes first, so both windows work on the same one even
    // if the company's current date has moved on since. That current date is the fallback when no
    // date was left.
    if (host() && host()->isRegistered(kDeductionWindow))
        dateText = host()->properties(kDeductionWindow).text(QStringLiteral("PayrollDate"));
    if (dateText.isEmpty())
        dateText = gCompanySetup->GetCurrentPayrollDate();
    m_date = core::parseDateText(dateText).value_or(QDate());
    loadReceivablesList();
}

void frmReceivablesList::loadReceivablesList()
{
    // Keeps the sort key beside the cells, because the name on view is formatted separately from
    // the name sorted by.
    struct Line {
        QString sortKey;
        QStringList cells;
    };
    QList<Line> lines;
    m_withDeductions.clear();
    try {
        const db::Rowset list = db::calls().call(QStringLiteral("receivables.list"));
        for (int i = 0; i < list.size(); ++i) {
            const QString last = list.text(i, 1), first = list.text(i, 2), middle = list.text(i, 3);
            const QString name = core::FormatPersonName(1, first, middle, last);
            lines.append({core::SortNameOf(last, first, middle),
                          {QString(), list.text(i, 0), name, list.amount(i, 4).toString(2)}});
        }
        const db::Rowset holding = db::calls().call(QStringLiteral("salded.employeesOfDate"), {m_date});
        // Kept as read, without trimming, like the employee number in the grid; clickRow finds an
        // employee only if the two texts are equal.
        for (int i = 0; i < holding.size(); ++i)
            m_withDeductions.insert(holding.text(i, 0));
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // A stable sort, so employees with equal keys stay in the order the database gave.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.sortKey < b.sortKey; });
    QList<QStringList> rows;
    for (const Line &line : lines)
        rows << line.cells;
    // Set before the blank row is added; afterwards the row count could no longer tell an empty
    // list from a list of one.
    m_hasRows = !rows.isEmpty();
    if (!m_hasRows)
        rows << QStringList{QString(), QString(), QString(), QString()};
    m_grid->setUpdatesEnabled(false);
    m_model->setRows(rows);
    showColumns();
    m_grid->setUpdatesEnabled(true);
}

bool frmReceivablesList::confirmOverride()
{
    return ui::ShowMessage(QStringLiteral("Employee has already salary deduction. Do you want to override the existing "
                                          "salary deduction?"),
                           ui::vbYesNo | ui::vbQuestion, kListTitle)
           == ui::vbYes;
}

// Turns the tick of a row on or off. Taking a tick away never asks; setting one asks when the
// employee already has a deduction, and a No leaves the row unticked.
void frmReceivablesList::clickRow(int row)
{
    if (!m_hasRows || row < 0 || row >= m_model->rowCount())
        return;
    if (m_model->text(row, kListCheck) == u"1") {
        m_model->setText(row, kListCheck, QString());
        return;
    }
    if (m_withDeductions.contains(m_model->text(row, kListEmpnum)) && !confirmOverride())
        return;
    m_model->setText(row, kListCheck, QStringLiteral("1"));
}

void frmReceivablesList::chkSelectAll_Click(bool ticked)
{
    if (ticked && m_hasRows) {
        bool asks = false;
        // Stops at the first employee with a deduction, since one question covers the whole list.
        for (int row = 0; row < m_model->rowCount() && !asks; ++row)
            asks = m_withDeductions.contains(m_model->text(row, kListEmpnum));
        if (asks && !confirmOverride()) {
            // setChecked does not emit clicked, so this handler does not run again. Returning here
            // leaves ticks set by hand as they were.
            m_chkSelectAll->setChecked(false);
            return;
        }
    }
    m_grid->setUpdatesEnabled(false);
    // Clearing the box also clears ticks that were set row by row.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->setText(row, kListCheck, ticked && m_hasRows ? QStringLiteral("1") : QString());
    m_grid->setUpdatesEnabled(true);
}

// Goes to the first row whose name starts with the text, whatever its case, and puts it at the top
// of the view. Without a match the current row stays, and an empty text leads to the first row.
void frmReceivablesList::searchFor(const QString &text)
{
    const QString wanted = text.toUpper();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->text(row, kListName).toUpper().startsWith(wanted)) {
            const QModelIndex at = m_model->index(row, kListName);
            m_grid->setCurrentIndex(at);
            m_grid->scrollTo(at, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void frmReceivablesList::cmdSelect_Click()
{
    try {
        db::Transaction tx(db::calls());
        // With Select All ticked, the date's deductions are replaced as a whole in two calls.
        // Otherwise each ticked row is replaced by itself, and other employees' deductions stay.
        if (m_chkSelectAll->isChecked()) {
            db::calls().exec(QStringLiteral("salded.deleteDate"), {m_date});
            db::calls().exec(QStringLiteral("salded.copyFromReceivables"), {m_date, QString()});
        } else if (m_hasRows) {
            for (int row = 0; row < m_model->rowCount(); ++row) {
                if (m_model->text(row, kListCheck) != u"1")
                    continue;
                const QString empnum = m_model->text(row, kListEmpnum);
                // The delete comes before the copy, so that the new deduction takes the old one's
                // place and does not stand beside it.
                db::calls().exec(QStringLiteral("salded.deleteEmpDate"), {empnum, m_date});
                db::calls().exec(QStringLiteral("salded.copyFromReceivables"), {m_date, empnum});
            }
        }
        tx.commit();
    } catch (const std::exception &error) {
        ShowCallError(error);
        // After an error the window stays open with its ticks, so the clerk can try again.
        return;
    }
    // Leaves the same way as Cancel; formUnload then reloads the deduction window with the rows
    // just written.
    cmdCancel_Click();
}

void frmReceivablesList::cmdCancel_Click()
{
    unloadForm();
}

bool frmReceivablesList::queryUnload(ui::UnloadMode mode)
{
    // Kept for formUnload, which is not told how the window is being closed.
    m_unloadMode = mode;
    return true;
}

// Every way out (Select, Cancel, the close box) goes back to the deduction window, reloaded.
void frmReceivablesList::formUnload()
{
    // When all windows are closing, the deduction window must not be brought up again.
    if (m_unloadMode == ui::UnloadMode::AllForms || !host() || !host()->isRegistered(kDeductionWindow))
        return;
    ui::Form *deductions = host()->form(kDeductionWindow);
    if (!deductions)
        return;
    // LoadList is found by its name at run time, so renaming it or dropping its Q_INVOKABLE still
    // compiles but breaks the reload. The direct connection finishes the reload before the window
    // is shown.
    QMetaObject::invokeMethod(deductions, "LoadList", Qt::DirectConnection);
    host()->show(kDeductionWindow);
}

// The window shows every column of the list, the amounts whole, and is never smaller than its design.
void frmReceivablesList::showColumns()
{
    // The least size of 8000 by 4500 twips is about 533 by 300 pixels at 96 dpi.
    ui::showListColumns(m_grid, 12, QSize(60, 200), QSize(ui::twipsToPixels(8000, this), ui::twipsToPixels(4500, this)));
}
