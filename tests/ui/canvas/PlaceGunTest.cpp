// The place gun through real mouse and drop events: an image's frame takes its size from its
// pixels and resolution, a drag keeps its proportions, a selected frame takes the first of two
// images and the gun the second, the preview is decoded in the background, and a dropped FIFO is
// never opened.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "ui/canvas/tools/PlaceGun.h"



#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace qv::ui::test {
namespace {

using core::Id;

/// Inches in a metre, for the resolution QImage keeps.
constexpr double kMetresPerInch = 0.0254;

class PlaceGunTest : public CanvasToolTest
{
protected:
    PlaceGunTest()
    {
        showPage(0, kOnePixelZoom);
        useTool(QStringLiteral("selection"));
    }

    /// A PNG of that many pixels at `ppi`.
    QString image(const QString& name, QSize pixels, double ppi)
    {
        QImage picture(pixels, QImage::Format_RGB32);
        picture.fill(QColor(200, 80, 40));
        picture.setDotsPerMeterX(int(std::lround(ppi / kMetresPerInch)));
        picture.setDotsPerMeterY(int(std::lround(ppi / kMetresPerInch)));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    PlaceGun* gun() const { return dynamic_cast<PlaceGun*>(view->temporaryTool()); }
    QRectF selectedBounds() const
    {
        const QList<Id> ids = view->selection()->objects();
        return ids.size() == 1 ? document->data()->sceneBounds(ids.first()) : QRectF();
    }
    void dropFiles(const QStringList& paths, QPoint pos)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime.setUrls(urls);
        // As a drag does: it enters, then drops.
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
    }

    QTemporaryDir folder;
};

TEST_F(PlaceGunTest, AClickGivesTheImagesSizeAtItsResolutionAndADragKeepsItsProportions)
{
    const QString path = image(QStringLiteral("wide.png"), QSize(300, 150), 150);
    view->beginPlace({ path });
    ASSERT_NE(gun(), nullptr);
    moveTo(at(QPointF(50, 40)), {}, Qt::NoButton);
    press(at(QPointF(50, 40)));
    release(at(QPointF(50, 40)));
    EXPECT_NEAR(selectedBounds().width(), 144, 0.05) << "300 pixels at 150 ppi";
    EXPECT_NEAR(selectedBounds().height(), 72, 0.05);
    EXPECT_EQ(selectedBounds().topLeft(), QPointF(50, 40));
    EXPECT_EQ(document->undoText(), QStringLiteral("Place"));
    EXPECT_EQ(view->temporaryTool(), nullptr) << "the last item placed ends the gun";

    view->selection()->clear();
    view->beginPlace({ path });
    drag(at(QPointF(60, 100)), at(QPointF(160, 110)));
    EXPECT_EQ(selectedBounds(), QRectF(60, 100, 100, 50)) << "the width follows the pointer";
}

TEST_F(PlaceGunTest, TwoImagesWithOneFrameSelectedFillItAndLoadTheSecond)
{
    const QString first = image(QStringLiteral("first.png"), QSize(40, 40), 72);
    const QString second = image(QStringLiteral("second.png"), QSize(20, 40), 72);
    const Id frame = builder().addRect(QRectF(20, 20, 100, 80), model::ObjectKind::graphicFrame);
    view->selection()->setObjects({ frame });
    view->beginPlace({ first, second });
    EXPECT_EQ(document->data()->object(frame)->image.link.absolutePath, first);
    ASSERT_NE(gun(), nullptr);
    ASSERT_EQ(gun()->items().size(), 1);
    EXPECT_EQ(gun()->items().first().path, second);

    // The preview comes from a reduced decode in the background, then from the cache.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gun()->previewImage(0).isNull(); }, kTileWaitMs));
    EXPECT_LE(std::max(gun()->previewImage(0).width(), gun()->previewImage(0).height()), PlaceGun::kPreviewDecodePx);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->temporaryTool(), nullptr) << "Escape on the last item ends the gun";
}

TEST_F(PlaceGunTest, ADroppedFifoNamedLikeAnImageIsSkippedAndATextFileIsPlaced)
{
    const QString fifo = folder.filePath(QStringLiteral("x.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(isRegularFile(fifo));
    const int count = int(document->data()->objects.size());
    dropFiles({ fifo }, at(QPointF(60, 60)));
    EXPECT_EQ(view->temporaryTool(), nullptr) << "nothing placeable: no gun";
    EXPECT_EQ(int(document->data()->objects.size()), count);

    QFile text(folder.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dropped words.");
    text.close();
    dropFiles({ fifo, text.fileName() }, at(QPointF(60, 60)));
    ASSERT_EQ(int(document->data()->objects.size()), count + 1);
    const model::PageObject* frame = document->data()->object(view->selection()->objects().value(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, model::ObjectKind::textFrame);
    EXPECT_EQ(view->temporaryTool(), nullptr);
}

} // namespace
} // namespace qv::ui::test
