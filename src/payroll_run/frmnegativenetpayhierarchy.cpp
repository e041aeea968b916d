#include "payroll_run/frmnegativenetpayhierarchy.h"

#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/components.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral(" Message");
}

void frmNegativeNetPayHierarchy::registerWith(ui::FormHost &host)
{
    host.registerForm<frmNegativeNetPayHierarchy>(QStringLiteral("frmNegativeNetPayHierarchy"), ui::FormKind::Dialog);
}

frmNegativeNetPayHierarchy::frmNegativeNetPayHierarchy(QWidget *parent)
    : ui::Form(parent),
      m_grid(new QTableWidget(0, 3)),
      m_txtEntry(new ui::GridCellEditor(m_grid)),
      m_cmdSave(new QPushButton(QStringLiteral("Save"))),
      m_cmdClose(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral(" "));
    setWindowBorder({.sizable = false, .controlBox = false, .minButton = false, .maxButton = false});
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_txtEntry->setObjectName(QStringLiteral("txtEntry"));
    m_cmdSave->setObjectName(QStringLiteral("cmdFileValue_0"));
    m_cmdClose->setObjectName(QStringLiteral("cmdFileValue_1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("NO."), QStringLiteral("CODE"), QStringLiteral("PARTICULARS")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnWidth(0, 40);
    m_grid->setColumnWidth(1, 80);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (QPushButton *b : {m_cmdSave, m_cmdClose})
        b->setAutoDefault(false);

    auto *title = new QLabel(QStringLiteral("<b>NEGATIVE NETPAY HIERARCHY</b>"));
    auto *hints = new QLabel(QStringLiteral("<font color='#800000'>Press DELETE to remove selected item.<br>Press INSERT "
                                            "to add row.</font>"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hints);
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(480, 360);

    // Tab leaves the grid and the code box for Save and Close; it does not walk the cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->installEventFilter(this);
    m_txtEntry->installEventFilter(this);
    ui::whenBoxLeft(m_txtEntry, [this] {
        if (!m_entering && m_txtEntry->isOpen())
            codeBoxLeft(m_txtEntry->row());
    });
    m_txtEntry->setCharFilter([](QChar c) { return c == u'\'' ? QChar(u'`') : c; });
    connect(m_grid, &QTableWidget::cellClicked, this, &frmNegativeNetPayHierarchy::clickCell);
    // Up and Down on the grid move the selected row.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0)
            m_model.setCurrent(row);
        if (column >= 0)
            m_column = column;
    });
    // A pasted apostrophe becomes a back-quote as a typed one does.
    connect(m_txtEntry, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.contains(u'\'')) {
            const int at = m_txtEntry->cursorPosition();
            m_txtEntry->setText(QString(text).replace(u'\'', u'`'));
            m_txtEntry->setCursorPosition(at);
        }
    });
    m_txtEntry->holdColumn(1, QStringLiteral("tbpNegativeNetpayHierarchy"), QStringLiteral("Code"));
    connect(m_txtEntry, &ui::GridCellEditor::enterPressed, this, &frmNegativeNetPayHierarchy::txtEntry_Enter);
    connect(m_txtEntry, &ui::GridCellEditor::movePressed, this, [this](int key) {
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return;
        const int left = m_model.current();
        key == Qt::Key_Up ? m_model.up() : m_model.down();
        m_model.leaveRow(left);
        paint();
    });
    connect(m_cmdSave, &QPushButton::clicked, this, &frmNegativeNetPayHierarchy::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void frmNegativeNetPayHierarchy::formLoad()
{
    loadHierarchy();
    centreForm();
}

void frmNegativeNetPayHierarchy::loadHierarchy(bool takeFocus)
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_Payroll_GetNegativeNetpayHierarchy"));
    QList<NegativeHierarchyModel::Row> rows;
    for (int i = 0; i < r.size(); ++i)
        rows << NegativeHierarchyModel::Row{r.text(i, 1), r.text(i, 2)};
    m_model.load(rows);
    m_set.load(db::calls(), QString());
    paint(takeFocus);
}

void frmNegativeNetPayHierarchy::paint(bool takeFocus)
{
    const QList<NegativeHierarchyModel::Row> &rows = m_model.rows();
    {
        const QSignalBlocker block(m_grid);
        m_grid->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList cells{m_model.isNumbered(i) ? QString::number(i + 1) : QString(), rows[i].code,
                                    rows[i].particulars};
            for (int c = 0; c < 3; ++c)
                m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
        }
        m_grid->setCurrentCell(m_model.current(), m_editing ? 1 : m_column);
    }
    if (m_editing && takeFocus) {
        m_txtEntry->openAt(m_model.current(), 1, rows.value(m_model.current()).code);
        return;
    }
    m_editing = false;
    m_txtEntry->closeEditor();
    m_grid->selectRow(m_model.current());
    if (takeFocus)
        m_grid->setFocus();
}

void frmNegativeNetPayHierarchy::clickCell(int row, int column)
{
    if (row < 0 || row >= m_model.rows().size())
        return;
    m_model.setCurrent(row);
    m_editing = column == 1;
    m_column = column;
    paint();
}

void frmNegativeNetPayHierarchy::deleteRow()
{
    // The last row is the entry row: it is only cleared, and its code is typed anew (the only row
    // is cleared and stays as it was shown).
    const bool entryRow = m_model.rows().size() > 1 && m_model.isLast(m_model.current());
    m_model.deleteKey();
    if (entryRow)
        m_editing = true;
    paint();
}

void frmNegativeNetPayHierarchy::codeBoxLeft(int row)
{
    const qsizetype before = m_model.rows().size();
    m_model.leaveRow(row);
    if (m_model.rows().size() != before) {
        // The focus stays where it went; the grid shows the rows without the empty one.
        m_column = 0;
        paint(false);
    }
}

bool frmNegativeNetPayHierarchy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_grid && key->modifiers() == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Delete:
                deleteRow();
                return true;
            case Qt::Key_Insert:
                m_model.insertKey();
                m_editing = true;
                paint();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The keyboard's click on the row's CODE cell.
                clickCell(m_model.current(), 1);
                return true;
            default:
                break;
            }
        } else if (watched == m_txtEntry && key->key() == Qt::Key_Insert) {
            // Insert adds a row from the code box too, which holds the focus over the grid.
            m_model.insertKey();
            paint();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == m_grid) {
        // Come to the grid by Shift+Tab (or by Tab from Close): the row is selected, the box hides.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            m_editing = false;
            m_column = 0;
            paint(false);
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool frmNegativeNetPayHierarchy::txtEntry_Enter()
{
    const QScopedValueRollback entering(m_entering, true);
    QString code = m_txtEntry->text().trimmed().toUpper();
    if (code.isEmpty() || !gPayrollBuild)
        return false;
    lookup::LookupMember &codes = gPayrollBuild->objBuildPayroll();
    QString description = codes.GetItem(code);
    if (description == u"UNKNOWN") {
        if (!codes.ShowList(code, true))
            return false;
        code = codes.Code();
        m_txtEntry->setText(code);
        description = codes.GetItem(code);
    }
    if (!m_model.enter(code, description)) {
        ui::ShowMessage(QStringLiteral("Item already exists."), ui::vbInformation, kTitle);
        m_txtEntry->selectAll();
        m_txtEntry->setFocus();
        return false;
    }
    paint();
    m_txtEntry->setFocus();
    return true;
}

void frmNegativeNetPayHierarchy::cmdSave_Click()
{
    // A code typed over a row and left without Enter (by Tab, by a click on Save) is entered first,
    // as Enter would: the hierarchy saved is the one the window shows. A code that is not entered
    // (no such code and none picked, or held by another row) stops the save there.
    if (m_txtEntry->isOpen() && m_txtEntry->row() < m_model.rows().size()) {
        const QString typed = m_txtEntry->text().trimmed().toUpper();
        const QString held = m_model.rows().at(m_txtEntry->row()).code;
        if (!typed.isEmpty() && typed != held) {
            m_model.setCurrent(m_txtEntry->row());
            if (!txtEntry_Enter()) {
                m_txtEntry->setFocus();
                return;
            }
        }
    }
    try {
        // The order as this window read it: another clerk's save since refuses this one.
        db::Transaction tx(db::calls());
        m_set.claim(db::calls());
        saveNegativeHierarchy(m_model.entries());
        tx.commit();
        m_set.saved();
    } catch (const db::Refusal &refusal) {
        ui::ShowMessage(refusal.text(), ui::vbOKOnly + ui::vbExclamation, kTitle);
        return;
    } catch (const std::exception &e) {
        ui::ShowMessage(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()), ui::vbOKOnly + ui::vbExclamation, kTitle);
        return;
    }
    m_model.markSaved();
    // The grid shows the hierarchy as stored: the rows without a code are gone and the positions
    // are those the save wrote.
    try {
        loadHierarchy(false);
    } catch (const std::exception &e) {
        ui::ShowMessage(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()), ui::vbOKOnly + ui::vbExclamation, kTitle);
    }
    ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbInformation, kTitle);
}

bool frmNegativeNetPayHierarchy::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    if (!m_model.dirty())
        return true;
    return ui::ShowMessage(QStringLiteral("Do you want to discard your changes?"), ui::vbYesNo + ui::vbQuestion, kTitle)
           == ui::vbYes;
}
