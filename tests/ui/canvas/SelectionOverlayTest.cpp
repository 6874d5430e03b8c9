// The selection overlay painted into the view under every tool, read back from the view's own
// picture: outlines in the layer's colour, the key object's thicker outline, and the handle box
// of a selection over two spreads on the first spread's objects alone.

#include "Screenshot.h"
#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "render/canvas/SelectionHandles.h"
#include "ui/canvas/objtools/SelectionOverlay.h"
#include "ui/widgets/theme/Theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv::ui::test {
namespace {

/// How far an overlay pixel may stray from its colour: the outlines are antialiased.
constexpr int kOverlayTolerance = 48;

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= kOverlayTolerance
        && std::abs(qGreen(pixel) - colour.green()) <= kOverlayTolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= kOverlayTolerance;
}

/// Pixels of `colour` in the rectangle around `centre` (± `reach`).
int countNear(const QImage& image, QPoint centre, int reach, const QColor& colour)
{
    int count = 0;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            if (image.rect().contains(x, y) && near(image.pixel(x, y), colour))
                ++count;
    return count;
}

/// The run of `colour` pixels along row y around x.
int runAcross(const QImage& image, QPoint at, const QColor& colour)
{
    int run = 0;
    for (int x = at.x() - 4; x <= at.x() + 4; ++x)
        run += near(image.pixel(x, at.y()), colour) ? 1 : 0;
    return run;
}

class SelectionOverlayTest : public CanvasToolTest
{
protected:
    SelectionOverlayTest()
        : CanvasToolTest(2)
    {
        showPage(0, 0.75);
        useTool(QStringLiteral("hand")); // the overlay paints under any tool
    }

    QImage picture() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QColor layerColour() const { return document->data()->layers.constFirst().color; }
};

TEST_F(SelectionOverlayTest, TheKeyObjectOfSeveralHasTheThickOutline)
{
    const core::Id a = builder().addRect(QRectF(20, 20, 60, 40));
    const core::Id b = builder().addRect(QRectF(150, 90, 60, 40));
    view->selection()->setObjects({ a, b });
    view->selection()->setKeyObject(b);
    const QImage shot = picture();
    EXPECT_GE(runAcross(shot, at(QPointF(150, 100)), layerColour()), 2) << "the key object";
    EXPECT_LE(runAcross(shot, at(QPointF(80, 40)), layerColour()), 1) << "the other";

    view->selection()->setObjects({ b });
    view->selection()->setKeyObject(b);
    EXPECT_LE(runAcross(picture(), at(QPointF(150, 100)), layerColour()), 1) << "alone it is not thick";
}

TEST_F(SelectionOverlayTest, OutlinesFollowAnEditAndANewSelection)
{
    // The key object's thick outline tells the overlay's outline from the frame edge under it.
    const core::Id a = builder().addRect(QRectF(20, 20, 60, 40));
    const core::Id b = builder().addRect(QRectF(150, 120, 60, 40));
    const core::Id c = builder().addRect(QRectF(230, 20, 40, 30));
    view->selection()->setObjects({ a, b });
    view->selection()->setKeyObject(a);
    const QPoint before = at(QPointF(80, 40)); // the middle of a's right edge
    const QPoint after = at(QPointF(80, 120)); // there once a has moved down
    EXPECT_GE(runAcross(picture(), before, layerColour()), 2);

    ASSERT_TRUE(document->transformObjects({ a }, QTransform::fromTranslate(0, 80)));
    const QImage shot = picture();
    EXPECT_LE(runAcross(shot, before, layerColour()), 1) << "the edit's outline is not the old one";
    EXPECT_GE(runAcross(shot, after, layerColour()), 2);

    view->selection()->setKeyObject(b);
    EXPECT_LE(runAcross(picture(), after, layerColour()), 1) << "the key object is another";

    // The box of b and c has a corner handle where nothing else is drawn.
    view->selection()->setObjects({ b, c });
    EXPECT_GT(countNear(picture(), at(QPointF(150, 20)), 4, layerColour()), 0) << "the box of the new selection";
}

TEST_F(SelectionOverlayTest, ASelectionOverTwoSpreadsIsBoxedOnTheFirstSpreadsObjectsAlone)
{
    const core::Id first = builder().addRect(QRectF(20, 20, 50, 50), model::ObjectKind::shape, 0);
    const core::Id second = builder().addRect(QRectF(180, 120, 50, 50), model::ObjectKind::shape, 1);
    ASSERT_NE(view->spreadOfPage(builder().page(0)), view->spreadOfPage(builder().page(1)));
    view->selection()->setObjects({ first, second });
    const QImage shot = picture();
    EXPECT_GT(countNear(shot, at(QPointF(70, 70)), 4, layerColour()), 0) << "the first object's corner handle";
    EXPECT_EQ(countNear(shot, at(QPointF(230, 170)), 4, layerColour()), 0)
        << "no box of both objects on the first spread";
}

TEST_F(SelectionOverlayTest, ASelectedFramesThreadShowsAmongManySelectedObjectsAndNotWithoutIt)
{
    // Frames whose thread runs across empty paper from the first's out port to the second's in port.
    const core::Id first = builder().addTextFrame(QStringLiteral("Threaded words. ").repeated(20), QRectF(20, 20, 60, 40));
    const core::Id second = builder().addTextFrame(QString(), QRectF(150, 110, 60, 40));
    ASSERT_TRUE(document->threadFrames(first, second));
    QList<core::Id> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.append(builder().addRect(QRectF(20 + i * 30, 170, 20, 20)));
    ASSERT_LT(document->data()->stories.size(), boxes.size());
    const QPoint midway = at(QPointF(115, 85));
    const QColor thread = Theme::color(ColorRole::Accent);

    for (const bool withBoxes : { false, true }) {
        QList<core::Id> selected { second };
        if (withBoxes)
            selected += boxes;
        view->selection()->setObjects(selected);
        EXPECT_GT(countNear(picture(), midway, 3, thread), 0) << "with boxes " << withBoxes;
    }
    view->selection()->setObjects(boxes);
    EXPECT_EQ(countNear(picture(), midway, 3, thread), 0) << "boxes alone have no thread";
}

TEST_F(SelectionOverlayTest, ASelectedOversetFrameShowsItsOversetMarkInItsOutPort)
{
    const core::Id frame = builder().addTextFrame(QStringLiteral("Words that do not fit. ").repeated(30), QRectF(40, 40, 80, 40));
    const core::Id fits = builder().addTextFrame(QStringLiteral("Fits"), QRectF(160, 40, 80, 40));
    ASSERT_TRUE(settleTiles());
    const QColor error = Theme::color(ColorRole::Error);
    const auto outPort = [&](core::Id id) {
        const render::SelectionHandles handles = render::selectionBoxHandles(*document->data(), { id });
        return at(handles.outPort);
    };
    ASSERT_GT(countNear(picture(), outPort(frame), 3, error), 0) << "the page shows the mark";
    for (const QList<core::Id>& selected : { QList<core::Id> { frame }, QList<core::Id> { fits } }) {
        view->selection()->setObjects(selected);
        ASSERT_TRUE(settleTiles());
        const QImage shot = picture();
        EXPECT_GT(countNear(shot, outPort(frame), 3, error), 0) << "selected or not, the overset frame keeps its mark";
        EXPECT_EQ(countNear(shot, outPort(fits), 3, error), 0) << "a frame whose text fits has none";
    }
}

/// The outlines drawn into a white picture at a pixel ratio, with the overlay's pen.
QImage outlinePicture(QSize size, double ratio, const std::function<void(QPainter&)>& draw)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(20, 110, 220), 1));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return image;
}

/// How far two pictures' pixels differ: the largest difference of a channel, and how many
/// pixels differ beyond the screenshots' tolerance.
struct PictureDifference
{
    int largest = 0;
    qsizetype beyond = 0;
};

PictureDifference pictureDifference(const QImage& a, const QImage& b)
{
    PictureDifference difference;
    differencePicture(a, b, difference.largest, difference.beyond);
    return difference;
}

TEST_F(SelectionOverlayTest, TurnedOutlinesOfOnePixelLookAsOnePathOfThemDoesAtEveryZoom)
{
    const core::Id turned = builder().addRect(QRectF(20, 20, 60, 40));
    const core::Id scaled = builder().addRect(QRectF(120, 30, 30, 20));
    const core::Id inGroupA = builder().addRect(QRectF(40, 110, 50, 30));
    const core::Id inGroupB = builder().addRect(QRectF(100, 120, 40, 40));
    ASSERT_TRUE(document->transformObjects({ turned }, QTransform().translate(50, 40).rotate(17).translate(-50, -40)));
    ASSERT_TRUE(document->transformObjects(
        { scaled }, QTransform().translate(135, 40).rotate(-33).scale(2.3, 1.4).translate(-135, -40)));
    const core::Id group = document->groupObjects({ inGroupA, inGroupB });
    ASSERT_TRUE(document->transformObjects({ group }, QTransform().translate(90, 135).rotate(61).translate(-90, -135)));

    for (const double zoom : { 0.75, 2.5 }) {
        showPage(0, zoom);
        const int entry = view->spreadOfPage(builder().page(0));
        QList<QPolygonF> outlines;
        for (const core::Id id : { turned, scaled, inGroupA, inGroupB })
            outlines.append(mapPolygonToView(view, entry, render::frameOutline(*document->data(), id)));
        const QImage onePath = outlinePicture(view->size(), 1, [&](QPainter& painter) {
            QPainterPath path;
            for (const QPolygonF& outline : outlines) {
                path.addPolygon(outline);
                path.closeSubpath();
            }
            painter.drawPath(path);
        });
        QList<render::Corners> corners;
        for (const QPolygonF& outline : outlines)
            corners.append({ outline[0], outline[1], outline[2], outline[3] });
        const QImage drawn = outlinePicture(view->size(), 1, [&](QPainter& painter) { paintTurnedOutlines(&painter, corners); });
        ASSERT_GT(pictureDifference(onePath, outlinePicture(view->size(), 1, [](QPainter&) {})).largest, 100)
            << "the outlines are in the picture";
        EXPECT_EQ(pictureDifference(onePath, drawn).largest, 0) << "zoom " << zoom;
    }
}

/// How much of the outline colour a pixel of a white outline picture holds, in levels of red.
int ink(QRgb pixel)
{
    return 255 - qRed(pixel);
}

TEST(SelectionOverlayOutlines, TurnedOutlinesAtAPixelRatioAboveOneLookAsTheirStrokeDoes)
{
    // A few boxes a little apart at fractions of a pixel, turned, some also scaled unevenly or
    // sheared, one row of them flat (a level line turned: corners A, B, B, A), compared with each
    // outline stroked alone with the pen (bevelled joins). Along the sides the two rasterisers
    // share an edge pixel's coverage a little otherwise; a corner's few pixels may share its colour
    // otherwise too, but hold about as much of it: a corner left square or cut off altogether
    // holds a good deal more or less, and a flat outline drawn as two lines over each other
    // holds a good deal otherwise than its stroke in all.
    constexpr int kSideLevels = 64;
    // Levels of a corner's pixels together, measured with Qt 6.8's rasteriser: the run-on
    // corners reach up to 137 (at 90.4 degrees), corners left square 187 or more in every row and
    // corners cut off up to 282; the limit sits between, with room for a rasteriser that rounds
    // coverage a little otherwise, and either fault still fails the table.
    constexpr int kCornerInk = 160;
    constexpr double kCornerReachPx = 1; // logical pixels around a corner
    // The share of the stroke's colour the whole picture may hold more or less: the lines hold up
    // to about 1% less, flat outlines drawn as lines 6% or more otherwise.
    constexpr double kTotalInk = 0.03;
    struct Case
    {
        double ratio;
        double angle;
        QSizeF scale = { 1, 1 };
        double shear = 0; // horizontal, after the scale
        double height = 17.2; // of each box before the transform
    };
    const Case cases[] = {
        { 1.5, 17 },
        { 1.5, 90.4 },
        { 1.5, -33, { 1.5, 0.7 } },
        { 1.5, 12, { 1, 1 }, 0.8 },
        { 1.5, 23, { 1, 1 }, 0, 0 },
        { 2, 0.5 },
        { 2, 17 },
        { 2, 45 },
        { 2, 61, { 0.6, 1.7 } },
        { 2, -12, { 0.9, 1 }, 0.8 },
        { 2, 71, { 1, 1 }, 0, 0 },
    };
    const QSize size(240, 180);
    for (const Case& c : cases) {
        QList<render::Corners> outlines;
        const QTransform turn = QTransform()
                                    .translate(120, 90)
                                    .rotate(c.angle)
                                    .shear(c.shear, 0)
                                    .scale(c.scale.width(), c.scale.height())
                                    .translate(-120, -90);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                const QPolygonF box = turn.map(QPolygonF(QRectF(52.3 + column * 36, 47.6 + row * 30, 24.5, c.height)));
                ASSERT_TRUE(QRectF(QPointF(2, 2), size - QSizeF(4, 4)).contains(box.boundingRect()))
                    << "the boxes lie in the picture at angle " << c.angle;
                outlines.append({ box[0], box[1], box[2], box[3] });
            }
        const QImage stroked = outlinePicture(size, c.ratio, [&](QPainter& painter) {
            for (const render::Corners& outline : outlines)
                painter.drawPolygon(outline.data(), int(outline.size()));
        });
        const QImage drawn = outlinePicture(size, c.ratio, [&](QPainter& painter) { paintTurnedOutlines(&painter, outlines); });
        const std::string label = "ratio " + std::to_string(c.ratio) + ", angle " + std::to_string(c.angle) + ", shear "
            + std::to_string(c.shear) + ", height " + std::to_string(c.height);
        ASSERT_GT(pictureDifference(stroked, outlinePicture(size, c.ratio, [](QPainter&) {})).beyond, 100) << label;

        QList<QRect> cornerPixels;
        for (const render::Corners& outline : outlines)
            for (const QPointF& corner : outline)
                cornerPixels.append(QRectF(corner * c.ratio, QSizeF()).adjusted(-kCornerReachPx * c.ratio, -kCornerReachPx * c.ratio,
                    kCornerReachPx * c.ratio, kCornerReachPx * c.ratio).toAlignedRect());
        int sides = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (std::none_of(cornerPixels.cbegin(), cornerPixels.cend(), [&](const QRect& r) { return r.contains(x, y); }))
                    sides = std::max(sides, std::abs(ink(drawn.pixel(x, y)) - ink(stroked.pixel(x, y))));
        EXPECT_LE(sides, kSideLevels) << label;
        long long inkDrawn = 0;
        long long inkStroked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                inkDrawn += ink(drawn.pixel(x, y));
                inkStroked += ink(stroked.pixel(x, y));
            }
        EXPECT_LE(std::abs(double(inkDrawn - inkStroked)), kTotalInk * double(inkStroked)) << label;
        int worst = 0;
        for (const QRect& corner : std::as_const(cornerPixels)) {
            int more = 0;
            for (int y = corner.top(); y <= corner.bottom(); ++y)
                for (int x = corner.left(); x <= corner.right(); ++x)
                    more += ink(drawn.pixel(x, y)) - ink(stroked.pixel(x, y));
            worst = std::max(worst, std::abs(more));
        }
        EXPECT_LE(worst, kCornerInk) << label;
    }
}

TEST(SelectionOverlayOutlines, TurnedOutlinesInAnotherPenOrWithABrushAreStrokedAsPolygons)
{
    // Lines would leave a brush unfilled, a mitred or rounded join bevelled and a translucent
    // colour doubled at the corners.
    const QTransform turn = QTransform().translate(60, 45).rotate(21).translate(-60, -45);
    const QPolygonF box = turn.map(QPolygonF(QRectF(30.3, 25.6, 54.5, 37.2)));
    const QList<render::Corners> outlines { { box[0], box[1], box[2], box[3] } };
    const auto withMitre = [](QPainter& painter) {
        QPen pen = painter.pen();
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
    };
    const auto withBrush = [](QPainter& painter) { painter.setBrush(QColor(240, 200, 40)); };
    // A translucent layer colour would darken each corner where its two lines meet.
    const auto translucent = [](QPainter& painter) {
        QPen pen = painter.pen();
        pen.setColor(QColor(30, 90, 220, 128));
        painter.setPen(pen);
    };
    for (const auto& setUp : { std::function<void(QPainter&)>(withMitre), std::function<void(QPainter&)>(withBrush),
             std::function<void(QPainter&)>(translucent) }) {
        const QImage stroked = outlinePicture(QSize(120, 90), 2, [&](QPainter& painter) {
            setUp(painter);
            painter.drawPolygon(outlines.constFirst().data(), int(outlines.constFirst().size()));
        });
        const QImage drawn = outlinePicture(QSize(120, 90), 2, [&](QPainter& painter) {
            setUp(painter);
            paintTurnedOutlines(&painter, outlines);
        });
        EXPECT_EQ(pictureDifference(stroked, drawn).largest, 0);
    }
}

/// The view rendered into a picture at a pixel ratio, magenta where `region` leaves it unpainted,
/// the view's pixel (0, 0) at `shift`.
QImage renderedAt(CanvasView* view, double ratio, const QRegion& region, QPoint shift)
{
    QImage image((QSizeF(view->size() + QSize(shift.x(), shift.y())) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    view->render(&image, region.boundingRect().topLeft() + shift, region, QWidget::DrawChildren);
    return image;
}

TEST_F(SelectionOverlayTest, ThePictureIsTheSameWhenOnlyPartsOfItArePainted)
{
    // Upright and turned outlines, the key object's thick one among them, and the handle box.
    QList<core::Id> boxes;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            boxes.append(builder().addRect(QRectF(15 + column * 45, 15 + row * 45, 30, 25)));
    ASSERT_TRUE(document->transformObjects(boxes.mid(0, 12), QTransform().translate(150, 60).rotate(23).translate(-150, -60)));
    view->selection()->setObjects(boxes);
    view->selection()->setKeyObject(boxes.at(7));
    ASSERT_TRUE(settleTiles());

    // One rectangle, and several whose edges cut through outlines and handles.
    const QRect box = QRect(at(QPointF(10, 10)), at(QPointF(290, 190)));
    QList<QRegion> regions {
        QRegion(box.adjusted(37, 23, -41, -19)),
        QRegion(box.adjusted(0, 0, -box.width() / 2, -box.height() / 3))
            + QRegion(box.adjusted(box.width() / 3, box.height() / 2, 0, 0))
            + QRegion(QRect(box.center() - QPoint(13, 7), QSize(29, 17))),
    };
    // Too many rectangles to clip to one by one: the region as the painter's clip instead.
    QRegion strips;
    for (int strip = 0; strip < 40; ++strip)
        strips += QRect(box.left(), box.top() + 2 * strip * box.height() / 80, box.width(), 1);
    ASSERT_GT(strips.rectCount(), 32);
    regions.append(strips);
    // Drawn where it lies in the view and shifted in the target, whose offset the region's
    // top-left corner goes to: the painter then maps the view's pixels by that shift, by whole
    // device pixels at each ratio.
    const QList<QPoint> shifts { QPoint(0, 0), QPoint(8, 6) };
    // Above a pixel ratio of 1 Qt's line rasteriser cuts a turned outline's side at the edge of
    // the clip before it rasterises it, which may round a pixel's coverage a level or three
    // otherwise than the side drawn whole: a seam no eye sees.
    constexpr int kClipRoundingLevels = 3;
    for (const double ratio : { 1.0, 1.5, 2.0 }) {
        const QImage whole = renderedAt(view, ratio, QRegion(view->rect()), QPoint());
        for (const QRegion& region : regions) {
            for (const QPoint shift : shifts) {
                const QImage parts = renderedAt(view, ratio, region, shift);
                int largest = 0;
                for (const QRect& rect : region) {
                    // The device pixels wholly inside the rectangle.
                    const QRect pixels(QPoint(int(std::ceil(rect.left() * ratio)), int(std::ceil(rect.top() * ratio))),
                        QPoint(int(std::floor((rect.right() + 1) * ratio)) - 1, int(std::floor((rect.bottom() + 1) * ratio)) - 1));
                    const QPoint offset = (QPointF(shift) * ratio).toPoint();
                    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                        for (int x = pixels.left(); x <= pixels.right(); ++x)
                            largest = std::max(largest, channelDistance(parts.pixel(x + offset.x(), y + offset.y()), whole.pixel(x, y)));
                }
                EXPECT_LE(largest, ratio == 1 ? 0 : kClipRoundingLevels)
                    << "ratio " << ratio << ", " << region.rectCount() << " rectangles shifted by " << shift.x() << "," << shift.y();
            }
        }
    }
}

} // namespace
} // namespace qv::ui::test
