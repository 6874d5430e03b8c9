#pragma once

#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontTypes.h"
#include "text/shaping/WordTable.h"

#include <QChar>
#include <QFont>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <span>
#include <unordered_map>
#include <vector>

namespace qv::text {

/// One glyph of a shaped word, in font pixels of a kFontPixelSize font.
struct CachedGlyph
{
    int cluster = 0;    ///< UTF-16 index in the shaped string of the cluster it belongs to
    quint32 glyph = 0;  ///< glyph index in face `face`
    double x = 0;       ///< pen position from the word's start
    double y = 0;       ///< from the baseline, positive downward
    int face = 0;       ///< index in the face list the word was shaped against

    friend bool operator==(const CachedGlyph&, const CachedGlyph&) = default;
};

/// A word (or a space) shaped once: its glyphs, which the word cache holds, and its advance in
/// font pixels.
struct ShapedWord
{
    std::span<const CachedGlyph> glyphs;
    double width = 0;
};

/// Shapes `text` with QTextLayout in `font` on one unwrapped line, the glyphs in text order
/// (by cluster) wherever they are drawn. Glyphs drawn
/// from another face than `requested` name that face in `faces` (appended when
/// new); `width` is the line's advance in font pixels.
void shapeWithTextLayout(const QString& text, const QFont& font, const FaceKey& requested,
    std::vector<CachedGlyph>& glyphs, std::vector<FaceKey>& faces, double& width);

/// The shaping state of one thread: the shaping fonts and faces seen (their
/// positions are stable ids) and shaped words and pair kernings keyed by them.
/// Holds plain data only, no font objects, so it may outlive the application
/// object at program exit. Never shared between threads.
struct ShapeCache
{
    /// Longest word kept in `words`; longer ones are shaped afresh every time.
    static constexpr qsizetype kMaxCachedWordLength = 48;
    /// `words` beyond this size is emptied (with `pairs`) before the next span.
    static constexpr std::size_t kMaxCachedWords = 60000;

    /// A shaping font: the face asked for and its OpenType switches.
    struct FontEntry
    {
        FaceKey face;
        ShapingFlags flags;
    };

    using PairMap = std::unordered_map<quint64, double>;

    ShapeCache();

    /// The calling thread's cache, created on its first use.
    static ShapeCache& forThread();

    /// Id of a shaping font, appending it when no entry has the same face and flags.
    int fontId(const FaceKey& face, ShapingFlags flags);
    /// The word shaped in `font` (the font of `fontId`, made from its face and flags). The
    /// reference stays valid until `words` is emptied; for a word longer than
    /// kMaxCachedWordLength it is `scratch`, which the next long word overwrites. A word this
    /// thread has not met is taken from the words every thread shaped, and shaped (and put
    /// there) only when no thread has: the threads that shape paragraphs ahead would otherwise
    /// each shape a book's words anew.
    const ShapedWord& shapeWord(int fontId, const QFont& font, const FaceKey& requested, QStringView word);
    /// Kerning between two characters in font pixels; 0 when either is a surrogate.
    double kerning(int fontId, const QFont& font, const FaceKey& requested, QChar left, QChar right);
    /// Empties `words` and `pairs` once `words` has grown past `maxWords`;
    /// font ids and face indexes stay valid.
    void trim();
    /// Empties `words` and `pairs` and gives back their room; font ids and face indexes stay
    /// valid, and the next words are shaped afresh.
    void clear();
    /// Empties the words every thread's cache takes from (see shapeWord) and gives back their room.
    static void clearShared();

    std::vector<FontEntry> fonts;  ///< position = font id
    std::vector<FaceKey> faces;    ///< faces glyphs came from; position = face index
    WordTable words;               ///< shaped words of at most kMaxCachedWordLength units
    PairMap pairs;                 ///< key: font id << 32 | left << 16 | right
    ShapedWord scratch;            ///< result slot of long words, a view of `scratchGlyphs`
    std::vector<CachedGlyph> scratchGlyphs; ///< glyphs of the last long word
    /// The last word taken from (or put in) the words every thread shares, on its way in.
    std::vector<CachedGlyph> sharedGlyphs;
    std::vector<FaceKey> sharedFaces; ///< the faces its glyphs name, by position
    /// Words `words` holds before trim empties it: kMaxCachedWords, fewer on a thread whose
    /// words mostly come from those every thread shares (a helper shaping ahead).
    std::size_t maxWords = kMaxCachedWords;
    quint64 wordHits = 0;          ///< lookups answered from `words`
    quint64 wordMisses = 0;        ///< lookups that shaped a word (long words included)
};

} // namespace qv::text
