/*
 * Swaps what is painted for references into the tables of one export. A colour becomes a marker
 * colour carrying its table index, an image leaves its conversion labelled with its profile key,
 * and a mask is drawn carrying its colour index as text. Groups are forwarded to the paint device,
 * found anew from the painter on each call.
 */
#include "io/pdf/state/ExportResolver.h"

#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/state/ExportState.h"

#include <QPainter>

namespace qv::io::pdf {

namespace {

PaintDevice* pdfDevice(QPainter* painter)
{
    return painter ? dynamic_cast<PaintDevice*>(painter->device()) : nullptr;
}

} // namespace

ExportResolver::ExportResolver(ExportState& state)
    : m_state(&state)
{ }

QColor ExportResolver::color(const core::ColorValue& value, const render::ColorUse& use) const
{
    // Image placeholders are screen furniture: they never reach the PDF.
    if (use.kind == render::ColorUse::placeholderLight || use.kind == render::ColorUse::placeholderDark)
        return {};
    const int index = m_state->colorIndexOf(value, use.overprint);
    // A negative index gives a valid but fully transparent colour, unlike the invalid QColor
    // returned for placeholders.
    if (index < 0)
        return QColor(0, 0, 0, 0);
    return markerColor(colorMarker, index, 1.0);
}

render::ImageConversion ExportResolver::imageConversion() const
{
    render::ImageConversion conversion;
    conversion.key = kExportConversionKey;
    // The lambda holds its own shared pointer to the registry and nothing of the resolver, so a
    // conversion may run on another thread or outlive this object.
    conversion.convert = [registry = m_state->registry](const QImage& image, const color::Profile& profile) {
        if (profile.isNull() || image.isNull())
            return image;
        registry->add(profile);
        QImage tagged = image;
        tagged.setText(QLatin1String(kImageProfileKey), profile.id());
        return tagged;
    };
    return conversion;
}

bool ExportResolver::beginGroup(QPainter* painter, const render::GroupRequest& group)
{
    PaintDevice* device = pdfDevice(painter);
    return device && device->beginGroup(group);
}

void ExportResolver::endGroup(QPainter* painter, const render::GroupRequest&)
{
    if (PaintDevice* device = pdfDevice(painter))
        device->endGroup();
}

bool ExportResolver::drawMask(QPainter* painter, const QImage& mask, const QRectF& target,
    const core::ColorValue& color, model::BlendMode mode, core::Id)
{
    if (!pdfDevice(painter))
        return false;
    const int index = m_state->colorIndexOf(color, false);
    // True with nothing drawn: the mask counts as handled, whereas false is kept for painters on
    // other devices.
    if (index < 0 || mask.isNull())
        return true;
    QImage tagged = mask;
    tagged.setText(QLatin1String(kMaskColorKey), QString::number(index));
    painter->save();
    // The blend mode travels as the painter's composition mode; save and restore keep it from
    // leaking into later drawing.
    painter->setCompositionMode(compositionFromBlend(quint8(mode)));
    painter->drawImage(target, tagged);
    painter->restore();
    return true;
}

} // namespace qv::io::pdf
