#pragma once

// Fixtures of the painting tests: documents built through the model's operations, a resolver
// that records what the painter asks of it, layouts, and pixel probes.

#include "ModelFixtures.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "render/ColorResolver.h"
#include "render/page/PagePainter.h"
#include "text/layout/DocumentLayout.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>

#include <memory>
#include <mutex>

namespace qv::test {

/// Where painted pages are written for a person to look at.
inline QString paintedOutputPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(QV_TEST_OUTPUT_DIR));
    return QStringLiteral(QV_TEST_OUTPUT_DIR) + u'/' + name;
}

/// A new document of `pages` pages of `pageSize` points.
inline std::unique_ptr<model::Document> makeDocument(QSizeF pageSize, int pages = 1, bool facing = false)
{
    model::NewDocumentOptions options;
    options.settings.pageSize = pageSize;
    options.settings.facingPages = facing;
    options.pages = pages;
    return std::make_unique<model::Document>(options);
}

inline core::ColorValue rgbValue(double r, double g, double b)
{
    core::ColorValue v;
    v.space = core::ColorSpace::rgb;
    v.c = { r, g, b, 0 };
    return v;
}

inline core::ColorValue cmykValue(double c, double m, double y, double k, double tint = 1)
{
    core::ColorValue v;
    v.space = core::ColorSpace::cmyk;
    v.c = { c, m, y, k };
    v.tint = tint;
    return v;
}

/// Adds a process swatch of `color` through the document's operation; its id.
inline core::Id addColorSwatch(model::Document& doc, const QString& name, const core::ColorValue& color)
{
    return doc.addSwatch(model::makeProcessSwatch(name, color));
}

/// Adds a gradient of `type` through the stops (position 0..1, midpoint percent) of colours.
inline core::Id addGradientSwatch(model::Document& doc, const QString& name, model::GradientType type,
    const QList<std::tuple<double, double, core::ColorValue>>& stops)
{
    model::Gradient gradient;
    gradient.type = type;
    for (const auto& [position, midpoint, color] : stops) {
        model::GradientStop stop;
        stop.color = color;
        stop.position = position;
        stop.midpoint = midpoint;
        gradient.stops.append(stop);
    }
    return doc.addSwatch(model::makeGradientSwatch(name, gradient));
}

/// A paint of a swatch at a tint.
inline model::Paint paintOf(core::Id swatch, double tint = 100)
{
    model::Paint paint;
    paint.swatch = swatch;
    paint.tint = tint;
    return paint;
}

/// Object properties filling with `fill` and stroking with `stroke` at `weight` (0: no stroke).
inline model::ObjectProps paintProps(core::Id fill, core::Id stroke = model::kNoneSwatch, double weight = 0)
{
    model::ObjectProps props;
    props.fill = paintOf(fill);
    props.stroke = paintOf(stroke);
    props.strokeWeight = weight;
    return props;
}

/// Adds `object` on a document or master page, its geometry relative to the page, and applies `props`.
inline core::Id addStyledOn(
    model::Document& doc, const model::PageObject& object, const model::ObjectProps& props, core::Id page)
{
    const core::Id id = doc.addObject(object, page, true);
    if (id != core::kNoId && !props.isEmpty())
        doc.applyObjectProps({ id }, props);
    return id;
}

/// Adds `object` on the document page at `pageIndex` as `addStyledOn` does.
inline core::Id addStyled(
    model::Document& doc, const model::PageObject& object, const model::ObjectProps& props, int pageIndex = 0)
{
    return addStyledOn(doc, object, props, doc.data()->pages.at(pageIndex).id);
}

/// The layout of the whole document, composed at once.
inline text::LayoutSnapshot composedLayout(const model::Document& doc)
{
    text::DocumentLayout layout;
    return layout.update(doc.data(), nullptr, {}).layout;
}

/// A display resolver that records what the painter asks of it. Thread-safe.
class RecordingResolver : public render::DisplayColorResolver
{
public:
    /// One colour asked for.
    struct Asked
    {
        core::ColorValue value;
        render::ColorUse use;
    };

    QColor color(const core::ColorValue& value, const render::ColorUse& use) const override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_asked.append({ value, use });
        }
        return DisplayColorResolver::color(value, use);
    }

    bool beginGroup(QPainter*, const render::GroupRequest& group) override
    {
        const std::lock_guard lock(m_mutex);
        m_groups.append(group);
        ++m_open;
        return takesGroups;
    }

    void endGroup(QPainter*, const render::GroupRequest&) override
    {
        const std::lock_guard lock(m_mutex);
        --m_open;
    }

    bool rasterizesVectors() const override { return rasterizes; }

    bool drawMask(QPainter* painter, const QImage& mask, const QRectF& target, const core::ColorValue& color,
        model::BlendMode mode, core::Id object) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_masks.append({ color, object });
        }
        return takesMasks || DisplayColorResolver::drawMask(painter, mask, target, color, mode, object);
    }

    QList<Asked> asked() const
    {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }
    QList<render::GroupRequest> groups() const
    {
        const std::lock_guard lock(m_mutex);
        return m_groups;
    }
    /// The colours and objects of the masks offered to drawMask, in order.
    QList<std::pair<core::ColorValue, core::Id>> masks() const
    {
        const std::lock_guard lock(m_mutex);
        return m_masks;
    }
    /// Groups begun and not yet ended.
    int openGroups() const
    {
        const std::lock_guard lock(m_mutex);
        return m_open;
    }
    /// The objects a colour of `kind` was asked for, in order.
    QList<core::Id> objectsAskedFor(quint8 kind) const
    {
        QList<core::Id> out;
        for (const Asked& a : asked())
            if (a.use.kind == kind)
                out.append(a.use.object);
        return out;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_asked.clear();
        m_groups.clear();
    }

    bool takesGroups = false; ///< answer of beginGroup
    bool rasterizes = false; ///< answer of rasterizesVectors
    bool takesMasks = false; ///< drawMask answers that it drew the mask itself

private:
    mutable std::mutex m_mutex;
    mutable QList<Asked> m_asked;
    QList<render::GroupRequest> m_groups;
    QList<std::pair<core::ColorValue, core::Id>> m_masks;
    int m_open = 0;
};

/// The page at `index` painted at `scale` pixels per point.
inline QImage pageImage(const model::Document& doc, int index, double scale,
    render::PaintOptions options = {}, const text::LayoutSnapshot* layout = nullptr,
    render::PaintResult* result = nullptr)
{
    return render::renderPageImage(
        doc.data(), layout, doc.data()->pages.at(index).id, scale, options, result);
}

/// A transparent premultiplied image to paint into.
inline QImage clearImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

/// True when two colours differ by at most `tolerance` in every channel.
inline bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

/// The bounds of the pixels with alpha above `threshold`; null when none.
inline QRect alphaBounds(const QImage& image, int threshold = 0)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > threshold)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace qv::test
