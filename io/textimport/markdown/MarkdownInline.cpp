/*
 * Turns the text of one block into formatted runs. InlineScanner walks the text from left to
 * right, gathering plain characters in m_pending and flushing them to a piece before a construct
 * adds its own. Delimiter runs become pieces that hold a count, which processEmphasis pairs and
 * lowers after the scan. Link text goes back through MarkdownInlineParser::parse one level deeper,
 * and these nested calls draw on the look-ahead budget that the outermost call reset. At the end,
 * runs() joins equal neighbours and trims the edges of the block.
 */
#include "io/textimport/markdown/MarkdownInline_p.h"

#include "io/textimport/model/TextImportCharacters.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

namespace qv::io {

namespace {

/// Characters that begin an inline construct; everything else is copied as it is.
bool isInlineSpecial(QChar c)
{
    // Has to agree with the switch in run(), whose default takes whatever is left as '[' or '!'. A
    // character added here alone would end up in linkOrImage.
    switch (c.unicode()) {
    case u'\n':
    case u'\\':
    case u'&':
    case u'*':
    case u'_':
    case u'~':
    case u'`':
    case u'<':
    case u'[':
    case u'!':
        return true;
    default:
        return false;
    }
}

QString pictureWarning()
{
    return QStringLiteral("Pictures were not imported; their descriptions were kept as text.");
}

void removeTrailingSpaces(QString& text, qsizetype* removed)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    if (removed)
        *removed = text.size() - end;
    text.truncate(end);
}

/// Whether a "<...>" inner text is a URI autolink: a scheme of 2 to 32 characters and a ':'.
bool isUriAutolink(const QString& inner)
{
    const qsizetype colon = inner.indexOf(u':');
    // The lower bound also covers a missing colon and empty text, so at(0) is reached only when
    // there is a character. "c:x" is refused, "http:x" passes.
    if (colon < 2 || colon > 32 || !inner.at(0).isLetter())
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = inner.at(i);
        if (!c.isLetterOrNumber() && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

bool isEmailAutolink(const QString& inner)
{
    const qsizetype at = inner.indexOf(u'@');
    return at > 0 && at < inner.size() - 1 && inner.indexOf(u'.', at + 1) >= 0;
}

} // namespace

/// The scanner of one parse call: pieces, delimiters, pending text and its two memories.
class InlineScanner
{
public:
    InlineScanner(MarkdownInlineParser& parser, const QString& text, int depth)
        : m_parser(parser)
        , m_text(text)
        , m_depth(depth)
    { }

    QList<InlinePiece> run();

private:
    // Gives a null character outside the text, so the callers can look past either end without a
    // check of their own.
    QChar charAt(qsizetype i) const { return i >= 0 && i < m_text.size() ? m_text.at(i) : QChar(); }
    void flush();
    void skipLineStartSpaces();
    void lineEnd();
    void backslash();
    void entity();
    void delimiterRun();
    void codeSpan();
    void angleBracket();
    void linkOrImage();
    qsizetype closingBracket(qsizetype open);
    /// Where the first whole run of `length` backticks at or after `from` starts; -1 when none.
    qsizetype backtickRunAfter(qsizetype from, qsizetype length);
    bool findReferenceOrShortcut(const QString& linkText, qsizetype afterBracket, QString* destination);

    MarkdownInlineParser& m_parser;
    const QString& m_text;
    const int m_depth;
    qsizetype m_pos = 0;
    // Literal text not yet in a piece. It must be flushed before another piece is appended, or the
    // text would change places.
    QString m_pending;
    QList<InlinePiece> m_pieces;
    // Entries name their pieces by index, so pieces may be appended but not inserted or removed
    // before processEmphasis has run.
    QList<InlineDelimiter> m_delimiters;
    /// Where every whole run of backticks starts, by its length, ascending; found on first use, so
    /// that a text of backtick runs of ever new lengths is walked once, not once a run.
    std::optional<QHash<qsizetype, QList<qsizetype>>> m_backtickRuns;
    bool m_bracketsExhausted = false; ///< a bracket scan reached the end without its ']'
};

QList<InlinePiece> InlineScanner::run()
{
    const qsizetype size = m_text.size();
    while (m_pos < size) {
        qsizetype plain = m_pos;
        while (plain < size && !isInlineSpecial(m_text.at(plain)))
            ++plain;
        m_pending += QStringView(m_text).sliced(m_pos, plain - m_pos);
        m_pos = plain;
        if (m_pos == size)
            break;
        switch (m_text.at(m_pos).unicode()) {
        case u'\n':
            lineEnd();
            break;
        case u'\\':
            backslash();
            break;
        case u'&':
            entity();
            break;
        case u'*':
        case u'_':
        case u'~':
            delimiterRun();
            break;
        case u'`':
            codeSpan();
            break;
        case u'<':
            angleBracket();
            break;
        default: // '[' or '!'
            linkOrImage();
            break;
        }
    }
    flush();
    processEmphasis(m_pieces, m_delimiters);
    return m_pieces;
}

void InlineScanner::flush()
{
    if (m_pending.isEmpty())
        return;
    InlinePiece piece;
    piece.text = m_pending;
    m_pieces.append(piece);
    m_pending.clear();
}

void InlineScanner::skipLineStartSpaces()
{
    while (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
        ++m_pos;
}

void InlineScanner::lineEnd()
{
    qsizetype removed = 0;
    removeTrailingSpaces(m_pending, &removed);
    // "a  " before the line feed gives a line separator, "a " gives a single space.
    m_pending += removed >= 2 ? QChar(kLineSeparator) : QChar(u' ');
    ++m_pos;
    skipLineStartSpaces();
}

// An escaped character goes to the pending text, so "\*" cannot open emphasis. Before a letter, or
// at the end of the text, the backslash itself is kept: "\d" stays "\d".
void InlineScanner::backslash()
{
    const QChar next = charAt(m_pos + 1);
    if (next == u'\n') {
        m_pending += QChar(kLineSeparator);
        m_pos += 2;
        skipLineStartSpaces();
    } else if (!next.isNull() && isAsciiPunctuation(next)) {
        m_pending += next;
        m_pos += 2;
    } else {
        m_pending += u'\\';
        ++m_pos;
    }
}

void InlineScanner::entity()
{
    // decodeEntity moves m_pos only when it succeeds, so the fallback still stands on the '&' and
    // keeps it as text. A decoded "&#42;" is a plain '*' and no delimiter.
    const QString decoded = decodeEntity(m_text, m_pos);
    if (!decoded.isEmpty()) {
        m_pending += decoded;
        return;
    }
    m_pending += u'&';
    ++m_pos;
}

void InlineScanner::delimiterRun()
{
    const QChar ch = m_text.at(m_pos);
    qsizetype end = m_pos;
    while (end < m_text.size() && m_text.at(end) == ch)
        ++end;
    const qsizetype length = end - m_pos;
    const QChar before = charAt(m_pos - 1);
    const QChar after = charAt(end);
    const auto isSpaceOrNull = [](QChar c) { return c.isNull() || c.isSpace(); };
    const bool leftFlanking = !isSpaceOrNull(after)
        && (!isMarkdownPunctuation(after) || isSpaceOrNull(before) || isMarkdownPunctuation(before));
    const bool rightFlanking = !isSpaceOrNull(before)
        && (!isMarkdownPunctuation(before) || isSpaceOrNull(after) || isMarkdownPunctuation(after));
    bool canOpen = leftFlanking;
    bool canClose = rightFlanking;
    // An underscore inside a word does nothing: in "a_b" the run flanks both sides with letters
    // around it, so neither flag holds. A '*' in the same place can open and close.
    if (ch == u'_') {
        canOpen = leftFlanking && (!rightFlanking || isMarkdownPunctuation(before));
        canClose = rightFlanking && (!leftFlanking || isMarkdownPunctuation(after));
    }
    const bool counts = (ch != u'~' || length == 2) && length <= kMaxDelimiterRun && (canOpen || canClose);
    if (!counts) {
        m_pending += QStringView(m_text).sliced(m_pos, length);
        m_pos = end;
        return;
    }
    flush();
    InlinePiece piece;
    piece.delimiterChar = ch;
    // processEmphasis lowers this count by the characters it uses; what remains comes out as
    // literal text.
    piece.delimiterCount = int(length);
    m_pieces.append(piece);
    InlineDelimiter delimiter;
    delimiter.pieceIndex = int(m_pieces.size() - 1);
    delimiter.ch = ch;
    delimiter.length = int(length);
    delimiter.canOpen = canOpen;
    delimiter.canClose = canClose;
    // Links the entry to its neighbours: the third run, at index 2, gets previous 1 and becomes
    // `next` of entry 1, while the first run gets -1.
    delimiter.previous = int(m_delimiters.size()) - 1;
    if (!m_delimiters.isEmpty())
        m_delimiters.last().next = int(m_delimiters.size());
    m_delimiters.append(delimiter);
    m_pos = end;
}

void InlineScanner::codeSpan()
{
    qsizetype openEnd = m_pos;
    while (openEnd < m_text.size() && m_text.at(openEnd) == u'`')
        ++openEnd;
    const qsizetype length = openEnd - m_pos;
    // Only a run of the same length closes: "``a`b``" gives "a`b". A run without a partner stays
    // text as a whole.
    const qsizetype closeStart = backtickRunAfter(openEnd, length);
    if (closeStart < 0) {
        m_pending += QStringView(m_text).sliced(m_pos, length);
        m_pos = openEnd;
        return;
    }

    flush();
    QString content = m_text.sliced(openEnd, closeStart - openEnd);
    content.replace(u'\n', u' ');
    // One space goes from each end so that code can begin or end with a backtick: "`` `a` ``"
    // gives "`a`". Code of spaces only is kept.
    const bool padded = content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ');
    if (padded && !content.trimmed().isEmpty())
        content = content.sliced(1, content.size() - 2);
    InlinePiece piece;
    piece.text = content;
    piece.code = true;
    m_pieces.append(piece);
    m_pos = closeStart + length;
}

qsizetype InlineScanner::backtickRunAfter(qsizetype from, qsizetype length)
{
    if (!m_backtickRuns) {
        m_backtickRuns.emplace();
        const qsizetype size = m_text.size();
        // Escapes are not looked at, so in "`a\`" the backslash belongs to the code and the second
        // backtick closes it.
        for (qsizetype i = m_text.indexOf(u'`'); i >= 0 && i < size; i = m_text.indexOf(u'`', i)) {
            qsizetype end = i;
            while (end < size && m_text.at(end) == u'`')
                ++end;
            (*m_backtickRuns)[end - i].append(i);
            i = end;
        }
    }
    const auto runs = m_backtickRuns->constFind(length);
    if (runs == m_backtickRuns->cend())
        return -1;
    const auto found = std::lower_bound(runs->cbegin(), runs->cend(), from);
    return found == runs->cend() ? -1 : *found;
}

void InlineScanner::angleBracket()
{
    const qsizetype close = indexOfWithin(m_text, u'>', m_pos + 1, kMaxLabelScan, m_parser.m_lookAhead);
    const auto literal = [&] {
        m_pending += u'<';
        ++m_pos;
    };
    if (close < 0 || close == m_pos + 1)
        return literal();
    const QString inner = m_text.sliced(m_pos + 1, close - m_pos - 1);
    // Case and spaces are dropped for this test only, so "<BR />" becomes "br/" and breaks the
    // line.
    QString tag = inner.toLower();
    tag.remove(u' ');
    if (tag == QLatin1String("br") || tag == QLatin1String("br/")) {
        removeTrailingSpaces(m_pending, nullptr);
        m_pending += QChar(kLineSeparator);
        m_pos = close + 1;
        return;
    }
    if (inner.contains(u' ') || inner.contains(u'\n') || inner.contains(u'<'))
        return literal();
    QString link;
    if (isUriAutolink(inner))
        link = inner;
    else if (isEmailAutolink(inner))
        link = QLatin1String("mailto:") + inner;
    else
        return literal();
    flush();
    InlinePiece piece;
    piece.text = inner;
    piece.hyperlink = link;
    m_pieces.append(piece);
    m_pos = close + 1;
}

// `open` has to be the index of a '[', which brings the nesting to 1. In "[a [b] c]" the inner
// pair returns it to 1 and the last ']' is the result; a ']' after a backslash is skipped.
qsizetype InlineScanner::closingBracket(qsizetype open)
{
    LookAhead& lookAhead = m_parser.m_lookAhead;
    const qsizetype end = lookAhead.end(open, kMaxBracketScan, m_text.size());
    int nesting = 0;
    for (qsizetype q = open; q < end; ++q) {
        const QChar c = m_text.at(q);
        if (c == u'\\') {
            ++q;
        } else if (c == u'[') {
            ++nesting;
        } else if (c == u']') {
            if (nesting == 1) {
                lookAhead.spend(open, q + 1);
                return q;
            }
            --nesting;
        }
    }
    lookAhead.spend(open, end);
    // Only a whole window that reached the end tells that no later bracket can close either.
    if (open + kMaxBracketScan >= m_text.size() && end == m_text.size())
        m_bracketsExhausted = true;
    return -1;
}

// Tries "[text][label]" first, where an empty label stands for the text, then "[text]" alone. For
// "[a][b]" with only "a" defined, the link ends after "[a]" and "[b]" is scanned on its own. m_pos
// and the destination change only on success.
bool InlineScanner::findReferenceOrShortcut(
    const QString& linkText, qsizetype afterBracket, QString* destination)
{
    const QHash<QString, QString>& definitions = *m_parser.m_definitions;
    if (charAt(afterBracket) == u'[') {
        const qsizetype labelEnd
            = indexOfWithin(m_text, u']', afterBracket + 1, kMaxLabelScan, m_parser.m_lookAhead);
        if (labelEnd >= 0) {
            const QString label = m_text.sliced(afterBracket + 1, labelEnd - afterBracket - 1);
            const QString key = normalizedLinkLabel(label.trimmed().isEmpty() ? linkText : label);
            const auto found = definitions.constFind(key);
            if (found != definitions.cend()) {
                *destination = found.value();
                m_pos = labelEnd + 1;
                return true;
            }
        }
    }
    if (linkText.trimmed().isEmpty())
        return false;
    const auto found = definitions.constFind(normalizedLinkLabel(linkText));
    if (found == definitions.cend())
        return false;
    *destination = found.value();
    m_pos = afterBracket;
    return true;
}

void InlineScanner::linkOrImage()
{
    const bool image = m_text.at(m_pos) == u'!';
    const auto literal = [&] {
        m_pending += m_text.at(m_pos);
        ++m_pos;
    };
    if (image && charAt(m_pos + 1) != u'[')
        return literal();
    // Once a scan has shown that no bracket can close, later ones stay text without being scanned
    // again, so a long row of '[' is not walked once for each.
    if (m_depth >= kMaxInlineLinkDepth || m_bracketsExhausted)
        return literal();
    const qsizetype open = image ? m_pos + 1 : m_pos;
    const qsizetype close = closingBracket(open);
    if (close < 0)
        return literal();

    const QString linkText = m_text.sliced(open + 1, close - open - 1);
    const qsizetype start = m_pos;
    QString destination;
    bool found = false;
    m_pos = close + 1;
    if (charAt(close + 1) == u'(') {
        // Works on a copy, so a failed destination leaves m_pos just after the ']' for the
        // reference lookup.
        qsizetype position = close + 1;
        found = parseLinkDestination(m_text, position, destination, m_parser.m_lookAhead);
        if (found)
            m_pos = position;
    }
    if (!found)
        found = findReferenceOrShortcut(linkText, close + 1, &destination);
    if (!found) {
        // Going back makes only the '[' or '!' literal; the rest is scanned as usual and can still
        // hold emphasis.
        m_pos = start;
        return literal();
    }

    flush();
    QList<InlinePiece> inner = m_parser.parse(linkText, m_depth + 1);
    for (InlinePiece& piece : inner) {
        // The inner parse has paired its own delimiters already, so leftovers become text: the
        // link text "*a" keeps its '*'.
        if (!piece.delimiterChar.isNull()) {
            piece.text = QString(piece.delimiterCount, piece.delimiterChar);
            piece.delimiterChar = QChar();
            piece.delimiterCount = 0;
        }
        // Overwrites a link found inside the text, so the outer one wins. A picture's destination
        // is dropped.
        if (!image)
            piece.hyperlink = destination;
    }
    if (image)
        m_parser.m_text->addWarning(pictureWarning());
    m_pieces.append(inner);
}

// Both pointers are kept without ownership and must outlive the parser.
MarkdownInlineParser::MarkdownInlineParser(const QHash<QString, QString>* definitions, ImportedText* text)
    : m_definitions(definitions)
    , m_text(text)
{ }

QList<InlinePiece> MarkdownInlineParser::parse(const QString& text, int depth)
{
    // Nested calls leave the budget alone, so link text inside link text cannot renew it.
    if (depth == 0)
        m_lookAhead.reset(text.size());
    return InlineScanner(*this, text, depth).run();
}

void LookAhead::reset(qsizetype size)
{
    // The budget grows with the text, plus one bracket window for short texts. It keeps the total
    // look-ahead proportional to the text's length even when many '[' or '<' find no partner.
    m_left = kLookAheadPerCharacter * size + kMaxBracketScan;
    m_spent = 0;
}

qsizetype LookAhead::end(qsizetype from, qsizetype count, qsizetype size) const
{
    from = std::clamp<qsizetype>(from, 0, size);
    // The window is cut by the end of the text and by the budget: from 90 with count 50, size 100
    // and 4 left gives 94. With nothing left it is empty.
    return from + std::min({ count, size - from, m_left });
}

void LookAhead::spend(qsizetype from, qsizetype reached)
{
    const qsizetype looked = std::max<qsizetype>(reached - from, 0);
    m_left = std::max<qsizetype>(m_left - looked, 0);
    m_spent += looked;
}

QList<ImportedRun> MarkdownInlineParser::runs(const QString& text)
{
    QList<ImportedRun> runs;
    for (const InlinePiece& piece : parse(text, 0)) {
        const QString pieceText
            = piece.delimiterChar.isNull() ? piece.text : QString(piece.delimiterCount, piece.delimiterChar);
        // Delimiters that were used up have a count of 0 and vanish here.
        if (pieceText.isEmpty())
            continue;
        ImportedRun run;
        run.text = pieceText;
        if (piece.bold)
            run.format.bold = true;
        if (piece.italic)
            run.format.italic = true;
        if (piece.strikethrough)
            run.format.strikethrough = true;
        if (piece.code)
            run.characterStyle = codeStyleName();
        run.hyperlink = piece.hyperlink;
        // An unpaired '*' splits "a *b" into three pieces, which become one run again here.
        if (!runs.isEmpty() && runs.constLast().format == run.format
            && runs.constLast().characterStyle == run.characterStyle
            && runs.constLast().hyperlink == run.hyperlink)
            runs.last().text += run.text;
        else
            runs.append(run);
    }
    // Spaces at the block's edges go, except inside code spans.
    while (!runs.isEmpty() && runs.constFirst().characterStyle.isEmpty()) {
        QString& first = runs.first().text;
        qsizetype spaces = 0;
        while (spaces < first.size() && first.at(spaces) == u' ')
            ++spaces;
        first.remove(0, spaces);
        if (!first.isEmpty())
            break;
        runs.removeFirst();
    }
    while (!runs.isEmpty() && runs.constLast().characterStyle.isEmpty()) {
        removeTrailingSpaces(runs.last().text, nullptr);
        if (!runs.constLast().text.isEmpty())
            break;
        runs.removeLast();
    }
    return runs;
}

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') || (u >= u'[' && u <= u'`')
        || (u >= u'{' && u <= u'~');
}

// Wider than the set a backslash can escape: signs such as '€' count too when deciding what a
// delimiter run touches.
bool isMarkdownPunctuation(QChar c)
{
    return isAsciiPunctuation(c) || c.isPunct() || c.isSymbol();
}

qsizetype indexOfWithin(const QString& text, QChar ch, qsizetype from, qsizetype count)
{
    from = std::max<qsizetype>(from, 0);
    const qsizetype end = std::min(from + count, text.size());
    for (qsizetype i = from; i < end; ++i) {
        if (text.at(i) == ch)
            return i;
    }
    return -1;
}

qsizetype indexOfWithin(const QString& text, QChar ch, qsizetype from, qsizetype count, LookAhead& lookAhead)
{
    from = std::max<qsizetype>(from, 0);
    const qsizetype end = lookAhead.end(from, count, text.size());
    const qsizetype found = indexOfWithin(text, ch, from, end - from);
    // Charges only what was walked: from 10, a hit at 14 costs 5, while a miss costs the whole
    // window.
    lookAhead.spend(from, found < 0 ? end : found + 1);
    return found;
}

} // namespace qv::io
