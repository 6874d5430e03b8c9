#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>

namespace qv::io::pdf {

/// The text key of a QImage that names its source profile (the key of a registered profile).
inline constexpr const char* kImageProfileKey = "qv.icc";
/// The text key of a mask image that names the colour-table index it is filled with.
inline constexpr const char* kMaskColorKey = "qv.shadow";

/// One transparency group painted into a one-page PDF of its own.
struct PdfGroup
{
    QByteArray pdf; ///< the complete nested file
    QSizeF size; ///< its page size in points
    double opacity = 1; ///< the group's constant opacity
    quint8 blendMode = 0; ///< blend code, 0 normal
    /// The start of the page's content, taken from the writer before it compressed the page (which
    /// then holds the rest), when `contentTaken`.
    QByteArray contentStart;
    bool contentTaken = false;
};

/// A colour-table entry as the paint device reads it.
struct ExportColor
{
    QString spotName; ///< the spot colour's name; empty for every other kind
    std::array<double, 4> cmyk { 0, 0, 0, 0 }; ///< the colour's CMYK in the output space, 0..1
    bool overprint = false;
    quint8 blend = 0; ///< blend code, 0 normal
};

/// The export's shared tables as the PDF paint device uses them: colours, images, placements and
/// groups. The export run owns them; the device only reads and appends.
class ExportResources
{
public:
    virtual ~ExportResources() = default;

    /// The number of entries in the colour table.
    virtual int colorCount() const = 0;
    /// The colour-table entry at an index below colorCount.
    virtual ExportColor colorEntry(int index) const = 0;
    /// Whether image data is cropped to the visible part of its frame.
    virtual bool cropImagesToFrames() const = 0;

    /// The colour-table index of a colour (added when needed); -1 for an invalid colour.
    virtual int colorIndex(const QColor& color) = 0;
    /// The index of the entry equal to the given one but with the blend code (found or added).
    virtual int blendVariant(int index, quint8 blend) = 0;
    /// Registers a placed image drawn at an effective resolution; -1 for a null image.
    virtual int addImage(const QImage& image, double pixelsPerInch, const QByteArray& cropKey) = 0;
    /// Registers an alpha mask painted in a colour entry; -1 for a null mask or a bad index.
    virtual int addShadow(const QImage& mask, int colorIndex) = 0;
    /// The image in the output CMYK space (Format_CMYK8888), its alpha mask written to `alpha` when it has
    /// any transparency; null for a null image.
    virtual QImage toCmyk(const QImage& image, QImage* alpha) = 0;
    /// Appends a placement of an image with a blend code and returns its index.
    virtual int addPlaceholder(int imageIndex, quint8 blend) = 0;
    /// Takes over a transparency group and returns its index.
    virtual int addGroup(PdfGroup group) = 0;
};

} // namespace qv::io::pdf
