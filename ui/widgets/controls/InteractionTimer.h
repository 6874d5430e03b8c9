#pragma once

// The pause after which a run of keyboard or wheel steps counts as one finished interaction.

#include <QLatin1StringView>
#include <QTimer>

namespace qv::ui {

/// Milliseconds after the last key or wheel step at which a value widget's interaction ends.
inline constexpr int kInteractionIdleMs = 450;

/// The object name of every value widget's idle timer, so that tests can find and fire it.
inline constexpr QLatin1StringView kFinishTimerName("finishTimer");

/// Makes `timer` the single-shot idle timer of a value widget that calls `finish` on timeout.
template <typename Receiver, typename Slot>
void setUpFinishTimer(QTimer& timer, Receiver* receiver, Slot finish)
{
    timer.setObjectName(kFinishTimerName);
    timer.setSingleShot(true);
    timer.setInterval(kInteractionIdleMs);
    QObject::connect(&timer, &QTimer::timeout, receiver, finish);
}

} // namespace qv::ui
