/*
 * Works out which PDF version and colour conversion a set of export options leads to, and supplies
 * the built-in presets. A PDF/X standard outranks the fields set beside it, and those stored
 * fields are left as they are. The presets start from the defaults of PdfExportOptions and set
 * only some fields, so a changed default reaches them too.
 */
#include "io/pdf/options/PdfExportOptions.h"

#include <array>

namespace qv::io {

namespace {

// Indexed by the number of a PdfVersion, so the order must follow that enumeration.
constexpr std::array<const char*, 4> kVersionTexts = { "1.4", "1.5", "1.6", "1.7" };
constexpr const char* kFallbackVersion = "1.6";

PdfPreset builtinPreset(const char* name, const char* description)
{
    PdfPreset preset;
    preset.name = QString::fromLatin1(name);
    preset.description = QString::fromLatin1(description);
    preset.builtIn = true;
    preset.options.name = preset.name;
    return preset;
}

} // namespace

bool isPdfX1a(PdfStandard standard)
{
    return standard == PdfStandard::PdfX1a2001 || standard == PdfStandard::PdfX1a2003;
}

bool PdfExportOptions::isPdfX1a() const
{
    return io::isPdfX1a(standard);
}

ColorConversion PdfExportOptions::effectiveConversion() const
{
    // Only None is replaced; an explicit ToDestination stays in force under PDF/X-1a.
    return isPdfX1a() && conversion == ColorConversion::None ? ColorConversion::ToDestinationPreserveNumbers
                                                             : conversion;
}

QByteArray PdfExportOptions::pdfVersionText() const
{
    // The standard decides first: PDF/X-4 with pdfVersion set to Pdf17 still gives 1.6.
    switch (standard) {
    case PdfStandard::PdfX1a2001:
        return "1.3";
    case PdfStandard::PdfX1a2003:
        return "1.4";
    case PdfStandard::PdfX4:
        return "1.6";
    default:
        break;
    }
    // A number outside the enumeration, such as 9, gets the fallback instead of indexing past the
    // table.
    const int version = int(pdfVersion);
    return version >= 0 && version < int(kVersionTexts.size()) ? kVersionTexts[size_t(version)]
                                                               : kFallbackVersion;
}

QString pdfStandardName(int standard)
{
    switch (PdfStandard(standard)) {
    case PdfStandard::PdfX1a2001:
        return QStringLiteral("PDF/X-1a:2001");
    case PdfStandard::PdfX1a2003:
        return QStringLiteral("PDF/X-1a:2003");
    case PdfStandard::PdfX4:
        return QStringLiteral("PDF/X-4");
    default:
        return {};
    }
}

QList<PdfPreset> builtinPdfPresets()
{
    // The 450 and 300 ppi of the description are the defaults of PdfImageSettings; monochrome
    // images keep their own 1800 and 1200.
    PdfPreset highQuality = builtinPreset("[High Quality Print]",
        "For desktop printers and proofers. Colors are left as they are; images above 450 ppi are reduced to "
        "300 ppi.");
    highQuality.options.pdfVersion = PdfVersion::Pdf14;

    PdfPreset press = builtinPreset("[Press Quality]",
        "For prepress. RGB and Lab colors are converted to the document's CMYK profile; CMYK numbers are "
        "kept.");
    press.options.pdfVersion = PdfVersion::Pdf14;
    press.options.conversion = ColorConversion::ToDestinationPreserveNumbers;
    press.options.profiles = ProfileInclusion::None;

    PdfPreset smallest = builtinPreset("[Smallest File Size]",
        "For the screen, e-mail and the web. Images are reduced to 100 ppi and compressed strongly.");
    PdfExportOptions& small = smallest.options;
    // The values are downsample, target, above and compression. A colour image at 200 ppi is due
    // for 100, one at 140 stays as it is.
    small.colorImages = { true, 100, 150, ImageCompression::JpegLow };
    small.grayImages = { true, 150, 225, ImageCompression::JpegLow };
    small.monoImages = { true, 300, 450, ImageCompression::Zip };
    small.profiles = ProfileInclusion::None;
    small.useDocumentBleed = false;
    small.bookmarks = true;
    small.hyperlinks = true;
    small.shadowResolution = 150;

    PdfPreset x1a = builtinPreset("[PDF/X-1a:2001]",
        "PDF/X-1a:2001 (PDF 1.3): CMYK and spot colors only, transparency flattened, output intent "
        "embedded.");
    // pdfVersion keeps its default, as pdfVersionText takes 1.3 from the standard.
    x1a.options.standard = PdfStandard::PdfX1a2001;
    x1a.options.conversion = ColorConversion::ToDestinationPreserveNumbers;
    x1a.options.profiles = ProfileInclusion::None;

    PdfPreset x4 = builtinPreset("[PDF/X-4]",
        "PDF/X-4 (PDF 1.6): live transparency, RGB content keeps its ICC profile, output intent embedded.");
    // The defaults do the rest: no conversion, and TagSource so that RGB content keeps its
    // profile.
    x4.options.standard = PdfStandard::PdfX4;

    return { highQuality, press, smallest, x1a, x4 };
}

} // namespace qv::io
