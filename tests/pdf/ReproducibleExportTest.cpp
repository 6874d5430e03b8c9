// An export with a fixed time and fixed identifiers is the same file whatever the process and however
// many threads paint it: nothing that differs from run to run, as the seed of Qt's hash containers
// does, reaches the bytes.

#include "io/pdf/export/PdfExport.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutSnapshot.h"

#include "io/image/ImageBackend.h"
#include "model/geometry/SwatchFactory.h"
#include "render/BackendImageSource.h"

#include "../color/ColorTestSupport.h"
#include "../render/GoldenDocuments.h"
#include "../support/DocumentBuilder.h"
#include "PdfTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QHashSeed>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

/// Set in the child process: the file its export goes to.
constexpr const char* kBytesToVariable = "QV_REPRODUCIBLE_EXPORT_TO";
constexpr int kExportsInProcess = 8; // each under a fresh hash seed: two fonts come in either order

/// Two stories in two fonts, exported with a fixed time and fixed identifiers.
QByteArray twoFontExport()
{
    qv::model::NewDocumentOptions o;
    o.settings.pageSize = QSizeF(300, 200);
    o.pages = 1;
    qv::model::Document doc(o);
    DocumentBuilder builder(doc);
    const QString text = QStringLiteral("Serif text\u2029Sans text");
    const int split = int(text.indexOf(u'\u2029'));
    const qv::core::Id story = builder.addStory(text);
    qv::model::CharProps serif;
    serif.fontFamily = QStringLiteral("DejaVu Serif");
    qv::model::CharProps sans;
    sans.fontFamily = QStringLiteral("DejaVu Sans");
    const qv::core::Id frame = builder.addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(20, 20, 260, 160)));
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Story& s = *draft.story(story);
        s.mapCharAttrs(0, split, [&](const qv::model::CharAttrPtr&) {
            return qv::model::makeCharAttr(qv::model::CharAttr { 0, serif });
        });
        s.mapCharAttrs(split, s.length(), [&](const qv::model::CharAttrPtr&) {
            return qv::model::makeCharAttr(qv::model::CharAttr { 0, sans });
        });
        s.frames.append(frame);
        draft.object(frame)->story = story;
    });
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult laidOut = layout.update(doc.data(), nullptr, {});
    EXPECT_TRUE(laidOut.complete);

    qv::io::PdfExportOptions options;
    options.creationTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::UTC);
    options.documentId = QUuid::fromString(QLatin1String("{0b8e7a52-54b1-4c4f-9d7e-3f1b2a6c9d01}"));
    options.instanceId = QUuid::fromString(QLatin1String("{5d0c1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e2f}"));
    QByteArray pdf;
    const qv::io::PdfExportResult result = qv::io::exportPdfToBytes(doc.data(), laidOut.layout,
        qv::test::engineWithCmyk(qv::test::testCmykProfile()), nullptr, options, &pdf);
    EXPECT_TRUE(result.ok) << qPrintable(result.message);
    return pdf;
}

} // namespace

TEST(ReproducibleExportTest, EqualInputGivesEqualBytesInEveryProcess)
{
    if (const QString target = qEnvironmentVariable(kBytesToVariable); !target.isEmpty()) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twoFontExport());
        return;
    }
    const QByteArray first = twoFontExport();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(qv::test::keepInOutputFolder(QStringLiteral("reproducible-two-fonts.pdf"), first));
    for (int i = 1; i < kExportsInProcess; ++i) {
        QHashSeed::resetRandomGlobalSeed();
        EXPECT_TRUE(twoFontExport() == first) << "export " << i << " in this process";
    }

    // A process of its own, with the fixed seed.
    qv::test::PdfToolFolder folder;
    const QString target = folder.path(QStringLiteral("child.pdf"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kBytesToVariable), target);
    environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ReproducibleExportTest.EqualInputGivesEqualBytesInEveryProcess") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().constData();
    EXPECT_TRUE(folder.read(QStringLiteral("child.pdf")) == first) << "the export of another process";
}

namespace {

/// Pages enough for three windows of sheets, each with what the export keeps in tables of its own:
/// text in two fonts (one of ligatures without characters of their own), a gradient, a spot colour,
/// transparency and a drop shadow, and one picture on every page from the master.
std::unique_ptr<qv::model::Document> tableDocument()
{
    constexpr int kPages = 19;
    auto doc = std::make_unique<qv::model::Document>(qv::test::GoldenDocuments::pageOptions(kPages, true));
    using qv::model::ObjectKind;
    const qv::core::Id rust = qv::test::addColorSwatch(*doc, QStringLiteral("Rust"), qv::test::cmykValue(0.1, 0.8, 0.9, 0.2));
    const qv::core::Id blue = qv::test::addColorSwatch(*doc, QStringLiteral("Blue"), qv::test::rgbValue(0.1, 0.3, 0.9));
    qv::core::ColorValue goldValue = qv::test::cmykValue(0, 0.3, 0.9, 0.1);
    goldValue.spot = QStringLiteral("Gold");
    const qv::core::Id gold = doc->addSwatch(qv::model::makeSpotSwatch(QStringLiteral("Gold"), goldValue));
    const qv::core::Id sunset = qv::test::addGradientSwatch(*doc, QStringLiteral("Sunset"),
        qv::model::GradientType::linear,
        { { 0, 50, qv::test::cmykValue(0, 0.8, 1, 0) }, { 1, 50, qv::test::rgbValue(0.3, 0.2, 0.8) } });
    const qv::model::Master& master = doc->data()->masters.constFirst();
    for (const qv::model::Page& page : master.pages) {
        const qv::core::Id picture = qv::test::addStyledOn(*doc,
            qv::model::makeRectObject(ObjectKind::graphicFrame, QRectF(36, 300, 60, 40)),
            qv::test::paintProps(qv::model::kNoneSwatch, rust, 1), page.id);
        qv::model::ImageLink link;
        link.absolutePath = QStringLiteral("/pictures/evening.png");
        doc->placeImage(picture, link, QSizeF(320, 200), QSize(320, 200));
        doc->embedLink(picture, qv::test::picturePng());
    }
    QList<qv::core::Id> frames;
    for (int page = 0; page < kPages; ++page) {
        frames.append(doc->addObject(qv::model::makeRectObject(ObjectKind::textFrame, QRectF(36, 36, 216, 120)),
            doc->data()->pages.at(page).id, true));
        if (page > 0)
            doc->threadFrames(frames.at(page - 1), frames.at(page));
        qv::test::addStyled(*doc, qv::model::makeRectObject(ObjectKind::shape, QRectF(36, 170, 100, 50)),
            qv::test::paintProps(page % 3 == 0 ? sunset : gold), page);
        qv::model::ObjectProps see = qv::test::paintProps(page % 2 ? blue : rust);
        see.opacity = 40 + page;
        if (page % 4 == 1) {
            qv::model::DropShadow shadow;
            shadow.on = true;
            shadow.offset = QPointF(4, 4);
            shadow.blur = 4;
            see.shadow = shadow;
        }
        qv::test::addStyled(*doc, qv::model::makeEllipseObject(ObjectKind::shape, QRectF(120, 190, 80, 60)), see, page);
    }
    const qv::core::Id story = doc->data()->object(frames.front())->story;
    QString text;
    for (int i = 0; i < kPages; ++i)
        text += qv::test::kGoldenProse + u'\u2029' + QStringLiteral("The after fitted office %1").arg(i) + u'\u2029';
    doc->insertText(story, 0, text, false, std::nullopt);
    qv::model::CharProps libertine;
    libertine.fontFamily = QStringLiteral("Linux Libertine O");
    for (int at = int(text.indexOf(u"The after")); at >= 0; at = int(text.indexOf(u"The after", at + 1)))
        doc->applyCharProps(story, at, 26, libertine);
    return doc;
}

/// The document exported with fixed identifiers on `threads` threads of the pool besides the caller's:
/// into memory, or written to `path` (when given) and read from there.
QByteArray exportOnThreads(const qv::model::Document& doc, const qv::text::LayoutSnapshot& layout,
    const qv::io::PdfExportOptions& options, int threads, const QString& path = {})
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    const auto source = std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend());
    const qv::color::ColorEngine engine = qv::test::engineWithCmyk(qv::test::testCmykProfile());
    QByteArray pdf;
    const qv::io::PdfExportResult result = path.isEmpty()
        ? qv::io::exportPdfToBytes(doc.data(), layout, engine, source, options, &pdf)
        : qv::io::exportPdf(doc.data(), layout, engine, source, options, path);
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            pdf = file.readAll();
        EXPECT_EQ(result.bytes, pdf.size());
    }
    pool->setMaxThreadCount(before);
    EXPECT_TRUE(result.ok) << qPrintable(result.message);
    return pdf;
}

} // namespace

TEST(ReproducibleExportTest, PagesPaintedSideBySideMakeTheFileOfOnePainter)
{
    // Windows of pages are painted on the pool with tables and fonts of their own, and taken in in
    // page order: the file must not depend on how many threads painted it, under every standard,
    // flattening included.
    const std::unique_ptr<qv::model::Document> doc = tableDocument();
    const qv::text::LayoutSnapshot layout = qv::test::composedLayout(*doc);
    for (const qv::io::PdfStandard standard :
        { qv::io::PdfStandard::None, qv::io::PdfStandard::PdfX4, qv::io::PdfStandard::PdfX1a2001 }) {
        SCOPED_TRACE(int(standard));
        qv::io::PdfExportOptions options;
        options.standard = standard;
        options.creationTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::UTC);
        options.documentId = QUuid::fromString(QLatin1String("{0b8e7a52-54b1-4c4f-9d7e-3f1b2a6c9d01}"));
        options.instanceId = QUuid::fromString(QLatin1String("{5d0c1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e2f}"));
        const QByteArray alone = exportOnThreads(*doc, layout, options, 0);
        ASSERT_FALSE(alone.isEmpty());
        EXPECT_TRUE(exportOnThreads(*doc, layout, options, 8) == alone);
        EXPECT_TRUE(exportOnThreads(*doc, layout, options, 3) == alone);
        // Written to disk a part at a time and checked from there, the file has the same bytes.
        const QTemporaryDir folder;
        EXPECT_TRUE(exportOnThreads(*doc, layout, options, 3, folder.filePath(QStringLiteral("out.pdf"))) == alone);
        ASSERT_TRUE(qv::test::keepInOutputFolder(
            QStringLiteral("reproducible-windows-%1.pdf").arg(int(standard)), alone));
        qv::test::PdfToolFolder tools;
        QByteArray report;
        EXPECT_TRUE(tools.qpdfAccepts(alone, &report)) << report.constData();
    }
}
