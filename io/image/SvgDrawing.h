#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QSvgRenderer>

#include <memory>

class QPainter;

namespace qv::io {

/// How much of a file's start the SVG content test looks at.
inline constexpr int kSvgSniffBytes = 4096;

/// Content test for SVG drawings over the first kSvgSniffBytes of `head`: any gzip stream passes;
/// otherwise "<svg" must come first, after an optional byte-order mark and after white space, an XML
/// declaration, a comment or a DOCTYPE.
bool looksLikeSvg(const QByteArray& head);

/// One loaded SVG drawing; copies share it, and it may be rendered from several threads in turn.
class SvgImage
{
public:
    /// What a successful load keeps, shared by every copy.
    struct Data
    {
        QSvgRenderer renderer; ///< the drawing, stretched to any rectangle it renders into
        QMutex mutex; ///< one renderer must not render on two threads at once
        QSizeF size; ///< default size in pixels (the view box's size when the drawing gives none)
        QRectF viewBox; ///< the renderer's view box
        QByteArray document; ///< the filtered document the renderer read, for painting as vectors
    };

    /// Loads a drawing, plain or gzip-compressed, through the SVG pre-filter; on failure returns a
    /// default SvgImage and puts the reason into `error` (which may be null).
    static SvgImage load(const QByteArray& data, QString* error);

    /// True when a drawing was loaded.
    bool isNull() const { return !m_data; }

    /// Default size in pixels; invalid for a default SvgImage.
    QSizeF defaultSize() const;

    /// The filtered document: safe to hand to another renderer; empty for a default SvgImage.
    QByteArray documentBytes() const;

    /// The whole drawing stretched to `size` on a transparent premultiplied ARGB image; null for a
    /// default SvgImage, an empty size or an image that cannot be allocated.
    QImage render(const QSize& size) const;

    /// Paints the whole drawing as vectors stretched to `target` onto `painter`; nothing for a default
    /// SvgImage.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    std::shared_ptr<Data> m_data;
};

} // namespace qv::io
