#include "render/separations/PlateResolver.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

/// The odd constant of a 64-bit mixing step, and the golden-ratio constant of a hash combination.
constexpr quint64 kMixMultiplier = 0xd6e8feb86659fd93ULL;
constexpr quint64 kCombineConstant = 0x9e3779b9ULL;
/// Seed of the last step, so that plate keys do not meet other conversion keys.
constexpr quint64 kPlateKeySalt = 0x734d932e7e65e6deULL;

quint64 mixPlateKind(quint64 x)
{
    x ^= x >> 32;
    x *= kMixMultiplier;
    x ^= x >> 32;
    x *= kMixMultiplier;
    x ^= x >> 32;
    return x;
}

quint64 combine(quint64 seed, quint64 value)
{
    return seed ^ (value + kCombineConstant + (seed << 6) + (seed >> 2));
}

/// Gray of an ink amount: lround((1 - v) × 255), so 0 is 100 % ink and 255 none.
int plateGray(double amount)
{
    return int(std::lround((1 - std::clamp(amount, 0.0, 1.0)) * 255));
}

/// One plate of a converted image: the plate channel's ink as gray, keeping the image's alpha.
QImage plateImage(const color::ColorEngine& engine, int kind, const QImage& image, const color::Profile& profile)
{
    QImage alpha;
    const QImage cmyk = engine.imageToCmyk(image, profile.isNull() ? nullptr : &profile, &alpha, false);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    const bool processPlate = kind < PlateKey::spot && !cmyk.isNull();
    for (int y = 0; y < out.height(); ++y) {
        const uchar* ink = processPlate ? cmyk.constScanLine(y) : nullptr;
        const uchar* a = alpha.isNull() ? nullptr : alpha.constScanLine(y);
        QRgb* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int inkByte = ink ? ink[4 * x + kind] : 0;
            const int b = a ? a[x] : 255;
            const int c = ((255 - inkByte) * b + 127) / 255;
            target[x] = qRgba(c, c, c, b);
        }
    }
    return out;
}

} // namespace

PlateResolver::PlateResolver(const color::ColorEngine& engine, PlateKey plate, bool spotsToProcess)
    : m_engine(engine)
    , m_plate(std::move(plate))
    , m_spotsToProcess(spotsToProcess)
{
}

QColor PlateResolver::color(const core::ColorValue& value, const ColorUse& use) const
{
    if (use.kind == ColorUse::placeholderLight || use.kind == ColorUse::placeholderDark)
        return QColor(0, 0, 0, 0);
    if (use.kind == ColorUse::paper)
        return QColor(255, 255, 255, 255);
    if (value.space == core::ColorSpace::none)
        return QColor(0, 0, 0, 0);
    const color::ColorEngine::Inks inks = m_engine.inks(value, m_spotsToProcess);
    double amount = 0;
    if (inks.registration)
        amount = inks.k;
    else if (m_plate.kind == PlateKey::spot)
        amount = inks.spotAmount(m_plate.name);
    else if (inks.spot.isEmpty())
        amount = inks.channel(m_plate.kind);
    amount = std::clamp(amount, 0.0, 1.0);
    if (use.overprint && amount == 0)
        return QColor(0, 0, 0, 0); // leaves what lies beneath on this plate
    const int gray = plateGray(amount);
    return QColor(gray, gray, gray, 255);
}

ImageConversion PlateResolver::imageConversion() const
{
    const quint64 s = m_engine.settingsKey();
    const quint64 s1 = combine(s, mixPlateKind(m_plate.kind));
    const quint64 s2 = combine(s1, quint64(qHash(QStringView(m_plate.name), 0)));
    ImageConversion conversion;
    conversion.key = (s2 ^ (kPlateKeySalt + (s2 << 6) + (s2 >> 2))) | 1;
    conversion.perPlate = true;
    const color::ColorEngine engine = m_engine;
    const int kind = m_plate.kind;
    conversion.convert = [engine, kind](const QImage& image, const color::Profile& profile) {
        return plateImage(engine, kind, image, profile);
    };
    return conversion;
}

} // namespace qv::render
