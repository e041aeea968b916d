#include "platform/ui/datebox.h"

#include "core/dates.h"
#include "platform/ui/entryboxes.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace ui {

namespace {
const QString Mask = QStringLiteral("99/99/9999;-");
}

QString DateBox::emptyText()
{
    return QStringLiteral("--/--/----");
}

DateBox::DateBox(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    m_edit->setInputMask(Mask);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    const QFontMetrics fm = m_edit->fontMetrics();
    m_edit->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Entered by Tab or by a click, the whole date is selected, so that what is typed replaces it from
    // the first place (the caret would otherwise sit where the click put it, after "--/--/----" say).
    selectAllOnFocus(m_edit);
    // ... and a Space or a letter typed on it leaves the date as it was.
    keepTextOnRefusedKeys(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit textChanged(text()); });
    connect(m_edit, &QLineEdit::editingFinished, this, &DateBox::editingFinished);
}

// The inner box outlives this part of the object: a focused box losing its focus as the window
// closes would still signal it, into a date box whose own part is gone.
DateBox::~DateBox()
{
    m_edit->disconnect(this);
}

QString DateBox::text() const
{
    return m_edit->displayText();
}

void DateBox::setText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == emptyText()) {
        clear();
        return;
    }
    if (const auto date = core::parseDateText(trimmed)) {
        m_edit->setText(core::formatDate(*date));
        return;
    }
    m_edit->setText(trimmed);
}

QDate DateBox::date() const
{
    return core::parseDateText(text()).value_or(QDate());
}

void DateBox::setDate(const QDate &date)
{
    if (date.isValid())
        m_edit->setText(core::formatDate(date));
    else
        clear();
}

bool DateBox::isEmpty() const
{
    return text() == emptyText();
}

void DateBox::clear()
{
    m_edit->clear();
}

} // namespace ui
