#include "text/fonts/GlyphOutlines.h"

#include "text/fonts/FaceSource_p.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>

#include <unordered_map>

namespace qv::text {

namespace {

/// The source of a raw font's outlines; false when its engine names no face that identifies them.
bool outlineSource(const QRawFont& font, FaceSource& source)
{
    return faceSource(QRawFontPrivate::get(font)->fontEngine, source);
}

/// A cached outline, as QCache holds its entries.
struct CachedOutline
{
    std::shared_ptr<const GlyphOutline> outline;
};

/// Outline bytes the shared cache holds at most; the least recently used glyphs go first past it.
constexpr qsizetype kGlyphOutlineCacheBytes = 16 * 1024 * 1024;

/// Outline bytes a cache entry stands for: its elements and the entry around them.
constexpr qsizetype kOutlineEntryBytes = 64;

/// Every thread's outlines, under one lock taken once per run of glyphs.
class OutlineCache
{
public:
    QMutex mutex;
    /// Sources seen, numbered: a glyph's key is its source's number and the glyph. A process sees
    /// a few faces at a few sizes, so the numbers are never taken back.
    QHash<FaceSource, quint32> sources;
    QCache<quint64, CachedOutline> glyphs { kGlyphOutlineCacheBytes };
};

OutlineCache& outlineCache()
{
    static OutlineCache cache;
    return cache;
}

quint64 glyphKey(quint32 source, quint32 glyph)
{
    return (quint64(source) << 32) | glyph;
}

std::shared_ptr<const GlyphOutline> readOutline(const QRawFont& font, quint32 glyph)
{
    const QPainterPath path = font.pathForGlyph(glyph);
    auto outline = std::make_shared<GlyphOutline>();
    const int count = path.elementCount();
    outline->elements.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        outline->elements.push_back(path.elementAt(i));
    // Computed here, before the outline is shared: a painter path works its bounds out lazily.
    if (count > 0)
        outline->bounds = path.controlPointRect();
    return outline;
}

/// Reads the outlines of the glyphs left null in `out`, each glyph once.
void readMissing(const QRawFont& font, const quint32* glyphs, qsizetype count,
    std::vector<std::shared_ptr<const GlyphOutline>>& out, std::vector<qsizetype>* read)
{
    std::unordered_map<quint32, std::shared_ptr<const GlyphOutline>> made;
    for (qsizetype i = 0; i < count; ++i) {
        if (out[size_t(i)])
            continue;
        auto [it, inserted] = made.try_emplace(glyphs[i]);
        if (inserted) {
            it->second = readOutline(font, glyphs[i]);
            if (read)
                read->push_back(i);
        }
        out[size_t(i)] = it->second;
    }
}

} // namespace

void GlyphOutline::appendTo(QPainterPath& path, QPointF offset) const
{
    const size_t count = elements.size();
    for (size_t i = 0; i < count; ++i) {
        const QPainterPath::Element& e = elements[i];
        const QPointF at(e.x + offset.x(), e.y + offset.y());
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (i > 0)
                path.closeSubpath();
            path.moveTo(at);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(at);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                const QPainterPath::Element& c2 = elements[i + 1];
                const QPainterPath::Element& end = elements[i + 2];
                path.cubicTo(at, QPointF(c2.x + offset.x(), c2.y + offset.y()),
                    QPointF(end.x + offset.x(), end.y + offset.y()));
            }
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break; // read with its curve
        }
    }
    if (count > 0)
        path.closeSubpath();
}

void glyphOutlines(const QRawFont& font, const quint32* glyphs, qsizetype count,
    std::vector<std::shared_ptr<const GlyphOutline>>& out)
{
    out.assign(size_t(std::max<qsizetype>(count, 0)), nullptr);
    if (count <= 0 || !font.isValid())
        return;
    FaceSource source;
    if (!outlineSource(font, source)) {
        readMissing(font, glyphs, count, out, nullptr);
        return;
    }
    OutlineCache& cache = outlineCache();
    quint32 sourceNumber = 0;
    {
        const QMutexLocker locker(&cache.mutex);
        const auto it = cache.sources.constFind(source);
        sourceNumber = it != cache.sources.cend() ? it.value()
                                                  : cache.sources.insert(source, quint32(cache.sources.size())).value();
        for (qsizetype i = 0; i < count; ++i) {
            if (const CachedOutline* cached = cache.glyphs.object(glyphKey(sourceNumber, glyphs[i])))
                out[size_t(i)] = cached->outline;
        }
    }
    std::vector<qsizetype> read;
    readMissing(font, glyphs, count, out, &read);
    if (read.empty())
        return;
    // Read outside the lock: another thread may have stored the same glyph meanwhile, with the
    // same elements, and storing it again only replaces it.
    const QMutexLocker locker(&cache.mutex);
    for (const qsizetype i : read) {
        const std::shared_ptr<const GlyphOutline>& outline = out[size_t(i)];
        const qsizetype bytes
            = kOutlineEntryBytes + qsizetype(outline->elements.size() * sizeof(QPainterPath::Element));
        cache.glyphs.insert(glyphKey(sourceNumber, glyphs[i]), new CachedOutline { outline }, bytes);
    }
}

} // namespace qv::text
