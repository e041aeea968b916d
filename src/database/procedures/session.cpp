#include "database/procedures/subsystems.h"

namespace database {

void registerSessionProcedures(db::Registry &)
{
}

} // namespace database
