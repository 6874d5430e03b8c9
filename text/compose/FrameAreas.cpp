/*
 * Turns the frames of a story's thread into frame areas with geometry, baseline grid, wrap areas
 * and columns, and answers which column text goes to after a break or a paragraph start rule.
 * Frames are prepared in two passes: the first fills each area from the document, the second links
 * neighbouring pages, applies an automatic width and divides the area into columns. The column
 * queries read only the resulting `frames` and `columns` lists, so they need that preparation
 * first; a result equal to the column count means no column is left. A separate recursive search
 * gathers footnotes through table cells and inline text frames.
 */
#include "text/compose/FrameAreas.h"

#include "text/compose/FrameColumns.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/TextWrap.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace qv::text::detail {

using qv::core::Id;
using qv::model::AutoSize;
using qv::model::ReferencePoint;

namespace {

/// Smallest baseline grid increment that counts as a grid.
constexpr double kMinGridIncrement = 0.1;
/// Shortest mapped unit length for which the grid can be carried into frame-local units.
constexpr double kMinGridScale = 1e-6;
/// Tolerance of equal column widths.
constexpr double kSameWidth = 1e-6;

/// Which page numbers a page break accepts.
enum class Parity { any, odd, even };

// The odd case tests for a nonzero remainder rather than 1, because in C++ -3 % 2 is -1 and a
// negative odd number must still count as odd.
bool parityFits(int pageNumber, Parity parity)
{
    switch (parity) {
    case Parity::odd:
        return pageNumber % 2 != 0;
    case Parity::even:
        return pageNumber % 2 == 0;
    case Parity::any:
        break;
    }
    return true;
}

bool autoSizesWidth(AutoSize mode)
{
    return mode == AutoSize::width || mode == AutoSize::both;
}

bool autoSizesHeight(AutoSize mode)
{
    return mode == AutoSize::height || mode == AutoSize::both;
}

bool isDefaultCorner(const qv::model::CornerOptions::Corner& corner)
{
    return corner == qv::model::CornerOptions::Corner {};
}

/// Fills the frame's baseline grid from the document grid and the frame's page.
void placeBaselineGrid(const qv::model::DocumentData& document, FrameArea& area)
{
    // Needs `pageId`, `toPage` and `bounds` of the area to be set already. On an early return the
    // area keeps the grid values it had.
    const qv::model::GridSettings& grid = document.settings.grid;
    const qv::model::PagePlacement placement = document.pagePlacement(area.pageId);
    // Written as a negated comparison so that a NaN increment is turned away as well.
    if (!placement.page || !(grid.baselineIncrement > kMinGridIncrement)
        || !std::isfinite(grid.baselineIncrement) || !std::isfinite(grid.baselineStart))
        return;
    double gridTop = placement.rect.top() + grid.baselineStart;
    if (grid.baselineRelativeTo == qv::model::BaselineOrigin::topMargin)
        gridTop += placement.page->margins.top;
    const QPointF topLeft = area.toPage.map(area.bounds.topLeft());
    // The point one local unit below the top left corner: its mapped distance from that corner is
    // the length of a local unit after the transform, rotation included.
    const QPointF below = area.toPage.map(area.bounds.topLeft() + QPointF(0, 1));
    const double scale = std::hypot(below.x() - topLeft.x(), below.y() - topLeft.y());
    if (scale > kMinGridScale && std::isfinite(scale)) {
        // With the grid at 36, the frame's top mapped to 100, a scale of 2 and a local top of 0,
        // the grid starts at (36 - 100) / 2 = -32, above the frame; an increment of 12 becomes a
        // step of 6.
        area.baselineGridStart = area.bounds.top() + (gridTop - topLeft.y()) / scale;
        area.baselineGridStep = grid.baselineIncrement / scale;
    }
}

/// Moves an auto-width frame's bounds to the new content width, held at its anchor.
void applyAutoWidth(FrameArea& area, double autoWidth)
{
    const QRectF& bounds = area.bounds;
    // The given width is that of the text alone, so the insets are added to get the frame's outer
    // width.
    const double width = autoWidth + area.options.insets.left + area.options.insets.right;
    double left = bounds.left();
    switch (area.options.autoSizeAnchor) {
    case ReferencePoint::top:
    case ReferencePoint::center:
    case ReferencePoint::bottom:
        // Half of the difference goes to each side: from 100 wide to 60, the left edge moves right
        // by 20; from 60 to 100, it moves left by 20.
        left += (bounds.width() - width) / 2;
        break;
    case ReferencePoint::topRight:
    case ReferencePoint::right:
    case ReferencePoint::bottomRight:
        // Moves the left edge by the whole difference, which leaves the right edge where it was.
        left += bounds.width() - width;
        break;
    default:
        break;
    }
    // `bounds` refers to the field being assigned; the new rectangle is complete before the
    // assignment, so it is still made from the old values. `storedBounds` is left alone, and the
    // frame results compare against it to see whether the size changed.
    area.bounds = QRectF(left, bounds.top(), width, bounds.height());
}

/// Appends the footnotes of `story` (none when null) and what it nests to `out`; `visited`
/// gathers the stories with anchors searched, `tables` (when given) the tables whose cells were,
/// `nested` (when given) the footnotes found inside each table and inline frame of `story`.
void collectFootnotes(const qv::model::DocumentData& document, CellStories& stories, const qv::model::Story* story,
    QList<Id>& out, int depth, QSet<Id>& visited, QHash<Id, std::shared_ptr<const qv::model::Table>>* tables,
    QHash<Id, QList<Id>>* nested = nullptr)
{
    // The limit itself is still searched: starting from depth 0, stories at depths 0 to 5 are
    // read.
    if (depth > kMaxFootnoteSearchDepth)
        return;
    if (!story || !story->hasAnchors())
        return;
    const Id storyId = story->id;
    // A story shown in several frames is searched once: its footnotes get one number each, and
    // stories repeated at every level cannot multiply the work.
    if (visited.contains(storyId))
        return;
    visited.insert(storyId);
    for (const qv::model::TextAnchor& anchor : story->anchors(0, -1)) {
        // Marks where this anchor's footnotes begin in `out`, so they can be cut out as one run
        // below.
        const qsizetype found = out.size();
        switch (anchor.kind) {
        case qv::model::AnchorKind::footnote:
            // Only the id is noted; the footnote's own story is not searched for further notes.
            out.append(anchor.id);
            break;
        case qv::model::AnchorKind::table:
            if (const qv::model::Table* table = document.table(anchor.id)) {
                if (tables)
                    tables->insert(anchor.id, document.tables.value(anchor.id));
                stories.prepareFor(*table);
                for (qsizetype i = 0; i < table->cells.size(); ++i) {
                    stories.prefetchChunksAfter(*table, i);
                    const qv::model::TableCell& cell = table->cells.at(i);
                    // A cell covered by another one, or without a story, contributes nothing.
                    if (cell.coveredByRow < 0 && cell.coveredByColumn < 0 && cell.story != qv::core::kNoId)
                        collectFootnotes(
                            document, stories, stories.story(cell.story), out, depth + 1, visited, tables);
                }
            }
            break;
        case qv::model::AnchorKind::inlineObject:
            if (const qv::model::PageObject* object = document.object(anchor.id)) {
                if (object->kind == qv::model::ObjectKind::textFrame && object->story != qv::core::kNoId)
                    collectFootnotes(
                        document, stories, stories.story(object->story), out, depth + 1, visited, tables);
            }
            break;
        }
        // If `out` held 2 notes before a table and 5 after it, the table gets entries 2 to 4. The
        // recursive calls leave `nested` null, so the map speaks only of anchors standing directly
        // in the outermost story, and notes deeper down count towards the outer anchor.
        if (nested && anchor.kind != qv::model::AnchorKind::footnote && out.size() > found)
            nested->insert(anchor.id, out.mid(found));
    }
}

} // namespace

// Runs the search with a visited set of its own, so a story is skipped as a repeat only within one
// call; a second call with the same `out` appends the same notes again.
void nestedFootnoteStories(const qv::model::DocumentData& document, Id story, QList<Id>& out, int depth)
{
    QSet<Id> visited;
    CellStories stories(document);
    collectFootnotes(document, stories, document.story(story), out, depth, visited, nullptr);
}

FootnoteSearch searchFootnotes(const qv::model::DocumentData& document, Id story, CellStories& stories)
{
    FootnoteSearch search;
    // Set even when no footnote turns up, so an empty result can be told from a search that was
    // not run.
    search.searched = true;
    // The result's own lists serve as the working state of the recursion: `anchoredStories` is the
    // visited set and ends up naming the stories with anchors that were read.
    collectFootnotes(document, stories, document.story(story), search.notes, 0, search.anchoredStories,
        &search.tables, &search.nested);
    return search;
}

// The frame's bounds, options and wrap areas must be final before this runs, since the columns are
// computed from them once and appended, not updated.
void buildColumns(Composer& composer, FrameArea& frame)
{
    const qv::model::TextFrameOptions& options = frame.options;
    const QRectF inner = frame.bounds.adjusted(
        options.insets.left, options.insets.top, -options.insets.right, -options.insets.bottom);
    // Insets wider than the frame give a negative width here; the division raises it to its
    // minimum and still returns one column.
    const FrameColumns split = frameColumns(options, inner.width());
    const int count = split.count;
    const double width = split.width;
    const double gutter = split.gutter;

    QList<ColumnArea>& columns = composer.layout->columns;
    frame.firstColumn = int(columns.size());
    frame.columnCount = count;
    // Frames are divided in list order and each gets at least one column, so the frame's index
    // follows that of the last column's frame.
    const int frameIndex = columns.isEmpty() ? 0 : columns.constLast().frame + 1;
    const bool growable = autoSizesHeight(options.autoSize);
    const double height = std::max(0.0, inner.height());
    for (int i = 0; i < count; ++i) {
        ColumnArea column;
        column.frame = frameIndex;
        column.column = i;
        // With an inner left of 10, columns 100 wide and a gutter of 12, the third column (i = 2)
        // starts at 10 + 112 * 2 = 234.
        column.rect = QRectF(inner.left() + (width + gutter) * i, inner.top(), width, height);
        column.limit = column.rect.bottom();
        column.growable = growable;
        for (const WrapArea& wrap : frame.wrapAreas) {
            if (wrap.mode != qv::model::WrapMode::jumpToNextColumn)
                continue;
            // Strict comparisons: a wrap area that merely touches a column's edge does not shorten
            // it.
            if (wrap.bounds.right() > column.rect.left() && wrap.bounds.left() < column.rect.right()
                && wrap.bounds.bottom() > column.rect.top())
                column.limit = std::min(column.limit, std::max(wrap.bounds.top(), column.rect.top()));
        }
        columns.append(column);
    }
}

void Composer::prepareFrames(double autoWidth)
{
    // Nothing frames are made of changed since the previous layout prepared its own: share them.
    const StoryLayout* old = job.previous;
    // A stamp of 0 marks frames that must not be shared, so two zero stamps do not count as a
    // match.
    if (autoWidth <= 0 && old && !job.framesStale && job.frameStamp != 0 && old->frameStamp == job.frameStamp) {
        layout->frames = old->frames;
        // Both lists start from the old layout's prepared copy rather than from its `columns`,
        // which need not still equal it.
        layout->columns = layout->preparedColumns = old->preparedColumns;
        layout->frameStamp = job.frameStamp;
        layout->footnoteGroups = old->footnoteGroups;
        // Made from the same frames and columns: found once, not walked again per keystroke.
        if (old->preparedUniformFrom.size() == layout->columns.size() + 1)
            uniformFrom = old->preparedUniformFrom;
        else
            findUniformColumns();
        layout->preparedUniformFrom = uniformFrom;
        return;
    }
    layout->footnoteGroups = nullptr;
    layout->frames.clear();
    layout->columns.clear();
    for (const FramePlacement& placement : job.frames) {
        const qv::model::PageObject* object = document.object(placement.frame);
        // A placement whose object is gone is skipped, so indices in `layout->frames` can differ
        // from those in `job.frames`.
        if (!object)
            continue;
        FrameArea area;
        area.frameId = placement.frame;
        area.pageId = placement.page;
        // Qt applies the left factor first: the object's own transform, then the shift by the
        // placement's offset.
        area.toPage
            = object->transform * QTransform::fromTranslate(placement.offset.x(), placement.offset.y());
        area.fromPage = area.toPage.inverted();
        const qv::model::ObjectAppearance appearance = document.appearance(*object);
        area.options = appearance.textFrame;
        area.bounds = area.storedBounds = qv::model::objectBounds(*object);
        area.plainRectangle = object->shape == qv::model::ShapeKind::rectangle
            && std::all_of(
                appearance.corners.corners.cbegin(), appearance.corners.corners.cend(), isDefaultCorner);
        if (!area.plainRectangle) {
            area.outline = job.pathText ? pathOutlineOf(*object, appearance.corners).polygons
                                        : qv::model::objectOutline(*object, appearance.corners).toSubpathPolygons();
        }
        area.spread = placement.spread;
        area.masterId = placement.master;
        area.pageIndex = document.pageIndex(placement.page);
        const qv::model::PagePlacement page = document.pagePlacement(placement.page);
        // Without a page, or on a page not marked as left, the frame counts as being on a right
        // page.
        area.rightPage = !page.page || page.side != qv::model::kPageSideLeft;
        if (const qv::model::Master* master = document.master(placement.master))
            area.masterPrefix = master->prefix;
        // Both calls read what was set above, so they stay after the bounds and transforms.
        placeBaselineGrid(document, area);
        collectWrapAreas(document, area, placement);
        layout->frames.append(area);
    }

    QList<FrameArea>& frames = layout->frames;
    // A second pass, because a frame's next page index is known only once the following area
    // exists. Nothing is appended to `frames` here, so the reference to the area stays valid.
    for (qsizetype i = 0; i < frames.size(); ++i) {
        FrameArea& area = frames[i];
        area.nextPageIndex = i + 1 < frames.size() ? frames.at(i + 1).pageIndex : -1;
        area.previousPageIndex = i > 0 ? frames.at(i - 1).pageIndex : -1;
        // Must come before the columns are built, or they would be divided from the old width.
        if (autoSizesWidth(area.options.autoSize) && autoWidth > 0)
            applyAutoWidth(area, autoWidth);
        buildColumns(*this, area);
    }
    layout->preparedColumns = layout->columns;
    // Frames sized to their text's width are not those of another layout.
    layout->frameStamp = autoWidth > 0 ? 0 : job.frameStamp;
    findUniformColumns();
    layout->preparedUniformFrom = uniformFrom;
}

// Works backwards so that each bit summarises all columns after it: bit j is set when column j and
// every later one lie in plain rectangular frames without wrap areas and each is as wide as its
// neighbour. For widths 100, 200, 200 in such frames, bits 1 and 2 are set and bit 0 is clear.
void Composer::findUniformColumns()
{
    const QList<FrameArea>& frames = layout->frames;
    const QList<ColumnArea>& columns = layout->columns;
    const qsizetype count = columns.size();
    uniformFrom = QBitArray(count + 1);
    // The bit past the last column is always set: it starts the chain, and gives an empty column
    // list a valid answer.
    uniformFrom.setBit(count);
    for (qsizetype j = count - 1; j >= 0; --j) {
        const FrameArea& frame = frames.at(columns.at(j).frame);
        const bool plain = frame.plainRectangle && frame.wrapAreas.isEmpty();
        const bool sameWidth = j == count - 1
            || std::abs(columns.at(j).rect.width() - columns.at(j + 1).rect.width()) < kSameWidth;
        uniformFrom.setBit(j, plain && sameWidth && uniformFrom.testBit(j + 1));
    }
}

// Out-of-range columns are accepted: a negative one gives the first column's frame, one past the
// end the last frame. Only a layout without frames gives -1.
int Composer::frameOfColumn(int column) const
{
    const QList<ColumnArea>& columns = layout->columns;
    if (layout->frames.isEmpty())
        return -1;
    if (column >= columns.size() || columns.isEmpty())
        return int(layout->frames.size()) - 1;
    return columns.at(std::max(column, 0)).frame;
}

// Steps from frame to frame, starting with the one holding `fromColumn`, until one lies on a page
// other than `page` with a fitting number. `parity` carries a `Parity` value as an int. A negative
// `fromColumn` gives the column count, as does a search that finds nothing.
int Composer::nextPageColumn(int fromColumn, Id page, int parity) const
{
    const QList<ColumnArea>& columns = layout->columns;
    const int total = int(columns.size());
    int next = fromColumn;
    while (next >= 0 && next < total) {
        const FrameArea& frame = layout->frames.at(columns.at(next).frame);
        // A frame without a page index is treated as page 1, hence as odd.
        const int number = frame.pageIndex >= 0 ? document.pageNumber(frame.pageIndex) : 1;
        if (frame.pageId != page && parityFits(number, Parity(parity)))
            return next;
        // Every frame has at least one column, so this moves forward each time and the loop ends.
        next = frame.firstColumn + frame.columnCount;
    }
    return total;
}

// For column 5 in a frame of columns 4 to 6, a column break gives 6 and a frame break 7. Page
// breaks search from 7 on, so frames still on the same page are passed over. A character that is
// no break leaves the column as it is, apart from raising a negative one to 0.
int Composer::columnAfterBreak(QChar breakChar, int column) const
{
    const int total = int(layout->columns.size());
    if (column >= total)
        return total;
    column = std::max(column, 0);
    const FrameArea& frame = layout->frames.at(layout->columns.at(column).frame);
    const int next = frame.firstColumn + frame.columnCount;
    switch (breakChar.unicode()) {
    case kColumnBreak:
        return column + 1;
    case kFrameBreak:
        return next;
    case kPageBreak:
        return nextPageColumn(next, frame.pageId, int(Parity::any));
    case kOddPageBreak:
        return nextPageColumn(next, frame.pageId, int(Parity::odd));
    case kEvenPageBreak:
        return nextPageColumn(next, frame.pageId, int(Parity::even));
    default:
        return column;
    }
}

// Decides whether a paragraph may start in `column` or has to move on. A column the cursor has not
// reached, or stands at the top of, already satisfies the rule if it is the right kind of place,
// so no empty column, frame or page is left behind.
int Composer::startColumn(qv::core::ParagraphStart start, const Cursor& cursor, int column) const
{
    using qv::core::ParagraphStart;
    const int total = int(layout->columns.size());
    if (start == ParagraphStart::anywhere || column >= total)
        return column;
    column = std::max(column, 0);
    // True when the cursor stands at the very top of this column.
    const bool fresh = cursor.column == column && cursor.atColumnTop;
    const int frameIndex = layout->columns.at(column).frame;
    const FrameArea& frame = layout->frames.at(frameIndex);
    const int nextFrameColumn = frame.firstColumn + frame.columnCount;
    const bool firstOfFrame = column == frame.firstColumn;

    switch (start) {
    case ParagraphStart::nextColumn:
        if (fresh)
            return column;
        // A cursor in an earlier column means this one is already a new column; otherwise it is in
        // use and the next one is taken.
        return cursor.column >= column ? column + 1 : column;
    case ParagraphStart::nextFrame:
        // For a frame of columns 3 to 5, a cursor still in column 2 lets the paragraph start at 3;
        // once the cursor is partway down column 3, or when `column` is 4, the answer is 6.
        return (!fresh && cursor.column >= column) || !firstOfFrame ? nextFrameColumn : column;
    default:
        break;
    }

    const Parity parity = start == ParagraphStart::nextOddPage ? Parity::odd
        : start == ParagraphStart::nextEvenPage                ? Parity::even
                                                               : Parity::any;
    // A later frame on the same page does not count as the page's top, even in its first column.
    const bool topOfPage
        = firstOfFrame && (frameIndex == 0 || layout->frames.at(frameIndex - 1).pageId != frame.pageId);
    // An untouched page top is used only if its number fits: for an odd page start, the top of
    // page 5 is kept, while the top of page 4 falls through to the search below.
    if ((fresh || cursor.column < column) && topOfPage) {
        const int number = frame.pageIndex >= 0 ? document.pageNumber(frame.pageIndex) : 1;
        if (parityFits(number, parity))
            return column;
    }
    return nextPageColumn(nextFrameColumn, frame.pageId, int(parity));
}

} // namespace qv::text::detail
