#pragma once

// Tells when a top-level window's picture has changed: after each paint of the window has ended
// and been flushed to the screen, with the widgets that paint drew.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qv::ui {

/// One picture a window handed to the screen.
struct FlushedFrame
{
    qint64 flushedNs = 0; ///< the monotonic clock (CLOCK_MONOTONIC, ns) once the flush returned
    qint64 startedNs = 0; ///< the same clock as the window began to paint it
    QList<QWidget*> painted; ///< the widgets that received a paint event in it, each once
    QList<QRect> paintedRects; ///< for each of them, the bounds of what it painted, in window coordinates
};

/// Watches one top-level widget. Qt paints and flushes a window's backing store while it
/// handles the window's update request (or its expose event); the watch takes that event over,
/// hands it on itself and reports the frame once it returns, so the time stamp is where the new
/// picture has reached the window system. A paint that draws nothing reports no frame. GUI
/// thread only; it watches through an application event filter and costs a pointer test an event.
class FrameWatch : public QObject
{
public:
    /// Reports every frame of `window` to `onFrame` until the watch, a child of the window, is destroyed.
    FrameWatch(QWidget* window, std::function<void(const FlushedFrame&)> onFrame);
    ~FrameWatch() override;

    /// The monotonic clock in nanoseconds, the one frames are stamped with.
    static qint64 nowNs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isWindowPaint(QObject* watched, QEvent* event) const;

    QPointer<QWidget> m_window;
    std::function<void(const FlushedFrame&)> m_onFrame;
    bool m_delivering = false;
    QList<QWidget*> m_painted;
    QList<QRect> m_paintedRects;
};

/// Calls `then` once, from the event loop, after `window` has flushed its first frame, or after
/// `limitMs` should it never show one (a window kept hidden or minimised).
void afterFirstFrame(QWidget* window, int limitMs, std::function<void()> then);

} // namespace qv::ui
