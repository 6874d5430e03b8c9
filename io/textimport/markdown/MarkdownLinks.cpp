// Inline link destinations and link labels.

#include "io/textimport/markdown/MarkdownInline_p.h"

namespace qv::io {

namespace {

void skipWhitespace(const QString& text, qsizetype& position)
{
    while (position < text.size() && text.at(position).isSpace())
        ++position;
}

/// The destination with the backslashes before ASCII punctuation removed.
QString unescapedDestination(QStringView raw)
{
    // A backslash before other characters stays: "a\)b" becomes "a)b", while "a\b" is unchanged.
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == u'\\' && i + 1 < raw.size() && isAsciiPunctuation(raw.at(i + 1)))
            ++i;
        out += raw.at(i);
    }
    return out;
}

/// Moves past a destination written without angle brackets; its end position, or -1 when the
/// block's look-ahead ran out before the destination ended.
qsizetype bareDestinationEnd(const QString& text, qsizetype position, LookAhead& lookAhead)
{
    const qsizetype start = position;
    const qsizetype window = std::min<qsizetype>(text.size(), position + kMaxBracketScan + 1);
    const qsizetype limit = lookAhead.end(position, kMaxBracketScan + 1, text.size());
    int parentheses = 0;
    while (position < limit) {
        const QChar c = text.at(position);
        if (c.isSpace())
            break;
        if (c == u'\\' && position + 1 < text.size()) {
            position += 2;
            continue;
        }
        // Balanced parentheses belong to the destination: in "a(b)c)" only the last ')' ends it.
        if (c == u'(') {
            ++parentheses;
        } else if (c == u')') {
            if (parentheses == 0)
                break;
            --parentheses;
        }
        ++position;
    }
    position = std::min(position, text.size());
    lookAhead.spend(start, position);
    // Tells a stop forced by the spent share, which would pass off a cut destination as whole,
    // from one at the scan's own window or the text's end.
    return position >= limit && limit < window ? -1 : position;
}

/// Skips a link title that starts at `position`; false when it has no closing character.
bool skipTitle(const QString& text, qsizetype& position, LookAhead& lookAhead)
{
    const QChar open = text.at(position);
    const QChar close = open == u'(' ? QChar(u')') : open;
    const qsizetype limit = lookAhead.end(position + 1, kMaxBracketScan, text.size());
    for (qsizetype q = position + 1; q < limit; ++q) {
        // Steps over the escaped character, so an escaped closing quote does not end the title.
        if (text.at(q) == u'\\') {
            ++q;
        } else if (text.at(q) == close) {
            lookAhead.spend(position + 1, q + 1);
            position = q + 1;
            return true;
        }
    }
    lookAhead.spend(position + 1, limit);
    return false;
}

} // namespace

// Reads the destination, an optional title and the ')' in that order, working on a copy of the
// position. On failure `position` and `destination` keep their values, so the caller can treat the
// '(' as text. The title is skipped and not returned, and "()" gives an empty destination.
bool parseLinkDestination(const QString& text, qsizetype& position, QString& destination, LookAhead& lookAhead)
{
    qsizetype p = position + 1;
    skipWhitespace(text, p);
    QStringView raw;
    if (p < text.size() && text.at(p) == u'<') {
        const qsizetype close = indexOfWithin(text, u'>', p + 1, kMaxBracketScan, lookAhead);
        if (close < 0)
            return false;
        raw = QStringView(text).sliced(p + 1, close - p - 1);
        // A destination in angle brackets must stay on one line, though white space around it may
        // include line ends.
        if (raw.contains(u'\n'))
            return false;
        p = close + 1;
    } else {
        const qsizetype end = bareDestinationEnd(text, p, lookAhead);
        if (end < 0)
            return false;
        raw = QStringView(text).sliced(p, end - p);
        p = end;
    }
    skipWhitespace(text, p);
    // The text may end here, and the character is read next.
    if (p >= text.size())
        return false;
    const QChar c = text.at(p);
    if (c == u'"' || c == u'\'' || c == u'(') {
        if (!skipTitle(text, p, lookAhead))
            return false;
        skipWhitespace(text, p);
    }
    if (p >= text.size() || text.at(p) != u')')
        return false;
    destination = unescapedDestination(raw);
    position = p + 1;
    return true;
}

// Definitions and references must both go through this function, or their keys will not meet: "
// Foo   BAR " becomes "foo bar".
QString normalizedLinkLabel(const QString& label)
{
    return label.simplified().toCaseFolded();
}

} // namespace qv::io
