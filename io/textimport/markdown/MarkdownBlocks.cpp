// Markdown blocks: headings, paragraphs, code, block quotes, list items and tables, each parsed
// from a range of lines that its container has narrowed in place.

#include "io/textimport/markdown/MarkdownReader_p.h"
#include "io/textimport/model/TextImportCharacters.h"

namespace qv::io {

namespace {

/// Leading spaces that make a line indented code.
constexpr qsizetype kCodeIndent = 4;

QString headingStyle(int level)
{
    return QStringLiteral("Heading %1").arg(level);
}

/// Whether a trimmed line is a setext underline: '=' only (level 1) or '-' only (level 2).
int setextLevel(QStringView line)
{
    if (leadingSpaces(line) >= kCodeIndent)
        return 0;
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return 0;
    for (const QChar c : { QChar(u'='), QChar(u'-') }) {
        // Both counts must agree, so "===" gives 1 and "--" gives 2, while "=-=" and "- -" give 0.
        if (trimmed.count(c) == trimmed.size())
            return c == u'=' ? 1 : 2;
    }
    return 0;
}

QString withoutTrailingSpaces(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

/// Emits code lines as "Code" paragraphs, one per line, their text taken as it is.
void emitCodeLines(
    const QStringList& lines, const MarkdownContainer& container, QList<ImportedParagraph>& out)
{
    for (const QString& line : lines) {
        QList<ImportedRun> runs;
        if (!line.isEmpty()) {
            ImportedRun run;
            run.text = line;
            runs.append(run);
        }
        emitParagraph(runs, codeStyleName(), container, out);
    }
}

/// The parse of one range of lines: one block after another.
class BlockParser
{
public:
    // Holds the reader's lines and the output by reference: a nested parser works on the same
    // lines after the enclosing one has cut their prefixes, and appends to the same list. The
    // container is copied.
    BlockParser(MarkdownReader& reader, MarkdownRange range, const MarkdownContainer& container,
        QList<ImportedParagraph>& out, int depth)
        : m_reader(reader)
        , m_lines(reader.lines)
        , m_last(range.last)
        , m_container(container)
        , m_out(out)
        , m_depth(depth)
        , m_next(range.first)
    { }

    void parse();
    void parseFlat();

private:
    void parseBlock(qsizetype indent, QStringView content);
    void fencedCode(qsizetype indent, QStringView content);
    void atxHeading(QStringView content);
    void blockQuote();
    void listItem(qsizetype indent, const MarkdownListMarker& marker);
    bool isTableStart(QStringView line) const;
    void paragraph(QStringView content);
    void indentedCode();

    MarkdownReader& m_reader;
    MarkdownLines& m_lines;
    const qsizetype m_last;
    const MarkdownContainer m_container;
    QList<ImportedParagraph>& m_out;
    const int m_depth;
    qsizetype m_next; ///< the first line not yet consumed
    bool m_afterOrderedItem = false; ///< the previous block was an ordered list item
};

// Each branch has to move m_next past the lines it used, or the loop would not end. Blank lines
// leave m_afterOrderedItem alone, so "1. a", a blank line and "2. b" count as neighbouring items.
void BlockParser::parse()
{
    while (m_next < m_last) {
        const QStringView line = m_lines.at(m_next);
        if (isBlankLine(line)) {
            ++m_next;
            continue;
        }
        const qsizetype indent = leadingSpaces(line);
        if (indent >= kCodeIndent) {
            indentedCode();
            m_afterOrderedItem = false;
            continue;
        }
        parseBlock(indent, line.sliced(indent));
    }
}

// Block markers such as '>' or '-' stay in the text here. No nested block parse follows, which is
// what ends the recursion.
void BlockParser::parseFlat()
{
    for (qsizetype i = m_next; i < m_last; ++i) {
        const QStringView line = m_lines.at(i);
        if (!isBlankLine(line))
            emitParagraph(m_reader.inlines.runs(line.trimmed().toString()), QString(), m_container, m_out);
    }
}

// The order of the tests decides between readings of one line: "- - -" has to be seen as a
// thematic break before the list marker test could take it as an item, and the paragraph takes
// what is left.
void BlockParser::parseBlock(qsizetype indent, QStringView content)
{
    if (fenceLength(content, nullptr) > 0) {
        fencedCode(indent, content);
    } else if (atxHeadingLevel(content, nullptr) > 0) {
        atxHeading(content);
    } else if (isThematicBreak(content)) {
        ++m_next; // a thematic break leaves nothing in the text
    } else if (content.startsWith(u'>')) {
        blockQuote();
    } else if (const MarkdownListMarker marker = parseListMarker(content); marker.isItem) {
        listItem(indent, marker);
        // Set only after listItem, which still needs the value left by the block before it. The
        // early return keeps the reset below from undoing it.
        m_afterOrderedItem = marker.ordered;
        return;
    } else if (isTableStart(m_lines.at(m_next))) {
        m_next = parseMarkdownTable(m_reader, m_next, m_last, m_container, m_out);
    } else {
        paragraph(content);
    }
    m_afterOrderedItem = false;
}

void BlockParser::fencedCode(qsizetype indent, QStringView content)
{
    QChar fenceChar;
    const int openRun = fenceLength(content, &fenceChar);
    QStringList code;
    qsizetype i = m_next + 1;
    for (; i < m_last; ++i) {
        const QStringView line = m_lines.at(i);
        const qsizetype spaces = leadingSpaces(line);
        const QStringView trimmed = line.trimmed();
        // The closer needs at least the opener's length and nothing but the same character: "```"
        // is closed by "````" but not by "``" or "~~~".
        if (spaces <= 3 && trimmed.size() >= openRun && trimmed.count(fenceChar) == trimmed.size()) {
            ++i; // the closing fence is consumed
            break;
        }
        // Takes off at most the fence's own indent: behind a fence indented by 2, a line with 5
        // spaces keeps 3 and one with 1 space loses just that.
        code.append(line.sliced(std::min(indent, spaces)).toString());
    }
    m_next = i;
    emitCodeLines(code, m_container, m_out);
}

void BlockParser::atxHeading(QStringView content)
{
    QString text;
    const int level = atxHeadingLevel(content, &text);
    emitParagraph(m_reader.inlines.runs(text), headingStyle(level), m_container, m_out);
    ++m_next;
}

void BlockParser::blockQuote()
{
    const qsizetype first = m_next;
    bool lastBlank = false;
    qsizetype i = first;
    for (; i < m_last; ++i) {
        const QStringView line = m_lines.at(i);
        const qsizetype spaces = leadingSpaces(line);
        if (spaces <= 3 && spaces < line.size() && line.at(spaces) == u'>') {
            const bool spaceAfter = spaces + 1 < line.size() && line.at(spaces + 1) == u' ';
            m_lines.dropPrefix(i, spaces + 1 + (spaceAfter ? 1 : 0));
            // Read again because the prefix has just been cut. After a bare ">" an unmarked line
            // can no longer join the quote.
            lastBlank = isBlankLine(m_lines.at(i));
            continue;
        }
        // The first line is always a quote line, so something has been collected here.
        if (isBlankLine(line) || lastBlank || startsBlock(line))
            break;
        lastBlank = false; // a lazy continuation line, kept whole
    }
    m_next = i;
    // The copy keeps the list level and the pending label, so a quote that opens a list item takes
    // that item's label.
    MarkdownContainer quoted = m_container;
    quoted.inQuote = true;
    parseMarkdownBlocks(m_reader, { first, i }, quoted, m_out, m_depth + 1);
}

void BlockParser::listItem(qsizetype indent, const MarkdownListMarker& marker)
{
    const qsizetype first = m_next;
    // Later lines belong to the item when they reach this column: an indent of 1 and a content
    // offset of 2 ask for 3 leading spaces.
    const qsizetype column = indent + marker.contentOffset;
    if (marker.empty || m_lines.at(first).size() < column)
        m_lines.clear(first);
    else
        m_lines.dropPrefix(first, column);

    qsizetype end = first + 1; // one past the last line of the item
    bool lastBlank = isBlankLine(m_lines.at(first));
    qsizetype blanks = 0;
    // Blank lines are only counted at first and join the item when a line that belongs to it
    // follows; trailing ones stay outside `end` for the enclosing parse.
    for (qsizetype i = first + 1; i < m_last; ++i) {
        const QStringView line = m_lines.at(i);
        if (isBlankLine(line)) {
            ++blanks;
            continue;
        }
        const qsizetype spaces = leadingSpaces(line);
        if (spaces >= column) {
            for (qsizetype b = i - blanks; b < i; ++b)
                m_lines.clear(b);
            m_lines.dropPrefix(i, column);
        } else {
            // A line with less indent can continue the item only right after text, and only if it
            // begins no block or item of its own.
            if (blanks > 0 || lastBlank || startsBlock(line) || parseListMarker(line.sliced(spaces)).isItem)
                break;
            m_lines.dropPrefix(i, spaces); // a lazy continuation line
        }
        blanks = 0;
        lastBlank = false;
        end = i + 1;
    }
    m_next = end;

    // Lives in this call while nested containers point to it; emitParagraph clears it when the
    // first paragraph takes the label.
    bool labelPending = true;
    MarkdownContainer item = m_container;
    item.listLevel = m_container.listLevel + 1;
    item.listType = marker.ordered ? 2 : 1;
    // Only the first item after another kind of block passes its number: "3." followed by "4."
    // gives 3 and then 0.
    item.listStart = marker.ordered && !m_afterOrderedItem ? marker.number : 0;
    item.labelPending = &labelPending;
    // For "- - a" the inner item adds a paragraph under its own label and the outer label stays
    // pending; the size then tells that the outer item was not empty.
    const qsizetype emittedBefore = m_out.size();
    parseMarkdownBlocks(m_reader, { first, end }, item, m_out, m_depth + 1);
    // An empty item still shows its label.
    if (labelPending && m_out.size() == emittedBefore)
        emitParagraph({}, QString(), item, m_out);
}

bool BlockParser::isTableStart(QStringView line) const
{
    if (m_next + 1 >= m_last || !line.contains(u'|'))
        return false;
    const QStringView next = m_lines.at(m_next + 1);
    if (leadingSpaces(next) >= kCodeIndent)
        return false;
    const qsizetype alignments = parseAlignmentRow(next).size();
    return alignments > 0 && alignments == splitTableRow(line).size();
}

void BlockParser::paragraph(QStringView content)
{
    QStringList collected { content.toString() };
    int setext = 0;
    qsizetype i = m_next + 1;
    for (; i < m_last; ++i) {
        const QStringView line = m_lines.at(i);
        if (isBlankLine(line))
            break;
        // Comes before startsBlock, since "---" right under text is an underline here and not a
        // thematic break.
        setext = setextLevel(line);
        if (setext > 0) {
            ++i;
            break;
        }
        if (startsBlock(line))
            break;
        // Leading spaces go but trailing ones stay, because two or more before a line feed become
        // a line separator in the inline parser.
        collected.append(line.sliced(leadingSpaces(line)).toString());
    }
    m_next = i;
    const QString text = withoutTrailingSpaces(collected.join(u'\n'));
    emitParagraph(
        m_reader.inlines.runs(text), setext > 0 ? headingStyle(setext) : QString(), m_container, m_out);
}

void BlockParser::indentedCode()
{
    QStringList code;
    qsizetype kept = 0; // lines up to the last one that is not blank
    qsizetype i = m_next;
    for (; i < m_last; ++i) {
        const QStringView line = m_lines.at(i);
        if (isBlankLine(line)) {
            code.append(QString());
            continue;
        }
        if (leadingSpaces(line) < kCodeIndent)
            break;
        code.append(line.sliced(kCodeIndent).toString());
        // For "    a", "", "    b" and "", four lines are gathered and `kept` is 3.
        kept = code.size();
    }
    m_next = i;
    code.resize(kept); // trailing empty lines are dropped
    emitCodeLines(code, m_container, m_out);
}

} // namespace

void parseMarkdownBlocks(MarkdownReader& reader, MarkdownRange range, MarkdownContainer container,
    QList<ImportedParagraph>& out, int depth)
{
    BlockParser parser(reader, range, container, out, depth);
    if (depth >= kMaxMarkdownDepth)
        parser.parseFlat();
    else
        parser.parse();
}

void emitParagraph(QList<ImportedRun> runs, const QString& styleName, const MarkdownContainer& container,
    QList<ImportedParagraph>& out)
{
    ImportedParagraph paragraph;
    paragraph.runs = std::move(runs);
    // A style that was passed in wins, so a heading or code inside a quote keeps its own.
    paragraph.styleName = styleName.isEmpty() && container.inQuote ? QStringLiteral("Quote") : styleName;
    if (container.listLevel >= 0) {
        paragraph.listLevel = std::min(container.listLevel, kMaxImportedListLevel);
        // Uses the level before the cap, so items deeper than the largest list level still move to
        // the right.
        paragraph.format.leftIndent = (container.listLevel + 1) * kMarkdownListIndent;
        if (container.labelPending && *container.labelPending) {
            paragraph.listType = container.listType;
            paragraph.listStart = container.listStart;
            // Hangs the label: at level 0 the left indent is one step and the first line starts
            // back at 0.
            paragraph.format.firstLineIndent = -kMarkdownListIndent;
            *container.labelPending = false;
        } else {
            paragraph.listContinuation = true;
        }
    }
    out.append(std::move(paragraph));
}

} // namespace qv::io
