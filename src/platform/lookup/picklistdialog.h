#pragma once

#include "platform/lookup/picklistmodel.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace lookup {

// What the maintenance list does with the codes of its table. Each returns the code to stand on
// afterwards, or nothing when nothing changed (the user cancelled, or a message said why not).
class PickListMaintenance {
public:
    virtual ~PickListMaintenance() = default;
    virtual std::optional<QString> addItem(QWidget *parent) = 0;
    virtual std::optional<QString> editItem(QWidget *parent, const QString &code) = 0;
    // `version`: the row's version as the list shows it (PickRow::version), what the deletion is held to.
    virtual bool deleteItem(QWidget *parent, const QString &code, qint64 version) = 0;
    // The rows again, after a change.
    virtual QList<PickRow> reloadRows() = 0;
};

// The pick list: a grid of code and description standing on the row the caller asked for, a search
// box that filters as you type (code or description, letter case ignored), OK and Cancel; with
// maintenance also New, Edit and Delete.
// Enter and a double click pick the current row, Esc cancels; Up, Down, Page Up and Page Down move
// in the grid also while the search box has the focus.
class PickListDialog : public QDialog {
    Q_OBJECT

public:
    PickListDialog(const QString &title, const QStringList &headers, QList<PickRow> rows,
                   PickListMaintenance *maintenance = nullptr, QWidget *parent = nullptr);

    // Shows every row and stands on the best row for `text` (PickListModel::bestRow); the search box
    // is left empty for the user's typing.
    void openOn(const QString &text);

    // What the list says while it holds no row at all ("": nothing), such as where its codes are
    // kept. With `okChoosesNone`, OK stays enabled on the empty list and chooses no one: the dialog
    // is accepted with an empty row (code "").
    void setEmptyNote(const QString &note, bool okChoosesNone = false);

    // The picked row, after the dialog was accepted.
    const std::optional<PickRow> &picked() const { return m_picked; }
    QLabel *emptyNote() const { return m_lblEmpty; }

    QLineEdit *searchBox() const { return m_txtSearch; }
    QTableView *grid() const { return m_grid; }
    PickListModel *model() const { return m_model; }
    // The code of the current row ("" when none).
    QString currentCode() const;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchChanged(const QString &text);
    void standOn(int row);
    void addItem();
    void editItem();
    void deleteItem();
    void reload(const QString &standOnCode);
    void updateButtons();

    PickListMaintenance *m_maintenance;
    PickListModel *m_model;
    QLineEdit *m_txtSearch;
    QTableView *m_grid;
    QLabel *m_lblCount;
    QLabel *m_lblEmpty = nullptr;
    bool m_okChoosesNone = false;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdEdit = nullptr;
    QPushButton *m_cmdDelete = nullptr;
    std::optional<PickRow> m_picked;
};

} // namespace lookup
