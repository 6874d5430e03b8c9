#pragma once

// Whether a font's licence lets a PDF carry it. Qt's PDF writer embeds every font whatever its
// embedding bits, so the export's paint device draws the glyphs of the others as outlines.

#include "text/fonts/FontTypes.h"

class QFont;

namespace qv::io::pdf {

/// True when the OS/2 fsType forbids embedding: a restricted licence ((fsType & 0x000E) == 0x0002),
/// or bitmap embedding only (0x0200).
bool embeddingForbidden(const text::EmbeddingInfo& info);

/// embeddingForbidden for the face a font resolves to, read from its OS/2 table.
bool embeddingForbidden(const QFont& font);

} // namespace qv::io::pdf
