/*
 * Assembles a canvas view from its parts and gives the view callbacks to reach them.
 * createCanvasView makes the view and then a CanvasParts child, whose constructor builds the
 * editor, snap engine, tools and command table before it installs the hooks. Later calls for menus
 * and commands look the command table up through the view and do nothing, or return an empty
 * result, when there is none.
 */
#include "ui/canvas/frame/CanvasParts.h"

#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/text/TypeTool.h"
#include "ui/canvas/tools/PlaceGun.h"
#include "ui/canvas/tools/ToolRegistration.h"
#include "ui/canvas/view/CanvasView.h"

namespace qv::ui {

CanvasParts::CanvasParts(CanvasView* view)
    : QObject(view)
    , m_view(view)
{
    // This name is what of() searches for among the view's direct children.
    setObjectName(QStringLiteral("canvasParts"));
    // The order the view relies on: text editor, snap engine, the view, object and text tools,
    // then the command table. Each comes with its canvas part.
    new TextEditor(view);
    new SnapEngine(view);
    registerViewTools(view);
    registerObjectTools(view);
    registerTextTools(view);
    new CanvasActions(view);
    // The hooks go last, since installHooks looks up the text editor made above.
    installHooks();
}

CanvasParts::~CanvasParts() = default;

CanvasParts* CanvasParts::of(const CanvasView* view)
{
    return view ? view->findChild<CanvasParts*>(QStringLiteral("canvasParts"), Qt::FindDirectChildrenOnly) : nullptr;
}

CanvasView* CanvasParts::view() const
{
    return m_view;
}

QObject* CanvasParts::commandTable() const
{
    return m_view->findChild<QObject*>(QStringLiteral("canvasActions"), Qt::FindDirectChildrenOnly);
}

QList<MenuPlacement> CanvasParts::menuPlacements() const
{
    const CanvasActions* table = CanvasActions::of(m_view);
    return table ? table->menuPlacements() : QList<MenuPlacement>();
}

void CanvasParts::populateRulerMenu(QMenu* menu, int orientation) const
{
    // Only the value of Qt::Vertical selects the vertical ruler; another value counts as
    // horizontal.
    if (CanvasActions* table = CanvasActions::of(m_view))
        table->populateUnitsMenu(menu, orientation == Qt::Vertical ? Qt::Vertical : Qt::Horizontal);
}

void CanvasParts::installHooks()
{
    CanvasHooks hooks;
    // The editor is looked up once and captured, so it must exist by now and stay alive while the
    // hooks are in use. The command table is looked up at each call instead.
    TextEditor* editor = TextEditor::of(m_view);
    hooks.isEditingText = [editor] { return editor->isActive(); };
    hooks.caretRect = [editor] { return editor->caretRect(); };
    CanvasView* view = m_view;
    hooks.dropFiles = [view](const QStringList& files, QPointF viewPos) { return dropOnCanvas(view, files, viewPos); };
    hooks.beginPlaceGun = [view](const QList<PlaceItem>& items) { beginPlaceGun(view, items); };
    hooks.populateContextMenu = [view](QMenu* menu, const ToolEvent& event) {
        if (CanvasActions* table = CanvasActions::of(view))
            table->populateCanvasContextMenu(menu, event);
    };
    hooks.refreshCommands = [view] {
        if (CanvasActions* table = CanvasActions::of(view))
            table->refresh();
    };
    m_view->setHooks(hooks);
}

CanvasView* createCanvasView(QWidget* parent)
{
    auto* view = new CanvasView(parent);
    // The view owns the parts as their QObject parent, so the pointer need not be kept.
    new CanvasParts(view);
    return view;
}

} // namespace qv::ui
