#pragma once

// Packaging: a document collected into a new folder for the printer, with a copy of the document
// whose image links point into the package, the linked image files, the font files its text uses,
// an optional PDF and the "Instructions.txt" report. Built in a hidden working folder beside the
// target and moved into place by one rename, so a failed or cancelled run leaves nothing behind.

#include "color/ColorEngine.h"
#include "io/output/sheets/OutputRun.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace qv::model {
class DocumentData;
}
namespace qv::text {
class FontRegistry;
class LayoutSnapshot;
} // namespace qv::text
namespace qv::render {
class ImageSource;
struct ImageData;
} // namespace qv::render

namespace qv::io {

/// The folder of a package that holds the copies of its linked images.
inline constexpr char kPackageLinksFolder[] = "Links";
/// The folder of a package that holds the copies of its font files.
inline constexpr char kPackageFontsFolder[] = "Document fonts";

/// What a package holds.
struct PackageOptions
{
    QString documentName = QStringLiteral("Untitled"); ///< base name of the packaged document and PDF
    bool copyLinks = true; ///< linked image files copied into "Links", the links pointed at them
    bool copyFonts = true; ///< the used fonts' files copied into "Document fonts"
    bool includePdf = false; ///< a PDF exported into the package
    PdfExportOptions pdf; ///< its settings; the preset name is quoted in the report
    bool writeReport = true; ///< "Instructions.txt" written
    QString contact; ///< free text for the printer, copied into the report
};

/// One distinct image of the document.
struct PackagedLink
{
    QString sourceName; ///< the linked file's cleaned absolute path, or "(embedded) <name>"
    QString packaged; ///< the copy's name inside "Links"; empty when not copied
    QString problem; ///< why it was not copied; empty for embedded images and copies
    QString kind; ///< "RGB", "CMYK", "Gray", "Bitmap" or "SVG"; empty when no image loaded
    QSize pixelSize; ///< invalid when unknown
    double effectivePpi = 0; ///< the lowest over its uses; 0 when none could be computed
    int uses = 0; ///< frames that show it
    bool embedded = false; ///< stored inside the document
};

/// One font (family and style) the composed text uses.
struct PackagedFont
{
    QString family;
    QString style;
    QString file; ///< the installed font file; empty when the registry knows none
    QString packaged; ///< the copy's name inside "Document fonts"; empty when not copied
    QString notCopied; ///< why it was not copied, or a note on a copy
};

/// What a package run did.
struct PackageResult
{
    bool ok = false; ///< the package folder is in place
    bool cancelled = false; ///< the run stopped on the cancel flag
    QString error; ///< the failure
    QStringList warnings; ///< links, then fonts, then the PDF's
    QString folder; ///< the package folder: cleaned, absolute, "/" separators
    QString documentPath; ///< the packaged document
    QString pdfPath; ///< the PDF; empty when none was made
    QString reportPath; ///< "Instructions.txt"; empty without a report
    QList<PackagedLink> links; ///< one per distinct image, in order of first use
    QList<PackagedFont> fonts; ///< one per used family and style, sorted
};

/// The package run.
class Packager
{
public:
    /// Packages the snapshot into `folder`, which must not exist or be an empty folder. The layout may
    /// be null (no fonts are collected), `images` empty (image kinds stay unknown), progress empty and
    /// cancel null. Fonts come from the process-wide font registry.
    static PackageResult run(const std::shared_ptr<const model::DocumentData>& document,
        const text::LayoutSnapshot& layout, const color::ColorEngine& colors,
        std::shared_ptr<render::ImageSource> images, const PackageOptions& options, const QString& folder,
        const OutputProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

    /// The same with the font files and embedding rights taken from `fonts`.
    static PackageResult run(const std::shared_ptr<const model::DocumentData>& document,
        const text::LayoutSnapshot& layout, const color::ColorEngine& colors,
        std::shared_ptr<render::ImageSource> images, const PackageOptions& options, const QString& folder,
        const text::FontRegistry& fonts, const OutputProgress& progress = {},
        const std::atomic<bool>* cancel = nullptr);
};

/// A name for a copy in one package folder that no earlier copy has, ignoring case ("logo.png",
/// "Logo_2.PNG", "logo_3.png"), so the folder survives a move to a file system that ignores case;
/// "file" stands in for an empty base name. The name is entered into `used`.
QString uniqueFileName(const QString& fileName, QSet<QString>& used);

/// "SVG", "Bitmap", "Gray", "CMYK" or "RGB" for a loaded image; empty when nothing loaded.
QString imageKind(const render::ImageData& image);

} // namespace qv::io
