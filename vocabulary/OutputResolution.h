#pragma once

// The resolutions the output tools and the commands take, in one place for both.

namespace qv::vocabulary {

/// The lowest and highest resolution, in pixels per inch, that export_images, render_page and the
/// commands' "--ppi" take: from a coarse preview to press work, well within what the image export
/// itself renders.
inline constexpr double kMinOutputPpi = 4;
inline constexpr double kMaxOutputPpi = 2400; ///< see kMinOutputPpi

} // namespace qv::vocabulary
