#pragma once

#include <QString>
#include <QStringList>

namespace core {

// What the payroll run is paid by that the session sends it rather than the run reading it: the
// company profile's settings (columns of tbcCompanySetup) and the site's options (properties of
// tbcPayrollSetup). The run's list of inputs watches exactly these, and the run's settings are taken
// by these names only (requireRunSetting, requireRunOption), so that one list describes them.
const QStringList &runProfileSettings();
const QStringList &runSiteOptions();

// Throws std::logic_error for a name the lists above do not hold (case aside).
void requireRunSetting(const QString &column);
void requireRunOption(const QString &property);

} // namespace core
