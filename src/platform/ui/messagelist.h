#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace ui {

// Whether a message is a list (a refusal that names employee after employee): an OK-only message of
// more lines than a message box shows well. ShowMessage shows such a message in MessageListWindow.
bool isMessageList(const QString &prompt, int buttons);

// The window of a long message: its first line as the heading, the whole text in a box that scrolls
// and can be selected and copied, "Save as Text..." to keep the list in a file, and OK.
class MessageListWindow : public QDialog {
    Q_OBJECT
public:
    MessageListWindow(const QString &text, const QString &title, QWidget *parent = nullptr);

    // Writes the text to `path` (UTF-8, lines ending in CR LF) through a temporary file and a rename.
    // False with the reason in `error`.
    bool saveTo(const QString &path, QString *error) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void saveAsText();

    QString m_text;
    QPlainTextEdit *m_list;
    QPushButton *m_ok = nullptr;
};

} // namespace ui
