#include "platform/ui/form.h"

#include "platform/ui/formhost.h"

#include <stdexcept>

namespace ui {

Form::Form(QWidget *parent) : QWidget(parent) {}

void Form::formLoad() {}

void Form::formShown() {}

bool Form::queryUnload(UnloadMode)
{
    return true;
}

void Form::formUnload() {}

FormProperties &Form::properties() const
{
    if (!m_host)
        throw std::logic_error("the form '" + objectName().toStdString() + "' is not in a form host");
    return m_host->properties(m_name);
}

QWidget *Form::frame() const
{
    return parentWidget() ? parentWidget() : const_cast<Form *>(this);
}

void Form::unloadForm()
{
    if (m_host)
        m_host->unload(m_name, UnloadMode::Code);
    else
        close();
}

void Form::hideForm()
{
    if (m_host)
        m_host->hide(m_name);
    else
        hide();
}

void Form::centreForm()
{
    if (m_host)
        m_host->centre(m_name);
}

} // namespace ui
