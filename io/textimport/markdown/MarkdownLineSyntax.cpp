// The syntax of single Markdown lines: what block a line starts, table rows, link definitions.

#include "io/textimport/markdown/MarkdownReader_p.h"

namespace qv::io {

namespace {

/// The most digits an ordered list marker may have.
constexpr int kMaxListMarkerDigits = 9;
/// Characters between a link definition's '[' and its "]:" at most.
constexpr qsizetype kMaxDefinitionLabel = 1000;

// An empty view also counts as consisting of `ch`. atxHeadingLevel relies on this for a heading
// without text, while parseAlignmentRow has to rule out empty dashes itself.
bool consistsOf(QStringView text, QChar ch)
{
    for (const QChar c : text) {
        if (c != ch)
            return false;
    }
    return true;
}

QChar closingTitleCharacter(QChar open)
{
    return open == u'(' ? QChar(u')') : open;
}

} // namespace

qsizetype leadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line.at(n) == u' ')
        ++n;
    return n;
}

bool isBlankLine(QStringView line)
{
    for (const QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

// Length of the fence run that opens `content`, or 0 when there is none. The indent must already
// be stripped; `fenceChar` may be null and is written only on success.
int fenceLength(QStringView content, QChar* fenceChar)
{
    if (content.isEmpty() || (content.at(0) != u'`' && content.at(0) != u'~'))
        return 0;
    const QChar ch = content.at(0);
    qsizetype run = 0;
    while (run < content.size() && content.at(run) == ch)
        ++run;
    if (run < 3)
        return 0;
    // Text after a backtick fence must hold no further backtick, so "```a```" on one line is not a
    // fence. A tilde fence has no such limit.
    if (ch == u'`' && content.sliced(run).contains(u'`'))
        return 0;
    if (fenceChar)
        *fenceChar = ch;
    return int(run);
}

int atxHeadingLevel(QStringView content, QString* text)
{
    qsizetype level = 0;
    while (level < content.size() && content.at(level) == u'#')
        ++level;
    if (level < 1 || level > 6)
        return 0;
    // The marks need a blank or the line's end after them: "#tag" is no heading, while "#" alone
    // is an empty one.
    if (level < content.size() && content.at(level) != u' ' && content.at(level) != u'\t')
        return 0;
    QStringView rest = content.sliced(level).trimmed();
    // Takes in both "##" and "## ##". It also guarantees that `closing` below stops at 1 or more,
    // so `closing - 1` is a valid index.
    if (consistsOf(rest, u'#')) {
        rest = {};
    } else {
        qsizetype closing = rest.size();
        while (closing > 0 && rest.at(closing - 1) == u'#')
            --closing;
        // A closing run is dropped only after a space. "Title ##" stops at closing = 6 and becomes
        // "Title"; "C#" stops at 1, finds the 'C' and stays whole.
        if (closing < rest.size() && rest.at(closing - 1) == u' ')
            rest = rest.first(closing).trimmed();
    }
    if (text)
        *text = rest.toString();
    return int(level);
}

bool isThematicBreak(QStringView content)
{
    QChar marker;
    int count = 0;
    for (const QChar c : content) {
        if (c == u' ' || c == u'\t')
            continue;
        if (c != u'-' && c != u'*' && c != u'_')
            return false;
        // The first mark fixes the character: "- - -" counts to 3, while "-*-" fails at its second
        // mark.
        if (marker.isNull())
            marker = c;
        else if (c != marker)
            return false;
        ++count;
    }
    return count >= 3;
}

MarkdownListMarker parseListMarker(QStringView content)
{
    MarkdownListMarker marker;
    qsizetype width = 0;
    if (!content.isEmpty() && (content.at(0) == u'-' || content.at(0) == u'+' || content.at(0) == u'*')) {
        width = 1;
    } else {
        qsizetype digits = 0;
        while (digits < content.size() && content.at(digits) >= u'0' && content.at(digits) <= u'9')
            ++digits;
        // The digit limit keeps toInt() below within the range of int, and a digit run that ends
        // the line has no delimiter to look at.
        if (digits < 1 || digits > kMaxListMarkerDigits || digits >= content.size())
            return marker;
        if (content.at(digits) != u'.' && content.at(digits) != u')')
            return marker;
        marker.ordered = true;
        marker.number = content.first(digits).toInt();
        width = digits + 1;
    }
    // Returns a fresh marker because `ordered` and `number` may already be set, as for "1.5".
    if (width < content.size() && content.at(width) != u' ')
        return {};
    qsizetype spaces = 0;
    while (width + spaces < content.size() && content.at(width + spaces) == u' ')
        ++spaces;
    marker.isItem = true;
    marker.empty = width + spaces == content.size();
    // With five or more spaces only one belongs to the marker, and the rest stay in the content as
    // its indent: "-   a" gives offset 4, "-     a" gives 2. A bare "-" also gives 2, which lies
    // past its end, so the offset must be clamped before it is used to cut the line.
    if (marker.empty || spaces > 4)
        spaces = 1;
    marker.contentOffset = int(width + spaces);
    return marker;
}

bool startsBlock(QStringView line)
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3)
        return false;
    const QStringView content = line.sliced(indent);
    if (atxHeadingLevel(content, nullptr) > 0 || fenceLength(content, nullptr) > 0 || content.startsWith(u'>')
        || isThematicBreak(content))
        return true;
    const MarkdownListMarker marker = parseListMarker(content);
    // An empty item or an ordered one that does not begin at 1 is not counted, so a text line such
    // as "1986. A good year" starts no block.
    return marker.isItem && !marker.empty && (!marker.ordered || marker.number == 1);
}

QStringList splitTableRow(QStringView line)
{
    QStringView row = line.trimmed();
    if (row.startsWith(u'|'))
        row = row.sliced(1);
    // The last pipe is a border unless a backslash escapes it; an escaped one is left for the loop
    // to turn into cell text.
    if (row.endsWith(u'|') && !(row.size() >= 2 && row.at(row.size() - 2) == u'\\'))
        row.chop(1);
    QStringList cells;
    QString cell;
    bool inCode = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row.at(i);
        // Tested before the code state, so an escaped pipe becomes a plain '|' inside backticks as
        // well.
        if (c == u'\\' && i + 1 < row.size() && row.at(i + 1) == u'|') {
            cell += u'|';
            ++i;
        } else if (c == u'`') {
            inCode = !inCode;
            cell += c;
        } else if (c == u'|' && !inCode) {
            cells.append(cell.trimmed());
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.append(cell.trimmed());
    return cells;
}

// One entry for each column, or an empty list when the line is no alignment row. ":--" gives 0,
// ":-:" gives 1, "--:" gives 2 and "---" gives no value.
QList<std::optional<int>> parseAlignmentRow(QStringView line)
{
    if (!line.contains(u'-'))
        return {};
    QList<std::optional<int>> alignments;
    for (const QString& cell : splitTableRow(line)) {
        if (cell.isEmpty())
            return {};
        const bool left = cell.startsWith(u':');
        // A cell of a single ':' must not count as both left and right, since the slice below
        // would then get a length of -1.
        const bool right = cell.size() > 1 && cell.endsWith(u':');
        const QStringView dashes
            = QStringView(cell).sliced(left ? 1 : 0, cell.size() - (left ? 1 : 0) - (right ? 1 : 0));
        if (dashes.isEmpty() || !consistsOf(dashes, u'-'))
            return {};
        if (left && right)
            alignments.append(1);
        else if (right)
            alignments.append(2);
        else if (left)
            alignments.append(0);
        else
            alignments.append(std::nullopt);
    }
    return alignments;
}

// Accepts a definition that fits on one line, such as "[Foo  Bar]: a.html 'T'", which yields the
// key "foo bar" and the destination "a.html". Both outputs are written only on success and must
// not be null.
bool parseLinkDefinition(QStringView line, QString* key, QString* destination)
{
    const qsizetype indent = leadingSpaces(line);
    if (indent >= 4 || indent >= line.size() || line.at(indent) != u'[')
        return false;
    const qsizetype open = indent;
    const qsizetype close = line.indexOf(QLatin1String("]:"), open + 1);
    if (close < 0 || close - open > kMaxDefinitionLabel)
        return false;
    const QStringView label = line.sliced(open + 1, close - open - 1).trimmed();
    if (label.isEmpty() || label.contains(u'['))
        return false;
    const QStringView rest = line.sliced(close + 2).trimmed();
    if (rest.isEmpty())
        return false;

    QStringView target;
    QStringView after;
    if (rest.startsWith(u'<')) {
        const qsizetype end = rest.indexOf(u'>');
        if (end < 0)
            return false;
        target = rest.sliced(1, end - 1);
        after = rest.sliced(end + 1);
    } else {
        qsizetype end = 0;
        while (end < rest.size() && !rest.at(end).isSpace())
            ++end;
        target = rest.first(end);
        after = rest.sliced(end);
    }
    const QStringView title = after.trimmed();
    // The title is checked but not kept. Trailing text that is not enclosed in quotes or
    // parentheses rejects the whole line, so "[a]: b c" is no definition.
    if (!title.isEmpty()) {
        const QChar first = title.front();
        const bool quoted = first == u'"' || first == u'\'' || first == u'(';
        if (title.size() < 2 || !quoted || title.back() != closingTitleCharacter(first))
            return false;
    }
    *key = normalizedLinkLabel(label.toString());
    *destination = target.toString();
    return true;
}

} // namespace qv::io
