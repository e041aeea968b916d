#include "session/frmsetcurrenthalf.h"

#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "session/periodguard.h"
#include "session/periodsteps.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kHalfTitle = QStringLiteral("Vantorin Program");
}

void frmSetCurrentHalf::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSetCurrentHalf>(QStringLiteral("frmSetCurrentHalf"), ui::FormKind::Dialog);
}

frmSetCurrentHalf::frmSetCurrentHalf(QWidget *parent)
    : ui::Form(parent),
      m_optFirstHalf(new QRadioButton(QStringLiteral("First Half of the Month"))),
      m_optSecondHalf(new QRadioButton(QStringLiteral("Second Half of the Month"))),
      m_cmdAccept(new QPushButton(QStringLiteral("Accept")))
{
    setWindowTitle(QStringLiteral("Set Payroll Month Half"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_optFirstHalf->setObjectName(QStringLiteral("OptFileValue_0"));
    m_optSecondHalf->setObjectName(QStringLiteral("OptFileValue_1"));
    m_cmdAccept->setObjectName(QStringLiteral("cmdFileValue_3"));
    m_cmdAccept->setAutoDefault(false);

    auto *frame = new QGroupBox(QStringLiteral(" Active Period "), this);
    auto *options = new QVBoxLayout(frame);
    options->addWidget(m_optFirstHalf);
    options->addWidget(m_optSecondHalf);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdAccept);
    layout->addLayout(buttons);

    connect(m_cmdAccept, &QPushButton::clicked, this, &frmSetCurrentHalf::cmdAccept_Click);
}

void frmSetCurrentHalf::formLoad()
{
    // The half as the profile holds it (not reloaded). The second half is shown chosen too, so
    // that "Accept" never meets an empty choice.
    if (gCompanySetup->firstHalfActive())
        m_optFirstHalf->setChecked(true);
    else
        m_optSecondHalf->setChecked(true);
    centreForm();
}

void frmSetCurrentHalf::cmdAccept_Click()
{
    const bool firstHalf = m_optFirstHalf->isChecked();
    clsCompanySetup &profile = *gCompanySetup;
    // The first half's accumulation as stored now (another workstation may have accumulated the
    // half, or taken it back with a new run, since the window opened); the database checks it
    // again under the period lock.
    ReloadPayrollStatus();
    if (!firstHalf && !core::flagIsOne(profile.AccumulationStatus)) {
        hideForm();
        ui::ShowMessage(QStringLiteral("Please accumulate data for the 1st half before proceeding to 2nd Half."),
                        ui::vbOKOnly, kHalfTitle);
        unloadForm();
        return;
    }

    try {
        SaveActiveHalf(firstHalf);
    } catch (const std::exception &error) {
        // Rolled back, the record reloaded as stored.
        ShowCallError(error);
        return;
    }

    hideForm();
    ui::ShowMessage(QStringLiteral("Current half has been SET to ")
                        + (profile.firstHalfActive() ? QStringLiteral("First Half") : QStringLiteral("Second Half"))
                        + QStringLiteral("."),
                    ui::vbOKOnly, kHalfTitle);
    unloadForm();
}
