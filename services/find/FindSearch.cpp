// Searching through windows of start positions. A pattern engine limits the steps it takes at
// each start position but begins afresh at the next one, so one search over a long story with a
// pattern that backtracks badly at every position runs for minutes under any step limit. Here
// each call tries at most kWindow start positions and sees the text only up to the window's end;
// the time limit is checked between calls. A match the window's end may have cut short is
// reported by the engine as partial (hard partial matching), and its position is then settled by
// an anchored match on the whole text, so results equal those of one search over the whole text.

#include "services/find/FindSearch.h"

#include <algorithm>

namespace qv::services {

namespace {

constexpr auto kUnchecked = QRegularExpression::DontCheckSubjectStringMatchOption;

/// A position moved off the second half of a surrogate pair, where no match can start.
qsizetype characterStart(QStringView text, qsizetype position)
{
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate()
        && text.at(position - 1).isHighSurrogate())
        return position + 1;
    return position;
}

} // namespace

PatternSearch::PatternSearch(const FindPattern& pattern, int timeLimitMs)
    : m_pattern(pattern)
    , m_deadline(std::max(0, timeLimitMs))
{ }

bool PatternSearch::outOfTime()
{
    if (!m_stopped && m_deadline.hasExpired())
        m_stopped = true;
    return m_stopped;
}

std::optional<QRegularExpressionMatch> PatternSearch::at(QStringView text, qsizetype position)
{
    if (outOfTime())
        return std::nullopt;
    QRegularExpressionMatch match = m_pattern.anchored.matchView(text, position, QRegularExpression::NormalMatch,
        QRegularExpression::AnchorAtOffsetMatchOption | kUnchecked);
    if (!match.isValid()) {
        m_stopped = true; // the step, depth or heap limit at this one position
        return std::nullopt;
    }
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

std::optional<QRegularExpressionMatch> PatternSearch::settleWindow(QStringView text, qsizetype from, qsizetype to)
{
    // Too much work for the window's small limit: each position on its own, under the full one.
    for (qsizetype position = from; position < to && !m_stopped; position = characterStart(text, position + 1)) {
        if (std::optional<QRegularExpressionMatch> match = at(text, position))
            return match;
    }
    return std::nullopt;
}

std::optional<QRegularExpressionMatch> PatternSearch::next(QStringView text, qsizetype from, qsizetype before)
{
    const qsizetype stop = before < 0 ? text.size() : std::min(before, text.size());
    qsizetype start = characterStart(text, std::clamp<qsizetype>(from, 0, text.size()));
    while (start < stop && !outOfTime()) {
        // Every position before `start` is known to hold no match.
        qsizetype end = std::min(text.size(), start + kWindow);
        if (end < text.size() && text.at(end - 1).isHighSurrogate())
            ++end; // a window never ends inside a character
        const bool last = end == text.size();
        const QRegularExpressionMatch match = m_pattern.windowed.matchView(text.left(end), start,
            last ? QRegularExpression::NormalMatch : QRegularExpression::PartialPreferFirstMatch, kUnchecked);
        if (match.hasMatch())
            return match;
        if (!match.isValid()) {
            if (std::optional<QRegularExpressionMatch> settled = settleWindow(text, start, end))
                return settled;
            start = end;
        } else if (match.hasPartialMatch()) {
            // The engine reports the earliest character it looked at, which lookbehind may put
            // before the partial match's own start; positions before it are settled.
            const qsizetype position = std::max(start, match.capturedStart(0));
            if (std::optional<QRegularExpressionMatch> settled = at(text, position))
                return settled;
            start = characterStart(text, position + 1);
        } else {
            start = end;
        }
    }
    return std::nullopt;
}

QString searchableText(QString text)
{
    QChar* c = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < size && c[i + 1].isLowSurrogate())
            ++i;
        else if (c[i].isSurrogate())
            c[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace qv::services
