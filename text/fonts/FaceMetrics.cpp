#include "text/fonts/FaceMetrics.h"

#include "text/fonts/FontRegistry.h"
#include "text/fonts/FontRegistry_p.h"
#include "text/fonts/SharedAdvances.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <atomic>
#include <optional>
#include <utility>

namespace qv::text {

namespace {

/// Point size QFontDatabase::font is asked for; the pixel size replaces it at once.
constexpr int kDatabasePointSize = 12;
/// 96 dpi in dots per metre: the reference device every shaping font is resolved for.
constexpr int kReferenceDotsPerMeter = 3780;
/// Flag-word bits of the shaping font cache key.
constexpr int kLigaturesBit = 1;
constexpr int kSmallCapsBit = 2;

// Fallbacks, in ems or as fractions, for faces that leave a value out.
constexpr double kCapHeightOfAscent = 0.7;
constexpr double kXHeightOfAscent = 0.5;
constexpr double kFallbackLineThickness = 0.05;
constexpr double kStrikeoutOfXHeight = 0.5;
constexpr double kFallbackSpaceWidth = 0.25;
constexpr double kFallbackDigitWidth = 0.5;

/// Shortest OS/2 table that holds fsType (a 16-bit word at offset 8).
constexpr qsizetype kOs2MinSize = 10;
constexpr qsizetype kOs2FsTypeOffset = 8;
/// Shortest GSUB/GPOS header that holds the FeatureList offset (at offset 6).
constexpr qsizetype kLayoutHeaderMinSize = 10;
constexpr qsizetype kFeatureListOffsetAt = 6;
/// A FeatureRecord: a 4-byte tag and a 2-byte offset, after the 2-byte count.
constexpr qsizetype kFeatureCountSize = 2;
constexpr qsizetype kFeatureRecordSize = 6;

/// Where the "head" table keeps its units per em and its glyph box (yMin, then yMax two bytes on).
constexpr qsizetype kHeadUnitsPerEmAt = 18;
constexpr qsizetype kHeadYMinAt = 38;
constexpr qsizetype kHeadYMaxAt = 42;
constexpr qsizetype kHeadMinSize = 44;

quint16 readU16(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<quint16>(data.constData() + offset);
}

/// One thread's fonts. Lives until the thread ends or the application object goes,
/// whichever comes first; Qt's font machinery must outlive every font in it.
struct ThreadFonts
{
    QHash<std::pair<FaceKey, int>, QFont> shaping;
    QHash<FaceKey, QRawFont> raw;
    std::optional<QImage> reference;
};

/// Bumped when an application object is destroyed: fonts made under an earlier
/// value belong to a font system that no longer exists.
std::atomic<quint64> g_fontEpoch{1};

/// The application whose end the caches watch.
QBasicMutex g_watchMutex;
QCoreApplication* g_watchedApp = nullptr;

/// The calling thread's fonts. Trivially destructible, so that it can still be read
/// while the thread is being torn down.
struct ThreadFontsSlot
{
    ThreadFonts* fonts = nullptr;
    quint64 epoch = 0;
};
thread_local ThreadFontsSlot t_fonts;

/// Frees the calling thread's fonts; fonts of a gone application cannot be
/// destroyed safely and are left. Safe to call more than once.
void releaseThreadFonts()
{
    if (t_fonts.epoch == g_fontEpoch.load(std::memory_order_acquire))
        delete t_fonts.fonts;
    t_fonts.fonts = nullptr;
}

/// Releases the thread's fonts when a thread that Qt did not start ends (Qt's data
/// of such a thread goes after thread_local objects).
struct ThreadFontsReleaser
{
    ~ThreadFontsReleaser() { releaseThreadFonts(); }
};

/// Pools whose threads may hold fonts and outlive the application object, besides the global one.
QList<QThreadPool*>& poolsEndingWithFonts()
{
    static QList<QThreadPool*> pools;
    return pools;
}

/// Post-routine of the application: ends the threads of the pools that may hold fonts, which
/// release theirs as they end, frees the fonts of the thread that destroys the application
/// while Qt can still do so, and retires every other thread's fonts. Post-routines run in the
/// reverse order they were added, so the pools end here rather than in routines of their own,
/// which could come after this one.
void onApplicationEnd()
{
    QList<QThreadPool*> pools;
    {
        const QMutexLocker locker(&g_watchMutex);
        pools = poolsEndingWithFonts();
    }
    pools.prepend(QThreadPool::globalInstance());
    for (QThreadPool* pool : std::as_const(pools))
        pool->waitForDone();
    releaseThreadFonts();
    g_fontEpoch.fetch_add(1, std::memory_order_acq_rel);
    const QMutexLocker locker(&g_watchMutex);
    g_watchedApp = nullptr;
}

void watchApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    const QMutexLocker locker(&g_watchMutex);
    if (g_watchedApp == app)
        return;
    g_watchedApp = app;
    qAddPostRoutine(onApplicationEnd);
}

/// The calling thread's fonts; null without a QGuiApplication.
ThreadFonts* threadFonts()
{
    if (!fontsAvailable())
        return nullptr;
    const quint64 epoch = g_fontEpoch.load(std::memory_order_acquire);
    if (t_fonts.fonts && t_fonts.epoch == epoch)
        return t_fonts.fonts;
    releaseThreadFonts();
    watchApplication();
    thread_local ThreadFontsReleaser releaser;
    Q_UNUSED(releaser);
    t_fonts = {new ThreadFonts, epoch};
    QCoreApplication* app = QCoreApplication::instance();
    QThread* thread = QThread::currentThread();
    if (thread != app->thread()) {
        // A QThread tears its font data down before thread_local objects go; its
        // finished signal comes first, on the thread itself. The application is the
        // context: one on this thread would keep the thread's data alive.
        QObject::connect(thread, &QThread::finished, app, releaseThreadFonts, Qt::DirectConnection);
    }
    return t_fonts.fonts;
}

QImage makeReferenceDevice()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kReferenceDotsPerMeter);
    image.setDotsPerMeterY(kReferenceDotsPerMeter);
    return image;
}

QFont buildShapingFont(const FaceKey& face, ShapingFlags flags)
{
    QFont font = QFontDatabase::font(face.family, face.style, kDatabasePointSize);
    font.setFamily(face.family);
    if (!face.style.isEmpty())
        font.setStyleName(face.style);
    font.setPixelSize(static_cast<int>(kFontPixelSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(true);
    if (!flags.ligatures) {
        font.setFeature(QFont::Tag("liga"), 0);
        font.setFeature(QFont::Tag("clig"), 0);
    }
    if (flags.smallCaps)
        font.setFeature(QFont::Tag("smcp"), 1);
    return font;
}

/// The glyph of one character and its advance in ems.
struct GlyphAdvance
{
    quint32 glyph = 0;  ///< 0 when the face has no glyph for the character
    double advance = 0; ///< 0 unless the advance could be read
    bool read = false;  ///< the glyph exists and its advance was read
};

GlyphAdvance glyphAdvance(const QRawFont& raw, char16_t c, double divisor)
{
    const QChar ch(c);
    GlyphAdvance result;
    int glyphCount = 1;
    if (!raw.glyphIndexesForChars(&ch, 1, &result.glyph, &glyphCount) || glyphCount < 1 || result.glyph == 0)
        return {};
    QPointF advance;
    if (!raw.advancesForGlyphIndexes(&result.glyph, &advance, 1))
        return {};
    result.advance = advance.x() / divisor;
    result.read = true;
    return result;
}

} // namespace

void endWithApplicationFonts(QThreadPool* pool)
{
    // Watched now, not when a thread first asks for fonts: the pool may read the font system
    // before any thread does, and the application could end meanwhile.
    watchApplication();
    const QMutexLocker locker(&g_watchMutex);
    if (pool != QThreadPool::globalInstance() && !poolsEndingWithFonts().contains(pool))
        poolsEndingWithFonts().append(pool);
}

bool fontsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFont shapingFont(const FaceKey& face, ShapingFlags flags)
{
    ThreadFonts* fonts = threadFonts();
    if (!fonts)
        return {};
    const int flagWord = (flags.ligatures ? kLigaturesBit : 0) | (flags.smallCaps ? kSmallCapsBit : 0);
    const std::pair<FaceKey, int> key{face, flagWord};
    if (const auto it = fonts->shaping.constFind(key); it != fonts->shaping.cend())
        return it.value();
    if (!fonts->reference)
        fonts->reference = makeReferenceDevice();
    const QFont font(buildShapingFont(face, flags), &*fonts->reference);
    shareGlyphAdvances(font);
    fonts->shaping.insert(key, font);
    return font;
}

QRawFont rawFont(const FaceKey& face)
{
    ThreadFonts* fonts = threadFonts();
    if (!fonts)
        return {};
    if (const auto it = fonts->raw.constFind(face); it != fonts->raw.cend())
        return it.value();
    const FaceKey installed = FontRegistry::instance().installedFace(face);
    QRawFont raw = QRawFont::fromFont(shapingFont(installed), QFontDatabase::Any);
    if (raw.isValid() && !qFuzzyCompare(raw.pixelSize(), kFontPixelSize))
        raw.setPixelSize(kFontPixelSize);
    fonts->raw.insert(face, raw);
    return raw;
}

FaceMetrics faceMetrics(const FaceKey& face)
{
    const QRawFont raw = rawFont(face);
    if (!raw.isValid())
        return {};
    // rawFont made the font of the installed face; its shaping font is cached.
    return measureFace(raw, shapingFont(FontRegistry::instance().installedFace(face)));
}

FaceMetrics measureFace(const QRawFont& raw, const QFont& shaping)
{
    FaceMetrics m;
    if (!raw.isValid())
        return m;
    const double divisor = raw.pixelSize() > 0 ? raw.pixelSize() : kFontPixelSize;
    m.valid = true;
    m.ascent = raw.ascent() / divisor;
    m.descent = raw.descent() / divisor;
    m.leading = std::max(0.0, raw.leading() / divisor);
    m.capHeight = raw.capHeight() / divisor;
    m.xHeight = raw.xHeight() / divisor;
    m.underlinePosition = raw.underlinePosition() / divisor;
    m.underlineThickness = raw.lineThickness() / divisor;
    m.unitsPerEm = raw.unitsPerEm();
    m.strikeoutPosition = QFontMetricsF(shaping).strikeOutPos() / divisor;
    m.strikeoutThickness = m.underlineThickness;

    if (m.capHeight <= 0)
        m.capHeight = kCapHeightOfAscent * m.ascent;
    if (m.xHeight <= 0)
        m.xHeight = kXHeightOfAscent * m.ascent;
    if (m.underlineThickness <= 0) {
        m.underlineThickness = kFallbackLineThickness;
        m.strikeoutThickness = kFallbackLineThickness;
    }
    if (m.strikeoutPosition <= 0)
        m.strikeoutPosition = kStrikeoutOfXHeight * m.xHeight;

    m.spaceWidth = glyphAdvance(raw, u' ', divisor).advance;
    m.digitWidth = glyphAdvance(raw, u'0', divisor).advance;
    m.periodWidth = glyphAdvance(raw, u'.', divisor).advance;
    // HYPHEN-MINUS, else HYPHEN for a face that lacks it.
    for (const char16_t hyphen : {u'-', u'\u2010'}) {
        const GlyphAdvance measured = glyphAdvance(raw, hyphen, divisor);
        m.hyphenWidth = measured.advance;
        m.hyphenGlyph = measured.read ? measured.glyph : 0;
        if (m.hyphenGlyph != 0)
            break;
    }
    if (m.spaceWidth <= 0)
        m.spaceWidth = kFallbackSpaceWidth;
    if (m.digitWidth <= 0)
        m.digitWidth = kFallbackDigitWidth;
    if (m.periodWidth <= 0)
        m.periodWidth = m.spaceWidth;

    m.features = readFeatureTags(raw.fontTable("GSUB"));
    m.features.unite(readFeatureTags(raw.fontTable("GPOS")));
    const EmbeddingInfo embedding = readEmbeddingInfo(raw.fontTable("OS/2"));
    m.hasOs2 = embedding.hasOs2;
    m.fsType = embedding.fsType;
    readInkBounds(raw.fontTable("head"), &m.inkAbove, &m.inkBelow); // a face without a box keeps 0, 0
    return m;
}

bool readInkBounds(const QByteArray& headTable, double* inkAbove, double* inkBelow)
{
    if (headTable.size() < kHeadMinSize)
        return false;
    const double unitsPerEm = readU16(headTable, kHeadUnitsPerEmAt);
    const auto yMin = qint16(readU16(headTable, kHeadYMinAt));
    const auto yMax = qint16(readU16(headTable, kHeadYMaxAt));
    if (unitsPerEm <= 0 || yMax < yMin || (yMax == 0 && yMin == 0))
        return false;
    *inkAbove = yMax / unitsPerEm;
    *inkBelow = -yMin / unitsPerEm;
    return true;
}

QSet<quint32> readFeatureTags(const QByteArray& table)
{
    QSet<quint32> tags;
    const qsizetype size = table.size();
    if (size < kLayoutHeaderMinSize)
        return tags;
    const qsizetype listOffset = readU16(table, kFeatureListOffsetAt);
    if (listOffset == 0 || listOffset + kFeatureCountSize > size)
        return tags;
    const int count = readU16(table, listOffset);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = listOffset + kFeatureCountSize + kFeatureRecordSize * i;
        if (record + kFeatureRecordSize > size)
            break;
        tags.insert(qFromBigEndian<quint32>(table.constData() + record));
    }
    return tags;
}

EmbeddingInfo readEmbeddingInfo(const QByteArray& os2Table)
{
    if (os2Table.size() < kOs2MinSize)
        return {};
    return {true, readU16(os2Table, kOs2FsTypeOffset)};
}

quint32 featureTag(QStringView tag)
{
    constexpr qsizetype kTagLength = 4;
    if (tag.size() != kTagLength)
        return 0;
    quint32 value = 0;
    for (const QChar c : tag) {
        if (c.unicode() > 0xFF)
            return 0;
        value = (value << 8) | c.unicode();
    }
    return value;
}

} // namespace qv::text
