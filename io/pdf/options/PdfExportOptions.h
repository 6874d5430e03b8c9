#pragma once

#include "color/Profile.h"
#include "core/Sides.h"
#include "io/output/marks/PrinterMarks.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

namespace qv::io {

/// The PDF/X standard an export conforms to; the numbers are stored.
enum class PdfStandard : int {
    None = 0, ///< plain PDF
    PdfX1a2001 = 1,
    PdfX1a2003 = 2,
    PdfX4 = 3,
};

/// Pixels per inch of rasters the export makes: the flattened areas under PDF/X-1a and the raster
/// effects (drop shadows), from a coarse proof up to what a press can use; presets are clamped to
/// these and the export keeps to them.
inline constexpr double kMinRasterResolution = 36;
inline constexpr double kMaxFlattenResolution = 2400;
inline constexpr double kMaxShadowResolution = 1200;
/// Pixels per inch an image group is downsampled to, and above which it is downsampled: from a
/// coarse screen image up to what an imagesetter takes. Presets are clamped to these, and the
/// export dialog offers exactly these, so a preset's value is never cut on the way.
inline constexpr double kMinImageResolution = 9;
inline constexpr double kMaxImageResolution = 9600;
/// Printer's marks: line weight and distance of the marks from the trim, points.
inline constexpr double kMinMarkWeight = 0.05;
inline constexpr double kMaxMarkWeight = 4;
inline constexpr double kMaxMarkOffset = 72;
/// Largest bleed an export sets of its own on a side, points: six inches, the most a document's
/// own bleed may be.
inline constexpr double kMaxExportBleed = 432;

/// True for PDF/X-1a:2001 and PDF/X-1a:2003, which allow no transparency and no RGB.
bool isPdfX1a(PdfStandard standard);

/// The file version written without a standard; the numbers are stored.
enum class PdfVersion : int { Pdf14 = 0, Pdf15 = 1, Pdf16 = 2, Pdf17 = 3 };

/// How image data is compressed; the numbers are stored.
enum class ImageCompression : int {
    Zip = 0, ///< lossless (Flate)
    JpegMinimum = 1,
    JpegLow = 2,
    JpegMedium = 3,
    JpegHigh = 4,
    JpegMaximum = 5,
};

/// What happens to colours on export; the numbers are stored.
enum class ColorConversion : int {
    None = 0,
    ToDestination = 1, ///< everything to the destination profile
    ToDestinationPreserveNumbers = 2, ///< colours already in the destination's space keep their numbers
};

/// Which source profiles are embedded; the numbers are stored.
enum class ProfileInclusion : int {
    None = 0,
    TagSource = 1, ///< RGB content keeps its ICC profile
};

/// The page layout a viewer opens the file with; the numbers are stored.
enum class PdfViewLayout : int {
    Default = 0,
    SinglePage = 1,
    OneColumn = 2,
    TwoColumnLeft = 3,
    TwoColumnRight = 4
};

/// The zoom a viewer opens the file with; the numbers are stored.
enum class PdfViewZoom : int { Default = 0, FitPage = 1, FitWidth = 2, ActualSize = 3 };

/// Downsampling and compression of one group of images (colour, grayscale or monochrome).
struct PdfImageSettings
{
    bool downsample = true;
    double target = 300; ///< pixels per inch to downsample to, 9..9600
    double above = 450; ///< only images above this many pixels per inch are downsampled, 9..9600
    ImageCompression compression = ImageCompression::JpegMaximum;

    friend bool operator==(const PdfImageSettings&, const PdfImageSettings&) = default;
};

/// Printer's marks: the same record the mark painter takes.
using PdfMarks = PrinterMarks;

/// How a viewer opens the file.
struct PdfViewSettings
{
    PdfViewLayout layout = PdfViewLayout::Default;
    PdfViewZoom zoom = PdfViewZoom::Default;
    bool showBookmarksPanel = false;
    bool displayDocumentTitle = true; ///< the title bar shows the document title, not the file name

    friend bool operator==(const PdfViewSettings&, const PdfViewSettings&) = default;
};

/// One bookmark.
struct OutlineEntry
{
    QString title;
    int level = 1; ///< 1 is the top level; below 1 counts as 1
    int page = 0; ///< document page index
    double y = 0; ///< distance of the target below the page's top edge, points, never negative

    friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};

/// One clickable link area.
struct LinkArea
{
    int page = 0; ///< document page index of the page carrying the link
    QRectF rect; ///< in that page's coordinates, points
    QString uri;
    int targetPage = -1; ///< document page index of the destination; -1 for none

    friend bool operator==(const LinkArea&, const LinkArea&) = default;
};

/// Everything one PDF export is asked to do.
struct PdfExportOptions
{
    QString name; ///< the preset the options came from
    QString pageRange; ///< page-range text; empty for all pages
    bool spreads = false; ///< one PDF page per spread
    PdfStandard standard = PdfStandard::None;
    PdfVersion pdfVersion = PdfVersion::Pdf16; ///< used without a standard
    PdfImageSettings colorImages;
    PdfImageSettings grayImages;
    PdfImageSettings monoImages { true, 1200, 1800, ImageCompression::Zip };
    bool cropImagesToFrames = true;
    PdfMarks marks;
    bool useDocumentBleed = true;
    core::Sides bleed; ///< points; on facing pages `left` is the inside, `right` the outside
    bool includeSlug = false;
    ColorConversion conversion = ColorConversion::None;
    QString destinationProfile; ///< profile name or absolute path; empty for the document's CMYK profile
    color::Profile outputProfile; ///< when not null, used instead of destinationProfile
    ProfileInclusion profiles = ProfileInclusion::TagSource;
    bool spotsToProcess = false;
    QString outputConditionIdentifier; ///< empty means "Custom"
    QString outputCondition; ///< empty means the profile's description, then "CMYK"
    QString registryName;
    /// ppi of flattened transparency under PDF/X-1a, kMinRasterResolution to kMaxFlattenResolution
    double flattenResolution = 300;
    /// ppi of drop shadows and raster effects, kMinRasterResolution to kMaxShadowResolution
    double shadowResolution = 300;
    double subsetFontsBelow = 100; ///< percent, kept for presets; fonts are always subset
    bool bookmarks = false;
    bool hyperlinks = false;
    QList<OutlineEntry> extraBookmarks; ///< added after the collected ones when `bookmarks` is on
    QList<LinkArea> extraLinks; ///< added to the document's links when `hyperlinks` is on
    PdfViewSettings view;
    QString title; ///< empty means the document settings' title
    QString author;
    QString subject;
    QString keywords;
    QString documentName; ///< printed by the page-information mark; empty falls back to the title
    QDateTime creationTime; ///< invalid means the moment of export
    QUuid documentId; ///< null means a fresh UUID per export
    QUuid instanceId; ///< null means a fresh UUID per export

    /// True under PDF/X-1a:2001 or PDF/X-1a:2003.
    bool isPdfX1a() const;
    /// The conversion that takes effect: PDF/X-1a turns None into ToDestinationPreserveNumbers.
    ColorConversion effectiveConversion() const;
    /// The version written in the file header.
    QByteArray pdfVersionText() const;
};

/// A named, described set of options.
struct PdfPreset
{
    QString name;
    QString description;
    bool builtIn = false; ///< true only for the built-in presets
    QString fileName; ///< the file a listed user preset was read from, in its folder; else empty
    PdfExportOptions options;
};

/// "PDF/X-1a:2001", "PDF/X-1a:2003" or "PDF/X-4" for 1, 2 and 3; empty for anything else.
QString pdfStandardName(int standard);

/// The five built-in presets in their fixed order, built afresh on every call.
QList<PdfPreset> builtinPdfPresets();

} // namespace qv::io
