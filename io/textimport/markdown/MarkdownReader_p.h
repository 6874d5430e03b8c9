#pragma once

// The Markdown block parser: the file's lines, the containers that enclose them, the syntax of
// single lines and the emitters of paragraphs and tables.

#include "io/textimport/model/ImportedText.h"
#include "io/textimport/markdown/MarkdownInline_p.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace qv::io {

/// Indentation of each list level, and the hanging indent of an item's label, in points.
inline constexpr double kMarkdownListIndent = 18;
/// Containers nested this deep no longer parse blocks: each line becomes a paragraph.
inline constexpr int kMaxMarkdownDepth = 24;

/// The lines of a Markdown file as views into one text. A container works on a range of these
/// lines and narrows each line of its range in place to what the container holds (the text after
/// a quote marker, an item's indentation), so nesting costs no copies: a container only ever
/// narrows its own lines, and the enclosing container never reads them again.
class MarkdownLines
{
public:
    /// Splits the text at every line end and expands tabs to stops every 4 columns.
    explicit MarkdownLines(QString text);

    qsizetype size() const { return qsizetype(m_lines.size()); }
    QStringView at(qsizetype index) const
    {
        const View& view = m_lines[size_t(index)];
        return QStringView(m_text).sliced(view.start, view.length);
    }
    /// Drops the first `count` characters of a line.
    void dropPrefix(qsizetype index, qsizetype count);
    /// Makes a line empty.
    void clear(qsizetype index) { m_lines[size_t(index)].length = 0; }
    /// Removes the lines `remove` marks, keeping the order of the others.
    void removeLines(const std::vector<bool>& remove);

private:
    struct View
    {
        qint32 start = 0;
        qint32 length = 0;
    };

    void appendLine(qsizetype start, qsizetype end);

    QString m_text; ///< the file's text, then the tab-expanded copies of lines that hold tabs
    std::vector<View> m_lines;
};

/// A range of lines [first, last) of a MarkdownLines.
struct MarkdownRange
{
    qsizetype first = 0;
    qsizetype last = 0;
};

/// What encloses the lines being parsed.
struct MarkdownContainer
{
    bool inQuote = false; ///< inside a block quote at any depth
    int listLevel = -1; ///< level of the innermost list item, -1 outside lists
    int listType = 0; ///< 1 bullets, 2 numbers, 0 outside lists
    int listStart = 0; ///< the innermost item's restart number, 0 to continue
    bool* labelPending = nullptr; ///< set while the innermost item has emitted no paragraph
};

/// A list marker at the start of a line's content.
struct MarkdownListMarker
{
    bool isItem = false;
    bool ordered = false;
    int number = 1; ///< the number of an ordered marker
    int contentOffset = 0; ///< characters from the marker to the item's content
    bool empty = false; ///< nothing but spaces follows the marker
};

/// The state of one Markdown read.
struct MarkdownReader
{
    explicit MarkdownReader(QString text);

    ImportedText result;
    QHash<QString, QString> definitions; ///< normalised link label to destination
    MarkdownLines lines;
    MarkdownInlineParser inlines;
};

// The syntax of single lines (MarkdownLineSyntax.cpp), each on a line without its line end.
qsizetype leadingSpaces(QStringView line);
bool isBlankLine(QStringView line);
int fenceLength(QStringView content, QChar* fenceChar);
int atxHeadingLevel(QStringView content, QString* text);
bool isThematicBreak(QStringView content);
MarkdownListMarker parseListMarker(QStringView content);
bool startsBlock(QStringView line);
QStringList splitTableRow(QStringView line);
QList<std::optional<int>> parseAlignmentRow(QStringView line);
bool parseLinkDefinition(QStringView line, QString* key, QString* destination);

/// Takes the link reference definitions out of the lines, outside fenced code.
void collectLinkDefinitions(MarkdownReader& reader);
/// Parses the lines of `range` as blocks and appends their paragraphs to `out`.
void parseMarkdownBlocks(MarkdownReader& reader, MarkdownRange range, MarkdownContainer container,
    QList<ImportedParagraph>& out, int depth);
/// Appends one paragraph with the container's quote style and list fields.
void emitParagraph(QList<ImportedRun> runs, const QString& styleName, const MarkdownContainer& container,
    QList<ImportedParagraph>& out);
/// Appends a pipe table whose header is line `headerIndex`; the index of the first line after it.
qsizetype parseMarkdownTable(MarkdownReader& reader, qsizetype headerIndex, qsizetype last,
    const MarkdownContainer& container, QList<ImportedParagraph>& out);
/// Adds the styles the paragraphs and table cells name, each (name, kind) once.
void registerUsedStyles(MarkdownReader& reader);

} // namespace qv::io
