#pragma once

// What the tests see of the icon caches.

namespace qv::ui::Theme::detail {

/// How many renderings the icon pixmap cache holds now.
int iconPixmapCacheCount();

} // namespace qv::ui::Theme::detail
