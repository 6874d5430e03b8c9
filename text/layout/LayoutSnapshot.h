#pragma once

#include "core/Id.h"
#include "text/layout/LayoutTypes.h"

#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <memory>
#include <utility>

class QPainter;

namespace qv::model {
class DocumentData;
}

namespace qv::text {

struct FrameLayout;
struct LayoutData;
struct TextPaintOptions;
struct TextPosition;
struct CaretGeometry;
struct HitResult;
struct CellHit;
struct StoryBlockRef;
struct CaretMoveResult;
struct TextRegion;
struct RangeArea;
struct CellReference;
enum class CaretMove : int;
struct TextStatistics;
struct FontUse;
struct FaceKey;
struct AutoSizeChange;
struct FrameOverlay;

namespace detail {
struct StoryLayout;
}

/// A shared, read-only handle on the layout of one document revision. Copies share the
/// data; every query of a null snapshot answers with its empty result. Safe to copy and
/// read on any thread.
class LayoutSnapshot
{
public:
    /// A null snapshot.
    LayoutSnapshot() = default;
    /// Holds `data`, which must not be written afterwards.
    explicit LayoutSnapshot(std::shared_ptr<const LayoutData> data);

    /// True when it holds no layout data.
    bool isNull() const { return !m_data; }
    /// The layout data; null for a null snapshot.
    const std::shared_ptr<const LayoutData>& data() const { return m_data; }
    /// The document snapshot the layout was composed from; null for a null snapshot.
    const qv::model::DocumentData* document() const;
    /// The layout of a frame instance (a 0 page means the frame's own page); null when none.
    /// Valid while any copy of this snapshot lives.
    const FrameLayout* frame(FrameKey key) const;
    /// The frame instances of a document spread in drawing order; empty out of range.
    QList<FrameKey> framesOnSpread(int spreadIndex) const;
    /// The frame instances of a master spread in drawing order; empty when none.
    QList<FrameKey> framesOnMaster(qv::core::Id master) const;
    /// Sequence number of the run step that last changed the frame's layout; 0 when none.
    qint64 frameSequence(FrameKey key) const;

    /// Paints the composed text of a frame instance onto `painter`, whose world transform
    /// maps spread coordinates to the device and is the same on return; nothing for a
    /// frame without a layout (text/paint/GlyphPainter.h).
    void paintFrame(QPainter& painter, const FrameKey& frame, const TextPaintOptions& options) const;

    // Caret geometry and hit testing (text/query/CaretGeometry.h declares the result types).

    /// The key with a 0 page replaced by the frame object's page when the document knows it.
    FrameKey resolveFrameKey(FrameKey key) const { return resolved(key); }
    /// The story range a frame instance shows; 0 and 0 when it is not laid out.
    void frameTextRange(FrameKey key, int& start, int& end) const;
    /// Row heights of a table as its story layout recorded them; empty when unknown.
    QList<double> rowHeights(qv::core::Id table) const;
    /// The layout of a story, the instance on `pageHint`'s spread preferred; null when none.
    const detail::StoryLayout* storyLayout(qv::core::Id story, qv::core::Id pageHint) const;
    /// The blocks that show a story, in text order, repeated copies left out; `layout`
    /// (when given) receives the story layout they were found through.
    QList<StoryBlockRef> storyBlocks(qv::core::Id story, qv::core::Id pageHint,
        const detail::StoryLayout** layout = nullptr) const;
    /// Where the caret of a text position is drawn; `upstream` keeps it at the end of the previous line.
    CaretGeometry locate(const TextPosition& position, bool upstream, qv::core::Id pageHint = 0) const;
    /// The frame instance that shows a text position; a zero key when none.
    FrameKey frameOfPosition(const TextPosition& position, qv::core::Id pageHint = 0) const;
    /// True when the story has a layout but the position lies in no composed block.
    bool isOverset(const TextPosition& position) const;
    /// The text position under a point of a document spread; outside every frame the nearest
    /// frame answers. A `restrict` naming a frame asks that frame alone.
    HitResult hitTest(int spreadIndex, QPointF point, FrameKey restrict = {}) const;
    /// The text position under a point of a master spread; nothing outside its frames.
    HitResult hitTestMaster(qv::core::Id master, QPointF point) const;
    /// The table cell under a point of a document spread.
    CellHit cellAt(int spreadIndex, QPointF point) const;

    // Selection and text navigation (text/query/TextNavigation.h declares the result types).

    /// Where a caret move from `position` lands; `desiredX` (-1 none) keeps x over line moves.
    CaretMoveResult moveCaret(const TextPosition& position, CaretMove move, double desiredX, bool upstream,
        qv::core::Id pageHint = 0) const;
    /// Start and end of the line that shows a position; the position twice when none does.
    std::pair<int, int> lineRange(const TextPosition& position, bool upstream) const;
    /// Start and end of the word or the gap between words at a position.
    std::pair<int, int> wordRange(const TextPosition& position) const;
    /// The regions covering story range [start, end), tables anchored in it included.
    QList<TextRegion> rangeRegions(qv::core::Id story, int start, int end, qv::core::Id pageHint = 0) const;
    /// The regions of a table cell in every frame that shows it.
    QList<TextRegion> cellRegions(const CellReference& cell, bool includeRepeated) const;
    /// The regions of story range [start, end), one area per run of regions in one frame.
    QList<RangeArea> rangeAreas(qv::core::Id story, int start, int end, qv::core::Id pageHint = 0) const;
    /// The areas of a story's hyperlinks; with `includeNested` those of its cells, footnotes
    /// and inline text frames too.
    QList<RangeArea> hyperlinkAreas(qv::core::Id story, bool includeNested, qv::core::Id pageHint = 0) const;

    // Overset, fonts used, statistics and composition highlights (text/query/StoryQueries.h
    // declares the result types).

    /// Stories whose text does not fit, a table cell overflow included; ascending, each once.
    QList<qv::core::Id> oversetStories() const;
    /// Stories still waiting to be composed, each once, in the order they wait.
    QList<qv::core::Id> pendingStoryIds() const;
    /// True when the story has a layout of its own and is not waiting to be composed.
    bool isComposed(qv::core::Id story) const;
    /// Characters of the story that did not fit; 0 without a layout of its own.
    int oversetCount(qv::core::Id story) const;
    /// The counters of a story; those of a cell, footnote or inline-frame story come from its text and blocks.
    TextStatistics textStatistics(qv::core::Id story) const;
    /// The font substitutions of a story (0: of every story), each once, sorted by the face asked for.
    QList<FontUse> fontsUsed(qv::core::Id story) const;
    /// The faces the composed text uses, each once, sorted by family and style.
    QList<FaceKey> usedFonts() const;
    /// The auto-sizing frame instances that want other bounds, sorted by frame and page.
    QList<AutoSizeChange> autoSizeChanges() const;
    /// The composition highlights of a frame instance; empty without a layout.
    QList<FrameOverlay> frameOverlays(FrameKey key) const;

private:
    /// The key with a 0 page replaced by the frame object's page when the document knows it.
    FrameKey resolved(FrameKey key) const;

    std::shared_ptr<const LayoutData> m_data;
};

/// Result of one layout run.
struct UpdateResult
{
    LayoutSnapshot layout; ///< the new layout; null only when the run had no document
    QList<qv::core::Id> changedStories; ///< stories whose layout changed, in composition order
    QList<FrameKey> changedFrames; ///< frame instances whose layout changed or appeared
    QList<qv::core::Id> pendingStories; ///< stories still waiting, without repeats
    bool complete = true; ///< no story is waiting
};

/// The story whose layout holds `story`: its root story, followed out of frames anchored in other stories.
qv::core::Id outermostStory(const qv::model::DocumentData& document, qv::core::Id story);

} // namespace qv::text
