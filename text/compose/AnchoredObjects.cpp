// Objects anchored in text: the room they take in their line and where they are drawn.

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/ShapedTextCache.h"
#include "text/shaping/ShapedParagraph.h"

#include <algorithm>

namespace qv::text::detail {

namespace {

/// Text frames anchored in the text of anchored text frames get their own text composed only
/// this deep; a frame anchored in its own story would otherwise nest without end.
constexpr int kMaxInlineFrameDepth = 4;
/// A nested text taller than its frame by more than this does not fit.
constexpr double kNestedOversetSlack = 0.01;

} // namespace

// Appends one placement for each inline object found in the lines of one paragraph; `out` is never
// cleared. Anchors and items both count from the paragraph's start, so they can be compared
// directly. A text frame's own story goes through composeBlock, which calls this method again one
// level deeper.
void Composer::placeInlineObjects(QList<AnchoredPlacement>& out, const QList<ComposedLine>& lines,
    const ShapedEntry& shaped, qv::core::Id anchorStory, int paragraphStart, int frameIndex, int depth)
{
    if (shaped.anchors.isEmpty() || lines.isEmpty())
        return;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ComposedLine& line = lines.at(i);
        for (const PlacedItem& item : line.items) {
            if (item.kind != quint8(ItemKind::object) || item.length <= 0)
                continue;
            for (const qv::model::TextAnchor& anchor : shaped.anchors) {
                // The list also holds other kinds of anchors, such as tables, so the position
                // alone is not enough.
                if (anchor.pos != item.start || anchor.kind != qv::model::AnchorKind::inlineObject)
                    continue;
                const qv::model::PageObject* object = document.object(anchor.id);
                if (!object)
                    continue;
                // The offset is taken from the baseline: with baseline 100 and offset 4 the
                // object's origin lies at y = 96, higher on the page.
                const QTransform onLine
                    = QTransform::fromTranslate(item.x, line.baseline - object->anchorYOffset);
                AnchoredPlacement placement;
                placement.object = anchor.id;
                placement.story = anchorStory;
                placement.position = paragraphStart + anchor.pos;
                // Qt applies the left factor first: the object's own transform, then the move to
                // its line.
                placement.transform = object->transform * onLine;
                placement.bounds = object->transform.mapRect(qv::model::objectBounds(*object))
                                       .translated(item.x, line.baseline - object->anchorYOffset);
                // An index into this paragraph's lines, not into those of the whole block.
                placement.line = int(i);

                const qv::model::Story* nested = object->kind == qv::model::ObjectKind::textFrame
                    ? document.story(object->story)
                    : nullptr;
                // From depth 0, a frame anchored in its own story composes texts at depths 1 to 4.
                // The frame at depth 4 is still placed, but without content.
                if (nested && depth < kMaxInlineFrameDepth) {
                    const qv::core::Sides insets = document.appearance(*object).textFrame.insets;
                    const QRectF inner = qv::model::objectBounds(*object).adjusted(
                        insets.left, insets.top, -insets.right, -insets.bottom);
                    // Insets wider than the frame make this width negative; composeBlock raises it
                    // to 1, and the clip below becomes empty.
                    const std::shared_ptr<const BlockLayout> block
                        = composeBlock(nested->id, inner.width(), frameIndex, 0, depth + 1, true);
                    if (block) {
                        noteNestedStory(nested->id, nested->revision);
                        TextBlock content;
                        content.kind = TextBlockKind::nestedFrameText;
                        content.story = nested->id;
                        // These lines hold plain pointers to composed paragraphs, which
                        // heldParagraphs keeps alive, so the two must be copied together.
                        content.lines = block->lines;
                        content.heldParagraphs = block->heldParagraphs;
                        content.transform
                            = QTransform::fromTranslate(inner.left(), inner.top()) * placement.transform;
                        content.clip = QRectF(0, 0, std::max(0.0, inner.width()), std::max(0.0, inner.height()));
                        // In an inner height of 50, a text of 50.005 fits and one of 50.02 is
                        // overset.
                        content.overset = block->height > inner.height() + kNestedOversetSlack;
                        content.textStart = 0;
                        content.textEnd = nested->length();
                        placement.content.append(content);
                    }
                }
                out.append(placement);
            }
        }
    }
}

void Composer::noteNestedStory(qv::core::Id nested, quint64 revision)
{
    // Recorded for the whole layout, so that an edit of the nested story reaches the story around
    // it.
    layout->nestedRevisions.insert(nested, revision);
    // Set only while a block is being composed. The block keeps its own list because a later cache
    // hit composes nothing and must report these stories again from it.
    if (blockNestedStories)
        blockNestedStories->insert(nested, revision);
}

} // namespace qv::text::detail
