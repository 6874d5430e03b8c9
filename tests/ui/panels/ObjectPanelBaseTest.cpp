// The object-panel base: per-object edits written in one document edit, one step per edit and
// per drag, the dragged field left alone by the refreshes, choice rows and glyph icons.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "model/geometry/ObjectFactory.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectGlyphIconEngine_p.h"
#include "ui/panels/object/ObjectPanelBase.h"
#include "ui/panels/object/ObjectWidgets.h"
#include "ui/widgets/theme/Theme.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// An object panel with one stroke weight field, wired live.
class StrokeProbe : public ObjectPanelBase
{
public:
    StrokeProbe()
        : ObjectPanelBase(QStringLiteral("strokeProbe"), QStringLiteral("Stroke Probe"), QKeySequence(), nullptr)
    {
        auto* root = new QWidget;
        weight = makeObjectValueField(QStringLiteral("strokeProbeWeight"), qv::core::Unit::pt, 0, 1000);
        (new QVBoxLayout(root))->addWidget(makeHotTextRow({ weight }, true, root));
        setWidget(root);
        // Each value the field sends is written to the document at once. The drag test below shows
        // that the values sent between press and release still end up as one undo step.
        bindLiveField(weight, &ScrubValue::valueChanged, QStringLiteral("Stroke Weight"), [this](double value) {
            // The targets are asked for at each value and not when the field is bound, so an edit
            // goes to the objects selected at that moment.
            applyProps(targetLeafObjects(), weightEdit(value));
        });
    }

    // The edit leaves the props empty for an object that already has the weight. That is how
    // editProps can tell that there is nothing to write and return false without an undo step.
    static ObjectEdit weightEdit(double value)
    {
        // The value is captured by copy because the returned edit runs after this function has
        // ended.
        return [value](const qv::model::ObjectAppearance& appearance, qv::model::ObjectProps& props) {
            if (appearance.strokeWeight != value)
                props.strokeWeight = value;
        };
    }

    ValueField* weight = nullptr;
    int refreshes = 0;

    using ObjectPanelBase::appearancesOf;
    using ObjectPanelBase::editProps;
    using ObjectPanelBase::targetLeafObjects;
    using ObjectPanelBase::targetObjects;

protected:
    // Shows the weight the target objects share. The field gets an empty value when there are no
    // targets or when their weights differ.
    void refresh() override
    {
        ++refreshes;
        std::optional<double> common;
        const auto appearances = appearancesOf(targetLeafObjects());
        for (qsizetype i = 0; i < appearances.size(); ++i) {
            if (i == 0)
                common = appearances.at(i).strokeWeight;
            else if (common != appearances.at(i).strokeWeight)
                common.reset();
        }
        setFieldValue(weight, common);
    }
};

class ObjectPanelBaseTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        // Three rectangles 10 wide at x 0, 20 and 40, so none overlaps another.
        for (int i = 0; i < 3; ++i)
            objects.append(builder.addRect(QRectF(20 * i, 0, 10, 10)));
        // Attached last, when the document and its objects are there.
        panel.attach(context);
    }

    qv::model::Document* document() const { return open->document(); }

    qv::services::OpenDocument* open = nullptr;
    QList<Id> objects;
    // A plain member, declared last, so it is destroyed before the other members and before the
    // base fixture.
    StrokeProbe panel;
};

} // namespace

TEST_F(ObjectPanelBaseTest, EditsWriteEveryObjectInOneChange)
{
    int changes = 0;
    // Counts the document's change signals, which is separate from counting undo steps: an edit
    // could be one step and still redraw the views once per object.
    QObject::connect(document(), &qv::model::Document::changed, [&] { ++changes; });
    const int steps = int(document()->undoLabels().size());
    // An empty object list and an edit that sets nothing both return false and leave no undo step
    // behind.
    EXPECT_FALSE(panel.editProps(QStringLiteral("Stroke Weight"), {}, StrokeProbe::weightEdit(4)));
    EXPECT_FALSE(panel.editProps(QStringLiteral("Nothing"), objects, [](const auto&, auto&) {}));
    EXPECT_EQ(document()->undoLabels().size(), steps);

    // One object has the weight already: the others change, in one change and one step.
    ASSERT_TRUE(document()->applyObjectProps({ objects.at(0) }, qv::model::ObjectProps { .strokeWeight = 4 }));
    // Giving the first object its weight was a change too, so the count starts again here.
    changes = 0;
    // No object has the id 999999. It is passed over and does not make the edit fail.
    EXPECT_TRUE(panel.editProps(QStringLiteral("Stroke Weight"), objects + QList<Id> { 999999 }, StrokeProbe::weightEdit(4)));
    EXPECT_EQ(changes, 1);
    // One step for the preparation and one for the edit of the remaining two objects.
    EXPECT_EQ(document()->undoLabels().size(), steps + 2);
    for (const qv::model::ObjectAppearance& appearance : panel.appearancesOf(objects))
        EXPECT_EQ(appearance.strokeWeight, 4);
    // All three objects have weight 4 by now, so the same edit finds nothing to do.
    EXPECT_FALSE(panel.editProps(QStringLiteral("Stroke Weight"), objects, StrokeProbe::weightEdit(4)));

    // In a read-only document the edit is refused with a hint. The comparison with a one-entry
    // list also shows that none of the earlier calls gave a hint.
    document()->setReadOnly(true);
    EXPECT_FALSE(panel.editProps(QStringLiteral("Stroke Weight"), objects, StrokeProbe::weightEdit(9)));
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });
}

TEST_F(ObjectPanelBaseTest, ADragIsOneStepAndTheDraggedFieldIsLeftAlone)
{
    const Id group = document()->groupObjects({ objects.at(1), objects.at(2) });
    open->selection()->setObjects({ objects.at(0), group });
    // The group is replaced by the objects in it: one selected object and a group of two give
    // three targets.
    ASSERT_EQ(panel.targetLeafObjects(), objects);
    ASSERT_TRUE(showAndSettle(panel.widget()));
    const int steps = int(document()->undoLabels().size());
    int changes = 0;
    QObject::connect(document(), &qv::model::Document::changed, [&] { ++changes; });
    QSignalSpy values(panel.weight, &ScrubValue::valueChanged);
    const double before = panel.weight->value();

    const QPoint start = panel.weight->rect().center();
    QTest::mousePress(panel.weight, Qt::LeftButton, {}, start);
    // From 3 to 22 makes 20 moves. The first already lies three pixels from the press, enough to
    // start the drag.
    for (int dx = 3; dx <= 22; ++dx) {
        // The event is built by hand so that it reports the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), panel.weight->mapToGlobal(QPointF(start + QPoint(dx, 0))),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.weight, &move);
    }
    ASSERT_EQ(values.count(), 20);
    EXPECT_EQ(changes, 20); // one change a step, however many objects
    // The macro opened by the drag stays open until the button is released, and this is what joins
    // the 20 changes into one step.
    EXPECT_TRUE(document()->isInMacro());
    // The value follows the distance from the press, one unit a pixel, so the last move at 22
    // gives 22 more than before. A refresh that wrote to the field in between would disturb this.
    EXPECT_EQ(panel.weight->value(), before + 22); // the refreshes left the dragged field alone
    QTest::mouseRelease(panel.weight, Qt::LeftButton, {}, start + QPoint(22, 0));
    EXPECT_FALSE(document()->isInMacro());
    EXPECT_EQ(document()->undoLabels().size(), steps + 1);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Stroke Weight"));
    for (const qv::model::ObjectAppearance& appearance : panel.appearancesOf(objects))
        EXPECT_EQ(appearance.strokeWeight, before + 22);

    // Undone whole: the field shows what the document holds again.
    ASSERT_TRUE(open->undo());
    // The drag is over, so refreshes write to the field again and the undo shows in it.
    EXPECT_EQ(panel.weight->value(), before);
}

TEST(ObjectWidgets, ChoiceRowsAndGlyphIcons)
{
    // Declared before the row and so destroyed after it. The buttons are children of this widget
    // and go with it.
    QWidget host;
    ObjectChoiceRow row;
    QList<QToolButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.append(makeObjectToolButton(QIcon(), QStringLiteral("Choice %1").arg(i), QStringLiteral("choice%1").arg(i), false, &host));
        row.addButton(buttons.last());
    }
    QSignalSpy clicked(&row, &ObjectChoiceRow::choiceClicked);
    buttons.at(1)->click();
    buttons.at(1)->click();
    EXPECT_TRUE(buttons.at(1)->isChecked());
    // The second click on a checked button leaves it checked but is reported again, so a choice
    // can be applied anew.
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 1);
    // The valid indexes are 0 to 2. An index outside them unchecks every button, and setting it
    // from code sends no signal.
    row.setCurrentIndex(3);
    for (QToolButton* button : buttons)
        EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(buttons.at(0)->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(buttons.at(0)->iconSize(), QSize(16, 16));

    QTransform drawnWith;
    QColor drawnIn;
    // The drawing function writes to the locals above by reference, so the transform and colour it
    // was called with can be checked afterwards.
    const QIcon icon = objectGlyphIcon([&](QPainter& painter, const QColor& color) {
        drawnWith = painter.transform();
        drawnIn = color;
    }, QSizeF(16, 16));
    QImage canvas(24, 16, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    // The drawing is 16 by 16 and the target 24 by 16. The smaller of 24/16 and 16/16 gives scale
    // 1, and (24 - 16) / 2 moves it 4 to the right.
    icon.paint(&painter, QRect(0, 0, 24, 16));
    painter.end();
    EXPECT_EQ(drawnWith, QTransform::fromTranslate(4, 0)); // scale 1, centred
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), 1.5);
    // 16 logical pixels at a ratio of 1.5 are 24 device pixels.
    EXPECT_EQ(pixmap.size(), QSize(24, 24));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 1.5);

    using Engine = ObjectGlyphIconEngine;
    // Disabled wins over checked: the state is On here, yet the colour is that of disabled text
    // and not the accent.
    EXPECT_EQ(Engine::inkColor(QIcon::Disabled, QIcon::On), Theme::color(ColorRole::TextDisabled));
    EXPECT_EQ(Engine::inkColor(QIcon::Active, QIcon::Off), Theme::color(ColorRole::TextBright));
    EXPECT_EQ(Engine::inkColor(QIcon::Normal, QIcon::Off), Theme::color(ColorRole::Text));
    EXPECT_EQ(Engine::inkColor(QIcon::Normal, QIcon::On), Theme::color(ColorRole::Accent));
    // Fading scales the alpha the colour already has: 200 times 0.5 is 100.
    EXPECT_EQ(fadedColor(QColor(10, 20, 30, 200), 0.5).alpha(), 100);
}
