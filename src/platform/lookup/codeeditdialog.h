#pragma once

#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistmodel.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;

namespace lookup {

// One code of a code table, new or changed: code (fixed once saved; a holiday's code is its date),
// description, whether it is offered in pick lists, and the table's other columns.
class CodeEditDialog : public QDialog {
    Q_OBJECT

public:
    CodeEditDialog(const MemberDefinition &definition, const PickRow &row, bool isNew, QWidget *parent = nullptr);

    // The row as the fields hold it.
    PickRow row() const;

    QLineEdit *codeBox() const { return m_txtCode; }
    QLineEdit *descriptionBox() const { return m_txtDescription; }
    QWidget *field(const QString &column) const { return m_fields.value(column); }

private:
    const MemberDefinition &m_definition;
    PickRow m_row;
    QLineEdit *m_txtCode;
    QLineEdit *m_txtDescription;
    QCheckBox *m_chkActive;
    QMap<QString, QWidget *> m_fields;
};

} // namespace lookup
