#include "database/procedures/subsystems.h"

namespace database {

void registerSessionListProcedures(db::Registry &)
{
}

} // namespace database
