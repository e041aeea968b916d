#pragma once

namespace db {

// While a Db::QuietCommits lives, a PostgreSQL transaction begun meanwhile makes this temporary
// table for its length (dropped at its commit), and the triggers of the record of changes keep
// nothing while their session holds it. Only the program's own transaction makes it: a setting
// (given to every session of a role or of the database) could switch the record off for everyone.
inline constexpr const char *kQuietStepsMarker = "quorvel_quiet_steps";

} // namespace db
