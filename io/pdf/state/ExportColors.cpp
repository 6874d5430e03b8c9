// The colour table of an export: document colours turned into output colours under the export's
// standard and conversion, interned by key.

#include "io/pdf/state/ExportState.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cmath>

namespace qv::io::pdf {

namespace {

// Turns document colours into entries of a table and hands out indexes into it, -1 standing for no
// colour. A request is first looked up among those already answered; a new one is worked out as a
// registration, spot or process colour and then interned, so that equal entries share one index.
// Conversion, standard and the two engines' CMYK profiles decide whether values stay in their own
// space or become CMYK. The colour and spot lists only grow here, at their end, which keeps the
// indexes handed out valid.
constexpr int kValuePrecision = 12;
// Significant digits of the process values in a key, fewer than the entry's own values get.
constexpr int kProcessPrecision = 8;
constexpr double kLabLMax = 100;
constexpr double kLabAbMin = -128;
constexpr double kLabAbMax = 127;
constexpr int kColorByteMax = 255;

double unitClamp(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

std::array<double, 4> unitClampedAll(const std::array<double, 4>& values)
{
    return { unitClamp(values[0]), unitClamp(values[1]), unitClamp(values[2]), unitClamp(values[3]) };
}

} // namespace

// Two entries with the same key become one, so each property that must keep them apart has to be
// written here. The space before each number keeps neighbours from running together: values of
// 0.5, 0, 0, 0 append " 0.5 0 0 0". A third among the process values is written as 0.33333333.
QByteArray colorKey(const OutputColor& entry)
{
    QByteArray key;
    key += char('a' + entry.kind);
    key += entry.overprint ? '1' : '0';
    key += char('a' + entry.blend);
    key += QByteArray::number(entry.spotIndex);
    for (const double v : entry.values)
        key += ' ' + QByteArray::number(v, 'g', kValuePrecision);
    for (const double v : entry.processCmyk)
        key += ' ' + QByteArray::number(v, 'g', kProcessPrecision);
    return key;
}

ExportState::ExportState(const PdfExportOptions& exportOptions, const color::ColorEngine& document,
    const color::ColorEngine& output)
    : options(exportOptions)
    , documentEngine(document)
    , outputEngine(output)
    , conversion(exportOptions.effectiveConversion())
    , registry(std::make_shared<ProfileRegistry>())
{
    const color::Profile& documentCmyk = document.settings().cmyk;
    const color::Profile& outputCmyk = output.settings().cmyk;
    // Stays false when either profile is missing, and CMYK numbers then pass through unconverted.
    cmykProfilesDiffer
        = !documentCmyk.isNull() && !outputCmyk.isNull() && documentCmyk.id() != outputCmyk.id();
}

// The index is the table's size before the entry is appended, so colors and colorIndexes must grow
// together. The first entry under a key is kept: 0.1234567890123 and 0.1234567890124 both read
// 0.123456789012 in the key, and the second gets the index and the values of the first.
int ExportState::intern(const OutputColor& entry)
{
    const QByteArray key = colorKey(entry);
    const auto found = colorIndexes.find(key);
    if (found != colorIndexes.end())
        return found->second;
    const int index = int(colors.size());
    colors.push_back(entry);
    colorIndexes.emplace(key, index);
    return index;
}

// Covers the six words and the spot name that colorIndexOf fills in.
size_t ExportState::RequestHash::operator()(const RequestKey& key) const
{
    return qHashMulti(
        0, key.bits[0], key.bits[1], key.bits[2], key.bits[3], key.bits[4], key.bits[5], key.spot);
}

int ExportState::colorIndexOf(const core::ColorValue& color, bool overprint)
{
    if (color.space == core::ColorSpace::none)
        return -1;
    // An output colour depends on nothing but the request (a spot's alternate is fixed by its
    // first use, and its entry does not carry it), so a request answered once keeps its index.
    RequestKey request;
    // The colour space sits above the overprint flag in the first word: a space numbered 2 with
    // overprint gives 5. Doubles are taken by their bits, an exact test that is stricter than the
    // rounded key, so two requests may differ here and still meet in one entry through intern.
    request.bits = { quint64(color.space) << 1 | quint64(overprint), std::bit_cast<quint64>(color.c[0]),
        std::bit_cast<quint64>(color.c[1]), std::bit_cast<quint64>(color.c[2]),
        std::bit_cast<quint64>(color.c[3]), std::bit_cast<quint64>(color.tint) };
    request.spot = color.spot;
    const auto known = m_requests.find(request);
    if (known != m_requests.end())
        return known->second;
    OutputColor entry = outputColor(color);
    entry.overprint = overprint;
    // Requests are stored without a blend; withBlend derives the variants from these entries.
    entry.blend = 0;
    const int index = intern(entry);
    m_requests.emplace(std::move(request), index);
    return index;
}

// An invalid colour gives -1. CMYK colours keep their four components, while every other spec, HSV
// for instance, goes through RGB. Alpha is not carried over, and overprint is off.
int ExportState::colorIndexOfQColor(const QColor& color)
{
    if (!color.isValid())
        return -1;
    core::ColorValue value;
    if (color.spec() == QColor::Cmyk) {
        value.space = core::ColorSpace::cmyk;
        value.c = { color.cyanF(), color.magentaF(), color.yellowF(), color.blackF() };
    } else {
        const QColor rgb = color.toRgb();
        value.space = core::ColorSpace::rgb;
        value.c = { rgb.redF(), rgb.greenF(), rgb.blueF(), 0 };
    }
    return colorIndexOf(value, false);
}

// An index out of range comes back unchanged, so -1 for no colour passes through, as does an index
// whose entry already has this blend.
int ExportState::withBlend(int index, quint8 blend)
{
    if (index < 0 || index >= int(colors.size()) || colors[size_t(index)].blend == blend)
        return index;
    // Works on a copy, because the original entry must keep its blend for whoever holds its index.
    OutputColor variant = colors[size_t(index)];
    variant.blend = blend;
    return intern(variant);
}

// Registration is tested before the spot name and so wins over it. A tint of 0.5 gives 0.5 as its
// single value and 0.5 in each of the four process inks. With spotsToProcess set, a named colour
// takes the process path like an unnamed one.
OutputColor ExportState::outputColor(const core::ColorValue& color)
{
    if (color.space == core::ColorSpace::registration) {
        OutputColor entry;
        entry.kind = OutputColor::Registration;
        const double t = unitClamp(color.tint);
        entry.values = { t, 0, 0, 0 };
        entry.processCmyk = { t, t, t, t };
        return entry;
    }
    if (!color.spot.isEmpty() && !options.spotsToProcess)
        return spotColor(color);
    return processColor(color);
}

// Spots are matched by name alone: the first colour seen under a name settles the alternate, and
// later ones with other components reuse it.
OutputColor ExportState::spotColor(const core::ColorValue& color)
{
    const auto found
        = std::find_if(spots.begin(), spots.end(), [&](const SpotEntry& s) { return s.name == color.spot; });
    // For a name not found this is spots.size(), the very place the push_back below fills.
    int spotIndex = int(found - spots.begin());
    if (found == spots.end()) {
        // The alternate describes the ink at full strength. The requested tint goes into the
        // entry's values instead, so all tints of a spot share one alternate.
        core::ColorValue full = color;
        full.tint = 1;
        full.spot.clear();
        SpotEntry spot;
        spot.name = color.spot;
        if (full.space == core::ColorSpace::cmyk) {
            const bool convertNow = conversion == ColorConversion::ToDestination && cmykProfilesDiffer;
            spot.alternate = convertNow ? convertCmyk(full.c) : full.c;
        } else if (full.space == core::ColorSpace::rgb && conversion == ColorConversion::None
            && options.standard == PdfStandard::None) {
            // RGB survives as an alternate only without conversion and without a standard;
            // otherwise it ends in CMYK through the branch below, as Lab and gray do.
            spot.rgbAlternate = true;
            spot.alternate = { full.c[0], full.c[1], full.c[2], 0 };
        } else {
            spot.alternate = outputEngine.toCmyk(full);
        }
        spots.push_back(spot);
    }
    OutputColor entry;
    entry.kind = OutputColor::Spot;
    entry.values = { unitClamp(color.tint), 0, 0, 0 };
    entry.spotIndex = spotIndex;
    // Computed from the colour as requested, tint included, not from the shared alternate.
    entry.processCmyk = outputEngine.toCmyk(color);
    return entry;
}

// The tint is worked into the components first and the name cleared, so the cases below see a
// plain colour. Where values hold CMYK, kind keeps its default. A space without a case of its own
// yields a default entry.
OutputColor ExportState::processColor(const core::ColorValue& color)
{
    core::ColorValue local = color::applyTint(color);
    local.spot.clear();
    OutputColor entry;
    const bool converting = conversion != ColorConversion::None;
    switch (local.space) {
    case core::ColorSpace::rgb:
    case core::ColorSpace::lab: {
        // Needed even when the values stay RGB or Lab: colorEntry reports it, and addMaskImage
        // paints Lab with it.
        entry.processCmyk = unitClampedAll(outputEngine.toCmyk(local));
        if (converting) {
            entry.values = entry.processCmyk;
        } else if (local.space == core::ColorSpace::rgb) {
            entry.kind = OutputColor::Rgb;
            entry.values = { unitClamp(local.c[0]), unitClamp(local.c[1]), unitClamp(local.c[2]), 0 };
        } else {
            entry.kind = OutputColor::Lab;
            entry.values
                = { std::clamp(local.c[0], 0.0, kLabLMax), std::clamp(local.c[1], kLabAbMin, kLabAbMax),
                      std::clamp(local.c[2], kLabAbMin, kLabAbMax), 0 };
        }
        break;
    }
    case core::ColorSpace::cmyk: {
        // CMYK is converted only towards a destination whose profile differs; any other conversion
        // setting leaves its numbers as they are.
        const bool convertNow = conversion == ColorConversion::ToDestination && cmykProfilesDiffer;
        entry.values = unitClampedAll(convertNow ? convertCmyk(local.c) : local.c);
        entry.processCmyk = entry.values;
        break;
    }
    case core::ColorSpace::gray: {
        // Gray counts light and black counts ink, hence the reversal: a gray of 0.25 becomes 0.75
        // black.
        const double g = unitClamp(local.c[0]);
        // Gray becomes black ink alone, never through the profile.
        entry.processCmyk = { 0, 0, 0, 1 - g };
        if (converting) {
            entry.values = entry.processCmyk;
        } else {
            entry.kind = OutputColor::Gray;
            entry.values = { g, 0, 0, 0 };
        }
        break;
    }
    default:
        break;
    }
    return entry;
}

// Sends the colour through the engine's image path as a single pixel, so the result has 8-bit
// steps: 0.5 goes in as byte 128, and if the engine left it alone it would return as 128/255,
// about 0.502. When no CMYK image comes back, the input is returned unchanged.
std::array<double, 4> ExportState::convertCmyk(const std::array<double, 4>& cmyk) const
{
    QImage pixel(1, 1, QImage::Format_CMYK8888);
    uchar* bytes = pixel.scanLine(0);
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = uchar(std::lround(unitClamp(cmyk[i]) * kColorByteMax));
    const color::Profile source = documentEngine.settings().cmyk;
    const QImage converted = outputEngine.imageToCmyk(pixel, &source, nullptr, true);
    if (converted.isNull() || converted.format() != QImage::Format_CMYK8888)
        return cmyk;
    const uchar* out = converted.constScanLine(0);
    return { out[0] / double(kColorByteMax), out[1] / double(kColorByteMax), out[2] / double(kColorByteMax),
        out[3] / double(kColorByteMax) };
}

// Asking for the key also records the profile's data, so iccProfiles gets the document's RGB
// profile only once something refers to it.
QString ExportState::rgbProfileKey()
{
    if (m_rgbProfileKey.isEmpty()) {
        const color::Profile rgb = documentEngine.settings().rgb;
        m_rgbProfileKey = rgb.id();
        recordProfile(rgb);
    }
    return m_rgbProfileKey;
}

// Profiles without an id or without data are skipped, and data already stored under an id is kept.
void ExportState::recordProfile(const color::Profile& profile)
{
    const QString key = profile.id();
    const QByteArray data = profile.data();
    if (!key.isEmpty() && !data.isEmpty())
        iccProfiles.emplace(key, data);
}

bool ExportState::tagsRgb() const
{
    return options.standard == PdfStandard::PdfX4 || options.profiles == ProfileInclusion::TagSource;
}

int ExportState::colorCount() const
{
    return int(colors.size());
}

// The index must be one handed out by this table, not the -1 that stands for no colour. The CMYK
// reported is the process equivalent, also for entries whose own values are RGB, Lab or a spot
// tint.
ExportColor ExportState::colorEntry(int index) const
{
    const OutputColor& entry = colors.at(size_t(index));
    ExportColor out;
    if (entry.kind == OutputColor::Spot && entry.spotIndex >= 0 && entry.spotIndex < int(spots.size()))
        out.spotName = spots[size_t(entry.spotIndex)].name;
    out.cmyk = entry.processCmyk;
    out.overprint = entry.overprint;
    out.blend = entry.blend;
    return out;
}

bool ExportState::cropImagesToFrames() const
{
    return options.cropImagesToFrames;
}

int ExportState::colorIndex(const QColor& color)
{
    return colorIndexOfQColor(color);
}

int ExportState::blendVariant(int index, quint8 blend)
{
    return withBlend(index, blend);
}

} // namespace qv::io::pdf
