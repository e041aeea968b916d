/*
 * Stores and looks up one form's properties, folding the name to lower case on both write and
 * read, so `ModeKey` and `modekey` reach the same entry.
 */
#include "platform/ui/formproperties.h"

namespace ui {

bool FormProperties::contains(const QString &name) const
{
    return m_values.contains(name.toLower());
}

QVariant FormProperties::value(const QString &name) const
{
    return m_values.value(name.toLower());
}

QString FormProperties::text(const QString &name) const
{
    return m_values.value(name.toLower()).toString();
}

void FormProperties::set(const QString &name, const QVariant &value)
{
    m_values.insert(name.toLower(), value);
}

} // namespace ui
