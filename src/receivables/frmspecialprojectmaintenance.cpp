/*
 * Edits a fixed list of column descriptions and visibility flags and writes them back as one set.
 * LoadSpecialProjectColumns fills the grid model, notes the stored code of each row in m_codes and
 * loads m_set, the version the later save is checked against. Clicks and Enter change only the
 * model and m_changed; nothing reaches the database until cmdSave_Click runs its updates inside
 * m_set.save. A successful save loads everything again, so the next save starts from fresh codes,
 * rows and version.
 */
#include "receivables/frmspecialprojectmaintenance.h"

#include "platform/db/calls.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "receivables/sheetfilters.h"
#include "session/formerrors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kColumnsTitle = QStringLiteral("Message");
constexpr int kColumnName = 0;
constexpr int kDescription = 1;
// Hidden twin of the Visible column: both cells of a row hold the same "1" or "0", and the save
// reads this one.
constexpr int kStatus = 2;
constexpr int kVisible = 3;

} // namespace

void frmSpecialProjectMaintenance::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSpecialProjectMaintenance>(QStringLiteral("frmSpecialProjectMaintenance"),
                                                    ui::FormKind::MdiChild);
}

// The grid and buttons are created without a parent; adding them to the layouts gives them one, so
// Qt deletes them with the form. The editor comes last because it needs the grid.
frmSpecialProjectMaintenance::frmSpecialProjectMaintenance(QWidget *parent)
    : ui::Form(parent),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel({QStringLiteral("Column Name"), QStringLiteral("Description"),
                                     QStringLiteral("Status"), QStringLiteral("Visible")},
                                    this)),
      m_editor(nullptr),
      m_cmdSave(new QPushButton(QStringLiteral("Save"))),
      m_cmdClose(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral("Special Project Maintenance"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view never starts editing by itself; clickCell decides which cell opens the editor and
    // which one toggles.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setCheckColumn(kVisible);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setColumnWidth(kColumnName, ui::twipsToPixels(1500, this));
    m_grid->setColumnWidth(kDescription, ui::twipsToPixels(4000, this));
    m_grid->setColumnHidden(kStatus, true);
    m_grid->setColumnWidth(kVisible, ui::twipsToPixels(1000, this));
    ui::keepFiguresWhole(m_grid);
    // A long description shows cut in its column: Column Name and Visible stay in view.
    ui::holdTextColumns(m_grid, {kDescription});
    m_editor = new ui::GridCellEditor(m_grid);
    m_editor->holdColumn(kDescription, QStringLiteral("tbpSpecialProjectMaintenance"), QStringLiteral("Description"));
    m_editor->setObjectName(QStringLiteral("txtEntry"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    m_editor->setFont(font);
    m_editor->setStyleSheet(QStringLiteral("background-color: rgb(105, 214, 250); border: none;"));
    m_editor->setCharFilter([this](QChar c) { return receivables::upperOnePointNoApostrophe(*m_editor, c); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Enter has to stay with the description editor, so no button may take it as a default button.
    for (QPushButton *b : {m_cmdSave, m_cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    m_grid->setMinimumSize(ui::twipsToPixels(7000, this), ui::twipsToPixels(5500, this));

    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { clickCell(i.row(), i.column()); });
    connect(m_editor, &ui::GridCellEditor::enterPressed, this, &frmSpecialProjectMaintenance::onEnter);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSpecialProjectMaintenance::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void frmSpecialProjectMaintenance::formLoad()
{
    LoadSpecialProjectColumns();
}

// Builds rows and codes side by side, then hands the rows to the model. A result row with code 7
// and status 1 becomes "Days7", its description, "1", "1", with 7 at the same position in m_codes.
void frmSpecialProjectMaintenance::LoadSpecialProjectColumns()
{
    // The open editor belongs to a row that is about to be replaced.
    m_editor->closeEditor();
    QList<QStringList> rows;
    QList<int> codes;
    try {
        const db::Rowset list = db::calls().call(QStringLiteral("specialProject.columns"), {});
        for (int i = 0; i < list.size(); ++i) {
            // Any stored status other than 1 counts as not visible.
            const QString status = list.integer(i, 2) == 1 ? QStringLiteral("1") : QStringLiteral("0");
            rows << QStringList{QStringLiteral("Days%1").arg(list.integer(i, 0)), list.text(i, 1), status, status};
            codes << static_cast<int>(list.integer(i, 0));
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // With nothing loaded the grid still gets one blank row. Its code 0 marks it as not stored, so
    // clicks and the save pass over it.
    if (rows.isEmpty()) {
        rows << QStringList{QString(), QString(), QString(), QString()};
        codes << 0;
    }
    m_grid->setUpdatesEnabled(false);
    m_model->setRows(rows);
    m_grid->setUpdatesEnabled(true);
    m_codes = codes;
    try {
        m_set.load(db::calls(), QString());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    m_changed = false;
}

// Mouse clicks and onEnter both come through here, so the row checks hold for either way in.
void frmSpecialProjectMaintenance::clickCell(int row, int column)
{
    // value() gives 0 for a position outside the list, so a row without a code is refused just
    // like the blank row.
    if (row < 0 || row >= m_model->rowCount() || m_codes.value(row) == 0)
        return;
    m_grid->setCurrentIndex(m_model->index(row, column));
    if (column == kVisible) {
        // Flips the flag in both columns at once; changing only the shown one would leave the save
        // writing the old status.
        const QString status = m_model->text(row, kStatus) == u"1" ? QStringLiteral("0") : QStringLiteral("1");
        m_model->setText(row, kStatus, status);
        m_model->setText(row, kVisible, status);
        m_changed = true;
    } else if (column == kDescription) {
        m_editor->openAt(row, kDescription, m_model->text(row, kDescription));
    }
}

// Enter keeps the text and goes on to the next row's description, so that the names can be typed
// one after the other; on the last row the editor stays.
void frmSpecialProjectMaintenance::onEnter()
{
    const int row = m_editor->row();
    if (m_model->setText(row, kDescription, m_editor->text()))
        m_changed = true;
    if (row + 1 < m_model->rowCount())
        clickCell(row + 1, kDescription);
}

void frmSpecialProjectMaintenance::cmdSave_Click()
{
    // The description shown in the open editor is the one saved (it was dropped when Save was
    // clicked without Enter).
    if (m_editor->edited()) {
        // After this the text lives in the model, so answering No below keeps it and m_changed
        // still guards the closing.
        if (m_model->setText(m_editor->row(), kDescription, m_editor->text()))
            m_changed = true;
        m_editor->closeEditor();
    }
    if (ui::ShowMessage(QStringLiteral("Do you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kColumnsTitle) != ui::vbYes)
        return;
    try {
        // The columns as this window read them: another clerk's save since refuses this one.
        m_set.save(db::calls(), [&] {
            for (int row = 0; row < m_model->rowCount(); ++row) {
                if (m_codes.value(row) == 0)
                    continue;
                // Every stored row is written, changed or not, with its code as the key.
                db::calls().exec(QStringLiteral("specialProject.updateColumn"),
                                 {m_model->text(row, kDescription), m_model->text(row, kStatus) == u"1" ? 1 : 0,
                                  m_codes[row]});
            }
        });
    } catch (const std::exception &error) {
        // The grid, the codes and m_changed stay as they are, so the clerk's typing is not lost
        // when a save fails.
        ShowSaveError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kColumnsTitle);
    // Clears m_changed and reads the version again, which the next save from this window is
    // checked against.
    LoadSpecialProjectColumns();
}

// Text still in the editor counts as a change although m_changed does not know of it yet. Only Yes
// lets the form close.
bool frmSpecialProjectMaintenance::queryUnload(ui::UnloadMode)
{
    if (!m_changed && !m_editor->edited())
        return true;
    return ui::ShowMessage(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion,
                           kColumnsTitle)
           == ui::vbYes;
}
