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
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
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
    const std::pair<quint16, bool> cases[] = {
        { 0x0000, true }, // installable
        { 0x0008, true }, // editable
        { 0x0004, true }, // preview and print
        { 0x0002, false }, // restricted licence
        { 0x0102, false }, // restricted, no subsetting
        { 0x0200, false }, // bitmap embedding only
    };
    for (const auto& [fsType, embedded] : cases) {
        SCOPED_TRACE(fsType);
        const QString family = qv::test::installFsTypeFont(fsType);
        if (family.isEmpty())
            GTEST_SKIP() << "DejaVu Sans is not installed";
        const QFont font(family, 20);
        EXPECT_EQ(qv::io::pdf::embeddingForbidden(font), !embedded);
        const QByteArray pdf = paintText(font);
        qv::test::PdfToolFolder tools;
        tools.write(QStringLiteral("f.pdf"), pdf);
        QByteArray fonts;
        ASSERT_EQ(tools.run(QStringLiteral("pdffonts"), { QStringLiteral("f.pdf") }, &fonts), 0);
        EXPECT_EQ(fonts.contains("TrueType"), embedded) << fonts.constData();
        tools.run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), QStringLiteral("f.pdf"),
                QStringLiteral("look") });
        EXPECT_FALSE(QImage(tools.path(QStringLiteral("look-1.png"))).isNull());
    }
}
