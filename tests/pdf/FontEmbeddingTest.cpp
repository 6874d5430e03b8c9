/*
 * Draws one word through the export's paint device into an in-memory PDF, once for each case in
 * kFsTypeCases, and has Poppler's tools read the result. The device's choice between embedded font
 * and outlines is thus judged from the finished file as well as from embeddingForbidden.
 */
#include "io/pdf/paint/FontEmbedding.h"
#include "io/pdf/paint/PaintDevice.h"

#include "FsTypeFont.h"
#include "PaintTestSupport.h"
#include "PdfTestSupport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

/// Text in the font painted through the export's paint device onto Qt's writer.
QByteArray paintText(const QFont& font)
{
    qv::test::TableResources resources;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: painters, device and writer are destroyed in reverse order,
        // which completes the PDF before the buffer is read below.
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        // At 72 dpi one unit is one point, so the 200 x 100 device size matches the page.
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(200, 100), QPageSize::Point), QPageLayout::Portrait, {}));
        QPainter target(&writer);
        qv::io::pdf::PaintDevice::Settings s;
        s.size = QSizeF(200, 100);
        qv::io::pdf::PaintDevice device(&target, &resources, s);
        QPainter painter(&device);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(10, 50), QStringLiteral("Licence"));
    }
    return buffer.data();
}

} // namespace

TEST(FontEmbeddingTest, RestrictedFontsAreDrawnAsOutlines)
{
    // Qt's writer embeds every one of these (checked with Qt 6.8); the device draws the glyphs of
    // the fonts whose licence forbids embedding as outlines instead.
    for (const auto& [fsType, embedded] : qv::test::kFsTypeCases) {
        SCOPED_TRACE(fsType);
        const QString family = qv::test::installFsTypeFont(fsType);
        // The skip leaves the whole test, so later cases don't run either.
        if (family.isEmpty())
            GTEST_SKIP() << "DejaVu Sans is not installed";
        const QFont font(family, 20);
        EXPECT_EQ(qv::io::pdf::embeddingForbidden(font), !embedded);
        const QByteArray pdf = paintText(font);
        qv::test::PdfToolFolder tools;
        tools.write(QStringLiteral("f.pdf"), pdf);
        QByteArray fonts;
        ASSERT_EQ(tools.run(QStringLiteral("pdffonts"), { QStringLiteral("f.pdf") }, &fonts), 0);
        // Glyphs drawn as outlines need no font in the file, so pdffonts then lists no TrueType
        // row.
        EXPECT_EQ(fonts.contains("TrueType"), embedded) << fonts.constData();
        tools.run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), QStringLiteral("f.pdf"),
                QStringLiteral("look") });
        EXPECT_FALSE(QImage(tools.path(QStringLiteral("look-1.png"))).isNull());
    }
}
