#pragma once

#include <QFont>

namespace qv::text {

/// Has the engine `font` shapes Latin and common text with answer HarfBuzz's questions for glyph
/// advances from a table of its face and size that every thread shares, filled from the engine's
/// own answers: Qt's FreeType engine loads a glyph's outline for each advance it is asked at the
/// shaping size, where it caches nothing. Every other question still goes to Qt, so the glyphs,
/// advances, offsets and clusters are those Qt gives. Once per engine; an engine that is not
/// FreeType's is left alone.
void shareGlyphAdvances(const QFont& font);

/// Whether the engine `font` shapes Latin and common text with has its advances shared.
bool sharesGlyphAdvances(const QFont& font);

/// Whether shareGlyphAdvances does anything (default on); engines it already changed stay so.
/// For tests that compare shaping with and without the shared advances.
void setGlyphAdvancesShared(bool shared);
bool glyphAdvancesShared();

} // namespace qv::text
