// The render_page tool: one page, spread or master spread painted on the GUI thread into a
// picture, encoded, described and, when asked, written to a file.

#include "core/Units.h"
#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "io/files/AtomicWrite.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "render/ColorResolver.h"
#include "render/page/PagePainter.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "text/results/LayoutSnapshot.h"
#include "vocabulary/OutputResolution.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>

namespace qv::headless {

namespace {

using RenderResult = HeadlessSession::RenderResult;

// The name under which validateArguments looks at the arguments.
constexpr char kRenderToolName[] = "render_page";
/// The longest edge of a picture render_page answers, in pixels.
constexpr int kMaxRenderEdge = 8192;
/// The widest scale a "width" or "height" may ask for, in pixels per point.
constexpr double kMaxFitScale = 1e9;
constexpr double kDefaultRenderPpi = 72;
constexpr int kMinFitPixels = 16;
constexpr int kDefaultRenderQuality = 90;
/// Background of a spread in mode "normal": the pasteboard.
constexpr QColor kPasteboardGrey(208, 208, 208);
/// The inked fraction is counted on a picture this small, where a channel below the limit is ink.
constexpr int kInkSampleEdge = 160;
// Compared with each of red, green and blue: 239 in one channel makes a pixel ink, while 240 in
// all three does not.
constexpr int kInkLimit = 240;
/// Rounds of making a picture smaller until its encoding fits a bound; each aims a little below it.
constexpr int kMaxFitRounds = 8;
constexpr double kFitMargin = 0.9;

// The values are positions in renderModes, which turns a word into a mode on reading and back into
// a word for the answer.
enum RenderMode { kNormalMode = 0, kPreviewMode, kBleedMode, kSlugMode };

const QStringList& renderModes()
{
    static const QStringList modes { QStringLiteral("normal"), QStringLiteral("preview"), QStringLiteral("bleed"),
        QStringLiteral("slug") };
    return modes;
}

// The order matters: the first entry is the default, and index 1 is what readRenderRequest takes
// as JPEG.
const QStringList& renderFormats()
{
    static const QStringList formats { QStringLiteral("png"), QStringLiteral("jpeg") };
    return formats;
}

// A failed render is told by its error text; the other fields keep their defaults.
RenderResult renderFailure(const QString& message)
{
    RenderResult result;
    result.error = message;
    return result;
}

// Gives both the box pageArea measures and the clip the painter uses, so the picture's size and
// its content follow the same mode.
qv::render::PageClip clipOfMode(int mode)
{
    switch (mode) {
    case kBleedMode:
        return qv::render::PageClip::bleed;
    case kSlugMode:
        return qv::render::PageClip::slug;
    case kPreviewMode:
        return qv::render::PageClip::page;
    default:
        return qv::render::PageClip::none;
    }
}

/// The arguments of one render, read in the tool's order.
struct RenderRequest
{
    int mode = kPreviewMode;
    bool jpeg = false;
    int quality = kDefaultRenderQuality;
    double ppi = kDefaultRenderPpi;
    // Width and height form a box to fit into. They stay unset unless given, which is how
    // renderPage tells a fit from a render by ppi.
    std::optional<int> width;
    std::optional<int> height;
    QString outputPath; ///< absolute and clean; empty without "output_path"
};

/// Reads the request; the first failure in `error`.
bool readRenderRequest(const QJsonObject& args, RenderRequest& request, QString& error)
{
    ArgReader reader(args);
    // Errors collect in the reader and are looked at once at the end, so the values read here
    // count only when the function returns true.
    request.mode = int(renderModes().indexOf(reader.choice(QStringLiteral("mode"), renderModes(), renderModes().at(kPreviewMode))));
    request.jpeg = reader.choice(QStringLiteral("format"), renderFormats(), renderFormats().first()) == renderFormats().at(1);
    // Read for both formats, but encodePicture uses it for JPEG alone.
    request.quality = reader.integer(QStringLiteral("quality"), kDefaultRenderQuality, 1, 100);
    request.ppi = reader.number(
        QStringLiteral("ppi"), kDefaultRenderPpi, vocabulary::kMinOutputPpi, vocabulary::kMaxOutputPpi);
    if (reader.has(QStringLiteral("width")))
        request.width = reader.integer(QStringLiteral("width"), kMinFitPixels, kMinFitPixels, kMaxRenderEdge);
    if (reader.has(QStringLiteral("height")))
        request.height = reader.integer(QStringLiteral("height"), kMinFitPixels, kMinFitPixels, kMaxRenderEdge);
    const QString output = reader.text(QStringLiteral("output_path"), QString());
    if (reader.has(QStringLiteral("output_path")) && reader.ok()) {
        // The file holds what its name says: a .png name never receives JPEG bytes.
        const QString suffix = QFileInfo(output).suffix().toLower();
        // The suffix was lowered above, so "page.JPG" goes with JPEG, while "page.png" with JPEG
        // is refused.
        const bool fits = request.jpeg ? (suffix == u"jpg" || suffix == u"jpeg") : suffix == u"png";
        if (!fits)
            reader.fail(QStringLiteral("\"output_path\" must be a %1 file.")
                            .arg(request.jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png")));
        request.outputPath = cleanAbsolutePath(output);
    }
    error = reader.error;
    return reader.ok();
}

/// What is painted: a page, or a document or master spread, with its rectangle in spread points.
struct RenderTarget
{
    qv::core::Id page = qv::core::kNoId; ///< a page target; 0 for a spread or master
    // Holds either a spread index counted from 0 with no master, or index -1 with a master's id.
    qv::render::SpreadRef spread;
    QRectF rect;
    QPainterPath clip; ///< the pages' areas of a spread target
};

/// The area of a page for the mode: the page, or grown by bleed, or by bleed and slug.
QRectF pageArea(const qv::model::DocumentData& snapshot, qv::core::Id page, int mode, const QRectF& fallback)
{
    // When there is no box for the mode, the caller's plain page rectangle is used, so the target
    // still gets a size.
    const QRectF area = qv::render::pageBox(snapshot, page, clipOfMode(mode));
    return area.isNull() ? fallback : area;
}

/// Fills the spread target's rectangle, clip and "pages" from the spread's pages.
void spreadArea(const qv::model::DocumentData& snapshot, RenderTarget& target, int mode, QJsonObject& data)
{
    const qv::model::SpreadLayout layout = qv::render::spreadLayoutOf(snapshot, target.spread);
    QJsonArray pages;
    for (qsizetype i = 0; i < layout.pages.size(); ++i) {
        const QRectF area = pageArea(snapshot, layout.pages.at(i), mode, layout.pageRects.value(i));
        // The rectangle grows to hold every page, and uniting with the null rectangle it starts
        // from gives the first page's area.
        target.rect = target.rect.united(area);
        target.clip.addRect(area);
        const int index = snapshot.pageIndex(layout.pages.at(i));
        // A page without an index in the document still adds its area but gets no number; with no
        // numbers at all, "pages" is left out.
        if (index >= 0)
            pages.append(index + 1);
    }
    if (!pages.isEmpty())
        data.insert("pages", pages);
}

/// The target the arguments name; false with the message.
bool resolveRenderTarget(const HeadlessSession& session, const qv::model::DocumentData& snapshot,
    const QJsonObject& args, int mode, RenderTarget& target, QJsonObject& data, QString& error)
{
    // renderPage has already refused more than one target, so the order of these tests decides
    // nothing; with none given, page 1 is taken.
    if (args.contains(QLatin1String("spread"))) {
        const int spreads = snapshot.spreadCount();
        int number = 1;
        if (!readWholeNumber(args.value(QLatin1String("spread")), number, QStringLiteral("spread"), error, 1, spreads)) {
            error += QStringLiteral(" The document has %1 spread(s).").arg(spreads);
            return false;
        }
        // The argument counts from 1 and the reference from 0, so "spread" 3 becomes index 2.
        target.spread = { number - 1, qv::core::kNoId };
        data.insert("spread", number);
        spreadArea(snapshot, target, mode, data);
        return true;
    }
    if (args.contains(QLatin1String("master"))) {
        const qv::core::Id master = session.resolveMaster(args.value(QLatin1String("master")), error);
        if (master == qv::core::kNoId)
            return false;
        target.spread = { -1, master };
        data.insert("master", masterLabel(*snapshot.master(master)));
        spreadArea(snapshot, target, mode, data);
        return true;
    }
    target.page = args.contains(QLatin1String("page")) ? session.resolvePage(args.value(QLatin1String("page")), error)
                                                         : session.resolvePage(QJsonValue(1), error);
    if (target.page == qv::core::kNoId)
        return false;
    const int index = snapshot.pageIndex(target.page);
    data.insert("page", index + 1);
    data.insert("label", snapshot.pageLabelAt(index));
    target.rect = pageArea(snapshot, target.page, mode, snapshot.pageRect(target.page));
    return true;
}

/// The picture of a spread target at `scale`.
QImage paintSpreadTarget(const std::shared_ptr<const qv::model::DocumentData>& snapshot,
    const qv::text::LayoutSnapshot* layout, const RenderTarget& target, int mode, double scale,
    const qv::render::PaintOptions& options, qv::render::PaintResult& painted)
{
    // Each side is at least one pixel, because an image with a zero side is null: 200 by 0.3
    // points at scale 1 gives 200 by 1.
    const QSize size(std::max(1, int(std::lround(target.rect.width() * scale))),
        std::max(1, int(std::lround(target.rect.height() * scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image could not be allocated; the caller turns a null image into a failure.
    if (image.isNull())
        return image;
    image.fill(mode == kNormalMode ? kPasteboardGrey : QColor(Qt::white));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling is set before the shift, so the shift is in spread points: with the left edge at -50
    // and scale 2, x = 0 lands on pixel 100.
    painter.scale(scale, scale);
    painter.translate(-target.rect.topLeft());
    // Set after the transform, because the clip is in spread points too. What lies outside the
    // pages' areas keeps the white fill; in mode "normal" the pasteboard stays visible.
    if (mode != kNormalMode)
        painter.setClipPath(target.clip);
    painted = qv::render::paintPage(painter, snapshot, layout, target.spread, options);
    return image;
}

// An empty array means the encoding failed, and renderPage tests for that. JPEG has no alpha
// channel, so the picture is first converted to a format without one.
QByteArray encodePicture(const QImage& image, bool jpeg, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool written = jpeg ? image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", quality)
                              : image.save(&buffer, "PNG");
    return written ? bytes : QByteArray();
}

/// The share of a picture that is not near-white, counted on a small copy; transparent is ink.
double inkedFraction(const QImage& image)
{
    // The aspect ratio is kept, so 1600 by 800 is counted on 160 by 80. The conversion to RGB32 is
    // what allows the lines to be read as QRgb below.
    const QImage sample = image.scaled(kInkSampleEdge, kInkSampleEdge, Qt::KeepAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    const qint64 pixels = qint64(sample.width()) * sample.height();
    // Keeps the division at the end from dividing by zero when the picture is null.
    if (pixels == 0)
        return 0;
    qint64 inked = 0;
    for (int y = 0; y < sample.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            // One channel below the limit is enough, so a pure yellow pixel counts through its
            // blue. The pasteboard grey, 208, is below the limit as well.
            if (qRed(line[x]) < kInkLimit || qGreen(line[x]) < kInkLimit || qBlue(line[x]) < kInkLimit)
                ++inked;
        }
    }
    return double(inked) / double(pixels);
}

// Serves both the pixel limit and the byte limit; the second note replaces the first because both
// use the key "note".
QString reducedNote(int longEdge)
{
    return QStringLiteral("Reduced to %1 pixels on the long edge (the most render_page returns).").arg(longEdge);
}

} // namespace

// Checks the arguments first, then waits for layout and links, resolves the target, settles the
// scale, and paints and encodes until the bytes fit. The output file is written last, from the
// bytes that are answered. A maxEncodedBytes of 0 or less means no bound.
HeadlessSession::RenderResult HeadlessSession::renderPage(const QJsonObject& args, qsizetype maxEncodedBytes)
{
    if (const QString invalid = validateArguments(QLatin1String(kRenderToolName), args); !invalid.isEmpty())
        return renderFailure(invalid);
    qv::services::OpenDocument* const open = current();
    if (!open)
        return renderFailure(QLatin1String(kNoDocumentMessage));
    RenderRequest request;
    QString error;
    if (!readRenderRequest(args, request, error))
        return renderFailure(error);
    const int targets = int(args.contains(QLatin1String("page"))) + int(args.contains(QLatin1String("spread")))
        + int(args.contains(QLatin1String("master")));
    if (targets > 1)
        return renderFailure(QStringLiteral("Give one of \"page\", \"spread\" or \"master\"."));
    const bool fits = request.width || request.height;
    // Tests the arguments, not the request, because request.ppi holds the default even when "ppi"
    // was not given.
    if (args.contains(QLatin1String("ppi")) && fits)
        return renderFailure(QStringLiteral("Give \"ppi\", or \"width\" / \"height\" to fit into, not both."));

    // An unfinished layout does not stop the render; it is kept for "complete" and
    // "text_still_composing" in the answer.
    const bool layoutComplete = waitForLayout();
    waitForLinks();
    // Taken after the waits, and held here so that all rounds of the loop below paint the same
    // state of the document.
    const std::shared_ptr<const qv::model::DocumentData> snapshot = open->document()->data();
    // Stays empty when the service has no layout, and the painters are then given a null pointer.
    std::optional<qv::text::LayoutSnapshot> layout;
    if (const qv::text::LayoutSnapshot* composed = open->layoutService()->documentLayout())
        layout = *composed;

    RenderTarget target;
    QJsonObject data;
    if (!resolveRenderTarget(*this, *snapshot, args, request.mode, target, data, error))
        return renderFailure(error);
    // Besides having nothing to show, an empty rectangle would make the fit scales below divide by
    // zero.
    if (target.rect.isEmpty())
        return renderFailure(QStringLiteral("There is nothing to render."));

    double scale = request.ppi / qv::core::kPointsPerInch;
    if (request.width)
        scale = std::min(double(*request.width) / target.rect.width(), kMaxFitScale);
    // With both sides given, the smaller scale wins so the picture stays inside the box: 300 by
    // 400 points into 600 by 400 pixels gives scales 2 and 1, so 1 is used.
    if (request.height) {
        const double heightScale = double(*request.height) / target.rect.height();
        scale = request.width ? std::min(scale, heightScale) : heightScale;
    }
    const double longSide = std::max(target.rect.width(), target.rect.height());
    // A fit to one side can overshoot on the other: width 8192 for 100 by 200 points gives scale
    // 81.92 and a height of 16384, so the scale is halved to 40.96.
    if (longSide * scale > kMaxRenderEdge) {
        scale *= kMaxRenderEdge / (longSide * scale);
        data.insert("note", reducedNote(kMaxRenderEdge));
    }

    // The options keep only a pointer to the resolver, so it has to outlive the painting loop.
    qv::render::DisplayColorResolver resolver(open->colorEngine());
    qv::render::PaintOptions options;
    options.clip = clipOfMode(request.mode);
    options.displayPerformance = 2;
    options.preserveObjectLevel = false;
    options.resolver = &resolver;
    options.imageCache = open->linkService()->imageCache();
    options.waitForImages = true;

    RenderResult result;
    qv::render::PaintResult painted;
    // The loop ends with a break when the bytes fit, or with a failure; there is no limit in the
    // loop head.
    for (int round = 0;; ++round) {
        // A page and a spread go through different painters, but both fill painted, which after
        // the loop describes the picture that is answered.
        result.image = target.page != qv::core::kNoId
            ? qv::render::renderPageImage(snapshot, layout ? &*layout : nullptr, target.page, scale, options, &painted)
            : paintSpreadTarget(snapshot, layout ? &*layout : nullptr, target, request.mode, scale, options, painted);
        if (result.image.isNull())
            return renderFailure(QStringLiteral("The page could not be rendered."));
        result.bytes = encodePicture(result.image, request.jpeg, request.quality);
        if (result.bytes.isEmpty())
            return renderFailure(QStringLiteral("The picture could not be encoded."));
        // Within the bound the picture is answered; above it the MCP client could not read it, so
        // it is made smaller, by the root of the share that fits (bytes go with the area).
        if (maxEncodedBytes <= 0 || result.bytes.size() <= maxEncodedBytes)
            break;
        // The eighth picture is the last one tried; if it is still too large, the call fails
        // instead of answering beyond the bound.
        if (round + 1 >= kMaxFitRounds)
            return renderFailure(QStringLiteral("The picture could not be encoded."));
        // With 4 MB encoded and 1 MB allowed, the root of a quarter is 0.5, and the margin makes
        // the new scale 0.45 of the old one.
        scale *= std::sqrt(double(maxEncodedBytes) / double(result.bytes.size())) * kFitMargin;
        data.insert("note", reducedNote(int(std::lround(longSide * scale))));
    }
    result.mimeType = request.jpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png");

    const bool complete = painted.complete && layoutComplete;
    data.insert("size", QJsonArray { result.image.width(), result.image.height() });
    // Worked out from the final scale, so it shows what was really painted: a request for 300 that
    // was halved to fit reports 150.
    data.insert("ppi", roundForJson(qv::core::kPointsPerInch * scale));
    data.insert("mode", renderModes().at(request.mode));
    data.insert("format", renderFormats().at(request.jpeg ? 1 : 0));
    data.insert("inked_fraction", roundForJson(inkedFraction(result.image)));
    data.insert("objects_painted", painted.itemsPainted);
    data.insert("complete", complete);
    // Images that failed and images still loading are counted together, and the key is present
    // only when there are some.
    if (const int missing = painted.imagesFailed + painted.imagesLoading; missing > 0)
        data.insert("missing_images", missing);
    if (painted.textsPending > 0 || !layoutComplete)
        data.insert("text_still_composing", true);

    // A failed write fails the whole call, even though the picture itself was made.
    if (!request.outputPath.isEmpty()) {
        QString reason;
        if (!qv::io::writeFileAtomically(request.outputPath, result.bytes, &reason))
            return renderFailure(
                QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(request.outputPath), reason));
        data.insert("path", QDir::toNativeSeparators(request.outputPath));
    }
    result.info = data;
    return result;
}

} // namespace qv::headless
