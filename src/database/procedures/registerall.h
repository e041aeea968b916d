#pragma once

namespace database {

// Registers every procedure and named statement of the payroll database with db::Registry.
// Called once at start-up (and by tests) before the first call; calling it again does nothing.
void registerAll();

} // namespace database
