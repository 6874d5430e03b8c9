// The view as a whole: attaching, the switches kept in the settings, screen modes exchanged with
// the UI state, plates, guides and the ruler origin.

#include "CanvasViewFixture.h"

#include "services/settings/Preferences.h"

#include <QSignalSpy>

namespace qv::ui::test {
namespace {

TEST_F(CanvasViewTest, AttachingFollowsTheToolTheSessionAndOnlyOnce)
{
    // The tool is registered before the view is attached. It becomes current, and gets its
    // activate call, when attach() brings the UI state.
    RecordingTool* selection = recordingTool(QStringLiteral("selection"));
    EXPECT_EQ(view->currentTool(), nullptr) << "no UI state yet";
    // The document is already active when the view attaches, so the view has to pick it up from
    // the Session then; no later change would announce it.
    services::OpenDocument* document = newDocument();
    attach();
    EXPECT_EQ(view->currentTool(), selection);
    EXPECT_EQ(selection->calls.first(), QStringLiteral("activate"));
    EXPECT_EQ(view->openDocument(), document);
    EXPECT_EQ(view->objectName(), QStringLiteral("canvasView"));

    // This Session ends with the test body, before the fixture deletes the view. A view that took
    // it over would be left with a dangling pointer.
    services::Session other;
    ShellContext again;
    again.session = &other;
    view->attach(again);
    EXPECT_EQ(view->session(), session.get()) << "a second attach does nothing";
}

TEST_F(CanvasViewTest, SetFlagsSavesTheSwitchesSilentlyAndOnlyWhenTheyChange)
{
    attach();
    services::Preferences* prefs = session->preferences();
    QSignalSpy flagsChanged(view, &CanvasView::flagsChanged);
    QSignalSpy prefsChanged(prefs, &services::Preferences::changed);
    // Handing back the flags just read is no change and must stay silent.
    view->setFlags(view->flags());
    EXPECT_EQ(flagsChanged.count(), 0);

    ViewFlags flags = view->flags();
    flags.baselineGrid = true;
    flags.hiddenCharacters = true;
    view->setFlags(flags);
    EXPECT_EQ(flagsChanged.count(), 1);
    EXPECT_EQ(prefsChanged.count(), 0) << "no preference signal reaches anyone for the view's own writes";
    EXPECT_TRUE(prefs->value(QStringLiteral("canvas/baselineGrid")).toBool());
    EXPECT_TRUE(prefs->showHiddenCharacters());
    // The rulers switch was not touched above, yet it is stored: one changed flag writes the whole
    // set.
    EXPECT_TRUE(prefs->value(QStringLiteral("canvas/rulers")).toBool()) << "all switches are written";

    // The other direction: a preference changed outside the view reaches its flags and is
    // announced as one more change.
    prefs->setShowHiddenCharacters(false); // made elsewhere, announced through typeChanged
    EXPECT_FALSE(view->flags().hiddenCharacters);
    EXPECT_EQ(flagsChanged.count(), 2);
}

TEST_F(CanvasViewTest, ScreenModesTravelToAndFromTheUiState)
{
    newDocument();
    attach();
    QSignalSpy presentation(view, &CanvasView::presentationRequested);
    QSignalSpy modes(view, &CanvasView::screenModeChanged);
    // Presentation is passed on as a request. The stored mode stays 0, so no mode change is
    // announced either.
    view->setScreenMode(CanvasScreenMode::presentation);
    EXPECT_EQ(presentation.count(), 1);
    EXPECT_EQ(view->screenMode(), 0) << "presentation is never stored";
    EXPECT_EQ(modes.count(), 0);

    // Slug and bleed share the number 2 in the UI state, so the name property is what tells them
    // apart. A bare 2 arriving from outside, as below, is read as bleed.
    view->setScreenMode(CanvasScreenMode::slug);
    EXPECT_EQ(uiState->screenMode(), 2);
    EXPECT_EQ(uiState->property("qv.screenMode").toString(), QStringLiteral("slug"));
    uiState->setScreenMode(1);
    EXPECT_EQ(view->screenMode(), int(CanvasScreenMode::preview));
    uiState->setScreenMode(2);
    EXPECT_EQ(view->screenMode(), int(CanvasScreenMode::bleed));
    // An unknown name is ignored and the current mode stays, rather than falling back to normal.
    uiState->setProperty("qv.screenMode", QStringLiteral("no such mode"));
    EXPECT_EQ(view->screenMode(), int(CanvasScreenMode::bleed));
    uiState->setProperty("qv.screenMode", QStringLiteral("normal"));
    EXPECT_EQ(view->screenMode(), int(CanvasScreenMode::normal));
    EXPECT_EQ(screenModeName(17), QStringLiteral("normal"));
}

TEST_F(CanvasViewTest, ClearingThePlatesClearsTheCoverageReadout)
{
    attach();
    uiState->setProperty("qv.plates", QStringList { QStringLiteral("Cyan") });
    EXPECT_EQ(view->plates(), QStringList { QStringLiteral("Cyan") });
    // The readout is filled in by hand so that there is something for the empty plate list to
    // clear.
    uiState->setProperty("qv.cursorCoverage", QVariantMap { { QStringLiteral("total"), 40 } });
    uiState->setProperty("qv.plates", QStringList());
    EXPECT_TRUE(view->plates().isEmpty());
    EXPECT_FALSE(uiState->property("qv.cursorCoverage").isValid());
}

TEST_F(CanvasViewTest, SelectedGuidesAndTheRulerOriginAnnounceChangesOnly)
{
    services::OpenDocument* document = newDocument();
    attach();
    model::Guide guide;
    guide.page = document->document()->data()->pages.constFirst().id;
    guide.position = 100;
    const core::Id id = document->document()->addGuide(guide);
    QSignalSpy guides(view, &CanvasView::selectedGuidesChanged);
    view->setSelectedGuides({ id });
    view->setSelectedGuides({ id });
    EXPECT_EQ(guides.count(), 1);
    // Undo takes the guide out of the document. The view drops the id from its selection by
    // itself, which is the second announced change.
    document->document()->undo();
    EXPECT_TRUE(view->selectedGuides().isEmpty()) << "the guide is gone";
    EXPECT_EQ(guides.count(), 2);

    QSignalSpy origin(view, &CanvasView::rulerOriginChanged);
    view->setRulerOrigin(QPointF(10, 20));
    view->setRulerOrigin(QPointF(10, 20));
    // NaN equals nothing, itself included, so a plain comparison with the old origin would take it
    // for a change. It has to be refused outright.
    view->setRulerOrigin(QPointF(qQNaN(), 0));
    EXPECT_EQ(origin.count(), 1);
    EXPECT_EQ(view->rulerOrigin(), QPointF(10, 20));
}

} // namespace
} // namespace qv::ui::test
