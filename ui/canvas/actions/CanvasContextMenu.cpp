// The canvas context menu and the ruler units menu, filled with the command table's own actions:
// what the menus hold is data (lists of ids and of sections); only the choice of list and the
// selection change before an object's or a guide's menu are code.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "core/Units.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "render/canvas/SpreadGuides.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/commands/FittingCommands.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/ShapeCommands.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/tool/ToolEvent.h"
#include "ui/canvas/view/CanvasView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace qv::ui {

namespace {

/// One step of a context menu: the action of an id, a separator (both null), or a sub-menu
/// holding the table's placements of a menu and section.
struct ContextEntry
{
    const char* id = nullptr;
    const char* menu = nullptr; ///< with `section`: a sub-menu
    const char* section = nullptr;
};

constexpr ContextEntry kContextSeparator {};

constexpr ContextEntry contextSection(const char* menu, const char* section)
{
    return ContextEntry { nullptr, menu, section };
}

/// The menu while text is edited, before the table part.
constexpr ContextEntry kTextContextEntries[] = {
    { "canvas.cut" },
    { "canvas.copy" },
    { "canvas.paste" },
    { "canvas.pasteWithoutFormatting" },
    kContextSeparator,
    { "canvas.selectAll" },
    kContextSeparator,
    contextSection(kCanvasTypeMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert Special Character")),
    contextSection(kCanvasTypeMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert White Space")),
    contextSection(kCanvasTypeMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert Break Character")),
    { "canvas.insertFootnote" },
    // A bare "Insert..." beside the footnotes would not say what it inserts: the main menu's
    // sub-menu comes along with its title.
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Anchored Object")),
    { "canvas.goToFootnoteText" },
    { "canvas.goToFootnoteReference" },
    kContextSeparator,
    { "canvas.hyperlink" },
    { "canvas.removeHyperlink" },
    kContextSeparator,
    { "canvas.textFrameOptions" },
    { "canvas.tabs" },
    { "canvas.showHiddenCharacters" },
};

/// Appended to the text menu while the caret or the cells are in a table.
constexpr ContextEntry kTableContextEntries[] = {
    kContextSeparator,
    contextSection(kCanvasTableMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert")),
    contextSection(kCanvasTableMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Delete")),
    contextSection(kCanvasTableMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Select")),
    { "canvas.table.mergeCells" },
    { "canvas.table.unmergeCells" },
    { "canvas.table.splitHorizontally" },
    { "canvas.table.splitVertically" },
};

constexpr ContextEntry kGuideContextEntries[] = {
    { "canvas.delete" },
    { "canvas.rulerGuides" },
    kContextSeparator,
    { "canvas.showGuides" },
    { "canvas.lockGuides" },
    { "canvas.snapToGuides" },
    kContextSeparator,
    { "canvas.createGuides" },
};

constexpr ContextEntry kEmptyCanvasContextEntries[] = {
    { "canvas.paste" },
    { "canvas.pasteInPlace" },
    kContextSeparator,
    { "canvas.zoomIn" },
    { "canvas.zoomOut" },
    { "canvas.fitPage" },
    { "canvas.fitSpread" },
    { "canvas.actualSize" },
    kContextSeparator,
    { "canvas.showRulers" },
    { "canvas.showGuides" },
    { "canvas.showFrameEdges" },
    kContextSeparator,
    { "canvas.unlockAll" },
    { "canvas.showAll" },
    kContextSeparator,
    contextSection(kCanvasViewMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Display Performance")),
};

constexpr ContextEntry kObjectClipboardEntries[] = {
    { "canvas.cut" },
    { "canvas.copy" },
    { "canvas.paste" },
    { "canvas.pasteInPlace" },
    { "canvas.pasteInto" },
    { "canvas.duplicate" },
    { "canvas.delete" },
    kContextSeparator,
};

constexpr ContextEntry kObjectExtractEntries[] = {
    { "canvas.extractContent" },
    kContextSeparator,
};

constexpr ContextEntry kObjectArrangeEntries[] = {
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Transform")),
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Arrange")),
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Select")),
    kContextSeparator,
    { "canvas.group" },
    { "canvas.ungroup" },
    { "canvas.lock" },
    { "canvas.hide" },
};

constexpr ContextEntry kObjectFittingEntries[] = {
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Fitting")),
};

constexpr ContextEntry kObjectDisplayEntries[] = {
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Display Performance")),
};

constexpr ContextEntry kObjectTextFrameEntries[] = {
    kContextSeparator,
    { "canvas.textFrameOptions" },
    contextSection(kCanvasObjectMenu, QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Text Threads")),
};

constexpr ContextEntry kObjectCornerEntries[] = {
    kContextSeparator,
    { "canvas.cornerOptions" },
};

constexpr ContextEntry kObjectMasterEntries[] = {
    { "canvas.removeOverrides" },
    { "canvas.detachFromMaster" },
};

constexpr ContextEntry kRulerGuideEntries[] = {
    { "canvas.rulerGuides" },
    { "canvas.createGuides" },
    kContextSeparator,
    { "canvas.showGuides" },
    { "canvas.lockGuides" },
    kContextSeparator,
    { "canvas.showRulers" },
};

/// A ruler unit: its text; the action is "canvas.rulerUnit." and the unit's suffix.
struct RulerUnitRow
{
    const char* text;
    core::Unit unit;
};

constexpr RulerUnitRow kRulerUnitRows[] = {
    { QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Points"), core::Unit::pt },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Picas"), core::Unit::pica },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Inches"), core::Unit::in },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Millimeters"), core::Unit::mm },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Centimeters"), core::Unit::cm },
    { QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Pixels"), core::Unit::px },
};

constexpr char kRulerUnitPrefix[] = "canvas.rulerUnit.";

/// Appends a separator unless the menu is empty or already ends with one.
void addContextSeparator(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    if (!actions.isEmpty() && !actions.constLast()->isSeparator())
        menu->addSeparator();
}

/// Removes a separator the menu ends with (left by entries the table does not hold).
void dropTrailingSeparator(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    if (!actions.isEmpty() && actions.constLast()->isSeparator())
        menu->removeAction(actions.constLast());
}

/// The guide under the pointer a right click acts on, as a left click finds it (locked guides
/// too, so that their menu can unlock them); 0 when guides are not shown or none is there.
core::Id contextGuide(const CanvasView* view, const ToolEvent& event, const model::DocumentData& doc)
{
    if (!view->flags().guides || view->screenMode() != int(CanvasScreenMode::normal))
        return core::kNoId;
    return render::guideAt(doc, event.spread, event.point, objtools::hitTolerance(view), true);
}

/// The selection holds a graphic frame with placed content, groups included.
bool holdsContentFrames(const CanvasView* view)
{
    return !commands::imageFrames(view).isEmpty();
}

} // namespace

void CanvasActions::Private::addActionsById(QMenu* menu, std::initializer_list<const char*> ids) const
{
    for (const char* id : ids) {
        if (!id)
            addContextSeparator(menu);
        else if (QAction* action = actionsById.value(QLatin1String(id)))
            menu->addAction(action);
    }
}

void CanvasActions::Private::addSectionMenu(QMenu* target, const char* menu, const char* section) const
{
    const QString menuKey = QLatin1String(menu);
    const QString title = canvasSectionTitle(section);
    QMenu* sub = nullptr;
    for (const MenuPlacement& placement : placements) {
        if (placement.menu != menuKey || placement.section != title)
            continue;
        if (!sub && !placement.action)
            continue; // a sub-menu never starts with a separator
        if (!sub)
            sub = target->addMenu(title);
        if (placement.action)
            sub->addAction(placement.action);
        else
            addContextSeparator(sub);
    }
    if (sub)
        dropTrailingSeparator(sub);
}

namespace {

/// Appends `entries` to `menu` through the table's helpers.
template<std::size_t N>
void addContextEntries(const CanvasActions::Private& table, QMenu* menu, const ContextEntry (&entries)[N])
{
    for (const ContextEntry& entry : entries) {
        if (entry.section)
            table.addSectionMenu(menu, entry.menu, entry.section);
        else
            table.addActionsById(menu, { entry.id });
    }
}

} // namespace

void CanvasActions::populateCanvasContextMenu(QMenu* menu, const ToolEvent& event)
{
    CanvasView* view = d->view;
    if (!view->document() || !view->selection())
        return;
    addContextSeparator(menu);
    d->fillContextMenu(menu, event);
    dropTrailingSeparator(menu);
}

void CanvasActions::Private::fillContextMenu(QMenu* menu, const ToolEvent& event)
{
    model::Selection* selection = view->selection();

    if (commands::isEditingText(view)) {
        addContextEntries(*this, menu, kTextContextEntries);
        const TextEditor* textEditor = editor();
        if (textEditor && textEditor->isInTable())
            addContextEntries(*this, menu, kTableContextEntries);
        return;
    }

    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    if (const core::Id guide = contextGuide(view, event, *doc); guide != core::kNoId) {
        // Both changes refresh the table at once, so the entries show the states for the guide.
        if (!view->selectedGuides().contains(guide)) {
            selection->clear();
            view->setSelectedGuides({ guide });
        }
        addContextEntries(*this, menu, kGuideContextEntries);
        return;
    }

    // The same hit as a left click's: its tolerance, neither locked items nor the master items a
    // document page shows, which leave what lies below them to be hit.
    render::HitOptions options;
    options.tolerance = objtools::hitTolerance(view);
    const render::ItemHit hit = render::itemAt(*doc, event.spread, event.point, options);
    if (hit.object == core::kNoId || hit.fromMaster) {
        addContextEntries(*this, menu, kEmptyCanvasContextEntries);
        return;
    }

    const QList<core::Id> family = doc->objectAndContents(hit.item != core::kNoId ? hit.item : hit.object);
    const bool partOfSelection = selection->contains(hit.object)
        || std::any_of(family.cbegin(), family.cend(), [selection](core::Id id) { return selection->contains(id); });
    // As with a guide, the changes refresh the table before the entries are added.
    if (!partOfSelection)
        selection->selectObject(hit.object, false);
    view->setSelectedGuides({});

    addContextEntries(*this, menu, kObjectClipboardEntries);
    if (commands::canExtractContent(view))
        addContextEntries(*this, menu, kObjectExtractEntries);
    addContextEntries(*this, menu, kObjectArrangeEntries);
    const bool contentFrames = holdsContentFrames(view);
    if (contentFrames || commands::hasFittingTargets(view))
        addContextEntries(*this, menu, kObjectFittingEntries);
    if (contentFrames)
        addContextEntries(*this, menu, kObjectDisplayEntries);
    if (!commands::selectedTextFrames(view).isEmpty())
        addContextEntries(*this, menu, kObjectTextFrameEntries);
    addContextEntries(*this, menu, kObjectCornerEntries);
    if (!commands::overriddenMasterItems(view).isEmpty())
        addContextEntries(*this, menu, kObjectMasterEntries);
}

void CanvasActions::populateUnitsMenu(QMenu* menu, Qt::Orientation orientation)
{
    CanvasView* view = d->view;
    if (services::Preferences* preferences = view->preferences()) {
        const bool horizontal = orientation == Qt::Horizontal;
        const core::Unit current = horizontal ? preferences->horizontalUnits() : preferences->verticalUnits();
        auto* group = new QActionGroup(menu);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        for (const RulerUnitRow& row : kRulerUnitRows) {
            QAction* action = menu->addAction(canvasActionText(row.text));
            action->setObjectName(QLatin1String(kRulerUnitPrefix) + core::unitSuffix(row.unit));
            action->setCheckable(true);
            action->setChecked(row.unit == current);
            group->addAction(action);
            connect(action, &QAction::triggered, menu, [preferences, horizontal, unit = row.unit] {
                if (horizontal)
                    preferences->setHorizontalUnits(unit);
                else
                    preferences->setVerticalUnits(unit);
            });
        }
        menu->addSeparator();
    }
    if (view->document()) {
        QAction* reset = menu->addAction(canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Reset Zero Point")));
        reset->setObjectName(QStringLiteral("canvas.resetZeroPoint"));
        reset->setEnabled(view->rulerOrigin() != QPointF());
        connect(reset, &QAction::triggered, view, [view] { view->setRulerOrigin(QPointF()); });
    }
    addContextEntries(*d, menu, kRulerGuideEntries);
}

} // namespace qv::ui
