/*
 * Keeps the payroll codes in memory in the order of adding, with a hash that leads from a key to
 * the entry's zero-based index. Three containers must agree: the entries, the list of their keys
 * and the hash, which holds no empty key. Add extends them together, Remove rebuilds the hash, and
 * Reload fills a second collection through Add and swaps all three.
 */
#include "payroll_codes/clsbuildpayrollcollection.h"

#include "platform/db/calls.h"

Shared<clsBuildPayrollCollection> gBuildPayrollCollection;

clsBuildPayroll &clsBuildPayrollCollection::Add(const QString &code, const QString &description,
                                                const QString &shortName, const QString &classType,
                                                const QString &taxType, const QString &payType, const QString &rate,
                                                const QString &employerRate, const QString &maximum,
                                                const QString &status, const QString &workType,
                                                const QString &payScheme, const QString &key)
{
    auto entry = std::make_unique<clsBuildPayroll>();
    entry->Code = code;
    entry->Description = description;
    entry->ShortName = shortName;
    entry->ClassType = classType;
    entry->TaxType = taxType;
    entry->PayType = payType;
    entry->Rate = rate;
    entry->EmployerRate = employerRate;
    entry->Maximum = maximum;
    entry->Status = status;
    entry->WorkType = workType;
    entry->PayScheme = payScheme;
    // A key already held keeps its position and gets the new entry, so m_keys needs no change; a
    // pointer to the replaced entry is no longer valid.
    if (!key.isEmpty()) {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd()) {
            m_entries[static_cast<size_t>(*found)] = std::move(entry);
            return *m_entries[static_cast<size_t>(*found)];
        }
        // The size before the append is the index the new entry will get.
        m_index.insert(key, static_cast<int>(m_entries.size()));
    }
    m_keys << key;
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

const clsBuildPayroll *clsBuildPayrollCollection::Item(const QString &code) const
{
    const auto found = m_index.constFind(code);
    return found == m_index.constEnd() ? nullptr : m_entries[static_cast<size_t>(*found)].get();
}

const clsBuildPayroll *clsBuildPayrollCollection::Item(int position) const
{
    if (position < 1 || position > count())
        return nullptr;
    return m_entries[static_cast<size_t>(position - 1)].get();
}

void clsBuildPayrollCollection::Remove(const QString &code)
{
    const auto found = m_index.constFind(code);
    // The hash counts from 0 and the positions from 1, hence the + 1.
    if (found != m_index.constEnd())
        Remove(*found + 1);
}

void clsBuildPayrollCollection::Remove(int position)
{
    if (position < 1 || position > count())
        return;
    m_entries.erase(m_entries.begin() + (position - 1));
    m_keys.removeAt(position - 1);
    // The entries behind the removed one move up: with A, B and C held, removing position 2 brings
    // C from index 2 to 1, and the hash must follow.
    reindex();
}

void clsBuildPayrollCollection::Clear()
{
    m_entries.clear();
    m_keys.clear();
    m_index.clear();
}

QList<const clsBuildPayroll *> clsBuildPayrollCollection::entries() const
{
    QList<const clsBuildPayroll *> list;
    for (const auto &e : m_entries)
        list << e.get();
    return list;
}

void clsBuildPayrollCollection::Reload(db::Calls &connection)
{
    const db::Rowset rows = connection.call(QStringLiteral("sp_GetPayrollBuild"), {QStringLiteral("1")});
    clsBuildPayrollCollection fresh;
    for (int i = 0; i < rows.size(); ++i) {
        const auto t = [&rows, i](const char *column) { return rows.text(i, QLatin1StringView(column)); };
        fresh.Add(t("Code"), t("Description"), t("ShortName"), t("ClassType"), t("TaxType"), t("PayType"), t("Rate"),
                  t("EmployerRate"), t("Maximum"), t("Status"), t("WorkType"), t("PayScheme"), t("Code"));
    }
    // The swap takes place after the last row was read. The former entries go with `fresh` at the
    // end of the method, so pointers from Item or entries() must not be kept across a Reload.
    m_entries.swap(fresh.m_entries);
    m_keys.swap(fresh.m_keys);
    m_index.swap(fresh.m_index);
}

void clsBuildPayrollCollection::reindex()
{
    m_index.clear();
    for (int i = 0; i < m_keys.size(); ++i) {
        if (!m_keys.at(i).isEmpty())
            m_index.insert(m_keys.at(i), i);
    }
}

db::Rowset GetBuildList(const QString &sortMode)
{
    return db::calls().call(QStringLiteral("sp_GetPayrollBuild"), {sortMode.trimmed()});
}
