/*
 * Turns the bytes of a Markdown file into an ImportedText. The bytes are decoded and split into
 * lines, link definitions are taken out, and the blocks are then parsed into paragraphs and
 * tables. One MarkdownReader carries the lines, definitions and result through these steps. Styles
 * are registered last, because they are found by walking the finished paragraphs and table cells.
 */
#include "io/textimport/markdown/MarkdownReader.h"

#include "io/textimport/markdown/MarkdownReader_p.h"
#include "io/textimport/decoding/TextDecoding.h"

#include <array>

namespace qv::io {

namespace {

/// Font sizes of the heading levels 1 to 6, in points.
constexpr std::array<double, 6> kHeadingSizes { 24, 18, 14, 12, 11, 10 };
/// Left indent of a block quote, in points.
constexpr double kQuoteIndent = 18;

const QString& headingPrefix()
{
    static const QString prefix = QStringLiteral("Heading ");
    return prefix;
}

/// Adds the style a name stands for, unless the text has it already.
void ensureMarkdownStyle(MarkdownReader& reader, const QString& name, int kind)
{
    // The lookup keeps each pair of name and kind unique; kind 0 is used for paragraph styles and
    // 1 for character styles.
    if (name.isEmpty() || reader.result.findStyle(name, kind))
        return;
    ImportedStyle style;
    style.name = name;
    style.kind = quint8(kind);
    if (name.startsWith(headingPrefix())) {
        // The clamp keeps the table index valid even when no number follows the prefix, as toInt()
        // then gives 0. "Heading 3" takes entry 2, 14 points.
        const int level = std::clamp(name.sliced(headingPrefix().size()).toInt(), 1, 6);
        style.charFormat.bold = true;
        style.charFormat.size = kHeadingSizes[size_t(level - 1)];
    } else if (name == QLatin1String("Code")) {
        style.charFormat.fontFamily = QStringLiteral("Courier New");
    } else if (name == QLatin1String("Quote")) {
        style.charFormat.italic = true;
        style.paraFormat.leftIndent = kQuoteIndent;
    }
    reader.result.styles.append(style);
}

void registerParagraphStyles(MarkdownReader& reader, const ImportedParagraph& paragraph)
{
    ensureMarkdownStyle(reader, paragraph.styleName, 0);
    for (const ImportedRun& run : paragraph.runs)
        ensureMarkdownStyle(reader, run.characterStyle, 1);
}

} // namespace

// The inline parser keeps pointers to this reader's own `definitions` and `result`, so the reader
// must stay in place while it is parsing.
MarkdownReader::MarkdownReader(QString text)
    : lines(std::move(text))
    , inlines(&definitions, &result)
{ }

void registerUsedStyles(MarkdownReader& reader)
{
    for (const ImportedParagraph& paragraph : std::as_const(reader.result.paragraphs))
        registerParagraphStyles(reader, paragraph);
    for (const ImportedTable& table : std::as_const(reader.result.tables)) {
        for (const ImportedRow& row : table.rows) {
            for (const ImportedCell& cell : row.cells) {
                for (const ImportedParagraph& paragraph : cell.paragraphs)
                    registerParagraphStyles(reader, paragraph);
            }
        }
    }
}

ImportedText readMarkdown(const QByteArray& bytes, const TextImportOptions& options)
{
    DecodedText decoded = decodeText(bytes, options.encoding);
    MarkdownReader reader(std::move(decoded.text));
    reader.result.formatName = QStringLiteral("Markdown");
    reader.result.encoding = decoded.encoding;
    reader.result.addWarning(decoded.warning);
    reader.result.ok = true;

    collectLinkDefinitions(reader);
    parseMarkdownBlocks(
        reader, { 0, reader.lines.size() }, MarkdownContainer {}, reader.result.paragraphs, 0);
    registerUsedStyles(reader);
    reader.result.dropUnsupportedLinks();
    // A member of a local object is not moved implicitly on return; without std::move it would be
    // copied.
    return std::move(reader.result);
}

} // namespace qv::io
