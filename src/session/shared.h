#pragma once

#include <memory>

// A shared instance of the program, created on its first use and kept for the run; after release()
// the next use creates a fresh, empty one (as the original's auto-created objects behaved).
//   Shared<clsCompanySetup> gCompanySetup;   gCompanySetup->RefreshCompany();
template <class T>
class Shared {
public:
    T *operator->() { return &get(); }
    T &operator*() { return get(); }
    T &get()
    {
        if (!m_instance)
            m_instance = std::make_unique<T>();
        return *m_instance;
    }
    bool exists() const { return static_cast<bool>(m_instance); }
    void release() { m_instance.reset(); }
    // Tests put a prepared instance in place.
    void reset(std::unique_ptr<T> instance) { m_instance = std::move(instance); }

private:
    std::unique_ptr<T> m_instance;
};
