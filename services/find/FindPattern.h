#pragma once

// The expression a find text becomes, and the text a change text becomes for one match.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qv::services {

/// The limits every search runs within. A pattern engine counts its steps afresh at every place
/// it tries a match, so a per-call limit alone cannot bound a search over a long story: the time
/// limit bounds each operation as a whole.
struct FindLimits
{
    /// Backtracking steps at one start position: about 30 ms of work at the worst.
    int matchLimit = 1000000;
    /// Depth of nested backtracking, for an engine that runs without the compiled fast path.
    int depthLimit = 100000;
    /// Matching time of one operation (find next, change, change all), in milliseconds.
    int timeLimitMs = 1000;
};

/// Step limit at one start position of the search through windows: small, so that a window of
/// start positions costs a few milliseconds at most; a position that needs more is settled by an
/// anchored match under the full limit.
inline constexpr int kWindowMatchLimit = 10000;
/// Memory the engine may take for backtracking, in KiB.
inline constexpr int kFindHeapLimitKiB = 65536;
/// Put before every built pattern: every Unicode line end counts for "^", "$" and ".".
inline constexpr QLatin1StringView kAnyLineEnd("(*ANY)");

/// A find text compiled twice: for the search through windows of start positions (a small step
/// limit, so that one call stays short) and for one anchored position (the full limit).
struct FindPattern
{
    /// As built, with the whole-word frame, behind "(*ANY)"; what `allowObjectMarkers` looks at.
    QString pattern;
    QRegularExpression windowed; ///< the search through windows
    QRegularExpression anchored; ///< the match at one position

    /// Whether both compiled (a default pattern, empty, is valid).
    bool isValid() const { return windowed.isValid() && anchored.isValid(); }
};

/// The character pattern of a caret code in literal find text ("^p", "^9", ...); empty for no code.
QString caretWildcard(QChar code);
/// A single character as the pattern "\x{hhhh}" (lower-case hexadecimal).
QString codePointPattern(char16_t c);
/// Builds the expression of a find text: literal text (caret codes) or a pattern (tilde codes),
/// framed as a whole word on request. On failure the result is invalid and `error` (when given)
/// says where, counting in the built pattern without anything put in front of it.
FindPattern buildFindPattern(
    const QString& findText, bool grep, bool matchCase, bool wholeWord, const FindLimits& limits, QString* error);
/// The replacement of one match: caret codes in both modes, and in pattern mode "$d" for group d
/// of `captures` and the backslash escapes. False, leaving `out` unspecified, when it would exceed
/// `maxLength` characters.
bool expandChangeText(
    const QString& changeText, bool grep, const QStringList& captures, qsizetype maxLength, QString* out);

} // namespace qv::services
