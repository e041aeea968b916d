#pragma once

#include "session/shared.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace db {
class Calls;
class Rowset;
} // namespace db

// One payroll code of the catalogue: the build file's fields as the database returned them, as text
// (numbers in their plain form, "1.25").
class clsBuildPayroll {
public:
    QString Code;
    QString Description;
    QString ShortName;
    QString ClassType;
    QString TaxType;
    QString PayType;
    QString Rate;
    QString EmployerRate;
    QString Maximum;
    QString Status;
    QString WorkType;
    QString PayScheme;
};

// The in-memory copy of the build file, keyed by Code, in the order of adding.
class clsBuildPayrollCollection {
public:
    // Appends an entry under `key` ("" appends it without a key: only its position reaches it).
    // A key already held is replaced in place.
    clsBuildPayroll &Add(const QString &code, const QString &description, const QString &shortName,
                         const QString &classType, const QString &taxType, const QString &payType, const QString &rate,
                         const QString &employerRate, const QString &maximum, const QString &status,
                         const QString &workType, const QString &payScheme, const QString &key);
    // The entry of a code, or nullptr when the catalogue does not hold it.
    const clsBuildPayroll *Item(const QString &code) const;
    // The entry at a 1-based position, or nullptr outside 1..count.
    const clsBuildPayroll *Item(int position) const;
    int count() const { return static_cast<int>(m_entries.size()); }
    void Remove(const QString &code);
    void Remove(int position);
    void Clear();
    // The entries in the order of adding.
    QList<const clsBuildPayroll *> entries() const;
    // Replaces the contents with the build file as the database holds it now (listed by description).
    // The new contents are read aside and taken only when the whole read succeeded: a failed read
    // throws and leaves the catalogue as it was.
    void Reload(db::Calls &connection);

private:
    void reindex();

    std::vector<std::unique_ptr<clsBuildPayroll>> m_entries;
    QStringList m_keys; // parallel to m_entries; "" for an entry without a key
    QHash<QString, int> m_index;
};

extern Shared<clsBuildPayrollCollection> gBuildPayrollCollection;

// The listing query of the build file: every code with the 29 columns of the listing, ordered by
// the sort mode ("0" to "15"; blanks around it are ignored).
db::Rowset GetBuildList(const QString &sortMode);
