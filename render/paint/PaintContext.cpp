/*
 * Supplies the state that the painting routines of one call share and combines what they report. A
 * context takes its resolver from the options or falls back to one process-wide resolver, and
 * routines record their outcome through its result pointer. Separate results are then merged under
 * the same one-entry-per-object rule that markIncomplete keeps.
 */
#include "render/paint/PaintContext.h"

#include "model/snapshot/DocumentData.h"

namespace qv::render {

namespace {

DisplayColorResolver& defaultDisplayResolver()
{
    // Immutable once built, so every painting thread may share it.
    static DisplayColorResolver resolver;
    return resolver;
}

} // namespace

ColorResolver* defaultResolver()
{
    return &defaultDisplayResolver();
}

const color::ColorEngine& defaultColorEngine()
{
    return defaultDisplayResolver().engine();
}

SpreadRef spreadRefForPage(const model::DocumentData& doc, core::Id page)
{
    const model::PagePlacement placement = doc.pagePlacement(page);
    if (!placement.page)
        return {};
    // Tested before the spread index, so a page on a master never yields a document spread.
    if (placement.master != core::kNoId)
        return { -1, placement.master };
    return { placement.spread, core::kNoId };
}

void PaintResult::merge(const PaintResult& other)
{
    complete = complete && other.complete;
    cancelled = cancelled || other.cancelled;
    itemsPainted += other.itemsPainted;
    imagesLoading += other.imagesLoading;
    imagesFailed += other.imagesFailed;
    textsPending += other.textsPending;
    for (const core::Id id : other.incompleteObjects) {
        if (!incompleteObjects.contains(id))
            incompleteObjects.append(id);
    }
    // The first error wins: merging "a" into an empty result gives "a", and a later "b" is
    // dropped.
    if (error.isEmpty())
        error = other.error;
}

void PaintResult::markIncomplete(core::Id object)
{
    complete = false;
    if (!incompleteObjects.contains(object))
        incompleteObjects.append(object);
}

namespace detail {

// Members initialise in declaration order, so `conversion` can already read `resolver`. The
// options must not be null, and the context keeps bare pointers, so everything passed in must
// outlive it.
Context::Context(const model::DocumentData* document, const text::LayoutSnapshot* textLayout,
    const PaintOptions* paintOptions, PaintResult* paintResult)
    : doc(document)
    , layout(textLayout)
    , options(paintOptions)
    , resolver(paintOptions->resolver ? paintOptions->resolver : defaultResolver())
    , result(paintResult)
    , conversion(resolver->imageConversion())
{
}

bool Context::overprint(bool asked, const core::ColorValue& color) const
{
    return effectiveOverprint(doc->settings.color.blackOverprints, asked, color);
}

bool Context::overprintOfSwatch(bool asked, core::Id swatch, double tintPercent) const
{
    return effectiveOverprintOfSwatch(doc->settings.color.blackOverprints, asked, swatch, tintPercent);
}

} // namespace detail
} // namespace qv::render
