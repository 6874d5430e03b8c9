#pragma once

// The two print surfaces: page images for the preview, and a printer.

#include "io/output/print/Printing.h"

#include <QPainter>
#include <QSize>

#include <memory>

class QPrinter;

namespace qv::render {
class RasterReservation;
}

namespace qv::io {

/// Paints each page into an image of its own.
class ImageSurface : public PrintSurface
{
public:
    /// Pages of `defaultPageSize` points unless asked otherwise, at `resolution` pixels per inch, at
    /// most `pageLimit` of them (below 1: no limit).
    ImageSurface(const QSizeF& defaultPageSize, double resolution, int pageLimit);
    ~ImageSurface() override;

    /// Lowers the resolution of each page whose image would not fit within `pixels` until it fits;
    /// an empty size keeps the resolution for every page.
    void setFitPixels(const QSize& pixels) { m_fitPixels = pixels; }

    bool beginPage(const QSizeF& pageSize) override;
    QPainter* painter() override { return &m_painter; }
    QSizeF pageSize() override { return m_currentPageSize; }
    QRectF paintRect() override { return QRectF(QPointF(0, 0), m_currentPageSize); }
    void finish() override;
    bool atPageLimit() const override { return m_atLimit; }

    /// The painted pages, white where nothing was painted.
    const QList<QImage>& pages() const { return m_pages; }

private:
    QPainter m_painter;
    QList<QImage> m_pages;
    QSizeF m_defaultPageSize;
    double m_resolution = 72;
    int m_pageLimit = 0;
    QSizeF m_currentPageSize;
    bool m_atLimit = false;
    QSize m_fitPixels;
    std::unique_ptr<render::RasterReservation> m_share; ///< the painting budget the current page holds
};

/// Paints on a printer (not owned), in points from the paper's corner.
class PrinterSurface : public PrintSurface
{
public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;

    bool beginPage(const QSizeF& pageSize) override;
    QPainter* painter() override { return &m_painter; }
    QSizeF pageSize() override;
    QRectF paintRect() override;
    bool isPrinter() const override { return true; }
    void finish() override;

private:
    QPrinter* m_printer;
    QPainter m_painter;
};

} // namespace qv::io
