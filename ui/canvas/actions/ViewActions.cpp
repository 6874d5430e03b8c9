// The View rows of the canvas command table: zoom, the screen modes, the view-wide display
// quality, the view's switches and the guide lock. The switch rows share one helper with the
// hidden-characters row of the Type menu.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "model/DocumentSettings.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/commands/GuideCommands.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/view/CanvasView.h"

#include <QAction>
#include <QActionGroup>

namespace qv::ui {

namespace {

// QT_TRANSLATE_NOOP only marks the literal for translation and leaves it as it is, so each title
// still has to go through canvasSectionTitle when the menu is built. Rows of one section share one
// constant, which keeps their titles identical.
constexpr char kViewScreenModeSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Screen Mode");
constexpr char kViewDisplaySection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Display Performance");
constexpr char kViewExtrasSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Extras");
// The doubled ampersand shows as a single "&" in a Qt menu; one alone would turn the next
// character into a mnemonic.
constexpr char kViewGridsGuidesSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Grids && Guides");

/// Which end of the zoom range turns a zoom row off.
enum class ViewZoomLimit { none, most, least };

/// A zoom row: a slot of the view.
struct ViewZoomRow
{
    const char* id;
    const char* text;
    const char* keys;
    // Called as (v->*slot)(), so it must be a void member without parameters. A default argument
    // does not help, as it is not part of the pointer's type.
    void (CanvasView::*slot)();
    // Rows that leave this out stay enabled as long as a document is open.
    ViewZoomLimit limit = ViewZoomLimit::none;
};

// Rows are added in this order. The texts and keys are plain literals here, turned into translated
// text and key sequences by canvasActionText and keysFromText.
constexpr ViewZoomRow kViewZoomRows[] = {
    { "canvas.zoomIn", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Zoom &In"), "Ctrl+=", &CanvasView::zoomIn, ViewZoomLimit::most },
    { "canvas.zoomOut", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Zoom &Out"), "Ctrl+-", &CanvasView::zoomOut, ViewZoomLimit::least },
    { "canvas.fitPage", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fit &Page in Window"), "Ctrl+0", &CanvasView::fitPage },
    { "canvas.fitSpread", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fit &Spread in Window"), "Ctrl+Alt+0",
        &CanvasView::fitSpread },
    { "canvas.actualSize", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Actual Size"), "Ctrl+1", &CanvasView::actualSize },
};

/// A stored screen mode, one of an exclusive group.
struct ViewScreenModeRow
{
    const char* id;
    const char* text;
    // Handed to setScreenMode on a click, and compared as an int with the view's screenMode() to
    // decide the check mark.
    CanvasScreenMode mode;
};

// These rows have no key column: the loop in buildViewMenu passes an empty key list for them.
constexpr ViewScreenModeRow kViewScreenModeRows[] = {
    { "canvas.screenMode.normal", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Normal"), CanvasScreenMode::normal },
    { "canvas.screenMode.preview", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Preview"), CanvasScreenMode::preview },
    { "canvas.screenMode.bleed", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Bleed"), CanvasScreenMode::bleed },
    { "canvas.screenMode.slug", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Slug"), CanvasScreenMode::slug },
};

/// A view-wide display quality, one of an exclusive group, kept in the preferences.
struct ViewDisplayRow
{
    const char* id;
    const char* text;
    // Both the value a click stores and the value compared with the preferences for the check
    // mark.
    model::DisplayQuality quality;
};

constexpr ViewDisplayRow kViewDisplayRows[] = {
    { "canvas.display.fast", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Fast Display"), model::DisplayQuality::fast },
    { "canvas.display.typical", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Typical Display"),
        model::DisplayQuality::typical },
    { "canvas.display.high", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&High Quality Display"),
        model::DisplayQuality::high },
};

/// A switch of the view; a null id is a separator in the row's section, the guide lock's place
/// is marked by `flag` null.
struct ViewSwitchRow
{
    const char* section; ///< null: directly in the menu
    const char* id;
    const char* text;
    const char* keys;
    // Pointer to a bool member of ViewFlags, which lets one helper read and flip whichever switch
    // a row names. It is null for the guide lock because that state lives in the document, not in
    // the view's flags.
    bool ViewFlags::*flag;
};

// The row without an id puts a separator between the guide rows and the grid rows of their shared
// section. An ordinary new switch needs only a row with an id and a flag; buildViewMenu does the
// rest.
constexpr ViewSwitchRow kViewSwitchRows[] = {
    { nullptr, "canvas.showRulers", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Rulers"), "Ctrl+R", &ViewFlags::rulers },
    { kViewExtrasSection, "canvas.showFrameEdges", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Frame Edges"), "Ctrl+H",
        &ViewFlags::frameEdges },
    { kViewExtrasSection, "canvas.showTextThreads", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Text Threads"),
        "Ctrl+Alt+Y", &ViewFlags::textThreads },
    { kViewGridsGuidesSection, "canvas.showGuides", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Guides"), "Ctrl+;",
        &ViewFlags::guides },
    { kViewGridsGuidesSection, "canvas.lockGuides", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Lock Guides"),
        "Ctrl+Alt+;", nullptr },
    { kViewGridsGuidesSection, "canvas.snapToGuides", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Snap to Guides"),
        "Ctrl+Shift+;", &ViewFlags::snapToGuides },
    { kViewGridsGuidesSection, "canvas.smartGuides", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "S&mart Guides"), "Ctrl+U",
        &ViewFlags::smartGuides },
    { kViewGridsGuidesSection, nullptr, nullptr, nullptr, nullptr },
    { kViewGridsGuidesSection, "canvas.showDocumentGrid", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Document Grid"),
        "Ctrl+'", &ViewFlags::documentGrid },
    { kViewGridsGuidesSection, "canvas.showBaselineGrid", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Baseline Grid"),
        "Ctrl+Alt+'", &ViewFlags::baselineGrid },
    { kViewGridsGuidesSection, "canvas.snapToGrid", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "S&nap to Document Grid"),
        "Ctrl+Shift+'", &ViewFlags::snapToGrid },
};

/// An exclusive group owned by the table.
QActionGroup* exclusiveGroup(QObject* owner)
{
    // The parent deletes the group. The group does not own the actions added to it.
    auto* group = new QActionGroup(owner);
    // At most one action is checked, and clicking the checked one does not clear it, as it would
    // with ExclusiveOptional.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    return group;
}

} // namespace

// Adds a row whose check mark and click both go by the view's current flags, not by a state kept
// in the action, so a flag changed elsewhere is picked up.
QAction* CanvasActions::Private::addViewSwitch(const char* menu, const QString& section, const char* id,
    const QString& text, const QList<QKeySequence>& keys, bool ViewFlags::*flag)
{
    // The lambdas capture this local pointer instead of `this`. They use it without a check, so
    // the view has to be alive whenever an action is triggered or its state is asked for.
    CanvasView* v = view;
    return addCanvasAction(menu, section, id, text, keys,
        [v, flag] {
            // The whole set is read, one member flipped and the set written back, which preserves
            // the other switches. With rulers on and guides off, toggling guides writes both as
            // on.
            ViewFlags flags = v->flags();
            flags.*flag = !(flags.*flag);
            v->setFlags(flags);
        },
        standard.documentOpen, [v, flag] { return v->flags().*flag; });
}

// Calls addCanvasAction row by row: zoom, screen modes, display quality, then switches. Enabled
// and checked states are passed as functions, so they can be evaluated again after the menu is
// built.
void CanvasActions::Private::buildViewMenu()
{
    CanvasView* v = view;
    const StandardConditions& s = standard;
    // An empty section title puts a row directly in the View menu.
    const QString none;
    for (const ViewZoomRow& row : kViewZoomRows) {
        // A limited row replaces this condition instead of adding to it, which is why the two
        // lambdas below test for a document themselves. The comparisons are strict: at exactly
        // kMaxZoom, Zoom In is off, and at exactly kMinZoom, Zoom Out is off.
        Condition enabled = s.documentOpen;
        if (row.limit == ViewZoomLimit::most)
            enabled = [v] { return v->document() && v->zoom() < CanvasView::kMaxZoom; };
        else if (row.limit == ViewZoomLimit::least)
            enabled = [v] { return v->document() && v->zoom() > CanvasView::kMinZoom; };
        addCanvasAction(kCanvasViewMenu, none, row.id, canvasActionText(row.text), keysFromText(row.keys),
            [v, slot = row.slot] { (v->*slot)(); }, std::move(enabled));
    }
    addMenuSeparator(kCanvasViewMenu);

    const QString screenMode = canvasSectionTitle(kViewScreenModeSection);
    // The group receives only the actions created in the loop below; the other rows of this
    // section stay out of it.
    QActionGroup* modes = exclusiveGroup(owner);
    for (const ViewScreenModeRow& row : kViewScreenModeRows)
        modes->addAction(addCanvasAction(kCanvasViewMenu, screenMode, row.id, canvasActionText(row.text), {},
            [v, mode = row.mode] { v->setScreenMode(mode); }, s.documentOpen,
            [v, mode = row.mode] { return v->screenMode() == int(mode); }));
    // Presentation is a request for the presentation window, never a stored mode: outside the group.
    addCanvasAction(kCanvasViewMenu, screenMode, "canvas.screenMode.presentation",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "P&resentation")), keysFromText("Shift+W"),
        [v] { v->setScreenMode(CanvasScreenMode::presentation); }, s.documentOpen);
    // Passing the section places the separator inside it; the call without one separates entries
    // of the menu itself.
    addMenuSeparator(kCanvasViewMenu, screenMode);
    addCanvasAction(kCanvasViewMenu, screenMode, "canvas.toggleNormalPreview",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Toggle Normal and Preview")), keysFromText("W"),
        [v] {
            // Every mode other than normal goes back to normal, and the earlier mode is not
            // remembered. From bleed, the first press gives normal and the second gives preview,
            // not bleed.
            const bool normal = v->screenMode() == int(CanvasScreenMode::normal);
            v->setScreenMode(normal ? CanvasScreenMode::preview : CanvasScreenMode::normal);
        },
        s.documentOpen);

    const QString display = canvasSectionTitle(kViewDisplaySection);
    QActionGroup* qualities = exclusiveGroup(owner);
    for (const ViewDisplayRow& row : kViewDisplayRows)
        qualities->addAction(addCanvasAction(kCanvasViewMenu, display, row.id, canvasActionText(row.text), {},
            [v, quality = row.quality] {
                // The preferences are fetched on each click and may be null, in which case nothing
                // is stored. These rows depend on the preferences alone and work without an open
                // document.
                if (services::Preferences* preferences = v->preferences())
                    preferences->setDisplayPerformance(quality);
            },
            [v] { return v->preferences() != nullptr; },
            [v, quality = row.quality] {
                // Without preferences no quality row counts as checked.
                const services::Preferences* preferences = v->preferences();
                return preferences && preferences->displayPerformance() == quality;
            }));
    addMenuSeparator(kCanvasViewMenu);

    for (const ViewSwitchRow& row : kViewSwitchRows) {
        // A null section must be caught here, before canvasSectionTitle is called with it.
        const QString section = row.section ? canvasSectionTitle(row.section) : none;
        // The id has to be tested before the flag: a separator row has a null flag too and would
        // otherwise be taken for the guide lock. Switches need only an open document, while the
        // guide lock needs canEdit because it changes the document.
        if (!row.id)
            addMenuSeparator(kCanvasViewMenu, section);
        else if (row.flag)
            addViewSwitch(kCanvasViewMenu, section, row.id, canvasActionText(row.text), keysFromText(row.keys), row.flag);
        else // the guide lock: a document setting, changed as an undoable edit
            addCanvasAction(kCanvasViewMenu, section, row.id, canvasActionText(row.text), keysFromText(row.keys),
                [v] { commands::setGuidesLocked(v, !commands::guidesLocked(v)); }, s.canEdit,
                [v] { return commands::guidesLocked(v); });
    }
}

} // namespace qv::ui
