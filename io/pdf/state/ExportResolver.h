#pragma once

#include "render/ColorResolver.h"

namespace qv::io::pdf {

class ExportState;

/// The colour resolver of a PDF export: every colour becomes the marker colour of its entry in the
/// export's tables, images are tagged with their source profile, and groups and masks go to the PDF
/// paint device. It writes to the state while painting, so one export thread uses it at a time.
class ExportResolver : public render::ColorResolver
{
public:
    /// A resolver over the state, which must outlive it.
    explicit ExportResolver(ExportState& state);

    /// The marker colour of the colour's entry; nothing for image placeholders, transparent black for no
    /// colour.
    QColor color(const core::ColorValue& value, const render::ColorUse& use) const override;
    /// Leaves pixels as they are and records the source profile of each image in the state's registry.
    render::ImageConversion imageConversion() const override;
    /// The paint device's group, when painting on one.
    bool beginGroup(QPainter* painter, const render::GroupRequest& group) override;
    /// Closes the paint device's group.
    void endGroup(QPainter* painter, const render::GroupRequest& group) override;
    /// On the PDF paint device, draws the mask tagged with its colour entry; false elsewhere.
    bool drawMask(QPainter* painter, const QImage& mask, const QRectF& target, const core::ColorValue& color,
        model::BlendMode mode, core::Id object) override;

private:
    ExportState* m_state;
};

/// The conversion key of the export's images: "QVPDF" as five bytes.
inline constexpr quint64 kExportConversionKey = 0x5156504446ULL;

} // namespace qv::io::pdf
