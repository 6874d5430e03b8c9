// The place gun through real mouse, key and drop events: an image's frame takes its size from its
// pixels and resolution, a drag keeps its proportions whichever way it goes, a selected frame
// takes the first of two images and the gun the second, more files join the queue, arrows walk
// it and Escape drops from it, a shape or an empty page takes an image where a text frame does not,
// text joins a frame's story, a failed import stays loaded, the preview is decoded in the
// background, and a dropped FIFO is never opened.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/canvas/tools/PlaceGun.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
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

    /// A file `name` in the folder holding `bytes`; its path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    /// The paths of the gun's queue; empty without a gun.
    QStringList queue() const
    {
        QStringList paths;
        if (const PlaceGun* loaded = gun())
            for (const PlaceItem& item : loaded->items())
                paths.append(QFileInfo(item.path).fileName());
        return paths;
    }
    void click(QPointF spreadPoint, Qt::KeyboardModifiers modifiers = {})
    {
        moveTo(at(spreadPoint), modifiers, Qt::NoButton);
        press(at(spreadPoint), modifiers);
        release(at(spreadPoint), modifiers);
    }
    /// Equal to within the rounding of a resolution stored in whole dots per metre (72 ppi is
    /// kept as 72.009).
    static bool nearly(const QRectF& a, const QRectF& b)
    {
        constexpr double kSlack = 0.05;
        return std::abs(a.left() - b.left()) < kSlack && std::abs(a.top() - b.top()) < kSlack
            && std::abs(a.width() - b.width()) < kSlack && std::abs(a.height() - b.height()) < kSlack;
    }
    QString storyText(Id frame) const
    {
        return document->data()->story(document->data()->object(frame)->story)->plainText();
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

TEST_F(PlaceGunTest, MoreFilesJoinTheQueueArrowsWalkItAndEscapeDropsTheCurrentOne)
{
    const QString a = image(QStringLiteral("a.png"), QSize(10, 10), 72);
    const QString b = image(QStringLiteral("b.png"), QSize(10, 10), 72);
    const QString c = image(QStringLiteral("c.png"), QSize(10, 10), 72);
    view->beginPlace({ a, b });
    // With a gun loaded, a selected frame is not tried: the file joins the queue.
    const Id frame = builder().addRect(QRectF(20, 20, 50, 50), model::ObjectKind::graphicFrame);
    view->selection()->setObjects({ frame });
    view->beginPlace({ c });
    EXPECT_TRUE(document->data()->object(frame)->image.link.isEmpty());
    EXPECT_EQ(queue(), (QStringList { "a.png", "b.png", "c.png" }));

    struct Step
    {
        Qt::Key key;
        int current;
    };
    // Around the queue both ways.
    for (const Step& step : { Step { Qt::Key_Left, 2 }, Step { Qt::Key_Right, 0 }, Step { Qt::Key_Down, 1 },
             Step { Qt::Key_Up, 0 } }) {
        QTest::keyClick(view, step.key);
        EXPECT_EQ(gun()->currentIndex(), step.current) << step.key;
    }
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(queue(), (QStringList { "a.png", "c.png" })) << "Escape drops the current item";
    EXPECT_EQ(gun()->currentIndex(), 0) << "and shows the first";
    click(QPointF(150, 100));
    EXPECT_EQ(queue(), QStringList { "c.png" }) << "the click placed the first";
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(gun()->currentIndex(), 0) << "a queue of one stays where it is";
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->temporaryTool(), nullptr);
}

TEST_F(PlaceGunTest, AnImageGoesIntoAShapeButBesideATextFrameAndOnThePasteboardAtTheClick)
{
    const QString path = image(QStringLiteral("logo.png"), QSize(100, 50), 72);
    model::PageObject filled = model::makeRectObject(model::ObjectKind::shape, QRectF(20, 20, 60, 60));
    model::Paint black;
    black.swatch = model::kBlackSwatch;
    filled.props.fill = black;
    const Id shape = builder().addObject(filled);
    const Id text = builder().addTextFrame(QStringLiteral("words"), QRectF(150, 20, 100, 60));
    const qsizetype objects = document->data()->objects.size();
    view->beginPlace({ path, path, path, path });

    click(QPointF(50, 50));
    EXPECT_EQ(document->data()->object(shape)->kind, model::ObjectKind::graphicFrame);
    EXPECT_EQ(document->data()->object(shape)->image.link.absolutePath, path);
    EXPECT_EQ(document->data()->objects.size(), objects) << "the shape took the image";
    EXPECT_EQ(document->undoText(), QStringLiteral("Place"));

    click(QPointF(160, 30));
    const Id beside = view->selection()->objects().value(0);
    EXPECT_NE(beside, text);
    EXPECT_EQ(document->data()->object(beside)->kind, model::ObjectKind::graphicFrame);
    EXPECT_TRUE(nearly(selectedBounds(), QRectF(160, 30, 100, 50))) << "a frame of its own at the click";
    EXPECT_EQ(storyText(text), QStringLiteral("words"));

    // Left of the page: the item lands where clicked, an object of the page beside it.
    click(QPointF(-80, 60));
    EXPECT_TRUE(nearly(selectedBounds(), QRectF(-80, 60, 100, 50)));
    EXPECT_EQ(document->data()->object(view->selection()->objects().value(0))->page, builder().page());

    // A drag up and to the left grows the frame from the press that way, in proportion.
    drag(at(QPointF(200, 190)), at(QPointF(160, 150)));
    EXPECT_TRUE(nearly(selectedBounds(), QRectF(120, 150, 80, 40)));
}

TEST_F(PlaceGunTest, TextJoinsAFramesStoryAndAnImportThatFailsStaysLoaded)
{
    const QString note = file(QStringLiteral("note.txt"), "More words.");
    const QString blank = file(QStringLiteral("blank.txt"), "");
    const Id full = builder().addTextFrame(QStringLiteral("First."), QRectF(20, 20, 120, 60));
    const Id empty = builder().addTextFrame(QString(), QRectF(160, 20, 120, 60));
    view->beginPlace({ note, note, blank });

    click(QPointF(40, 40));
    EXPECT_EQ(storyText(full), QStringLiteral("First.More words.")) << "appended at the end";
    click(QPointF(180, 40));
    EXPECT_EQ(storyText(empty), QStringLiteral("More words.")) << "the whole story";

    const qsizetype objects = document->data()->objects.size();
    const QStringList steps = document->undoLabels();
    hints.clear();
    click(QPointF(100, 150));
    EXPECT_EQ(queue(), QStringList { "blank.txt" }) << "the item stays loaded";
    ASSERT_EQ(hints.size(), 1);
    EXPECT_FALSE(hints.constFirst().isEmpty());
    EXPECT_EQ(document->data()->objects.size(), objects);
    EXPECT_EQ(document->undoLabels(), steps);
}

} // namespace
} // namespace qv::ui::test
