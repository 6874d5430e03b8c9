// What the object tools share, over a real document of a real Session: new shapes and frames with
// the panels' paint, pending colours turned into swatches, the polygon settings, transformations
// of framed content, the content-edit frame and the small helpers.

#include "ToolTestSupport.h"

#include "model/document/Draft.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/objtools/ObjectTools.h"

#include <QVariantMap>

namespace qv::ui::test {
namespace {

using namespace qv::ui::objtools;

// Checks the functions that the object tools share by setting UI state properties or the
// selection, calling a function and reading the document back. Creating a shape ties most of them
// together: it takes swatches, stroke weight and polygon settings from the UI state, turns a
// pending colour into a swatch first, adds the object and selects it. Other tests cover moving
// content inside a turned frame and the point at which content editing ends. Ids are looked up
// again after each edit, because the document's data changes with it.
class ObjectToolsTest : public CanvasToolTest
{
protected:
    // Index of the spread that shows the builder's default page, which createShapeObject needs
    // together with a rectangle.
    int entry() const { return view->spreadOfPage(builder().page()); }
    // The reference points into the data current at the call, so fetch it again after an edit
    // instead of keeping it. The id must exist.
    const model::PageObject& object(core::Id id) const { return *document->data()->object(id); }

    /// A pending colour as the colour panel leaves it.
    void pickFill(const QString& space, double c0, double c1, double c2, double c3)
    {
        uiState->setProperty(kFillColorProperty,
            QVariantMap { { QStringLiteral("space"), space }, { QStringLiteral("c0"), c0 }, { QStringLiteral("c1"), c1 },
                { QStringLiteral("c2"), c2 }, { QStringLiteral("c3"), c3 } });
    }

    // Gives kNoId if no swatch has the name, and the last match if several do.
    core::Id swatchNamed(const QString& name) const
    {
        core::Id found = core::kNoId;
        for (const model::Swatch& swatch : document->data()->swatches)
            if (swatch.name == name)
                found = swatch.id;
        return found;
    }
};

TEST_F(ObjectToolsTest, FramesGetNeitherFillNorStrokeAndShapesThePanelsPaint)
{
    const core::Id colour = document->data()->swatches.last().id;
    uiState->setProperty(kFillSwatchProperty, QVariant::fromValue<quint64>(colour));
    uiState->setStrokeWeight(2.5);
    const core::Id frame = createShapeObject(view, QStringLiteral("frame-rect"), entry(), QRectF(10, 10, 50, 40));
    ASSERT_NE(frame, core::kNoId);
    EXPECT_EQ(object(frame).kind, model::ObjectKind::graphicFrame);
    // The frame states [None] explicitly instead of leaving fill and stroke unset, whereas its
    // stroke weight stays unset although the panel holds 2.5.
    EXPECT_EQ(object(frame).props.fill->swatch, model::kNoneSwatch);
    EXPECT_EQ(object(frame).props.stroke->swatch, model::kNoneSwatch);
    EXPECT_FALSE(object(frame).props.strokeWeight.has_value());

    const core::Id shape = createShapeObject(view, QStringLiteral("rectangle"), entry(), QRectF(80, 10, 50, 40));
    EXPECT_EQ(object(shape).kind, model::ObjectKind::shape);
    EXPECT_EQ(object(shape).props.fill->swatch, colour);
    // No stroke swatch was set in the UI state, so the shape gets the default, black.
    EXPECT_EQ(object(shape).props.stroke->swatch, model::kBlackSwatch);
    EXPECT_EQ(object(shape).props.strokeWeight, 2.5);
    EXPECT_EQ(view->selection()->objects(), QList<core::Id> { shape });

    // A rectangle without width creates nothing and gives kNoId.
    EXPECT_EQ(createShapeObject(view, QStringLiteral("ellipse"), entry(), QRectF(10, 10, 0, 40)), core::kNoId);
    // The UI state still holds the id of the swatch deleted here, so the next shape has to notice
    // that it no longer exists.
    ASSERT_TRUE(document->deleteSwatch(colour, model::kNoneSwatch));
    const core::Id after = createShapeObject(view, QStringLiteral("ellipse"), entry(), QRectF(10, 60, 30, 30));
    EXPECT_EQ(object(after).shape, model::ShapeKind::ellipse);
    EXPECT_EQ(object(after).props.fill->swatch, model::kNoneSwatch) << "a deleted swatch falls back to [None]";
}

TEST_F(ObjectToolsTest, PolygonSettingsStayInTheModelsRange)
{
    // A value outside the range moves to the nearest limit, so 2 sides become 3, 250 become 100
    // and an inset of 100 becomes 99. An invalid QVariant removes the property, and the default of
    // 6 sides or inset 0 applies.
    const struct
    {
        QVariant sides, inset;
        int wantSides;
        double wantInset;
    } cases[] = {
        { 2, -5.0, 3, 0 },
        { 250, 100.0, 100, 99 },
        { QVariant(), 150.0, 6, 99 },
        { 8, QVariant(), 8, 0 },
    };
    for (const auto& c : cases) {
        uiState->setProperty(kPolygonSidesProperty, c.sides);
        uiState->setProperty(kPolygonInsetProperty, c.inset);
        EXPECT_EQ(polygonSides(view), c.wantSides);
        EXPECT_EQ(polygonInset(view), c.wantInset);
        // The new object must carry the same limited values that the getters report, not the raw
        // properties.
        const core::Id id = createShapeObject(view, QStringLiteral("polygon"), entry(), QRectF(10, 10, 40, 40));
        EXPECT_EQ(object(id).polygonSides, c.wantSides);
        EXPECT_EQ(object(id).polygonInset, c.wantInset);
    }
}

TEST_F(ObjectToolsTest, APickedColourBecomesASwatchOfThatNameAndColourReusedOnlyAsSuch)
{
    pickFill(QStringLiteral("cmyk"), 0, 0.5, 1, 0);
    const core::Id first = createShapeObject(view, QStringLiteral("rectangle"), entry(), QRectF(10, 10, 40, 40));
    // The parts are fractions and the name shows them as percentages, so 0.5 reads as M=50 and 1
    // as Y=100.
    const core::Id swatch = swatchNamed(QStringLiteral("C=0 M=50 Y=100 K=0"));
    ASSERT_NE(swatch, core::kNoId);
    EXPECT_EQ(object(first).props.fill->swatch, swatch);
    // Creating the shape uses the pending colour up: the property is removed, the swatch takes its
    // place, and the tint goes back to 100.
    EXPECT_FALSE(uiState->property(kFillColorProperty).isValid());
    EXPECT_EQ(uiState->property(kFillTintProperty).toDouble(), 100.0);

    const int swatches = int(document->data()->swatches.size());
    pickFill(QStringLiteral("cmyk"), 0, 0.5, 1, 0);
    resolveUiColor(view, false);
    EXPECT_EQ(document->data()->swatches.size(), swatches) << "reused";

    // A swatch renamed to the readout but of another colour is not the colour picked.
    model::Swatch renamed = *document->data()->swatch(swatch);
    // The name still reads Y=100 while the colour now has 0.9, so a search by name alone would
    // return the wrong colour.
    renamed.color.c = { 0, 0.5, 0.9, 0 };
    ASSERT_TRUE(document->setSwatch(renamed));
    pickFill(QStringLiteral("cmyk"), 0, 0.5, 1, 0);
    resolveUiColor(view, false);
    // The edited swatch does not match, so one more is added, and the UI state points to it.
    ASSERT_EQ(document->data()->swatches.size(), swatches + 1);
    const model::Swatch& made = document->data()->swatches.last();
    EXPECT_EQ(made.color.c, (std::array<double, 4> { 0, 0.5, 1, 0 }));
    EXPECT_EQ(uiState->property(kFillSwatchProperty).toULongLong(), made.id);
    pickFill(QStringLiteral("cmyk"), 0, 0.5, 1, 0);
    resolveUiColor(view, false);
    EXPECT_EQ(document->data()->swatches.size(), swatches + 1) << "the numbered one is found again";

    // 0.5 x 255 = 127.5, which the name shows rounded up to 128. The fourth part has no meaning
    // for RGB.
    pickFill(QStringLiteral("rgb"), 1, 0.5, 0, 0);
    resolveUiColor(view, false);
    EXPECT_NE(swatchNamed(QStringLiteral("R=255 G=128 B=0")), core::kNoId);
    // Space names are matched exactly, including case. An unknown one adds no swatch, and the
    // colour is not thrown away.
    for (const char* space : { "gray", "RGB" }) {
        pickFill(QString::fromLatin1(space), 0.25, 0, 0, 0);
        const int before = int(document->data()->swatches.size());
        resolveUiColor(view, false);
        EXPECT_EQ(document->data()->swatches.size(), before) << space;
        EXPECT_TRUE(uiState->property(kFillColorProperty).isValid()) << "still pending: " << space;
    }
}

TEST_F(ObjectToolsTest, FramedContentMovesOnThePageAsToldAndOnceWithItsFrame)
{
    core::Id frame = core::kNoId;
    core::Id inner = core::kNoId;
    builder().build([&](model::Draft& draft) {
        frame = builder().addObjectTo(draft, model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(0, 0, 100, 100)), 0);
        model::PageObject content = model::makeRectObject(model::ObjectKind::shape, QRectF(10, 10, 20, 20));
        inner = builder().addObjectTo(draft, content, 0);
        // The link is kept on both sides, content in the frame and container in the content. Both
        // are set inside one build, so the document never holds just half of it.
        draft.object(frame)->content = inner;
        draft.object(inner)->container = frame;
    });
    ASSERT_EQ(document->data()->containerOf(inner), frame);
    // Turns the frame by 90 degrees about its centre (50, 50), so that the frame's own axes no
    // longer run along the page's.
    ASSERT_TRUE(document->transformObjects({ frame }, QTransform().translate(50, 50).rotate(90).translate(-50, -50)));
    const QRectF before = document->data()->sceneBounds(inner);
    // The offset is given in page terms and has to be converted for the turned frame. Applied as
    // it stands inside the frame, (10, 0) would move the content down the page instead of to the
    // right.
    ASSERT_TRUE(applyTransformToObjects(document, { inner }, QTransform::fromTranslate(10, 0)));
    EXPECT_NEAR(document->data()->sceneBounds(inner).left() - before.left(), 10, 1e-9) << "along the page, not the frame";
    EXPECT_NEAR(document->data()->sceneBounds(inner).top() - before.top(), 0, 1e-9);

    const QRectF frameBefore = document->data()->sceneBounds(frame);
    const QRectF innerBefore = document->data()->sceneBounds(inner);
    // The content already travels with its frame. Moving it again because it is listed too would
    // shift it by 40 instead of 20.
    ASSERT_TRUE(applyTransformToObjects(document, { frame, inner }, QTransform::fromTranslate(0, 20)));
    EXPECT_NEAR(document->data()->sceneBounds(frame).top() - frameBefore.top(), 20, 1e-9);
    EXPECT_NEAR(document->data()->sceneBounds(inner).top() - innerBefore.top(), 20, 1e-9) << "moved once";
    EXPECT_FALSE(applyTransformToObjects(document, {}, QTransform::fromTranslate(1, 0)));
}

TEST_F(ObjectToolsTest, ContentEditingLastsWhileItsFrameIsTheSelectionAndHoldsAnImage)
{
    model::PageObject placed = model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(20, 20, 100, 80));
    placed.image.link.absolutePath = QStringLiteral("/pictures/harbour.png");
    placed.image.naturalSize = QSizeF(200, 100);
    placed.image.offset = QPointF(20, 20); // at the frame's corner
    const core::Id frame = builder().addObject(placed);
    const core::Id other = builder().addRect(QRectF(150, 20, 40, 40));
    // With false the call only looks the state up, and there is none until content editing begins.
    EXPECT_EQ(contentState(view, false), nullptr);
    setContentEditFrame(view, core::kNoId);
    EXPECT_EQ(contentState(view, false), nullptr) << "ending never makes the state";

    view->selection()->setObjects({ frame });
    setContentEditFrame(view, frame);
    EXPECT_EQ(contentEditFrame(view), frame);
    const render::SelectionHandles image = contentHandles(*document->data(), frame);
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.rect, QRectF(0, 0, 200, 100));
    // The image is 200 x 100 and its offset is (20, 20), so its far corner lies at (220, 120). The
    // frame's own corner would be (120, 100).
    EXPECT_EQ(image.handles[4], QPointF(220, 120)) << "the image's own box, not the frame's";

    ASSERT_TRUE(document->clearImage(frame));
    EXPECT_EQ(contentEditFrame(view), core::kNoId) << "no image, no content editing";
    // Undo brings back the image and with it content editing, so clearing the image did not make
    // the state forget the frame.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(contentEditFrame(view), frame);
    view->selection()->selectObject(other, true);
    // Here the state itself has dropped the frame, unlike the case above where only the missing
    // image held it back.
    EXPECT_EQ(contentState(view, false)->frame(), core::kNoId) << "another object joined the selection";

    view->selection()->setObjects({ frame });
    // Begun again, so that the switch to another document has something to end.
    setContentEditFrame(view, frame);
    newDocument();
    EXPECT_EQ(contentState(view, false)->frame(), core::kNoId) << "another document is shown";
}

TEST_F(ObjectToolsTest, SmallHelpers)
{
    const struct
    {
        // The vector is projected onto the nearest multiple of 45 degrees. (10, 3) is closest to
        // the horizontal and loses its y, while (10, 9) is closest to the diagonal and becomes
        // (9.5, 9.5), the mean of both parts.
        QPointF in, out;
    } constrained[] = { { { 10, 3 }, { 10, 0 } }, { { 10, 9 }, { 9.5, 9.5 } }, { { 0, 0 }, { 0, 0 } },
        { { -2, 20 }, { 0, 20 } } };
    for (const auto& c : constrained) {
        const QPointF out = constrainTo45(c.in);
        EXPECT_NEAR(out.x(), c.out.x(), 1e-9);
        EXPECT_NEAR(out.y(), c.out.y(), 1e-9);
    }
    // A distance ignores the translation and is divided by the scale: 10 / 2 = 5 and 8 / 4 = 2.
    // The matrix on the next line has no inverse, so the distance is returned as it came.
    EXPECT_EQ(mapDeltaToLocal(QTransform().translate(40, 40).scale(2, 4), QPointF(10, 8)), QPointF(5, 2));
    EXPECT_EQ(mapDeltaToLocal(QTransform(0, 0, 0, 0, 5, 5), QPointF(3, 4)), QPointF(3, 4)) << "flat: unchanged";

    // Valid indices run from 0 to 8. A missing value, 9 and -1 all give 4.
    const std::pair<QVariant, int> references[] = { { QVariant(), 4 }, { 9, 4 }, { -1, 4 }, { 0, 0 }, { 8, 8 } };
    for (const auto& [stored, index] : references) {
        uiState->setProperty(kReferencePointProperty, stored);
        EXPECT_EQ(referencePointIndex(view), index);
    }
    EXPECT_FALSE(strokeFocus(view));
    uiState->setProperty(kStrokeFocusProperty, true);
    EXPECT_TRUE(strokeFocus(view));

    view->setZoom(1.5);
    EXPECT_DOUBLE_EQ(handleTolerance(view), 2.5);
    EXPECT_DOUBLE_EQ(hitTolerance(view), 1.5);
    const core::Id box = builder().addRect(QRectF(10, 10, 20, 20));
    model::ObjectFlags locked;
    locked.locked = true;
    const core::Id fixed = builder().addRect(QRectF(40, 10, 20, 20));
    ASSERT_TRUE(document->setObjectFlags({ fixed }, locked));
    // The locked object and the unknown id are both left out, without failing the call.
    EXPECT_EQ(editableObjects(*document->data(), { fixed, 999999, box }), QList<core::Id> { box });
    EXPECT_EQ(pageIndexOf(view, box), entry());
    EXPECT_EQ(pageIndexOf(view, 999999), -1);
    // The point lies left of the page, and the nearest page is still returned. A spread index that
    // does not exist gives kNoId.
    EXPECT_EQ(pageAtPoint(view, entry(), QPointF(-50, 20)), builder().page()) << "the nearest page";
    EXPECT_EQ(pageAtPoint(view, 99, QPointF(20, 20)), core::kNoId);
    EXPECT_FALSE(rotateCursor().pixmap().isNull());

    // Comes last, because the edits above would be refused in a read-only document.
    document->setReadOnly(true);
    EXPECT_FALSE(canEditDocument(view));
    EXPECT_EQ(createShapeObject(view, QStringLiteral("rectangle"), entry(), QRectF(10, 10, 20, 20)), core::kNoId);
}

} // namespace
} // namespace qv::ui::test
