// The story step the driver calls by default, the frame layouts it builds, and the recolouring
// of a story layout after a swatch change. Until the story composer sets text into columns, a
// story is laid out as its frames without lines: every frame of the thread gets an empty layout
// and the last one reports the whole story overset, so readers see frames and never a gap.

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ShapedTextCache.h"
#include "text/layout/DocumentLayout_p.h"

#include <algorithm>

namespace qv::text::detail {

ComposedStory composeStory(ComposerContext& context, const StoryJob& job)
{
    if (!context.document)
        return {};
    Composer composer(context, job);
    composer.prepareFrames(0);
    StoryLayout& layout = *composer.layout;
    const int length = composer.story ? composer.story->length() : 0;
    layout.fits = length == 0;
    layout.oversetLength = length;
    layout.statistics.characters = length;
    layout.statistics.oversetCharacters = length;

    std::vector<std::shared_ptr<const FrameLayout>> frames;
    buildFrameLayouts(frames, context, layout, 0);
    ComposedStory result;
    result.layout = composer.layout;
    result.frames = QList<std::shared_ptr<const FrameLayout>>(frames.cbegin(), frames.cend());
    result.changed = QList<bool>(result.frames.size(), true);
    return result;
}

void buildFrameLayouts(std::vector<std::shared_ptr<const FrameLayout>>& out, const ComposerContext& context,
    const StoryLayout& story, int firstFrame)
{
    Q_UNUSED(context);
    const qsizetype count = story.frames.size();
    out.resize(static_cast<size_t>(count));
    for (qsizetype j = std::max(firstFrame, 0); j < count; ++j) {
        const FrameArea& area = story.frames.at(j);
        auto frame = std::make_shared<FrameLayout>();
        frame->key = FrameKey { area.frameId, area.pageId };
        frame->story = story.key.story;
        frame->spread = area.spread;
        frame->master = area.masterId;
        frame->page = area.pageId;
        frame->pageIndex = area.pageIndex;
        frame->toPage = area.toPage;
        frame->onPath = story.pathText;
        if (j == count - 1) {
            frame->lastFrame = true;
            frame->overset = story.oversetLength > 0 && !story.aborted;
            frame->oversetCharacters = story.oversetLength;
        }
        out[static_cast<size_t>(j)] = frame;
    }
}

namespace {

/// Whether a paragraph's colours all come from story runs the model can resolve again.
bool recolourable(const ParaRecord& record)
{
    // Footnotes, tables and inline or anchored frames carry text composed elsewhere in colours
    // this copy would not reach.
    if (!record.footnotes.isEmpty() || !record.tables.isEmpty() || !record.anchored.isEmpty()
        || !record.inlineFrames.isEmpty())
        return false;
    if (!record.shaped)
        return true;
    const ShapedEntry& entry = *record.shaped;
    if (entry.formatRuns.size() < entry.shaped.formats.size())
        return false;
    for (qsizetype i = 0; i < entry.shaped.formats.size(); ++i) {
        // -1: a label or generated-text format no run supplies.
        const int run = entry.formatRuns.at(i);
        if (run < 0 || run >= entry.runAttrs.size())
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<StoryLayout> recolourStoryLayout(const ComposerContext& context, const StoryLayout& old)
{
    const qv::model::DocumentData* document = context.document;
    if (!document || old.pathText)
        return nullptr;
    for (const ParaRecord& record : old.paragraphs) {
        if (!recolourable(record))
            return nullptr;
    }
    auto copy = std::make_shared<StoryLayout>(old);
    copy->swatchRevision = document->swatchRevision;
    // Paragraphs that shared a shaped entry share its recoloured copy.
    QHash<const ShapedEntry*, std::shared_ptr<const ShapedEntry>> recoloured;
    for (ParaRecord& record : copy->paragraphs) {
        if (!record.shaped || !record.composed)
            continue;
        std::shared_ptr<const ShapedEntry>& entry = recoloured[record.shaped.get()];
        if (!entry) {
            auto fresh = std::make_shared<ShapedEntry>(*record.shaped);
            fresh->format = document->paraFormat(fresh->paraAttr);
            for (qsizetype i = 0; i < fresh->shaped.formats.size(); ++i) {
                const qv::core::CharFormat model
                    = document->charFormat(fresh->paraAttr, fresh->runAttrs.at(fresh->formatRuns.at(i)));
                qv::core::CharFormat& format = fresh->shaped.formats[i];
                format.fillColor = model.fillColor;
                format.strokeColor = model.strokeColor;
                format.underlineColor = model.underlineColor;
                format.strikethroughColor = model.strikethroughColor;
            }
            entry = fresh;
        }
        auto composed = std::make_shared<ComposedParagraph>(*record.composed);
        composed->formats = entry->shaped.formats;
        // Decorations carry their colour themselves; it follows their format's.
        for (ComposedLine& line : composed->lines) {
            for (TextDecoration& decoration : line.decorations) {
                if (decoration.format < 0 || decoration.format >= composed->formats.size())
                    continue;
                const qv::core::CharFormat& format = composed->formats.at(decoration.format);
                decoration.color
                    = decoration.strikethrough ? format.strikethroughColor : format.underlineColor;
            }
        }
        record.shaped = entry;
        record.composed = composed;
    }
    return copy;
}

} // namespace qv::text::detail
