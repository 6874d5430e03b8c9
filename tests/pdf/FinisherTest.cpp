/*
 * Runs the PDF finisher on small painted files and compares what comes out, object by object or
 * byte by byte. Pages are painted through QPdfWriter in marker colours that hold indexes into an
 * ExportState; the finisher gets that same state through FinishInput and puts the real colours,
 * groups and images in their place. A state must therefore outlive the finish and be the one the
 * markers were made with. Results are parsed back by FinishedFile and, in some tests, put before
 * outside PDF tools. Other tests build Document objects by hand and call single passes of Finisher
 * on them.
 */
#include "io/pdf/check/PdfSelfCheck.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/finish/Finisher_p.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/parser/FileReader.h"
#include "io/pdf/state/ExportState.h"

#include "../color/ColorTestSupport.h"
#include "PdfTestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

using namespace qv::io;
using namespace qv::io::pdf;
using qv::core::ColorSpace;
using qv::core::ColorValue;

namespace {

// Width and height differ, so swapped sides would show, and the height of 120 is the number from
// which y is turned over: the top of a page is 120 in the finished file and its bottom is 0.
constexpr QSizeF kMedia(100, 120);

// One engine fills both engine parameters, so a colour is converted with the test CMYK profile
// whichever of the two the state uses for it.
ExportState makeFinishState(PdfStandard standard, ColorConversion conversion = ColorConversion::None)
{
    PdfExportOptions options;
    options.standard = standard;
    options.conversion = conversion;
    const auto engine = qv::test::engineWithCmyk(qv::test::testCmykProfile());
    return ExportState(options, engine, engine);
}

/// Pages painted onto Qt's PDF writer as the export run paints them: CMYK, one unit a point.
/// `painted`, when given, is called as each page is painted, before the writer writes it.
QByteArray paintPages(int count, const std::function<void(QPainter&, int)>& draw, QSizeF size = kMedia,
    const std::function<void(QPainter&)>& painted = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter is destroyed before the writer, which ends the last page and the file. The
        // buffer holds a complete PDF only after this scope, so it is read below it.
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        // At 72 units an inch one painter unit is one point, so the rectangles in the tests can be
        // compared with PDF numbers without scaling.
        writer.setResolution(72);
        // The empty margins put the painter's origin at the corner of the sheet instead of at the
        // corner of a printable area.
        writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, {}));
        QPainter painter(&writer);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                // newPage hands the finished page to the file, so the callback has to run before
                // it while the content is still with the writer.
                if (painted)
                    painted(painter);
                writer.newPage();
            }
            draw(painter, i);
        }
        // No newPage follows the last page; it is written when the painter ends. Its callback
        // therefore runs here, and with a count of 0 there is no page to report.
        if (painted && count > 0)
            painted(painter);
    }
    return buffer.data();
}

/// Fills a rectangle in the colour-table entry of a document colour.
void fillColor(QPainter& painter, ExportState& state, const ColorValue& color, const QRectF& rect,
    bool overprint = false)
{
    // The rectangle is painted in a marker that carries the index of the colour in the state's
    // table, not in the colour itself. The finisher swaps it: cmyk(0.1, 0.2, 0.3, 0.4) arrives in
    // the page content as "0.1 0.2 0.3 0.4 k". Overprint belongs to the table entry, so it travels
    // with the index.
    paintMarker(&painter, rect, state.colorIndexOf(color, overprint), colorMarker);
}

ColorValue cmyk(double c, double m, double y, double k)
{
    ColorValue v;
    v.space = ColorSpace::cmyk;
    v.c = { c, m, y, k };
    return v;
}

ColorValue spot(const QString& name, double tint, std::array<double, 4> alternate)
{
    ColorValue v = cmyk(alternate[0], alternate[1], alternate[2], alternate[3]);
    v.spot = name;
    v.tint = tint;
    return v;
}

// Complete input for `pages` pages under a standard given as a number: 0 is none, 1 PDF/X-1a:2001,
// 2 PDF/X-1a:2003 and 3 PDF/X-4. Tests then change single fields. The input points to `state`
// rather than owning it, so the state has to live until the finish is done.
FinishInput finishInput(ExportState& state, int pages, int standard = 0)
{
    FinishInput input;
    input.standard = PdfStandard(standard);
    // The version goes with the standard: 1 gives 1.3, 2 gives 1.4, and both 0 and 3 give 1.6.
    input.pdfVersion = standard == 1 ? "1.3" : standard == 2 ? "1.4" : "1.6";
    input.exportState = &state;
    // Unnumbered order matters here: media size, trim, bleed, the last two measured from the top
    // left. The trim of 9, 9, 82, 102 ends at 91 and 111; being 9 points from all edges it reads 9
    // 9 91 111 from the bottom as well.
    for (int i = 0; i < pages; ++i)
        input.pageBoxes.push_back({ kMedia, QRectF(9, 9, 82, 102), QRectF(0, 0, 100, 120) });
    // The output intent is filled only under a standard. There the profile is required: a test
    // that clears it gets an error instead of a file.
    if (standard != 0) {
        input.outputProfileData = qv::test::testCmykProfileBytes();
        input.outputConditionIdentifier = QStringLiteral("Custom");
        input.outputCondition = QStringLiteral("Test CMYK");
    }
    input.creator = QStringLiteral("Creator 1");
    input.producer = QStringLiteral("Creator 1 (Qt 6)");
    // A fixed time and fixed identifiers make two finishes of the same pages comparable byte for
    // byte. The offset of 3600 seconds shows up as +01'00' in the creation date.
    input.time = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::fromSecondsAheadOfUtc(3600));
    input.documentId = QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
    input.instanceId = QUuid::fromString(QStringLiteral("{fedcba98-7654-3210-fedc-ba9876543210}"));
    return input;
}

/// A finished file parsed back, with its catalog and information dictionary at hand.
struct FinishedFile
{
    explicit FinishedFile(const QByteArray& pdf)
        : bytes(pdf)
    {
        QString error;
        // A file that cannot be read is reported with the reader's message, but EXPECT does not
        // end the test. The accessors below rely on a file that was read: they follow the root and
        // page numbers without a check.
        ok = readPdfFile(bytes, doc, &error, false);
        EXPECT_TRUE(ok) << qPrintable(error);
    }

    const Value& catalog() const { return doc.object(doc.rootNumber())->value; }
    const Value* info() const { return doc.lookup(doc.trailer, "Info"); }
    // A missing key gives an empty string, just as an empty value would. Tests that care about the
    // difference ask info() for the key and compare with null.
    QString infoText(const QByteArray& key) const
    {
        const Value* v = info() ? doc.lookup(*info(), key) : nullptr;
        return v ? v->toText() : QString();
    }
    const Value& page(int i) const { return doc.object(doc.pages().at(size_t(i)))->value; }
    /// A page resource of a kind under a name, references followed.
    const Value* resource(int pageIndex, const QByteArray& kind, const QByteArray& name) const
    {
        // The search stops with null at the first link that is missing, be it the resources, the
        // dictionary of the kind or the name in it, so a test can assert on the result alone.
        const Value* resources = doc.lookup(page(pageIndex), "Resources");
        const Value* dictionary = resources ? doc.lookup(*resources, kind) : nullptr;
        return dictionary ? doc.lookup(*dictionary, name) : nullptr;
    }
    QByteArray content(int pageIndex) const
    {
        // A page may spread its content over several streams, which count as one sequence. They
        // are decoded and joined in page order, so a search finds an operator in whichever stream
        // it stands.
        QByteArray all;
        for (const int n : doc.pageContents(doc.pages().at(size_t(pageIndex)))) {
            QByteArray decoded;
            EXPECT_TRUE(doc.decodedStream(*doc.object(n), decoded));
            all += decoded;
        }
        return all;
    }
    QByteArray metadata() const
    {
        // The bytes are returned as stored, without decoding. Tests that search them for XMP tags
        // thereby also show that the packet stands uncompressed in the file.
        const Value* reference = catalog().get("Metadata");
        return reference ? doc.object(reference->objectNumber)->stream : QByteArray();
    }

    QByteArray bytes;
    Document doc;
    bool ok = false;
};

/// Leaves the file in the build folder for a person to open and runs the outside checks on it.
void checkWithOracles(const QByteArray& pdf, const QString& name, int standard = 0)
{
    EXPECT_EQ(checkPdf(pdf, PdfStandard(standard)).issues, QStringList());
    // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
    ASSERT_TRUE(qv::test::keepInOutputFolder(name, pdf));
    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.constData();
    tools.write(QStringLiteral("file.pdf"), pdf);
    EXPECT_EQ(tools.run(QStringLiteral("pdfinfo"), { QStringLiteral("file.pdf") }, &report), 0)
        << report.constData();
    // The nullpage device has Ghostscript interpret all pages without producing output, and the
    // NOPAUSE and BATCH switches keep it from waiting for a key or a further command.
    EXPECT_EQ(
        tools.run(QStringLiteral("gs"),
            { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), QStringLiteral("file.pdf") },
            &report),
        0)
        << report.constData();
    // Ghostscript can complain about a file and still exit with 0, so its output is searched too.
    // The shortened word matches both "Error" and "error".
    EXPECT_FALSE(report.contains("rror")) << report.constData();
}

} // namespace

TEST(FinisherTest, PlainFileCarriesInformationBoxesAndIdentifier)
{
    ExportState state = makeFinishState(PdfStandard::None);
    const QByteArray painted = paintPages(
        2, [&](QPainter& p, int) { fillColor(p, state, cmyk(0.1, 0.2, 0.3, 0.4), QRectF(10, 10, 50, 40)); });
    FinishInput input = finishInput(state, 2);
    input.title = QStringLiteral("Plain file");
    input.author = QStringLiteral("A. Writer");
    // A label range is the first page it covers, the style, a prefix and the start number. The
    // first page is labelled "i"; the second starts a new range in decimal digits with prefix and
    // start, "A-5".
    input.pageLabels = { { 0, 'r', {}, 1 }, { 1, 'D', QStringLiteral("A-"), 5 } };
    // The numbers set here are looked for as PDF names below: zoom 2 as an open action with FitH,
    // layout 3 as TwoColumnLeft.
    input.openZoom = 2;
    input.pageLayout = 3;
    input.displayDocumentTitle = true;
    QString error;
    const QByteArray pdf = finishPdf(painted, input, &error, nullptr);
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    checkWithOracles(pdf, QStringLiteral("finisher-plain.pdf"));

    const FinishedFile file(pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF-1.6\n"));
    EXPECT_EQ(file.infoText("Title"), QStringLiteral("Plain file"));
    EXPECT_EQ(file.infoText("Author"), QStringLiteral("A. Writer"));
    EXPECT_EQ(file.infoText("Creator"), QStringLiteral("Creator 1"));
    EXPECT_EQ(file.infoText("Producer"), QStringLiteral("Creator 1 (Qt 6)"));
    EXPECT_EQ(file.infoText("CreationDate"), QStringLiteral("D:20260304050607+01'00'"));
    // A subject that was not set leaves no key at all, not an empty string.
    EXPECT_EQ(file.info()->get("Subject"), nullptr);
    EXPECT_TRUE(file.info()->get("Trapped")->isName("False"));
    EXPECT_EQ(file.info()->get("GTS_PDFXVersion"), nullptr);
    const Value* id = file.doc.trailer.get("ID");
    ASSERT_TRUE(id && id->items.size() == 2);
    // The first half of the identifier is the document's and the second that of this instance,
    // both as the 16 raw bytes of the UUID and not as its text.
    EXPECT_EQ(id->items[0].text, input.documentId.toRfc4122());
    EXPECT_EQ(id->items[1].text, input.instanceId.toRfc4122());

    // Boxes in PDF's own coordinates: y from the bottom of the 120-point media.
    const auto box = [&](const char* key) {
        // Numbers are kept as text in a parsed value, so they are converted before the comparison.
        // The second page is looked at, which shows that boxes reach pages beyond the first.
        QList<double> numbers;
        for (const Value& v : file.page(1).get(key)->items)
            numbers.append(v.text.toDouble());
        return numbers;
    };
    EXPECT_EQ(box("MediaBox"), (QList<double> { 0, 0, 100, 120 }));
    EXPECT_EQ(box("CropBox"), (QList<double> { 0, 0, 100, 120 }));
    EXPECT_EQ(box("TrimBox"), (QList<double> { 9, 9, 91, 111 }));
    EXPECT_EQ(box("BleedBox"), (QList<double> { 0, 0, 100, 120 }));
    // The marker colour the page was painted in must be gone, with the document colour in its
    // place.
    EXPECT_TRUE(file.content(0).contains("0.1 0.2 0.3 0.4 k")) << file.content(0).constData();

    const Value& catalog = file.catalog();
    EXPECT_EQ(catalog.get("OutputIntents"), nullptr);
    EXPECT_TRUE(catalog.get("PageLayout")->isName("TwoColumnLeft"));
    EXPECT_EQ(catalog.get("PageMode"), nullptr);
    EXPECT_EQ(catalog.get("ViewerPreferences")->get("DisplayDocTitle")->text, "true");
    const Value* open = catalog.get("OpenAction");
    // The action is an array of page, kind of fit and the coordinate to show at the top of the
    // window; 120 is the top edge of the page.
    ASSERT_TRUE(open && open->items.size() == 3);
    EXPECT_TRUE(open->items[1].isName("FitH"));
    EXPECT_EQ(open->items[2].text, "120");
    const Value& nums = *catalog.get("PageLabels")->get("Nums");
    // Nums is a flat list of pairs, page index then label dictionary. Two ranges make four items,
    // with the dictionaries at 1 and 3.
    ASSERT_EQ(nums.items.size(), 4u);
    EXPECT_TRUE(nums.items[1].get("S")->isName("r"));
    EXPECT_EQ(nums.items[1].get("St"), nullptr); // start 1 is the default
    EXPECT_EQ(nums.items[1].get("P"), nullptr);
    EXPECT_EQ(nums.items[3].get("P")->toText(), QStringLiteral("A-"));
    EXPECT_EQ(nums.items[3].get("St")->text, "5");

    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("f.pdf"), pdf);
    QByteArray boxes;
    // The boxes are read a second time by an outside tool, so an error shared by the finisher and
    // the parser used above would not go unseen. The expected texts include the padding of the
    // tool's columns.
    tools.run(QStringLiteral("pdfinfo"), { QStringLiteral("-box"), QStringLiteral("f.pdf") }, &boxes);
    EXPECT_TRUE(boxes.contains("Pages:           2")) << boxes.constData();
    EXPECT_TRUE(boxes.contains("TrimBox:             9.00     9.00    91.00   111.00")) << boxes.constData();
    EXPECT_TRUE(boxes.contains("PDF version:     1.6")) << boxes.constData();
}

TEST(FinisherTest, StandardsWriteTheirIdentificationAndOneOutputIntent)
{
    struct Case
    {
        int standard;
        const char* header;
        const char* version; // GTS_PDFXVersion, empty for none
        // Whether the conformance key is expected, both in the information dictionary and in the
        // metadata; only PDF/X-1a:2001 has it.
        bool conformance;
        // Whether the metadata names the version in the pdfx namespace too, as expected for both
        // PDF/X-1a versions. The pdfxid line is expected under all three standards.
        bool pdfxLines;
    };
    const Case cases[] = {
        { 0, "%PDF-1.6", "", false, false },
        { 1, "%PDF-1.3", "PDF/X-1:2001", true, true },
        { 2, "%PDF-1.4", "PDF/X-1a:2003", false, true },
        { 3, "%PDF-1.6", "PDF/X-4", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        // The standard is part of the state, so the state and the pages painted against it are
        // made anew for each case.
        ExportState state = makeFinishState(PdfStandard(c.standard));
        const QByteArray painted = paintPages(
            1, [&](QPainter& p, int) { fillColor(p, state, cmyk(0, 1, 0, 0), QRectF(10, 10, 50, 40)); });
        FinishInput input = finishInput(state, 1, c.standard);
        // Control characters and non-characters would make the metadata unreadable XML.
        input.title = QStringLiteral("Bold <&> \"Title\"\x01\x1F\tend") + QChar(0xFFFE);
        // 0xD800 is half of a surrogate pair without its other half, which has no UTF-8 form. The
        // tab in the title, by contrast, is allowed in XML and has to survive.
        input.author = QStringLiteral("A.\x02 Writer") + QChar(0xD800);
        QString error;
        const QByteArray pdf = finishPdf(painted, input, &error, nullptr);
        ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
        checkWithOracles(pdf, QStringLiteral("finisher-standard-%1.pdf").arg(c.standard), c.standard);
        const FinishedFile file(pdf);
        EXPECT_TRUE(pdf.startsWith(c.header));
        // For the plain file the key is missing; infoText turns that into an empty string, which
        // equals the empty version of the case.
        EXPECT_EQ(file.infoText("GTS_PDFXVersion"), QString::fromLatin1(c.version));
        EXPECT_EQ(file.infoText("GTS_PDFXConformance"),
            c.conformance ? QStringLiteral("PDF/X-1a:2001") : QString());

        const QByteArray xmp = file.metadata();
        // The run of spaces before the closing line is the padding of an XMP packet, which lets a
        // tool enlarge the metadata in place; end="w" marks the packet as writable.
        EXPECT_TRUE(xmp.endsWith(QByteArray(QByteArray(100, ' ') + "\n<?xpacket end=\"w\"?>")));
        EXPECT_TRUE(xmp.contains("<xmpMM:RenditionClass>default</xmpMM:RenditionClass>"));
        EXPECT_TRUE(
            xmp.contains("<xmpMM:DocumentID>uuid:01234567-89ab-cdef-0123-456789abcdef</xmpMM:DocumentID>"));
        EXPECT_EQ(xmp.contains("<pdfxid:GTS_PDFXVersion>"), c.standard != 0);
        EXPECT_EQ(xmp.contains("<pdfx:GTS_PDFXVersion>"), c.pdfxLines);
        EXPECT_EQ(xmp.contains("<pdfx:GTS_PDFXConformance>PDF/X-1a:2001"), c.conformance);
        QXmlStreamReader reader(xmp);
        QString title;
        // Reading to the end proves the packet is well-formed XML, whatever the title held. Only
        // the first li element is kept as the title, so the title has to come before other lists
        // in the packet.
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"li"
                && title.isEmpty())
                title = reader.readElementText();
        }
        EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
        // The characters with a meaning in XML come back through their escapes, the tab is kept,
        // and the control characters and 0xFFFE are dropped rather than replaced.
        EXPECT_EQ(title, QStringLiteral("Bold <&> \"Title\"\tend"));
        // The information dictionary says the same.
        EXPECT_EQ(file.infoText("Title"), title);
        EXPECT_EQ(file.infoText("Author"), QStringLiteral("A. Writer"));
        EXPECT_TRUE(xmp.contains("<rdf:li>A. Writer</rdf:li>"));

        const Value* intents = file.catalog().get("OutputIntents");
        if (c.standard == 0) {
            EXPECT_EQ(intents, nullptr);
            // A file without a standard has no output intent to look into.
            continue;
        }
        ASSERT_TRUE(intents && intents->items.size() == 1);
        // The array may hold the intent itself or a reference to it; resolving covers both.
        const Value& intent = *file.doc.resolve(&intents->items[0]);
        EXPECT_TRUE(intent.get("S")->isName("GTS_PDFX"));
        EXPECT_EQ(intent.get("OutputCondition")->toText(), QStringLiteral("Test CMYK"));
        EXPECT_EQ(intent.get("Info")->toText(), QStringLiteral("Test CMYK"));
        EXPECT_EQ(intent.get("RegistryName"), nullptr);
        QByteArray profile;
        ASSERT_TRUE(
            file.doc.decodedStream(*file.doc.object(intent.get("DestOutputProfile")->objectNumber), profile));
        // The embedded profile must be the given one byte for byte. Comparing hashes keeps the
        // report of a mismatch down to two short values.
        EXPECT_EQ(QCryptographicHash::hash(profile, QCryptographicHash::Md5),
            QCryptographicHash::hash(qv::test::testCmykProfileBytes(), QCryptographicHash::Md5));
    }
}

TEST(FinisherTest, FailuresNameTheirCauseAndWriteNothing)
{
    ExportState state = makeFinishState(PdfStandard::PdfX4);
    const QByteArray threePages = paintPages(3, [](QPainter&, int) {});
    QString error;
    // Page boxes for two pages meet a painted file of three. The count is checked before pages are
    // finished, since boxes could otherwise be paired with the wrong pages.
    FinishInput input = finishInput(state, 2, 3);
    EXPECT_TRUE(finishPdf(threePages, input, &error, nullptr).isEmpty());
    EXPECT_EQ(error, QStringLiteral("The PDF has 3 pages, expected 2."));

    input = finishInput(state, 3, 3);
    input.outputProfileData.clear();
    EXPECT_TRUE(finishPdf(threePages, input, &error, nullptr).isEmpty());
    EXPECT_EQ(error, QStringLiteral("PDF/X needs an output intent profile."));

    // The profile data is still missing from the step before, yet the message is about the state:
    // a missing state is reported first.
    input.exportState = nullptr;
    EXPECT_TRUE(finishPdf(threePages, input, &error, nullptr).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Internal error: nothing to finish the PDF with."));

    input = finishInput(state, 1, 3);
    // Bytes that are no PDF fail in the reader, whose wording is not fixed here; it only has to
    // give some reason.
    EXPECT_TRUE(finishPdf("not a pdf", input, &error, nullptr).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // The fonts written beside the finish failed: the finish fails for their reason, once it
    // waited for them, and only once.
    input = finishInput(state, 3, 3);
    int waits = 0;
    // The callback stands for the wait on fonts written in parallel. It returns false and puts its
    // reason into `why`, which must come out unchanged as the error of the finish.
    input.awaitExportFonts = [&waits](ExportFonts&, QString* why) {
        ++waits;
        *why = QStringLiteral("The font file f.ttf cannot be read again.");
        return false;
    };
    EXPECT_TRUE(finishPdf(threePages, input, &error, nullptr).isEmpty());
    EXPECT_EQ(error, QStringLiteral("The font file f.ttf cannot be read again."));
    EXPECT_EQ(waits, 1);
}

TEST(FinisherTest, PagesRewrittenSideBySideMakeTheFilePageAfterPageMakes)
{
    // Each page first names something the finisher makes an object for, so the object numbers show
    // the order pages were completed in; a failure is the first page's whatever the window.
    ExportState state = makeFinishState(PdfStandard::None);
    // Pages 0, 3 and 6 hold black only. Pages 1, 4 and 7 add a spot of their own name. Pages 2, 5
    // and 8 add an overprinting cyan of 0.2, 0.5 and 0.8. Neighbouring pages thus need different
    // new objects, and a change in the order of completion would change the numbers in the file.
    const auto draw = [&](QPainter& painter, int page) {
        fillColor(painter, state, cmyk(0, 0, 0, 1), QRectF(5, 5, 10, 10));
        if (page % 3 == 1)
            fillColor(painter, state, spot(QStringLiteral("Spot %1").arg(page), 0.5, { 0, 1, 1, 0 }),
                QRectF(20, 5, 10, 10));
        if (page % 3 == 2)
            fillColor(painter, state, cmyk(0.1 * page, 0, 0, 0), QRectF(35, 5, 10, 10), true);
    };
    const QByteArray painted = paintPages(9, draw);
    // State, identifiers and time are the same in all calls, so a difference between two results
    // can come only from pagesInFlight or the painted bytes.
    const auto finished = [&](const QByteArray& bytes, int pagesInFlight, QString* error) {
        FinishInput input = finishInput(state, 9);
        input.pagesInFlight = pagesInFlight;
        return finishPdf(bytes, input, error, nullptr);
    };
    QString error;
    const QByteArray oneByOne = finished(painted, 1, &error);
    ASSERT_FALSE(oneByOne.isEmpty()) << qPrintable(error);
    // A space in a PDF name is written as #20, so this is the name "Spot 7", the spot of the last
    // page that has one.
    EXPECT_TRUE(oneByOne.contains("/Spot#207"));
    // The file made with one page at a time is the measure; wider windows, and the setting 0, have
    // to reach the same bytes.
    for (const int pagesInFlight : { 2, 4, 0 })
        EXPECT_EQ(finished(painted, pagesInFlight, &error), oneByOne) << pagesInFlight;

    const QByteArray broken = paintPages(9, [&](QPainter& painter, int page) {
        // Index 9999 lies beyond the tables. Page 3 fails for a colour and page 6 for an image,
        // and with several pages in flight page 6 may fail first; the error still has to be the
        // colour of page 3.
        if (page == 3)
            paintMarker(&painter, QRectF(5, 5, 10, 10), 9999, colorMarker);
        if (page == 6)
            paintMarker(&painter, QRectF(5, 5, 10, 10), 9999, imageMarker);
    });
    for (const int pagesInFlight : { 1, 4, 0 }) {
        // Cleared for each run, so a message from the run before cannot satisfy the comparison.
        error.clear();
        EXPECT_TRUE(finished(broken, pagesInFlight, &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("Internal error: an unknown color reached the PDF.")) << pagesInFlight;
    }
}

TEST(FinisherTest, PaintedFilesWaitFrozenUntilWrittenAndFinishAsOneFile)
{
    // Nine pages painted in three files, as the export paints windows of pages, each file with fonts
    // of its own: once read, the files are released and their objects wait frozen; once the pages
    // are done, the document holds nothing of them but what the finish made. The file has the nine
    // pages in order.
    ExportState state = makeFinishState(PdfStandard::None);
    // `draw` sees this variable by reference. A file's pages count from 0 to 2, and adding `first`
    // gives the page of the whole: the second page of the third file is 6 + 1 = 7, with "Spot 7"
    // and "Page 7" on it.
    int first = 0;
    const auto draw = [&](QPainter& painter, int page) {
        fillColor(painter, state, spot(QStringLiteral("Spot %1").arg(first + page), 0.5, { 0, 1, 1, 0 }),
            QRectF(20, 5, 10, 10));
        // Drawn text makes the writer embed a font subset, and as the files are painted
        // separately, each brings its own.
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(QPointF(10, 60), QStringLiteral("Page %1").arg(first + page));
    };
    std::vector<QByteArray> painted;
    for (first = 0; first < 9; first += 3)
        painted.push_back(paintPages(3, draw));
    // readPaintedFiles empties the arrays it is given, as checked below, so the files are copied
    // first for the finishes that get them whole.
    const std::vector<QByteArray> files = painted;

    // Handed over waiting in a spill rather than in memory, the files make the same file.
    QString error;
    const QByteArray fromMemory = finishPdf(files, finishInput(state, 9), &error, nullptr);
    ASSERT_FALSE(fromMemory.isEmpty()) << qPrintable(error);
    FinishInput spilledInput = finishInput(state, 9);
    const auto spill = StreamSpill::create();
    ASSERT_TRUE(spill);
    // The handles are stored in the order of the files, which is the order of their pages.
    for (const QByteArray& file : files)
        spilledInput.spilledPainted.push_back(spill->store(file).value());
    // The vector still has one entry per file, but the entries are empty: the bytes are to come
    // from the spill alone.
    EXPECT_EQ(finishPdf(std::vector<QByteArray>(files.size()), spilledInput, &error, nullptr), fromMemory);

    // The same work is now done pass by pass, because only between the passes can be seen which
    // objects the document holds in memory.
    Finisher finisher(finishInput(state, 9));
    ASSERT_TRUE(finisher.readPaintedFiles(painted)) << qPrintable(finisher.errorText());
    for (const QByteArray& file : painted)
        EXPECT_TRUE(file.isNull());
    Document& doc = finisher.document();
    // Objects made from here on get this number or a higher one. After the finish that tells the
    // finisher's own objects from those read out of the painted files.
    const int firstMade = doc.nextNumber;
    EXPECT_EQ(doc.objects.size(), 1u); // the page tree, given its kids
    ASSERT_TRUE(finisher.finishDocument()) << qPrintable(finisher.errorText());
    for (const auto& entry : doc.objects)
        EXPECT_GE(entry.first, firstMade);

    const FinishedFile file(doc.writeFreeingObjects("1.6", 0, "0123456789abcdef", "0123456789abcdef"));
    EXPECT_TRUE(checkPdf(file.bytes, PdfStandard::None).issues.isEmpty());
    ASSERT_EQ(file.doc.pages().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // Spots are numbered as they are first used, and the pages were painted in order, so page
        // i names spot space i. That checks the page order along with the resource. The text
        // operators show that content from all three files arrived.
        EXPECT_TRUE(file.resource(i, "ColorSpace", resourceName(kSpotSpacePrefix, i))) << i;
        EXPECT_TRUE(file.content(i).contains(" Tj") || file.content(i).contains(" TJ")) << i;
    }
}

TEST(FinisherTest, FrozenObjectsThatCannotBeReadBackFailTheFinish)
{
    // The objects of the painted files are frozen into a spill that gives nothing back: every step
    // would find them missing, and the file would lack them; the finish fails instead, whole or in
    // parts.
    ExportState state = makeFinishState(PdfStandard::None);
    const auto draw = [&](QPainter& painter, int page) {
        fillColor(painter, state, spot(QStringLiteral("Spot %1").arg(page), 0.5, { 0, 1, 1, 0 }), QRectF(20, 5, 10, 10));
    };
    // The files are painted before spills are made unreadable, so the painting itself is not
    // touched by it.
    const std::vector<QByteArray> files { paintPages(2, draw), paintPages(2, draw) };
    const QString message = QStringLiteral("The finished pages cannot be read back from their temporary file.");
    for (const bool inParts : { false, true }) {
        SCOPED_TRACE(inParts);
        std::optional<Finisher> finisher;
        // The finisher has to be built inside the callback, since only spills made there are
        // unreadable. The optional lets it live on after the callback for the finish below.
        ASSERT_TRUE(qv::test::makeNewSpillsUnreadable([&] { finisher.emplace(finishInput(state, 4)); }));
        QString error;
        // The sink for the parts accepts all it is given, so a failure here cannot come from
        // writing. Both ways of finishing have to end with the same message.
        if (inParts)
            EXPECT_FALSE(finisher->finishTo(files, [](const QByteArray&) { return true; }, nullptr, &error, nullptr));
        else
            EXPECT_TRUE(finisher->finish(files, &error, nullptr).isEmpty());
        EXPECT_EQ(error, message);
    }
}

TEST(FinisherTest, PagesFinishedWhilePaintingShareWhatTheyNameWhenItIsTheSame)
{
    // Most pages of a book name the same resources: they share one record of them, which a page that
    // names others does not.
    ExportState state = makeFinishState(PdfStandard::None);
    PaintedPages pages(2);
    paintPages(4, [&](QPainter& painter, int page) {
        // Pages 0 and 1 are plain black, page 2 uses a spot, and page 3 is black again but
        // overprints. Only the first two need the same resources.
        fillColor(painter, state, page == 2 ? spot(QStringLiteral("Other"), 1, { 0, 1, 0, 0 }) : cmyk(0, 0, 0, 1),
            QRectF(5, 5, 10, 10), page == 3);
    }, kMedia, [&](QPainter& painter) {
        QByteArray content;
        // The content is taken before it is handed on, and an ASSERT in this callback ends the
        // callback only. The size check after the painting notices a page that was not added.
        ASSERT_TRUE(takePaintedPageContent(painter, &content));
        pages.add(std::move(content), contentTables(state));
    });
    const std::vector<PaintedPage> finished = pages.take();
    ASSERT_EQ(finished.size(), 4u);
    // The records are followed through pointers further down, so a page without one ends the test
    // here.
    for (const PaintedPage& page : finished)
        ASSERT_TRUE(page.finished && page.use);
    // Pointers are compared, not contents: the two pages have to hold the very same record, not
    // two equal ones.
    EXPECT_EQ(finished[0].use, finished[1].use);
    EXPECT_NE(finished[2].use, finished[0].use);
    // "Other" is the first spot of this state, so it has index 0.
    EXPECT_EQ(finished[2].use->spots, std::set<int> { 0 });
    EXPECT_NE(finished[3].use, finished[0].use); // overprinting
    EXPECT_FALSE(finished[3].use->overprintKeys.empty());
}

TEST(FinisherTest, ContentTakenFromTheWriterFinishesAsContentLeftInIt)
{
    // The export takes each page's content out of Qt's writer before the writer compresses it and
    // hands it to the finisher beside the painted file, as it was painted or finished while the next
    // pages are painted: the file must come out byte for byte as from the painted file alone, and
    // the taken pages must be missing from the painted file. A page that paints with a pattern is
    // left to the finish, which alone knows its paint; one that only names it (the next page starts
    // with the brush the last one ended with) is not.
    ExportState state = makeFinishState(PdfStandard::None);
    // Switched between runs and read by `draw`, so the same drawing can go into the writer's own
    // buffer or into the appending one.
    bool appending = false; // the pages painted into the export's own page buffer
    const auto draw = [&](QPainter& painter, int page) {
        if (appending)
            useAppendingPageBuffer(painter);
        fillColor(painter, state, cmyk(0, 0, 0, 1), QRectF(5, 5, 10, 10));
        fillColor(painter, state, spot(QStringLiteral("Spot %1").arg(page), 0.5, { 0, 1, 1, 0 }),
            QRectF(20, 5, 10, 10), page == 3);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(QPointF(10, 60), QStringLiteral("Page %1").arg(page));
        if (page == 2) {
            QLinearGradient gradient(10, 0, 90, 0);
            // The stops are markers like the fills, so their real colours are settled only when
            // the finisher recolours the shading. That is why this page cannot be completed while
            // painting.
            gradient.setColorAt(0, markerColor(colorMarker, state.colorIndexOf(cmyk(1, 0, 0, 0), true), 1));
            gradient.setColorAt(1, markerColor(colorMarker, state.colorIndexOf(cmyk(0, 1, 0, 0), true), 1));
            painter.fillRect(QRectF(10, 80, 80, 20), gradient);
        }
    };
    constexpr int kPages = 5;
    // The measure for all variants below: the file as finished when the content stays where the
    // writer put it.
    const QByteArray whole = paintPages(kPages, draw);
    // Only contentStart is set and the page is not marked finished, so the finisher treats the
    // content as painted and still has to replace its markers.
    const auto leftToTheFinish = [](const QByteArray& start) {
        PaintedPage page;
        page.contentStart = start;
        return page;
    };

    std::vector<QByteArray> taken;
    // emplace_back returns the new empty array, which is filled directly with the content of the
    // page just painted.
    const QByteArray painted = paintPages(kPages, draw, kMedia,
        [&](QPainter& painter) { EXPECT_TRUE(takePaintedPageContent(painter, &taken.emplace_back())); });
    ASSERT_EQ(taken.size(), size_t(kPages));
    const FinishedFile paintedFile(painted);
    for (int i = 0; i < kPages; ++i) {
        EXPECT_TRUE(taken[size_t(i)].contains(" Tj")) << i;
        EXPECT_FALSE(paintedFile.content(i).contains(" Tj")) << i;
        // What stays behind is the closing the writer adds when it ends a page, and nothing else.
        // The finisher relies on that when it joins the taken content with the rest.
        EXPECT_EQ(paintedFile.content(i), kWriterPageClosing) << i;
    }

    QString error;
    const QByteArray expected = finishPdf(whole, finishInput(state, kPages), &error, nullptr);
    ASSERT_FALSE(expected.isEmpty()) << qPrintable(error);
    for (const int pagesInFlight : { 1, 0 }) {
        FinishInput input = finishInput(state, kPages);
        input.pagesInFlight = pagesInFlight;
        for (const QByteArray& start : taken)
            input.paintedPages.push_back(leftToTheFinish(start));
        EXPECT_EQ(finishPdf(painted, input, &error, nullptr), expected) << pagesInFlight;
    }
    // Two set-ups: one page in flight with the writer's own buffer and streams kept in memory,
    // then three in flight with the appending buffer and streams kept in a spill.
    for (const size_t pagesInFlight : { 1, 3 }) {
        appending = pagesInFlight == 3;
        // Finished streams that wait in a spill, and a file handed over in parts, make the same bytes.
        const bool spilling = pagesInFlight == 3;
        PaintedPages pages(pagesInFlight, spilling ? StreamSpill::create() : nullptr);
        std::shared_ptr<const ContentTables> tables;
        const QByteArray paintedAgain = paintPages(kPages, draw, kMedia, [&](QPainter& painter) {
            QByteArray content;
            ASSERT_TRUE(takePaintedPageContent(painter, &content));
            // The tables are asked for after the page is painted, when the state knows all colours
            // the page names. The tables of the page before are passed along as the starting
            // point.
            tables = contentTables(state, tables);
            pages.add(std::move(content), tables);
        });
        FinishInput input = finishInput(state, kPages);
        input.paintedPages = pages.take();
        ASSERT_EQ(input.paintedPages.size(), size_t(kPages));
        for (int i = 0; i < kPages; ++i) {
            const PaintedPage& page = input.paintedPages[size_t(i)];
            // Page 2 paints with the gradient and is left to the finish. The others are complete,
            // page 3 included, which only names the pattern.
            EXPECT_EQ(page.finished, i != 2) << i;
            // A finished stream is in one place, the spill or memory. Page 2 has it in neither, as
            // it has no finished stream yet.
            EXPECT_EQ(page.spilled.spill != nullptr, spilling && i != 2) << i;
            EXPECT_EQ(page.stream.isEmpty(), spilling || i == 2) << i;
        }
        EXPECT_EQ(finishPdf(paintedAgain, input, &error, nullptr), expected) << pagesInFlight;
        QByteArray parts;
        qint64 size = 0;
        // The sink reports success as long as something was appended, and `size` must match the
        // whole file, as the caller has no array to measure.
        EXPECT_TRUE(finishPdfTo(
            { paintedAgain }, input, [&](const QByteArray& part) { return !parts.append(part).isEmpty(); }, &size,
            &error, nullptr));
        EXPECT_EQ(parts, expected) << pagesInFlight;
        EXPECT_EQ(size, expected.size());

        // Pages finished while painting with a file whose pages hold all their content, or whose
        // content names an unknown colour, fail as the finish of their content would.
        FinishInput mismatched = finishInput(state, kPages);
        // `whole` still has the content in its pages, so it would be there twice. The finisher
        // notices because such a page does not consist of the writer's closing alone.
        mismatched.paintedPages = input.paintedPages;
        EXPECT_TRUE(finishPdf(whole, mismatched, &error, nullptr).isEmpty());
        EXPECT_EQ(error, QStringLiteral("Internal error: a painted page does not end as the PDF writer ends pages."));
    }
    {
        PaintedPages pages;
        const QByteArray broken = paintPages(2, [&](QPainter& painter, int page) {
            // Index 0 is a colour the state already has, 9999 is none. The first page is fine and
            // only the second fails; the failure is kept with the page and surfaces when the file
            // is finished.
            paintMarker(&painter, QRectF(5, 5, 10, 10), page == 1 ? 9999 : 0, colorMarker);
        }, kMedia, [&](QPainter& painter) {
            QByteArray content;
            ASSERT_TRUE(takePaintedPageContent(painter, &content));
            pages.add(std::move(content), contentTables(state));
        });
        FinishInput input = finishInput(state, 2);
        input.paintedPages = pages.take();
        EXPECT_TRUE(finishPdf(broken, input, &error, nullptr).isEmpty());
        EXPECT_EQ(error, QStringLiteral("Internal error: an unknown color reached the PDF."));
    }

    FinishInput input = finishInput(state, kPages);
    // The loop stops one short, giving contents for four of the five pages. The finisher must not
    // guess which page lacks its content.
    for (size_t i = 0; i + 1 < taken.size(); ++i)
        input.paintedPages.push_back(leftToTheFinish(taken[i]));
    EXPECT_TRUE(finishPdf(painted, input, &error, nullptr).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Internal error: the painted content does not match the pages."));

    // A painter on anything but Qt's PDF writer has nothing to take.
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter onImage(&image);
    QByteArray none;
    EXPECT_FALSE(takePaintedPageContent(onImage, &none));
}

namespace {

/// A page of the spot "Deep Red" at half strength, a Multiply group at half opacity and a placed image.
struct MixedPage
{
    explicit MixedPage(PdfStandard standard)
        : state(makeFinishState(standard))
    {
        QImage photo(80, 60, QImage::Format_RGB32);
        // The factors keep the channels within a byte: the largest are 79 * 3 = 237 and 59 * 4 =
        // 236.
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 3, y * 4, 128));
        }
        const int image = state.addImage(photo, 72, "photo");
        // An image is registered first and then a placement of it; the marker on the page carries
        // the index of the placement, not of the image.
        const int placement = state.addPlacement(image, 0);
        // The content of the group is a PDF of its own, painted against the same state. Its colour
        // markers can therefore be looked up in the same tables as those of the page.
        const QByteArray groupPdf = paintPages(
            1, [&](QPainter& p, int) { fillColor(p, state, cmyk(0, 0, 1, 0), QRectF(0, 0, 50, 50)); },
            QSizeF(50, 50));
        // The 0.5 is the opacity and the 1 after it the blend mode, found in the finished file as
        // alpha 0.5 and Multiply.
        const int group = state.addGroup({ groupPdf, QSizeF(50, 50), 0.5, 1, {}, false });
        painted = paintPages(1, [&](QPainter& p, int) {
            fillColor(
                p, state, spot(QStringLiteral("Deep Red"), 0.5, { 0, 1, 1, 0.2 }), QRectF(10, 10, 40, 40));
            // The group covers the spot rectangle from 30 to 50 in both directions, so there is
            // something beneath it to blend with.
            paintMarker(&p, QRectF(30, 30, 50, 50), group, groupMarker);
            paintMarker(&p, QRectF(10, 60, 80, 50), placement, imageMarker);
        });
    }

    // Kept together with `painted`, because the markers in those bytes are indexes into the tables
    // of this state; the finish needs both.
    ExportState state;
    QByteArray painted;
};

} // namespace

TEST(FinisherTest, SpotsGroupsAndImagesBecomeTheirObjects)
{
    MixedPage page(PdfStandard::PdfX4);
    QString error;
    const QByteArray pdf = finishPdf(page.painted, finishInput(page.state, 1, 3), &error, nullptr);
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    checkWithOracles(pdf, QStringLiteral("finisher-spot-group-image.pdf"), 3);
    const FinishedFile file(pdf);

    EXPECT_TRUE(pdf.contains("/Separation /Deep#20Red /DeviceCMYK"));
    const Value* separation = file.resource(0, "ColorSpace", "QvS0");
    // A Separation space is an array of four: its kind, the ink name, the alternate space and the
    // function that turns a tint into the alternate.
    ASSERT_TRUE(separation && separation->items.size() == 4);
    const Value& tint = *file.doc.resolve(&separation->items[3]);
    // Type 2 interpolates between C0 and C1. C1 is the colour at full tint, so it must be the
    // alternate itself, while the half strength stays in the content as the operand of scn.
    EXPECT_EQ(tint.get("FunctionType")->text, "2");
    QList<double> c1;
    for (const Value& v : tint.get("C1")->items)
        c1.append(v.text.toDouble());
    EXPECT_EQ(c1, (QList<double> { 0, 1, 1, 0.2 }));
    EXPECT_TRUE(file.content(0).contains("/QvS0 cs 0.5 scn"));

    const Value* form = file.resource(0, "XObject", "QvFm0");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->get("Subtype")->isName("Form"));
    EXPECT_TRUE(file.doc.lookup(*form, "Group")->get("S")->isName("Transparency"));
    const Value* transparency = file.resource(0, "ExtGState", "QvT16001");
    ASSERT_TRUE(transparency);
    // CA is the alpha of strokes and ca that of fills. The group has one opacity, so both carry
    // it.
    EXPECT_EQ(transparency->get("CA")->text, "0.5");
    EXPECT_EQ(transparency->get("ca")->text, "0.5");
    EXPECT_TRUE(transparency->get("BM")->isName("Multiply"));

    const Value* image = file.resource(0, "XObject", "QvIm0");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get("Width")->text, "80");
    // The photo is RGB, yet plain DeviceRGB must not appear in the file, whose output intent is
    // CMYK. The tool's listing below shows the profile in its stead.
    EXPECT_FALSE(pdf.contains("DeviceRGB"));

    qv::test::PdfToolFolder tools;
    QByteArray list;
    ASSERT_EQ(tools.imageList(pdf, &list), 0);
    // Under PDF/X-4 RGB images keep their profile.
    EXPECT_TRUE(list.contains("image      80    60  icc     3   8  jpeg")) << list.constData();
}

TEST(FinisherTest, PdfX1aRefusesTransparencyGroups)
{
    // The very page that PDF/X-4 takes in the test before. Under PDF/X-1a transparent areas are to
    // be turned into images before the finish, so a group that gets this far is reported as an
    // internal error.
    MixedPage page(PdfStandard::PdfX1a2001);
    QString error;
    EXPECT_TRUE(finishPdf(page.painted, finishInput(page.state, 1, 1), &error, nullptr).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Internal error: a transparency group reached a PDF/X-1a page."));
}

TEST(FinisherTest, RepairsMendPatternSpacesFontNamesTabsAndOpaqueStates)
{
    ExportState state = makeFinishState(PdfStandard::PdfX1a2003);
    // With no pages in the input, nothing is read or written here: the objects are added to the
    // finisher's document by hand and a single pass is run over them.
    FinishInput input = finishInput(state, 0, 2);
    Finisher finisher(input);
    Document& doc = finisher.document();
    // The map has <0009>, the tab, both as a destination and as a source code, in single entries,
    // ranges and arrays. Only a replacement that tells the two apart passes.
    const QByteArray cmap
        = "2 beginbfchar\n<0003> <0009>\n<0004> <0041>\nendbfchar\n"
          "2 beginbfrange\n<0009> <0009> <0041>\n<0010> <0011> [<0009> <0042>]\nendbfrange\n";
    const int toUnicode = doc.add(Value::dictionary(), cmap, true);
    Value descriptor = Value::dictionary();
    descriptor.set("Type", Value::name("FontDescriptor"));
    descriptor.set("FontName", Value::name("ABCDEF+Sans"));
    descriptor.set("CIDSet", Value::reference(toUnicode));
    const int descriptorNumber = doc.add(descriptor);
    Value descendant = Value::dictionary();
    descendant.set("Type", Value::name("Font"));
    descendant.set("FontDescriptor", Value::reference(descriptorNumber));
    const int descendantNumber = doc.add(descendant);
    Value font = Value::dictionary();
    font.set("Type", Value::name("Font"));
    font.set("Subtype", Value::name("Type0"));
    // The font names "Sans" without a tag while its descriptor has a tagged name; after the repair
    // both have to agree.
    font.set("BaseFont", Value::name("Sans"));
    font.set("DescendantFonts", Value::array({ Value::reference(descendantNumber) }));
    font.set("ToUnicode", Value::reference(toUnicode));
    const int fontNumber = doc.add(font);
    const int pattern = doc.add(Value::array({ Value::name("Pattern"), Value::name("DeviceRGB") }));
    Value gs = Value::dictionary();
    gs.set("Type", Value::name("ExtGState"));
    // An alpha of 1, a soft mask of None and a false AIS have no effect and can go under PDF/X-1a.
    // The stroke alpha of 0.5 does have one.
    gs.set("ca", Value::number(1));
    gs.set("CA", Value::number(0.5));
    gs.set("SMask", Value::name("None"));
    gs.set("AIS", Value::boolean(false));
    const int gsNumber = doc.add(gs);

    finisher.rewriteFontsAndStates();
    // The space beneath a pattern space is changed from DeviceRGB to DeviceGray, so it no longer
    // names device RGB.
    EXPECT_TRUE(doc.object(pattern)->value.items[1].isName("DeviceGray"));
    // The objects below the font are numbered after it, in the order it names them.
    const Value& fontAfter = doc.object(fontNumber)->value;
    // Map, descriptor and descendant were added in this order. The font names the descendant first
    // and the map second, so these take over the first two of the numbers: the old number of the
    // map now means the descendant, and that of the descriptor the map.
    EXPECT_EQ(fontAfter.get("DescendantFonts")->items[0].objectNumber, toUnicode);
    EXPECT_EQ(fontAfter.get("ToUnicode")->objectNumber, descriptorNumber);
    const Value& descriptorAfter
        = *doc.lookup(*doc.resolve(&fontAfter.get("DescendantFonts")->items[0]), "FontDescriptor");
    EXPECT_EQ(descriptorAfter.get("CIDSet"), nullptr);
    // The subset keeps its name under a tag of its own font program, which the font names too.
    const QByteArray subset = descriptorAfter.get("FontName")->text;
    // A subset tag is six letters and a plus sign, which with "Sans" makes 11 characters.
    EXPECT_TRUE(subset.endsWith("+Sans") && subset.size() == 11 && subset != "ABCDEF+Sans")
        << subset.constData();
    EXPECT_EQ(fontAfter.get("BaseFont")->text, subset);
    const Value& gsAfter = doc.object(gsNumber)->value;
    EXPECT_EQ(gsAfter.get("ca"), nullptr);
    EXPECT_EQ(gsAfter.get("CA")->text, "0.5"); // real transparency stays for the self-check to find
    EXPECT_EQ(gsAfter.get("SMask"), nullptr);
    EXPECT_EQ(gsAfter.get("AIS"), nullptr);
    QByteArray fixed;
    // The map is looked up through the font, as its old number now belongs to another object.
    ASSERT_TRUE(doc.decodedStream(*doc.object(fontAfter.get("ToUnicode")->objectNumber), fixed));
    // Destinations only: the source codes <0009> of the range stay.
    EXPECT_EQ(fixed,
        QByteArray("2 beginbfchar\n<0003> <0020>\n<0004> <0041>\nendbfchar\n"
                   "2 beginbfrange\n<0009> <0009> <0041>\n<0010> <0011> [<0020> <0042>]\nendbfrange\n"));
}

TEST(FinisherTest, GraphicsStatesAreTakenInOnlyUnderPdfX1aAndOtherPatternSpacesNever)
{
    // A painted file of one page whose resources name a CMYK pattern space and an opaque graphics
    // state: read, both wait frozen, and one the repairs leave alone is never taken in.
    Document file;
    const int cmykPattern = file.add(Value::array({ Value::name("Pattern"), Value::name("DeviceCMYK") }));
    Value gs = Value::dictionary();
    gs.set("Type", Value::name("ExtGState"));
    gs.set("ca", Value::number(1));
    gs.set("AIS", Value::boolean(false));
    const int gsNumber = file.add(gs);
    Value resources = Value::dictionary();
    Value spaces = Value::dictionary();
    spaces.set("P", Value::reference(cmykPattern));
    Value states = Value::dictionary();
    states.set("G", Value::reference(gsNumber));
    resources.set("ColorSpace", spaces);
    resources.set("ExtGState", states);
    Value page = Value::dictionary();
    page.set("Type", Value::name("Page"));
    page.set("Resources", resources);
    const int pageNumber = file.add(page);
    Value tree = Value::dictionary();
    tree.set("Type", Value::name("Pages"));
    tree.set("Kids", Value::array({ Value::reference(pageNumber) }));
    tree.set("Count", Value::integer(1));
    Value catalog = Value::dictionary();
    catalog.set("Type", Value::name("Catalog"));
    catalog.set("Pages", Value::reference(file.add(tree)));
    file.trailer = Value::dictionary();
    file.trailer.set("Root", Value::reference(file.add(catalog)));
    // Writing the hand-made objects turns them into bytes that readPaintedFiles takes like a file
    // from the PDF writer.
    const QByteArray paintedFile = file.write("1.4", 0, {}, {});
    ASSERT_FALSE(paintedFile.isEmpty());

    for (const PdfStandard standard : { PdfStandard::None, PdfStandard::PdfX1a2001, PdfStandard::PdfX4 }) {
        SCOPED_TRACE(int(standard));
        ExportState state = makeFinishState(standard);
        Finisher finisher(finishInput(state, 0, int(standard)));
        // Made anew for each standard, since reading empties the array it is given.
        std::vector<QByteArray> painted { paintedFile };
        ASSERT_TRUE(finisher.readPaintedFiles(painted)) << qPrintable(finisher.errorText());
        Document& doc = finisher.document();
        // Found by their values: the writer numbers the objects anew.
        int pattern = kNoObject;
        int opaque = kNoObject;
        // The objects are looked at through a const document, which leaves them frozen, as the
        // count of 0 after the loop confirms. The pattern space is recognised as the one object
        // that is an array itself, the state by its type.
        for (int n = 1; n < doc.nextNumber; ++n) {
            const IndirectObject* object = std::as_const(doc).object(n);
            const Value* type = object ? object->value.get("Type") : nullptr;
            if (object && object->value.kind == Value::Array)
                pattern = n;
            else if (type && type->isName("ExtGState"))
                opaque = n;
        }
        ASSERT_NE(pattern, kNoObject);
        ASSERT_NE(opaque, kNoObject);
        ASSERT_EQ(doc.objects.count(pattern), 0u);

        finisher.rewriteFontsAndStates();
        // A CMYK pattern space needs no repair. It may be looked at, but it must not be taken into
        // memory for that.
        EXPECT_EQ(doc.objects.count(pattern), 0u);
        EXPECT_TRUE(std::as_const(doc).object(pattern)->value.items[1].isName("DeviceCMYK"));
        // What the X-1a repairs take out of the state is checked by the repairs' own test.
        EXPECT_EQ(doc.objects.count(opaque), standard == PdfStandard::PdfX1a2001 ? 1u : 0u);
    }
}

TEST(FinisherTest, UnicodeMapsNameTheLettersOfLigaturesAndASpaceForTabs)
{
    const struct
    {
        const char* cmap;
        // Null where the map has to come back unchanged.
        const char* mended;
    } cases[] = {
        // Alone, in an array and as a range of one code.
        { "1 beginbfchar\n<0005> <FB01>\nendbfchar\n", "1 beginbfchar\n<0005> <00660069>\nendbfchar\n" },
        { "1 beginbfrange\n<0001> <0003> [<0054> <FB00> <FB04>]\nendbfrange\n",
            "1 beginbfrange\n<0001> <0003> [<0054> <00660066> <00660066006C>]\nendbfrange\n" },
        { "1 beginbfrange\n<0007> <0007> <FEFB>\nendbfrange\n",
            "1 beginbfrange\n<0007> <0007> <06440627>\nendbfrange\n" },
        // A run of codes from one destination is spelt out once one of its codes changes, also a
        // tab in its middle; the source codes stay.
        { "1 beginbfrange\n<0010> <0012> <FB00>\nendbfrange\n",
            "1 beginbfrange\n<0010> <0012> [<00660066> <00660069> <0066006C>]\nendbfrange\n" },
        { "1 beginbfrange\n<0009> <000B> <0008>\nendbfrange\n",
            "1 beginbfrange\n<0009> <000B> [<0008> <0020> <000A>]\nendbfrange\n" },
        // Letters, the ligature-like letters of languages (oe, the Thai sara am), presentation
        // forms of marks and characters beyond one unit stay.
        { "1 beginbfrange\n<0001> <0004> <0041>\nendbfrange\n", nullptr },
        { "2 beginbfchar\n<0001> <0153>\n<0002> <0E33>\nendbfchar\n", nullptr },
        { "2 beginbfchar\n<0001> <FC5E>\n<0002> <D835DC00>\nendbfchar\n", nullptr },
        { "1 beginbfchar\n<FB01> <0041>\nendbfchar\n", nullptr },
    };
    for (const auto& c : cases) {
        const QByteArray cmap(c.cmap);
        // Destinations are UTF-16 units in hex, so a mended one can be longer than the old: <FB01>
        // becomes <00660069>, f and i. In the range from <0010> to <0012> the start <FB00> stands
        // for FB00, FB01 and FB02, which no longer count up once spelt out, so the range becomes a
        // list. <D835DC00> is one character in two units and must not be taken for two.
        EXPECT_EQ(mendedToUnicodeMap(cmap), c.mended ? QByteArray(c.mended) : cmap) << c.cmap;
    }
}

TEST(FinisherTest, UnicodeMapsNameWhatTheExportSetAGlyphForOverTheFontsOwnMap)
{
    // The characters of ligatures no character maps to (Th, ft of Linux Libertine O, whose map
    // names private-use characters) replace what the map says, alone, in arrays and in runs of
    // codes, and are added before the end where the map says nothing of a code.
    const std::map<quint16, QString> texts
        = { { 2, QStringLiteral("ft") }, { 3, QStringLiteral("Th") }, { 5, QStringLiteral("ft") }, { 9, QStringLiteral("tt") } };
    const struct
    {
        const char* cmap;
        // What the result has to start with; for the map that ends in endcmap, the whole result.
        const char* mended;
    } cases[] = {
        { "1 beginbfchar\n<0002> <E039>\nendbfchar\n", "1 beginbfchar\n<0002> <00660074>\nendbfchar\n" },
        { "1 beginbfrange\n<0001> <0003> [<0041> <E039> <E049>]\nendbfrange\n",
            "1 beginbfrange\n<0001> <0003> [<0041> <00660074> <00540068>]\nendbfrange\n" },
        { "1 beginbfrange\n<0004> <0006> <0041>\nendbfrange\n",
            "1 beginbfrange\n<0004> <0006> [<0041> <00660074> <0043>]\nendbfrange\n" },
        { "1 beginbfchar\n<0001> <0041>\nendbfchar\nendcmap\n",
            "1 beginbfchar\n<0001> <0041>\nendbfchar\n4 beginbfchar\n<0002> <00660074>\n<0003> <00540068>\n"
            "<0005> <00660074>\n<0009> <00740074>\nendbfchar\nendcmap\n" },
    };
    for (const auto& c : cases) {
        const QByteArray mended = mendedToUnicodeMap(QByteArray(c.cmap), texts);
        // Codes with a set text that the map does not mention are added as further entries. The
        // first map knows only code 2, so 3, 5 and 9 follow behind what is listed; there only the
        // start is compared. With endcmap the place of the addition is fixed, and the full text is
        // checked, including the count of 4.
        if (QByteArray(c.cmap).contains("endcmap"))
            EXPECT_EQ(mended, QByteArray(c.mended)) << c.cmap;
        else
            EXPECT_TRUE(mended.startsWith(QByteArray(c.mended))) << c.cmap << "\n" << mended.constData();
    }
}

TEST(FinisherTest, LinksAndOutlinesPointIntoTheFile)
{
    ExportState state = makeFinishState(PdfStandard::None);
    const QByteArray painted = paintPages(2, [](QPainter&, int) {});
    FinishInput input = finishInput(state, 2);
    // A link is a page, a rectangle, an address and a target page, with -1 for no target page. Two
    // of the five can be written: the first and the last.
    input.links = {
        { 0, QRectF(10, 10, 20, 5), QStringLiteral("https://example.org/a"), -1 },
        { 2, QRectF(10, 10, 20, 5), QStringLiteral("https://example.org/off"), -1 }, // no such page
        { 0, QRectF(10, 10, 0, 5), QStringLiteral("https://example.org/flat"), -1 }, // no area
        { 1, QRectF(10, 10, 20, 5), QString(), -1 }, // nowhere to go
        { 0, QRectF(10, 30, 20, 5), QStringLiteral("https://example.org/b"), 1 }, // the page wins
    };
    // An entry is a title, its level from 1, its page and the y from the top of that page. The -5
    // and 500 lie outside the 120-point page on purpose.
    input.outlines = { { QStringLiteral("One"), 1, 0, 0 }, { QStringLiteral("One.a"), 2, 0, 50 },
        { QStringLiteral("One.b"), 2, 1, -5 }, { QStringLiteral("Two"), 1, 1, 500 } };
    input.showBookmarksPanel = true;
    QString error;
    const QByteArray pdf = finishPdf(painted, input, &error, nullptr);
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    checkWithOracles(pdf, QStringLiteral("finisher-links-outlines.pdf"));
    const FinishedFile file(pdf);

    const Value* annots = file.page(0).get("Annots");
    ASSERT_TRUE(annots && annots->items.size() == 2);
    EXPECT_EQ(file.page(1).get("Annots"), nullptr);
    const Value& first = *file.doc.resolve(&annots->items[0]);
    EXPECT_EQ(file.doc.lookup(first, "A")->get("URI")->text, "https://example.org/a");
    const Value& second = *file.doc.resolve(&annots->items[1]);
    // With an address and a target page both given, the link gets a destination and no action.
    EXPECT_EQ(second.get("A"), nullptr);
    EXPECT_EQ(second.get("Dest")->items[0].objectNumber, file.doc.pages()[1]);
    EXPECT_EQ(second.get("Dest")->items[3].text, "120"); // the top of the 120-point page

    const Value& catalog = file.catalog();
    EXPECT_TRUE(catalog.get("PageMode")->isName("UseOutlines"));
    const Value& root = *file.doc.lookup(catalog, "Outlines");
    // Count covers all entries that show when the outline is open, not only the top level: two at
    // the top and two below "One".
    EXPECT_EQ(root.get("Count")->text, "4");
    const Value& one = *file.doc.lookup(root, "First");
    EXPECT_EQ(one.get("Title")->toText(), QStringLiteral("One"));
    EXPECT_EQ(one.get("Count")->text, "2");
    EXPECT_EQ(one.get("Prev"), nullptr);
    const Value& two = *file.doc.lookup(one, "Next");
    EXPECT_EQ(two.get("Title")->toText(), QStringLiteral("Two"));
    // An y of 500 would come out as 120 - 500 = -380, so it is held at the lower edge, 0. In the
    // same way the -5 of "One.b" ends at 120 instead of 125.
    EXPECT_EQ(two.get("Dest")->items[3].text, "0"); // below the page: its bottom
    const Value& oneB = *file.doc.lookup(one, "Last");
    EXPECT_EQ(oneB.get("Dest")->items[3].text, "120"); // above the page: its top
    EXPECT_EQ(file.doc.lookup(oneB, "Prev")->get("Title")->toText(), QStringLiteral("One.a"));

    // Under a standard no annotations; without a fitting entry no outline and no outline panel.
    FinishInput x4 = finishInput(state, 2, 3);
    x4.links = input.links;
    // Page index 5 does not exist in a file of two pages, so the only entry is dropped. The panel
    // is still asked for, but with no outline to show it must not be named in the catalog.
    x4.outlines = { { QStringLiteral("Off"), 1, 5, 0 } };
    x4.showBookmarksPanel = true;
    const FinishedFile strict(finishPdf(painted, x4, &error, nullptr));
    EXPECT_EQ(strict.page(0).get("Annots"), nullptr);
    EXPECT_EQ(strict.catalog().get("Outlines"), nullptr);
    EXPECT_EQ(strict.catalog().get("PageMode"), nullptr);
}

TEST(FinisherTest, GradientStopsGetTheirRealColoursAndSpace)
{
    ExportState state = makeFinishState(PdfStandard::None);
    // Tints 0 and 1 of one spot: a gradient between them can stay in the spot's own space, running
    // from 0 to 1.
    const int spotLight = state.colorIndexOf(spot(QStringLiteral("Deep Red"), 0, { 0, 1, 1, 0.2 }), false);
    const int spotFull = state.colorIndexOf(spot(QStringLiteral("Deep Red"), 1, { 0, 1, 1, 0.2 }), false);
    const int cyan = state.colorIndexOf(cmyk(1, 0, 0, 0), false);
    const int yellow = state.colorIndexOf(cmyk(0, 0, 1, 0.1), false);
    // The gradient runs over the width of the rectangle, with one marker at either end; the two
    // indexes are all that tells the finisher which colours are meant.
    const auto gradientFill = [](QPainter& p, const QRectF& rect, int from, int to) {
        QLinearGradient g(rect.topLeft(), rect.topRight());
        g.setColorAt(0, markerColor(colorMarker, from, 1));
        g.setColorAt(1, markerColor(colorMarker, to, 1));
        p.fillRect(rect, g);
    };
    const QByteArray painted = paintPages(1, [&](QPainter& p, int) {
        gradientFill(p, QRectF(10, 10, 80, 20), spotLight, spotFull);
        gradientFill(p, QRectF(10, 40, 80, 20), cyan, yellow);
        gradientFill(p, QRectF(10, 70, 80, 20), spotFull, cyan);
        gradientFill(p, QRectF(10, 95, 80, 20), cyan, spotFull); // a second mixture: one warning
    });
    QString error;
    QStringList warnings;
    const QByteArray pdf = finishPdf(painted, finishInput(state, 1), &error, &warnings);
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    checkWithOracles(pdf, QStringLiteral("finisher-gradients.pdf"));
    EXPECT_EQ(warnings,
        QStringList { QStringLiteral("A gradient mixes a spot color with other colors: it was written in process colors.") });

    const FinishedFile file(pdf);
    QStringList shadings; // space and the stops of each shading's first function
    // The objects are visited by rising number, which follows the order in which the gradients
    // were painted. The indexes used below depend on that.
    for (const auto& [number, object] : file.doc.objects) {
        if (object.value.kind != Value::Dictionary || !object.value.get("ShadingType"))
            continue;
        const Value* space = file.doc.lookup(object.value, "ColorSpace");
        // A process space is a plain name, a spot space an array with the ink name at index 1.
        // Either way the text begins with what identifies the space.
        QString text = space->kind == Value::Name ? QString::fromLatin1(space->text)
                                                  : QString::fromLatin1(space->items.at(1).text);
        const Value* function = file.doc.lookup(object.value, "Function");
        // Where the function is stitched together from parts, the first part stands for it.
        if (const Value* functions = file.doc.lookup(*function, "Functions"))
            function = file.doc.resolve(&functions->items.front());
        for (const char* key : { "C0", "C1" }) {
            QStringList numbers;
            for (const Value& v : file.doc.lookup(*function, key)->items)
                numbers.append(QString::fromLatin1(v.text));
            text += u' ' + numbers.join(u',');
        }
        shadings.append(text);
    }
    ASSERT_EQ(shadings.size(), 4) << qPrintable(shadings.join(u'\n'));
    EXPECT_EQ(shadings[0], QStringLiteral("Deep Red 0 1"));
    EXPECT_EQ(shadings[1], QStringLiteral("DeviceCMYK 1,0,0,0 0,0,1,0.1"));
    // For a mixture of a spot and a process colour only the space is compared, not the numbers of
    // the stops.
    EXPECT_TRUE(shadings[2].startsWith(QStringLiteral("DeviceCMYK "))) << qPrintable(shadings[2]);
}

TEST(FinisherTest, NestingOfAnyDepthIsWrittenAndRefusedWhenReadWithoutExhaustingTheStack)
{
    // Values built in memory are not bounded by the parser's nesting limit: a page that carries one
    // nested 100 000 levels deep goes through the finisher's passes and the writer, and the written
    // file is refused by the readers with a message.
    ExportState state = makeFinishState(PdfStandard::None);
    const QByteArray painted = paintPages(1, [](QPainter&, int) {});
    const FinishInput input = finishInput(state, 1);
    Finisher finisher(input);
    Document& doc = finisher.document();
    QString error;
    // The page is read straight into the finisher's document, so its objects can be reached and
    // changed before the passes run.
    ASSERT_TRUE(readPdfFile(painted, doc, &error, false)) << qPrintable(error);
    constexpr int kLevels = 100000;
    Value deep = Value::reference(doc.add(Value::string("the bottom")));
    for (int i = 0; i < kLevels; ++i) {
        if (i % 2) {
            // The value is moved from level to level. A copy would go through all the levels built
            // so far, at every step anew, and an initializer list would force one.
            std::vector<Value> items;
            items.push_back(std::move(deep));
            deep = Value::array(std::move(items));
        } else {
            Value dictionary = Value::dictionary();
            dictionary.entries.emplace_back("D", std::move(deep));
            deep = std::move(dictionary);
        }
    }
    // Hung on the page, the value belongs to what the file reaches, so the passes and the writer
    // have to go down through it.
    doc.object(doc.pages().front())->value.set("PieceInfo", std::move(deep));
    ASSERT_TRUE(finisher.finishDocument()) << qPrintable(finisher.errorText());
    const QByteArray written = doc.write("1.6", 0, "0123456789abcdef", "0123456789abcdef");
    // Even steps add a dictionary and odd steps an array, which makes 50 000 arrays and at least
    // as many opening brackets.
    EXPECT_GE(written.count('['), kLevels / 2);
    EXPECT_TRUE(written.contains("(the bottom)")); // the reference at the bottom was followed

    // The file just written is now used as a painted file, where the parser's limit applies: it
    // has to end in a message and not in a crash.
    EXPECT_TRUE(finishPdf(written, input, &error, nullptr).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(checkPdf(written, PdfStandard::None).issues.isEmpty());
}

TEST(FinisherTest, OutlinesOfAnyDepthOrBreadthAreCountedInOneSweep)
{
    // Bookmarks each one level below the one before, then as many side by side: the counts come
    // out without a call per level and without searching the siblings of every item.
    constexpr int kEntries = 100000;
    ExportState state = makeFinishState(PdfStandard::None);
    const QByteArray painted = paintPages(1, [](QPainter&, int) {});
    for (const bool nested : { true, false }) {
        SCOPED_TRACE(nested);
        FinishInput input = finishInput(state, 1);
        // Nested, B0 is at level 1, B1 at level 2 and so on to B99999 at level 100 000. Otherwise
        // all are at level 1.
        for (int i = 0; i < kEntries; ++i)
            input.outlines.push_back({ QStringLiteral("B%1").arg(i), nested ? i + 1 : 1, 0, 0 });
        QString error;
        const QByteArray pdf = finishPdf(painted, input, &error, nullptr);
        ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
        EXPECT_EQ(checkPdf(pdf, PdfStandard::None).issues, QStringList());
        const FinishedFile file(pdf);
        const Value& root = *file.doc.lookup(file.catalog(), "Outlines");
        // Both shapes give the same total at the root, since all entries of an open outline are
        // counted.
        EXPECT_EQ(root.get("Count")->text, QByteArray::number(kEntries));
        const Value& first = *file.doc.lookup(root, "First");
        // Nested, B0 has the other 99 999 entries below it. Side by side it has none, and then the
        // key is left out instead of being 0.
        EXPECT_EQ(first.get("Count") ? first.get("Count")->text : QByteArray(),
            nested ? QByteArray::number(kEntries - 1) : QByteArray());
        const Value& last = *file.doc.lookup(root, "Last");
        // In the nested shape B0 is the only entry at the top and so both first and last, without
        // a predecessor.
        EXPECT_EQ(last.get("Title")->toText(), nested ? QStringLiteral("B0") : QStringLiteral("B99999"));
        EXPECT_EQ(file.doc.lookup(last, "Prev") != nullptr, !nested);
    }
}

TEST(FinisherTest, LabAndStitchedGradientsAreRecolouredAndOddShapesLeftAlone)
{
    ExportState state = makeFinishState(PdfStandard::None);
    ColorValue lab;
    lab.space = ColorSpace::lab;
    lab.c = { 60, 40, -20, 0 };
    const int labA = state.colorIndexOf(lab, false);
    lab.c = { 30, -10, 50, 0 };
    const int labB = state.colorIndexOf(lab, false);
    // The part about Lab proves something only if the state keeps the colour as Lab, so the test
    // stops here if it does not.
    ASSERT_EQ(state.colors[size_t(labA)].kind, OutputColor::Lab);
    const int cyan = state.colorIndexOf(cmyk(1, 0, 0, 0), false);
    const int magenta = state.colorIndexOf(cmyk(0, 1, 0, 0), false);
    const int yellow = state.colorIndexOf(cmyk(0, 0, 1, 0), false);
    const int black = state.colorIndexOf(cmyk(0, 0, 0, 1), false);

    // Painted: two Lab colours, and four stops (a stitching function of three).
    const QByteArray painted = paintPages(1, [&](QPainter& p, int) {
        QLinearGradient two(10, 0, 90, 0);
        two.setColorAt(0, markerColor(colorMarker, labA, 1));
        two.setColorAt(1, markerColor(colorMarker, labB, 1));
        p.fillRect(QRectF(10, 10, 80, 20), two);
        QLinearGradient four(10, 0, 90, 0);
        // Four stops make three stretches with a function each, from 0 to 0.3, to 0.6 and to 1.
        four.setColorAt(0, markerColor(colorMarker, cyan, 1));
        four.setColorAt(0.3, markerColor(colorMarker, magenta, 1));
        four.setColorAt(0.6, markerColor(colorMarker, yellow, 1));
        four.setColorAt(1, markerColor(colorMarker, black, 1));
        p.fillRect(QRectF(10, 40, 80, 20), four);
    });
    QString error;
    QStringList warnings;
    const QByteArray pdf = finishPdf(painted, finishInput(state, 1), &error, &warnings);
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
    EXPECT_EQ(warnings, QStringList()); // Lab goes to process colours without a word
    const FinishedFile file(pdf);
    QList<QList<double>> labStops;
    QList<QList<double>> stitchedStops;
    for (const auto& [number, object] : file.doc.objects) {
        if (object.value.kind != Value::Dictionary || !object.value.get("ShadingType"))
            continue;
        EXPECT_TRUE(file.doc.lookup(object.value, "ColorSpace")->isName("DeviceCMYK"));
        const Value* function = file.doc.lookup(object.value, "Function");
        std::vector<const Value*> parts { function };
        if (const Value* functions = file.doc.lookup(*function, "Functions")) {
            parts.clear();
            for (const Value& item : functions->items)
                parts.push_back(file.doc.resolve(&item));
        }
        // Three parts can only be the gradient of four stops; the other one is that of the two Lab
        // colours.
        auto& into = parts.size() == 3 ? stitchedStops : labStops;
        for (const Value* part : parts) {
            for (const char* key : { "C0", "C1" }) {
                QList<double> numbers;
                for (const Value& v : file.doc.lookup(*part, key)->items)
                    numbers.append(v.text.toDouble());
                into.append(numbers);
            }
        }
    }
    // The expected numbers go through the same formatting as those in the file and back, so they
    // are rounded alike and can be compared exactly.
    const auto process = [&](int index) {
        const auto& c = state.colors[size_t(index)].processCmyk;
        QList<double> numbers;
        for (const double v : c)
            numbers.append(QByteArray(formatNumber(v)).toDouble());
        return numbers;
    };
    EXPECT_EQ(labStops, (QList<QList<double>> { process(labA), process(labB) }));
    // The colours in the middle appear twice, as the end of one stretch and as the start of the
    // next.
    EXPECT_EQ(stitchedStops,
        (QList<QList<double>> { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 1, 0 },
            { 0, 0, 0, 1 } }));

    // Built by hand: stitching nested eight levels is followed, nine is not; a first C0 of three
    // numbers leaves the shading as it is, as does a stop that names no colour of the table; only
    // patterns of recoloured shadings are remembered. A gradient left with a marker colour fails the
    // finish, as such a colour in content does.
    const FinishInput handInput = finishInput(state, 0);
    Finisher finisher(handInput);
    Document& doc = finisher.document();
    // Writes a marker as the four ink numbers it has in a PDF, so the hand-made stops look like
    // those of a painted gradient.
    const auto stop = [](int index) {
        const QColor m = markerColor(colorMarker, index, 1);
        return Value::array({ Value::number(m.cyanF()), Value::number(m.magentaF()), Value::number(m.yellowF()),
            Value::number(m.blackF()) });
    };
    const auto type2 = [](Value c0, Value c1) {
        Value f = Value::dictionary();
        f.set("FunctionType", Value::integer(2));
        f.set("C0", std::move(c0));
        f.set("C1", std::move(c1));
        return f;
    };
    // Wraps a plain two-colour function in `levels` stitching functions, adding the inner one as
    // an object of its own each time. With 0 levels the result would be the two-colour function
    // itself.
    const auto nestedIn = [&](int levels) {
        Value function = type2(stop(cyan), stop(magenta));
        for (int i = 0; i < levels; ++i) {
            Value stitch = Value::dictionary();
            stitch.set("FunctionType", Value::integer(3));
            stitch.set("Functions", Value::array({ Value::reference(doc.add(std::move(function))) }));
            function = std::move(stitch);
        }
        return function;
    };
    // The shadings start out in DeviceRGB, so the space tells afterwards which of them were
    // recoloured.
    const auto shading = [&](Value function) {
        Value s = Value::dictionary();
        s.set("ShadingType", Value::integer(2));
        s.set("ColorSpace", Value::name("DeviceRGB"));
        s.set("Function", std::move(function));
        return doc.add(std::move(s));
    };
    const auto pattern = [&](int shadingNumber) {
        Value p = Value::dictionary();
        p.set("PatternType", Value::integer(2));
        p.set("Shading", Value::reference(shadingNumber));
        return doc.add(std::move(p));
    };
    const int eight = shading(nestedIn(8));
    const int nine = shading(nestedIn(9));
    const int three = shading(type2(Value::array({ Value::integer(0), Value::integer(0), Value::integer(0) }), stop(magenta)));
    const int unknown = shading(type2(stop(cyan), stop(9999)));
    // The same three-number shape at both ends, but without a marker: this one may stay as it is
    // without being a failure.
    const int plain = shading(type2(Value::array({ Value::integer(0), Value::integer(0), Value::integer(0) }),
        Value::array({ Value::integer(1), Value::integer(1), Value::integer(1) })));
    const int eightPattern = pattern(eight);
    const int ninePattern = pattern(nine);
    const int threePattern = pattern(three);
    // The pass fails because markers are left in the shadings nested nine deep, with three numbers
    // and with the unknown index. The one nested eight deep is recoloured all the same.
    EXPECT_FALSE(finisher.recolorShadings());
    EXPECT_EQ(
        finisher.errorText(), QStringLiteral("Internal error: an unknown color reached a gradient of the PDF."));
    EXPECT_TRUE(doc.object(eight)->value.get("ColorSpace")->isName("DeviceCMYK"));
    for (const int left : { nine, three, unknown, plain })
        EXPECT_TRUE(doc.object(left)->value.get("ColorSpace")->isName("DeviceRGB")) << left;
    // patternPaint knows a pattern only if its shading was recoloured; for the others null says
    // that their paint is not known.
    EXPECT_NE(finisher.patternPaint(eightPattern), nullptr);
    EXPECT_EQ(finisher.patternPaint(ninePattern), nullptr);
    EXPECT_EQ(finisher.patternPaint(threePattern), nullptr);

    // Without those a gradient of odd shape and no marker colour is no failure.
    Finisher clean(handInput);
    clean.document().add(doc.object(plain)->value);
    EXPECT_TRUE(clean.recolorShadings());
    EXPECT_TRUE(clean.errorText().isEmpty());
}

TEST(FinisherTest, RepairsLeaveOpaqueStatesOutsidePdfX1aAndMapsWithoutTabsAlone)
{
    // No standard, PDF/X-4 and PDF/X-1a:2001 in turn; the alpha of 1 is removed only under the
    // last.
    for (const int standard : { 0, 3, 1 }) {
        SCOPED_TRACE(standard);
        ExportState state = makeFinishState(PdfStandard(standard));
        const FinishInput input = finishInput(state, 0, standard);
        Finisher finisher(input);
        Document& doc = finisher.document();
        Value gs = Value::dictionary();
        gs.set("Type", Value::name("ExtGState"));
        gs.set("ca", Value::number(1));
        gs.set("CA", Value::number(0.5));
        const int gsNumber = doc.add(gs);
        Value map = Value::dictionary();
        map.set("Filter", Value::name("FlateDecode"));
        // The map is stored compressed. Comparing the stored bytes and the filter afterwards shows
        // that a map with nothing to mend is not unpacked and written anew.
        const QByteArray cmap = flateCompress("1 beginbfchar\n<0003> <0041>\nendbfchar\n");
        const int mapNumber = doc.add(map, cmap, true);
        Value font = Value::dictionary();
        font.set("Type", Value::name("Font"));
        font.set("ToUnicode", Value::reference(mapNumber));
        doc.add(font);
        finisher.rewriteFontsAndStates();
        EXPECT_EQ(doc.object(gsNumber)->value.get("ca") != nullptr, standard != 1);
        EXPECT_EQ(doc.object(gsNumber)->value.get("CA")->text, "0.5");
        // The map is the only object below the font, so it still has its number after the font's
        // objects are numbered.
        EXPECT_EQ(doc.object(mapNumber)->stream, cmap);
        EXPECT_TRUE(doc.object(mapNumber)->value.get("Filter")->isName("FlateDecode"));
    }
}

TEST(FinisherTest, ABookmarkAboveTheLevelBeforeItIsItsSibling)
{
    ExportState state = makeFinishState(PdfStandard::None);
    FinishInput input = finishInput(state, 1);
    // The first entry claims level 2 with nothing above it that could be its parent, so it goes to
    // the top level. "Top" then follows it there as its sibling, and the root counts 2.
    input.outlines = { { QStringLiteral("Deep"), 2, 0, 0 }, { QStringLiteral("Top"), 1, 0, 0 } };
    QString error;
    const FinishedFile file(finishPdf(paintPages(1, [](QPainter&, int) {}), input, &error, nullptr));
    const Value& root = *file.doc.lookup(file.catalog(), "Outlines");
    EXPECT_EQ(root.get("Count")->text, "2");
    const Value& first = *file.doc.lookup(root, "First");
    EXPECT_EQ(first.get("Title")->toText(), QStringLiteral("Deep"));
    EXPECT_EQ(first.get("First"), nullptr);
    EXPECT_EQ(file.doc.lookup(first, "Next")->get("Title")->toText(), QStringLiteral("Top"));
}
