#include "model/DocumentData.h"
#include "model/SnapshotCaches.h"

namespace qv::model {

namespace {

/// A based-on chain merges at most this many styles, so a damaged chain ends.
constexpr int kMaxChainLength = 64;

} // namespace

CharProps DocumentData::characterStyleProps(core::Id style) const
{
    if (style == core::kNoId)
        return {};
    {
        std::lock_guard lock(styleCache->mutex);
        if (styleCache->styles) {
            const auto it = styleCache->styles->characterStyles.constFind(style);
            if (it != styleCache->styles->characterStyles.cend())
                return *it;
        }
    }

    // Resolved without the lock: two threads may both compute, the later store wins with an equal value.
    QList<const CharacterStyle*> chain;
    core::Id current = style;
    while (current != core::kNoId && chain.size() < kMaxChainLength) {
        const CharacterStyle* found = characterStyle(current);
        if (!found || chain.contains(found))
            break;
        chain.prepend(found);
        current = found->basedOn;
    }
    CharProps merged;
    for (const CharacterStyle* member : std::as_const(chain))
        merged.overlay(member->props);

    std::lock_guard lock(styleCache->mutex);
    if (!styleCache->styles)
        styleCache->styles = std::make_unique<StyleCache>();
    styleCache->styles->characterStyles.insert(style, merged);
    return merged;
}

} // namespace qv::model
