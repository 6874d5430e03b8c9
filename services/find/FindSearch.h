#pragma once

// Running a find pattern over story text within the search's limits.

#include "services/find/FindPattern.h"

#include <QDeadlineTimer>
#include <QRegularExpressionMatch>
#include <QStringView>

#include <optional>

namespace qv::services {

/// The matching of one operation: the first match from a position, or the match at a position,
/// each within the pattern's step limits and the operation's time limit. Once a limit is reached
/// the search stops for good and finds nothing more.
class PatternSearch
{
public:
    /// Start positions one call of the windowed search tries.
    static constexpr qsizetype kWindow = 64;

    /// A search with `pattern`, which must outlive it, allowed `timeLimitMs` of matching.
    PatternSearch(const FindPattern& pattern, int timeLimitMs);

    /// The first match that starts at or after `from`; none at the end or when stopped. `text`
    /// must be valid UTF-16 (see `searchableText`) and outlive the match, which reads from it.
    /// Start positions from `before` on (when given) are tried only as far as the window that
    /// holds `before` reaches, so a match found may start there: callers that bound the search
    /// check the start.
    std::optional<QRegularExpressionMatch> next(QStringView text, qsizetype from, qsizetype before = -1);
    /// The match that starts exactly at `at`; none when there is none or when stopped.
    std::optional<QRegularExpressionMatch> at(QStringView text, qsizetype at);
    /// Whether a limit stopped the search.
    bool stopped() const { return m_stopped; }

private:
    bool outOfTime();
    std::optional<QRegularExpressionMatch> settleWindow(QStringView text, qsizetype from, qsizetype to);

    const FindPattern& m_pattern;
    QDeadlineTimer m_deadline;
    bool m_stopped = false;
};

/// `text` with every lone surrogate replaced by U+FFFD, so that the engine may skip its own check
/// of the text on every call; positions stay as they were.
QString searchableText(QString text);

} // namespace qv::services
