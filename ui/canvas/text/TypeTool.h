#pragma once

// The type tools: "type" draws text frames and clicks, drags and multiple-clicks into text;
// "type-path" puts text on the outline of an object. Both select table rows and columns from the
// table's edge, resize rows and columns by their borders, drag selected text to move it (Ctrl
// copies), take text dropped from other programs, and drag the handles of text on a path. What
// happens once the caret is placed belongs to the view's TextEditor, to which keys and the input
// method go.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "text/query/CaretGeometry.h"
#include "ui/canvas/objtools/GestureMacro.h"
#include "ui/canvas/text/TextPathHandles.h"

#include <QPointF>
#include <QTransform>

class QMimeData;

namespace qv::ui {

class TextEditor;

/// Where on a laid-out table the pointer is: a border to drag or an edge that selects.
enum class TableZone : int { none = 0, columnBorder = 1, rowBorder = 2, rowSelect = 3, columnSelect = 4 };

/// A table zone under a point.
struct TableZoneHit
{
    TableZone zone = TableZone::none;
    core::Id table = core::kNoId;
    int index = -1; ///< the column left of a column border or selected; the model row of a row's
    QTransform toTable; ///< spread points to the coordinates of the frame holding the table
};

/// The table zone under a spread point: borders within 4 pixels, the strips 12 pixels outside
/// the table's left and top edges.
TableZoneHit tableZoneAt(const CanvasView* view, const text::LayoutSnapshot& layout, const render::SpreadRef& spread,
    QPointF point);
/// The text position under a spread point, in `filter`'s frame alone when it names one.
text::HitResult hitTestText(
    const text::LayoutSnapshot& layout, const render::SpreadRef& spread, QPointF point, text::FrameKey filter);
/// Makes the two type tools and the text overlays of a view; called once while the view is built.
void registerTextTools(CanvasView* view);

/// Tools "type" and "type-path". Drags that edit are one undo step each ("Resize Rows", "Resize
/// Columns", "Type on a Path"); frames ("New Text Frame") and dropped text ("Move Text", "Copy
/// Text") are one step at the release. Translation context "qv::ui::TypeTool".
class TypeTool : public Tool
{
public:
    /// Frames smaller than this on a side are not made, points.
    static constexpr double kMinFrameSide = 4;
    /// A press inside the selected text becomes a text drag after this travel (|dx| + |dy|, pixels).
    static constexpr double kTextDragSlopPx = 5;
    /// Rows and columns keep at least this size while dragged, points.
    static constexpr double kMinTableCellSize = 3;

    /// A type tool: "type" (`onPath` false) or "type-path".
    TypeTool(CanvasView* view, bool onPath);

    void deactivate() override;
    bool keepsTextSelection() const override;
    void reset() override;
    void commitPendingGesture() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool keyPress(QKeyEvent* event) override;
    bool cancel() override;
    bool wantsKey(QKeyEvent* event) override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;
    bool acceptsInputMethod() override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) override;
    bool dragMove(QDragMoveEvent* event, const ToolEvent& toolEvent) override;
    bool drop(QDropEvent* event, const ToolEvent& toolEvent) override;

private:
    enum class Gesture {
        none,
        newFrame,
        selectText,
        selectCells,
        pendingTextDrag,
        textDrag,
        resizeColumn,
        resizeRow,
        pathHandle
    };

    /// What the press hit of the page items.
    struct ObjectUnder
    {
        core::Id object = core::kNoId;
        core::Id page = core::kNoId; ///< the page the item is shown on
        bool hasText = false;
    };

    TextEditor* editor() const;
    /// The text frame (or object with path text, or any object for "type-path") under the event.
    ObjectUnder textObjectAt(const ToolEvent& event) const;
    /// Places the caret, or starts a drag of the selection, for a press into an object's text.
    void pressIntoText(const ToolEvent& event, const ObjectUnder& under);
    void beginTableResize(const TableZoneHit& hit, const ToolEvent& event);
    void updateTableResize(const ToolEvent& event);
    /// Selects the whole row or column from the table's edge.
    void selectTableLine(const TableZoneHit& hit);
    /// Extends a drag selection to the text or cell under the pointer.
    void dragSelection(const ToolEvent& event);
    void finishNewFrame(const ToolEvent& event);
    /// Moves (or copies with Ctrl) the selected text to the drop target.
    void dropDraggedText(const ToolEvent& event);
    /// Text from another program (or the canvas) over text, on a writable document.
    bool takesDrop(const QMimeData* data, const ToolEvent& event) const;
    /// The text position under the event anywhere on its spread; not found without a layout.
    text::HitResult hitAnywhere(const ToolEvent& event) const;
    /// Back to no gesture, a resize macro ended (kept) or cancelled.
    void endGesture(bool keep);

    bool m_onPath;
    Gesture m_gesture = Gesture::none;
    objtools::GestureMacro m_macro;
    QPointF m_pressViewPos;
    QPointF m_pressPoint;
    QPointF m_currentPoint;
    int m_pressSpread = -1;
    core::Id m_dragStory = core::kNoId;
    core::Id m_anchorTable = core::kNoId;
    int m_anchorRow = -1;
    int m_anchorColumn = -1;
    bool m_rowMode = false;
    bool m_columnMode = false;
    text::TextPosition m_pending;
    text::TextPosition m_dropTarget;
    TableZoneHit m_resize;
    double m_resizeStart = 0;
    double m_resizeSize = 0;
    double m_resizeNext = -1.0;
    TextPathHandleDrag m_handleDrag;
};

} // namespace qv::ui
