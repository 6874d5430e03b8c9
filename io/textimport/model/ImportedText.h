#pragma once

// The imported-text model: what every text reader (plain text, Markdown, RTF, DOCX) produces and
// the conversion into a story fragment consumes. Readers know nothing of documents, the
// conversion nothing of file formats.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTypeInfo>
#include <QtGlobal>

#include <optional>

namespace qv::io {

/// Deepest list level of the model, counted from 0; readers and the conversion clamp to it.
inline constexpr int kMaxImportedListLevel = 8;

/// Direct character formatting; an unset field means the file does not say.
struct ImportedCharFormat
{
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<int> position; ///< 0 normal, 1 superscript, 2 subscript
    std::optional<QString> fontFamily;
    std::optional<double> size; ///< points
    /// Text colour 0xRRGGBB. Bits above the lower 24 are ignored, so an opaque ARGB value
    /// (0xFFRRGGBB) means the same colour.
    std::optional<quint32> color;
    std::optional<int> caps; ///< 0 normal, 1 all capitals, 2 small capitals
    std::optional<QString> language; ///< language tag such as "en-US"

    /// Every field set in `other` overwrites the same field here.
    void mergeFrom(const ImportedCharFormat& other);

    /// Field by field; unset equals only unset, doubles by value (a NaN equals nothing).
    friend bool operator==(const ImportedCharFormat&, const ImportedCharFormat&) = default;
};

/// One tab stop.
struct ImportedTab
{
    double position = 0; ///< points
    int alignment = 0; ///< 0 left, 1 centre, 2 right, 3 decimal
    QString leader; ///< fill characters, empty for none

    /// Member-wise comparison.
    friend bool operator==(const ImportedTab&, const ImportedTab&) = default;
};

/// Line spacing of a paragraph.
struct ImportedLineSpacing
{
    int rule = 0; ///< 0 a multiple of single spacing, 1 at least, 2 exactly
    double value = 0; ///< the multiple for rule 0, points otherwise

    /// Member-wise comparison.
    friend bool operator==(const ImportedLineSpacing&, const ImportedLineSpacing&) = default;
};

/// Direct paragraph formatting; lengths in points, an unset field means the file does not say.
struct ImportedParaFormat
{
    std::optional<int> alignment; ///< 0 left, 1 centred, 2 right, 3 justified
    std::optional<double> leftIndent;
    std::optional<double> rightIndent;
    std::optional<double> firstLineIndent;
    std::optional<double> spaceBefore;
    std::optional<double> spaceAfter;
    std::optional<QList<ImportedTab>> tabs;
    std::optional<ImportedLineSpacing> lineSpacing;

    /// Every field set in `other` overwrites the same field here (a tab list as a whole).
    void mergeFrom(const ImportedParaFormat& other);

    /// Field by field, as for the character format.
    friend bool operator==(const ImportedParaFormat&, const ImportedParaFormat&) = default;
};

/// The marker of one list level.
struct ImportedListFormat
{
    /// 0 arabic, 1 arabic with leading zero, 2 lower-case letters, 3 upper-case letters,
    /// 4 lower-case roman, 5 upper-case roman; any other value: no number style given.
    int numberStyle = -1;
    QString prefix; ///< text before the number
    QString suffix; ///< text after the number
    QString bulletChar; ///< the bullet character(s)
    QString bulletFont; ///< font family of the bullet; empty: not given
    int markerAlignment = 0; ///< 0 left, 1 centre, 2 right
    QString textAfter; ///< between marker and text; a single tab is a tab character

    /// Member-wise comparison.
    friend bool operator==(const ImportedListFormat&, const ImportedListFormat&) = default;
};

/// A stretch of text with one formatting, or the reference mark of a note.
struct ImportedRun
{
    QString text;
    ImportedCharFormat format;
    QString characterStyle; ///< character style name; "" none
    QString hyperlink; ///< link target; "" no link
    int noteIndex = -1; ///< 0 or more: the reference mark of `notes[noteIndex]`, whose text is ignored

    /// Member-wise comparison.
    friend bool operator==(const ImportedRun&, const ImportedRun&) = default;
};

/// One paragraph, or the place of a table.
struct ImportedParagraph
{
    QList<ImportedRun> runs; ///< the text; the paragraph break itself is not stored
    QString styleName; ///< paragraph style name; "" none
    ImportedParaFormat format;
    int listType = 0; ///< 0 no list, 1 bulleted, 2 numbered
    int listLevel = 0; ///< 0 .. kMaxImportedListLevel
    bool listContinuation = false; ///< continues a list item without a marker of its own
    int listStart = 0; ///< above 0: the numbering restarts at this number here
    std::optional<ImportedListFormat> listFormat; ///< the marker of this paragraph's level
    bool pageBreakBefore = false;
    bool columnBreakBefore = false;
    int tableIndex = -1; ///< 0 or more: stands for `tables[tableIndex]`; its runs are ignored

    /// Joins neighbouring runs of equal format, style and link; note references stay apart.
    void mergeRuns();
    /// Removes every note reference, keeping the order of the other runs.
    void removeNoteReferences();

    /// Member-wise comparison.
    friend bool operator==(const ImportedParagraph&, const ImportedParagraph&) = default;
};

/// A paragraph or character style the file defines.
struct ImportedStyle
{
    QString name; ///< a style without a name is ignored by the conversion
    quint8 kind = 0; ///< 0 paragraph style, 1 character style
    QString basedOn; ///< parent of the same kind; "" none
    QString nextStyle; ///< paragraph style of the following paragraph; "" none
    ImportedCharFormat charFormat; ///< complete character format, inherited values included
    ImportedParaFormat paraFormat; ///< complete paragraph format, inherited values included
    int listType = 0; ///< as in a paragraph
    std::optional<ImportedListFormat> listFormat;
    int listLevel = 0; ///< 0 .. kMaxImportedListLevel
    bool hasOwnFormats = false; ///< the two fields below are filled
    ImportedCharFormat ownCharFormat; ///< only what the style sets beyond its parent
    ImportedParaFormat ownParaFormat; ///< only what the style sets beyond its parent

    /// Member-wise comparison.
    friend bool operator==(const ImportedStyle&, const ImportedStyle&) = default;
};

/// A footnote or endnote.
struct ImportedNote
{
    QList<ImportedParagraph> paragraphs;
    bool endnote = false; ///< the file marked it as an endnote

    /// Member-wise comparison.
    friend bool operator==(const ImportedNote&, const ImportedNote&) = default;
};

/// One table cell.
struct ImportedCell
{
    QList<ImportedParagraph> paragraphs; ///< a table paragraph here places a nested table
    int column = 0; ///< grid column of the left edge, from 0
    int colSpan = 1;
    int rowSpan = 1;

    /// Member-wise comparison.
    friend bool operator==(const ImportedCell&, const ImportedCell&) = default;
};

/// One table row.
struct ImportedRow
{
    QList<ImportedCell> cells;

    /// Member-wise comparison.
    friend bool operator==(const ImportedRow&, const ImportedRow&) = default;
};

/// A table of the file.
struct ImportedTable
{
    QList<ImportedRow> rows;
    int columns = 0; ///< the column count the file declares
    QList<double> columnWidths; ///< points; may be empty or of another length than the grid
    int headerRows = 0;

    /// Member-wise comparison.
    friend bool operator==(const ImportedTable&, const ImportedTable&) = default;
};

/// The options of placing a text file.
struct TextImportOptions
{
    int formatting = 0; ///< 0 preserve styles and formatting, 1 remove them
    bool tablesAsText = false; ///< tables become paragraphs of tab-separated text
    bool smartQuotes = false; ///< straight quotes become typographer's quotes
    bool footnotes = true; ///< footnotes and endnotes are kept
    QString encoding; ///< plain text and Markdown: encoding name; empty means detect
    int paragraphs = 0; ///< plain text: 0 every line is a paragraph, 1 blank lines separate them
    bool stripExtraSpaces = false; ///< plain text: runs of spaces and tabs become one space
};

/// The result of a text reader.
struct ImportedText
{
    bool ok = false; ///< the reader produced text; when false only `error` counts
    QString error; ///< why reading failed
    QList<ImportedParagraph> paragraphs; ///< the body text
    QList<ImportedTable> tables; ///< every table, nested ones too; paragraphs refer to them by index
    QList<ImportedNote> notes; ///< runs refer to them by index
    QList<ImportedStyle> styles; ///< paragraph and character styles of the file
    QStringList warnings; ///< user-facing texts, each at most once
    QString formatName; ///< "Plain text", "Markdown", "RTF" or "DOCX"
    QString encoding; ///< the character encoding used (plain text and Markdown)

    /// Every field back to its default.
    void reset() { *this = ImportedText {}; }
    /// Adds a warning unless it is empty or already listed.
    void addWarning(const QString& text);
    /// The first style of that kind and exact name; null when none.
    const ImportedStyle* findStyle(const QString& name, int kind) const;

    /// Empties the notes and removes their references.
    void dropNotes();
    /// Replaces every table by paragraphs of tab-separated text.
    void tablesToText();
    /// Clears styles, formats and list markers everywhere; lists, breaks, links and notes stay.
    void stripFormatting();
    /// Straight quotes become typographer's quotes, except in text styled "Code".
    void applyTypographersQuotes();
    /// Clears every link whose address isSupportedLinkAddress refuses, in the body, the cells and
    /// the notes, with unsupportedLinkWarning once; their text stays. Every reader ends with it, so
    /// no such link leaves a reader.
    void dropUnsupportedLinks();
    /// Applies the transforms the options ask for, in a fixed order; applying twice changes nothing more.
    void applyOptions(const TextImportOptions& options);

    /// Member-wise comparison.
    friend bool operator==(const ImportedText&, const ImportedText&) = default;
};

/// A default paragraph holding `text` as one plain run (none when empty).
ImportedParagraph makeParagraph(const QString& text, bool pageBreakBefore);

/// The spelling under which a word processor shows one of its built-in style names ("heading 2"
/// becomes "Heading 2"); other names come back with their white space simplified.
QString builtinStyleDisplayName(const QString& name);

/// Whether a link target from a file may become a hyperlink: an http, https or mailto address
/// or an anchor inside the document ("#name"). Others could run code or reach local files.
bool isSupportedLinkAddress(const QString& target);
/// The warning given once when links with other addresses were dropped.
QString unsupportedLinkWarning();

} // namespace qv::io

// Every record holds only Qt containers, strings and plain values, none of which points into
// itself, so lists of them may grow by moving their bytes (long texts make long lists).
Q_DECLARE_TYPEINFO(qv::io::ImportedTab, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedRun, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedParagraph, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedStyle, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedNote, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedCell, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qv::io::ImportedTable, Q_RELOCATABLE_TYPE);
