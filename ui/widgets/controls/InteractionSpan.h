#pragma once

// One user interaction of a value widget, from its first change to its end, and the keys of the
// temporary editors those widgets open.

#include <QLatin1StringView>
#include <QTimer>

#include <functional>

class QEvent;
class QKeyEvent;

namespace qv::ui {

/// Milliseconds after the last key or wheel step at which a value widget's interaction ends.
inline constexpr int kInteractionIdleMs = 450;

/// The object name of every value widget's pause timer, so that tests can find and fire it.
inline constexpr QLatin1StringView kFinishTimerName("finishTimer");

/// The span of one interaction: opened by its first change (the owner's start signal), closed by
/// its end (the owner's finish signal), or kInteractionIdleMs after the last key step.
class InteractionSpan
{
public:
    /// A span whose opening emits `started` and whose closing emits `finished` on `owner`, its
    /// pause timer a child of `owner`.
    template <typename Owner>
    InteractionSpan(Owner* owner, void (Owner::*started)(), void (Owner::*finished)())
        : m_pause(owner)
        , m_started([owner, started] { (owner->*started)(); })
        , m_finished([owner, finished] { (owner->*finished)(); })
    {
        m_pause.setObjectName(kFinishTimerName);
        m_pause.setSingleShot(true);
        m_pause.setInterval(kInteractionIdleMs);
        QObject::connect(&m_pause, &QTimer::timeout, owner, [this] {
            if (m_onPause)
                m_onPause();
            else
                finish();
        });
    }
    InteractionSpan(const InteractionSpan&) = delete;
    InteractionSpan& operator=(const InteractionSpan&) = delete;

    /// Opens the span unless it is open (emitting the start signal).
    void start()
    {
        if (m_open)
            return;
        m_open = true;
        m_started();
    }
    /// Stops the pause and closes an open span (emitting the finish signal).
    void finish()
    {
        m_pause.stop();
        if (!m_open)
            return;
        m_open = false;
        m_finished();
    }
    /// Restarts the pause after a key or wheel step, when the span is open.
    void restartPause()
    {
        if (m_open)
            m_pause.start();
    }
    /// Stops the pause, leaving the span as it is.
    void stopPause() { m_pause.stop(); }
    /// What the end of the pause does instead of `finish`.
    void setPauseHandler(std::function<void()> handler) { m_onPause = std::move(handler); }
    /// True between the start and the finish signal.
    bool isOpen() const { return m_open; }

private:
    QTimer m_pause;
    std::function<void()> m_started;
    std::function<void()> m_finished;
    std::function<void()> m_onPause;
    bool m_open = false;
};

/// What a key does in a value widget's temporary editor.
enum class EditorKey {
    Other,   ///< the editor's own
    Discard, ///< Escape: close without applying
    Apply,   ///< Return or Enter: close and apply
};

/// The role of the key of `event` in a temporary editor.
EditorKey editorKeyOf(const QKeyEvent* event);

/// Accepts the shortcut override of an editor's Escape, Return or Enter, so that no window
/// shortcut (a dialog's default button) takes the key while the editor is open; true when it did.
bool claimEditorShortcut(QEvent* event);

} // namespace qv::ui
