#include "render/page/SvgDrawingCache.h"

#include <QHash>
#include <QList>

#include <mutex>

namespace qv::render {

namespace {

/// Drawings kept: the placed drawings of a few spreads painted in turn.
constexpr qsizetype kMaxCachedDrawings = 64;
/// Document bytes kept over all drawings; a parsed drawing takes a few times its text.
constexpr qint64 kMaxCachedDrawingBytes = qint64(64) << 20;

struct CachedDrawing
{
    QByteArray document;
    io::SvgImage drawing;
};

struct DrawingCache
{
    std::mutex mutex;
    QList<CachedDrawing> drawings; ///< most recently used last
    qint64 bytes = 0;

    /// Drops the least recently used drawings until the limits hold.
    void trim()
    {
        while (
            !drawings.isEmpty() && (drawings.size() > kMaxCachedDrawings || bytes > kMaxCachedDrawingBytes)) {
            bytes -= drawings.constFirst().document.size();
            drawings.removeFirst();
        }
    }
};

DrawingCache& drawingCache()
{
    static DrawingCache cache;
    return cache;
}

} // namespace

io::SvgImage cachedSvgDrawing(const QByteArray& document)
{
    DrawingCache& cache = drawingCache();
    {
        const std::lock_guard lock(cache.mutex);
        for (qsizetype i = cache.drawings.size() - 1; i >= 0; --i) {
            if (cache.drawings.at(i).document == document) {
                CachedDrawing hit = cache.drawings.takeAt(i);
                cache.drawings.append(hit);
                return hit.drawing;
            }
        }
    }
    // Parsed outside the lock: another thread may parse the same drawing meanwhile, and the later
    // copy simply replaces nothing.
    CachedDrawing made { document, io::SvgImage::load(document, nullptr) };
    const std::lock_guard lock(cache.mutex);
    for (const CachedDrawing& existing : std::as_const(cache.drawings)) {
        if (existing.document == document)
            return existing.drawing;
    }
    cache.drawings.append(made);
    cache.bytes += document.size();
    cache.trim();
    return made.drawing;
}

} // namespace qv::render
