#include "io/pdf/check/PdfSelfCheck.h"
#include "io/pdf/objects/Value.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/parser/FileReader.h"

#include "../color/ColorTestSupport.h"
#include "ChildProcess.h"
#include "MappedBytes.h"
#include "PdfTestSupport.h"

#include <QTemporaryFile>

#include <numeric>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv::io;
using qv::test::HandMadePdf;

namespace {

/// A one-page file with the page dictionary's extra entries, extra objects from 10 on, and the
/// catalog's and trailer's extra entries.
QByteArray checkFile(const QByteArray& pageEntries, const std::vector<QByteArray>& extraObjects = {},
    const QByteArray& catalogEntries = {}, const QByteArray& trailerEntries = {},
    const QByteArray& header = "%PDF-1.3")
{
    HandMadePdf pdf;
    pdf.objects = {
        { 1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>" },
        { 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" },
        { 3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>" },
    };
    for (size_t i = 0; i < extraObjects.size(); ++i)
        pdf.objects.emplace_back(int(10 + i), extraObjects[i]);
    pdf.trailer = "<< /Size 99 /Root 1 0 R " + trailerEntries + " >>";
    QByteArray bytes = pdf.bytes();
    return bytes.replace(0, 8, header);
}

/// A stream object's text with its data.
QByteArray streamObject(const QByteArray& dictionary, const QByteArray& data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
        + "\nendstream";
}

/// The parts of a conforming PDF/X-1a:2001 file: the info dictionary (10), the output intent (11) and its
/// profile (12).
std::vector<QByteArray> conformingObjects()
{
    const QByteArray profile = qv::test::testCmykProfileBytes();
    return {
        "<< /Title (T) /CreationDate (D:2026) /ModDate (D:2026) /Trapped /False /GTS_PDFXVersion "
        "(PDF/X-1:2001) "
        "/GTS_PDFXConformance (PDF/X-1a:2001) >>",
        "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Custom) /DestOutputProfile 12 0 R "
        ">>",
        streamObject("/N 4", profile),
    };
}

const QByteArray kConformingCatalog = "/OutputIntents [11 0 R]";
const QByteArray kConformingTrailer = "/Info 10 0 R /ID [<00> <01>]";
const QByteArray kBoxes
    = "/MediaBox [0 0 100 100] /TrimBox [10 10 90 90] /BleedBox [5 5 95 95] /Resources << >>";

} // namespace

TEST(SelfCheckTest, PlainFilesNeedPagesMediaBoxesAndEmbeddedFonts)
{
    EXPECT_EQ(checkPdf("garbage", PdfStandard::None).pageCount, 0);
    EXPECT_EQ(checkPdf("garbage", PdfStandard::None).issues.size(), 1);

    const PdfCheckResult plain = checkPdf(checkFile("/Resources << /Font << /F1 10 0 R >> >>",
                                              { "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>" }),
        PdfStandard::None);
    EXPECT_EQ(plain.pageCount, 1);
    EXPECT_EQ(
        plain.issues, (QStringList { "Page 1 has no MediaBox.", "The font Helvetica is not embedded." }));

    // Fonts are named in the order of their objects, whatever order the walk reaches them in; an
    // embedded one and a composite one are not named.
    const PdfCheckResult fonts = checkPdf(
        checkFile("/MediaBox [0 0 10 10] /Resources << /Font << /F1 13 0 R /F2 11 0 R /F3 12 0 R "
                  "/F4 10 0 R >> >>",
            { "<< /Type /Font /Subtype /Type1 /BaseFont /Times >>",
                "<< /Type /Font /Subtype /TrueType /BaseFont /Embedded /FontDescriptor 14 0 R >>",
                "<< /Type /Font /Subtype /Type0 /BaseFont /Composite >>",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                "<< /Type /FontDescriptor /FontFile2 15 0 R >>", streamObject("", "x") }),
        PdfStandard::None);
    EXPECT_EQ(fonts.issues,
        (QStringList { "The font Times is not embedded.", "The font Helvetica is not embedded." }));

    // Without a standard nothing else is asked: no trim box, RGB content, no output intent.
    const PdfCheckResult rgb = checkPdf(
        checkFile("/MediaBox [0 0 10 10] /Contents 10 0 R", { streamObject("", "1 0 0 rg 0 0 5 5 re f") }),
        PdfStandard::None);
    EXPECT_TRUE(rgb.issues.isEmpty()) << qPrintable(rgb.issues.join(u'\n'));
}

TEST(SelfCheckTest, PdfX1aRulesNameWhatIsWrong)
{
    const PdfCheckResult clean
        = checkPdf(checkFile(kBoxes, conformingObjects(), kConformingCatalog, kConformingTrailer),
            PdfStandard::PdfX1a2001);
    EXPECT_TRUE(clean.issues.isEmpty()) << qPrintable(clean.issues.join(u'\n'));

    std::vector<QByteArray> objects = conformingObjects();
    objects.push_back(streamObject("", "0 0 1 RG 0 0 m 5 5 l S 1 0 0 rg"));
    objects.push_back("<< /Type /ExtGState /ca 0.5 /BM /Multiply /SMask /None >>");
    objects.push_back(
        streamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8", "x"));
    objects.push_back("<< /S /JavaScript /JS (app.alert(1)) >>");
    const QByteArray page = "/MediaBox [0 0 100 100] /CropBox [1 1 99 99] /BleedBox [0.98 1 99 99] "
                            "/TrimBox [0 0 90 90] /Contents 13 0 R "
                            "/Resources << /ExtGState << /G 14 0 R >> /XObject << /I 15 0 R >> >> "
                            "/AA << /O 16 0 R >> /Annots [<< /Subtype /Link /Rect [5 5 6 6] >>]";
    const PdfCheckResult faulty
        = checkPdf(checkFile(page, objects, "/OutputIntents [11 0 R 11 0 R]", "/Info 10 0 R", "%PDF-1.6"),
            PdfStandard::PdfX1a2001);
    EXPECT_EQ(faulty.issues,
        (QStringList {
            "An RGB color (operator RG) is used on page 1.",
            "The BleedBox of page 1 is not inside its CropBox.",
            "The TrimBox of page 1 is not inside its BleedBox.",
            "Page 1 has an annotation on the page area.",
            "The file says PDF 1.6; PDF/X-1a:2001 allows at most PDF 1.3.",
            "The file has no document ID.",
            "The file must have exactly one GTS_PDFX output intent (found 2).",
            "An opacity below 100 % is used (transparency).",
            "A blend mode (Multiply) is used (transparency).",
            "An image is not CMYK, gray or a spot color.",
            "The file contains JavaScript.",
        }))
        << qPrintable(faulty.issues.join(u'\n'));

    // Boxes within 0.01 point nest; a page with neither trim nor art box says only that.
    EXPECT_TRUE(
        checkPdf(checkFile("/MediaBox [0 0 100 100] /BleedBox [-0.005 0 100 100] /TrimBox [10 10 90 90] "
                           "/Resources << >>",
                     conformingObjects(), kConformingCatalog, kConformingTrailer),
            PdfStandard::PdfX1a2001)
            .issues.isEmpty());
    EXPECT_EQ(checkPdf(checkFile("/MediaBox [0 0 100 100] /BleedBox [-5 0 100 100] /Resources << >>",
                           conformingObjects(), kConformingCatalog, kConformingTrailer),
                  PdfStandard::PdfX1a2001)
                  .issues,
        QStringList { "Page 1 has no TrimBox." });
    EXPECT_EQ(checkPdf(checkFile("/MediaBox [0 0 100 100] /BleedBox [-5 0 100 100] /ArtBox [10 10 20 20]",
                           conformingObjects(), kConformingCatalog, kConformingTrailer),
                  PdfStandard::PdfX1a2001)
                  .issues,
        QStringList { "The BleedBox of page 1 is not inside its MediaBox." });
}

TEST(SelfCheckTest, InformationAndIntentFollowTheStandard)
{
    // A PDF/X-1a:2001 file checked as PDF/X-4: the version text differs, the rest conforms.
    EXPECT_EQ(checkPdf(checkFile(kBoxes, conformingObjects(), kConformingCatalog, kConformingTrailer),
                  PdfStandard::PdfX4)
                  .issues,
        QStringList { "GTS_PDFXVersion is \"PDF/X-1:2001\", expected \"PDF/X-4\"." });

    std::vector<QByteArray> objects = conformingObjects();
    objects[0] = "<< /Trapped /Unknown >>";
    QByteArray v4 = qv::test::testCmykProfileBytes();
    v4[8] = 4;
    objects[2] = streamObject("/N 3", v4);
    EXPECT_EQ(
        checkPdf(checkFile(kBoxes, objects, kConformingCatalog, kConformingTrailer), PdfStandard::PdfX1a2001)
            .issues,
        (QStringList {
            "The Info dictionary has no Title.",
            "The Info dictionary lacks CreationDate or ModDate.",
            "The Info dictionary must say Trapped True or False.",
            "GTS_PDFXVersion is \"\", expected \"PDF/X-1:2001\".",
            "GTS_PDFXConformance must be \"PDF/X-1a:2001\".",
            "The output intent profile is not a CMYK profile (N = 3).",
            "The output intent profile is an ICC version 4 profile, which PDF/X-1a cannot carry.",
        }));
}

TEST(SelfCheckTest, AFileThatReadsOnlyWithRepairIsAnIssue)
{
    // The page's table entry points into its neighbour, the table is gone, a stream says a wrong
    // length: each is read with repair, checked on, and reported as what needed the repair.
    HandMadePdf wrongOffset;
    wrongOffset.objects = {
        { 1, "<< /Type /Catalog /Pages 2 0 R >>" },
        { 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" },
        { 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>" },
    };
    std::vector<qint64> offsets;
    wrongOffset.bytes(&offsets);
    wrongOffset.offsetOverrides = { { 3, offsets[2] + 5 } };
    QByteArray noTable = checkFile("/MediaBox [0 0 10 10]");
    noTable.truncate(noTable.indexOf("xref"));
    const QByteArray badLength
        = checkFile("/MediaBox [0 0 10 10] /Contents 10 0 R", { streamObject("", "0 0 5 5 re f") })
              .replace("/Length 12", "/Length 999");
    const struct
    {
        const char* name;
        QByteArray file;
        const char* damage;
    } cases[] = {
        { "wrong offset", wrongOffset.bytes(), "The PDF has a bad object offset." },
        { "no table", noTable, "The PDF has no readable cross-reference table." },
        { "bad length", badLength, "The PDF has a stream of unknown length." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PdfCheckResult result = checkPdf(c.file, PdfStandard::None);
        EXPECT_EQ(result.pageCount, 1);
        EXPECT_EQ(result.issues,
            QStringList { QStringLiteral("The file can only be read with repair: %1").arg(c.damage) });
    }
}

TEST(SelfCheckTest, AnExportColorLeftInTheFileIsAnIssue)
{
    // The numbers a marker colour is painted with, as content and as a gradient stop.
    const QColor marker = qv::io::pdf::markerColor(qv::io::pdf::colorMarker, 7, 1);
    QByteArray numbers;
    for (const double c : { marker.cyanF(), marker.magentaF(), marker.yellowF(), marker.blackF() })
        numbers += qv::io::pdf::formatNumber(c) + ' ';
    const QByteArray real = "0.1 0.2 0.3 0.4 ";
    const QByteArray shading = "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 1 0] /Function "
                               "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] "
                               "/Functions [11 0 R] >> >>";
    const auto function = [](const QByteArray& c1) {
        return "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0 0] /C1 [" + c1.trimmed() + "] >>";
    };
    const auto file = [&](const QByteArray& pageColor, const QByteArray& formColor, const QByteArray& stop) {
        return checkFile("/MediaBox [0 0 10 10] /Contents 12 0 R /Resources << /XObject << /X 13 0 R >> "
                         "/Shading << /S 10 0 R >> >>",
            { shading, function(stop), streamObject("", pageColor + "scn 0 0 5 5 re f /X Do /S sh"),
                streamObject(
                    "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", formColor + "k 0 0 1 1 re f") });
    };
    for (const PdfStandard standard : { PdfStandard::None, PdfStandard::PdfX4 }) {
        SCOPED_TRACE(int(standard));
        const PdfCheckResult clean = checkPdf(file(real, real, real), standard);
        EXPECT_FALSE(clean.issues.join(u'\n').contains(QStringLiteral("export color")))
            << qPrintable(clean.issues.join(u'\n'));
        const QStringList issues = checkPdf(file(numbers, numbers, numbers), standard).issues;
        for (const char* issue : { "An unresolved export color is left on page 1.",
                 "An unresolved export color is left on a form.",
                 "An unresolved export color is left in a gradient." })
            EXPECT_TRUE(issues.contains(QString::fromLatin1(issue)))
                << issue << "\n" << qPrintable(issues.join(u'\n'));
    }
}

TEST(SelfCheckTest, ContentIssuesOfManyPagesComeInPageOrder)
{
    // The pages' content is read side by side; what it holds is reported page after page all the
    // same, and a stream two pages share once, for the first. Read from a file, a batch at a time,
    // the file's pages dropped from memory between them, the check finds the same.
    const QColor marker = qv::io::pdf::markerColor(qv::io::pdf::colorMarker, 3, 1);
    QByteArray markerFill;
    for (const double c : { marker.cyanF(), marker.magentaF(), marker.yellowF(), marker.blackF() })
        markerFill += qv::io::pdf::formatNumber(c) + ' ';
    markerFill += "k 0 0 5 5 re f";
    constexpr int kPages = 600;
    HandMadePdf pdf;
    QByteArray kids;
    for (int i = 0; i < kPages; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    pdf.objects = { { 1, "<< /Type /Catalog /Pages 2 0 R >>" },
        { 2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>" } };
    QStringList expected;
    for (int i = 0; i < kPages; ++i) {
        const int page = i + 1;
        const int stream = (i + 1 == kPages ? i - 1 : i) + kPages + 10; // the last page shows the one before
        pdf.objects.emplace_back(3 + i,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources << >> /Contents "
                + QByteArray::number(stream) + " 0 R >>");
        if (i + 1 == kPages)
            break;
        const QString label = QStringLiteral("page %1").arg(page);
        if (i % 3 == 0) {
            pdf.objects.emplace_back(stream, streamObject("", markerFill));
            expected << QStringLiteral("An unresolved export color is left on %1.").arg(label);
        } else if (i % 3 == 1) {
            pdf.objects.emplace_back(stream, streamObject("", "1 0 0 rg 0 0 5 5 re f"));
            expected << QStringLiteral("An RGB color (operator rg) is used on %1.").arg(label);
        } else {
            pdf.objects.emplace_back(stream, streamObject("/Filter /FlateDecode", "not deflated"));
            expected << QStringLiteral("The content of %1 cannot be read.").arg(label);
        }
    }
    const PdfCheckResult result = checkPdf(pdf.bytes(), PdfStandard::PdfX4);
    EXPECT_EQ(result.pageCount, kPages);
    QStringList contentIssues;
    for (const QString& issue : result.issues) {
        if (issue.contains(QStringLiteral(" on page ")) || issue.startsWith(QStringLiteral("The content of")))
            contentIssues << issue;
    }
    EXPECT_EQ(contentIssues, expected) << qPrintable(result.issues.join(u'\n'));

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray bytes = pdf.bytes();
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    const PdfCheckResult fromFile = checkPdfFile(int(file.handle()), bytes.size(), PdfStandard::PdfX4);
    EXPECT_EQ(fromFile.pageCount, kPages);
    EXPECT_EQ(fromFile.issues, result.issues);
    const QStringList unreadable { QStringLiteral("The written file cannot be read back.") };
    EXPECT_EQ(checkPdfFile(-1, bytes.size(), PdfStandard::None).issues, unreadable);
    EXPECT_EQ(checkPdfFile(int(file.handle()), 0, PdfStandard::None).issues, unreadable);
}

// A written file that cannot be mapped for want of address space fails the check as memory run
// out, not as a file that cannot be read back: the export then says there was not enough memory,
// where it said the PDF it had just written was unreadable.
TEST(SelfCheckTest, AFileThatFindsNoRoomToBeMappedFailsAsMemoryRunOut)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#else
    constexpr qint64 kFileBytes = 512LL * 1024 * 1024; // sparse: no disk and no memory
    constexpr qint64 kRoom = 64LL * 1024 * 1024;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.resize(kFileBytes));
    const int code = qv::test::exitCodeOfChild([&file] {
        if (!qv::test::limitAddressSpaceTo(kRoom))
            _exit(2);
        try {
            checkPdfFile(int(file.handle()), kFileBytes, PdfStandard::None);
        } catch (const std::bad_alloc&) {
            _exit(0);
        }
        _exit(1);
    });
    EXPECT_EQ(code, 0) << "1: answered the file unreadable; 2: no limit could be set";
#endif
}

TEST(SelfCheckTest, PagesAreCountedAsTheTreeListsThemEachOnce)
{
    // Nested nodes, a page listed twice, nodes that list themselves or their parent, and a chain of
    // nodes deeper than a reader follows: each page reached counts once, as the document counts them.
    const QByteArray page = "<< /Type /Page /MediaBox [0 0 10 10] >>";
    constexpr int kChain = 70;
    HandMadePdf pdf;
    pdf.objects = {
        { 1, "<< /Type /Catalog /Pages 2 0 R >>" },
        { 2, "<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R 2 0 R 100 0 R] >>" },
        { 3, page },
        { 4, "<< /Type /Pages /Kids [5 0 R 4 0 R 2 0 R 6 0 R] >>" },
        { 5, page },
        { 6, page },
    };
    for (int i = 0; i < kChain; ++i)
        pdf.objects.emplace_back(100 + i, "<< /Type /Pages /Kids [" + QByteArray::number(101 + i) + " 0 R] >>");
    pdf.objects.emplace_back(100 + kChain, page);
    const QByteArray bytes = pdf.bytes();
    qv::io::pdf::Document document;
    ASSERT_TRUE(qv::io::pdf::readPdfFile(bytes, document, nullptr, false));
    EXPECT_EQ(document.pages(), (std::vector<int> { 3, 5, 6 }));
    EXPECT_EQ(checkPdf(bytes, PdfStandard::None).pageCount, 3);

    // Read on demand and forgotten after every node, the tree walks the same: the hook is called
    // once a node read (2 to 6 and the chain's 64 levels), counting them.
    qv::io::pdf::Document onDemand;
    ASSERT_TRUE(qv::io::pdf::readPdfFileOnDemand(bytes, onDemand, nullptr, false));
    std::vector<size_t> counts;
    const std::vector<int> pages = onDemand.pages([&](size_t nodesRead) {
        counts.push_back(nodesRead);
        onDemand.source->forget();
    });
    EXPECT_EQ(pages, (std::vector<int> { 3, 5, 6 }));
    std::vector<size_t> expectedCounts(5 + 64);
    std::iota(expectedCounts.begin(), expectedCounts.end(), size_t(0));
    EXPECT_EQ(counts, expectedCounts);
}
