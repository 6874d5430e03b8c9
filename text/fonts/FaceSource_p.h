#pragma once

#include <QHashFunctions>

#include <QtGui/private/qfontengine_p.h>

namespace qv::text {

/// What a FreeType engine's glyphs follow from besides the glyph: the font file's face (with its
/// variation), the size they are scaled to and what the engine adds to them (emboldening, slant,
/// stretch). Qt shares one FreeType face between threads by the same face identity, and engines of
/// one source on different threads give the same outlines and advances.
struct FaceSource
{
    QFontEngine::FaceId face;
    int synthesized = 0;
    qreal pixelSize = 0;
    uint stretch = 0;
    uint hintingPreference = 0;

    friend bool operator==(const FaceSource& a, const FaceSource& b)
    {
        return a.face == b.face && a.synthesized == b.synthesized && a.pixelSize == b.pixelSize
            && a.stretch == b.stretch && a.hintingPreference == b.hintingPreference;
    }
};

inline size_t qHash(const FaceSource& source, size_t seed = 0)
{
    return qHashMulti(seed, source.face, source.synthesized, source.pixelSize, source.stretch,
        source.hintingPreference);
}

/// The source of an engine's glyphs; false when the engine names no face that identifies them
/// (an engine that is not FreeType's, or a face with neither file nor identifier).
inline bool faceSource(const QFontEngine* engine, FaceSource& source)
{
    if (!engine || engine->type() != QFontEngine::Freetype)
        return false;
    source.face = engine->faceId();
    if (source.face.filename.isEmpty() && source.face.uuid.isEmpty())
        return false;
    source.synthesized = engine->synthesized();
    source.pixelSize = engine->fontDef.pixelSize;
    source.stretch = engine->fontDef.stretch;
    source.hintingPreference = engine->fontDef.hintingPreference;
    return true;
}

} // namespace qv::text
