// The recolouring of a story layout after a swatch change.

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ShapedTextCache.h"
#include "text/layout/DocumentLayout_p.h"

#include <algorithm>

namespace qv::text::detail {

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
    for (qsizetype r = 0; r < copy->paragraphs.size(); ++r) {
        if (!copy->paragraphs.at(r).shaped || !copy->paragraphs.at(r).composed)
            continue;
        ParaRecord& record = copy->paragraphs.mutableAt(r);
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
