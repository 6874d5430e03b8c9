/*
 * Supplies the pages a print run paints on, as images in memory or as sheets of a printer. Each
 * beginPage leaves the painter scaled so that callers draw in points from the page's corner, and
 * finish must end the painter after the last page. The image surface closes its painter between
 * pages; the printer surface keeps one painter active and asks the printer for a new page.
 */
#include "core/Units.h"
#include "io/output/print/PrintSurfaces_p.h"
#include "render/paint/RasterBudget.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace qv::io {

namespace {

constexpr qint64 kMaxPreviewPixels = 400000000;

qint64 previewPixels(double points, double resolution)
{
    // At least one pixel, so a very thin page still gets an image.
    return std::max<qint64>(
        1, qint64(std::min(std::round(points * resolution / qv::core::kPointsPerInch), 1e12)));
}

} // namespace

ImageSurface::ImageSurface(const QSizeF& defaultPageSize, double resolution, int pageLimit)
    : m_defaultPageSize(defaultPageSize)
    , m_resolution(resolution)
    , m_pageLimit(pageLimit)
{ }

ImageSurface::~ImageSurface()
{
    finish();
}

bool ImageSurface::beginPage(const QSizeF& pageSize)
{
    // The painter must end before the list grows, since appending can move the image it paints on.
    finish();
    // With a limit of 3 the fourth call fails and sets the flag, which tells a full preview from a
    // real failure.
    if (m_pageLimit >= 1 && m_pages.size() >= m_pageLimit) {
        m_atLimit = true;
        return false;
    }
    const QSizeF size = pageSize.isValid() && !pageSize.isEmpty() ? pageSize : m_defaultPageSize;
    if (!(size.width() > 0 && size.height() > 0))
        return false;
    m_currentPageSize = size;
    double resolution = m_resolution;
    if (!m_fitPixels.isEmpty()) {
        // The smallest value wins, so fitting only lowers the resolution: 612 points into 306
        // pixels halves 72 to 36.
        resolution = std::min({ resolution, m_fitPixels.width() * qv::core::kPointsPerInch / size.width(),
            m_fitPixels.height() * qv::core::kPointsPerInch / size.height() });
    }
    const qint64 width = previewPixels(size.width(), resolution);
    const qint64 height = previewPixels(size.height(), resolution);
    if (width * height > kMaxPreviewPixels)
        return false;
    m_share = std::make_unique<render::RasterReservation>(render::argbBytes(width * height));
    if (!m_share->granted())
        return false;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    m_pages.append(std::move(image));
    if (!m_painter.begin(&m_pages.last()))
        return false;
    // The scale comes from the rounded pixel counts, so the page ends exactly at the image's edge.
    m_painter.scale(double(width) / size.width(), double(height) / size.height());
    return true;
}

void ImageSurface::finish()
{
    if (m_painter.isActive())
        m_painter.end();
    m_share.reset();
}

PrinterSurface::PrinterSurface(QPrinter& printer)
    : m_printer(&printer)
{ }

PrinterSurface::~PrinterSurface()
{
    finish();
}

bool PrinterSurface::beginPage(const QSizeF& pageSize)
{
    // Set ahead of newPage or begin, because Qt applies it to the page started next.
    if (pageSize.isValid() && !pageSize.isEmpty()) {
        m_printer->setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
        m_printer->setPageOrientation(QPageLayout::Portrait);
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }
    if (m_painter.isActive()) {
        if (!m_printer->newPage())
            return false;
    } else if (!m_painter.begin(m_printer)) {
        return false;
    }
    // The painter carries its state over from the page before; without the reset the scales would
    // multiply.
    m_painter.resetTransform();
    m_painter.setClipping(false);
    m_painter.setOpacity(1);
    const double scale = m_printer->resolution() / qv::core::kPointsPerInch;
    m_painter.scale(scale, scale);
    return true;
}

QSizeF PrinterSurface::pageSize()
{
    return QSizeF(m_printer->pageLayout().fullRectPoints().size());
}

QRectF PrinterSurface::paintRect()
{
    return QRectF(m_printer->pageLayout().paintRectPoints());
}

void PrinterSurface::finish()
{
    if (m_painter.isActive())
        m_painter.end();
}

} // namespace qv::io
