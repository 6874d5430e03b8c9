/*
 * Builds a folder that holds a copy of the document, its linked images, its fonts and, if asked
 * for, a PDF and a report. `PackageRun` works in a hidden folder beside the target and renames it
 * at the very end, so the target never shows a half-made package. The steps run in a fixed order:
 * links first, because they rewrite the paths in the document copy, and the report last, because
 * it lists what the earlier steps recorded in `m_result`. A step returns nothing to go on, or a
 * finished result that ends the run after the working folder is removed.
 */
#include "io/output/package/Packager.h"
#include "core/Units.h"

#include "io/files/AtomicWrite.h"
#include "io/files/RegularFile.h"
#include "io/output/package/PackageReport.h"
#include "io/pdf/export/PdfExport.h"
#include "io/placing/ImagePlacement.h"
#include "model/format/DocumentEnvelope.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageSource.h"
#include "text/fonts/FontRegistry.h"
#include "text/query/StoryQueries.h"
#include "text/results/LayoutSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::io {

namespace {

const QString kLinksFolder = QLatin1String(kPackageLinksFolder);
const QString kFontsFolder = QLatin1String(kPackageFontsFolder);
const QString kReportName = QStringLiteral("Instructions.txt");
constexpr int kProbeSide = 64; // image kinds and sizes come from a thumbnail decode
constexpr int kWorkingNameDigits = 8;
constexpr int kWorkingFolderAttempts = 8; // fresh random names before giving up
/// Files of the working folder, which the run made: one that has gone is a failure, not remade.
constexpr AtomicWriteOptions kInWorkingFolder { .createFolder = false };
constexpr quint16 kRestrictedMask = 0x000E;
constexpr quint16 kRestrictedLicense = 0x0002;
constexpr quint16 kBitmapOnly = 0x0200;
// The PDF step covers the progress from 0.5 to 0.9, between the document and the report.
constexpr double kPdfStart = 0.5;
constexpr double kPdfShare = 0.4;

/// The trimmed name as a file name; "Untitled" when nothing is left.
QString cleanDocumentName(const QString& name)
{
    const QString cleaned = replaceForbiddenFileNameCharacters(name.trimmed());
    return cleaned.isEmpty() ? QStringLiteral("Untitled") : cleaned;
}

/// Copies a file and gives the copy the source's modification time, so links to it read as
/// unchanged in the package.
bool copyKeepingTime(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return false;
    QFile copy(to);
    // ReadWrite opens the copy without emptying it, which plain write access would do. If it
    // cannot be opened, it keeps its new time and the copy still counts as made.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

/// One package run.
class PackageRun
{
public:
    // Most arguments are kept as references, so they must outlive the run; only the image source
    // is shared by its own pointer.
    PackageRun(const std::shared_ptr<const model::DocumentData>& document, const text::LayoutSnapshot& layout,
        const color::ColorEngine& colors, std::shared_ptr<render::ImageSource> images,
        const PackageOptions& options, const text::FontRegistry& fonts, const OutputRunControl& control)
        : m_document(document)
        , m_layout(layout)
        , m_colors(colors)
        , m_images(std::move(images))
        , m_options(options)
        , m_fontRegistry(fonts)
        , m_control(control)
    { }

    PackageResult run(const QString& folder);

private:
    // The error goes into a fresh result, so links, paths and warnings collected so far are
    // dropped: they describe a package that does not exist.
    PackageResult fail(const QString& message)
    {
        removeWorking();
        PackageResult result;
        result.error = message;
        return result;
    }
    PackageResult cancelled()
    {
        removeWorking();
        PackageResult result;
        result.cancelled = true;
        return result;
    }
    void removeWorking()
    {
        // The test is vital: a `QDir` made from an empty path means the current directory, which
        // would then be deleted with all its content. Clearing the path afterwards makes a second
        // call harmless.
        if (!m_working.isEmpty())
            QDir(m_working).removeRecursively();
        m_working.clear();
    }

    // For this and the steps below, an empty optional means "continue"; a value is the final
    // result of the run, and the working folder is already gone when it arrives.
    std::optional<PackageResult> checkTarget(const QString& folder);
    std::optional<PackageResult> makeWorkingFolder();
    std::optional<PackageResult> collectLinks(model::DocumentData& copy);
    std::optional<PackageResult> packageLink(PackagedLink& record);
    std::optional<PackageResult> collectFonts();
    std::optional<PackageResult> copyFont(PackagedFont& record);
    std::optional<PackageResult> writePdf();
    std::optional<PackageResult> writeReport();
    std::optional<PackageResult> moveIntoPlace();

    // These references point at the caller's objects and are valid only while `Packager::run` is
    // on the stack.
    const std::shared_ptr<const model::DocumentData>& m_document;
    const text::LayoutSnapshot& m_layout;
    const color::ColorEngine& m_colors;
    std::shared_ptr<render::ImageSource> m_images;
    const PackageOptions& m_options;
    const text::FontRegistry& m_fontRegistry;
    const OutputRunControl& m_control;

    QString m_target;
    // The target was there as an empty folder, so it must be removed before the rename and put
    // back if the rename fails.
    bool m_targetExisted = false;
    QString m_working; ///< empty until made, and again once moved or removed
    QString m_name;
    // Filled step by step and returned only on success; until then its paths name files that are
    // not at the target yet.
    PackageResult m_result;
    QSet<QString> m_usedLinkNames;
    QSet<QString> m_usedFontNames;
    // Keyed by the cleaned path, because several styles can come from one font file.
    QHash<QString, QString> m_fontCopies; ///< font file path to its copy's name
    bool m_linksFolderMade = false;
    bool m_fontsFolderMade = false;
    bool m_pdfMade = false;
    QStringList m_pdfWarnings;
};

PackageResult PackageRun::run(const QString& folder)
{
    if (!m_document)
        return fail(QStringLiteral("There is no document to package."));
    if (auto failed = checkTarget(folder))
        return *failed;
    if (auto failed = makeWorkingFolder())
        return *failed;
    m_name = cleanDocumentName(m_options.documentName);
    m_control.report(0.02, QStringLiteral("Links"));

    // The snapshot is shared and constant, so the new link paths go into this copy, which is the
    // one written to the package.
    model::DocumentData copy(*m_document);
    if (auto stopped = collectLinks(copy))
        return *stopped;
    m_control.report(0.42, QStringLiteral("Fonts"));
    if (auto stopped = collectFonts())
        return *stopped;

    m_control.report(0.5, QStringLiteral("Document"));
    if (m_control.cancelled())
        return cancelled();
    m_result.documentPath = m_target + u'/' + m_name + QStringLiteral(".qvlay");
    // The links are written relative to the folder the document will live in, not the working one.
    const model::DocumentBytes written = model::writeDocument(copy, m_target);
    QString reason = written.error;
    // The file is written only when the document could be turned into bytes. `reason` starts with
    // that first error and is replaced by the file error if the write is what fails.
    if (!written.ok
        || !writeFileAtomically(m_working + u'/' + m_name + QStringLiteral(".qvlay"), written.bytes, &reason,
            kInWorkingFolder))
        return fail(QStringLiteral("The document cannot be written into the package: %1").arg(reason));

    if (m_options.includePdf) {
        if (auto stopped = writePdf())
            return *stopped;
    }
    if (m_control.cancelled())
        return cancelled();
    if (m_options.writeReport) {
        if (auto failed = writeReport())
            return *failed;
    }
    // The last point at which a cancel is honoured; once the folder is moved, the run is complete.
    if (m_control.cancelled())
        return cancelled();
    if (auto failed = moveIntoPlace())
        return *failed;
    m_result.ok = true;
    m_result.folder = m_target;
    m_control.report(1.0, QString());
    return m_result;
}

std::optional<PackageResult> PackageRun::checkTarget(const QString& folder)
{
    // Cleaning also drops a trailing slash, with which the file name used for the working folder
    // would be empty.
    m_target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QFileInfo target(m_target);
    if (!target.exists())
        return std::nullopt;
    if (!target.isDir())
        return fail(QStringLiteral("%1 is a file, not a folder.").arg(m_target));
    if (!QDir(m_target).isEmpty())
        return fail(QStringLiteral("The folder %1 is not empty. Choose a new folder.").arg(m_target));
    m_targetExisted = true;
    return std::nullopt;
}

std::optional<PackageResult> PackageRun::makeWorkingFolder()
{
    const QFileInfo target(m_target);
    // The working folder sits in the target's own parent so that the final step can be a rename
    // rather than a copy to another place.
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(parent));
    // mkdir, not mkpath: a folder of that name that exists already belongs to someone else.
    QString working;
    for (int attempt = 0; attempt < kWorkingFolderAttempts; ++attempt) {
        // Eight hexadecimal digits of a random identifier: for the target "Job" the folder is
        // named like ".Job.packaging-1a2b3c4d". When `mkdir` fails, the next round tries new
        // digits.
        const QString random = QUuid::createUuid().toString(QUuid::Id128).left(kWorkingNameDigits);
        working = parent + QStringLiteral("/.%1.packaging-%2").arg(target.fileName(), random);
        if (QDir().mkdir(working)) {
            // Set only once this run has made the folder, so that the cleanup cannot remove one
            // that belongs to somebody else.
            m_working = working;
            return std::nullopt;
        }
    }
    return fail(QStringLiteral("The folder %1 cannot be created.").arg(working));
}

// Visits every image frame but makes one record for each distinct source, with its uses counted.
// The first use decodes a thumbnail and copies the file; later ones only add to the count, the
// resolution and the rewritten paths.
std::optional<PackageResult> PackageRun::collectLinks(model::DocumentData& copy)
{
    const model::DocumentData& document = *m_document;
    // Paths compare exactly: on this system Logo.png and logo.png are two files.
    QHash<QString, qsizetype> byKey;
    const QList<core::Id> frames = document.imageFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (m_control.cancelled())
            return cancelled();
        const model::PageObject* frame = document.object(frames.at(i));
        if (!frame || frame->image.link.isEmpty())
            continue;
        const model::ImageLink& link = frame->image.link;
        const QString path
            = link.embedded || link.absolutePath.isEmpty() ? QString() : QDir::cleanPath(link.absolutePath);
        // The prefix keeps identifiers of embedded images apart from file paths. Linked images
        // without a path share the empty key, and so one record.
        const QString key = link.embedded ? QStringLiteral("embedded:%1").arg(link.embeddedId) : path;
        auto found = byKey.constFind(key);
        if (found == byKey.cend()) {
            PackagedLink record;
            record.embedded = link.embedded;
            // The size stored in the frame is the fallback; the size read from the source replaces
            // it when the image can be loaded.
            record.pixelSize = frame->image.pixelSize;
            record.sourceName = link.embedded
                ? QStringLiteral("(embedded) %1").arg(document.embedded.value(link.embeddedId).name)
                : path;
            if (m_images) {
                const render::ImageData loaded
                    = m_images->load(render::imageRefFor(document, link), kProbeSide);
                record.kind = imageKind(loaded);
                if (loaded.ok && loaded.sourceSize.isValid())
                    record.pixelSize = loaded.sourceSize;
            }
            if (!link.embedded) {
                if (auto failed = packageLink(record))
                    return *failed;
            }
            m_result.links.append(record);
            // The map holds an index, not a pointer, because appending a later record may move the
            // list's elements.
            found = byKey.insert(key, m_result.links.size() - 1);
        }
        PackagedLink& record = m_result.links[*found];
        ++record.uses;
        const model::ImagePlacement& image = frame->image;
        if (record.kind != QStringLiteral("SVG") && image.pixelSize.isValid() && image.naturalSize.width() > 0
            && image.naturalSize.height() > 0) {
            // The scale's sign is dropped, since a mirrored image has a negative scale but the
            // same size on the page.
            const double width = image.naturalSize.width() * std::abs(image.scaleX);
            const double height = image.naturalSize.height() * std::abs(image.scaleY);
            if (width > 0 && height > 0) {
                // The lower of the two directions counts. An image of 3000 by 2000 pixels with a
                // natural size of 720 by 480 points, placed at scale 1 across and 0.5 down, has
                // 300 ppi across and 600 down, so 300 is taken.
                const double ppi = std::min(image.pixelSize.height() * qv::core::kPointsPerInch / height,
                    image.pixelSize.width() * qv::core::kPointsPerInch / width);
                // Over several uses the lowest resolution is kept; zero means that no use has
                // given one yet.
                record.effectivePpi = record.effectivePpi > 0 ? std::min(record.effectivePpi, ppi) : ppi;
            }
        }
        if (!record.packaged.isEmpty()) {
            // The frame belongs to the shared snapshot, so a changed duplicate replaces it in the
            // copy. This happens for every use of a packaged file, not just the first; embedded
            // and uncopied images keep their links as they were.
            auto rewritten = std::make_shared<model::PageObject>(*frame);
            rewritten->image.link.absolutePath = m_target + u'/' + kLinksFolder + u'/' + record.packaged;
            rewritten->image.link.relativePath = kLinksFolder + u'/' + record.packaged;
            copy.objects.insert(frames.at(i), std::move(rewritten));
        }
        // Links take the progress from 0.02 to 0.40: after frame 5 of 10 it stands at 0.21. Frames
        // without a link are passed over without a report.
        m_control.report(0.02 + 0.38 * double(i + 1) / double(frames.size()), QStringLiteral("Links"));
    }
    // The loop changed `copy.objects` directly, so the cache is dropped once after the last insert
    // and before the copy is written.
    copy.invalidateObjectCache();
    return std::nullopt;
}

// A link that is missing or not an image gets a problem and a warning, and the run goes on.
// Failing to make the folder or to copy an existing image ends the run. In a record that goes on,
// either `packaged` or `problem` is filled.
std::optional<PackageResult> PackageRun::packageLink(PackagedLink& record)
{
    const QString& path = record.sourceName;
    if (!m_options.copyLinks) {
        record.problem = QStringLiteral("links are not copied");
        return std::nullopt;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        record.problem = QStringLiteral("the file is missing");
        // An empty answer is read as nothing being at that path; otherwise its text says what
        // stands there and goes into the warning.
        const QString there = notARegularFile(path);
        m_result.warnings.append(there.isEmpty()
                ? QStringLiteral("The linked file %1 is missing and was not packaged.").arg(path)
                : QStringLiteral("The link %1 names %2, not a file, and was not packaged.").arg(path, there));
        return std::nullopt;
    }
    // Only images are collected: a link that names any other file is reported, not copied.
    if (!probeImageForPlacing(path, QString()).ok) {
        record.problem = QStringLiteral("the file is not an image");
        m_result.warnings.append(
            QStringLiteral("The linked file %1 is not an image and was not packaged.").arg(path));
        return std::nullopt;
    }
    // The folder is made with the first image that is copied, so a package without one has no
    // empty folder. The flag is needed because `mkdir` fails on a folder that exists.
    if (!m_linksFolderMade) {
        if (!QDir(m_working).mkdir(kLinksFolder))
            return fail(QStringLiteral("The Links folder cannot be created."));
        m_linksFolderMade = true;
    }
    // Images from different folders can share a name: /a/logo.png and /b/logo.png become logo.png
    // and logo_2.png.
    record.packaged = uniqueFileName(QFileInfo(path).fileName(), m_usedLinkNames);
    if (!copyKeepingTime(path, m_working + u'/' + kLinksFolder + u'/' + record.packaged))
        return fail(QStringLiteral("%1 cannot be copied into the package.").arg(path));
    return std::nullopt;
}

std::optional<PackageResult> PackageRun::collectFonts()
{
    if (m_layout.isNull())
        return std::nullopt;
    QList<text::FaceKey> faces = text::usedFonts(m_layout);
    // Sorting by family and then style gives the report and the warnings an order that does not
    // depend on where the fonts occur in the text.
    std::sort(faces.begin(), faces.end(), [](const text::FaceKey& a, const text::FaceKey& b) {
        return a.family != b.family ? a.family < b.family : a.style < b.style;
    });
    for (const text::FaceKey& face : faces) {
        if (m_control.cancelled())
            return cancelled();
        PackagedFont record;
        record.family = face.family;
        record.style = face.style;
        record.file = m_fontRegistry.fontFile(face.family, face.style);
        if (auto failed = copyFont(record))
            return *failed;
        // With font copying switched off, each font carries a note but raises no warning, since
        // nothing went wrong.
        if (record.packaged.isEmpty() && m_options.copyFonts)
            m_result.warnings.append(QStringLiteral("The font %1 %2 was not copied: %3.")
                                         .arg(record.family, record.style, record.notCopied));
        m_result.fonts.append(record);
    }
    return std::nullopt;
}

std::optional<PackageResult> PackageRun::copyFont(PackagedFont& record)
{
    const text::EmbeddingInfo rights = m_fontRegistry.embeddingInfo({ record.family, record.style });
    if (!m_options.copyFonts) {
        record.notCopied = QStringLiteral("fonts are not copied");
        return std::nullopt;
    }
    // Restricted means that this bit is the only one set within the mask: 0x0002 is refused, while
    // 0x0006 also carries a more permissive bit and passes. A font without this table is not
    // refused, only noted at the end.
    if (rights.hasOs2 && (rights.fsType & kRestrictedMask) == kRestrictedLicense) {
        record.notCopied
            = QStringLiteral("the font's license does not allow embedding or copying (restricted)");
        return std::nullopt;
    }
    if (rights.hasOs2 && (rights.fsType & kBitmapOnly)) {
        record.notCopied = QStringLiteral("the font's license allows bitmap embedding only");
        return std::nullopt;
    }
    if (record.file.isEmpty() || !QFileInfo(record.file).isFile()) {
        record.notCopied = QStringLiteral("the font file could not be found");
        return std::nullopt;
    }
    const QString file = QDir::cleanPath(record.file);
    // Rights are checked for each style before this point, so a style that is refused never reuses
    // a copy made for another one.
    if (const auto copied = m_fontCopies.constFind(file); copied != m_fontCopies.cend()) {
        record.packaged = *copied; // one file serving several styles is copied once
    } else {
        if (!m_fontsFolderMade) {
            if (!QDir(m_working).mkdir(kFontsFolder))
                return fail(QStringLiteral("The fonts folder cannot be created."));
            m_fontsFolderMade = true;
        }
        record.packaged = uniqueFileName(QFileInfo(file).fileName(), m_usedFontNames);
        if (!QFile::copy(record.file, m_working + u'/' + kFontsFolder + u'/' + record.packaged))
            return fail(
                QStringLiteral("The font file %1 cannot be copied into the package.").arg(record.file));
        // Entered only after the copy succeeded, so a name in this map belongs to a file that is
        // in the package.
        m_fontCopies.insert(file, record.packaged);
    }
    // A remark, not a refusal: `packaged` is set, so the report shows the font as copied with this
    // text in brackets and does not list it as an issue.
    if (!rights.hasOs2)
        record.notCopied = QStringLiteral("copied; the font does not state its embedding rights");
    return std::nullopt;
}

std::optional<PackageResult> PackageRun::writePdf()
{
    const OutputRunControl& control = m_control;
    // The exporter's fraction is mapped into the share of this step, so 0.5 becomes 0.7, and an
    // empty text is replaced by "PDF".
    const PdfExportProgress progress = [&control](double fraction, const QString& text) {
        control.report(kPdfStart + kPdfShare * fraction, text.isEmpty() ? QStringLiteral("PDF") : text);
    };
    // The PDF is made from the original document, not the rewritten copy: the copy's links point
    // into the target folder, which holds no images until the final rename.
    const PdfExportResult pdf = exportPdf(m_document, m_layout, m_colors, m_images, m_options.pdf,
        m_working + u'/' + m_name + QStringLiteral(".pdf"), progress, m_control.cancel);
    if (pdf.cancelled)
        return cancelled();
    if (!pdf.ok)
        return fail(QStringLiteral("The PDF could not be made: %1").arg(pdf.message));
    m_pdfMade = true;
    // Kept without a prefix for the report, which adds "PDF: " itself; the result's warnings get
    // the prefix here.
    m_pdfWarnings = pdf.warnings;
    for (const QString& warning : pdf.warnings)
        m_result.warnings.append(QStringLiteral("PDF: %1").arg(warning));
    m_result.pdfPath = m_target + u'/' + m_name + QStringLiteral(".pdf");
    return std::nullopt;
}

std::optional<PackageResult> PackageRun::writeReport()
{
    m_control.report(0.92, QStringLiteral("Report"));
    PackageReportInput input;
    input.options = m_options;
    input.name = m_name;
    // A plain pointer is enough because the report is composed before this method returns, while
    // the caller still holds the document.
    input.document = m_document.get();
    input.colors = m_colors;
    input.layout = m_layout;
    input.links = m_result.links;
    input.fonts = m_result.fonts;
    input.pdfMade = m_pdfMade;
    input.pdfWarnings = m_pdfWarnings;
    // The three leading bytes are the UTF-8 byte order mark, by which editors recognise the
    // encoding of names outside ASCII.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + composePackageReport(input).toUtf8();
    QString reason;
    if (!writeFileAtomically(m_working + u'/' + kReportName, bytes, &reason, kInWorkingFolder))
        return fail(QStringLiteral("The report cannot be written: %1").arg(reason));
    m_result.reportPath = m_target + u'/' + kReportName;
    return std::nullopt;
}

std::optional<PackageResult> PackageRun::moveIntoPlace()
{
    // `rmdir` removes only an empty folder, so files that appeared in the target since
    // `checkTarget` make the run fail instead of being lost.
    if (m_targetExisted && !QDir().rmdir(m_target))
        return fail(QStringLiteral("The folder %1 cannot be replaced.").arg(m_target));
    if (!QDir().rename(m_working, m_target)) {
        if (m_targetExisted)
            QDir().mkdir(m_target); // the empty folder the user chose is back
        return fail(QStringLiteral("The package cannot be moved to %1.").arg(m_target));
    }
    // The folder now is the package; forgetting its old path keeps the cleanup away from it.
    m_working.clear();
    return std::nullopt;
}

} // namespace

PackageResult Packager::run(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& colors,
    std::shared_ptr<render::ImageSource> images, const PackageOptions& options, const QString& folder,
    const OutputProgress& progress, const std::atomic<bool>* cancel)
{
    return run(document, layout, colors, std::move(images), options, folder, text::FontRegistry::instance(),
        progress, cancel);
}

PackageResult Packager::run(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& colors,
    std::shared_ptr<render::ImageSource> images, const PackageOptions& options, const QString& folder,
    const text::FontRegistry& fonts, const OutputProgress& progress, const std::atomic<bool>* cancel)
{
    // `PackageRun` keeps a reference to this object, so it has to stay alive until `run` returns.
    const OutputRunControl control { progress, cancel };
    PackageRun packageRun(document, layout, colors, std::move(images), options, fonts, control);
    return packageRun.run(folder);
}

// Names are compared with their case folded, so the copies also stay apart where the file system
// ignores case: after "logo.png", "Logo.PNG" becomes "Logo_2.PNG". `used` holds folded names and
// must be the same set for all files of one folder.
QString uniqueFileName(const QString& fileName, QSet<QString>& used)
{
    const QFileInfo info(fileName);
    // Only the last suffix is split off, so "scan.v2.tif" gets its number as "scan.v2_2.tif". A
    // name such as ".png" has an empty base and becomes "file.png".
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("file");
    const QString suffix = info.suffix();
    const QString ext = suffix.isEmpty() ? QString() : u'.' + suffix;
    QString candidate = base + ext;
    for (int counter = 2; used.contains(candidate.toCaseFolded()); ++counter)
        candidate = base + u'_' + QString::number(counter) + ext;
    used.insert(candidate.toCaseFolded());
    return candidate;
}

QString imageKind(const render::ImageData& image)
{
    if (!image.ok)
        return {};
    // Vector data is tested before the pixel format, because such an image would otherwise be
    // named after the format of its decoded pixels.
    if (!image.vectorData.isEmpty())
        return QStringLiteral("SVG");
    switch (image.image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return QStringLiteral("Bitmap");
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return QStringLiteral("Gray");
    case QImage::Format_CMYK8888:
        return QStringLiteral("CMYK");
    default:
        // All other pixel formats count as RGB, indexed ones included. A null image gives an empty
        // text, as a failed load does, and the report prints that as "?".
        return image.image.isNull() ? QString() : QStringLiteral("RGB");
    }
}

} // namespace qv::io
