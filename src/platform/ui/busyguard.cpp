#include "platform/ui/busyguard.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ui {

namespace {
int g_busyDepth = 0;
}

BusyGuard::BusyGuard()
{
    ++g_busyDepth;
}

BusyGuard::~BusyGuard()
{
    --g_busyDepth;
}

bool BusyGuard::isBusy()
{
    return g_busyDepth > 0;
}

void pumpWindowEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ui
