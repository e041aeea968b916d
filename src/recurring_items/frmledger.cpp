/*
 * Shows the postings of one employee's standing item in a read-only grid, with the amount granted,
 * the running balance and a printed report. The item is known only through the form properties
 * EmpNum, Code and RefNum, which LoadLedger sends to the stored procedure on load, on showing and
 * on each return to the window. The rows go into the grid first; Compute_Balances then reads the
 * amounts back out of the grid cells and writes the balance column and the two boxes, so it must
 * run after the fill. On unload the window named in the formName property is shown again.
 */
#include "recurring_items/frmledger.h"

#include "core/dates.h"
#include "core/formats.h"
#include "platform/db/calls.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hoverbutton.h"
#include "recurring_items/ledgerbalances.h"
#include "reports/modreports.h"
#include "session/formerrors.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Columns are addressed by position in the code below: 0, 1, 4, 7, 8 and 10 have special handling,
// so moving a header means changing those numbers and kWidths too. The blanks around each name are
// trimmed before it is matched with a result column.
const QStringList kHeaders{QStringLiteral(" REC. NO. "),     QStringLiteral(" EMP. NO. "),
                           QStringLiteral(" DEPT. CODE "),   QStringLiteral(" DEPARTMENT "),
                           QStringLiteral(" PAYROLL DATE "), QStringLiteral(" CODE "),
                           QStringLiteral(" DESCRIPTION "),  QStringLiteral(" AMORTIZATION "),
                           QStringLiteral(" AMOUNT GRANTED "), QStringLiteral(" AMOUNT PAID "),
                           QStringLiteral(" BALANCE ")};

// The widths in twips (0 hides the column), as pixels at 12 twips each (the program's font is wider).
const int kWidths[] = {0, 1000, 0, 0, 1300, 0, 0, 1300, 0, 0, 1000};

// The windows the ledger hands back to when it closes, by the name the opener gave (any letter case).
const QStringList kOpeners{QStringLiteral("frmLoans"), QStringLiteral("frmInsurances"),
                           QStringLiteral("frmOtherDeductions"), QStringLiteral("frmOtherEarnings"),
                           QStringLiteral("frmPayrollData")};

} // namespace

void frmLedger::registerWith(ui::FormHost &host)
{
    host.registerForm<frmLedger>(QStringLiteral("frmLedger"), ui::FormKind::Dialog);
}

frmLedger::frmLedger(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Loan Ledger"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    auto *root = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral(" Transactions "), this);
    frame->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(255,0,0); }"));
    auto *g = new QGridLayout(frame);
    g->addWidget(new QLabel(QStringLiteral("Name"), frame), 0, 0);
    m_name = new QLabel(frame);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_name->setFrameShape(QFrame::Box);
    m_name->setAutoFillBackground(true);
    m_name->setStyleSheet(QStringLiteral("background: white;"));
    g->addWidget(m_name, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Loan Amount"), frame), 1, 0);
    m_loanAmount = new QLineEdit(frame);
    g->addWidget(m_loanAmount, 1, 1);
    m_grid = new QTableWidget(frame);
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    g->addWidget(m_grid, 2, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Balance"), frame), 3, 2);
    m_balance = new QLineEdit(frame);
    g->addWidget(m_balance, 3, 3);
    // Both boxes only display figures that Compute_Balances works out; nothing typed here is ever
    // read.
    for (QLineEdit *box : {m_loanAmount, m_balance}) {
        box->setAlignment(Qt::AlignRight);
        box->setReadOnly(true);
    }
    root->addWidget(frame);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    root->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_print = new ui::HoverButton(QStringLiteral("Print Ledger"), this);
    auto *close = new ui::HoverButton(QStringLiteral(" ESC - Close"), this);
    buttons->addWidget(m_print);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, [this] { cmdFileValue_Click(); });
    connect(close, &QPushButton::clicked, this, [this] { unloadForm(); });
    // Same scale as the column widths, with whole-number division: 7305 / 12 gives 608 pixels and
    // 4950 / 12 gives 412.
    resize(7305 / 12, 4950 / 12);
    ui::installEntryKeys(this);
    // Headers and one blank line are in place before any property is set or any row is read.
    Initialize_Grid();
    m_grid->setRowCount(1);
}

void frmLedger::formLoad()
{
    centreForm();
    Initialize_Grid();
    LoadLedger();
}

void frmLedger::formShown()
{
    // The properties are read afresh inside, so whatever they hold at this showing decides which
    // ledger appears.
    LoadLedger();
}

void frmLedger::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // Back from the report viewer or another window: what changed meanwhile is shown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && host())
        LoadLedger();
}

void frmLedger::Initialize_Grid()
{
    m_grid->setColumnCount(kHeaders.size());
    m_grid->setHorizontalHeaderLabels(kHeaders);
    for (int c = 0; c < kHeaders.size(); ++c) {
        // A width of 1300 becomes 108 pixels and 1000 becomes 83. Hidden columns still hold their
        // cells: the amount granted in column 8 is read from there although the user doesn't see
        // it.
        m_grid->setColumnHidden(c, kWidths[c] == 0);
        if (kWidths[c] > 0)
            m_grid->setColumnWidth(c, kWidths[c] / 12);
    }
}

// Refills the grid from the database, then derives the balances from it.
void frmLedger::LoadLedger()
{
    const ui::FormProperties &p = properties();
    // Stays empty when the call fails. The code goes on after the message, so the old lines are
    // cleared and not left standing under another item's name.
    db::Rowset rows;
    try {
        rows = db::calls().call(QStringLiteral("sp_GetEmployeeLoanLedger"),
                                {p.text(QStringLiteral("EmpNum")), p.text(QStringLiteral("Code")),
                                 p.text(QStringLiteral("RefNum"))});
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // An empty ledger shows the header and one empty line (never an earlier ledger's lines).
    m_grid->clearContents();
    m_grid->setRowCount(std::max(1, rows.size()));
    // Each column of the result lands under the header of its name (the entry key under REC. NO.).
    QList<int> target(rows.columnCount(), -1);
    // A result column whose label matches no header keeps the target -1 and is left out of the
    // grid, so the procedure may return its columns in any order and with extra ones.
    for (int c = 0; c < rows.columnCount(); ++c) {
        const QString label = rows.columns().at(c).label.trimmed();
        for (int g = 0; g < kHeaders.size(); ++g)
            if (label.compare(kHeaders.at(g).trimmed(), Qt::CaseInsensitive) == 0)
                target[c] = g;
        if (label.compare(QStringLiteral("SequenceNum"), Qt::CaseInsensitive) == 0)
            target[c] = 0;
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int source = 0; source < rows.columnCount(); ++source) {
            const int c = target.at(source);
            if (c < 0)
                continue;
            QString text = rows.text(r, source);
            // Dates and amounts are read as typed values and formatted here. An empty amount stays
            // empty instead of being turned into a figure.
            if (c == 4)
                text = core::formatDate(rows.date(r, source));
            else if ((c == 7 || c == 8) && !text.isEmpty())
                text = rows.amount(r, source).toString(2);
            // The grid takes ownership of the item and deletes it when it is replaced or cleared.
            auto *item = new QTableWidgetItem(text);
            if (c == 7 || c == 10)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (c == 1)
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    Initialize_Grid();
    // Needs the cells filled above. It also overwrites any BALANCE values that came with the rows.
    Compute_Balances();
    // Taken from the properties, not from the rows, so the name shows even for an empty ledger.
    m_name->setText(p.text(QStringLiteral("EmpName")));
}

void frmLedger::Compute_Balances()
{
    auto cell = [this](int row, int column) {
        // A cell that was never filled has no item; it counts as empty text, as on the single
        // blank line of an empty ledger.
        const QTableWidgetItem *item = m_grid->item(row, column);
        return item ? item->text() : QString();
    };
    QStringList amortizations;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        amortizations << cell(r, 7);
    // The amount granted is taken from the first row alone, while the amortizations are gathered
    // from every row in grid order.
    const LedgerBalances b = computeLedgerBalances(cell(0, 8), amortizations);
    m_loanAmount->setText(b.loanAmount);
    for (int r = 0; r < b.balances.size(); ++r) {
        auto *item = new QTableWidgetItem(b.balances.at(r));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 10, item);
    }
    m_balance->setText(b.finalBalance);
}

void frmLedger::cmdFileValue_Click()
{
    const ui::FormProperties &p = properties();
    // The report takes its values by position, and the order differs from the procedure's: the
    // employee's name stands before RefNum.
    const QStringList values{p.text(QStringLiteral("EmpNum")), p.text(QStringLiteral("Code")),
                             p.text(QStringLiteral("EmpName")), p.text(QStringLiteral("RefNum"))};
    // The viewer opens only if the report could be opened.
    if (OpenReport(QDir(ReportFolder()).filePath(QStringLiteral("LoanLedger.RPT")), values))
        ShowReportViewer(false, QStringLiteral("Ledger"), false);
}

void frmLedger::formUnload()
{
    ui::FormHost *h = host();
    if (!h)
        return;
    // Upper case on both sides makes "FRMLOANS" and "frmloans" both find frmLoans, which is then
    // shown under the spelling in the list. An opener that is empty, not listed or not registered
    // brings no window back.
    const QString opener = properties().text(QStringLiteral("formName")).toUpper();
    for (const QString &name : kOpeners) {
        if (opener == name.toUpper()) {
            if (h->isRegistered(name))
                h->show(name);
            return;
        }
    }
}
