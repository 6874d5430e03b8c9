#pragma once

#include <QFont>

class QFontEngine;

namespace qv::text {

/// Has the engine `font` shapes Latin and common text with answer HarfBuzz's questions for glyph
/// advances from a table of its face and size that every thread shares, filled from the engine's
/// own answers: Qt's FreeType engine loads a glyph's outline for each advance it is asked at the
/// shaping size, where it caches nothing. Every other question still goes to Qt, so the glyphs,
/// advances, offsets and clusters are those Qt gives. Once per engine; an engine that is not
/// FreeType's is left alone.
void shareGlyphAdvances(const QFont& font);

/// The advance of `glyph` in `engine` (in pixels) that the engine gives without metrics switches,
/// as QRawFont and Qt's PDF writer ask for it: from the face's shared table when the engine's
/// advances are shared (see shareGlyphAdvances), else from the engine.
double plainGlyphAdvance(const QFontEngine& engine, quint32 glyph);

/// Whether the engine `font` shapes Latin and common text with has its advances shared.
bool sharesGlyphAdvances(const QFont& font);

/// Whether the calling thread's shaping takes its shortcuts (default on): shareGlyphAdvances
/// changes engines, and a word's text layout keeps its glyphs from laying out to reading them, so
/// that it is shaped once. Off, shaping goes Qt's whole way; engines already changed stay so. For
/// tests that compare shaping with and without the shortcuts.
void setShapingShortcuts(bool on);
bool shapingShortcuts();

} // namespace qv::text
