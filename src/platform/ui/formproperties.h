#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace ui {

// The public properties of one form (`ModeKey`, `ViewMode`, `PayrollDate`, ...). The form host keeps
// them per form for the whole run: callers set them before a show, the form reads them when it
// loads and may write them, and they keep their values when the form unloads. Names are matched
// without regard to case.
class FormProperties {
public:
    bool contains(const QString &name) const;
    // An invalid QVariant for a property never set.
    QVariant value(const QString &name) const;
    // The value as text; "" for a property never set.
    QString text(const QString &name) const;
    void set(const QString &name, const QVariant &value);

private:
    QHash<QString, QVariant> m_values; // keyed by the lower-case name
};

} // namespace ui
