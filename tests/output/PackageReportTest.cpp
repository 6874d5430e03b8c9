// The package report: its text pinned byte for byte, the pieces left out when there is nothing to
// say, and the file a package writes (byte-order mark, CR LF line ends).

#include "io/output/package/PackageReport.h"

#include "model/geometry/SwatchFactory.h"

#include "OutputTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using qv::io::PackagedFont;
using qv::io::PackagedLink;
using qv::io::PackageReportInput;

namespace {

// A fixed time, so the "Packaged:" line does not depend on the clock; both tests that compose a
// report directly pass it in.
const QDateTime kPackagedAt(QDate(2024, 3, 5), QTime(14, 7));

/// Facing letter pages, one of its own size, with spot, RGB and Lab swatches in use and one spot not.
std::unique_ptr<qv::model::Document> catalogue()
{
    auto doc = qv::test::makeDocument(QSizeF(612, 792), 3, true);
    // Adds the swatch and fills a small rectangle on the first page with it. The rectangle is what
    // makes the swatch count as used, and the report lists inks and counts RGB and Lab swatches by
    // use.
    const auto use = [&](const qv::model::Swatch& swatch) {
        const qv::core::Id id = doc->addSwatch(swatch);
        qv::test::addStyled(*doc,
            qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 10, 10)),
            qv::test::paintProps(id), 0);
    };
    const qv::core::ColorValue spot = qv::test::cmykValue(0, 0.9, 0.8, 0);
    use(qv::model::makeSpotSwatch(QStringLiteral("Pantone 185 C"), spot));
    // Added directly and not through `use`, so no object is painted with it. The expected report
    // names one spot ink, which fails if unused swatches are ever listed.
    doc->addSwatch(qv::model::makeSpotSwatch(QStringLiteral("Unused Spot"), spot));
    use(qv::model::makeProcessSwatch(QStringLiteral("Screen Blue"), qv::test::rgbValue(0, 0, 1)));
    qv::core::ColorValue lab;
    lab.space = qv::core::ColorSpace::lab;
    lab.c = { 50, 20, -30, 0 };
    use(qv::model::makeProcessSwatch(QStringLiteral("Lab Violet"), lab));
    return doc;
}

/// The catalogue's snapshot titled, with its bleed and one page of its own size.
std::shared_ptr<qv::model::DocumentData> catalogueData(const qv::model::Document& doc)
{
    // Works on a copy of the snapshot, so the edits below leave the document itself as it was.
    auto data = std::make_shared<qv::model::DocumentData>(*doc.data());
    data->settings.title = QStringLiteral("Spring Catalogue");
    // The order is top, bottom, inside, outside, as the report's "Bleed:" line prints it. Only the
    // last value differs and has a fraction, which pins both its place and the printing of 8.5
    // beside plain 9.
    data->settings.bleed = { 9, 9, 9, 8.5 };
    // The one page that counts as having its own size. The next page also carries a size, but an
    // equal one, so the report must compare sizes and not just look for a set value: it says 1
    // page, not 2.
    data->pages[1].size = QSizeF(500, 700);
    data->pages[2].size = QSizeF(612, 792); // set, but the document's size
    // The pages were changed directly in the data, so anything cached about them has to be dropped
    // before the report reads them.
    data->invalidatePageCache();
    return data;
}

// One link for each outcome: embedded, copied and not copied. The order matters, because the
// report lists them in this order and the second test takes the last one by index.
QList<PackagedLink> reportLinks()
{
    PackagedLink embedded;
    embedded.sourceName = QStringLiteral("(embedded) cover.png");
    embedded.kind = QStringLiteral("RGB");
    embedded.pixelSize = QSize(320, 200);
    // Resolutions are printed as whole numbers: this 143.5 becomes 144 ppi, and the 299.4 below
    // becomes 299.
    embedded.effectivePpi = 143.5;
    embedded.uses = 1;
    embedded.embedded = true;
    PackagedLink copied;
    copied.sourceName = QStringLiteral("/work/art/Logo.png");
    copied.packaged = QStringLiteral("Logo.png");
    copied.kind = QStringLiteral("CMYK");
    copied.pixelSize = QSize(1200, 800);
    copied.effectivePpi = 299.4;
    copied.uses = 2;
    PackagedLink missing;
    // At 38 characters this name is wider than the report's 34-character name column, so it is
    // followed by a single space and pushes the rest of its line right. Kind, size and resolution
    // stay unset and are printed as "?" and "-".
    missing.sourceName = QStringLiteral("/work/art/a photograph with a very long name.tif");
    missing.problem = QStringLiteral("the file is missing");
    missing.uses = 1;
    return { embedded, copied, missing };
}

QList<PackagedFont> reportFonts()
{
    // The fields are family, style, source file, packaged name and note. The packaged name decides
    // the wording: the second font has one, so its note follows "copied:" in brackets and raises
    // no issue, while the third has none and is both marked NOT COPIED and listed under ISSUES.
    return {
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), QStringLiteral("/fonts/DejaVuSans.ttf"),
            QStringLiteral("DejaVuSans.ttf"), {} },
        { QStringLiteral("Lato"), QStringLiteral("Regular"), QStringLiteral("/fonts/Lato-Regular.ttf"),
            QStringLiteral("Lato-Regular.ttf"),
            QStringLiteral("copied; the font does not state its embedding rights") },
        { QStringLiteral("Very Long Family Name Indeed"), QStringLiteral("Bold"), {}, {},
            QStringLiteral("the font file could not be found") },
    };
}

} // namespace

TEST(PackageReportTest, TheWholeReportIsPinnedByteForByte)
{
    const auto doc = catalogue();
    const auto data = catalogueData(*doc);
    PackageReportInput input;
    // Surrounding spaces and mixed line ends on purpose: the report trims the text and gives its
    // three lines the same CR LF ends as the rest.
    input.options.contact = QStringLiteral("  Jo Printer\r\nPrint Shop Ltd\n+1 555 0100  ");
    input.options.pdf.name = QStringLiteral("High Quality Print");
    input.name = QStringLiteral("Spring");
    // A plain pointer, so `data` has to stay alive until the report is composed.
    input.document = data.get();
    input.links = reportLinks();
    input.fonts = reportFonts();
    input.pdfMade = true;
    // The "%1" must come out unchanged. It would be replaced if the report put this text into a
    // string and then filled in further arguments.
    input.pdfWarnings = { QStringLiteral("50% of %1 is kept as it was") };
    input.packagedAt = kPackagedAt;
    // The version is state of the whole process, so it is saved, pinned while the report is
    // composed, and put back for the tests that run afterwards.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    const QString report = qv::io::composePackageReport(input);
    QCoreApplication::setApplicationVersion(version);

    // {rule} stands for the 72 hyphens under each heading, {rgb} for the engine's RGB profile.
    QString expected = QStringLiteral(R"(PACKAGE REPORT
{rule}
Document:   Spring.qvlay
Title:      Spring Catalogue
Packaged:   2024-03-05 14:07
Created by: Quorvane Sellevon 1.0.0
PDF:        Spring.pdf (High Quality Print)

Jo Printer
Print Shop Ltd
+1 555 0100

PAGES
{rule}
Pages:      3 (facing pages)
Page size:  612.00 x 792.00 pt (215.9 x 279.4 mm)
            1 page(s) have a size of their own
Bleed:      top 9, bottom 9, inside 9, outside 8.5 pt
Numbering:  1 to 3

COLORS AND INKS
{rule}
RGB profile:   {rgb}
CMYK profile:  none (document asks for "U.S. Web Coated (SWOP) v2")
Process inks:  Cyan, Magenta, Yellow, Black
Spot inks:     Pantone 185 C
               1 RGB swatch(es) in use
               1 Lab swatch(es) in use
[Black] overprints: yes

FONTS (3)
{rule}
DejaVu Sans Book                  copied: Document fonts/DejaVuSans.ttf
Lato Regular                      copied: Document fonts/Lato-Regular.ttf (copied; the font does not state its embedding rights)
Very Long Family Name Indeed Bold NOT COPIED: the font file could not be found

LINKS (3)
{rule}
(embedded) cover.png              RGB    320 x 200 px      144 ppi   used 1x  embedded in the document
Logo.png                          CMYK   1200 x 800 px     299 ppi   used 2x  copied: Links/Logo.png
    from /work/art/Logo.png
a photograph with a very long name.tif ?      -                 -         used 1x  NOT COPIED: the file is missing
    from /work/art/a photograph with a very long name.tif

ISSUES (4)
{rule}
- Missing link: /work/art/a photograph with a very long name.tif
- Font not copied: Very Long Family Name Indeed Bold (the font file could not be found)
- No CMYK profile: CMYK conversions are approximate
- PDF: 50% of %1 is kept as it was
)");
    expected.replace(QStringLiteral("{rule}"), QString(72, u'-'));
    // Taken from the same engine the report uses, so the test does not depend on the wording of
    // the RGB profile's description.
    expected.replace(QStringLiteral("{rgb}"), input.colors.settings().rgb.description());
    QString crlf = expected;
    // The literal above has plain LF ends, while the report has CR LF throughout.
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(report, crlf);
    EXPECT_EQ(report.count(u'\n'), report.count(QStringLiteral("\r\n")));
}

TEST(PackageReportTest, PiecesWithNothingToSayAreLeftOut)
{
    const auto doc = qv::test::makeDocument(QSizeF(595.276, 841.89), 1);
    auto data = std::make_shared<qv::model::DocumentData>(*doc->data());
    // A document without pages gives "0 (single pages)" and no "Numbering:" line, since there is
    // no first or last page to name.
    data->pages.clear();
    data->invalidatePageCache();
    PackageReportInput input;
    input.options.contact = QStringLiteral("   ");
    input.options.copyLinks = false;
    input.options.copyFonts = false;
    input.name = QStringLiteral("Bare");
    input.document = data.get();
    input.colors = qv::color::ColorEngine();
    input.links = { reportLinks().at(2) };
    // Replaces the problem with the wording of a run that was asked not to copy links. The line
    // then still says why the link is absent, but does not count as an issue; the font below is
    // treated the same way.
    input.links[0].problem = QStringLiteral("links are not copied");
    input.fonts = { reportFonts().at(2) };
    input.fonts[0].notCopied = QStringLiteral("fonts are not copied");
    input.packagedAt = kPackagedAt;
    const QStringList lines = qv::io::composePackageReport(input).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 8);
    // With no title, PDF or contact, the heading is followed by just three lines and a blank one.
    // The "Created by" line is compared with itself here because the version is not pinned in this
    // test; its beginning is checked next.
    EXPECT_EQ(lines.mid(2, 4),
        (QStringList { QStringLiteral("Document:   Bare.qvlay"),
            QStringLiteral("Packaged:   2024-03-05 14:07"), lines.at(4), QString() }));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("Created by: Quorvane Sellevon")));
    EXPECT_EQ(lines.at(6), QStringLiteral("PAGES"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Pages:      0 (single pages)")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Numbering:")));
    // Nothing not copied on request is an issue; only the missing CMYK profile is.
    const qsizetype issues = lines.indexOf(QStringLiteral("ISSUES (1)"));
    // indexOf gives -1 when the heading is absent, so this must hold before the lookup below,
    // which steps over the heading and its rule to the first issue.
    ASSERT_GT(issues, 0);
    EXPECT_EQ(lines.at(issues + 2), QStringLiteral("- No CMYK profile: CMYK conversions are approximate"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Very Long Family Name Indeed Bold NOT COPIED: fonts are not copied")));
    // Pads to the width, but text that already fills the column still gets one space, so that two
    // columns never run together.
    EXPECT_EQ(qv::io::padColumn(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(qv::io::padColumn(QStringLiteral("abcde"), 5), QStringLiteral("abcde "));
}

TEST(PackageReportTest, LayoutFindingsAndTheFileAPackageWrites)
{
    auto doc = qv::test::makeDocument(QSizeF(300, 200));
    const qv::core::Id frame
        = doc->addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(10, 10, 60, 20)),
            doc->data()->pages.at(0).id, true);
    const qv::core::Id story = doc->data()->object(frame)->story;
    // The frame is only 60 x 20 points, so the story is overset.
    doc->insertText(story, 0, qv::test::kGoldenProse, false, std::nullopt); // far more than fits
    qv::model::CharProps missing;
    missing.fontFamily = QStringLiteral("No Such Family");
    doc->applyCharProps(story, 0, 5, missing);
    // Composed after the text and the font change, because the findings about missing fonts and
    // overset text come from this layout.
    const qv::text::LayoutSnapshot layout = qv::test::composedLayout(*doc);
    qv::test::PdfToolFolder tools;
    qv::io::PackageOptions options;
    // Leaving fonts out of the package does not silence the missing font, which is still expected
    // among the issues.
    options.copyFonts = false;
    const qv::io::PackageResult result
        = qv::io::Packager::run(doc->data(), layout, {}, nullptr, options, tools.path(QStringLiteral("pkg")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    const QByteArray bytes = qv::test::fileBytes(result.reportPath);
    // Kept before the checks, so the file is there to look at even when one of them fails.
    qv::test::keepInOutputFolder(QStringLiteral("Instructions.txt"), bytes);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // Skips the three bytes of the byte-order mark checked above.
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The leading line end makes sure the finding starts a line of its own. The text stops before
    // the name of the font shown instead, which is not pinned here.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n- Missing font: No Such Family Regular (shown in ")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n- 1 story(ies) with overset text\r\n")))
        << qPrintable(text);
}
