#pragma once

#include <cstddef>

// SQLite's memory. The system library is built without SQLite's own cache of small allocations (its
// per-connection "lookaside"), so every value a statement builds, every record it writes and every
// text a function returns is a malloc and a free: a payroll run makes about fourteen million of them.
// Freed in long runs of the same size, they overflow malloc's small per-size caches and send most
// requests through its general free lists. These routines put that cache back, one per thread: a
// block of up to kLargestReused bytes is kept on its thread for the next request of its size, up to
// kHeldLimit usable bytes (with the blocks' headers and malloc's own, up to three times that of the
// heap when all are of the smallest size); anything larger, or beyond that, goes to malloc. A
// thread's blocks go back to malloc when it ends.
namespace db::sqlitememory {

inline constexpr int kLargestReused = 4096;
inline constexpr std::size_t kHeldLimit = std::size_t{4} << 20;

// Hands SQLite these routines. Only before SQLite is initialised; false when it was initialised
// first (it then keeps its own).
bool install();

// The routines themselves, for their tests. `usableSize` is what a block can hold, never less than
// asked for; `roundUp` is that size for a request, before the block is made (0 for a request beyond
// SQLite's largest, which then fails).
void *allocate(int bytes);
void release(void *block);
void *resize(void *block, int bytes);
int usableSize(void *block);
int roundUp(int bytes);

// What the calling thread keeps for reuse.
std::size_t heldBytes();

} // namespace db::sqlitememory
