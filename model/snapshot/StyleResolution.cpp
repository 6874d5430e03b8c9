// Style and appearance resolution: turns the optional property sets of styles, attribute records
// and page objects into complete formats, and swatch references into colours. Results depend only
// on the snapshot and are kept in its resolved-styles cache.

#include "model/snapshot/DocumentData.h"
#include "model/PropertyRanges.h"
#include "model/snapshot/RecordLookup.h"
#include "model/ObjectAppearance.h"
#include "model/snapshot/ResolvedGradient.h"
#include "model/snapshot/SnapshotCaches.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <mutex>

namespace qv::model {

namespace {

using core::ColorSpace;
using core::ColorValue;
using core::Id;
using core::kNoId;

/// Longest based-on chain merged; ancestors beyond it are left out (guards against damaged files).
constexpr qsizetype kMaxStyleChain = 64;
/// A tint in percent that applies the whole colour; the default of every tint field.
constexpr double kFullTint = 100;
/// Most swatch-to-swatch continuations (tint bases, gradient first stops) before giving up.
constexpr int kMaxSwatchHops = 64;

/// The chain of a style from its root to itself, cut at a missing parent, a cycle or 64 styles.
template<typename Style>
QVarLengthArray<const Style*, 8> styleChain(const QList<Style>& styles, Id id)
{
    QVarLengthArray<const Style*, 8> chain;
    while (id != kNoId && chain.size() < kMaxStyleChain) {
        const Style* style = findById(styles, id);
        if (!style)
            break;
        if (std::find(chain.cbegin(), chain.cend(), style) != chain.cend())
            break;
        chain.insert(chain.begin(), style);
        id = style->basedOn;
    }
    return chain;
}

/// A percent tint as the fraction a ColorValue holds.
double tintFraction(double percent)
{
    return std::clamp(percent / kFullTint, 0.0, 1.0);
}

static_assert(core::kRuleDefaultSwatch == kBlackSwatch, "a default rule is drawn in [Black]");

/// A paragraph rule with its swatch turned into a colour; the swatch and tint are kept beside it.
core::RuleFormat resolveRule(const DocumentData& data, const ParaRule& rule)
{
    core::RuleFormat out;
    out.on = rule.on;
    out.weight = rule.weight;
    out.color = data.swatchColor(rule.swatch, rule.tint);
    out.swatch = rule.swatch;
    out.tint = rule.tint;
    out.offset = rule.offset;
    out.leftIndent = rule.leftIndent;
    out.rightIndent = rule.rightIndent;
    out.widthOfText = rule.widthOfText;
    keepWithinRanges(out);
    return out;
}

/// Looks a key up in one table of the style cache; the lock is held only for the lookup.
template<typename Caches, typename Table, typename Key, typename Value>
bool cachedLookup(Caches* caches, Table table, const Key& key, Value& out)
{
    if (!caches)
        return false;
    std::lock_guard lock(caches->mutex);
    if (!caches->styles)
        return false;
    const auto& hash = (*caches->styles).*table;
    const auto it = hash.constFind(key);
    if (it == hash.cend())
        return false;
    out = *it;
    return true;
}

/// Stores an entry in one table of the style cache, dropping the table first when it is over `limit`.
/// Values are resolved between lookup and store without the lock: two threads may both compute,
/// the later store wins with an equal value.
template<typename Caches, typename Table, typename Key, typename Value>
void cachedStore(Caches* caches, Table table, const Key& key, const Value& value, qsizetype limit = -1)
{
    if (!caches)
        return;
    std::lock_guard lock(caches->mutex);
    if (!caches->styles)
        caches->styles = std::make_unique<std::remove_reference_t<decltype(*caches->styles)>>();
    auto& hash = (*caches->styles).*table;
    if (limit >= 0 && hash.size() > limit)
        hash.clear();
    hash.insert(key, value);
}

/// The merged character and paragraph parts of a paragraph style's chain, root first; cached.
DocumentData::StyleCache::ParagraphStyleEntry paragraphChain(const DocumentData& data, Id style)
{
    using StyleCache = DocumentData::StyleCache;
    StyleCache::ParagraphStyleEntry entry;
    if (cachedLookup(data.styleCache.get(), &StyleCache::paragraphStyles, style, entry))
        return entry;
    for (const ParagraphStyle* link : styleChain(data.paragraphStyles, style)) {
        entry.chars.overlay(link->chars);
        entry.para.overlay(link->para);
    }
    cachedStore(data.styleCache.get(), &StyleCache::paragraphStyles, style, entry);
    return entry;
}

} // namespace

// ---- swatches ----

ColorValue DocumentData::swatchColor(Id swatchId, double tint) const
{
    double t = tint;
    Id id = swatchId;
    QVarLengthArray<Id, 8> visited;
    for (int hops = 0; hops < kMaxSwatchHops; ++hops) {
        // A swatch met twice is a cycle that could only end at the hop limit.
        if (std::find(visited.cbegin(), visited.cend(), id) != visited.cend())
            return ColorValue();
        visited.append(id);
        const Swatch* swatch = findById(swatches, id);
        if (!swatch)
            return ColorValue();
        ColorValue result;
        switch (swatch->kind) {
        case SwatchKind::process:
            result.space = swatch->color.space;
            result.c = swatch->color.c;
            break;
        case SwatchKind::spot:
            result.space = swatch->color.space;
            result.c = swatch->color.c;
            result.spot = swatch->name;
            break;
        case SwatchKind::tint:
            t = t * swatch->tint / kFullTint;
            id = swatch->base;
            continue;
        case SwatchKind::gradient: {
            if (swatch->gradient.stops.isEmpty())
                return ColorValue();
            const GradientStop& first = swatch->gradient.stops.first();
            t = t * first.tint / kFullTint;
            if (first.swatch != kNoId) {
                id = first.swatch;
                continue;
            }
            result.space = first.color.space;
            result.c = first.color.c;
            result.spot = first.color.spot;
            break;
        }
        case SwatchKind::none:
            return ColorValue();
        case SwatchKind::paper:
            return core::paperColor();
        case SwatchKind::black:
            result = core::processBlack();
            break;
        case SwatchKind::registration:
            result.space = ColorSpace::registration;
            result.c = {1, 1, 1, 1};
            break;
        default:
            return ColorValue();
        }
        result.tint = tintFraction(t);
        return result;
    }
    return ColorValue();
}

ResolvedGradient DocumentData::resolvedGradient(Id swatchId, double tint) const
{
    ResolvedGradient resolved;
    const Swatch* swatch = findById(swatches, swatchId);
    if (!swatch || swatch->kind != SwatchKind::gradient)
        return resolved;
    resolved.type = swatch->gradient.type;
    for (const GradientStop& stop : swatch->gradient.stops) {
        ResolvedGradientStop out;
        out.position = stop.position;
        out.midpoint = stop.midpoint;
        const double stopTint = tint * stop.tint / kFullTint;
        const Swatch* source = stop.swatch != kNoId ? findById(swatches, stop.swatch) : nullptr;
        if (source && source->kind != SwatchKind::gradient) {
            out.color = swatchColor(stop.swatch, stopTint);
        } else {
            out.color.space = stop.color.space;
            out.color.c = stop.color.c;
            out.color.spot = stop.color.spot;
            out.color.tint = tintFraction(stopTint);
        }
        resolved.stops.append(out);
    }
    return resolved;
}

// ---- style chains ----

CharProps DocumentData::characterStyleProps(Id style) const
{
    if (style == kNoId)
        return CharProps();
    CharProps merged;
    if (cachedLookup(styleCache.get(), &StyleCache::characterStyles, style, merged))
        return merged;
    for (const CharacterStyle* link : styleChain(characterStyles, style))
        merged.overlay(link->props);
    cachedStore(styleCache.get(), &StyleCache::characterStyles, style, merged);
    return merged;
}

CharProps DocumentData::paragraphStyleCharProps(Id style) const
{
    return style == kNoId ? CharProps() : paragraphChain(*this, style).chars;
}

ParaProps DocumentData::paragraphStyleParaProps(Id style) const
{
    return style == kNoId ? ParaProps() : paragraphChain(*this, style).para;
}

ObjectAppearance DocumentData::objectStyleAppearance(Id style) const
{
    if (style == kNoId)
        return ObjectAppearance();
    ObjectAppearance result;
    if (cachedLookup(styleCache.get(), &StyleCache::objectStyles, style, result))
        return result;
    for (const ObjectStyle* link : styleChain(objectStyles, style))
        link->props.applyTo(result);
    cachedStore(styleCache.get(), &StyleCache::objectStyles, style, result);
    return result;
}

// ---- text ----

CharProps DocumentData::effectiveCharProps(
    std::shared_ptr<const ParaAttr> paraAttr, std::shared_ptr<const CharAttr> runAttr) const
{
    CharProps props = defaultCharProps();
    // A paragraph's own overrides hold no character fields, so only its style contributes.
    if (paraAttr)
        props.overlay(paragraphStyleCharProps(paraAttr->style));
    if (runAttr) {
        props.overlay(characterStyleProps(runAttr->style));
        props.overlay(runAttr->props);
    }
    return props;
}

ParaProps DocumentData::effectiveParaProps(std::shared_ptr<const ParaAttr> paraAttr) const
{
    ParaProps props = defaultParaProps();
    if (paraAttr) {
        props.overlay(paragraphStyleParaProps(paraAttr->style));
        props.overlay(paraAttr->props);
    }
    return props;
}

core::CharFormat DocumentData::charFormat(
    std::shared_ptr<const ParaAttr> paraAttr, std::shared_ptr<const CharAttr> runAttr) const
{
    const StyleCache::CharFormatKey key{paraAttr ? paraAttr->style : kNoId, runAttr.get()};
    StyleCache::CharFormatEntry entry;
    if (cachedLookup(styleCache.get(), &StyleCache::charFormats, key, entry))
        return entry.format;

    const CharProps props = effectiveCharProps(paraAttr, runAttr);
    core::CharFormat format;
    overlayCharProps(props, format);
    format.underlineColor
        = swatchColor(props.underlineSwatch.value_or(kNoneSwatch), props.underlineTint.value_or(kFullTint));
    format.strikethroughColor = swatchColor(
        props.strikethroughSwatch.value_or(kNoneSwatch), props.strikethroughTint.value_or(kFullTint));
    format.characterStyle = runAttr ? runAttr->style : kNoId;

    // The entry keeps the record alive so its address cannot be reused by another record.
    entry.attr = std::move(runAttr);
    entry.format = format;
    cachedStore(styleCache.get(), &StyleCache::charFormats, key, entry, StyleCache::kFormatLimit);
    return format;
}

core::ParaFormat DocumentData::paraFormat(std::shared_ptr<const ParaAttr> paraAttr) const
{
    const ParaAttr* key = paraAttr.get();
    StyleCache::ParaFormatEntry entry;
    if (cachedLookup(styleCache.get(), &StyleCache::paraFormats, key, entry))
        return entry.format;

    const ParaProps props = effectiveParaProps(paraAttr);
    core::ParaFormat format;
    props.applyTo(format);
    format.ruleAbove = resolveRule(*this, props.ruleAbove.value_or(ParaRule()));
    format.ruleBelow = resolveRule(*this, props.ruleBelow.value_or(ParaRule()));
    format.paragraphStyle = paraAttr ? paraAttr->style : kNoId;

    entry.attr = std::move(paraAttr);
    entry.format = format;
    cachedStore(styleCache.get(), &StyleCache::paraFormats, key, entry, StyleCache::kFormatLimit);
    return format;
}

void DocumentData::overlayCharProps(const CharProps& props, core::CharFormat& format) const
{
    props.applyTo(format);
    if (props.fillSwatch || props.fillTint)
        format.fillColor
            = swatchColor(props.fillSwatch.value_or(kBlackSwatch), props.fillTint.value_or(kFullTint));
    if (props.strokeSwatch || props.strokeTint)
        format.strokeColor
            = swatchColor(props.strokeSwatch.value_or(kNoneSwatch), props.strokeTint.value_or(kFullTint));
}

core::CharFormat DocumentData::charFormatAt(Id storyId, int position) const
{
    const std::shared_ptr<const Story> story = stories.value(storyId);
    if (!story)
        return core::CharFormat();
    const int length = story->length();
    const int pos = std::clamp(position, 0, length);
    // Past the last character the format is the one text typed there would take.
    std::shared_ptr<const CharAttr> runAttr
        = pos < length ? story->charAttrAt(pos) : story->insertionCharAttr(pos);
    return charFormat(story->paraAttr(story->paragraphAt(pos)), std::move(runAttr));
}

core::ParaFormat DocumentData::paraFormatAt(Id storyId, int paragraph) const
{
    const std::shared_ptr<const Story> story = stories.value(storyId);
    if (!story)
        return core::ParaFormat();
    return paraFormat(story->paraAttr(paragraph));
}

// ---- objects ----

ObjectAppearance DocumentData::appearance(const PageObject& object) const
{
    ObjectAppearance result = objectStyleAppearance(object.style);
    object.props.applyTo(result);
    return result;
}

ObjectAppearance DocumentData::appearanceOf(Id object) const
{
    const std::shared_ptr<const PageObject> record = objects.value(object);
    return record ? appearance(*record) : ObjectAppearance();
}

} // namespace qv::model
