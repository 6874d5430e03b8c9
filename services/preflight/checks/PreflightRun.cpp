/*
 * Turns a profile into a sequence of check steps that share one Collector, then builds the result
 * from the findings they leave there. The enabled rules become a bit mask, and a step runs when
 * its own mask has a bit in common with it. A step may serve several rules, so it still asks the
 * collector which of them are on. The cancel flag is handed to the collector for the steps to
 * poll; the loop over the steps does not read it.
 */
#include "services/preflight/checks/PreflightCheck.h"

#include "services/preflight/checks/Collector_p.h"

#include "model/snapshot/DocumentData.h"
#include "services/fonts/FontListService.h"
#include "services/layout/LayoutView.h"
#include "text/fonts/FontRegistry.h"

#include <initializer_list>

namespace qv::services {

namespace {

/// A set of rule indices as bits.
constexpr quint32 ruleMask(std::initializer_list<int> rules)
{
    quint32 mask = 0;
    // Rule indices are bit positions, so they must stay below 32. Rules 0 and 3 give 1 | 8 = 9.
    for (const int rule : rules)
        mask |= quint32(1) << rule;
    return mask;
}

/// One step of a run and the rules it serves: a step none of whose rules is on is not run.
struct CheckStep
{
    const char* name;
    quint32 rules;
    void (*run)(preflight::Collector&);
};

/// The steps in the order they run. The colour step reads what the text step found, so text
/// comes first.
constexpr CheckStep kCheckSteps[] = {
    { "links",
        ruleMask(
            { kMissingLinkRule, kModifiedLinkRule, kImageResolutionRule, kRgbImageRule, kTransparencyRule }),
        preflight::checkLinks },
    { "overset", ruleMask({ kOversetTextRule }), preflight::checkOverset },
    { "hyperlinksAndJustification", ruleMask({ kHyperlinkDroppedRule, kVerticalJustifyFallbackRule }),
        preflight::checkHyperlinksAndJustification },
    { "text", ruleMask({ kMissingFontRule, kFontNotEmbeddableRule, kRgbColorRule, kSmallTextRule }),
        preflight::checkText },
    { "colors", ruleMask({ kRgbColorRule, kSpotColorCountRule }), preflight::checkColors },
    { "objects", ruleMask({ kHairlineRule, kMissingBleedRule, kOffPageRule, kTransparencyRule }),
        preflight::checkObjects },
};

// Uses the same bit numbering as ruleMask, so that the two masks can be ANDed.
quint32 rulesOn(const PreflightProfile& profile)
{
    quint32 mask = 0;
    for (int rule = 0; rule < kPreflightRuleCount; ++rule) {
        if (profile.rules[rule].on)
            mask |= quint32(1) << rule;
    }
    return mask;
}

} // namespace

PreflightFonts PreflightFonts::of(const text::FontRegistry& registry)
{
    PreflightFonts fonts;
    fonts.installed = [&registry](const QString& family, const QString& style) {
        return registry.hasStyle(family, style);
    };
    fonts.embeddable = [&registry](const QString& family, const QString& style) {
        return faceEmbeddable(registry, family, style);
    };
    return fonts;
}

PreflightFonts PreflightFonts::system()
{
    return of(text::FontRegistry::instance());
}

PreflightResult runPreflight(const PreflightCheckInput& input, const std::atomic<bool>* cancel)
{
    if (!input.document)
        return {};
    preflight::Collector run(input, cancel);
    // Without a layout the result counts as complete; with one, a single pending story makes it
    // incomplete.
    const bool layoutComplete = !input.layout || input.layout->pendingStories().isEmpty();
    const quint32 on = rulesOn(input.profile);
    for (const CheckStep& step : kCheckSteps) {
        // With only kRgbColorRule on, the text and colors steps run and the other four are
        // skipped.
        if ((step.rules & on) != 0)
            step.run(run);
    }
    // Also reached after a cancel, with the findings gathered so far.
    return buildPreflightResult(input.document->revision, input.profile, layoutComplete, run.findings);
}

} // namespace qv::services
