// The eighteen tool actions of the canvas command table, in one exclusive group in the View
// menu's "Tools" section: each makes its tool current through the UI state, on which the view
// switches tools, and is checked while the UI state names exactly its tool.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QActionGroup>

namespace qv::ui {

namespace {

constexpr char kToolsSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Tools");
/// The action ids of the tools: this prefix and the id the tool registers under.
constexpr char kToolActionPrefix[] = "canvas.tool.";

/// One tool: its registered id, its menu text and its single key (null for none).
struct ToolActionRow
{
    const char* toolId;
    const char* text;
    const char* keys;
};

// Letters of the usual layout programs; the shortcut editor remaps them.
constexpr ToolActionRow kToolActionRows[] = {
    { "selection", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Selection Tool"), "V" },
    { "direct-selection", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Direct Selection Tool"), "A" },
    { "page", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Page Tool"), "Shift+P" },
    { "type", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Type Tool"), "T" },
    { "type-path", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Type on a Path Tool"), "Shift+T" },
    { "line", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Line Tool"), "\\" },
    { "pen", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Pen Tool"), "P" },
    { "frame-rect", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Rectangle Frame Tool"), "F" },
    { "frame-ellipse", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Ellipse Frame Tool"), nullptr },
    { "frame-polygon", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Polygon Frame Tool"), nullptr },
    { "rectangle", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Rectangle Tool"), "M" },
    { "ellipse", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Ellipse Tool"), "L" },
    { "polygon", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Polygon Tool"), nullptr },
    { "free-transform", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Free Transform Tool"), "E" },
    { "gradient", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Gradient Tool"), "G" },
    { "eyedropper", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Eyedropper Tool"), "I" },
    { "hand", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Hand Tool"), "H" },
    { "zoom", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Zoom Tool"), "Z" },
};

} // namespace

void CanvasActions::Private::buildToolActions()
{
    CanvasView* v = view;
    const QString section = canvasSectionTitle(kToolsSection);
    auto* group = new QActionGroup(owner);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const ToolActionRow& row : kToolActionRows) {
        const QString toolId = QString::fromLatin1(row.toolId);
        const QByteArray id = QByteArray(kToolActionPrefix) + row.toolId;
        group->addAction(addCanvasAction(kCanvasViewMenu, section, id.constData(), canvasActionText(row.text),
            keysFromText(row.keys),
            [v, toolId] {
                if (UiState* state = v->uiState())
                    state->setTool(toolId);
            },
            [v] { return v->uiState() != nullptr; },
            [v, toolId] {
                const UiState* state = v->uiState();
                return state && state->toolId() == toolId;
            }));
    }
}

} // namespace qv::ui
