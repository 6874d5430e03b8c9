#pragma once

// The RTF parser: its group stack, text targets, tables of fonts, colours, styles and lists, and
// the handlers of the control words. One parser reads one file.

#include "io/textimport/model/ImportedText.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace qv::io {

/// Deepest nesting of tables kept; a deeper \itap counts as this depth.
inline constexpr int kMaxRtfTableDepth = 8;

/// Where the text of a group goes.
enum class RtfDestination : quint8 {
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleEntry,
    ListText,
    FieldInstruction,
    ParagraphNumbering,
    ListTable,
    LevelText,
    ListOverrideTable,
};

/// The control words the reader knows; words that share an id mean the same.
enum class RtfWord : quint8 {
    Unknown,
    // breaks
    Par,
    Sect,
    Page,
    Column,
    // single characters
    Line,
    Tab,
    Emdash,
    Endash,
    Emspace,
    Enspace,
    Qmspace,
    Bullet,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Zwj,
    Zwnj,
    Ltrmark,
    Rtlmark,
    NoteMark,
    // character formatting
    B,
    I,
    Strike,
    Striked,
    Ulnone,
    Super,
    Sub,
    Nosupersub,
    F,
    Fs,
    Cf,
    Cs,
    Plain,
    V,
    Deleted,
    Caps,
    Scaps,
    Lang,
    // paragraph formatting
    Pard,
    S,
    Ql,
    Qr,
    Qc,
    Qj,
    Qd,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Intbl,
    Pagebb,
    Ilvl,
    Ls,
    Itap,
    Sl,
    Slmult,
    // tab stops
    Tx,
    Tqr,
    Tqc,
    Tqdec,
    Tldot,
    Tlhyph,
    Tlul,
    Tlmdot,
    // paragraph borders
    Border,
    // tables
    Cell,
    Row,
    Nestcell,
    Nestrow,
    Trowd,
    Cellx,
    Trleft,
    Clmgf,
    Clmrg,
    Clvmgf,
    Clvmrg,
    Nesttableprops,
    // document, code pages, Unicode
    Ansicpg,
    Deff,
    Uc,
    U,
    Mac,
    Pc,
    Pca,
    Ansi,
    Bin,
    Fcharset,
    Cpg,
    // colour table
    Red,
    Green,
    Blue,
    // style sheet
    Sbasedon,
    Ds,
    Snext,
    // notes
    Footnote,
    Ftnalt,
    // old paragraph numbering
    Pnlvlblt,
    PnNumbers,
    Pn,
    Pntext,
    // lists
    Listtable,
    List,
    Listlevel,
    Levelnfc,
    Levelstartat,
    Leveljc,
    Levelfollow,
    Leveltext,
    Listid,
    Listoverridetable,
    Listoverride,
    Listtext,
    // destinations
    Fonttbl,
    Colortbl,
    Stylesheet,
    Field,
    Fldinst,
    Fldrslt,
    Upr,
    Ud,
    Shppict,
    Picture,
    Drawing,
    Equation,
    SkippedDestination,
};

/// The control word's id; Unknown when the table lacks it.
RtfWord rtfControlWord(const QByteArray& letters);

/// Character formatting of a group.
struct RtfCharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool deleted = false;
    int vertical = 0; ///< 0 normal, 1 superscript, 2 subscript
    int font = -1;
    int size = 24; ///< half points
    int color = 0; ///< colour-table index
    int charStyle = -1;
    int caps = 0; ///< 0 none, 1 all capitals, 2 small capitals
    int language = -1; ///< Windows language id
};

/// Paragraph formatting of a group; lengths in twips.
struct RtfParaState
{
    int alignment = 0; ///< 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int style = -1;
    bool inTable = false;
    bool pageBreakBefore = false;
    int listLevel = 0;
    int listOverride = -1;
    int tableDepth = 1;
    QList<ImportedTab> tabs;
    int pendingTabKind = 0;
    QString pendingLeader;
    int lineSpacing = 0; ///< twips; negative means exactly
    int lineSpacingMultiple = 0;
};

/// The state of one open group; closing the group restores the enclosing one.
struct RtfGroupState
{
    RtfDestination destination = RtfDestination::Text;
    RtfCharState charState;
    RtfParaState paraState;
    int ucCount = 1;
    QString hyperlink;
    bool endsFootnote = false;
    bool endsField = false;
    bool endsFieldInstruction = false;
    bool endsStyleEntry = false;
    bool endsListText = false;
    bool inUpr = false;
    RtfDestination destinationBeforeUpr = RtfDestination::Text;
    bool endsLevelText = false;
    bool nestTableProps = false;
};

/// One font-table entry.
struct RtfFont
{
    QString name;
    int charset = -1;
    int codePage = -1;
};

/// One colour-table entry; unset for the automatic colour.
struct RtfColor
{
    quint32 value = 0; ///< 0xFFRRGGBB
    bool set = false;
};

/// One style-sheet entry.
struct RtfStyleEntry
{
    QString name;
    bool isCharacter = false;
    bool isOther = false; ///< a section or table style
    int basedOn = -1;
    int next = -1;
    RtfCharState charState;
    RtfParaState paraState;
};

/// One level of a list-table entry.
struct RtfListLevel
{
    int format = 0;
    int startAt = 1;
    int alignment = 0;
    int follow = 0;
    int font = -1;
    QString text;
};

/// One list-table entry.
struct RtfList
{
    int listId = 0;
    QList<RtfListLevel> levels;
};

/// A run of the paragraph being built.
struct RtfRun
{
    QString text;
    RtfCharState format; ///< hidden and deleted text never becomes a run
    QString hyperlink;
    int noteIndex = -1;
};

/// Cell definition of a row: its right boundary in twips and its merge flags.
struct RtfCellDef
{
    int right = 0;
    bool mergeFirst = false;
    bool mergeNext = false;
    bool vMergeFirst = false;
    bool vMergeNext = false;
};

/// A finished table row.
struct RtfRow
{
    QList<RtfCellDef> cellDefs;
    QList<QList<ImportedParagraph>> cells;
    int rowLeft = 0;
};

/// One open table of a text target.
struct RtfTableLevel
{
    QList<RtfCellDef> cellDefs;
    RtfCellDef pendingCellDef;
    int rowLeft = 0;
    QList<ImportedParagraph> cellParagraphs;
    QList<QList<ImportedParagraph>> rowCells;
    QList<RtfRow> rows;
};

/// Where finished paragraphs go: the story, or an open footnote.
struct RtfTextTarget
{
    QList<ImportedParagraph> noteParagraphs; ///< a footnote's own paragraphs
    QList<RtfRun> pendingRuns;
    RtfParaState paraState;
    bool pageBreakPending = false;
    bool columnBreakPending = false;
    int listTextKind = 0;
    bool listTextSeen = false;
    std::vector<RtfTableLevel> tableLevels;
    int noteIndex = -1; ///< -1 for the story
};

/// The table of one file's rows as imported text.
ImportedTable buildImportedTable(const QList<RtfRow>& rows);
/// The language tag of a Windows language id; "?" when unknown, "" for 1024.
QString rtfLanguageTag(int languageId);
/// Tab stops by position; equal positions keep their order.
QList<ImportedTab> rtfSortedTabs(QList<ImportedTab> tabs);
/// The line spacing a paragraph state gives; none for "sl" 0.
std::optional<ImportedLineSpacing> rtfLineSpacing(const RtfParaState& state);

class RtfParser
{
public:
    explicit RtfParser(ImportedText& out);

    /// Reads the file from its signature on, then ends the document.
    void parse(const QByteArray& rtf);

private:
    // tokens, groups and destinations
    qsizetype readControlWord(const char* data, qsizetype size, qsizetype pos);
    qsizetype readHexByte(const char* data, qsizetype size, qsizetype pos);
    void controlSymbol(char symbol);
    void controlWord(const QByteArray& word, int param, bool hasParam);
    bool everywhereWord(RtfWord id, int param);
    bool skippingWord(RtfWord id);
    void destinationWord(RtfWord id, const QByteArray& word, int param, bool hasParam, bool starred);
    bool textWord(RtfWord id, int param);
    void fontTableWord(RtfWord id, int param, bool starred);
    void openGroup();
    void closeGroup();
    void runGroupEndActions();
    void addByte(int byte);
    void addChar(char16_t unit);
    void flushBytes();
    void deliverText(const QString& text);
    void fontTableText(const QString& text);
    int codePageOfByte();
    void storeFont();
    RtfGroupState& top() { return groups.back(); }
    RtfTextTarget& target() { return targets.back(); }
    QList<ImportedParagraph>& paragraphsOf(RtfTextTarget& textTarget);
    void setSkip() { top().destination = RtfDestination::Skip; }

    // formatting
    RtfCharState plainCharState() const;
    bool applyFormatting(RtfWord id, const QByteArray& word, int param, bool hasParam, RtfGroupState& state);
    bool applyCharWord(RtfWord id, const QByteArray& word, int param, bool hasParam, RtfCharState& state);
    bool applyParaWord(RtfWord id, int param, bool hasParam, RtfParaState& state);
    bool specialChar(RtfWord id);
    bool breakWord(RtfWord id);
    void appendText(const QString& text);
    void endParagraph() { endParagraphWith(top().paraState); }
    void endParagraphWith(const RtfParaState& state);
    ImportedParagraph makeParagraph(const RtfParaState& state);
    ImportedParaFormat paraFormatDelta(const RtfParaState& para, const RtfParaState& base) const;
    ImportedCharFormat charPropsDelta(const RtfCharState& run, const RtfCharState& base) const;
    ImportedCharFormat charPropsOf(const RtfCharState& state) const;
    QString fontName(int font) const;
    std::optional<quint32> colorAt(int index) const;

    // tables
    bool tableWord(RtfWord id, int param);
    RtfTableLevel& tableLevel(int depth);
    RtfTableLevel& tableForRowDefinition();
    void endCell(int depth);
    void endRow(int depth);
    void closeTableLevel();
    void closeAllTables();
    void flushParagraph();

    // fields, notes, lists, styles, colours
    void parseFieldInstruction();
    void beginFootnote();
    void endFootnote();
    void listTableWord(RtfWord id, int param, bool starred);
    void listOverrideWord(RtfWord id, int param, bool starred);
    void paragraphNumberingWord(RtfWord id);
    bool styleWord(RtfWord id, int param);
    void storeStyleEntry();
    void storeLevelText();
    void classifyListText();
    void closeList();
    void applyListMembership(const RtfParaState& state, ImportedParagraph& paragraph);
    ImportedListFormat listLevelFormat(const RtfListLevel& level, int levelNumber) const;
    void colorTableText(const QString& text);
    void finish();
    void handOverStyles();
    bool isParentCandidate(int number, const RtfStyleEntry& child) const;

    ImportedText& out;
    std::vector<RtfGroupState> groups;
    int overflowDepth = 0;
    std::vector<RtfTextTarget> targets;
    bool afterStar = false;
    int skipCount = 0;
    QByteArray pendingBytes;
    int pendingCodePage = 1252;
    int defaultCodePage = 1252;
    int defaultFont = -1;

    QHash<int, RtfFont> fonts;
    bool fontOpen = false;
    int fontNumber = -1;
    int fontCharset = -1;
    int fontCodePage = -1;
    QString fontName_;

    QList<RtfColor> colors;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool colorSet = false;

    QHash<int, RtfStyleEntry> styles;
    RtfStyleEntry styleEntry;
    int styleNumber = 0;
    QString styleText;
    QSet<int> usedStyles;

    QString listText;
    QHash<int, RtfList> lists;
    QHash<int, int> listOverrides;
    QHash<int, QList<bool>> listLevelsStarted;
    RtfList listEntry;
    bool listOpen = false;
    QString levelText;
    int overrideListId = 0;
    int pnKind = 0;

    QString fieldInstruction;
    QStringList fieldTargets;
};

} // namespace qv::io
