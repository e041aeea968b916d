#pragma once

#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistmodel.h"

#include "platform/ui/askingdialog.h"

#include <QMap>
#include <QVariantList>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace lookup {

// One code of a code table, new or changed: code (fixed once saved; a holiday's code is its date),
// description, whether it is offered in pick lists, and the table's other columns. Save (or Enter)
// hands the row to the save function; a refusal is shown and the dialog stays open with what was
// typed.
class CodeEditDialog : public ui::AskingDialog {
    Q_OBJECT

public:
    // Stores the row and gives the code stored; throws CodeTableError to refuse it.
    using Save = std::function<QString(const PickRow &row)>;

    CodeEditDialog(const MemberDefinition &definition, const PickRow &row, bool isNew, Save save,
                   QWidget *parent = nullptr);

    // The row as the fields hold it.
    PickRow row() const;

    QLineEdit *codeBox() const { return m_txtCode; }
    QLineEdit *descriptionBox() const { return m_txtDescription; }
    QWidget *field(const QString &column) const { return m_fields.value(column); }
    // The code stored, once the dialog was accepted.
    const QString &savedCode() const { return m_savedCode; }

    void accept() override;

protected:
    // Cancel, Esc and the close box: an edited code is dropped only when the user says so.
    bool mayDrop() override;

private:
    // What the fields hold, to tell whether anything was edited.
    QVariantList fieldValues() const;

    const MemberDefinition &m_definition;
    PickRow m_row;
    Save m_save;
    QString m_savedCode;
    QLineEdit *m_txtCode;
    QLineEdit *m_txtDescription;
    QCheckBox *m_chkActive;
    QMap<QString, QWidget *> m_fields;
    QVariantList m_opened;
};

} // namespace lookup
