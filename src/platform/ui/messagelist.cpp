/*
 * Shows a long OK-only message in a dialog and can write it to a text file. isMessageList decides
 * by button set and line breaks whether a prompt qualifies; the constructor then splits the text
 * at its first line break into heading and list. The unsplit text stays in m_text, so a saved file
 * holds the heading too.
 */
#include "platform/ui/messagelist.h"

#include "platform/ui/messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kBoxLines = 8;

} // namespace

bool isMessageList(const QString &prompt, int buttons)
{
    // Counts breaks, not lines: eight breaks, so nine lines, is the least that qualifies. The icon
    // does not matter: vbExclamation alone is 48, whose button-set bits (48 & 7) are 0, vbOKOnly.
    return messageStyle(buttons).buttonSet == vbOKOnly && prompt.count(QLatin1Char('\n')) >= kBoxLines;
}

MessageListWindow::MessageListWindow(const QString &text, const QString &title, QWidget *parent)
    : QDialog(parent), m_text(text), m_list(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("MessageList"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(text.section(QLatin1Char('\n'), 0, 0));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_list->setObjectName(QStringLiteral("txtList"));
    m_list->setReadOnly(true);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_list->setPlainText(text.section(QLatin1Char('\n'), 1));
    layout->addWidget(m_list);
    // The buttons are the dialog's from the start: a default button set outside it is forgotten once
    // the focus leaves it.
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Save as Text..."), QDialogButtonBox::ActionRole);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    // Return answers OK wherever the focus is: the list passes it on, and "Save as Text..." takes it
    // only when clicked. The window opens with the focus on OK.
    save->setAutoDefault(false);
    ok->setAutoDefault(true);
    ok->setDefault(true);
    m_ok = ok;
    connect(save, &QPushButton::clicked, this, &MessageListWindow::saveAsText);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(640, 420);
}

void MessageListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_ok->setFocus(Qt::OtherFocusReason);
}

bool MessageListWindow::saveTo(const QString &path, QString *error) const
{
    QString text = m_text;
    // Existing CR LF pairs are first reduced to LF; otherwise the second step would turn them into
    // CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // An empty text still gives a file of one line break.
    if (!text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    // Stops at the first step that fails. The target is replaced only by commit(), so after a
    // failed open or write a file already there keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

void MessageListWindow::saveAsText()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as Text"),
                                                      QDir(folder).filePath(QStringLiteral("message.txt")),
                                                      QStringLiteral("Text files (*.txt)"));
    // Cancelling the file dialog gives an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveTo(path, &error))
        ShowMessage(error, vbExclamation, windowTitle());
}

} // namespace ui
