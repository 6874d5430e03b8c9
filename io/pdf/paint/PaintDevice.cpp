/*
 * Stands between QPainter and the engine that does the painting: it owns the engine, hands it out
 * through paintEngine and answers Qt's questions about size and resolution. One device unit is one
 * point. Groups and the collected results are passed straight through to the engine.
 */
#include "io/pdf/paint/PaintDevice.h"
#include "core/Units.h"

#include "io/pdf/paint/PaintEngine_p.h"
#include "render/GroupRequest.h"

#include <algorithm>
#include <cmath>

namespace qv::io::pdf {

namespace {

constexpr double kMillimetresPerPoint = qv::core::kMillimetresPerInch / qv::core::kPointsPerInch;
constexpr int kColorCount = 2147483647;
constexpr int kDepth = 32;

constexpr int kScaledPixelRatio = 65536; // QPaintDevice's fixed-point scale of a ratio of 1

// Rounds up so that a fractional size loses nothing at the edge: 595.28 gives 596. An empty size
// still gives 1.
int roundedUpSize(double value) { return std::max(1, int(std::ceil(value))); }

} // namespace

// The engine receives a device still under construction; its constructor only stores the pointer.
PaintDevice::PaintDevice(QPainter* target, ExportResources* resources, const Settings& settings)
    : m_settings(settings)
    , m_engine(std::make_unique<Engine>(this, target, resources))
{
}

// Defined here, where Engine is a complete type, as the unique_ptr needs to delete it.
PaintDevice::~PaintDevice() = default;

QPaintEngine* PaintDevice::paintEngine() const { return m_engine.get(); }

bool PaintDevice::beginGroup(const render::GroupRequest& group)
{
    return m_engine->beginGroup(group.opacity, int(group.blendMode), group.bounds);
}

void PaintDevice::endGroup() { m_engine->endGroup(); }

QList<QRectF> PaintDevice::transparencyAreas() const { return m_engine->transparencyAreas; }

QSet<QString> PaintDevice::spotColorNames() const { return m_engine->spotColorNames; }

int PaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return roundedUpSize(m_settings.size.width());
    case PdmHeight:
        return roundedUpSize(m_settings.size.height());
    case PdmWidthMM:
        return roundedUpSize(m_settings.size.width() * kMillimetresPerPoint);
    case PdmHeightMM:
        return roundedUpSize(m_settings.size.height() * kMillimetresPerPoint);
    case PdmNumColors:
        return kColorCount;
    case PdmDepth:
        return kDepth;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return int(qv::core::kPointsPerInch);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return kScaledPixelRatio;
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace qv::io::pdf
