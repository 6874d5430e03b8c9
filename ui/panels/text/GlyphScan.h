#pragma once

// What the Glyphs panel reads of a font: which code points it tests, how many glyphs the font
// has, how far its character map reaches, and which glyphs each filter keeps.

#include <QByteArray>

class QRawFont;

namespace qv::ui {

/// The Glyphs panel's filters, in the order of its chooser.
enum class GlyphFilter : int {
    entireFont = 0,
    punctuation = 1,
    numbers = 2,
    symbols = 3,
    currency = 4,
    latin = 5,
    greek = 6,
    cyrillic = 7,
};

/// Code points one turn of the event loop tests: a large font never blocks the window.
inline constexpr char32_t glyphScanSlice = 16384;
/// The first code point the scan tests.
inline constexpr char32_t glyphScanStart = 0x20;

/// Whether the scan tests the code point at all: not a control, surrogate, the private block
/// U+E000..U+E0FF, a line or paragraph separator, U+FFFC, a noncharacter or unassigned.
bool isScannedCodePoint(char32_t codePoint);
/// Whether a code point passes `filter` by its general category or script.
bool passesGlyphFilter(char32_t codePoint, GlyphFilter filter);
/// The glyph count of a "maxp" table; 0 when it is shorter than 6 bytes.
int glyphCountOfMaxp(const QByteArray& maxp);
/// The highest code point a "cmap" table's 32-bit subtables (formats 12 and 13) map, at most
/// U+10FFFF; 0 when it has none or the table is malformed. Reads within the table only.
char32_t highestMappedCodePoint(const QByteArray& cmap);
/// Where the scan of `font` ends (exclusive): past plane 16 when its map reaches planes 3 to
/// 16, past plane 2 when it holds ideographs there, else past plane 1.
char32_t glyphScanEnd(const QRawFont& font);

} // namespace qv::ui
