#pragma once

// The Markdown inline parser: the text of one paragraph, heading or table cell into runs with
// emphasis, code spans, links, line breaks, escapes and character references.

#include "io/textimport/model/ImportedText.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>

namespace qv::io {

/// Link and image texts nested this deep are no longer parsed for links.
inline constexpr int kMaxInlineLinkDepth = 6;
/// Longest delimiter run of '*', '_' or '~' that still counts as one.
inline constexpr int kMaxDelimiterRun = 1000;
/// Characters a bracket scan, a destination or a title may span.
inline constexpr int kMaxBracketScan = 2000;
/// Characters a reference label or a '<' construct may span.
inline constexpr int kMaxLabelScan = 1000;
/// Characters an entity name may have before its ';' is looked for no further.
inline constexpr int kMaxEntityScan = 12;
/// Characters the bounded scans of one block may look at together for each character of the block,
/// on top of one full bracket window: well-formed links look at their text a few times at most.
inline constexpr qsizetype kLookAheadPerCharacter = 8;

/// The characters the bounded scans of one block's text (brackets, destinations, titles, labels,
/// '<' constructs) may look at together, nested link texts included. Each scan keeps its own
/// window but draws what it looks at from the block's share, so a block of unclosed brackets costs
/// a few times its length, never its length times a window; once the share is spent, scans find
/// nothing and what they would have opened stays text.
class LookAhead
{
public:
    /// Starts the share of a block of `size` characters.
    void reset(qsizetype size);
    /// Where a scan from `from` with a window of `count` characters must stop in a text of `size`:
    /// at the window, the text's end or what is left of the share, whichever comes first.
    qsizetype end(qsizetype from, qsizetype count, qsizetype size) const;
    /// Takes the characters a scan looked at, from `from` up to `reached`.
    void spend(qsizetype from, qsizetype reached);
    /// Characters looked at since the last reset.
    qsizetype spent() const { return m_spent; }

private:
    qsizetype m_left = 0;
    qsizetype m_spent = 0;
};

/// One unit of inline output; a delimiter piece stands for a run of '*', '_' or '~'.
struct InlinePiece
{
    QString text; ///< not read while `delimiterChar` is set
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool code = false;
    QString hyperlink;
    QChar delimiterChar; ///< null for an ordinary piece
    int delimiterCount = 0; ///< characters the delimiter piece still holds
};

/// An entry of the delimiter list beside the pieces, linked so that it can be unlinked in place.
struct InlineDelimiter
{
    int pieceIndex = 0;
    QChar ch;
    int length = 0; ///< the run's length as found; it does not shrink
    bool canOpen = false;
    bool canClose = false;
    int previous = -1;
    int next = -1;
};

/// Parses the inline text of paragraphs against the file's link reference definitions.
class MarkdownInlineParser
{
public:
    /// `definitions` and `text` must outlive the parser; the parser adds warnings to `text`.
    MarkdownInlineParser(const QHash<QString, QString>* definitions, ImportedText* text);

    /// The runs of one block's text.
    QList<ImportedRun> runs(const QString& text);
    /// The pieces of a text; link texts are parsed one level deeper. A text at depth 0 is a block
    /// of its own and starts its look-ahead share.
    QList<InlinePiece> parse(const QString& text, int depth);
    /// Characters the bounded scans of the last block looked at (for tests and diagnostics).
    qsizetype lookedAhead() const { return m_lookAhead.spent(); }

private:
    friend class InlineScanner;

    const QHash<QString, QString>* m_definitions;
    ImportedText* m_text;
    LookAhead m_lookAhead; ///< the share of the block being parsed
};

/// Pairs the delimiters into bold, italic and strikethrough and marks the pieces between them.
void processEmphasis(QList<InlinePiece>& pieces, QList<InlineDelimiter>& delimiters);
/// The character reference at `position` (an '&'); on success `position` moves past its ';'.
QString decodeEntity(const QString& text, qsizetype& position);
/// The destination of an inline link whose '(' is at `position`; on success past the ')'. Its
/// scans draw on `lookAhead`.
bool parseLinkDestination(const QString& text, qsizetype& position, QString& destination, LookAhead& lookAhead);
/// The ASCII punctuation characters, which a backslash escapes.
bool isAsciiPunctuation(QChar c);
/// ASCII punctuation and every Unicode punctuation or symbol character.
bool isMarkdownPunctuation(QChar c);
/// A link label as the definitions are keyed: inner white space collapsed, trimmed, case-folded.
QString normalizedLinkLabel(const QString& label);
/// First position of `ch` in [from, from + count), clipped to the text; -1 when none.
qsizetype indexOfWithin(const QString& text, QChar ch, qsizetype from, qsizetype count);
/// The same, the window also clipped to what is left of `lookAhead`, which pays for the search.
qsizetype indexOfWithin(const QString& text, QChar ch, qsizetype from, qsizetype count, LookAhead& lookAhead);

} // namespace qv::io
