#pragma once

// The records the layout driver and the story composer hand to one another or keep in a
// story layout. Plain values; once a StoryLayout is published they are never written again.

#include "core/Id.h"
#include "core/TextEnums.h"
#include "model/PropertyValues.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/PathWalker.h"
#include "model/snapshot/PageLayoutTypes.h"
#include "text/compose/CellStories.h"
#include "text/compose/ShapedTextCache.h"
#include "text/fonts/FontTypes.h"
#include "text/results/ComposedParagraph.h"
#include "text/results/FrameLayout.h"
#include "text/results/FrameTable.h"
#include "text/results/LayoutTypes.h"
#include "text/results/StorySummary.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVarLengthArray>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace qv::core {
struct ParaFormat;
}

namespace qv::model {
class DocumentData;
class Story;
struct Table;
struct StoryChange;
struct StoryParagraph;
} // namespace qv::model

namespace qv::text {

class Hyphenator;

namespace detail {

struct ShapedEntry;
class ShapingAhead;
class FramesAhead;
struct BlockLayout;
struct TablePlacement;
struct BlockCache;
struct TableLayout;
struct ComposedTable;
class FootnoteGroups;

/// Sentinel of "no frame" in the composer's frame indices (no changed frame, nothing to balance).
inline constexpr int kNoFrame = std::numeric_limits<int>::max();

/// The last few distinct lists of one kind a composer made, for a new equal list to share one
/// rather than keep its own copy: paragraphs in a row, a table's cells above all, mostly repeat
/// a few formats and faces.
template<typename T>
class RecentLists
{
public:
    /// Gives `list` the kept list equal to it, else keeps `list`, squeezed, for later ones.
    void share(QList<T>& list)
    {
        if (list.isEmpty())
            return;
        for (const QList<T>& known : std::as_const(m_kept)) {
            if (known == list) {
                list = known;
                return;
            }
        }
        list.squeeze();
        if (m_kept.size() == kKept)
            m_kept.removeFirst();
        m_kept.append(list);
    }

private:
    /// Lists kept: a paragraph mostly repeats the one before, or the one of its kind before.
    static constexpr qsizetype kKept = 4;
    QList<QList<T>> m_kept;
};

/// The items of one spread in drawing order as the story plan was made, shared by the
/// placements of all its frames, with the positions of those that may wrap text. The plan is
/// kept while plain shapes come and go, so `items` may miss one drawn since or hold one deleted;
/// the items at the positions of `wrapping` stay exact.
struct SpreadItems
{
    QList<qv::model::DrawItem> items; ///< drawing order when the plan was made
    QList<qsizetype> wrapping; ///< ascending positions in `items` of items with a leaf whose wrap is not none
};

/// The items drawn above one frame of a spread that may wrap its text: a view of the spread's
/// items from a position on, so that a spread of N frames holds its items once, not N times.
/// Only those that wrap are offered: the others may be out of date (SpreadItems).
class ItemsAbove
{
public:
    /// No items.
    ItemsAbove() = default;
    /// The items of `spread` from position `from` on.
    ItemsAbove(std::shared_ptr<const SpreadItems> spread, qsizetype from)
        : m_spread(std::move(spread))
        , m_from(from)
    { }
    /// `items`, every one of them taken as one that may wrap.
    explicit ItemsAbove(const QList<qv::model::DrawItem>& items);

    /// The items that may wrap text, in drawing order.
    QList<qv::model::DrawItem> wrapping() const;

private:
    std::shared_ptr<const SpreadItems> m_spread;
    qsizetype m_from = 0;
};

/// One frame of a story's thread as the driver found it on a spread.
struct FramePlacement
{
    qv::core::Id frame = qv::core::kNoId; ///< the text frame, or the object carrying the text path
    qv::core::Id page = qv::core::kNoId; ///< the page the spread item lies on
    QPointF offset; ///< master page to document page; 0,0 otherwise
    int spread = -1; ///< document spread index; -1 on a master spread
    qv::core::Id master = qv::core::kNoId; ///< master whose spread holds it; 0 on document spreads
    ItemsAbove itemsAbove; ///< the items drawn after this one that may wrap its text
};

/// What a nested thing of a root story is.
enum class StoryLinkKind { anchoredObject = 0, table = 1, footnote = 2 };

/// Something nested in a root story that changed.
struct StoryLink
{
    StoryLinkKind kind = StoryLinkKind::anchoredObject; ///< what it is
    qv::core::Id id = qv::core::kNoId; ///< the object, table or footnote story
};

struct StoryLayout;

/// The composer's input for one story key.
struct StoryJob
{
    StoryKey key; ///< the story and its instance
    bool pathText = false; ///< the story is set on a path
    QList<FramePlacement> frames; ///< the thread in order
    const StoryLayout* previous = nullptr; ///< the key's previous layout; null when none
    /// Holds `previous`, so that a layout cut by the budget can keep it for the next run.
    std::shared_ptr<const StoryLayout> previousHeld;
    const qv::model::StoryChange* textChange = nullptr; ///< the story's text change; null when none
    bool reuseAllowed = false; ///< the previous layout may be reused
    /// The story's frames changed since the previous layout prepared them (an object reaching
    /// them, a frame threaded in or out) though the frame stamp did not move: prepared anew.
    bool framesStale = false;
    int minimumFrames = 0; ///< 1-based index of the last frame on a visible spread; 0 none
    QList<StoryLink> changedLinks; ///< nested things that changed
    /// Every story the change touched, when `previous` was composed from the snapshot the
    /// change started from and the change moved no page object; null when not known so.
    const QSet<qv::core::Id>* changedStories = nullptr;
    const QList<qv::core::Id>* changedTables = nullptr; ///< the change's tables, set with `changedStories`
    /// The frame layouts the previous run published, so that a frame rebuilt alike keeps its
    /// layout and is not reported changed; null when none.
    const FrameTable* previousFrames = nullptr;
    /// Moves whenever pages, objects, threads or settings may have changed: frames prepared
    /// under the same stamp are alike. 0 matches nothing.
    quint64 frameStamp = 0;
};

/// What the driver lends the composer for one layout run.
struct ComposerContext
{
    const qv::model::DocumentData* document = nullptr; ///< the snapshot being composed
    Hyphenator* hyphenator = nullptr; ///< the driver's hyphenator; null: the shared one
    QString documentName; ///< text of the document-name special character
    BlockCache* blockCache = nullptr; ///< the driver's cache of composed blocks
    std::function<bool()> timeUp; ///< tells whether the run's time budget is spent
    /// Tells whether the share of the budget that composing paragraphs may take is spent: a
    /// story cut there still sums itself up and builds its frames within the budget. Null:
    /// `timeUp` decides.
    std::function<bool()> paragraphsTimeUp;
};

/// One exclusion that another object's text wrap cuts out of a frame; frame-local.
struct WrapArea
{
    qv::core::Id object = qv::core::kNoId; ///< the wrapping leaf object
    qv::model::WrapMode mode = qv::model::WrapMode::boundingBox; ///< never none
    qv::model::WrapSide side = qv::model::WrapSide::both; ///< the object's wrap side
    QList<QPolygonF> polygons; ///< the exclusion
    QRectF bounds; ///< bounding rectangle of `polygons`
    bool invert = false; ///< text flows inside (bounding box and contour only)
};

/// One text frame of a story, frame-local, with the page facts composition needs.
struct FrameArea
{
    qv::core::Id frameId = qv::core::kNoId; ///< the text frame object
    qv::core::Id pageId = qv::core::kNoId; ///< page of this frame instance
    QTransform toPage; ///< frame-local to spread coordinates
    QTransform fromPage; ///< inverse of `toPage`
    qv::model::TextFrameOptions options; ///< resolved text frame options
    QRectF bounds; ///< the frame's bounds; wider or narrower when it auto-sizes in width
    QRectF storedBounds; ///< the bounds as stored
    QList<QPolygonF> outline; ///< outline polygons; empty for a plain rectangle
    bool plainRectangle = true; ///< a rectangle with four default corners
    QList<WrapArea> wrapAreas; ///< exclusions cut by other objects
    int firstColumn = 0; ///< index of the first column in the story's column list
    int columnCount = 0; ///< number of its columns
    int pageIndex = -1; ///< index of the page among the document's pages; -1 when not found
    int spread = -1; ///< document spread; -1 on a master spread
    qv::core::Id masterId = qv::core::kNoId; ///< master whose spread holds it
    bool rightPage = true; ///< not a left-hand page (single pages count as right-hand)
    double baselineGridStart = 0; ///< y of the grid's first line; 0 when the grid is off
    double baselineGridStep = 0; ///< grid increment; 0 when the grid is off
    QString wrapKey; ///< change key of the frame's geometry and wraps
    int nextPageIndex = -1; ///< page index of the next frame; -1 for the last
    int previousPageIndex = -1; ///< page index of the previous frame; -1 for the first
    QString masterPrefix; ///< prefix of the master `masterId`

    /// The frame instance this area stands for.
    FrameKey key() const { return FrameKey { frameId, pageId }; }
};

/// The page facts a block's marker characters may show, as the key of its block stamp.
struct BlockPageFacts
{
    int pageIndex = -1; ///< page the text lies on; -1 when none
    int nextPageIndex = -1; ///< page of the next-page marker
    int previousPageIndex = -1; ///< page of the previous-page marker
    int footnoteNumber = 0; ///< number of the footnote being set
    bool rightPage = true; ///< the frame is on a right-hand page
    QString fallback; ///< shown for a page number without a page

    friend bool operator==(const BlockPageFacts&, const BlockPageFacts&) = default;
};

/// Hash of every field of `facts`.
size_t qHash(const BlockPageFacts& facts, size_t seed = 0);

/// One column of a frame, frame-local.
struct ColumnArea
{
    int frame = 0; ///< index of its frame in the story's frame list
    int column = 0; ///< column number within the frame
    QRectF rect; ///< the column rectangle
    double limit = 0; ///< lowest y text may reach
    bool growable = false; ///< the frame grows in height, so text may pass `limit`
};

/// Group key of no footnote group: nothing numbered yet, or its group lies behind.
inline constexpr qint64 kNoFootnoteGroup = std::numeric_limits<qint64>::min();

/// Where numbering stands for footnotes that restart each page, spread or section: the group
/// of the last footnote numbered and its number, kept while later columns lie in that group.
struct FootnoteCount
{
    qint64 group = kNoFootnoteGroup; ///< group key of the last footnote numbered
    int number = 0; ///< its number

    /// Member by member.
    friend bool operator==(const FootnoteCount&, const FootnoteCount&) = default;
};

/// Where composition stands between paragraphs.
struct Cursor
{
    int column = 0; ///< current column; not below the column count = overset
    bool atColumnTop = true; ///< nothing is placed above in this column
    bool afterBlock = false; ///< the last thing placed was a table
    double baseline = 0; ///< last baseline, frame-local
    double bottom = 0; ///< bottom of the last thing placed, frame-local
    double spaceAfter = 0; ///< space after of the previous paragraph, still to add
    int breakColumn = 0; ///< column a break character demands; 0 none
    CompactList<double> reserved; ///< footnote height reserved at the foot of column `column + i`, mostly none
    FootnoteCount noteCount; ///< numbering of restarting footnotes after the paragraphs before

    /// Equal when composition from either would give the same result.
    friend bool operator==(const Cursor& a, const Cursor& b);
};

/// One piece of one footnote placed in one column.
struct FootnotePlacement
{
    qv::core::Id story = qv::core::kNoId; ///< the footnote story
    int number = 0; ///< its footnote number; 0 when none
    int column = 0; ///< story column
    std::shared_ptr<const BlockLayout> block; ///< the footnote composed at the column's width
    int firstLine = 0; ///< first block line of this piece
    int lineCount = 0; ///< block lines of this piece
    double spaceBefore = 0; ///< space above the piece
    double height = 0; ///< space before plus the piece's lines
    bool firstInColumn = false; ///< nothing was reserved in the column before

    /// Member by member; blocks are the same when they are the same record.
    friend bool operator==(const FootnotePlacement&, const FootnotePlacement&) = default;
};

/// What frame results read of the lines of a paragraph record whose lines all lie in one
/// column (see notePlacedLines), positions and heights before the record's line shift.
struct PlacedLines
{
    int column = -1; ///< the story column; -1 when the lines lie in several or none
    int count = 0; ///< the lines
    int start = 0; ///< paragraph offset where the first line starts
    int end = 0; ///< paragraph offset where the last line ends
    double firstBaseline = 0; ///< the first line's baseline
    double firstAscent = 0; ///< and its ascent
    double lastBaseline = 0; ///< the last line's baseline
    double lastDescent = 0; ///< and its descent
    double lowest = 0; ///< the lowest bottom of a line: its baseline plus its descent
    QRectF box; ///< the union of the boxes the lines add to their frame's content bounds
};

/// Where one line of a paragraph stands in its story's columns.
struct LinePlace
{
    int column = 0; ///< the story column
    double baseline = 0; ///< the baseline: virtual while composing, frame-local in a record

    /// Member by member.
    friend bool operator==(const LinePlace&, const LinePlace&) = default;
};

/// One composed paragraph of a story.
struct ParaRecord
{
    std::shared_ptr<const ShapedEntry> shaped; ///< the shaped paragraph used
    /// Its lines, frame-local once `lineShift` is added to their baselines, unless `linePlaces`
    /// places them.
    std::shared_ptr<const ComposedParagraph> composed;
    /// Added to the baselines of the lines of `composed`: a record moved down or up its column
    /// shares the lines it was composed with rather than copying them. Read a line's baseline
    /// through baselineOf.
    double lineShift = 0;
    /// Where the lines of `composed` stand, one place a line, when the paragraph was set again
    /// across a column end with the breaks it had: it shares the lines it was composed with
    /// rather than copying them to give them other columns and baselines. The baselines are
    /// frame-local before `lineShift`. Empty when each line stands in its own column and at its
    /// own baseline. Read through columnOf and baselineOf.
    CompactList<LinePlace> linePlaces;
    /// What frame results read of the lines of `composed` when they all lie in one column,
    /// noted once they settle: a frame built again from a record moved on reads no line.
    PlacedLines placed;
    /// `shaped` shaped again, items and glyphs included, when its lines were broken again after
    /// it let them go: a paragraph broken once more is mostly broken again at the next edit
    /// near it. Null otherwise.
    std::shared_ptr<const ShapedEntry> breakable;
    int length = 0; ///< paragraph length
    Cursor startCursor; ///< cursor it was composed from
    Cursor endCursor; ///< cursor after it
    // What a paragraph holds besides its lines is kept in lists of one pointer each: a book's
    // paragraphs mostly hold none of it.
    CompactList<FootnotePlacement> footnotes; ///< footnote pieces placed for it
    CompactList<std::shared_ptr<const TablePlacement>> tables; ///< tables anchored in it, placed
    CompactList<AnchoredPlacement> anchored; ///< inline objects whose line landed in a column
    CompactList<int> anchoredColumns; ///< column of each `anchored` entry
    CompactList<TextBlock> inlineFrames; ///< composed content of inline text frames
    CompactList<int> inlineFrameColumns; ///< column of each `inlineFrames` entry
    int firstOversetLine = -1; ///< first line that did not fit; -1 when all fit
    bool keepWithNext = false; ///< keep-with-next lines above 0
    int keepWithNextLines = 0; ///< that count
    /// The column it was moved on to, to keep it with the next paragraph; 0 when it was not. A
    /// paragraph is moved on at most once.
    int keepFloor = 0;
    bool hasViolations = false; ///< a line broke its spacing limits or is overfull
    /// The furthest column its line breaking asked a line slot of: the breaks weigh slots past
    /// the lines they keep, so a change to any frame up to this column can move its lines.
    int reachedColumn = 0;

    /// Whether it holds nothing beside its lines: no tables, footnotes or objects, whose places
    /// lie beside those of the lines, so the lines alone say where it stands.
    bool holdsOnlyLines() const
    {
        return tables.isEmpty() && footnotes.isEmpty() && anchored.isEmpty() && inlineFrames.isEmpty();
    }
};

// Where the lines of a record stand. Read a record's lines' columns and baselines only
// through these: a record may place its lines elsewhere than the lines themselves say.

/// The story column of line `i` of `record`, which must exist; -1 for a line that did not fit.
inline int columnOf(const ParaRecord& record, qsizetype i)
{
    return record.linePlaces.isEmpty() ? record.composed->lines.at(i).column : record.linePlaces.at(i).column;
}

/// The frame-local baseline of line `i` of `record`, which must exist, before the record's
/// `lineShift`: what PlacedLines notes.
inline double placedBaselineOf(const ParaRecord& record, qsizetype i)
{
    return record.linePlaces.isEmpty() ? record.composed->lines.at(i).baseline : record.linePlaces.at(i).baseline;
}

/// The frame-local baseline of line `i` of `record`, which must exist.
inline double baselineOf(const ParaRecord& record, qsizetype i)
{
    return placedBaselineOf(record, i) + record.lineShift;
}

/// How far line `i` of `record` stands below the baseline its line holds: what a text block
/// showing the line moves it by.
inline double lineShiftOf(const ParaRecord& record, qsizetype i)
{
    if (record.linePlaces.isEmpty())
        return record.lineShift;
    return record.linePlaces.at(i).baseline - record.composed->lines.at(i).baseline + record.lineShift;
}

/// A story layout's paragraph records, record i for paragraph i, with the story position each
/// starts at. Records live in shared chunks that are never written once another list shares
/// them: a list made from another shares the chunks it takes whole and copies only the few
/// records around an edit, and a run taken over further on in the story keeps its chunks with
/// its positions moved by an offset applied on read.
class ParaRecordList
{
public:
    /// Records a chunk is filled to; an edit copies at most about this many.
    static constexpr qsizetype kChunkRecords = 128;
    /// Records the first chunk of a list holds; later ones hold as many as the list before them.
    static constexpr qsizetype kFirstChunkRecords = 4;

    class const_iterator;

    /// Number of records.
    qsizetype size() const { return m_size; }
    /// Whether there are none.
    bool isEmpty() const { return m_size == 0; }
    /// Record i, which must exist.
    const ParaRecord& at(qsizetype i) const;
    /// Record i, which must exist.
    const ParaRecord& operator[](qsizetype i) const { return at(i); }
    /// Story position where record i's paragraph starts; i must exist.
    int start(qsizetype i) const;
    /// Record i; a default record when i is out of range.
    ParaRecord value(qsizetype i) const;
    /// The first record, of which there must be one.
    const ParaRecord& constFirst() const { return at(0); }
    /// The last record, of which there must be one.
    const ParaRecord& constLast() const { return at(m_size - 1); }
    /// Record i to be written, copied first when its chunk is shared.
    ParaRecord& mutableAt(qsizetype i);

    /// Appends `record` for the next paragraph, which starts at story position `start`.
    void append(ParaRecord&& record, int start);
    /// Appends a copy of `record`, as above.
    void append(const ParaRecord& record, int start) { append(ParaRecord(record), start); }
    /// Appends records `from` to `to` of `other` with their positions moved by `shift`: whole
    /// chunks are shared, short runs copied.
    void append(const ParaRecordList& other, qsizetype from, qsizetype to, int shift);
    /// Keeps the first `count` records.
    void truncate(qsizetype count);
    /// Drops the last record, of which there must be one.
    void removeLast() { truncate(m_size - 1); }
    /// Drops every record.
    void clear();
    /// Records the chunks it holds have room for, each chunk once: what its records take.
    qsizetype reservedRecords() const;
    /// Whether this list begins with the very records of `prefix`, which shares their chunks:
    /// neither list dropped, replaced or wrote one of them since one was copied from the other.
    bool startsWith(const ParaRecordList& prefix) const;
    /// Whether the next record appended goes into a chunk of its own: a copy of the list made
    /// now cuts no chunk short, which would keep room for records it never holds.
    bool atChunkEnd() const;
    /// Ascending indices of the records, as appended, with a table past the column their end
    /// cursor stands in: break passes that did not settle can leave one there, in the columns
    /// of later paragraphs.
    const std::vector<qsizetype>& tablesPastEnd() const { return m_tablesPastEnd; }

    /// First record, in order.
    const_iterator begin() const;
    /// Past the last record.
    const_iterator end() const;
    /// Record i, to walk on from in order; end() when i lies past the last.
    const_iterator from(qsizetype i) const;

private:
    /// Records and the positions they were stored with.
    struct Chunk
    {
        std::vector<ParaRecord> records; ///< the records
        std::vector<int> starts; ///< per record, its story position less its piece's shift
    };
    /// A run of one chunk's records in the list.
    struct Piece
    {
        std::shared_ptr<Chunk> chunk; ///< holds the records; written only while no other piece holds it
        qsizetype from = 0; ///< first record of the chunk in the run
        qsizetype to = 0; ///< past the last
        int shift = 0; ///< added to the stored positions
        qsizetype first = 0; ///< list index of the run's first record
    };

    /// Index of the piece holding record i, which must exist.
    qsizetype pieceOf(qsizetype i) const;
    /// Whether the last piece, of which there must be one, takes the next record in its chunk:
    /// the chunk has room, the run is short of a full chunk, and no other list holds it.
    bool lastPieceGoesOn() const;
    /// The last piece, made one this list alone holds, ending its chunk, with room for a record.
    Piece& openPiece();
    /// Appends `record` as append() does, but leaves `m_tablesPastEnd` to the caller.
    void push(ParaRecord&& record, int start);

    /// The piece the last lookup found, tried first: records are mostly read in order, an
    /// edit's composer reading its previous layout's records one after the other. A published
    /// list is read on any thread, so the finger is atomic; a copy starts from the first piece.
    struct Finger
    {
        std::atomic<qsizetype> piece { 0 }; ///< index in `m_pieces`; may lie past its end
        Finger() = default;
        Finger(const Finger&) { }
        Finger& operator=(const Finger&)
        {
            piece.store(0, std::memory_order_relaxed);
            return *this;
        }
    };

    std::vector<Piece> m_pieces; ///< in list order, none empty
    mutable Finger m_finger; ///< see Finger
    qsizetype m_size = 0; ///< records in all pieces
    std::vector<qsizetype> m_tablesPastEnd; ///< see tablesPastEnd()

    friend class const_iterator;
};

/// Walks the records of a list in order.
class ParaRecordList::const_iterator
{
public:
    using iterator_category = std::forward_iterator_tag; ///< forward only
    using value_type = ParaRecord; ///< what it walks
    using difference_type = std::ptrdiff_t; ///< distance type
    using pointer = const ParaRecord*; ///< pointer type
    using reference = const ParaRecord&; ///< reference type

    /// A past-the-end position.
    const_iterator() = default;
    /// The record it stands on.
    const ParaRecord& operator*() const
    {
        const Piece& piece = m_list->m_pieces[size_t(m_piece)];
        return piece.chunk->records[size_t(piece.from + m_offset)];
    }
    /// The record it stands on.
    const ParaRecord* operator->() const { return &**this; }
    /// Story position where the record it stands on starts.
    int start() const
    {
        const Piece& piece = m_list->m_pieces[size_t(m_piece)];
        return piece.chunk->starts[size_t(piece.from + m_offset)] + piece.shift;
    }
    /// Steps to the next record.
    const_iterator& operator++()
    {
        if (++m_offset == m_list->m_pieces[size_t(m_piece)].to - m_list->m_pieces[size_t(m_piece)].from) {
            ++m_piece;
            m_offset = 0;
        }
        return *this;
    }
    /// Same position.
    friend bool operator==(const const_iterator& a, const const_iterator& b)
    {
        return a.m_piece == b.m_piece && a.m_offset == b.m_offset;
    }

private:
    friend class ParaRecordList;
    const_iterator(const ParaRecordList* list, qsizetype piece, qsizetype offset = 0)
        : m_list(list)
        , m_piece(piece)
        , m_offset(offset)
    { }

    const ParaRecordList* m_list = nullptr;
    qsizetype m_piece = 0;
    qsizetype m_offset = 0;
};

inline ParaRecordList::const_iterator ParaRecordList::begin() const
{
    return const_iterator(this, 0);
}

inline ParaRecordList::const_iterator ParaRecordList::end() const
{
    return const_iterator(this, qsizetype(m_pieces.size()));
}

inline ParaRecordList::const_iterator ParaRecordList::from(qsizetype i) const
{
    if (i >= m_size)
        return end();
    const qsizetype piece = pieceOf(i);
    return const_iterator(this, piece, i - m_pieces[size_t(piece)].first);
}

/// Where a story's text shows in a frame layout.
struct BlockRef
{
    FrameKey frame; ///< the frame instance
    int block = 0; ///< index in that frame layout's blocks

    /// Member by member.
    friend bool operator==(const BlockRef&, const BlockRef&) = default;
};

/// The blocks one story shows in, in thread order. Most stories show in one block, a long
/// table's cells above all: that one is held in place, not in a list allocated for it.
using BlockRefs = QVarLengthArray<BlockRef, 1>;

/// A table cell placed in a story's frames.
using PlacedCell = qv::text::PlacedCell;

/// The summary of a run of consecutive paragraph records, kept with the layout so that the
/// records a later edit takes over are not summed again.
struct SummaryPart
{
    int begin = 0; ///< first record of the run
    int end = 0; ///< past its last record
    TextStatistics counts; ///< its characters, words, paragraphs, placed and overset lines, overset cells
    qint64 placedCharacters = 0; ///< characters of its placed lines
    qint64 placedLines = 0; ///< its placed lines
    int oversetRecord = -1; ///< first record with an overset line, counted from `begin`; -1 none
    int oversetOffset = 0; ///< start of that line in its paragraph; 0 when no line was placed
    QList<FaceKey> fontFaces; ///< faces its text uses
    QList<FontUse> fontsUsed; ///< its font substitutions
    StoryHash<PlacedCell> cellPlacements; ///< cell story -> its placed cell
    QHash<qv::core::Id, QList<double>> tableRowHeights; ///< table -> its row heights
};

/// A run of consecutive summary parts with their sum: an edit takes the runs it does not reach
/// over whole, and the story's summary adds up runs, not every part of a long story.
struct SummaryGroup
{
    int begin = 0; ///< first record of the run
    int end = 0; ///< past its last record
    QList<SummaryPart> parts; ///< its parts, their records counted from `begin`
    SummaryPart total; ///< the parts added up, records counted from `begin`
};

/// Where a layout's records came from: the leading records copied from one layout, and a run
/// of later ones taken over, moved by `tailShift` indices, from another.
struct RecordSources
{
    const StoryLayout* prefix = nullptr; ///< the layout the leading records were copied from
    int prefixCount = 0; ///< how many leading records are its, unchanged
    const StoryLayout* tail = nullptr; ///< the layout the taken-over tail comes from; null none
    int tailFrom = 0; ///< first record of the tail
    int tailTo = 0; ///< past the last record of the tail
    int tailShift = 0; ///< record index here minus the index in `tail`
};

/// The footnote stories anchored in a story at any depth, in text order, with what the search
/// read besides: while none of those stories and tables changes and no changed story gains
/// anchors, searching again finds the same.
struct FootnoteSearch
{
    bool searched = false; ///< the search ran; an empty record found nothing only when set
    QList<qv::core::Id> notes; ///< the footnote stories found
    QSet<qv::core::Id> anchoredStories; ///< stories searched that hold anchors
    QHash<qv::core::Id, std::shared_ptr<const qv::model::Table>> tables; ///< the tables whose cells were searched
    /// Per table or inline frame anchored in the story itself, the footnotes found inside it.
    QHash<qv::core::Id, QList<qv::core::Id>> nested;
};

/// The outline a path story runs along, made once for its outline key and handed from layout to
/// layout while the key holds: a drag of the text's brackets changes none of it, and a path of
/// thousands of points costs a walk over all of them to flatten. Never changed once made; its
/// walk is only asked through its const queries, so any thread may read it.
struct PathOutline
{
    qv::model::OutlineKey key; ///< what the outline was made from
    QList<QPolygonF> polygons; ///< the outline's subpaths as polygons, as a frame area keeps them
    qv::model::PathWalker walk; ///< along the outline
};

/// The composed state of one story instance, kept from one layout run to the next.
struct StoryLayout
{
    StoryKey key; ///< story and instance; instance -1 on a fresh record
    bool pathText = false; ///< set on a path
    std::shared_ptr<const qv::model::Story> story; ///< the story record composed; null when gone
    quint64 styleRevision = 0; ///< the snapshot's style revision at composition
    quint64 swatchRevision = 0; ///< the snapshot's swatch revision at composition
    QString settingsKey; ///< signature of the settings that change composition
    QList<FrameArea> frames; ///< the story's frames
    QList<ColumnArea> columns; ///< the story's columns, frame by frame
    QList<ColumnArea> preparedColumns; ///< the columns as prepared, before balancing lowered their limits
    quint64 frameStamp = 0; ///< the job's stamp its frames were prepared under; 0 when they may not be taken up
    QBitArray preparedUniformFrom; ///< the composer's `uniformFrom` for the frames and columns as prepared
    ParaRecordList paragraphs; ///< one record per composed paragraph
    QStringList labels; ///< list label of every paragraph
    bool hasLists = false; ///< labels were built and some paragraph has one
    QHash<qv::core::Id, int> footnoteNumbers; ///< footnote story -> its number
    FootnoteSearch footnoteSearch; ///< the story's footnote stories and what finding them read
    bool fits = true; ///< all text was placed
    bool aborted = false; ///< composition stopped on the time budget
    int oversetLength = 0; ///< characters that did not fit
    TextStatistics statistics; ///< the story's counters
    QList<FaceKey> fontFaces; ///< faces the composed text uses
    QList<FontUse> fontsUsed; ///< font substitutions
    StoryHash<BlockRefs> blockRefs; ///< per shown story, its text blocks
    StoryHash<PlacedCell> cellPlacements; ///< cell story -> its placed cell
    QHash<qv::core::Id, QList<double>> tableRowHeights; ///< table -> its row heights
    QHash<qv::core::Id, quint64> nestedRevisions; ///< revision of each nested inline-frame story
    std::shared_ptr<const TextBlock> pathBlock; ///< composed text of a path story; null otherwise
    std::shared_ptr<const PathOutline> pathOutline; ///< outline of a path story's object; null otherwise
    /// Cut by the budget: the last layout composed to the end, whose records the run that goes
    /// on may still take up, so that resuming costs what the edit costs; null otherwise.
    std::shared_ptr<const StoryLayout> resumeBase;
    int resumeDirtyParagraph = -1; ///< cut by the budget: last paragraph dirty against `resumeBase`
    QList<SummaryGroup> summaryGroups; ///< the summary of the records, run by run
    /// The footnote group of each column, made when first needed; shared with the frames.
    std::shared_ptr<const FootnoteGroups> footnoteGroups;
};

/// Whether `layout` leaves text unplaced: text cut off by the time budget is pending, not
/// overset; a cell overflow is overset.
inline bool leavesOverset(const StoryLayout& layout)
{
    return (!layout.fits && !layout.aborted) || layout.statistics.oversetBlocks > 0;
}

/// A run of a story's frames moved along the story as they stand: the text before them grew or
/// shrank, and they show what they showed.
struct FrameShift
{
    int first = 0; ///< first frame moved
    int last = -1; ///< last frame moved; below `first`: none
    int positionDelta = 0; ///< added to their text positions
    int paragraphDelta = 0; ///< added to their paragraph indices
};

/// What the composer gives back for one story key.
struct ComposedStory
{
    std::shared_ptr<const StoryLayout> layout; ///< always set
    QList<std::shared_ptr<const FrameLayout>> frames; ///< per frame; null: no new layout
    QList<bool> changed; ///< per frame: its layout differs from the previous one
    FrameShift shifted; ///< frames whose published layouts are moved, not built; null in `frames`
};

/// Composes one story through its thread of frames; lives for one story step.
class Composer
{
public:
    /// A composer for `job` in the run `context`; both must outlive it. The new layout starts
    /// fresh with the job's key, its story record and the snapshot's revisions.
    Composer(const ComposerContext& context, const StoryJob& job);

    const ComposerContext& context; ///< the run's context
    const StoryJob& job; ///< the story's job
    const qv::model::DocumentData& document; ///< the snapshot
    const qv::model::Story* story = nullptr; ///< the story record; null when missing
    std::shared_ptr<StoryLayout> layout; ///< the layout being built
    QStringList labelTexts; ///< per paragraph, the label put in front of it (with tabs); empty without lists
    QBitArray uniformFrom; ///< bit j: columns j.. are plain, unwrapped and of one width
    const StoryLayout* previous = nullptr; ///< the previous layout while it may be reused
    int lengthDelta = 0; ///< new story length minus the previous one
    int paragraphDelta = 0; ///< new paragraph count minus the previous one
    int lastDirtyParagraph = -1; ///< highest paragraph to compose anew; -1 none
    int firstChangedFrame = kNoFrame; ///< first frame whose geometry changed
    int tailStart = -1; ///< paragraph where the previous tail was copied; -1 none
    /// 1-based index of the last frame the paragraph loop composes before the budget may cut
    /// it: the job's, or past the frames a layout the budget cut had shown, when composition
    /// cannot go on from that layout (see keepCutFramesShown).
    int minimumFrames = 0;
    bool listsSeen = false; ///< a composed paragraph has a list setting
    bool labelsRebuilt = false; ///< labels were rebuilt after composition
    bool unchanged = false; ///< neither text nor frames changed
    bool interruptible = false; ///< the running paragraph loop may stop on the budget
    bool reusing = false; ///< the running paragraph loop may reuse previous records
    ShapingAhead* shapingAhead = nullptr; ///< the running paragraph loop's paragraphs shaped ahead; null none
    FramesAhead* framesAhead = nullptr; ///< the main pass's frames built ahead of its end; null none
    RecordSources sources; ///< which of the layout's records were copied from which layout
    /// Cell stories of the snapshot, found in one walk for the footnote search and the cells of
    /// a large table alike.
    CellStories cellStories { document };

    /// Rebuilds the frame list, the column list and `uniformFrom` from the job's placements;
    /// `autoWidth` above 0 is the content width of frames that auto-size in width.
    void prepareFrames(double autoWidth);
    /// Sets `uniformFrom` from the layout's frames and columns.
    void findUniformColumns();
    /// Index of the frame holding story column `column`; the last frame past the end, -1 without frames.
    int frameOfColumn(int column) const;
    /// The column where composition continues after break character `breakChar` found in `column`;
    /// the column count when none is left.
    int columnAfterBreak(QChar breakChar, int column) const;
    /// The column where a paragraph with start option `start` begins; the column count when none is left.
    int startColumn(qv::core::ParagraphStart start, const Cursor& cursor, int column) const;
    /// The page facts special characters show in frame `frameIndex` (-1: not in a frame).
    qv::model::MarkerContext markerContext(int frameIndex, int footnoteNumber) const;
    /// Builds the story's list labels into the layout and `labelTexts`.
    void buildLabels();
    /// The shaped form of one paragraph: a candidate when nothing shaping depends on changed,
    /// else a new entry. Never fails. With `firstUnchanged`, `candidate1` was shaped from this
    /// very paragraph's text and attributes (the previous layout's, which the change did not
    /// reach), and only what its key holds is weighed for it.
    std::shared_ptr<const ShapedEntry> shapedFor(const qv::model::Story& shapedStory,
        const qv::model::StoryParagraph& paragraph, int frameIndex, const QString& labelText,
        int footnoteNumber, const std::shared_ptr<const ShapedEntry>& candidate1,
        const std::shared_ptr<const ShapedEntry>& candidate2, int firstLineStyleEnd,
        const QHash<int, int>& markerFrames, bool firstUnchanged = false) const;
    /// Lets the formats of `entry`, a new entry, share those of the entries shaped before it.
    void shareFormats(ShapedEntry& entry) const;
    /// `composed`, kept: its lists shared with an earlier paragraph's where they are equal.
    std::shared_ptr<ComposedParagraph> keepComposed(ComposedParagraph&& composed);
    /// Keeps the layout's first `firstParagraph` records and composes the rest from `cursor`,
    /// copying the previous layout's unchanged tail when `reuseTail` allows; `cursor` ends
    /// after the last paragraph composed. The story must have at least one column.
    void composeParagraphs(int firstParagraph, Cursor& cursor, bool reuseTail);
    /// Composes `paragraph` of the story from `start` with its first line in column `minColumn`
    /// or later. The story must have at least one column.
    ParaRecord composeParagraph(const qv::model::StoryParagraph& paragraph, const Cursor& start, int minColumn);
    /// Fills the layout's counters, fonts, cell placements, row heights and nested revisions
    /// from its paragraph records (text/compose/StoryStatistics.h).
    void summarizeStory();
    /// Sets the story's first line along the outline of its first frame's object into the
    /// layout's `pathBlock` and one paragraph record; everything else is overset.
    void composePathText();
    /// The outline of a path story's `object` drawn with `corners`: this layout's or the previous
    /// one's while made from the same, else made anew; kept as the layout's `pathOutline`.
    const PathOutline& pathOutlineOf(const qv::model::PageObject& object, const qv::model::CornerOptions& corners);
    /// Sets the story through its frames, reusing what the previous layout still gets right;
    /// the result's layout is always set, with one frame entry per frame area.
    ComposedStory layOutStory();
    /// Composes `blockStory` into one box of `width` (a table cell or a footnote), shown in the
    /// context of frame `frameIndex` (none when out of range), with tables placed inside when
    /// `allowTables` and `depth` is below the nesting limit. Cached; null when the story is missing.
    std::shared_ptr<const BlockLayout> composeBlock(qv::core::Id blockStory, double width, int frameIndex,
        int footnoteNumber, int depth, bool allowTables);
    /// composeBlock of the story `source`, already looked up.
    std::shared_ptr<const BlockLayout> composeBlock(const qv::model::Story& source, double width, int frameIndex,
        int footnoteNumber, int depth, bool allowTables);
    /// Composes the cells of `table` and settles its row heights; empty when the table is
    /// missing or has no rows or columns. Cells whose story is unchanged since `earlier` was
    /// placed keep its blocks; `earlier` must have been placed in the same cell context.
    TableLayout composeTable(qv::core::Id table, int frameIndex, int depth, const TablePlacement* earlier = nullptr);
    /// Places `table` from `cursor` across the story's columns and moves `cursor` below it;
    /// footnotes of the placed rows go to `footnotes` when given. Null when the table is missing
    /// or empty; the cursor is then left alone.
    std::shared_ptr<const TablePlacement> placeTable(qv::core::Id table, const qv::core::ParaFormat& anchorParagraph,
        Cursor& cursor, int frameIndex, QList<FootnotePlacement>* footnotes);
    /// What placeTable does but for building the slices: the placement is planned, so that a
    /// break pass that moves the table again costs no slices.
    std::shared_ptr<const TablePlacement> planTable(qv::core::Id table, const qv::core::ParaFormat& anchorParagraph,
        Cursor& cursor, int frameIndex, QList<FootnotePlacement>* footnotes);
    /// `placement` with its slices built, those an earlier placement of the table built alike
    /// taken from it; a built placement as it is.
    std::shared_ptr<const TablePlacement> finishTable(const std::shared_ptr<const TablePlacement>& placement);
    /// Appends the placements of the anchored objects in `lines` of a paragraph shaped as
    /// `shaped`, starting at story position `paragraphStart`; text frames nested below `depth` 4
    /// get their story composed as content.
    void placeInlineObjects(QList<AnchoredPlacement>& out, const QList<ComposedLine>& lines,
        const ShapedEntry& shaped, qv::core::Id anchorStory, int paragraphStart, int frameIndex, int depth);
    /// The document settings composition depends on, as one comparable text.
    QString settingsSignature() const;
    /// The footnote groups of the story's columns, made on first use after prepareFrames.
    const FootnoteGroups& footnoteGroups();

private:
    /// Walks the frames from the one holding `column` onward for one on another page whose
    /// number has the parity `parity` asks (0 any, 1 odd, 2 even); its first column, else the count.
    int nextPageColumn(int fromColumn, qv::core::Id page, int parity) const;
    /// A short stamp of the document settings and the marker texts of frame `frameIndex` (with
    /// footnote number `footnoteNumber`) that a block shown there depends on; built once per page facts.
    QString blockStamp(int frameIndex, int footnoteNumber);
    /// What the cell blocks of a table shown in frame `frameIndex` depend on besides their own
    /// stories, as one comparable text.
    QString cellContext(int frameIndex);
    /// The latest placement of `table` to take unchanged cells and slices from: this step's own,
    /// else the previous layout's; null when there is none.
    const TablePlacement* earlierPlacement(qv::core::Id table);
    /// earlierPlacement of the table whose record is `record`, when it placed the same table
    /// (revisions aside) in the cell context `cellContext`; null otherwise.
    const TablePlacement* comparablePlacement(const qv::model::Table& record, const QString& cellContext);

    /// Records that a text frame's story `nested` at `revision` is shown inside this story,
    /// also for the block being composed when there is one.
    void noteNestedStory(qv::core::Id nested, quint64 revision);

    QHash<BlockPageFacts, QString> blockStamps; ///< page facts -> their block stamp
    /// Format lists of the paragraphs shaped last.
    mutable RecentLists<qv::core::CharFormat> recentFormats;
    /// Paragraph formats of the paragraphs shaped last: a story mostly repeats a few.
    static constexpr qsizetype kRecentParaFormats = 4;
    mutable QList<SharedParaFormat> recentParaFormats;
    /// The entry shaped last, filled again by the next shaping once nothing else holds it: a
    /// block's entries live only while its paragraph is broken, and a new one each time would
    /// be carved further on in the heap, out of the cache, for every cell of a long table.
    mutable std::shared_ptr<ShapedEntry> spareEntry;
    /// Face lists of the paragraphs composed last.
    RecentLists<FaceKey> recentFaces;
    /// Font substitution lists of the blocks composed last.
    RecentLists<FontUse> recentFontUses;
    /// The cells of `table` composed for frame `frameIndex`: the last break pass's when nothing
    /// they depend on moved since. Null when the table is missing.
    std::shared_ptr<const ComposedTable> composedTable(qv::core::Id table, int frameIndex);

    /// Per table, the latest placement this step built.
    QHash<qv::core::Id, std::shared_ptr<const TablePlacement>> placedTables;
    /// Per table, its cells as this step composed them last.
    QHash<qv::core::Id, std::shared_ptr<const ComposedTable>> composedTables;
    /// Per table, its placement in the previous layout; filled on first use.
    std::optional<QHash<qv::core::Id, const TablePlacement*>> previousPlacements;
    /// The nested stories of the block being composed, so that a cached block can record them
    /// again; null outside blocks.
    QHash<qv::core::Id, quint64>* blockNestedStories = nullptr;
};

} // namespace detail
} // namespace qv::text
