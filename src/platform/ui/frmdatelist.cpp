/*
 * Lets the user pick a date in a calendar and hands it back through the form's properties, which
 * outlive the window. Loading marks the pick as not made. The button's handler writes the date and
 * the mark and then unloads the form, so closing the window without the button leaves the caller's
 * `PayrollDate` as it was.
 */
#include "platform/ui/frmdatelist.h"

#include "core/dates.h"
#include "platform/ui/formhost.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

void frmDateList::registerWith(FormHost &host)
{
    host.registerForm<frmDateList>(QStringLiteral("frmDateList"), FormKind::Dialog);
}

frmDateList::frmDateList(QWidget *parent)
    : Form(parent), m_mvwFileValue(new QCalendarWidget(this)), m_cmdOK(new QPushButton(tr("Pick Date"), this))
{
    setWindowTitle(QStringLiteral("Payroll Dates"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_mvwFileValue->setObjectName(QStringLiteral("mvwFileValue"));
    m_mvwFileValue->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 8);
    layout->addWidget(m_mvwFileValue);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmDateList::cmdOK_Click);
}

void frmDateList::formLoad()
{
    // The calendar opens on today, whatever date the caller set.
    const QDate today = core::today();
    // Properties keep their values between loads, so without this reset a `Picked` left true by an
    // earlier pick would survive a later close without one.
    properties().set(QStringLiteral("Picked"), false);
    m_mvwFileValue->setSelectedDate(today);
    m_mvwFileValue->setCurrentPage(today.year(), today.month());
    centreForm();
}

void frmDateList::cmdOK_Click()
{
    properties().set(QStringLiteral("PayrollDate"), core::formatDate(m_mvwFileValue->selectedDate()));
    properties().set(QStringLiteral("Picked"), true);
    // Comes last because unloading ends a modal show, after which the caller reads both
    // properties.
    unloadForm();
}

} // namespace ui
