// Packaging: the folder and what it holds, the rewritten links of the packaged document, file names,
// fonts with their rights, and runs that fail or are cancelled leaving nothing behind.

#include "io/output/package/Packager.h"

#include "model/LoadReport.h"
#include "model/format/DocumentEnvelope.h"
#include "render/BackendImageSource.h"
#include "text/query/StoryQueries.h"

#include "../text/FontTestSupport.h"
#include "OutputTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using qv::io::PackageOptions;
using qv::io::Packager;
using qv::io::PackageResult;

namespace {

/// A folder of image files to link and a document that places them.
struct LinkedDocument
{
    // The pictures and the package targets lie side by side in this one folder, so a single
    // listing shows anything a run leaves behind.
    qv::test::PdfToolFolder tools;
    std::unique_ptr<qv::model::Document> doc = qv::test::makeDocument(QSizeF(300, 200), 2);

    /// Writes a PNG of `pixels` (red) at `relative` in the folder; its absolute path.
    QString picture(const QString& relative, QSize pixels = QSize(100, 100))
    {
        const QString path = tools.path(relative);
        // Creates the folders in between, so tests can name paths such as "a/photo.jpg" without
        // preparing them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The format is given outright, so the name does not choose it: the ".jpg" files of these
        // tests hold PNG data too.
        EXPECT_TRUE(image.save(path, "PNG")) << qPrintable(path);
        return path;
    }

    /// A frame on the page showing the file at 100 x 100 points, scaled by `scale`; its id.
    qv::core::Id place(const QString& path, int page = 0, double scale = 1, QSize pixels = QSize(100, 100))
    {
        const qv::core::Id frame = qv::test::addStyled(*doc,
            qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(10, 10, 100, 100)), {},
            page);
        qv::model::ImageLink link;
        link.absolutePath = path;
        // The size in points is fixed and the pixel size comes from the caller; the file is not
        // read here. That lets tests place paths that do not exist or are not images. At scale 1,
        // 100 pixels over 100 points are 72 ppi.
        EXPECT_TRUE(doc->placeImage(frame, link, QSizeF(100, 100), pixels));
        EXPECT_TRUE(doc->transformContent(frame, QPointF(), scale, scale, 0));
        return frame;
    }

    // Runs the packager on the document's current snapshot with a real image backend. The default
    // layout is empty, so no fonts are collected unless a test passes one.
    PackageResult package(const PackageOptions& options, const QString& target,
        const qv::text::LayoutSnapshot& layout = {}, const qv::io::OutputProgress& progress = {},
        const std::atomic<bool>* cancel = nullptr)
    {
        return Packager::run(doc->data(), layout, {},
            std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend()), options,
            tools.path(target), progress, cancel);
    }

    /// Everything in the folder that holds the package targets, hidden entries included.
    QStringList parentEntries() const
    {
        // Hidden entries are listed so that a leftover working folder shows up whatever it is
        // called. The order is case-sensitive, which puts "Spring package" before "art".
        return QDir(tools.dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

/// Every entry under a folder, relative and sorted, folders ending in "/".
QStringList tree(const QString& folder)
{
    // Lists a folder first and then its contents with the folder's name in front, such as "Links/"
    // followed by "Links/Logo.png". The slash at the end lets an empty folder be told from a file.
    QStringList entries;
    const QDir root(folder);
    const QFileInfoList infos
        = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        if (info.isDir()) {
            entries.append(info.fileName() + u'/');
            for (const QString& inner : tree(info.filePath()))
                entries.append(info.fileName() + u'/' + inner);
        } else {
            entries.append(info.fileName());
        }
    }
    return entries;
}

/// The packaged document read back.
qv::model::DocumentData readPackaged(const QString& path)
{
    qv::model::DocumentData data;
    qv::model::LoadReport report;
    // The document's own folder is passed along as the base for its relative links. This is how a
    // link stored as "Links/Logo.png" gets an absolute path inside the package.
    EXPECT_TRUE(
        qv::model::readDocument(qv::test::fileBytes(path), data, &report, QFileInfo(path).absolutePath()))
        << qPrintable(report.message);
    return data;
}

} // namespace

TEST(PackageTest, APackageHoldsTheDocumentItsLinksThePdfAndTheReport)
{
    LinkedDocument fixture;
    const QString logo = fixture.picture(QStringLiteral("art/Logo.png"));
    const QString photo = fixture.picture(QStringLiteral("art/photo.png"), QSize(40, 30));
    {
        // Gives the original an old modification time, so a copy stamped with the time of the run
        // would fail the comparison further down. The inner block closes the file before it is
        // packaged.
        QFile file(logo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime(QDate(2020, 5, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    // The same file is placed on both pages: it must be copied once, counted as two uses, and both
    // frames must point to the one copy.
    const qv::core::Id first = fixture.place(logo);
    const qv::core::Id second = fixture.place(logo, 1);
    fixture.place(photo, 1, 1, QSize(40, 30));
    PackageOptions options;
    options.documentName = QStringLiteral("Spring");
    options.includePdf = true;
    QList<std::pair<double, QString>> reported;
    const PackageResult result = fixture.package(
        options, QStringLiteral("Spring package"), {}, [&](double fraction, const QString& text) {
            reported.append({ fraction, text });
        });
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    const QString target = fixture.tools.path(QStringLiteral("Spring package"));
    EXPECT_EQ(result.folder, target);
    EXPECT_EQ(result.documentPath, target + QStringLiteral("/Spring.qvlay"));
    EXPECT_EQ(result.pdfPath, target + QStringLiteral("/Spring.pdf"));
    EXPECT_EQ(result.reportPath, target + QStringLiteral("/Instructions.txt"));
    // There is no "Document fonts" folder, since no layout was passed and so no font was
    // collected.
    EXPECT_EQ(tree(target),
        (QStringList { QStringLiteral("Instructions.txt"), QStringLiteral("Links/"),
            QStringLiteral("Links/Logo.png"), QStringLiteral("Links/photo.png"), QStringLiteral("Spring.pdf"),
            QStringLiteral("Spring.qvlay") }));
    // Nothing but the package is left beside it: the working folder went with the rename.
    EXPECT_EQ(
        fixture.parentEntries(), (QStringList { QStringLiteral("Spring package"), QStringLiteral("art") }));

    // Checked with ASSERT, because the indexed reads below need both entries.
    ASSERT_EQ(result.links.size(), 2);
    EXPECT_EQ(result.links.at(0).sourceName, logo);
    EXPECT_EQ(result.links.at(0).packaged, QStringLiteral("Logo.png"));
    EXPECT_EQ(result.links.at(0).uses, 2);
    EXPECT_EQ(result.links.at(0).kind, QStringLiteral("RGB"));
    EXPECT_EQ(result.links.at(1).pixelSize, QSize(40, 30));
    EXPECT_TRUE(result.warnings.isEmpty()) << qPrintable(result.warnings.join(u'\n'));
    // The copy keeps its file's time, so its link reads as unchanged.
    EXPECT_EQ(
        QFileInfo(target + QStringLiteral("/Links/Logo.png")).lastModified(), QFileInfo(logo).lastModified());

    const qv::model::DocumentData packaged = readPackaged(result.documentPath);
    for (const qv::core::Id frame : { first, second }) {
        const qv::model::ImageLink& link = packaged.object(frame)->image.link;
        EXPECT_EQ(link.relativePath, QStringLiteral("Links/Logo.png"));
        EXPECT_EQ(link.absolutePath, target + QStringLiteral("/Links/Logo.png"));
    }
    EXPECT_EQ(
        fixture.doc->data()->object(first)->image.link.absolutePath, logo); // the given snapshot is untouched

    QByteArray info;
    EXPECT_EQ(fixture.tools.run(QStringLiteral("pdfinfo"), { result.pdfPath }, &info), 0) << info.constData();
    EXPECT_TRUE(info.contains("Pages:           2")) << info.constData();

    ASSERT_GE(reported.size(), 6);
    EXPECT_EQ(reported.constFirst(), (std::pair<double, QString>(0.02, QStringLiteral("Links"))));
    EXPECT_EQ(reported.constLast(), (std::pair<double, QString>(1.0, QString())));
    QStringList phases;
    // Fractions may repeat but must not fall. Runs of the same text are folded into one entry, so
    // `phases` holds each step once for every time it was entered, not once for every report.
    for (qsizetype i = 0; i < reported.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(reported.at(i).first, reported.at(i - 1).first) << i;
        }
        if (phases.isEmpty() || phases.constLast() != reported.at(i).second)
            phases.append(reported.at(i).second);
    }
    EXPECT_TRUE(phases.contains(QStringLiteral("Fonts")));
    EXPECT_TRUE(phases.contains(QStringLiteral("Document")));
    EXPECT_TRUE(phases.contains(QStringLiteral("Report")));
}

TEST(PackageTest, LinkedFilesAreTheirExactPathsAndCopiesGetNamesUniqueIgnoringCase)
{
    LinkedDocument fixture;
    const QString upper = fixture.picture(QStringLiteral("art/Logo.png"));
    const QString lower = fixture.picture(QStringLiteral("art/logo.png")); // another file on this system
    const QString photoA = fixture.picture(QStringLiteral("a/photo.jpg"));
    const QString photoB = fixture.picture(QStringLiteral("b/photo.jpg"));
    // This name is nothing but a suffix. Its copy is called "file.png", which also keeps it from
    // being a hidden file in the package.
    const QString suffixOnly = fixture.picture(QStringLiteral("a/.png"));
    fixture.place(upper);
    fixture.place(lower);
    // Spelled differently but the same file after cleaning, so it adds a second use to the first
    // link and makes no new entry.
    fixture.place(fixture.tools.path(QStringLiteral("art/../art/Logo.png"))); // the same file, cleaned
    fixture.place(photoA, 1);
    fixture.place(photoB, 1);
    fixture.place(suffixOnly, 1);
    const PackageResult result = fixture.package(PackageOptions(), QStringLiteral("pkg"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    QStringList packaged;
    QList<int> uses;
    for (const qv::io::PackagedLink& link : result.links) {
        packaged.append(link.packaged);
        uses.append(link.uses);
    }
    EXPECT_EQ(packaged,
        (QStringList { QStringLiteral("Logo.png"), QStringLiteral("logo_2.png"), QStringLiteral("photo.jpg"),
            QStringLiteral("photo_2.jpg"), QStringLiteral("file.png") }));
    // Links are listed in the order in which their files were first placed; only the first is used
    // twice.
    EXPECT_EQ(uses, (QList<int> { 2, 1, 1, 1, 1 }));

    struct Case
    {
        QStringList names;
        QStringList unique;
    };
    // In the first row the second name clashes with the first when case is ignored and keeps its
    // own spelling as Logo_2.PNG. That also takes logo_2.png, so the third name moves on to
    // logo_3.png. The second row shows a missing base, a number added where there is no suffix,
    // and a double suffix left alone.
    const Case cases[] = {
        { { "logo.png", "Logo.PNG", "logo.png" }, { "logo.png", "Logo_2.PNG", "logo_3.png" } },
        { { ".png", "noext", "noext", "a.tar.gz" }, { "file.png", "noext", "noext_2", "a.tar.gz" } },
        { { "%1_%2.png", "%1_%2.png" }, { "%1_%2.png", "%1_%2_2.png" } }, // names are never filled in
    };
    for (const Case& c : cases) {
        // One set for each row, handed to every call of that row: it carries the names already
        // given out, and without it no clash would be noticed.
        QSet<QString> used;
        QStringList made;
        for (const QString& name : c.names)
            made.append(qv::io::uniqueFileName(name, used));
        EXPECT_EQ(made, c.unique);
    }
}

TEST(PackageTest, LinksNotCopiedMissingOrNotImagesAreReportedAndKeepTheirPaths)
{
    LinkedDocument fixture;
    const QString picture = fixture.picture(QStringLiteral("art/picture.png"));
    const QString missing = fixture.tools.path(QStringLiteral("art/gone.png"));
    const QString notImage = fixture.tools.path(QStringLiteral("art/notes.png"));
    // The name says PNG but the content is text, so this link can only be refused by looking into
    // the file.
    ASSERT_TRUE(qv::test::writeFile(notImage, "just some notes, not a picture"));
    const qv::core::Id pictureFrame = fixture.place(picture);
    const qv::core::Id missingFrame = fixture.place(missing);
    fixture.place(notImage);

    // Leaving links out on request is no reason for a warning, even for the file that is missing.
    // Each link only records that links are not copied, no Links folder is made, and the document
    // keeps its original paths.
    PackageOptions noLinks;
    noLinks.copyLinks = false;
    PackageResult result = fixture.package(noLinks, QStringLiteral("a"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(result.folder + QStringLiteral("/Links")));
    for (const qv::io::PackagedLink& link : result.links)
        EXPECT_EQ(link.problem, QStringLiteral("links are not copied"));
    EXPECT_EQ(readPackaged(result.documentPath).object(pictureFrame)->image.link.absolutePath, picture);

    // The same document again, now copying links: the good file is packaged, and the other two are
    // left out with a warning each. Such links do not fail the run.
    result = fixture.package(PackageOptions(), QStringLiteral("b"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.links.size(), 3);
    EXPECT_EQ(result.links.at(0).packaged, QStringLiteral("picture.png"));
    EXPECT_EQ(result.links.at(1).problem, QStringLiteral("the file is missing"));
    EXPECT_EQ(result.links.at(2).problem, QStringLiteral("the file is not an image"));
    EXPECT_EQ(result.warnings,
        (QStringList { QStringLiteral("The linked file %1 is missing and was not packaged.").arg(missing),
            QStringLiteral("The linked file %1 is not an image and was not packaged.").arg(notImage) }));
    EXPECT_EQ(tree(result.folder + QStringLiteral("/Links")), QStringList { QStringLiteral("picture.png") });
    const qv::model::DocumentData packaged = readPackaged(result.documentPath);
    EXPECT_EQ(packaged.object(missingFrame)->image.link.absolutePath, missing);
    // The kept link still finds its file from the package, one folder further down.
    EXPECT_EQ(packaged.object(missingFrame)->image.link.relativePath, QStringLiteral("../art/gone.png"));
}

TEST(PackageTest, EmbeddedAndVectorImagesAndTheLowestEffectiveResolution)
{
    LinkedDocument fixture;
    const QString picture = fixture.picture(QStringLiteral("p.png"));
    fixture.place(picture, 0, 0.5); // 100 pixels over 50 points: 144 ppi
    fixture.place(picture, 1, 2); // over 200 points: 36 ppi
    // No file of this name is ever written. The image's bytes are put into the document by the
    // next statement, so there is nothing to copy and nothing to report as missing.
    const qv::core::Id embedded = fixture.place(fixture.tools.path(QStringLiteral("e.png")), 1);
    ASSERT_TRUE(fixture.doc->embedLink(embedded, qv::test::fileBytes(picture)));
    const QString svg = fixture.tools.path(QStringLiteral("v.svg"));
    ASSERT_TRUE(qv::test::writeFile(svg,
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect width='50' "
        "height='50'/></svg>"));
    // Placed last but on the first page, and still last in the result: the links follow the order
    // of placing, not the order of the pages.
    fixture.place(svg);
    const PackageResult result = fixture.package(PackageOptions(), QStringLiteral("pkg"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.links.size(), 3);
    EXPECT_EQ(result.links.at(0).uses, 2);
    // When a file is used more than once the lowest resolution counts, here 36 and not 144,
    // because the largest use is the one that may print badly.
    EXPECT_DOUBLE_EQ(result.links.at(0).effectivePpi, 36);
    EXPECT_TRUE(result.links.at(1).embedded);
    EXPECT_EQ(result.links.at(1).sourceName, QStringLiteral("(embedded) e.png"));
    EXPECT_TRUE(result.links.at(1).packaged.isEmpty());
    EXPECT_TRUE(result.links.at(1).problem.isEmpty());
    EXPECT_EQ(result.links.at(2).kind, QStringLiteral("SVG"));
    // A vector image has no pixels to measure, so its resolution stays 0.
    EXPECT_EQ(result.links.at(2).effectivePpi, 0);
    // An embedded link passes through unchanged: it is still embedded and keeps its old path
    // instead of being pointed at the Links folder.
    const qv::model::ImageLink kept = readPackaged(result.documentPath).object(embedded)->image.link;
    EXPECT_TRUE(kept.embedded);
    EXPECT_EQ(kept.absolutePath, fixture.doc->data()->object(embedded)->image.link.absolutePath);

    struct Kind
    {
        QImage::Format format;
        const char* kind;
    };
    // The kind follows from the pixel format alone, so these tiny images are never filled.
    for (const Kind k : { Kind { QImage::Format_Mono, "Bitmap" }, Kind { QImage::Format_Grayscale16, "Gray" },
             Kind { QImage::Format_CMYK8888, "CMYK" }, Kind { QImage::Format_ARGB32, "RGB" } }) {
        qv::render::ImageData data;
        data.ok = true;
        data.image = QImage(2, 2, k.format);
        EXPECT_EQ(qv::io::imageKind(data), QString::fromUtf8(k.kind));
    }
    // An empty image result has no kind, so the caller gets an empty string and not a guess.
    EXPECT_EQ(qv::io::imageKind(qv::render::ImageData()), QString());
}

TEST(PackageTest, TheDocumentNameIsCleanedAndTheTargetMustBeNewOrEmpty)
{
    LinkedDocument fixture;
    PackageOptions options;
    // Spaces around the name are trimmed, and the colon and the slash each become "_", giving
    // "Spring_ Issue 1_2". The PDF takes the same cleaned name as the document.
    options.documentName = QStringLiteral("  Spring: Issue 1/2  ");
    options.includePdf = true;
    // Without the report no Instructions.txt is written, and the result's report path stays empty.
    options.writeReport = false;
    PackageResult result = fixture.package(options, QStringLiteral("named"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(tree(result.folder),
        (QStringList { QStringLiteral("Spring_ Issue 1_2.pdf"), QStringLiteral("Spring_ Issue 1_2.qvlay") }));
    EXPECT_TRUE(result.reportPath.isEmpty());
    // Nothing is left of this name after trimming, so "Untitled" takes its place.
    options.documentName = QStringLiteral("   ");
    options.includePdf = false;
    EXPECT_TRUE(fixture.package(options, QStringLiteral("untitled"))
                    .documentPath.endsWith(QStringLiteral("/Untitled.qvlay")));

    // An empty folder is replaced; a folder with anything in it, or a file, is refused untouched.
    QDir().mkpath(fixture.tools.path(QStringLiteral("empty")));
    EXPECT_TRUE(fixture.package(PackageOptions(), QStringLiteral("empty")).ok);
    QDir().mkpath(fixture.tools.path(QStringLiteral("full")));
    ASSERT_TRUE(qv::test::writeFile(fixture.tools.path(QStringLiteral("full/keep.txt")), "mine"));
    ASSERT_TRUE(qv::test::writeFile(fixture.tools.path(QStringLiteral("plain")), "a file"));
    QDir().mkpath(fixture.tools.path(QStringLiteral("hidden")));
    ASSERT_TRUE(qv::test::writeFile(fixture.tools.path(QStringLiteral("hidden/.dot")), "hidden"));
    // Taken after the successful runs and once all targets are set up, so the comparison below
    // sees just what the refused runs did.
    const QStringList before = fixture.parentEntries();
    result = fixture.package(PackageOptions(), QStringLiteral("full"));
    EXPECT_EQ(result.error,
        QStringLiteral("The folder %1 is not empty. Choose a new folder.")
            .arg(fixture.tools.path(QStringLiteral("full"))));
    // A refused run hands back its error and nothing else, so a caller cannot mistake a
    // half-filled result for a package.
    EXPECT_TRUE(result.warnings.isEmpty() && result.links.isEmpty() && result.folder.isEmpty());
    EXPECT_EQ(fixture.package(PackageOptions(), QStringLiteral("plain")).error,
        QStringLiteral("%1 is a file, not a folder.").arg(fixture.tools.path(QStringLiteral("plain"))));
    // A folder holding only a hidden entry counts as empty, but cannot be removed for the package.
    EXPECT_EQ(fixture.package(PackageOptions(), QStringLiteral("hidden")).error,
        QStringLiteral("The folder %1 cannot be replaced.")
            .arg(fixture.tools.path(QStringLiteral("hidden"))));
    EXPECT_EQ(fixture.parentEntries(), before);
    EXPECT_EQ(tree(fixture.tools.path(QStringLiteral("hidden"))), QStringList { QStringLiteral(".dot") });
    EXPECT_EQ(Packager::run(nullptr, {}, {}, nullptr, {}, fixture.tools.path(QStringLiteral("none"))).error,
        QStringLiteral("There is no document to package."));
}

TEST(PackageTest, FontsAreCopiedOncePerFileUnlessTheirRightsForbidIt)
{
    LinkedDocument fixture;
    const qv::core::Id frame = fixture.doc->addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(10, 10, 280, 180)),
        fixture.doc->data()->pages.at(0).id, true);
    const qv::core::Id story = fixture.doc->data()->object(frame)->story;
    fixture.doc->insertText(story, 0, QStringLiteral("Regular and bold"), false, std::nullopt);
    qv::model::CharProps family;
    family.fontFamily = QStringLiteral("DejaVu Sans");
    // Covers all 16 characters of the text; the bold below starts at 12 and covers the last four,
    // the word "bold". Together they give two faces of one family.
    fixture.doc->applyCharProps(story, 0, 16, family);
    qv::model::CharProps bold;
    bold.fontStyle = QStringLiteral("Bold");
    fixture.doc->applyCharProps(story, 12, 4, bold);
    const qv::text::LayoutSnapshot layout = qv::test::composedLayout(*fixture.doc);
    const QList<qv::text::FaceKey> faces = qv::text::usedFonts(layout);
    // The fake registry and the checks below address both faces by index. It does not matter which
    // style comes first, since rights are handed out by position in this list.
    ASSERT_EQ(faces.size(), 2);

    // One file serves both styles: as a collection, or a variable font, would.
    struct Rights
    {
        bool hasOs2;
        quint16 fsType;
    };
    // Builds a registry that knows just the faces in use and maps both to one real font file, so
    // the embedding rights can be chosen without fonts that carry them. `first` goes to the first
    // face in the list, `second` to the other.
    const auto registryWith = [&](Rights first, Rights second) {
        auto fake = std::make_unique<qv::test::FakeRegistry>(QList<qv::test::FakeFamily> {});
        for (const qv::text::FaceKey& face : faces)
            fake->source->files.append(
                { { face.family }, { face.style }, {}, qv::test::kDejaVuSansFile, 0, false, {} });
        // Captures by value, because this function is stored in the registry and called long after
        // the parameters of `registryWith` are gone.
        fake->source->measurer = [=](const qv::text::FaceKey& face) {
            qv::text::FaceMetrics metrics;
            const Rights rights = face == faces.at(0) ? first : second;
            metrics.hasOs2 = rights.hasOs2;
            metrics.fsType = rights.fsType;
            return metrics;
        };
        return fake;
    };
    const auto package
        = [&](const qv::text::FontRegistry& fonts, const QString& target, const PackageOptions& options) {
              return Packager::run(
                  fixture.doc->data(), layout, {}, nullptr, options, fixture.tools.path(target), fonts);
          };

    // The first face states no rights and the second has rights that allow copying. Both therefore
    // share a single copy of the file, and the unstated rights leave a note on the font but no
    // warning.
    auto shared = registryWith({ false, 0 }, { true, 0x0008 });
    PackageResult result = package(*shared->registry, QStringLiteral("shared"), PackageOptions());
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.fonts.size(), 2);
    EXPECT_EQ(tree(result.folder + QStringLiteral("/Document fonts")),
        QStringList { QStringLiteral("DejaVuSans.ttf") });
    EXPECT_EQ(result.fonts.at(0).packaged, QStringLiteral("DejaVuSans.ttf"));
    EXPECT_EQ(result.fonts.at(1).packaged, QStringLiteral("DejaVuSans.ttf"));
    EXPECT_EQ(
        result.fonts.at(0).notCopied, QStringLiteral("copied; the font does not state its embedding rights"));
    EXPECT_TRUE(result.fonts.at(1).notCopied.isEmpty());
    EXPECT_TRUE(result.warnings.isEmpty());

    // Both faces are refused, each for its own reason. With nothing to copy, the fonts folder is
    // not created at all, and each face adds one warning.
    auto restricted = registryWith({ true, 0x0002 }, { true, 0x0200 });
    result = package(*restricted->registry, QStringLiteral("restricted"), PackageOptions());
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_FALSE(QFileInfo::exists(result.folder + QStringLiteral("/Document fonts")));
    EXPECT_EQ(result.fonts.at(0).notCopied,
        QStringLiteral("the font's license does not allow embedding or copying (restricted)"));
    EXPECT_EQ(
        result.fonts.at(1).notCopied, QStringLiteral("the font's license allows bitmap embedding only"));
    ASSERT_EQ(result.warnings.size(), 2);
    EXPECT_EQ(result.warnings.at(0),
        QStringLiteral(
            "The font %1 %2 was not copied: the font's license does not allow embedding or copying "
            "(restricted).")
            .arg(faces.at(0).family, faces.at(0).style));

    PackageOptions noFonts;
    noFonts.copyFonts = false;
    // These rights would allow the copy, so the option alone keeps the fonts out; as with links,
    // this gives no warning.
    result = package(*shared->registry, QStringLiteral("nofonts"), noFonts);
    EXPECT_EQ(result.fonts.at(0).notCopied, QStringLiteral("fonts are not copied"));
    EXPECT_TRUE(result.warnings.isEmpty());

    // Without a layout no font is collected.
    result = Packager::run(fixture.doc->data(), {}, {}, nullptr, PackageOptions(),
        fixture.tools.path(QStringLiteral("nolayout")), *shared->registry);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.fonts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(result.folder + QStringLiteral("/Document fonts")));

    // The system's registry finds the installed file.
    result = Packager::run(fixture.doc->data(), layout, {}, nullptr, PackageOptions(),
        fixture.tools.path(QStringLiteral("system")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.fonts.size(), 2);
    EXPECT_FALSE(result.fonts.at(0).file.isEmpty());
    EXPECT_TRUE(
        QFileInfo::exists(result.folder + QStringLiteral("/Document fonts/") + result.fonts.at(0).packaged));
}

TEST(PackageTest, AFailedCopyOrACancelledPdfLeavesNoPackageAndNoWorkingFolder)
{
    LinkedDocument fixture;
    // The third file's copy needs a name past the 255 bytes a file name may have: it shares its
    // 251-character base with the second, so its copy becomes <base>_2.png.
    const QString base(251, u'n');
    // Comes before the file that fails, so the run has already copied something when it stops and
    // there is really something to clear away.
    fixture.place(fixture.picture(QStringLiteral("one.png")));
    fixture.place(fixture.picture(QStringLiteral("a/") + base + QStringLiteral(".png")));
    const QString third = fixture.picture(QStringLiteral("b/") + base + QStringLiteral(".png"));
    fixture.place(third);
    const QStringList before = fixture.parentEntries();
    PackageResult result = fixture.package(PackageOptions(), QStringLiteral("pkg"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.error, QStringLiteral("%1 cannot be copied into the package.").arg(third));
    // Two links had been handled before the failure, yet the result lists none of them.
    EXPECT_TRUE(result.links.isEmpty() && result.fonts.isEmpty() && result.warnings.isEmpty());
    EXPECT_EQ(fixture.parentEntries(), before);

    // A document the file format cannot hold is a failure, never an empty file counted as written.
    auto unwritable = std::make_shared<qv::model::DocumentData>(*fixture.doc->data());
    // A copy of an existing image frame whose id is pushed past the largest one the format can
    // hold, then added under that id. The frames placed above are needed here, as one of them is
    // the model.
    auto far = std::make_shared<qv::model::PageObject>(
        *unwritable->object(unwritable->imageFrames().constFirst()));
    far->id = qv::core::kMaxExactId + 2;
    unwritable->objects.insert(far->id, far);
    PackageOptions noLinks;
    // With links copied, the run would stop at the overlong file name again and never reach the
    // writing of the document.
    noLinks.copyLinks = false;
    result = Packager::run(unwritable, {}, {}, nullptr, noLinks, fixture.tools.path(QStringLiteral("far")));
    // Checks the beginning alone; what follows the colon is the reason given for the failed write.
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("The document cannot be written into the package: ")))
        << qPrintable(result.error);
    EXPECT_EQ(fixture.parentEntries(), before);

    // A fresh fixture, because a run on the first one would fail on its links before it could be
    // cancelled.
    LinkedDocument pdf;
    pdf.place(pdf.picture(QStringLiteral("one.png")));
    PackageOptions options;
    options.includePdf = true;
    std::atomic<bool> cancel = false;
    const QStringList empty = pdf.parentEntries();
    result = pdf.package(
        options, QStringLiteral("pkg"), {},
        [&](double fraction, const QString&) {
            // Raises the flag from inside the run, in a stretch after the early steps and before
            // the end. If no progress fell in this range the run would finish, and the check for
            // `cancelled` would fail.
            if (fraction > 0.5 && fraction < 0.9)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    // Cancelling is not an error: the message stays empty and only `cancelled` tells this result
    // from a failed one.
    EXPECT_TRUE(result.error.isEmpty() && result.links.isEmpty() && result.folder.isEmpty());
    EXPECT_EQ(pdf.parentEntries(), empty);
}
