#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

class QPushButton;
class QTableView;

namespace ui {
class EditGridModel;
class GridCellEditor;
} // namespace ui

// "Special Project Maintenance": the names of the 50 day columns of the special-project sheet and
// whether the sheet shows them. Only the stored rows are changed (by their code); Save writes every
// row in one transaction, and closing with changes not saved asks first.
class frmSpecialProjectMaintenance : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmSpecialProjectMaintenance(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void LoadSpecialProjectColumns();
    void clickCell(int row, int column);
    void cmdSave_Click();

    ui::EditGridModel *model() const { return m_model; }
    ui::GridCellEditor *editor() const { return m_editor; }
    QTableView *grid() const { return m_grid; }
    bool changed() const { return m_changed; }

private:
    void onEnter();

    QTableView *m_grid;
    ui::EditGridModel *m_model;
    ui::GridCellEditor *m_editor;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QList<int> m_codes; // the stored code of each row
    bool m_changed = false;
    // The columns as the window read them, as its save claims them.
    db::SetVersion m_set{QStringLiteral("tbpSpecialProjectMaintenance")};
};
