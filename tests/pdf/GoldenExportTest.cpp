// The golden documents exported as plain PDF and read by the outside tools: qpdf, pdfinfo,
// pdffonts and pdfimages accept every file, and pdftoppm's rendering of each page matches our own
// painting of it. Both images and the PDF are left in the build folder for a person to compare.

#include "io/pdf/export/PdfExport.h"

#include "render/BackendImageSource.h"
#include "render/ColorResolver.h"
#include "render/ImageCache.h"

#include "../color/ColorTestSupport.h"
#include "../render/GoldenDocuments.h"
#include "PdfTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kComparePpi = 100; // fine enough to show a misplaced line of text, quick to render
constexpr int kTile = 4; // pixels a side: anti-aliasing and hinting move single pixels, not tiles
constexpr int kStrongDifference = 48; // of 255 in one channel of a tile's mean: a different colour
// Measured: matching pages differ by 1.4 to 4.6 on average with at most 0.6 % strong tiles (text
// pages the most, from hinting); a page whose content moved by 1.4 points differs by 8 to 11, with
// 5 to 9 % strong tiles.
constexpr double kMaxMeanDifference = 6; // mean over the page of each tile's largest channel difference
constexpr double kMaxStrongShare = 0.015; // of the tiles

/// How far two renderings of one page lie apart, tile by tile.
struct PageDifference
{
    double mean = 0; ///< mean over tiles of the largest channel difference of their means
    double strongShare = 0; ///< share of tiles differing by more than kStrongDifference
    QImage map; ///< each tile's difference as grey, for a person to look at
};

/// The image flattened onto white paper, in 8-bit RGB.
QImage onPaper(const QImage& image)
{
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter p(&paper);
    p.drawImage(0, 0, image);
    p.end();
    return paper;
}

PageDifference compareTiles(const QImage& a, const QImage& b)
{
    PageDifference d;
    const int columns = (a.width() + kTile - 1) / kTile;
    const int rows = (a.height() + kTile - 1) / kTile;
    d.map = QImage(columns, rows, QImage::Format_Grayscale8);
    int strong = 0;
    double total = 0;
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < columns; ++tx) {
            double sa[3] = { 0, 0, 0 }, sb[3] = { 0, 0, 0 };
            int n = 0;
            for (int y = ty * kTile; y < std::min(a.height(), (ty + 1) * kTile); ++y) {
                const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = tx * kTile; x < std::min(a.width(), (tx + 1) * kTile); ++x, ++n) {
                    sa[0] += qRed(la[x]), sa[1] += qGreen(la[x]), sa[2] += qBlue(la[x]);
                    sb[0] += qRed(lb[x]), sb[1] += qGreen(lb[x]), sb[2] += qBlue(lb[x]);
                }
            }
            double worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(sa[c] - sb[c]) / n);
            total += worst;
            strong += worst > kStrongDifference;
            d.map.setPixel(tx, ty, qRgb(255 - int(worst), 255 - int(worst), 255 - int(worst)));
        }
    }
    d.mean = total / (double(columns) * rows);
    d.strongShare = double(strong) / (double(columns) * rows);
    return d;
}

/// Runs the outside tool and expects it to succeed; its output.
QByteArray toolOutput(qv::test::PdfToolFolder& tools, const QString& program, const QStringList& args)
{
    QByteArray out;
    EXPECT_EQ(tools.run(program, args, &out), 0) << qPrintable(program) << ": " << out.constData();
    return out;
}

/// The lines of a tool's table after its two heading lines.
QList<QByteArray> tableRows(const QByteArray& listing)
{
    QList<QByteArray> rows = listing.trimmed().split('\n');
    return rows.mid(2);
}

} // namespace

TEST(GoldenExportTest, PdftoppmRendersTheExportAsWePaintThePages)
{
    const qv::color::ColorEngine engine = qv::test::engineWithCmyk(qv::test::testCmykProfile());
    const auto source = std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend());
    struct Golden
    {
        const char* name;
        std::unique_ptr<qv::model::Document> (*build)();
    };
    const Golden goldens[] = {
        { "shapes", &qv::test::GoldenDocuments::shapes },
        { "text", &qv::test::GoldenDocuments::textAndPictures },
        { "effects", &qv::test::GoldenDocuments::effects },
        { "table", &qv::test::GoldenDocuments::table },
    };
    QDir().mkpath(qv::test::outputFolder());
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.name);
        const std::unique_ptr<qv::model::Document> doc = golden.build();
        const qv::text::LayoutSnapshot layout = qv::test::composedLayout(*doc);
        qv::io::PdfExportOptions options;
        options.creationTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::UTC);
        QByteArray pdf;
        const qv::io::PdfExportResult result
            = qv::io::exportPdfToBytes(doc->data(), layout, engine, source, options, &pdf);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        const int pages = int(doc->data()->pages.size());
        ASSERT_EQ(result.pages, pages);

        const QString base = QStringLiteral("golden-%1").arg(QLatin1String(golden.name));
        ASSERT_TRUE(qv::test::keepInOutputFolder(base + u".pdf", pdf));

        qv::test::PdfToolFolder tools;
        QByteArray report;
        EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.constData();
        ASSERT_TRUE(tools.write(QStringLiteral("f.pdf"), pdf));
        ASSERT_TRUE(tools.write(QStringLiteral("cmyk.icc"), qv::test::testCmykProfileBytes()));
        const QByteArray info = toolOutput(tools, QStringLiteral("pdfinfo"), { QStringLiteral("f.pdf") });
        EXPECT_TRUE(info.contains("PDF version:     1.6")) << info.constData();
        EXPECT_TRUE(info.contains(QByteArray("Pages:           " + QByteArray::number(pages))));
        const QByteArray meta = toolOutput(
            tools, QStringLiteral("pdfinfo"), { QStringLiteral("-meta"), QStringLiteral("f.pdf") });
        EXPECT_TRUE(meta.contains("<?xpacket end=\"w\"?>")) << meta.constData();
        for (const QByteArray& row :
            tableRows(toolOutput(tools, QStringLiteral("pdffonts"), { QStringLiteral("f.pdf") }))) {
            const QList<QByteArray> fields = row.simplified().split(' ');
            // name type [encoding words] emb sub uni object generation
            ASSERT_GE(fields.size(), 7) << row.constData();
            EXPECT_EQ(fields.at(fields.size() - 5), "yes") << "not embedded: " << row.constData();
            EXPECT_EQ(fields.at(fields.size() - 4), "yes") << "not a subset: " << row.constData();
            EXPECT_EQ(fields.at(0).indexOf('+'), 6) << "no subset tag: " << row.constData();
        }
        for (const QByteArray& row : tableRows(toolOutput(
                 tools, QStringLiteral("pdfimages"), { QStringLiteral("-list"), QStringLiteral("f.pdf") }))) {
            const QList<QByteArray> fields = row.simplified().split(' ');
            ASSERT_GE(fields.size(), 9) << row.constData();
            EXPECT_NE(fields.at(5), "rgb") << "an untagged RGB image: " << row.constData();
        }

        toolOutput(tools, QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(kComparePpi), QStringLiteral("-png"),
                QStringLiteral("-defaultcmykprofile"), QStringLiteral("cmyk.icc"), QStringLiteral("f.pdf"),
                QStringLiteral("page") });
        qv::render::ImageCache cache(source);
        qv::render::DisplayColorResolver resolver(engine);
        qv::render::PaintOptions paint;
        paint.resolver = &resolver;
        paint.imageCache = &cache;
        paint.waitForImages = true;
        paint.output = true;
        paint.paintPaper = false; // the PDF has none: pdftoppm shows white paper
        paint.clip = qv::render::PageClip::bleed;
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE(page + 1);
            const QImage theirs = onPaper(QImage(tools.path(QStringLiteral("page-%1.png").arg(page + 1))));
            const QImage ours = onPaper(qv::test::pageImage(*doc, page, kComparePpi / 72, paint, &layout));
            ASSERT_FALSE(theirs.isNull());
            const QString name = QStringLiteral("%1-page%2").arg(base).arg(page + 1);
            theirs.save(qv::test::outputFolder() + u'/' + name + u"-pdftoppm.png");
            ours.save(qv::test::outputFolder() + u'/' + name + u"-painted.png");
            ASSERT_EQ(theirs.size(), ours.size());
            const PageDifference d = compareTiles(theirs, ours);
            d.map.scaled(d.map.size() * kTile)
                .save(qv::test::outputFolder() + u'/' + name + u"-difference.png");
            EXPECT_LT(d.mean, kMaxMeanDifference) << "see " << qPrintable(name);
            EXPECT_LT(d.strongShare, kMaxStrongShare) << "see " << qPrintable(name);
        }
    }
}
