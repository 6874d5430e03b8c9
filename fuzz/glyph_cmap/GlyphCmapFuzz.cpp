// Font tables as the Glyphs panel reads them: the bytes are a "cmap" table and a "maxp" table.

#include "ui/panels/text/GlyphScan.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray table(reinterpret_cast<const char*>(data), qsizetype(size));
    const char32_t highest = qv::ui::highestMappedCodePoint(table);
    if (highest > 0x10FFFF)
        __builtin_trap();
    (void)qv::ui::glyphCountOfMaxp(table);
    return 0;
}
