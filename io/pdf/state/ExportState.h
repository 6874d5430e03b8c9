#pragma once

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "core/ColorValue.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "io/pdf/paint/ExportResources.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qv::io::pdf {

/// One colour as the export writes it.
struct OutputColor
{
    /// What the colour is written as; the numbers are stable.
    enum Kind : quint8 { Gray = 0, Rgb = 1, Cmyk = 2, Lab = 3, Spot = 4, Registration = 5 };

    quint8 kind = Cmyk;
    /// gray (g, 0, 0, 0); RGB (r, g, b, 0); CMYK; Lab (L, a, b, 0); spot and registration (tint, 0, 0, 0)
    std::array<double, 4> values { 0, 0, 0, 0 };
    int spotIndex = -1; ///< index into ExportState::spots for a spot colour
    std::array<double, 4> processCmyk { 0, 0, 0, 0 }; ///< the CMYK that stands in where a process colour must
    bool overprint = false;
    quint8 blend = 0; ///< blend code, 0 normal to 15 luminosity
};

/// One spot colour; the first use of a name fixes its alternate.
struct SpotEntry
{
    QString name; ///< exactly as the colour value carries it
    bool rgbAlternate = false; ///< the alternate is RGB rather than CMYK
    std::array<double, 4> alternate { 0, 0, 0, 0 }; ///< the alternate at full strength
};

/// One image XObject to be written.
struct ImageEntry
{
    /// What the pixels are written in; the numbers are stable.
    enum Kind : quint8 { Gray = 0, Rgb = 1, Cmyk = 2, TaggedRgb = 3, Spot = 4, Registration = 5 };

    int width = 0;
    int height = 0;
    int bitsPerComponent = 8; ///< 8, or 1 for monochrome images
    quint8 colorKind = Cmyk;
    QString profileKey; ///< the tagging profile of TaggedRgb; its bytes are in ExportState::iccProfiles
    int spotIndex = -1; ///< index into ExportState::spots for Spot
    QByteArray data; ///< a JPEG file when `dct`, else the rows as one zlib stream
    bool dct = false;
    bool invertDecode = false; ///< a four-component JPEG, whose values are stored inverted
    int smaskId = -1; ///< the image id of the soft mask; -1 for none
};

/// One drawing of an image.
struct ImagePlacement
{
    int imageId = -1;
    quint8 blend = 0;
};

/// The source profiles of placed images by key. Image conversions record them on the image cache's
/// threads while the export looks them up, so every access takes the mutex.
class ProfileRegistry
{
public:
    /// Records the profile under its key unless the key is known.
    void add(const color::Profile& profile);
    /// The profile of a key; null for an empty or unknown key.
    color::Profile find(const QString& key) const;

private:
    mutable std::mutex m_mutex;
    std::map<QString, color::Profile> m_profiles;
};

/// The tables of one PDF export: every colour, image, placement and transparency group the pages paint,
/// each named on the page by a marker colour that the finisher replaces. Tables only grow, so an index
/// handed out stays valid. Used by the export's thread alone, apart from the profile registry.
class ExportState : public ExportResources
{
public:
    /// An empty state for the options, the document's colour set-up and the output's (whose CMYK
    /// profile is the output intent).
    ExportState(const PdfExportOptions& options, const color::ColorEngine& document,
        const color::ColorEngine& output);

    // ---- Colours ----

    /// The index of a colour's entry with the overprint flag and normal blending; -1 for no colour.
    int colorIndexOf(const core::ColorValue& color, bool overprint);
    /// The index of a device colour: CMYK as it is, any other as RGB; -1 for an invalid colour.
    int colorIndexOfQColor(const QColor& color);
    /// The index of the same entry with another blend code; the index itself when out of range or
    /// already of that blend.
    int withBlend(int index, quint8 blend);
    /// The colour as the export writes it under its standard and conversion.
    OutputColor outputColor(const core::ColorValue& color);
    /// CMYK numbers from the document's CMYK profile to the output's, quantised to 8 bits; unchanged
    /// when the conversion cannot be made.
    std::array<double, 4> convertCmyk(const std::array<double, 4>& cmyk) const;
    /// The key of the document's RGB profile, whose bytes it records in iccProfiles.
    QString rgbProfileKey();
    /// Whether RGB colours and images are written in an ICC-based space.
    bool tagsRgb() const;

    // ---- Images, placements and groups ----

    /// A placed image drawn at an effective resolution: downsampled, converted and encoded once per
    /// content (`key`, else the image's cache key) and output size; its image id, -1 on failure.
    int addImage(const QImage& image, double ppi, const QByteArray& key) override;
    /// A one-pixel image of a colour entry shaped by the mask's alpha; -1 for a null mask or bad index.
    int addMaskImage(const QImage& mask, int colorIndex);
    /// An 8-bit gray soft mask from a Format_Alpha8 image.
    int addSoftMask(const QImage& alpha);
    /// A flattened area: width x height pixels of 4 CMYK bytes, rows back to back.
    int addCmykImage(int width, int height, const QByteArray& cmykBytes);
    /// A drawing of an image with a blend code; the placement index.
    int addPlacement(int imageId, quint8 blend);
    /// A transparency group; its index.
    int addGroup(PdfGroup group) override;
    /// Appends an entry; its image id.
    int appendImage(ImageEntry entry);
    /// The image in the output CMYK space; `alpha` (when given) receives its alpha channel when that
    /// has any transparency, else a null image.
    QImage toOutputImage(const QImage& image, QImage* alpha);

    // ---- What the paint device uses ----

    int colorCount() const override;
    ExportColor colorEntry(int index) const override;
    bool cropImagesToFrames() const override;
    int colorIndex(const QColor& color) override;
    int blendVariant(int index, quint8 blend) override;
    int addShadow(const QImage& mask, int colorIndex) override;
    QImage toCmyk(const QImage& image, QImage* alpha) override;
    int addPlaceholder(int imageId, quint8 blend) override;

    PdfExportOptions options;
    color::ColorEngine documentEngine;
    color::ColorEngine outputEngine; ///< its CMYK profile is the output intent
    ColorConversion conversion = ColorConversion::None; ///< the effective conversion
    bool cmykProfilesDiffer = false; ///< both engines have CMYK profiles and they differ
    std::vector<OutputColor> colors;
    std::map<QByteArray, int> colorIndexes; ///< colorKey to index
    std::vector<SpotEntry> spots;
    std::vector<ImageEntry> images;
    std::vector<ImagePlacement> placements;
    std::map<QByteArray, int> imageIndex; ///< content and output size to image id
    std::map<QString, QByteArray> iccProfiles; ///< profile key to ICC bytes of the profiles tagging RGB
    std::vector<PdfGroup> groups;
    std::shared_ptr<ProfileRegistry> registry;

private:
    /// A colour and overprint flag as colorIndexOf was asked for them, compared bit for bit.
    struct RequestKey
    {
        std::array<quint64, 6> bits {}; ///< space and overprint, the four components, the tint
        QString spot;

        friend bool operator==(const RequestKey&, const RequestKey&) = default;
    };
    struct RequestHash
    {
        size_t operator()(const RequestKey& key) const;
    };

    int intern(const OutputColor& entry);
    OutputColor spotColor(const core::ColorValue& color);
    OutputColor processColor(const core::ColorValue& color);
    int addColorImage(const QImage& image, const QSize& size, const color::Profile& source);
    int addCmykPixels(const QImage& image, const QSize& size);
    void recordProfile(const color::Profile& profile);

    QString m_rgbProfileKey;
    /// Index of every colour asked for: pages paint a few colours many times over.
    std::unordered_map<RequestKey, int, RequestHash> m_requests;
};

/// The identity of a colour-table entry: equal keys share one index.
QByteArray colorKey(const OutputColor& entry);

/// An image entry of the pixels, JPEG-encoded when the settings ask for JPEG and the image has more
/// than 4095 pixels (falling back to zlib rows), else zlib rows.
ImageEntry encodeImage(const QImage& image, const PdfImageSettings& settings, quint8 colorKind);

/// The pixel rows of an image, `bytesPerPixel` bytes a pixel, back to back.
QByteArray rawRows(const QImage& image, int bytesPerPixel);

} // namespace qv::io::pdf
