/*
 * Puts the real main window on view with fake look-ups behind it and takes it down again. prepare
 * comes before the first show. The caller owns the window, the look-ups and the database, and
 * close leaves all three pointers empty.
 */
#include "support/mainwindow.h"

#include "database/procedures/registerall.h"
#include "employees/clsemployeeprofile.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/icons.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"

#include <QCoreApplication>
#include <QtTest>

namespace mainwindow {

void prepare()
{
    database::registerAll();
    ui::initResources();
    frmMainMDIPersonnel::setSplashMilliseconds(0);
}

bool show(std::unique_ptr<frmMainMDIPersonnel> &window, std::unique_ptr<FakeLookup> &lookup)
{
    window = std::make_unique<frmMainMDIPersonnel>();
    lookup = std::make_unique<FakeLookup>();
    gPayrollBuild = lookup->makeBuild();
    window->resize(1366, 768);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void close(std::unique_ptr<frmMainMDIPersonnel> &window, std::unique_ptr<FakeLookup> &lookup,
           std::unique_ptr<TestDatabase> &database)
{
    window.reset();
    // Objects given to deleteLater wait for an event loop. Sending their events here deletes them
    // while the look-ups and the database still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gPayrollBuild.reset();
    lookup.reset();
    gEmployeeProfile.release();
    gCompanySetup.release();
    gPayrollSetup.release();
    database.reset();
}

} // namespace mainwindow
