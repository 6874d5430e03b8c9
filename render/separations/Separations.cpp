#include "render/separations/Separations.h"

#include "core/HandOver.h"
#include "model/snapshot/DocumentData.h"
#include "render/page/PagePainter.h"
#include "render/paint/RasterBudget.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace qv::render {

namespace {

using core::Id;

/// Slack taken off a pixel extent before rounding up, so that an area of whole pixels stays whole.
constexpr double kPixelSlack = 1e-6;
/// Bytes per plate pixel while it is painted: the 32-bit painting buffer and its 8-bit gray copy.
constexpr qint64 kPaintingBytesPerPixel = 4 + 1;

/// One plate being rendered.
struct Job
{
    PlateKey plate;
    QImage image;
    PaintResult result;
    bool refused = false; ///< no share of the painting budget was granted
};

/// What every plate's step reads.
struct PlateRun
{
    std::shared_ptr<const model::DocumentData> document;
    const text::LayoutSnapshot* layout = nullptr;
    SpreadRef spread;
    color::ColorEngine engine;
    SeparationOptions options;
    QSize pixels;
    QRectF bounds;
    double scale = 1;
};

/// The plates of one rendering, shared by the calling thread and the pool threads that help it.
/// Threads take the next untaken plate until none is left, so the caller never waits for a helper
/// still queued behind other work on a busy pool: it paints every plate nobody took. A helper that
/// starts after the last plate was taken finds nothing to do.
struct PlateWork
{
    PlateRun run;
    QList<Job> jobs;
    std::atomic<qsizetype> next = 0;
    std::mutex mutex;
    std::condition_variable finished;
    qsizetype done = 0;
};

QString plateTooLargeMessage(double width, double height)
{
    return QStringLiteral("A plate of %1 × %2 pixels is larger than the limit of %3 pixels.")
        .arg(width, 0, 'f', 0)
        .arg(height, 0, 'f', 0)
        .arg(kMaxPlatePixels);
}

QString plateNoMemoryMessage(const QSize& size)
{
    return QStringLiteral("There is not enough memory to paint a plate of %1 × %2 pixels.")
        .arg(size.width())
        .arg(size.height());
}

/// The pages of the spread with their boxes as the clip asks, united.
QRectF pagesArea(const model::DocumentData& doc, const QList<Id>& pages, PageClip clip)
{
    QRectF area;
    for (const Id page : pages)
        area = area.united(pageBox(doc, page, clip));
    return area;
}

/// The colour of a spot ink for the preview: the first spot swatch that names it, else black.
core::ColorValue spotColorOf(const model::DocumentData& doc, const QString& ink)
{
    for (const model::Swatch& swatch : doc.swatches) {
        if (swatch.kind == model::SwatchKind::spot && (swatch.color.spot == ink || swatch.name == ink)) {
            core::ColorValue color = swatch.color;
            color.tint = 1;
            return color;
        }
    }
    core::ColorValue black;
    black.space = core::ColorSpace::cmyk;
    black.c = { 0, 0, 0, 1 };
    return black;
}

/// Paints one plate: the spread through the plate's resolver onto white, kept as 8-bit gray. Holds a
/// share of the painting budget meanwhile, so plates beyond it wait their turn.
void renderPlate(const PlateRun& run, Job& job)
{
    const qint64 pixelCount = qint64(run.pixels.width()) * run.pixels.height();
    const RasterReservation reservation(pixelCount * kPaintingBytesPerPixel);
    if (!reservation.granted()) {
        job.refused = true;
        return;
    }
    const PlateResolver resolver(run.engine, job.plate, run.options.spotsToProcess);
    PaintOptions paint = run.options.paint;
    paint.resolver = const_cast<PlateResolver*>(&resolver);
    if (!paint.visibleRect.isValid())
        paint.visibleRect = run.bounds;

    QImage image(run.pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        job.refused = true;
        return;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(run.scale, run.scale);
        painter.translate(-run.bounds.topLeft());
        job.result = paintPage(painter, run.document, run.layout, run.spread, paint);
    }
    job.image = image.convertToFormat(QImage::Format_Grayscale8);
}

/// Paints untaken plates until none is left.
void takePlates(PlateWork& work)
{
    for (;;) {
        const qsizetype index = work.next.fetch_add(1);
        if (index >= work.jobs.size())
            return;
        renderPlate(work.run, work.jobs[index]);
        {
            const std::lock_guard lock(work.mutex);
            ++work.done;
        }
        work.finished.notify_all();
    }
}

/// Paints every plate, one task per plate on the global pool with the calling thread taking part,
/// and waits only for plates that are being painted.
void paintPlates(const std::shared_ptr<PlateWork>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min<qsizetype>(work->jobs.size() - 1, pool->maxThreadCount());
    for (qsizetype i = 0; i < helpers; ++i)
        core::startOnPool(*pool, [work] { takePlates(*work); });
    takePlates(*work);
    std::unique_lock lock(work->mutex);
    work->finished.wait(lock, [&work] { return work->done == work->jobs.size(); });
}

/// The plate's ink at a pixel: 1 - gray / 255.
double inkOfPixel(const QImage& plate, int x, int y)
{
    return 1 - plate.constScanLine(y)[x] / 255.0;
}

/// Multiplies a spot plate in its preview colour onto the preview.
void multiplySpot(QImage& preview, const QImage& plate, const QColor& color)
{
    const int channel[3] = { color.red(), color.green(), color.blue() };
    int table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 256; ++j)
            table[c][j] = channel[c] + (255 - channel[c]) * j / 255;
    for (int y = 0; y < preview.height(); ++y) {
        const uchar* m = plate.constScanLine(y);
        QRgb* row = reinterpret_cast<QRgb*>(preview.scanLine(y));
        for (int x = 0; x < preview.width(); ++x) {
            if (m[x] == 255)
                continue;
            const QRgb p = row[x];
            row[x] = qRgba((qRed(p) * table[0][m[x]] + 127) / 255, (qGreen(p) * table[1][m[x]] + 127) / 255,
                (qBlue(p) * table[2][m[x]] + 127) / 255, 255);
        }
    }
}

} // namespace

double InkCoverage::total() const
{
    double sum = c + m + y + k;
    for (const SpotCoverage& spot : spots)
        sum += spot.value;
    return sum;
}

Separations::Separations() = default;

Separations Separations::render(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot* layout, const SpreadRef& spread, const color::ColorEngine& engine,
    const SeparationOptions& options)
{
    Separations out;
    if (!document || !(options.scale > 0))
        return out;
    const QList<Id> pages = spreadLayoutOf(*document, spread).pages;
    if (pages.isEmpty())
        return out;
    const QRectF area = options.area.isValid() ? options.area : pagesArea(*document, pages, options.paint.clip);
    const double width = std::max(1.0, std::ceil(area.width() * options.scale - kPixelSlack));
    const double height = std::max(1.0, std::ceil(area.height() * options.scale - kPixelSlack));
    if (!(width * height <= double(kMaxPlatePixels))) {
        out.result.error = plateTooLargeMessage(width, height);
        return out;
    }

    auto work = std::make_shared<PlateWork>();
    PlateRun& run = work->run;
    run = { document, layout, spread, engine, options, QSize(int(width), int(height)), {}, options.scale };
    run.bounds = QRectF(area.topLeft(), QSizeF(width / options.scale, height / options.scale));
    if (!options.spotsToProcess) {
        out.spotNames = options.spots.isEmpty() ? spotInks(*document) : options.spots;
        for (const QString& ink : std::as_const(out.spotNames))
            out.spotColors.append(spotColorOf(*document, ink));
    }

    QList<Job>& jobs = work->jobs;
    for (quint8 kind = PlateKey::cyan; kind <= PlateKey::black; ++kind)
        jobs.append({ { kind, QString() }, {}, {}, false });
    for (const QString& ink : std::as_const(out.spotNames))
        jobs.append({ { PlateKey::spot, ink }, {}, {}, false });
    paintPlates(work);

    if (std::any_of(jobs.cbegin(), jobs.cend(), [](const Job& job) { return job.refused; })) {
        Separations failed;
        failed.result.error = plateNoMemoryMessage(run.pixels);
        return failed;
    }
    out.engine = engine;
    out.bounds = run.bounds;
    out.scale = options.scale;
    for (int i = 0; i < jobs.size(); ++i) {
        if (i < int(out.process.size()))
            out.process[std::size_t(i)] = jobs.at(i).image;
        else
            out.spotPlates.append(jobs.at(i).image);
        out.result.merge(jobs.at(i).result);
    }
    out.result.itemsPainted = jobs.constFirst().result.itemsPainted; // every plate paints the same items
    return out;
}

QStringList Separations::spotInks(const model::DocumentData& document)
{
    QStringList inks;
    for (const model::Swatch& swatch : document.swatches) {
        if (swatch.kind != model::SwatchKind::spot)
            continue;
        const QString name = swatch.color.spot.isEmpty() ? swatch.name : swatch.color.spot;
        if (!inks.contains(name))
            inks.append(name);
    }
    return inks;
}

QImage Separations::composite(const QList<PlateKey>& visible) const
{
    if (process[0].isNull())
        return {};
    const QSize size = process[0].size();
    QImage cmyk(size, QImage::Format_CMYK8888);
    if (cmyk.isNull())
        return {};
    bool shown[4];
    for (quint8 c = 0; c < 4; ++c)
        shown[c] = visible.contains(PlateKey { c, QString() });
    for (int y = 0; y < size.height(); ++y) {
        uchar* out = cmyk.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = shown[c] ? uchar(255 - process[std::size_t(c)].constScanLine(y)[x]) : 0;
    }
    QImage preview = engine.imageToDisplay(cmyk, nullptr).convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < spotPlates.size() && i < spotNames.size(); ++i) {
        if (visible.contains(PlateKey { PlateKey::spot, spotNames.at(i) }))
            multiplySpot(preview, spotPlates.at(i), engine.displayColor(spotColors.value(i)));
    }
    return preview;
}

QImage Separations::plate(const PlateKey& key) const
{
    if (key.kind < PlateKey::spot)
        return process[key.kind];
    if (key.kind != PlateKey::spot)
        return {};
    const qsizetype index = spotNames.indexOf(key.name);
    return index >= 0 ? spotPlates.value(index) : QImage();
}

double Separations::inkAt(const PlateKey& key, QPointF point) const
{
    const QImage image = plate(key);
    if (image.isNull() || !bounds.contains(point))
        return 0;
    const int x = std::clamp(int(std::floor((point.x() - bounds.left()) * scale)), 0, image.width() - 1);
    const int y = std::clamp(int(std::floor((point.y() - bounds.top()) * scale)), 0, image.height() - 1);
    return inkOfPixel(image, x, y);
}

InkCoverage Separations::coverageAt(QPointF point) const
{
    InkCoverage coverage;
    coverage.c = inkAt({ PlateKey::cyan, {} }, point);
    coverage.m = inkAt({ PlateKey::magenta, {} }, point);
    coverage.y = inkAt({ PlateKey::yellow, {} }, point);
    coverage.k = inkAt({ PlateKey::black, {} }, point);
    for (const QString& name : spotNames)
        coverage.spots.append({ name, inkAt({ PlateKey::spot, name }, point) });
    return coverage;
}

} // namespace qv::render
