#pragma once

// The state of one Word (DOCX) import, shared by the readers of its parts: the package, the
// result being filled, styles, numbering, theme, notes, and the rules by which WordprocessingML
// elements and attributes are recognised in a namespace-aware stream reader.

#include "io/docx/DocxReader.h"
#include "io/textimport/model/ImportedText.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class QXmlStreamReader;

namespace qv::io {

class ZipArchive;

/// Most styles one import keeps; further ones are skipped.
inline constexpr qsizetype kMaxDocxStyles = 50000;
/// Most relationships read from one part.
inline constexpr qsizetype kMaxDocxRelationships = 100000;
/// Most colour-scheme slots of a theme.
inline constexpr qsizetype kMaxDocxThemeColors = 64;
/// Most footnotes, and most endnotes, one import keeps.
inline constexpr qsizetype kMaxDocxNotes = 100000;
/// Most num and abstractNum definitions kept each.
inline constexpr qsizetype kMaxDocxNumberings = 50000;
/// List levels of a numbering definition (0 to 8).
inline constexpr int kDocxListLevels = 9;
/// Longest based-on chain followed: deeper chains are damaged or hostile.
inline constexpr int kMaxDocxStyleChain = 32;
/// Highest start number of a list level.
inline constexpr int kMaxDocxListStart = 1000000;
/// Longest prefix or suffix text of a list label.
inline constexpr qsizetype kMaxDocxLabelText = 32;
/// Characters of a bullet's level text that are kept.
inline constexpr qsizetype kMaxDocxBulletText = 4;

/// A relationship of a package part, keyed by its id.
struct DocxRelationship
{
    QString type; ///< the Type attribute
    QString target; ///< the Target attribute
    bool external = false; ///< TargetMode "External" in any letter case
};

/// What one paragraph properties element (pPr) says.
struct DocxParaProps
{
    ImportedParaFormat format;
    QString styleId; ///< pStyle; empty when absent
    int numId = -1; ///< numPr/numId; -1 when absent
    int ilvl = -1; ///< numPr/ilvl, 0 to 8; -1 when absent
    bool pageBreakBefore = false;
};

/// One style of the styles part.
struct DocxStyle
{
    QString id;
    QString name; ///< display form
    QString basedOn; ///< style id
    QString next; ///< style id
    bool isCharacter = false;
    bool isParagraph = false;
    ImportedCharFormat runProps;
    DocxParaProps paraProps;
};

/// One level of a numbering definition.
struct DocxListLevel
{
    QString numFmt;
    int start = 1; ///< 0 to 1,000,000
    QString lvlText;
    QString lvlJc;
    QString suff = QStringLiteral("tab");
    QString font; ///< font family of the level's run properties
};

/// Levels of one numbering definition by level number.
using DocxLevelTable = QHash<int, DocxListLevel>;

/// Deepest nesting of containers, paragraphs and tables followed; deeper content is skipped.
inline constexpr int kMaxDocxDepth = 64;
/// Most tables one import keeps.
inline constexpr qsizetype kMaxDocxTables = 100000;
/// Most grid widths of a table, and the widest cell span.
inline constexpr int kMaxDocxGridColumns = 1000;

/// The paragraph element being read.
struct ParagraphBuilder
{
    ImportedParagraph paragraph;
    QList<ImportedParagraph>* container = nullptr; ///< the body's, a cell's or a note's paragraphs
    bool split = false; ///< a break already emitted an earlier piece of this paragraph
    bool propsApplied = false; ///< style, format and list were given to the paragraph

    /// Adds text, joined to the last run when that has the same format, style and link.
    void appendText(const QString& text, const ImportedCharFormat& format, const QString& characterStyle,
        const QString& link);
    /// A page (true) or column break: what came before becomes a paragraph of its own.
    void breakParagraph(bool isPage);
};

/// What one cell properties element (tcPr) says.
struct DocxCellProps
{
    int gridSpan = 1;
    bool vMerge = false;
    bool vMergeRestart = false;
};

/// The table element being read.
struct DocxTableBuilder
{
    ImportedTable table;
    QList<bool> headerFlags; ///< one per row read: the row repeats as a header
    QHash<int, std::pair<qsizetype, qsizetype>> openMerges; ///< grid column to (row, cell) starting a merge
};

/// The state of one DOCX import; lives on the stack of the import.
class DocxPackageReader
{
public:
    DocxPackageReader(const ZipArchive& package, ImportedText& result);

    const ZipArchive& archive;
    ImportedText& out;
    QXmlStreamReader* xml = nullptr; ///< reader of the part being read; none between parts

    QHash<QString, DocxStyle> styles;
    QString defaultParagraphStyleId;
    ImportedCharFormat defaultRunProps;
    DocxParaProps defaultParaProps;
    QSet<QString> usedParagraphStyles;
    QSet<QString> usedCharacterStyles;

    QHash<int, int> numToAbstract; ///< numId to abstractNumId (-1 when the num names none)
    QHash<int, DocxLevelTable> abstractLevels; ///< abstractNumId to its levels
    QHash<int, DocxLevelTable> overrideLevels; ///< numId to its overriding levels
    QHash<int, QHash<int, int>> startOverrides; ///< numId to level to start
    QHash<int, std::array<bool, kDocxListLevels>> listCounters; ///< numId: which levels have started

    QString majorFont;
    QString minorFont;
    QHash<QString, quint32> themeColors; ///< slot name (dk1, accent1 ...) to 0xRRGGBB
    QHash<QString, DocxRelationship> relationships; ///< of the part being read
    QHash<int, QList<ImportedParagraph>> footnotes;
    QHash<int, QList<ImportedParagraph>> endnotes;
    bool inNote = false;
    qsizetype footnoteReferences = 0; ///< notes imported through references, to cap copies
    qsizetype endnoteReferences = 0;
    qint64 cellsRead = 0; ///< table cells of the whole import, nested ones included
    QSet<QString> readMembers; ///< members read so far: each is read once
    qint64 inflatedBytes = 0; ///< bytes all parts read so far decompressed to
    bool pendingPageBreak = false;
    bool pendingColumnBreak = false;

    // Recognition of the current element of `xml`.

    /// The first attribute of that local name without a namespace or in WordprocessingML.
    QString attribute(QStringView name) const;
    /// Whether the current element is the WordprocessingML element of that local name.
    bool isWordElement(QStringView name) const;
    /// Whether the current element is a markup-compatibility block (any namespace).
    bool isAlternateContent() const;

    // Properties.

    /// The on/off value of the current element: off only for "0", "false" and "off".
    bool readOnOff() const;
    /// Reads the children of the current pPr.
    void readParagraphProps(DocxParaProps& props);
    /// Reads the children of the current rPr; rStyle and vanish go to the outputs when given.
    void readRunProps(ImportedCharFormat& format, QString* styleIdOut, bool* hiddenOut);
    /// A theme colour (0xFFRRGGBB) with its tint and shade (hexadecimal texts) applied.
    std::optional<quint32> themeColor(const QString& name, const QString& tint, const QString& shade) const;
    /// Gives the builder's paragraph its style name, format, page break and list fields.
    void applyParagraphProps(ParagraphBuilder& builder, const DocxParaProps& props);
    /// One used style with its based-on chain resolved.
    ImportedStyle importedStyle(const QString& styleId, bool isCharacter) const;

    // Body and tables.

    /// Reads the children of the current element as block content into `container`.
    void readBlocks(QList<ImportedParagraph>& container, int depth, DocxCellProps* cellProps);
    /// Reads the children of the current element as the content of the builder's paragraph.
    void readParagraphContent(ParagraphBuilder& builder, const QString& link, int depth, bool topLevel);
    /// Reads the current run element.
    void readRun(ParagraphBuilder& builder, const QString& link);
    /// Reads the current table element; the table goes to the result, its anchor to `container`.
    void readTable(QList<ImportedParagraph>& container, int depth);
    /// Reads the children of a table (or of a container inside it).
    void readTableContent(DocxTableBuilder& builder, int depth);
    /// Reads the children of a row; `gridColumn` is the row's next free grid column.
    void readRow(DocxTableBuilder& builder, ImportedRow& row, int& gridColumn, bool& isHeader, int depth);
    /// Reads the children of the current tcPr.
    void readCellProps(DocxCellProps& props);

    // Package parts.

    /// Reads the whole package into `out`: main part, theme, styles, numbering, notes, body, styles.
    void read();
    /// Reads a notes part with `elementName` ("footnote" or "endnote") notes into `table`.
    void readNotes(const QByteArray& part, const QHash<QString, DocxRelationship>& partRelationships,
        QStringView elementName, QHash<int, QList<ImportedParagraph>>& table);

    /// The relationships part of `partPath`: "word/document.xml" has "word/_rels/document.xml.rels".
    static QString relationshipsPathFor(const QString& partPath);
    /// The member a relationship target names, from `baseFolder` (no trailing slash; empty for the
    /// root); a leading slash starts at the root, and steps above the root are dropped.
    static QString resolvePartPath(const QString& baseFolder, const QString& target);
    /// The relationships of a relationships part; empty when it is missing or unreadable.
    static QHash<QString, DocxRelationship> readRelationships(const ZipArchive& package, const QString& path);
    /// Reads the theme's Latin major and minor fonts and its colour scheme.
    void readTheme(const QByteArray& part);
    /// Reads the document defaults and the styles of a styles part.
    void readStyles(const QByteArray& part);
    /// Appends the used styles of one kind, with their parents (and next styles), sorted by id.
    void emitStyles(bool character);

    // Numbering.

    /// Reads a numbering part into the numbering tables; damaged XML ends it silently.
    void readNumbering(const QByteArray& part);
    /// Reads the current lvl element into `levels`, under its own ilvl.
    void readListLevel(DocxLevelTable& levels);
    /// The level definition that applies to (numId, ilvl), if any.
    std::optional<DocxListLevel> levelFor(int numId, int ilvl) const;
    /// 0 no list, 1 bulleted, 2 numbered.
    int listKind(int numId, int ilvl) const;
    /// The marker of (numId, ilvl), if a level applies.
    std::optional<ImportedListFormat> listFormat(int numId, int ilvl) const;

private:
    void readIndents(ImportedParaFormat& format) const;
    void readSpacing(ImportedParaFormat& format) const;
    void readTabs(ImportedParaFormat& format);
    void readNumberingReference(DocxParaProps& props);
    void readRunColor(ImportedCharFormat& format);
    /// The font family an rFonts element chooses: explicit names before theme fonts.
    QString runFontFamily() const;
    void readNumberingInstance();
    /// A member the import has not read yet, within the budget of inflated bytes; empty otherwise.
    QByteArray readPartOnce(const QString& path, bool* ok, QString* error = nullptr);
    /// The path of an auxiliary part: from the main part's relationships, else its usual name.
    QString auxiliaryPartPath(const QHash<QString, DocxRelationship>& mainRelationships, const QString& baseFolder,
        QStringView typeSuffix, const QString& defaultName) const;
    void readAuxiliaryParts(const QHash<QString, DocxRelationship>& mainRelationships, const QString& baseFolder);
    void readMainPart(const QByteArray& part);
    void readNote(QHash<int, QList<ImportedParagraph>>& table);
    void readDocDefaults();
    void readStyle();
    void readParagraph(QList<ImportedParagraph>& container, int depth);
    /// Reads the Fallback children of the current AlternateContent with `read`, skipping the others.
    template<typename Read>
    void readFallbacks(Read read);
    QString hyperlinkTarget();
    void appendSymbol(ParagraphBuilder& builder, const ImportedCharFormat& format, const QString& characterStyle,
        const QString& link);
    void appendNoteReference(ParagraphBuilder& builder, bool endnote);
    void readCell(DocxTableBuilder& builder, ImportedRow& row, int& gridColumn, int depth);
    void readGrid(DocxTableBuilder& builder);
    void readAbstractNumbering();
    /// Style ids from `styleId` up its based-on chain, the root first.
    QList<const DocxStyle*> styleChain(const QString& styleId) const;
    void startListItem(ImportedParagraph& paragraph, int numId, int level);
};

/// A decimal integer; 0 for text that is no number.
int docxInteger(const QString& text);
/// A length in twips as points; 0 for text that is no number.
double docxTwips(const QString& text);
/// Exactly six hexadecimal digits as 0xRRGGBB.
std::optional<quint32> docxHexColor(const QString& text);

} // namespace qv::io
