#pragma once

// The icons' pixel arithmetic, and what the tests see of their caches.

#include <algorithm>
#include <cmath>

namespace qv::ui::Theme::detail {

/// Pixels of a length in device-independent pixels times a device-pixel ratio: rounded, halves
/// away from zero, and at least 1.
inline int devicePixels(double logical, double ratio)
{
    return int(std::max(1L, std::lround(logical * ratio)));
}

/// How many renderings the icon pixmap cache holds now.
int iconPixmapCacheCount();

} // namespace qv::ui::Theme::detail
