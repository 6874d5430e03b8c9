// The import options as transforms of the imported-text model.

#include "io/textimport/model/ImportedText.h"
#include "io/textimport/model/TextImportCharacters.h"

namespace qv::io {

namespace {

/// Deepest table nesting that tablesToText still expands into text.
constexpr int kMaxTextTableDepth = 16;

/// Calls `visit` on the body paragraphs, every cell's paragraphs and every note's paragraphs.
template<typename Visit> void forEachParagraphList(ImportedText& text, const Visit& visit)
{
    // Nested tables are in the same flat list as the outer ones, so this loop reaches their cells
    // without recursion and visits each list once.
    visit(text.paragraphs);
    for (ImportedTable& table : text.tables) {
        for (ImportedRow& row : table.rows) {
            for (ImportedCell& cell : row.cells)
                visit(cell.paragraphs);
        }
    }
    for (ImportedNote& note : text.notes)
        visit(note.paragraphs);
}

// Carries no format, style, link or note, so mergeRuns can join separators made here with plain
// text beside them.
ImportedRun plainRun(const QString& text)
{
    ImportedRun run;
    run.text = text;
    return run;
}

/// The characters of a paragraph with its tabs turned into spaces.
QString flatParagraphText(const ImportedParagraph& paragraph)
{
    QString text;
    for (const ImportedRun& run : paragraph.runs)
        text += run.text;
    // A tab separates the cells of the outer row, so one left over from a nested table would look
    // like an additional column.
    text.replace(u'\t', u' ');
    return text;
}

/// Turns a table into one paragraph per row: cells joined by tabs, cell paragraphs by spaces.
class TableFlattener
{
public:
    // Only refers to the tables, which must stay unchanged while the flattener is in use.
    explicit TableFlattener(const QList<ImportedTable>& tables)
        : m_tables(tables)
    { }

    // Recurses through appendCell, which calls back with a greater depth for a table inside a
    // cell. The index must be valid; both callers check its upper bound first. A row with cells
    // "a", "" and "c" becomes "a", two tabs and "c", so an empty cell still keeps its column.
    QList<ImportedParagraph> rows(int tableIndex, int depth) const
    {
        QList<ImportedParagraph> out;
        for (const ImportedRow& row : m_tables.at(tableIndex).rows) {
            ImportedParagraph paragraph;
            for (qsizetype c = 0; c < row.cells.size(); ++c) {
                if (c > 0)
                    paragraph.runs.append(plainRun(QStringLiteral("\t")));
                appendCell(paragraph, row.cells.at(c), depth);
            }
            paragraph.mergeRuns();
            out.append(paragraph);
        }
        return out;
    }

    // Replaces each table paragraph by the paragraphs of its rows and copies the others. A table
    // paragraph disappears when its index is past the end or its table has no rows.
    QList<ImportedParagraph> rewrite(const QList<ImportedParagraph>& list) const
    {
        QList<ImportedParagraph> out;
        out.reserve(list.size());
        for (const ImportedParagraph& paragraph : list) {
            if (paragraph.tableIndex < 0) {
                out.append(paragraph);
                continue;
            }
            if (paragraph.tableIndex >= m_tables.size())
                continue;
            QList<ImportedParagraph> rowParagraphs = rows(paragraph.tableIndex, 0);
            if (rowParagraphs.isEmpty())
                continue;
            // The breaks belong before the table as a whole, so only the first row takes them
            // over.
            rowParagraphs.first().pageBreakBefore = paragraph.pageBreakBefore;
            rowParagraphs.first().columnBreakBefore = paragraph.columnBreakBefore;
            out.append(rowParagraphs);
        }
        return out;
    }

private:
    void appendCell(ImportedParagraph& paragraph, const ImportedCell& cell, int depth) const
    {
        for (qsizetype p = 0; p < cell.paragraphs.size(); ++p) {
            if (p > 0)
                paragraph.runs.append(plainRun(QStringLiteral(" ")));
            const ImportedParagraph& source = cell.paragraphs.at(p);
            if (source.tableIndex < 0) {
                // Direct text keeps its formats, links and note references; only nested tables are
                // reduced to plain text.
                paragraph.runs.append(source.runs);
                continue;
            }
            QStringList nestedText;
            // The limit also ends the recursion for a table that contains itself. Body tables
            // start at depth 0, so tables down to depth 16 are expanded, and one nested deeper
            // contributes empty text.
            if (source.tableIndex < m_tables.size() && depth < kMaxTextTableDepth) {
                for (const ImportedParagraph& nested : rows(source.tableIndex, depth + 1))
                    nestedText.append(flatParagraphText(nested));
            }
            paragraph.runs.append(plainRun(nestedText.join(u' ')));
        }
    }

    const QList<ImportedTable>& m_tables;
};

// Tells whether a quote after this character opens: after white space, an opening bracket, a dash,
// a slash or an opening quote. After a letter, digit or full stop it closes, which also gives the
// right apostrophe in "it's".
bool isOpeningQuoteContext(QChar previous)
{
    switch (previous.unicode()) {
    case u'(':
    case u'-':
    case u'/':
    case u'<':
    case u'[':
    case u'{':
    case 0x00AB:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x201C:
        return true;
    default:
        return previous.isSpace();
    }
}

bool hasStraightQuote(const ImportedParagraph& paragraph)
{
    for (const ImportedRun& run : paragraph.runs) {
        if (run.text.contains(u'"') || run.text.contains(u'\''))
            return true;
    }
    return false;
}

void curlQuotes(ImportedParagraph& paragraph)
{
    // Checked first so that text without quotes is not detached from a shared copy.
    if (paragraph.styleName == codeStyleName() || !hasStraightQuote(paragraph))
        return;
    // Carried across runs, so a quote at the start of a bold run is judged by the last character
    // of the run before it. Unset means the start of the paragraph, where a quote opens.
    std::optional<QChar> previous;
    for (ImportedRun& run : paragraph.runs) {
        if (run.characterStyle == codeStyleName()) {
            // Code text is left as it is but still counts as context: a quote directly after a
            // code run that ends in a letter is a closing one.
            if (!run.text.isEmpty())
                previous = run.text.back();
            continue;
        }
        for (QChar& c : run.text) {
            const bool opening = !previous || isOpeningQuoteContext(*previous);
            if (c == u'"')
                c = QChar(opening ? 0x201C : 0x201D);
            else if (c == u'\'')
                c = QChar(opening ? 0x2018 : 0x2019);
            // Stores the converted character. In a double quote followed by a single one at the
            // start of a paragraph, the second sees 0x201C and opens too; a straight quote is not
            // in the list of opening contexts.
            previous = c;
        }
    }
}

} // namespace

void ImportedText::dropNotes()
{
    if (notes.isEmpty())
        return;
    // Cleared before the walk, so that only the body and the cells are searched for references,
    // which would otherwise point at notes that are gone.
    notes.clear();
    forEachParagraphList(*this, [](QList<ImportedParagraph>& list) {
        for (ImportedParagraph& paragraph : list)
            paragraph.removeNoteReferences();
    });
}

void ImportedText::tablesToText()
{
    if (tables.isEmpty())
        return;
    // The flattener reads `tables` by reference, so the list may be cleared only after body and
    // notes are rewritten. Cells need no pass of their own, as their nested tables are expanded
    // along with the outer one.
    const TableFlattener flattener(tables);
    paragraphs = flattener.rewrite(paragraphs);
    for (ImportedNote& note : notes)
        note.paragraphs = flattener.rewrite(note.paragraphs);
    tables.clear();
}

// List type, level and start number are left alone, as are breaks and links. The style definitions
// in `styles` are not touched here; applyOptions clears them.
void ImportedText::stripFormatting()
{
    forEachParagraphList(*this, [](QList<ImportedParagraph>& list) {
        for (ImportedParagraph& paragraph : list) {
            paragraph.styleName.clear();
            paragraph.format = {};
            paragraph.listFormat.reset();
            for (ImportedRun& run : paragraph.runs) {
                run.format = {};
                run.characterStyle.clear();
            }
            // Runs that differed only in format or character style are now equal and can be
            // joined; differing links still keep them apart.
            paragraph.mergeRuns();
        }
    });
}

void ImportedText::applyTypographersQuotes()
{
    forEachParagraphList(*this, [](QList<ImportedParagraph>& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Checked through const access first, because `list[i]` detaches a shared list and
            // would copy it even where no quote needs changing.
            if (hasStraightQuote(list.at(i)))
                curlQuotes(list[i]);
        }
    });
}

void ImportedText::dropUnsupportedLinks()
{
    bool dropped = false;
    forEachParagraphList(*this, [&dropped](QList<ImportedParagraph>& list) {
        for (ImportedParagraph& paragraph : list) {
            bool changed = false;
            for (ImportedRun& run : paragraph.runs) {
                if (!run.hyperlink.isEmpty() && !isSupportedLinkAddress(run.hyperlink)) {
                    run.hyperlink.clear();
                    changed = true;
                }
            }
            // A run that lost its link may now equal its neighbour, so the two are joined.
            if (changed)
                paragraph.mergeRuns();
            dropped |= changed;
        }
    });
    // The flag gathers the result of all lists, so many dropped links still give one warning.
    if (dropped)
        addWarning(unsupportedLinkWarning());
}

// Notes go first, so their paragraphs need not be rewritten when tables become text. Tables are
// flattened before the formatting is stripped, so the cell runs that move into the body lose their
// formats as well.
void ImportedText::applyOptions(const TextImportOptions& options)
{
    if (!options.footnotes)
        dropNotes();
    if (options.tablesAsText)
        tablesToText();
    if (options.formatting == 1) {
        stripFormatting();
        // After stripping, no paragraph or run names a style, so the definitions have no use left.
        styles.clear();
    }
    if (options.smartQuotes)
        applyTypographersQuotes();
}

} // namespace qv::io
