#pragma once

// The one signal that tells custom-painted widgets the look has changed.

#include <QObject>

namespace qv::ui {

/// Announces every change of look (Theme::apply). One per process, made on first use, never freed.
class ThemeNotifier : public QObject
{
    Q_OBJECT

public:
    /// The notifier of the process, created on the first call (thread-safe).
    static ThemeNotifier* instance();

Q_SIGNALS:
    /// The look was applied: custom-painted widgets read their colours again.
    void changed();

private:
    ThemeNotifier() = default;
};

} // namespace qv::ui
