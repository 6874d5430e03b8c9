#pragma once

#include <QtGlobal>

namespace qv::io {

/// Most memory one image decoder may hold at once, its result and its buffers together, checked
/// before anything is allocated. 1 GiB is what a desktop can give one placed image beside the
/// program and the other open documents; a pixel budget alone is not enough, as 16-bit CMYK with
/// alpha takes 10 bytes a pixel while it is decoded.
inline constexpr qint64 kMaxDecodedImageBytes = qint64(1) << 30;

} // namespace qv::io
