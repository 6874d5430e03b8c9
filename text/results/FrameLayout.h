#pragma once

#include "core/CharFormat.h"
#include "core/ColorValue.h"
#include "core/Id.h"
#include "model/PropertyValues.h"
#include "text/results/ComposedParagraph.h"
#include "text/results/LayoutTypes.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QtGlobal>

#include <memory>

namespace qv::text {

/// One glyph of text on a path.
struct PathGlyph
{
    QString family; ///< font family
    QString style; ///< font style
    quint32 glyph = 0; ///< glyph id
    double size = 0; ///< points
    int format = 0; ///< index in the block's `pathFormats`
    int start = 0; ///< story position of the first character shown
    int length = 0; ///< characters shown
    double advance = 0; ///< advance along the path
    QTransform transform; ///< glyph to block coordinates
    double horizontalScale = 1; ///< glyph scale factor, 1 = 100 %
    double verticalScale = 1; ///< glyph scale factor, 1 = 100 %
    double skew = 0; ///< degrees

    /// Member by member.
    friend bool operator==(const PathGlyph&, const PathGlyph&);
};

/// The composed paragraphs the lines of a block point into, each held once: a block of a few
/// paragraphs' lines counts a reference per paragraph, not per line, so that building and
/// dropping the frames a line added moves along costs no count per line.
using HeldParagraphs = QList<std::shared_ptr<const ComposedParagraph>>;

/// Adds `paragraph` to `held` unless it is the last one there: the lines of one paragraph come
/// one after the other.
void holdParagraph(HeldParagraphs& held, const std::shared_ptr<const ComposedParagraph>& paragraph);

/// A reference from a text block to one line of a composed paragraph.
struct BlockLine
{
    /// The paragraph holding the line, kept alive by the holding block's `heldParagraphs`.
    const ComposedParagraph* paragraph = nullptr;
    int line = 0; ///< index in the paragraph's `lines`
    /// Paragraph index in the story less the holding block's `paragraphShift`: read it through
    /// TextBlock::paragraphIndex.
    int storedIndex = 0;
    /// Story position of the paragraph less the holding block's `positionShift`: read it through
    /// TextBlock::paragraphStart.
    int storedStart = 0;
    /// How far the line stands below the baseline its composed line holds, in block
    /// coordinates: the lines of a paragraph moved down or up its column, or on across a column
    /// end, share the lines it was composed with, and their block keeps the other lines of the
    /// column. Read the line's place through TextBlock::lineTransform.
    double shift = 0;

    /// Member by member.
    friend bool operator==(const BlockLine&, const BlockLine&);
};

/// Kinds of `TextBlock`.
namespace TextBlockKind {
inline constexpr quint8 frameText = 0; ///< lines of one column with one vertical offset (each line's shift aside)
inline constexpr quint8 cellText = 1; ///< table cell text
inline constexpr quint8 footnoteText = 2; ///< footnote text
inline constexpr quint8 pathText = 3; ///< text on a path
inline constexpr quint8 nestedFrameText = 4; ///< text of an inline or anchored text frame
} // namespace TextBlockKind

/// A piece of text placed in a frame.
struct TextBlock
{
    quint8 kind = TextBlockKind::frameText; ///< a TextBlockKind
    qv::core::Id story = qv::core::kNoId; ///< the story the text belongs to
    int column = 0; ///< frame column (frame and footnote text)
    QTransform transform; ///< block to frame-local coordinates
    QRectF clip; ///< clip in block coordinates; null clips nothing
    QList<BlockLine> lines; ///< the lines, top to bottom
    HeldParagraphs heldParagraphs; ///< every paragraph `lines` point into; whoever sets the lines sets these
    /// Added to the story positions the lines hold: a block moved along its story keeps its
    /// lines shared with the block it was moved from.
    int positionShift = 0;
    int paragraphShift = 0; ///< added to the paragraph indices the lines hold
    qv::core::Id table = qv::core::kNoId; ///< cell text: the table
    int row = -1; ///< cell text: the row, -1 none
    int cellColumn = -1; ///< cell text: the table column, -1 none
    qv::core::Id cellStory = qv::core::kNoId; ///< cell text: the cell's story
    bool repeated = false; ///< a copy shown elsewhere too (repeated header or footer); queries skip it
    bool overset = false; ///< the text does not fit its box
    int footnoteNumber = 0; ///< footnote text: the footnote's number
    QList<PathGlyph> pathGlyphs; ///< path text: the placed glyphs
    QList<qv::core::CharFormat> pathFormats; ///< path text: formats `pathGlyphs` refer to
    int textStart = 0; ///< story position of the first character
    int textEnd = 0; ///< story position after the last character

    /// Story position of the paragraph of `line`, one of this block's lines.
    int paragraphStart(const BlockLine& line) const { return line.storedStart + positionShift; }
    /// Paragraph index in the story of `line`, one of this block's lines.
    int paragraphIndex(const BlockLine& line) const { return line.storedIndex + paragraphShift; }
    /// Line coordinates of `line`, one of this block's lines, to frame-local coordinates: its
    /// shift, then the block's transform.
    QTransform lineTransform(const BlockLine& line) const
    {
        return line.shift == 0 ? transform : QTransform::fromTranslate(0, line.shift) * transform;
    }
    /// Appends line `line` of `paragraph`, with its stored index and start and its shift,
    /// holding the paragraph.
    void appendLine(const std::shared_ptr<const ComposedParagraph>& paragraph, int line, int storedIndex,
        int storedStart, double shift = 0)
    {
        holdParagraph(heldParagraphs, paragraph);
        lines.append(BlockLine { paragraph.get(), line, storedIndex, storedStart, shift });
    }

    /// Member by member, but lines by the paragraph positions and indices they stand for.
    friend bool operator==(const TextBlock&, const TextBlock&);
};

/// An anchored or inline object placed in a frame's text; filled by anchored-object placement.
struct AnchoredPlacement
{
    qv::core::Id object = qv::core::kNoId; ///< the anchored object
    qv::core::Id story = qv::core::kNoId; ///< the story holding the anchor
    int position = 0; ///< story position of the anchor
    QTransform transform; ///< the object's transform moved onto its line
    QRectF bounds; ///< the object's bounds moved onto its line
    int line = 0; ///< index of the line holding it
    QList<TextBlock> content; ///< an anchored text frame: its composed story (one nested-frame block)

    /// Member by member.
    friend bool operator==(const AnchoredPlacement&, const AnchoredPlacement&);
};

/// A filled box of a paragraph rule or a table cell.
struct FillBox
{
    QRectF rect; ///< the box
    qv::core::ColorValue color; ///< resolved fill colour
    qv::core::Id swatch = qv::core::kNoId; ///< the swatch it came from
    double tint = 100; ///< percent

    /// Member by member.
    friend bool operator==(const FillBox&, const FillBox&);
};

/// One border line of a table slice.
struct TableRule
{
    QLineF line; ///< the line
    double weight = 0; ///< line thickness; 0 draws nothing
    qv::core::ColorValue color; ///< resolved line colour
    qv::core::Id swatch = qv::core::kNoId; ///< the swatch it came from
    double tint = 100; ///< percent
    qv::model::StrokeType type = qv::model::StrokeType::solid; ///< solid, dashed or dotted

    /// Member by member.
    friend bool operator==(const TableRule&, const TableRule&);
};

/// A table cell drawn in a table slice.
struct PlacedCell
{
    qv::core::Id table = qv::core::kNoId; ///< the table
    int row = 0; ///< row of the cell's anchor
    int column = 0; ///< column of the cell's anchor (the top-left of a merged area)
    qv::core::Id story = qv::core::kNoId; ///< the cell's story
    QRectF rect; ///< the cell
    QRectF contentRect; ///< the cell less its insets
    bool repeated = false; ///< the row is a repeated header or footer
    bool overset = false; ///< the text does not fit
    int blockIndex = -1; ///< index of its text in the slice's blocks; -1 none

    /// Member by member.
    friend bool operator==(const PlacedCell&, const PlacedCell&);
};

/// Part of a table placed in one column; filled by table composition.
struct TableSlice
{
    int column = 0; ///< index in the story's column list; 0 inside a block
    qv::core::Id table = qv::core::kNoId; ///< the table
    QRectF rect; ///< from the first column and row edge to the last
    QList<int> rows; ///< table rows in slice order
    QList<double> rowEdges; ///< top of each slice row, then the bottom of the last
    QList<double> columnEdges; ///< left of each table column, then the right of the last
    QList<PlacedCell> cells; ///< one per cell drawn in the slice
    QList<FillBox> fills; ///< alternating fills first, then cell fills, in cell order
    QList<TableRule> rules; ///< cell borders in cell order, then the table border
    bool continuedFromPrevious = false; ///< the table started in an earlier column
    bool continues = false; ///< body rows remain for later columns
    QList<TextBlock> blocks; ///< placed cell texts and the cells' inline text frames
    QList<TableSlice> nestedSlices; ///< tables inside the cells, moved into place; their texts are in `blocks`
    QList<AnchoredPlacement> anchored; ///< anchored objects of the cells, moved into place, without content

    /// Moves every rectangle, edge, fill and rule by (dx, dy) and raises every block index that is
    /// not negative by `blockOffset`; `blocks`, `nestedSlices` and `anchored` stay as they are.
    void translate(double dx, double dy, int blockOffset);

    /// Member by member.
    friend bool operator==(const TableSlice&, const TableSlice&);
};

/// Moves `slice` by (dx, dy) into the lists of what holds it: the slice, then the slices nested
/// in it (which hold only their geometry), to `slices`; its texts to `blocks`, where its cells'
/// block indices then point; its objects to `objects`.
void moveSliceInto(TableSlice slice, double dx, double dy, QList<TableSlice>& slices, QList<TextBlock>& blocks,
    QList<AnchoredPlacement>& objects);

/// A footnote area at the foot of a column; filled by frame results.
struct FootnoteArea
{
    int column = 0; ///< column within the frame
    QRectF rect; ///< column left, area top, column width, total footnote height
    QLineF rule; ///< the separator rule
    double ruleWeight = 0; ///< rule thickness
    qv::core::ColorValue ruleColor; ///< rule colour
    qv::core::Id ruleSwatch = qv::core::kNoId; ///< swatch of the rule colour
    double ruleTint = 100; ///< percent; 100 when no rule
    QList<qv::core::Id> stories; ///< each footnote story in the area once, in placement order

    /// Member by member.
    friend bool operator==(const FootnoteArea&, const FootnoteArea&);
};

/// One column of a frame, frame-local.
struct FrameColumn
{
    QRectF rect; ///< the column
    double contentTop = 0; ///< top of the content
    double contentBottom = 0; ///< bottom of the content
    double footnoteTop = 0; ///< top of the footnote area, or the lowest usable y

    /// Member by member.
    friend bool operator==(const FrameColumn&, const FrameColumn&);
};

/// The layout of one frame instance.
struct FrameLayout
{
    FrameKey key; ///< the instance
    qv::core::Id story = qv::core::kNoId; ///< the story shown
    int spread = -1; ///< document spread index; -1 on a master spread
    qv::core::Id master = qv::core::kNoId; ///< master whose spread holds the instance; 0 on document spreads
    qv::core::Id page = qv::core::kNoId; ///< page of the instance (the key's page)
    int pageIndex = -1; ///< index among the document's pages; -1 when no document page
    QTransform toPage; ///< frame-local to spread coordinates
    bool onPath = false; ///< the story is the text of a text path
    QList<FrameColumn> columns; ///< the frame's columns in order
    QList<TextBlock> blocks; ///< the text blocks
    QList<TableSlice> tables; ///< table parts placed in the frame
    QList<FootnoteArea> footnoteAreas; ///< footnote areas at the foot of columns
    QList<AnchoredPlacement> anchored; ///< anchored and inline objects placed in the text
    QList<RuleBox> paragraphRules; ///< paragraph rule boxes, frame-local
    QList<FillBox> fills; ///< filled boxes of paragraph rules
    int textStart = 0; ///< story position of the first line
    int textEnd = 0; ///< story position after the last line
    int lineCount = 0; ///< lines in the frame
    bool lastFrame = false; ///< the story's last frame
    bool overset = false; ///< last frame: the story did not fit
    int oversetCharacters = 0; ///< last frame: characters that did not fit
    bool verticalJustifyFallback = false; ///< vertical justification could not be applied
    bool autoSizeChanged = false; ///< an auto-sizing frame wants another size
    QRectF autoSizeRect; ///< bounds an auto-sizing frame should take
    QRectF contentBounds; ///< union of line boxes, table slices and footnote areas
    /// Added to the story positions that the blocks and anchored objects of the frame's own
    /// story hold: a frame moved along its story keeps its lists shared with the layout it was
    /// moved from. Readers of those positions take the blocks and objects through blockAsRead
    /// and anchoredAsRead; `textStart` and `textEnd` hold the frame's own positions as they are.
    int positionShift = 0;
    int paragraphShift = 0; ///< added, likewise, to the paragraph indices of its own story's lines

    /// `block`, one of the frame's blocks, with the frame's shifts taken into its own: what its
    /// positions and paragraph indices read is where it stands in its story.
    TextBlock blockAsRead(const TextBlock& block) const;
    /// `placed`, one of the frame's anchored objects, with the frame's shift taken into its position.
    AnchoredPlacement anchoredAsRead(const AnchoredPlacement& placed) const;
    /// Whether the frame's shifts move what the blocks and objects of story `of` hold.
    bool shifts(qv::core::Id of) const { return of == story && (positionShift != 0 || paragraphShift != 0); }

    /// Member by member, but positions as blockAsRead and anchoredAsRead read them; lines are
    /// the same when they are the same records.
    friend bool operator==(const FrameLayout&, const FrameLayout&);
};

/// `frame` moved along its story, as the text before it grew or shrank: its own positions and
/// the shifts its blocks and anchored objects are read through, their lists shared.
std::shared_ptr<FrameLayout> movedAlongStory(const FrameLayout& frame, int positionDelta, int paragraphDelta);

} // namespace qv::text
