#pragma once

#include <QString>

// A text property of a settings record, as the original's String properties: a getter of the
// property's own name, a setter set<Name> and the member m_<Name>, initially "".
// Leaves the class in its private section: write "public:" again before further members.
#define SESSION_TEXT_PROPERTY(Name)                                                               \
public:                                                                                           \
    QString Name() const { return m_##Name; }                                                     \
    void set##Name(const QString &value) { m_##Name = value; }                                    \
                                                                                                  \
private:                                                                                          \
    QString m_##Name;
