#pragma once

// The composed text of a story set into one box (a table cell or a footnote) and a table
// placed by paragraph composition. Plain values, immutable once shared.

#include "core/Id.h"
#include "model/TableLimits.h"
#include "text/compose/CellBlocks.h"
#include "text/compose/ComposerRecords.h"
#include "text/fonts/FontTypes.h"
#include "text/results/FrameLayout.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace qv::model {
struct Table;
}

namespace qv::text::detail {

/// One story composed at a fixed width, lines stacked from y 0 downwards; block-local.
struct BlockLayout
{
    qv::core::Id story = qv::core::kNoId; ///< the story composed
    quint64 revision = 0; ///< the story's revision it was composed from
    bool storyHasAnchors = false; ///< the story holds anchors, so the block depends on more than its text
    int storyLength = 0; ///< the story's length at that revision
    double width = 1; ///< the width used (at least 1)
    double height = 0; ///< bottom of the last line or table
    double contentWidth = 0; ///< the largest right edge of any line or table
    QList<BlockLine> lines; ///< every line of every paragraph, in order
    HeldParagraphs heldParagraphs; ///< the paragraphs `lines` point into; a block showing the lines takes them too
    QList<double> lineTops; ///< per line, its top
    QList<double> lineBottoms; ///< per line, its bottom
    QList<FaceKey> fontFaces; ///< distinct faces of the paragraphs and nested tables
    QList<FontUse> fontsUsed; ///< font substitutions of the paragraphs and nested tables
    int characters = 0; ///< paragraph lengths, nested tables included
    int words = 0; ///< words, nested tables included
    int paragraphs = 0; ///< paragraphs, nested tables included
    bool hasViolations = false; ///< a line broke its spacing limits or is overfull
    QList<AnchoredPlacement> anchored; ///< inline objects of the paragraphs
    QList<TextBlock> inlineFrames; ///< composed content of inline text frames
    QList<TableSlice> tables; ///< tables inside the block
    int nestedLines = 0; ///< lines of the nested tables
    int nestedOverset = 0; ///< overset cells reported by the nested tables
    QHash<qv::core::Id, quint64> nestedRevisions; ///< stories of text frames anchored inside, at any depth
};

/// Everything a composed block depends on, compared field by field: a table's cells are looked
/// up by it tens of thousands of times, so it holds numbers and shared texts, never a joined text.
struct BlockKey
{
    qv::core::Id story = qv::core::kNoId; ///< the story composed
    quint64 revision = 0; ///< its revision
    double width = 0; ///< the width, rounded so that widths differing only in rounding share blocks
    int pageIndex = 0; ///< page of the frame it is shown in, or the page of no frame
    int footnoteNumber = 0; ///< number of the footnote being set
    int depth = 0; ///< nesting depth of the block
    bool allowTables = false; ///< tables in the story are placed rather than left as characters
    quint64 styleRevision = 0; ///< the document's style revision
    quint64 swatchRevision = 0; ///< the document's swatch revision
    QString anchorFacts; ///< numbers and revisions of what the story's anchors show; empty without anchors
    QString stamp; ///< stamp of the settings and page facts its marker characters show

    friend bool operator==(const BlockKey&, const BlockKey&) = default;
};

/// Hash of every field of `key`.
size_t qHash(const BlockKey& key, size_t seed = 0);

/// Composed blocks shared by all layout runs of one document layout, keyed by everything a
/// block depends on. Used on the layout thread only.
struct BlockCache
{
    /// Entries kept before the cache is emptied at the next store: room for the cells of the
    /// largest table twice over, so that placing one table never empties the cache under its
    /// own cells and a long table is not composed anew on every placement.
    static constexpr qsizetype kMaxEntries = 2 * qv::model::kMaxTableCells;

    QHash<BlockKey, std::shared_ptr<const BlockLayout>> entries; ///< key -> block
};

/// What the text of a table's cells counts and the faces it uses, summed over the cells.
struct CellTotals
{
    int lines = 0; ///< lines of the cells, nested tables included
    int characters = 0; ///< characters of the cells
    int words = 0; ///< words of the cells
    int paragraphs = 0; ///< paragraphs of the cells
    QList<FaceKey> fontPairs; ///< faces the cells use
    QList<FontUse> fontsUsed; ///< font substitutions of the cells

    /// Adds what one composed cell counts and uses.
    void add(const BlockLayout& block);
    /// Counts `added` in place of `removed`, two blocks that use the same faces and
    /// substitutions (the lists are left as they are).
    void exchange(const BlockLayout& removed, const BlockLayout& added);
};

/// One table's cells composed at their widths, with the final row heights; temporary.
struct TableLayout
{
    /// A footnote story anchored in a cell.
    struct Footnote
    {
        int row = 0; ///< the cell's row
        qv::core::Id story = qv::core::kNoId; ///< the footnote story
    };

    const qv::model::Table* table = nullptr; ///< null when missing or without rows or columns
    CellBlocks cells; ///< rows x columns, row-major; null for covered or story-less cells
    QList<double> rowHeights; ///< final height of every row
    QList<Footnote> footnotes; ///< by row, in cell order and text order
    CellTotals totals; ///< what the cells count and use
    int oversetBlocks = 0; ///< overset counts of nested tables
    /// Every cell sits upright in one row and its story anchors nothing: an edit of a cell's
    /// story changes no block but its own and no row height but its row's.
    bool separateCells = false;
};

/// One table anchored in a paragraph, placed across the story's columns.
struct TablePlacement
{
    qv::core::Id table = qv::core::kNoId; ///< the table
    /// The table record placed. Editing a cell copies it with a new revision but with the very
    /// lists it had, so comparing it with the next record costs little.
    std::shared_ptr<const qv::model::Table> tableRecord;
    /// What the cells' blocks depend on besides their own stories: page facts and revisions.
    QString cellContext;
    CellBlocks cells; ///< the composed cells, as in the TableLayout
    int oversetBlocks = 0; ///< the TableLayout's overset counts of nested tables
    bool separateCells = false; ///< as in the TableLayout
    QList<TableSlice> slices; ///< one per column the table occupies, in column order
    /// Per slice, the room its column left for the table when it was planned: with the same room
    /// and rows of the same heights, a slice planned again ends where it ended.
    QList<double> sliceRoom;
    QList<double> rowHeights; ///< the final height of every row
    int oversetCells = 0; ///< cells whose text does not fit, repeats left out
    /// Per slice once built (one count for each), its cells whose text does not fit, repeats
    /// left out: a slice taken over is not counted again cell by cell.
    QList<int> sliceOversetCells;
    CellTotals totals; ///< what the cells count and use
    bool overset = false; ///< the table ran out of columns
    /// Cell story -> its placed cell over the slices and their nested slices (`cellPlacementsOf`),
    /// filed once the slices are built; empty before.
    StoryHash<PlacedCell> cellPlacements;
    /// The slices are built. A planned placement's slices hold only their column, rows, edges,
    /// rectangle and continuation flags, and its overset count leaves their cells out.
    bool built = false;
};

/// A table's cells as one story step composed them, for the next break pass that places it.
struct ComposedTable
{
    std::shared_ptr<const qv::model::Table> record; ///< the table record composed
    QString cellContext; ///< the cell context they were composed in
    QHash<qv::core::Id, int> footnoteNumbers; ///< the story's footnote numbers then
    TableLayout layout; ///< the cells and row heights
};

} // namespace qv::text::detail
