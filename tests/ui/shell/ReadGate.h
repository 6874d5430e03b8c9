#pragma once

// Holds the reading of chosen document files on their reading threads until the test lets them
// go, so that a test sees an open in progress without waiting on a clock.

#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace qv::test {

/// A read hook that stops each read of a held path until it is released, and records every path
/// whose read began. Lets every read go when it is destroyed, so that no reading thread is left
/// waiting.
class ReadGate
{
public:
    ~ReadGate() { releaseAll(); }

    /// Reads of `path` wait from now on until it is released.
    void hold(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        m_held.insert(path);
    }
    /// Lets the reads of `path` go on.
    void release(const QString& path)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held.remove(path);
        }
        m_changed.notify_all();
    }
    /// Lets every read go on and holds no more.
    void releaseAll()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held.clear();
            m_open = true;
        }
        m_changed.notify_all();
    }
    /// True once a read of `path` began (held or not).
    bool entered(const QString& path) const
    {
        const std::lock_guard lock(m_mutex);
        return m_entered.contains(path);
    }
    /// The hook to give the reader; it runs on the reading threads.
    std::function<void(const QString&)> hook()
    {
        return [this](const QString& path) {
            std::unique_lock lock(m_mutex);
            m_entered.append(path);
            m_changed.wait(lock, [&] { return m_open || !m_held.contains(path); });
        };
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QSet<QString> m_held;
    QStringList m_entered;
    bool m_open = false;
};

} // namespace qv::test
