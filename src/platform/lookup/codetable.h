#pragma once

#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistmodel.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Calls;
}

namespace lookup {

// A change of a code table refused with a text for the user (a missing code or description, a code
// that exists already, a code in use). Nothing was changed.
class CodeTableError : public std::runtime_error {
public:
    explicit CodeTableError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The rows of one code table (a member whose source is a code table), read and written with bound
// values: codes upper-case and trimmed, the user of the call context as UpdatedBy.
class CodeTable {
public:
    CodeTable(const MemberDefinition &definition, db::Calls &calls);

    // Every row, by code, inactive ones included, with the extra columns.
    QList<PickRow> rows();
    std::optional<PickRow> row(const QString &code);

    // A new code (a holiday's code is made from its date). Throws CodeTableError when the code or description is missing or the code exists.
    // Returns the code stored.
    QString insert(const PickRow &row);
    // The description, the active switch and the extra columns of an existing code, at the version
    // the row was read (PickRow::version; 0 whatever it stands at): written only where they change;
    // throws CodeTableError naming who changed the code and when since it was read.
    void update(const PickRow &row);
    // Deletes a code as it was read at `version` (0: as it stands); throws CodeTableError naming
    // where the code is used when it is, or who changed it and when since it was read.
    void remove(const QString &code, qint64 version = 0);
    // Where the code is used ("the employee file"), or "" when nowhere.
    QString whereUsed(const QString &code);

    // The code a holiday of `date` has: "yyyyMMdd".
    static QString holidayCode(const QDate &date);

private:
    QString columnList() const;
    QVariantList values(const PickRow &row) const;
    PickRow normalised(const PickRow &row, bool inserting) const;
    QString userCode() const;
    // The refusal of an edit of code `code` that another clerk changed since it was read.
    QString changedText(const QString &code);

    const MemberDefinition &m_definition;
    db::Calls &m_calls;
};

} // namespace lookup
