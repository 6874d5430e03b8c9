/*
 * Drives a UiState through its setters and checks what a listener hears. A setter stays silent
 * when the value is equal to the stored one, and tint and stroke weight also ignore differences of
 * 1e-13 and non-finite numbers. Fill, stroke, tint and stroke weight share colorsChanged, so its
 * count adds up across them. Values without a setter are kept as dynamic properties, which
 * announce themselves by a Qt event instead of a signal; PropertyWatcher counts those.
 */
#include "ui/widgets/state/UiState.h"

#include <QEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace qv::ui {
namespace {

/// Counts the dynamic-property changes of the object it watches, as the shell's listeners do.
class PropertyWatcher : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        changes += event->type() == QEvent::DynamicPropertyChange;
        // Returning false lets the event go on to the watched object.
        return false;
    }
};

TEST(UiState, StartsWithTheSelectionToolAndABlackStroke)
{
    UiState state;
    EXPECT_EQ(state.toolId(), QStringLiteral("selection"));
    EXPECT_FALSE(state.fillColor().isValid());
    EXPECT_EQ(state.strokeColor(), QColor(Qt::black));
    EXPECT_EQ(state.tint(), 1.0);
    EXPECT_EQ(state.strokeWeight(), 1.0);
    EXPECT_EQ(state.editedStory(), core::kNoId);
    EXPECT_EQ(state.screenMode(), 0);
}

TEST(UiState, SettersSignalRealChangesOnly)
{
    UiState state;
    QSignalSpy tools(&state, &UiState::toolChanged);
    QSignalSpy colours(&state, &UiState::colorsChanged);
    QSignalSpy screens(&state, &UiState::screenModeChanged);

    // An empty id is ignored: the tool is still "selection" below.
    state.setTool(QString());
    state.setTool(QStringLiteral("selection"));
    state.setFillColor(QColor());
    state.setStrokeColor(Qt::black);
    state.setTint(1.0 + 1e-13);
    state.setTint(std::numeric_limits<double>::quiet_NaN());
    state.setStrokeWeight(1.0 + 1e-13);
    state.setStrokeWeight(std::numeric_limits<double>::infinity());
    state.setScreenMode(0);
    EXPECT_EQ(tools.count(), 0);
    EXPECT_EQ(colours.count(), 0);
    EXPECT_EQ(screens.count(), 0);
    EXPECT_EQ(state.toolId(), QStringLiteral("selection"));

    // Ids are compared with case, so this is another tool.
    state.setTool(QStringLiteral("Selection"));
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools.at(0).at(0).toString(), QStringLiteral("Selection"));
    state.setTint(0.5);
    state.setTint(0.5);
    EXPECT_EQ(colours.count(), 1);
    EXPECT_EQ(state.tint(), 0.5);
    state.setFillColor(Qt::red);
    state.setStrokeColor(QColor());
    // One for the tint, whose repeat was silent, one for the fill and one for the stroke: an
    // invalid colour is accepted as a change.
    EXPECT_EQ(colours.count(), 3);
    state.setStrokeWeight(0.5);
    EXPECT_EQ(colours.count(), 4);
    EXPECT_EQ(state.strokeWeight(), 0.5);
    // The mode is stored as given: the canvas owns what the numbers mean.
    state.setScreenMode(4);
    EXPECT_EQ(screens.count(), 1);
    EXPECT_EQ(state.screenMode(), 4);
}

TEST(UiState, TextEditingSignalsAnyChangeOfTheTriple)
{
    UiState state;
    QSignalSpy editing(&state, &UiState::textEditingChanged);
    state.setTextEditing(120, 3, 7);
    state.setTextEditing(120, 3, 7);
    EXPECT_EQ(editing.count(), 1);
    // Only the end of the selection differs, which is enough for a signal.
    state.setTextEditing(120, 3, 8);
    EXPECT_EQ(editing.count(), 2);
    EXPECT_EQ(state.editedStory(), 120u);
    EXPECT_EQ(state.selectionStart(), 3);
    EXPECT_EQ(state.selectionEnd(), 8);
    state.setTextEditing(core::kNoId, 0, 0);
    EXPECT_EQ(editing.count(), 3);
}

TEST(UiState, ANewPropertyValueIsOneChangeEvent)
{
    UiState state;
    PropertyWatcher watcher;
    state.installEventFilter(&watcher);
    // Qt sends the event from within setProperty, so no event loop is needed. It does so only for
    // names that are not declared properties.
    state.setProperty("qv.zoom", 150.0);
    EXPECT_EQ(watcher.changes, 1);
    EXPECT_EQ(state.property("qv.zoom").toDouble(), 150.0);
    state.setProperty("qv.referencePoint", 4);
    EXPECT_EQ(watcher.changes, 2);
}

} // namespace
} // namespace qv::ui
