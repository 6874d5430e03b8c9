/*
 * Follows an SVG drawing from its first bytes to its pixels: recognising it, unpacking gzip,
 * filtering the XML, then sizing and rendering it. SvgImage::load is checked through the size, the
 * raster and the bytes it keeps, while filterSvg and gunzip are also called directly to compare
 * exact errors and counts. Many tests are tables of a label, an input and an expected outcome,
 * with SCOPED_TRACE naming the row that failed. Depth, element count, attributes and use nesting
 * are tried at the bound and one past it, using the reader's own constants, so a changed limit
 * moves the tests with it.
 */
#include "io/image/SvgDrawing.h"
#include "io/image/SvgFilter.h"

#include "HostileSvg.h"
#include "IoTestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <future>
#include <vector>

namespace {

using qv::io::filterSvg;
using qv::io::gunzip;
using qv::io::looksLikeSvg;
using qv::io::SvgImage;

QByteArray gzip(const QByteArray& data)
{
    // Window bits of 15 plus 16 make zlib write a gzip header and trailer; 15 alone would give a
    // zlib stream, which does not start with 1F 8B.
    return qv::test::zlibCompress(data, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, 15 + 16);
}

/// A gzip stream of `prefix`, `count` copies of `fill` and `suffix`, made without holding the
/// decompressed text in memory.
QByteArray gzipRepeated(const QByteArray& prefix, const QByteArray& fill, int count, const QByteArray& suffix)
{
    // Zeroed so that the allocator fields are null when deflateInit2 reads them, which makes zlib
    // use its own.
    z_stream s {};
    EXPECT_EQ(deflateInit2(&s, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out;
    char buffer[1 << 16];
    // Compresses one piece and appends what comes out. The state stays in `s` between calls, so
    // the pieces form one stream; they must come in order, and only the last may finish it.
    const auto feed = [&](const QByteArray& in, int flush) {
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        s.avail_in = uInt(in.size());
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room. By then it has taken all the input and, with Z_FINISH, written the trailer.
        do {
            s.next_out = reinterpret_cast<Bytef*>(buffer);
            s.avail_out = sizeof buffer;
            deflate(&s, flush);
            out.append(buffer, qsizetype(sizeof buffer - s.avail_out));
        } while (s.avail_out == 0);
    };
    feed(prefix, Z_NO_FLUSH);
    // The same `fill` is passed each time, so memory holds one copy of it plus the compressed
    // output, whatever `count` is.
    for (int i = 0; i < count; ++i)
        feed(fill, Z_NO_FLUSH);
    feed(suffix, Z_FINISH);
    deflateEnd(&s);
    return out;
}

// Puts `body` unescaped into an svg root, so a test can pass broken markup as it stands. The root
// is itself one element and one level of depth, which the limit tests allow for. `size` can hold
// other root attributes too, such as a viewBox.
QByteArray svgWith(const QByteArray& body, const QByteArray& size = "width=\"100\" height=\"50\"")
{
    // Both namespaces are declared so that xlink:href is well formed as well as href. The text
    // ends in the six bytes of </svg>, which SizeCountAndDepthAreBounded cuts off again.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size
        + ">" + body + "</svg>";
}

/// Left half red, right half left empty.
const QByteArray kHalfRed = svgWith("<rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>");

TEST(SvgContentTest, RecognisesDrawingsByTheirStart)
{
    // The comment opening plus kSvgSniffBytes of filler put <svg> wholly past the part that is
    // looked at.
    const QByteArray longComment = "<!--" + QByteArray(qv::io::kSvgSniffBytes, 'x') + "--><svg>";
    // Four bytes of gzip header are enough for a yes, before there is anything to unpack. A gzip
    // stream of something else therefore passes here and is turned down by SvgImage::load, as
    // RefusalsCarryTheirMessage expects.
    const struct
    {
        const char* label;
        QByteArray head;
        bool svg;
    } cases[] = {
        {"bare", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true},
        {"declaration and comment", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<svg>", true},
        {"doctype", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\"><svg>", true},
        {"byte-order mark and blanks", "\xEF\xBB\xBF  \n<svg>", true},
        {"gzip stream of anything", qv::test::bytesOf({0x1F, 0x8B, 0x08, 0x00}), true},
        {"html before svg", "<html><svg>", false},
        {"svg after the sniffed bytes", longComment, false},
        {"no svg", "<?xml version=\"1.0\"?><root/>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(looksLikeSvg(c.head), c.svg);
    }
}

TEST(SvgImageTest, SizesComeFromTheDrawingOrItsViewBox)
{
    QString error;
    const SvgImage viewBoxOnly
        = SvgImage::load(svgWith("<rect width=\"10\" height=\"10\"/>", "viewBox=\"0 0 200 100\""), &error);
    ASSERT_FALSE(viewBoxOnly.isNull()) << error.toStdString();
    // With no width or height on the root, the viewBox gives the size: 0 0 200 100 becomes 200 by
    // 100. The 10 by 10 rect plays no part.
    EXPECT_EQ(viewBoxOnly.defaultSize(), QSizeF(200, 100));
    // A default-constructed image is the null state: its size is invalid and it renders to a null
    // QImage.
    EXPECT_FALSE(SvgImage().defaultSize().isValid());
    EXPECT_TRUE(SvgImage().render(QSize(10, 10)).isNull());

    const SvgImage compressed = SvgImage::load(gzip(kHalfRed), &error);
    ASSERT_FALSE(compressed.isNull()) << error.toStdString();
    EXPECT_EQ(compressed.defaultSize(), QSizeF(100, 50));
    // A gzip stream starts with 1F 8B, so finding that here would mean the compressed input was
    // kept instead of the unpacked text.
    EXPECT_FALSE(compressed.documentBytes().startsWith("\x1F\x8B"));
}

TEST(SvgImageTest, RefusalsCarryTheirMessage)
{
    // Two refusals are told apart: input that is no drawing or not well-formed XML, and a root
    // whose size is zero. The zero wins over content and over a viewBox, also when written as 0mm
    // or 0.0%.
    const struct
    {
        const char* label;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"empty", "", "Not a readable SVG drawing"},
        {"html", "<html><body/></html>", "Not a readable SVG drawing"},
        {"gzip without a drawing", gzip("hello, world"), "Not a readable SVG drawing"},
        {"gzip of another XML root", gzip("<html><svg/></html>"), "Not a readable SVG drawing"},
        {"broken XML", "<svg><g></svg>", "Not a readable SVG drawing"},
        {"zero size", svgWith("", "width=\"0\" height=\"0\""), "The SVG drawing has no size"},
        // The renderer would size these by their content.
        {"zero size with content", svgWith("<rect width=\"10\" height=\"10\"/>", "width=\"0\" height=\"0\""),
            "The SVG drawing has no size"},
        {"zero size in units with a view box",
            svgWith("<rect width=\"10\" height=\"10\"/>", "width=\"0mm\" height=\"0.0%\" viewBox=\"0 0 10 10\""),
            "The SVG drawing has no size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new string for each row, so a message left by the row before cannot satisfy the check.
        QString error;
        EXPECT_TRUE(SvgImage::load(c.data, &error).isNull());
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        // The error pointer is optional: the same input must be refused without writing through
        // null.
        EXPECT_TRUE(SvgImage::load(c.data, nullptr).isNull());
    }
}

TEST(SvgImageTest, RenderStretchesAndKeepsTransparency)
{
    const SvgImage image = SvgImage::load(kHalfRed, nullptr);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.render(QSize()).isNull());
    // A square raster of a 100 by 50 drawing scales x by 3 and y by 6, so the red edge at 50 lands
    // at 150, between the two columns read below. Had the proportions been kept, a centred drawing
    // would fill only rows 75 to 225, and row 290 would be empty.
    const QImage raster = image.render(QSize(300, 300));
    ASSERT_EQ(raster.size(), QSize(300, 300));
    EXPECT_EQ(raster.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(raster.pixelColor(140, 290), QColor(255, 0, 0)); // the red half fills the full height
    EXPECT_EQ(raster.pixelColor(160, 10).alpha(), 0);
}

TEST(SvgImageTest, CopiesRenderTheSharedDrawingFromManyThreads)
{
    const SvgImage image = SvgImage::load(kHalfRed, nullptr);
    ASSERT_FALSE(image.isNull());
    const QImage expected = image.render(QSize(64, 64));
    std::vector<std::future<QImage>> runs;
    // launch::async forces a new thread for each run; the default policy could put the work off
    // until get() and do it all on this thread. Each closure owns its copy of the image.
    for (int i = 0; i < 8; ++i)
        runs.push_back(std::async(std::launch::async, [copy = image] { return copy.render(QSize(64, 64)); }));
    for (std::future<QImage>& run : runs)
        EXPECT_EQ(run.get(), expected);
}

// The platform renderer reads any file an image element names; the drawing must not show it.
TEST(SvgImageTest, LocalFilesNamedByTheDrawingAreNotRead)
{
    // The folder and its PNG are deleted when `dir` goes out of scope. They must last for the
    // whole test, since a missing file would not be drawn anyway and the check would prove
    // nothing.
    QTemporaryDir dir;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(png));
    // The file is named by absolute path, by URL and by relative name. The relative one points
    // into the working folder, not the temporary one, so for it the check of documentBytes says
    // more than the pixel does.
    for (const QString& href : QStringList {png, QStringLiteral("file://") + png, QStringLiteral("red.png")}) {
        SCOPED_TRACE(href.toStdString());
        // Two images cover the same area, one using xlink:href and one plain href, so letting
        // either attribute through would show.
        const QByteArray body = "<image x=\"0\" y=\"0\" width=\"100\" height=\"50\" xlink:href=\"" + href.toUtf8()
            + "\"/><image x=\"0\" y=\"0\" width=\"100\" height=\"50\" href=\"" + href.toUtf8() + "\"/>";
        const SvgImage image = SvgImage::load(svgWith(body), nullptr);
        ASSERT_FALSE(image.isNull());
        // The centre would be red whether the square PNG was stretched over the drawing or fitted
        // inside it.
        EXPECT_EQ(image.render(QSize(100, 50)).pixelColor(50, 25).alpha(), 0);
        EXPECT_FALSE(image.documentBytes().contains("red.png"));
    }

    // A drawing inline in an image element would reach the platform reader (and its SVG plug-in,
    // where installed) unfiltered; raster data is drawn.
    const QByteArray nested = svgWith("<image width=\"100\" height=\"50\" href=\"" + png.toUtf8() + "\"/>");
    QByteArray pngBytes;
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pngBytes = file.readAll();
    }
    // All rows but the last carry the nested drawing, which names red.png. The declared type is
    // not to be believed: a drawing labelled image/png has to go too, plain or compressed. The
    // raster row shows that inline images as such still work.
    const struct
    {
        const char* label;
        QByteArray uri;
        bool drawn;
    } inline_[] = {
        {"drawing in base64", "data:image/svg+xml;base64," + nested.toBase64(), false},
        {"drawing labelled as PNG", "data:image/png;base64," + nested.toBase64(), false},
        {"compressed drawing", "data:image/png;base64," + gzip(nested).toBase64(), false},
        {"percent-encoded drawing", "data:image/svg+xml," + nested.toPercentEncoding(), false},
        // Escapes are decoded before base64, over the whole URI or its parts.
        {"escaped base64 drawing", "data:image/png;base64," + qv::test::percentEscaped(nested.toBase64()), false},
        {"escaped base64 flag", "data:image/png%3Bbase64," + nested.toBase64(), false},
        {"escaped comma", "data:image/png;base64%2C" + nested.toBase64(), false},
        {"raster", "data:image/png;base64," + pngBytes.toBase64(), true},
    };
    for (const auto& c : inline_) {
        SCOPED_TRACE(c.label);
        const SvgImage image = SvgImage::load(
            svgWith("<image x=\"0\" y=\"0\" width=\"100\" height=\"50\" xlink:href=\"" + c.uri + "\"/>"), nullptr);
        ASSERT_FALSE(image.isNull());
        // The whole element goes, not just its href. The alpha then separates the outcomes: 255
        // where the PNG was painted, 0 where nothing was.
        EXPECT_EQ(image.documentBytes().contains("<image"), c.drawn);
        EXPECT_EQ(image.render(QSize(100, 50)).pixelColor(50, 25).alpha(), c.drawn ? 255 : 0);
    }
}

TEST(SvgFilterTest, ReferencesThatLeaveTheDocumentAreDropped)
{
    const QByteArray dataUri = "data:image/png;base64,iVBORw0KGgo=";
    const struct
    {
        const char* label;
        QByteArray body;
        QByteArray kept; // must appear in the output (empty: nothing to check)
        QByteArray dropped; // must not appear
        // Counts references, not nodes: a dropped use counts once together with its title child,
        // and a link counts one although the element stays and loses only its href. Comments and
        // processing instructions vanish uncounted.
        int removed;
    } cases[] = {
        {"image of a file", "<image xlink:href=\"/etc/hosts\"/><rect/>", "<rect", "<image", 1},
        {"image of a web address", "<image href=\"https://example.com/a.png\"/>", "", "<image", 1},
        {"image of inline data", "<image xlink:href=\"" + dataUri + "\"/>", dataUri, "", 0},
        {"filter image of a file", "<filter><feImage href=\"b.png\"/></filter>", "<filter", "feImage", 1},
        {"use inside the document", "<g id=\"a\"/><use xlink:href=\"#a\"/>", "<use xlink:href=\"#a\"", "", 0},
        {"use of another file", "<use xlink:href=\"other.svg#a\"><title>t</title></use>", "", "<use", 1},
        {"use of inline data", "<use href=\"data:image/svg+xml,abc\"/>", "", "<use", 1},
        {"link to a web page", "<a href=\"https://example.com\"><rect/></a>", "<a><rect", "example.com", 1},
        {"gradient of another file", "<linearGradient xlink:href=\"x.svg#g\" id=\"g\"/>", "id=\"g\"", "x.svg", 1},
        {"imported style sheet", "<style>@import url(x.css); rect{fill:red}</style>", "<style/>", "x.css", 1},
        {"inline style sheet", "<style><![CDATA[rect > g {fill:red}]]></style>", "rect &gt; g", "", 0},
        {"comment and instruction", "<!-- note --><?xml-stylesheet href=\"x.css\"?><rect/>", "<rect", "x.css", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const qv::io::SvgFilterResult r = filterSvg(svgWith(c.body));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        if (!c.kept.isEmpty()) {
            EXPECT_TRUE(r.data.contains(c.kept)) << r.data.toStdString();
        }
        // contains() is true for an empty needle, so a row with nothing to drop would fail if it
        // were not skipped.
        if (!c.dropped.isEmpty()) {
            EXPECT_FALSE(r.data.contains(c.dropped)) << r.data.toStdString();
        }
        EXPECT_EQ(r.removed, c.removed);
        // A filtered document passes the filter again unchanged.
        EXPECT_EQ(filterSvg(r.data).data, r.data);
    }
}

TEST(SvgFilterTest, EntitiesAreExpandedWithinBoundsAndTheDoctypeIsDropped)
{
    // Drawings exported with namespace entities load as before.
    const QByteArray named = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">"
                             "<!ENTITY fill \"#ff0000\">]><svg xmlns=\"&ns_svg;\" width=\"10\" height=\"10\">"
                             "<rect width=\"10\" height=\"10\" fill=\"&fill;\"/></svg>";
    // The namespace itself is written as an entity, so the root becomes an SVG element only once
    // &ns_svg; is expanded.
    const qv::io::SvgFilterResult r = filterSvg(named);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.data.contains("DOCTYPE"));
    EXPECT_FALSE(r.data.contains("ENTITY"));
    const SvgImage image = SvgImage::load(named, nullptr);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.render(QSize(10, 10)).pixelColor(5, 5), QColor(255, 0, 0));

    // Each of the eight names b to i holds ten references to the one before it, so the single &i;
    // stands for 10^8 copies of the text of a.
    QByteArray laughs = "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    QByteArray previous = "a";
    for (const char* name : {"b", "c", "d", "e", "f", "g", "h", "i"}) {
        laughs += "<!ENTITY " + QByteArray(name) + " \"" + QByteArray("&" + previous + ";").repeated(10) + "\">";
        previous = name;
    }
    laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&i;</text></svg>";
    // Entities nested, or each small but referenced often, refused before the reader expands them.
    const QByteArray wide = "<!DOCTYPE svg [<!ENTITY w \"" + QByteArray(60000, 'w') + "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>"
        + QByteArray("&w;").repeated(int(qv::io::kMaxSvgDocumentBytes / 60000) + 1) + "</text></svg>";
    // The two entities refer to each other, so expanding them would never end.
    const QByteArray cycle = "<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><svg><text>&a;</text></svg>";
    // Each entity within the reader's limit, their references past the total.
    const QByteArray often = qv::test::entityExpansion(4000, int(qv::io::kMaxSvgEntityTotal / 3000));
    // All four give the same error. In `wide` the number of references is the document limit
    // divided by 60000, rounded down, plus one, so the expanded text passes the limit by at most
    // one entity.
    for (const QByteArray& bomb : {laughs, wide, cycle, often}) {
        const qv::io::SvgFilterResult refused = filterSvg(bomb);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.error, QStringLiteral("The SVG drawing's entities expand too far"));
    }

    // Only references to entities count: character references beside a long entity are no bomb.
    const QByteArray beside = "<!DOCTYPE svg [<!ENTITY w \"" + QByteArray(4000, 'w')
        + "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&w;" + QByteArray("&amp;").repeated(1000) + "</text></svg>";
    // Were each of the 1000 &amp; charged at the 4000 bytes of w, this would come to about 4 MB;
    // in fact w is expanded once.
    EXPECT_TRUE(filterSvg(beside).ok);

    const QByteArray outside = "<!DOCTYPE svg [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>[&secret;]</text></svg>";
    // Two outcomes are accepted: a refusal, or a document in which the external entity became
    // nothing. The brackets mark its place, so an empty pair shows that no file content was put
    // there.
    const qv::io::SvgFilterResult external = filterSvg(outside);
    if (external.ok) {
        EXPECT_TRUE(external.data.contains("<text>[]</text>")) << external.data.toStdString();
    }
}

TEST(SvgFilterTest, SizeCountAndDepthAreBounded)
{
    const QByteArray deep = QByteArray("<g>").repeated(qv::io::kMaxSvgDepth) + QByteArray("</g>").repeated(qv::io::kMaxSvgDepth);
    // Cuts the first <g>, three bytes, and the last </g>, four, hence the 7. That leaves
    // kMaxSvgDepth - 1 groups, which together with the root are exactly at the bound.
    EXPECT_TRUE(filterSvg(svgWith(deep.sliced(3, deep.size() - 7))).ok);
    EXPECT_EQ(filterSvg(svgWith(deep)).error, QStringLiteral("The SVG drawing is nested too deeply"));

    // The root is counted too: kMaxSvgElements - 1 children reach the bound and one more passes
    // it.
    EXPECT_TRUE(filterSvg(svgWith(QByteArray("<g/>").repeated(qv::io::kMaxSvgElements - 1))).ok);
    EXPECT_EQ(filterSvg(svgWith(QByteArray("<g/>").repeated(qv::io::kMaxSvgElements))).error,
        QStringLiteral("The SVG drawing has too many elements"));

    // The body alone is padded with blanks to one byte past the limit, so with just two elements
    // it can only be refused for its size.
    EXPECT_EQ(filterSvg(svgWith("<svg/>").leftJustified(qv::io::kMaxSvgDocumentBytes + 1, ' ')).error,
        QStringLiteral("The SVG drawing is too large"));

    // A small compressed file that inflates past the document limit.
    constexpr int kMiB = 1 << 20;
    // chopped(6) takes off </svg> and leaves the root and its comment open; the filler goes into
    // the comment and the suffix closes both. The limit in whole mebibytes plus one is enough to
    // pass it.
    const QByteArray bomb = gzipRepeated(svgWith("<!--").chopped(6), QByteArray(kMiB, 'x'),
        int(qv::io::kMaxSvgDocumentBytes / kMiB) + 1, "--></svg>");
    // The input itself is small, so the refusal has to come from unpacking it.
    EXPECT_LT(bomb.size(), 2 * kMiB);
    const qv::io::SvgFilterResult r = filterSvg(bomb);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The compressed SVG drawing could not be read: ")))
        << r.error.toStdString();
}

TEST(SvgFilterTest, AttributesPerElementAreBounded)
{
    using qv::io::kMaxSvgAttributes;
    using qv::test::elementWithAttributes;
    using qv::test::svgDocument;
    const QByteArray over = elementWithAttributes(kMaxSvgAttributes + 1);
    // FF FE is the little-endian UTF-16 byte-order mark. Each code unit takes two bytes, hence
    // size() * 2.
    const auto utf16 = [](const QByteArray& utf8) {
        const QString text = QString::fromUtf8(utf8);
        return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    // Twice the bound, so merely counting equals signs would refuse each row that uses it. In the
    // DOCTYPE row the lone apostrophe inside a comment must not be taken for an opening quote
    // either.
    const QByteArray manyEquals = QByteArray("a=").repeated(2 * kMaxSvgAttributes);
    const struct
    {
        const char* label;
        QByteArray document;
        bool ok;
    } cases[] = {
        {"at the bound", svgDocument(elementWithAttributes(kMaxSvgAttributes)), true},
        {"past the bound", svgDocument(over), false},
        {"past the bound in UTF-16", gzip(utf16(svgDocument(over))), false},
        {"past the bound in an entity", svgDocument("&e;", "<!ENTITY e '" + over + "'>"), false},
        // Equals signs outside tags or inside quoted values are no attributes.
        {"in a quoted value", svgDocument("<rect width=\"9\" height=\"9\" style=\"" + manyEquals + "\"/>"), true},
        {"in a comment, text and CDATA",
            svgDocument("<!-- <g " + manyEquals + "> --><text>" + manyEquals + "<![CDATA[<g " + manyEquals + ">]]></text>"),
            true},
        {"in the DOCTYPE", svgDocument("<rect/>", "<!ENTITY e '" + manyEquals + "'><!-- ' -->"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const qv::io::SvgFilterResult r = filterSvg(c.document);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        if (!c.ok) {
            EXPECT_EQ(r.error, QStringLiteral("The SVG drawing has an element with too many attributes"));
        }
    }
}

TEST(SvgFilterTest, UsesThatMultiplyWhatIsDrawnAreBounded)
{
    // Each level draws the one below ten times: 10^k elements from a file of a few hundred bytes.
    EXPECT_TRUE(filterSvg(qv::test::useLevels(4)).ok);
    EXPECT_EQ(filterSvg(qv::test::useLevels(9)).error, QStringLiteral("The SVG drawing repeats its elements too often"));

    // A loop draws nothing more (the renderer skips it); a chain of uses, each naming one further on,
    // is followed only so deep.
    EXPECT_TRUE(filterSvg(svgWith("<g id=\"a\"><use xlink:href=\"#b\"/></g><g id=\"b\"><use xlink:href=\"#a\"/></g>")).ok);
    // Chains naming elements before them are met from their start, and judged on what was learnt.
    for (const bool backward : {false, true}) {
        // The bound is the same in both directions, and a chain one too long gets the same error
        // as a drawing that multiplies its elements.
        SCOPED_TRACE(backward ? "backward" : "forward");
        EXPECT_TRUE(filterSvg(qv::test::useChain(qv::io::kMaxSvgUseNesting, backward)).ok);
        EXPECT_EQ(filterSvg(qv::test::useChain(qv::io::kMaxSvgUseNesting + 1, backward)).error,
            QStringLiteral("The SVG drawing repeats its elements too often"));
    }
}

TEST(GunzipTest, ReadsHeaderFieldsAndChecksTheTrailer)
{
    const QByteArray payload = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const QByteArray plain = gzip(payload);
    QByteArray out;
    QString error;
    ASSERT_TRUE(gunzip(plain, 1 << 20, &out, &error)) << error.toStdString();
    EXPECT_EQ(out, payload);

    // Optional header fields: extra data, file name, comment and header checksum.
    QByteArray fields = plain.first(10);
    // Byte 3 of the ten-byte fixed header holds the flags that say which optional fields follow.
    fields[3] = char(0x04 | 0x08 | 0x10 | 0x02);
    // The extra data starts with its length, 3, low byte first. The lengths 9 and 5 take in the
    // zero byte that ends each text.
    fields += qv::test::bytesOf({3, 0, 'a', 'b', 'c'}) + QByteArray("name.svg", 9) + QByteArray("note", 5) + "\0\0";
    fields += plain.sliced(10);
    ASSERT_TRUE(gunzip(fields, 1 << 20, &out, &error)) << error.toStdString();
    EXPECT_EQ(out, payload);

    QByteArray badCrc = plain;
    // The last eight bytes are the CRC-32 and then the length, so this flips one bit in the first
    // CRC byte and leaves the data intact.
    badCrc[badCrc.size() - 8] = char(badCrc[badCrc.size() - 8] ^ 1);
    QByteArray reserved = plain;
    reserved[3] = char(0x20);
    // Cutting four bytes leaves the CRC but not the length. The endless name is a ten-byte header
    // with the name flag set, then abc without a zero byte. The limit of 8 is shorter than the
    // payload; its null message means that any error text will do.
    const struct
    {
        const char* label;
        QByteArray data;
        qint64 limit;
        const char* message;
    } failures[] = {
        {"checksum", badCrc, 1 << 20, "gzip checksum mismatch"},
        {"trailer cut", plain.chopped(4), 1 << 20, "gzip checksum missing"},
        {"reserved flag", reserved, 1 << 20, "not a gzip stream"},
        {"name never ends", plain.first(3) + "\x08" + plain.sliced(4, 6) + "abc", 1 << 20, "gzip header truncated"},
        {"output limit", plain, 8, nullptr},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.label);
        // A failed call must clear `out`, not leave earlier or partly unpacked content in it.
        out = "stale";
        EXPECT_FALSE(gunzip(f.data, f.limit, &out, &error));
        EXPECT_TRUE(out.isEmpty());
        if (f.message) {
            EXPECT_EQ(error, QString::fromLatin1(f.message));
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
