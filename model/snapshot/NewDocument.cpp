/*
 * Builds the first snapshot of a new document from the caller's options: swatches, basic styles,
 * one layer, one master and the document pages. Built-in swatches and styles carry fixed ids,
 * while the other records draw theirs from one running counter, so the order of the steps decides
 * which id each of them gets. The master comes before the document pages because they store its
 * id. The counter's final value is kept in the snapshot, so that later records continue after it.
 */
#include "model/snapshot/NewDocument.h"

#include "model/snapshot/DocumentData.h"
#include "model/geometry/SwatchFactory.h"

#include <algorithm>

namespace qv::model {

using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::core::Id;

namespace {

/// The revision a freshly built document starts at, for the snapshot and its style and swatch stamps.
constexpr quint64 kNewDocumentRevision = 1;

/// One built-in swatch: a special kind with a fixed id and no base or gradient.
Swatch builtInSwatch(Id id, const char* name, SwatchKind kind, ColorSpace space, std::array<double, 4> c)
{
    Swatch swatch;
    swatch.id = id;
    swatch.name = QString::fromLatin1(name);
    swatch.kind = kind;
    swatch.color.space = space;
    swatch.color.c = c;
    return swatch;
}

/// A named process colour of the starter palette.
struct ProcessColor
{
    const char* name;
    ColorSpace space;
    // Components run from 0 to 1, unlike the numbers in the names: C=15 is stored as 0.15 and
    // R=255 as 1.
    std::array<double, 4> c;
};

// Print documents get a CMYK starter palette, digital ones a plain RGB one.
constexpr ProcessColor kPrintColors[] = {
    {"C=100 M=0 Y=0 K=0", ColorSpace::cmyk, {1, 0, 0, 0}},
    {"C=0 M=100 Y=0 K=0", ColorSpace::cmyk, {0, 1, 0, 0}},
    {"C=0 M=0 Y=100 K=0", ColorSpace::cmyk, {0, 0, 1, 0}},
    {"C=15 M=100 Y=100 K=0", ColorSpace::cmyk, {0.15, 1, 1, 0}},
    {"C=75 M=5 Y=100 K=0", ColorSpace::cmyk, {0.75, 0.05, 1, 0}},
    {"C=100 M=90 Y=10 K=0", ColorSpace::cmyk, {1, 0.9, 0.1, 0}},
};
constexpr ProcessColor kDigitalColors[] = {
    {"R=255 G=0 B=0", ColorSpace::rgb, {1, 0, 0, 0}},
    {"R=0 G=255 B=0", ColorSpace::rgb, {0, 1, 0, 0}},
    {"R=0 G=0 B=255", ColorSpace::rgb, {0, 0, 1, 0}},
};

} // namespace

// Leaves the size unset, so page queries fall back to the document's page size. Margins and
// columns are copied, which gives the page values of its own.
Page pageWithDefaults(Id id, Id master, const DocumentSettings& settings)
{
    Page page;
    page.id = id;
    page.margins = settings.margins;
    page.columns = settings.columns;
    page.master = master;
    return page;
}

DocumentData::DocumentData(const NewDocumentOptions& options)
    : DocumentData()
{
    settings = options.settings;
    Id next = qv::core::kFirstFreeId;

    // The built-ins go in before the palette because kBuiltInSwatchCount relies on them leading
    // the list.
    swatches.append(builtInSwatch(kNoneSwatch, "[None]", SwatchKind::none, ColorSpace::none, {0, 0, 0, 0}));
    swatches.append(
        builtInSwatch(kPaperSwatch, "[Paper]", SwatchKind::paper, ColorSpace::cmyk, {0, 0, 0, 0}));
    swatches.append(
        builtInSwatch(kBlackSwatch, "[Black]", SwatchKind::black, ColorSpace::cmyk, {0, 0, 0, 1}));
    swatches.append(builtInSwatch(kRegistrationSwatch, "[Registration]", SwatchKind::registration,
        ColorSpace::registration, {1, 1, 1, 1}));

    // Generic because the two palettes are arrays of different lengths, six and three entries, and
    // so of different types.
    auto appendProcess = [&](const auto& palette) {
        for (const ProcessColor& entry : palette) {
            ColorValue color;
            color.space = entry.space;
            color.c = entry.c;
            Swatch swatch = makeProcessSwatch(QString::fromLatin1(entry.name), color);
            swatch.id = next++;
            swatches.append(swatch);
        }
    };
    if (settings.intent == DocumentIntent::print)
        appendProcess(kPrintColors);
    else
        appendProcess(kDigitalColors);

    ParagraphStyle basicParagraph;
    basicParagraph.id = kBasicParagraphStyle;
    basicParagraph.name = QStringLiteral("[Basic Paragraph]");
    paragraphStyles.append(basicParagraph);

    ObjectStyle graphicsFrame;
    graphicsFrame.id = kBasicGraphicsFrameStyle;
    graphicsFrame.name = QStringLiteral("[Basic Graphics Frame]");
    Paint blackStroke;
    blackStroke.swatch = kBlackSwatch;
    graphicsFrame.props.stroke = blackStroke;
    graphicsFrame.props.strokeWeight = 1.0;
    objectStyles.append(graphicsFrame);

    ObjectStyle textFrame;
    textFrame.id = kBasicTextFrameStyle;
    textFrame.name = QStringLiteral("[Basic Text Frame]");
    textFrame.props.paragraphStyle = kBasicParagraphStyle;
    objectStyles.append(textFrame);

    Layer layer;
    layer.id = next++;
    layer.name = QStringLiteral("Layer 1");
    layer.color = QColor(79, 153, 255);
    layers.append(layer);

    Master master;
    master.id = next++;
    master.prefix = QStringLiteral("A");
    master.name = QStringLiteral("Master");
    // Facing pages get a second master page for the right-hand pages.
    const int masterPages = settings.facingPages ? 2 : 1;
    // Master pages are themselves based on no master, hence kNoId.
    for (int i = 0; i < masterPages; ++i)
        master.pages.append(pageWithDefaults(next++, qv::core::kNoId, settings));
    masters.append(master);

    const int documentPages = std::max(1, options.pages);
    // Left and right pages alike name the master, not one of its pages; masterPageId() picks the
    // page by side.
    for (int i = 0; i < documentPages; ++i)
        pages.append(pageWithDefaults(next++, master.id, settings));

    // For one page in a facing print document the counter has handed out 6 swatch, 1 layer, 1
    // master, 2 master page and 1 page id, so nextId is kFirstFreeId + 11.
    nextId = next;
    revision = kNewDocumentRevision;
    styleRevision = kNewDocumentRevision;
    swatchRevision = kNewDocumentRevision;
}

} // namespace qv::model
