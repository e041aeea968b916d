#include "platform/db/sqlitememory.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace db::sqlitememory {

namespace {

// Each block starts with its usable size; the header keeps the 16-byte alignment malloc gives.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = static_cast<std::size_t>(kLargestReused) / kGrain;

struct Kept {
    Kept *next;
};

// Plain data, so it stays usable for the whole life of its thread, while its other thread-local
// objects are destroyed too. Kept per thread, it needs no lock.
struct ThreadCache {
    Kept *heads[kClasses + 1];
    std::size_t bytes;
    bool armed;  // the end-of-thread drain is registered
    bool closed; // the thread is ending: blocks go straight back to malloc
};
thread_local ThreadCache cache{};

// Gives the thread's kept blocks back to malloc when the thread ends.
struct Drain {
    bool registered = false;
    ~Drain()
    {
        for (Kept *&head : cache.heads) {
            while (head) {
                Kept *next = head->next;
                std::free(reinterpret_cast<char *>(head) - kHeader);
                head = next;
            }
        }
        cache.bytes = 0;
        cache.closed = true;
    }
};
thread_local Drain drain;

char *baseOf(void *block)
{
    return static_cast<char *>(block) - kHeader;
}

std::size_t sizeOf(void *block)
{
    std::size_t size;
    std::memcpy(&size, baseOf(block), sizeof size);
    return size;
}

void *fromMalloc(std::size_t size)
{
    auto *base = static_cast<char *>(std::malloc(size + kHeader));
    if (!base)
        return nullptr;
    std::memcpy(base, &size, sizeof size);
    return base + kHeader;
}

int sqliteInit(void *)
{
    return SQLITE_OK;
}

void sqliteShutdown(void *) {}

const sqlite3_mem_methods kMethods{allocate, release, resize, usableSize, roundUp, sqliteInit, sqliteShutdown, nullptr};

} // namespace

bool install()
{
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &kMethods) == SQLITE_OK;
}

int roundUp(int bytes)
{
    const std::int64_t wanted = std::max<std::int64_t>(bytes, 1);
    const auto grain = static_cast<std::int64_t>(kGrain);
    const std::int64_t rounded = (wanted + grain - 1) / grain * grain;
    // SQLite's own ceiling; 0 makes the allocation fail.
    return rounded <= 0x7fffff00 ? static_cast<int>(rounded) : 0;
}

void *allocate(int bytes)
{
    if (bytes <= 0 || roundUp(bytes) == 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(roundUp(bytes));
    if (size <= static_cast<std::size_t>(kLargestReused) && !cache.closed) {
        Kept *&head = cache.heads[size / kGrain];
        if (Kept *kept = head) {
            head = kept->next;
            cache.bytes -= size;
            return kept;
        }
    }
    return fromMalloc(size);
}

void release(void *block)
{
    if (!block)
        return;
    const std::size_t size = sizeOf(block);
    if (size <= static_cast<std::size_t>(kLargestReused) && !cache.closed && cache.bytes + size <= kHeldLimit) {
        if (!cache.armed) {
            cache.armed = true;
            drain.registered = true;
        }
        auto *kept = static_cast<Kept *>(block);
        kept->next = cache.heads[size / kGrain];
        cache.heads[size / kGrain] = kept;
        cache.bytes += size;
        return;
    }
    std::free(baseOf(block));
}

void *resize(void *block, int bytes)
{
    if (!block)
        return allocate(bytes);
    if (bytes <= 0) {
        release(block);
        return nullptr;
    }
    if (roundUp(bytes) == 0)
        return nullptr;
    const std::size_t have = sizeOf(block);
    const auto wanted = static_cast<std::size_t>(roundUp(bytes));
    constexpr auto largest = static_cast<std::size_t>(kLargestReused);
    // A block that still fits keeps its place, unless most of a large one would lie idle.
    if (wanted <= have && (have <= largest || wanted > have / 2))
        return block;
    if (have > largest && wanted > largest) {
        auto *base = static_cast<char *>(std::realloc(baseOf(block), wanted + kHeader));
        if (!base)
            return nullptr;
        std::memcpy(base, &wanted, sizeof wanted);
        return base + kHeader;
    }
    void *moved = allocate(bytes);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(have, wanted));
    release(block);
    return moved;
}

int usableSize(void *block)
{
    return block ? static_cast<int>(sizeOf(block)) : 0;
}

std::size_t heldBytes()
{
    return cache.bytes;
}

} // namespace db::sqlitememory
