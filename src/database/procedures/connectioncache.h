#pragma once

#include <QMutex>

#include <map>
#include <memory>

namespace db {
class Db;
}

namespace database {

// What a run's initialise read for its calls, kept per connection until its finalise: the calls of
// one run come on one connection; other connections (other threads, other runs) keep their own.
template <class T>
class ConnectionCache {
public:
    std::shared_ptr<T> of(const db::Db &db) const
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_items.find(&db);
        return it == m_items.end() ? nullptr : it->second;
    }
    // Keeps `value` for the connection; nullptr drops what it kept.
    void set(const db::Db &db, std::shared_ptr<T> value)
    {
        QMutexLocker lock(&m_mutex);
        if (value)
            m_items[&db] = std::move(value);
        else
            m_items.erase(&db);
    }

private:
    mutable QMutex m_mutex;
    std::map<const db::Db *, std::shared_ptr<T>> m_items;
};

} // namespace database
