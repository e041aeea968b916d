#include "session/components.h"

#include "platform/login/clscurrentuser.h"
#include "platform/lookup/clspayrollbuild.h"

std::unique_ptr<clsCurrentUser> gCurrentUser;
std::unique_ptr<clsPayrollBuild> gPayrollBuild;
