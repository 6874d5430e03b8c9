#pragma once

#include "text/fonts/FontTypes.h"

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QSet>
#include <QStringView>

class QThreadPool;

namespace qv::text {

/// Pixel size of every font made for shaping, measuring and drawing: large enough
/// that advances and outlines keep their precision; pixels / kFontPixelSize give ems.
inline constexpr double kFontPixelSize = 1024.0;

/// OpenType switches of a shaping font.
struct ShapingFlags
{
    bool ligatures = true;  ///< standard and contextual ligatures ("liga", "clig") on
    bool smallCaps = false; ///< OpenType small capitals ("smcp") on

    friend bool operator==(const ShapingFlags&, const ShapingFlags&) = default;
};

/// Per-em measurements of one face, with the OpenType features it offers and its
/// embedding permissions. Lengths are in ems; multiply by a point size for points.
struct FaceMetrics
{
    bool valid = false;              ///< the face could be loaded; when false everything else is zero
    double ascent = 0;               ///< above the baseline
    double descent = 0;              ///< below the baseline, positive
    double leading = 0;              ///< line gap, never negative
    double capHeight = 0;            ///< 0.7 x ascent when the face gives none
    double xHeight = 0;              ///< 0.5 x ascent when the face gives none
    double underlinePosition = 0;    ///< as the face reports it
    double underlineThickness = 0;   ///< 0.05 when the face gives none
    double strikeoutPosition = 0;    ///< 0.5 x xHeight when the face gives none
    double strikeoutThickness = 0;   ///< equal to underlineThickness
    double spaceWidth = 0;           ///< advance of U+0020; 0.25 without a space glyph
    double digitWidth = 0;           ///< advance of "0"; 0.5 without one
    double periodWidth = 0;          ///< advance of "."; spaceWidth without one
    double hyphenWidth = 0;          ///< advance of hyphenGlyph; 0 without one
    quint32 hyphenGlyph = 0;         ///< glyph of U+002D, else of U+2010; 0 when neither exists
    double unitsPerEm = 0;           ///< design units per em
    /// Highest and lowest ink of any glyph (the "head" table's box), up and down from the
    /// baseline; both 0 when the face gives no box, so that no ink bound is known.
    double inkAbove = 0;
    double inkBelow = 0;
    QSet<quint32> features;          ///< feature tags of the GSUB and GPOS FeatureLists (big-endian values)
    bool hasOs2 = false;             ///< the face has an OS/2 table of at least 10 bytes
    quint16 fsType = 0;              ///< OS/2 embedding permission bits; 0 without the table

    /// The embedding fields as one record.
    EmbeddingInfo embedding() const { return {hasOs2, fsType}; }
};

/// Has the threads of `pool`, a pool that lives on past the application object and whose
/// threads shape or draw text, end when the application does, before its font system goes: a
/// thread's fonts are released as it ends, which only then can free them. The global pool's
/// threads end so once any pool is named here or a thread has asked for fonts: name it before
/// handing it work that reads the font system. Call once per pool.
void endWithApplicationFonts(QThreadPool* pool);

/// The font text is shaped with: the face at kFontPixelSize, unhinted, outlines
/// preferred, kerning on, resolved for a 96-dpi 1 x 1 image. The face is taken as
/// given (pass the one FontRegistry::resolveFace chose). Cached per thread; a
/// default QFont when the program has no QGuiApplication.
QFont shapingFont(const FaceKey& face, ShapingFlags flags = {});

/// The raw font of a face at kFontPixelSize, for font tables, advances, outlines
/// and glyph runs. Resolves the face through the registry (installed spelling,
/// nearest style); an unknown family is left to Qt's own matching. Cached per
/// thread, invalid results included. Never call it while holding the registry's lock.
QRawFont rawFont(const FaceKey& face);

/// The ink box of the glyphs from a "head" table, in ems (`inkAbove`, `inkBelow`): false
/// when the table is too short or its box or units per em make no sense.
bool readInkBounds(const QByteArray& headTable, double* inkAbove, double* inkBelow);

/// Measures a face (uncached: the registry keeps the results, read them through
/// FontRegistry::metrics). A face that cannot be loaded gives an all-zero record.
FaceMetrics faceMetrics(const FaceKey& face);

/// Measures a loaded raw font; `shaping` is the font it was made from, which gives
/// the strike-out position. An invalid raw font gives an all-zero record.
FaceMetrics measureFace(const QRawFont& raw, const QFont& shaping);

/// Feature tags listed in the FeatureList of a GSUB or GPOS table; reads only
/// records that lie wholly inside the table, and nothing from a malformed header.
QSet<quint32> readFeatureTags(const QByteArray& table);

/// Embedding permissions from an OS/2 table; no table when it is shorter than 10 bytes.
EmbeddingInfo readEmbeddingInfo(const QByteArray& os2Table);

/// A four-letter OpenType tag ("smcp") as its big-endian value; 0 for anything
/// that is not exactly four Latin-1 characters.
quint32 featureTag(QStringView tag);

} // namespace qv::text
