#pragma once

#include <QLineEdit>
#include <QString>

namespace login {

// The title of the login's messages and windows.
inline const QString Title = QStringLiteral("Quorvel");

// A named line edit of the login's dialogs; `secret` masks what is typed.
inline QLineEdit *lineEdit(const QString &name, QWidget *parent, bool secret = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace login
