#include "text/shaping/ShapeCache.h"

#include "text/fonts/FontRegistry.h"
#include "text/fonts/SharedAdvances.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <QtGui/private/qrawfont_p.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace qv::text {

namespace {

/// Buckets the kerning map starts with; it grows as needed.
constexpr std::size_t kInitialBuckets = 8;
/// Wide enough that one line never wraps, in font pixels.
constexpr qreal kUnwrappedLineWidth = 10000000;

ShapeCache::PairMap emptyPairMap()
{
    ShapeCache::PairMap map(kInitialBuckets);
    map.max_load_factor(1.0F);
    return map;
}

/// The face a glyph run was drawn from: the requested one unless Qt merged in another family. A
/// face of a family named with its foundry ("C059 [urw]") names the family without it.
FaceKey runFace(const QRawFont& raw, const FaceKey& requested)
{
    if (!raw.isValid()
        || raw.familyName().compare(familyWithoutFoundry(requested.family), Qt::CaseInsensitive) == 0
        || raw.familyName().compare(requested.family, Qt::CaseInsensitive) == 0)
        return requested;
    return {raw.familyName(), raw.styleName()};
}

int faceSlot(std::vector<FaceKey>& faces, const FaceKey& face)
{
    const auto it = std::find(faces.begin(), faces.end(), face);
    if (it != faces.end())
        return static_cast<int>(it - faces.begin());
    faces.push_back(face);
    return static_cast<int>(faces.size()) - 1;
}

/// Makes the faces `glyphs` name by index in `from` name them in `to`, appending the ones `to`
/// lacks. A word's glyphs mostly come from one face: each run of them is looked up once.
void renumberFaces(std::vector<CachedGlyph>& glyphs, const std::vector<FaceKey>& from, std::vector<FaceKey>& to)
{
    int last = -1;
    int renumbered = 0;
    for (CachedGlyph& glyph : glyphs) {
        if (glyph.face != last) {
            last = glyph.face;
            renumbered = faceSlot(to, from[std::size_t(last)]);
        }
        glyph.face = renumbered;
    }
}

/// A glyph of a laid-out line: the family it is drawn from, its index and its x.
using GlyphSpot = std::tuple<QString, quint32, double>;
/// The character index where each glyph's cluster starts.
using GlyphClusters = std::map<GlyphSpot, int>;

/// Cluster starts of a line of several glyph runs. Qt numbers the string indexes
/// of a run that a text item shares with another font from some other origin
/// (not always consistently), so each character is asked for its own glyphs; a
/// glyph belongs to the first character that yields it (a ligature or a base
/// with its marks to the first).
GlyphClusters glyphClusters(const QTextLine& line, const QString& text)
{
    GlyphClusters clusters;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QList<QGlyphRun> runs
            = line.glyphRuns(i, units, QTextLayout::RetrieveGlyphIndexes | QTextLayout::RetrieveGlyphPositions);
        for (const QGlyphRun& run : runs) {
            const QString family = run.rawFont().familyName();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype k = 0; k < std::min(indexes.size(), positions.size()); ++k)
                clusters.try_emplace({family, indexes.at(k), positions.at(k).x()}, i);
        }
        i += units;
    }
    return clusters;
}

/// The words shaped on every thread, by face, flags and text, in shards each under a lock of its
/// own so that threads missing words at once seldom wait for one another. A thread asks only for
/// the words its own cache lacks, so the locks are taken about once a distinct word per thread.
/// A shard keeps its words in a WordTable, whose blocks go at once when it is emptied, where a
/// map of words took five allocations a word to free: emptying them all before an export paints
/// took milliseconds of one core. What is found is copied out under the shard's lock, so that a
/// shard emptied meanwhile takes nothing from under a reader.
class SharedWords
{
public:
    /// Words kept in one shard; a full one is emptied before the next word goes in.
    static constexpr std::size_t kMaxShardWords = ShapeCache::kMaxCachedWords / 16;

    /// The process's words; never destroyed, so that a thread still shaping at exit finds them.
    static SharedWords& instance()
    {
        static SharedWords* const words = new SharedWords;
        return *words;
    }

    /// Copies the word `text` shaped from `font` into `glyphs`, `faces` (the faces the glyphs
    /// name by index) and `width`; false, with them untouched, when no thread has shaped it.
    bool find(const ShapeCache::FontEntry& font, QStringView text, std::vector<CachedGlyph>& glyphs,
              std::vector<FaceKey>& faces, double& width)
    {
        Shard& shard = shardOf(font, text);
        const std::lock_guard lock(shard.mutex);
        const int number = shard.numberOf(font, false);
        const ShapedWord* found = number < 0 ? nullptr : shard.words.find(number, text);
        if (!found)
            return false;
        glyphs.assign(found->glyphs.begin(), found->glyphs.end());
        faces.clear();
        renumberFaces(glyphs, shard.faces, faces);
        width = found->width;
        return true;
    }
    /// Keeps the word `text` shaped from `font`, its glyphs naming `faces` by index, unless
    /// another thread put it there first.
    void insert(const ShapeCache::FontEntry& font, QStringView text, const std::vector<CachedGlyph>& glyphs,
                const std::vector<FaceKey>& faces, double width)
    {
        Shard& shard = shardOf(font, text);
        const std::lock_guard lock(shard.mutex);
        if (shard.words.size() >= kMaxShardWords)
            shard.clear();
        shard.glyphs.assign(glyphs.begin(), glyphs.end());
        renumberFaces(shard.glyphs, faces, shard.faces);
        shard.words.insert(shard.numberOf(font, true), text, shard.glyphs, width);
    }
    /// Empties every shard and gives back its room.
    void clear()
    {
        for (Shard& shard : m_shards) {
            const std::lock_guard lock(shard.mutex);
            shard.clear();
        }
    }

private:
    static constexpr std::size_t kShards = 16;

    struct Shard
    {
        std::mutex mutex;
        WordTable words; ///< by the number of the font in `fonts` and the text
        std::vector<ShapeCache::FontEntry> fonts; ///< the fonts of the words, numbered by position
        std::vector<FaceKey> faces; ///< the faces the words' glyphs name, by position
        std::vector<CachedGlyph> glyphs; ///< a word's glyphs on their way in

        /// The number of `font`, added when `add` and it has none; -1 when it has none.
        int numberOf(const ShapeCache::FontEntry& font, bool add)
        {
            const auto it = std::find_if(fonts.begin(), fonts.end(), [&](const ShapeCache::FontEntry& kept) {
                return kept.flags == font.flags && kept.face == font.face;
            });
            if (it != fonts.end())
                return int(it - fonts.begin());
            if (!add)
                return -1;
            fonts.push_back(font);
            return int(fonts.size()) - 1;
        }
        void clear()
        {
            words.clear();
            fonts = {};
            faces = {};
            glyphs = {};
        }
    };
    Shard& shardOf(const ShapeCache::FontEntry& font, QStringView text)
    {
        return m_shards[qHash(text, qHash(font.face.family)) % kShards];
    }

    std::array<Shard, kShards> m_shards;
};

} // namespace

void shapeWithTextLayout(const QString& text, const QFont& font, const FaceKey& requested,
    std::vector<CachedGlyph>& glyphs, std::vector<FaceKey>& faces, double& width)
{
    glyphs.clear();
    width = 0;
    if (text.isEmpty())
        return;

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    // The layout lives for this call: kept, its glyphs are read as they were laid out, where a
    // layout without its cache drops them at endLayout and shapes the text again for glyphRuns.
    layout.setCacheEnabled(shapingShortcuts());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(kUnwrappedLineWidth);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    QList<QGlyphRun> runs = line.glyphRuns(0, int(text.size()),
        QTextLayout::RetrieveGlyphIndexes | QTextLayout::RetrieveGlyphPositions | QTextLayout::RetrieveStringIndexes);
    runs.removeIf([](const QGlyphRun& run) { return run.glyphIndexes().isEmpty(); });
    std::stable_sort(runs.begin(), runs.end(), [](const QGlyphRun& a, const QGlyphRun& b) {
        return a.positions().value(0).x() < b.positions().value(0).x();
    });
    width = line.horizontalAdvance();
    const double baseline = line.ascent() + line.y();

    // Only a text's first run is sure to number its string indexes from the text's start.
    const bool severalRuns = runs.size() > 1;
    const GlyphClusters ownClusters = severalRuns ? glyphClusters(line, text) : GlyphClusters();

    for (const QGlyphRun& run : std::as_const(runs)) {
        const QRawFont raw = run.rawFont();
        const QString family = raw.familyName();
        const int face = faceSlot(faces, runFace(raw, requested));
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<qsizetype> clusters = run.stringIndexes();
        const qsizetype count = std::min(indexes.size(), positions.size());
        for (qsizetype i = 0; i < count; ++i) {
            int cluster = i < clusters.size() ? int(clusters.at(i)) : 0;
            if (severalRuns) {
                const auto found = ownClusters.find({family, indexes.at(i), positions.at(i).x()});
                if (found != ownClusters.end())
                    cluster = found->second;
            }
            glyphs.push_back({cluster, indexes.at(i), positions.at(i).x(), positions.at(i).y() - baseline, face});
        }
        if (raw.isValid() && count > 0) {
            const QFontEngine& engine = *QRawFontPrivate::get(raw)->fontEngine;
            width = std::max(width, positions.at(count - 1).x() + plainGlyphAdvance(engine, indexes.at(count - 1)));
        }
    }
    // The runs come left to right: where a word mixes directions (numbers in a right-to-left
    // word), put its glyphs back in text order, those of one cluster as they were.
    const auto byCluster = [](const CachedGlyph& a, const CachedGlyph& b) { return a.cluster < b.cluster; };
    if (!std::is_sorted(glyphs.cbegin(), glyphs.cend(), byCluster))
        std::stable_sort(glyphs.begin(), glyphs.end(), byCluster);
}

ShapeCache::ShapeCache() : pairs(emptyPairMap()) {}

ShapeCache& ShapeCache::forThread()
{
    thread_local ShapeCache cache;
    return cache;
}

int ShapeCache::fontId(const FaceKey& face, ShapingFlags flags)
{
    const auto it = std::find_if(fonts.begin(), fonts.end(),
        [&](const FontEntry& entry) { return entry.face == face && entry.flags == flags; });
    if (it != fonts.end())
        return static_cast<int>(it - fonts.begin());
    fonts.push_back({face, flags});
    return static_cast<int>(fonts.size()) - 1;
}

const ShapedWord& ShapeCache::shapeWord(int fontId, const QFont& font, const FaceKey& requested, QStringView word)
{
    if (word.size() > kMaxCachedWordLength) {
        ++wordMisses;
        shapeWithTextLayout(word.toString(), font, requested, scratchGlyphs, faces, scratch.width);
        scratch.glyphs = scratchGlyphs;
        return scratch;
    }
    if (const ShapedWord* found = words.find(fontId, word)) {
        ++wordHits;
        return *found;
    }
    ++wordMisses;
    const FontEntry& entry = fonts[std::size_t(fontId)];
    SharedWords& shared = SharedWords::instance();
    double width = 0;
    if (!shared.find(entry, word, sharedGlyphs, sharedFaces, width)) {
        sharedFaces.clear();
        shapeWithTextLayout(word.toString(), font, requested, sharedGlyphs, sharedFaces, width);
        shared.insert(entry, word, sharedGlyphs, sharedFaces, width);
    }
    // Its faces numbered as this thread numbers them.
    renumberFaces(sharedGlyphs, sharedFaces, faces);
    return words.insert(fontId, word, sharedGlyphs, width);
}

double ShapeCache::kerning(int fontId, const QFont& font, const FaceKey& requested, QChar left, QChar right)
{
    if (left.isSurrogate() || right.isSurrogate())
        return 0;
    const quint64 key = (quint64(quint32(fontId)) << 32) | (quint64(left.unicode()) << 16) | right.unicode();
    if (const auto it = pairs.find(key); it != pairs.end())
        return it->second;
    const QChar pair[2] = {left, right};
    const QStringView both(pair, 2);
    const double value = shapeWord(fontId, font, requested, both).width
        - shapeWord(fontId, font, requested, both.first(1)).width
        - shapeWord(fontId, font, requested, both.last(1)).width;
    pairs.emplace(key, value);
    return value;
}

void ShapeCache::trim()
{
    if (words.size() <= maxWords)
        return;
    words.clear();
    pairs = emptyPairMap();
}

void ShapeCache::clearShared()
{
    SharedWords::instance().clear();
}

void ShapeCache::clear()
{
    words.clear();
    pairs = emptyPairMap();
    scratchGlyphs = {};
    scratch = {};
    sharedGlyphs = {};
    sharedFaces = {};
}

} // namespace qv::text
