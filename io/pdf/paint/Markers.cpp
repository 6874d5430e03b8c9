/*
 * Packs a table index and a marker type into the four channels of a CMYK colour and reads them
 * back, so that a colour sent through Qt's PDF writer can be recognised afterwards. markerColor
 * and both decodeMarker overloads rest on the constants below, which fix the format for writing
 * and reading alike. Beside them stand the tables that tie blend codes to PDF names and painter
 * modes, and a scan of images for alpha.
 */
#include "io/pdf/paint/Markers.h"

#include <QPolygonF>

#include <array>
#include <cmath>

namespace qv::io::pdf {

namespace {

constexpr int kMarkerBlack = 34567; // in 65535ths; no colour a document asks for has exactly this black
constexpr int kColorCode = 23456; // yellow of a colour marker; +1 image, +2 group
constexpr double kUnit = 65535.0;

// The position is the blend code, so the first twelve entries must stay in step with kBlendModes.
constexpr std::array<const char*, 16> kBlendNames = { "Normal", "Multiply", "Screen", "Overlay", "SoftLight",
    "HardLight", "ColorDodge", "ColorBurn", "Darken", "Lighten", "Difference", "Exclusion", "Hue", "Saturation",
    "Color", "Luminosity" };

constexpr std::array<QPainter::CompositionMode, 12> kBlendModes = { QPainter::CompositionMode_SourceOver,
    QPainter::CompositionMode_Multiply, QPainter::CompositionMode_Screen, QPainter::CompositionMode_Overlay,
    QPainter::CompositionMode_SoftLight, QPainter::CompositionMode_HardLight, QPainter::CompositionMode_ColorDodge,
    QPainter::CompositionMode_ColorBurn, QPainter::CompositionMode_Darken, QPainter::CompositionMode_Lighten,
    QPainter::CompositionMode_Difference, QPainter::CompositionMode_Exclusion };

// Rounds instead of truncating: after single precision or decimal text a channel can land just
// below its integer, and 34567 must not come back as 34566.
int toUnits(double fraction) { return int(std::lround(fraction * kUnit)); }

} // namespace

QColor markerColor(int type, int index, double alpha)
{
    const int code = kColorCode + (type == imageMarker || type == groupMarker ? type - colorMarker : 0);
    // Cyan carries the low 16 bits and magenta the high 16: index 70000 becomes cyan 4464 / 65535
    // and magenta 1 / 65535.
    const auto bits = quint32(index);
    // Single precision, as the finisher reads the numbers back.
    QColor color = QColor::fromCmykF(float(bits & 0xFFFF) / float(kUnit), float(bits >> 16) / float(kUnit),
        float(code) / float(kUnit), float(kMarkerBlack) / float(kUnit));
    color.setAlphaF(float(alpha));
    return color;
}

int decodeMarker(double c, double m, double y, double k, int* index)
{
    const int yellow = toUnits(y);
    if (toUnits(k) != kMarkerBlack || yellow < kColorCode || yellow > kColorCode + 2)
        return 0;
    // Without a match the index stays untouched, so a caller can preset it to -1.
    if (index)
        *index = int(quint32(toUnits(c)) | (quint32(toUnits(m)) << 16));
    return yellow - kColorCode + colorMarker;
}

bool mayHoldMarkerColor(QByteArrayView text)
{
    // The black of a marker, 34567 / 65535 = 0.5274586..., reads back only when written with five
    // decimals or more, and each such form holds these digits.
    static_assert(kMarkerBlack == 34567);
    // Only a first filter: 0.52741 passes too, though it rounds to 34564, so a hit still needs
    // decodeMarker.
    return text.contains(".5274");
}

int decodeMarker(const QColor& color, int* index)
{
    // The channel getters would convert an RGB colour to CMYK; only a colour given as CMYK can be
    // a marker.
    if (color.spec() != QColor::Cmyk)
        return 0;
    return decodeMarker(color.cyanF(), color.magentaF(), color.yellowF(), color.blackF(), index);
}

void paintMarker(QPainter* painter, const QRectF& rect, int index, int type)
{
    if (index < 0)
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(markerColor(type, index, 1));
    const QPolygonF corners({ rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft() });
    painter->drawPolygon(corners, Qt::WindingFill);
    painter->restore();
}

QByteArray blendModeName(quint8 blend) { return blend < kBlendNames.size() ? kBlendNames[blend] : "Normal"; }

QPainter::CompositionMode compositionFromBlend(quint8 blend)
{
    return blend < kBlendModes.size() ? kBlendModes[blend] : QPainter::CompositionMode_SourceOver;
}

quint8 blendFromComposition(QPainter::CompositionMode mode)
{
    // Starts at 1 because SourceOver, at position 0, gives the same 0 as no match.
    for (size_t blend = 1; blend < kBlendModes.size(); ++blend) {
        if (kBlendModes[blend] == mode)
            return quint8(blend);
    }
    return 0;
}

quint8 validBlend(int blend) { return blend >= 1 && blend <= 15 ? quint8(blend) : 0; }

bool hasTransparency(const QImage& image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return false;
    // Here each byte is the alpha itself, so no conversion is needed.
    if (image.format() == QImage::Format_Alpha8) {
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] < kOpaqueAlpha)
                    return true;
            }
        }
        return false;
    }
    // Premultiplying leaves the alpha byte as it is, so both layouts are read in place; other
    // formats cost a converted copy.
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < kOpaqueAlpha)
                return true;
        }
    }
    return false;
}

} // namespace qv::io::pdf
