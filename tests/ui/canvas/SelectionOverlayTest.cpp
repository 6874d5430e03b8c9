// The selection overlay painted into the view under every tool, read back from the view's own
// picture: outlines in the layer's colour, the key object's thicker outline, and the handle box
// of a selection over two spreads on the first spread's objects alone.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/SelectionOverlay.h"

#include <QImage>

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

} // namespace
} // namespace qv::ui::test
