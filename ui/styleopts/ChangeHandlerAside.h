#pragma once

// The protocol of every compound editor's `setValue`: the change handler is set aside while the
// editor shows a value, so that the widget signals it causes find no handler; and its calls of the
// handler, which the owner may leave empty.

#include <functional>
#include <utility>

namespace qv::ui::styleopts {

/// Moves the handler out for the life of the object and back at its end.
class ChangeHandlerAside
{
public:
    explicit ChangeHandlerAside(std::function<void()>& handler)
        : m_handler(handler)
        , m_kept(std::exchange(handler, {}))
    {
    }
    ~ChangeHandlerAside() { m_handler = std::move(m_kept); }
    ChangeHandlerAside(const ChangeHandlerAside&) = delete;
    ChangeHandlerAside& operator=(const ChangeHandlerAside&) = delete;

private:
    std::function<void()>& m_handler;
    std::function<void()> m_kept;
};

/// Calls `handler` when it is set.
inline void announce(const std::function<void()>& handler)
{
    if (handler)
        handler();
}

} // namespace qv::ui::styleopts
