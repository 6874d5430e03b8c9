#pragma once

// A canvas tool: what the canvas view hands its pointer, key, drag, input-method and paint calls
// to. Tools never see raw mouse events, only ToolEvents.

#include "ui/canvas/tool/ToolEvent.h"

#include <QCursor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <optional>

class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QPainter;

namespace qv::ui {

class CanvasView;

/// The base of every canvas tool. Made without a parent; the view owns registered tools and the
/// temporary tool. Every call comes on the GUI thread from the view's event handlers.
class Tool : public QObject
{
public:
    /// A tool `id` working in `view` (not owned).
    Tool(CanvasView* view, const QString& id);
    /// Releases the id.
    ~Tool() override;

    /// The tool id, the key of the view's registry.
    QString id() const { return m_id; }
    /// The view the tool works in.
    CanvasView* view() const { return m_view; }

    /// The tool became current (or temporary). Nothing by default.
    virtual void activate();
    /// The tool stops being current. Cancels by default.
    virtual void deactivate();
    /// True when the tool works on the text range the type tool leaves selected, so that a switch
    /// to it keeps the range as the user made it. False by default.
    virtual bool keepsTextSelection() const;
    /// Another document is about to be shown. Cancels by default.
    virtual void reset();
    /// Finishes a gesture waiting for more input instead of dropping it. Nothing by default.
    virtual void commitPendingGesture();
    /// A button went down (a double click arrives as a press with a higher click count).
    virtual void mousePress(const ToolEvent& event);
    /// The pointer moved, with or without buttons.
    virtual void mouseMove(const ToolEvent& event);
    /// The left button went up.
    virtual void mouseRelease(const ToolEvent& event);
    /// A key went down; true when handled. False by default.
    virtual bool keyPress(QKeyEvent* event);
    /// A key went up; true when handled. False by default.
    virtual bool keyRelease(QKeyEvent* event);
    /// Ends a running gesture and restores what it changed; true when there was one. False by default.
    virtual bool cancel();
    /// True to claim a key before shortcuts and focus changes see it. False by default.
    virtual bool wantsKey(QKeyEvent* event);
    /// The tool's overlay, in widget pixels without a transform. Nothing by default.
    virtual void paint(QPainter* painter);
    /// Where `paint` draws now, in widget pixels: a null rectangle when nothing; nullopt (the
    /// default) when it cannot tell, which repaints the whole view after every edit.
    virtual std::optional<QRectF> paintBounds();
    /// The cursor over the event's position. The arrow by default.
    virtual QCursor cursor(const ToolEvent& event);
    /// Adds the tool's entries to the canvas context menu. Nothing by default.
    virtual void contextMenu(QMenu* menu, const ToolEvent& event);
    /// True while the tool takes input-method text. False by default.
    virtual bool acceptsInputMethod();
    /// Input-method text (preedit and commit). Nothing by default.
    virtual void inputMethodEvent(QInputMethodEvent* event);
    /// Answers an input-method query; an invalid value leaves it to the widget. Invalid by default.
    virtual QVariant inputMethodQuery(Qt::InputMethodQuery query);
    /// True to accept a drag of data other than files. False by default.
    virtual bool dragMove(QDragMoveEvent* event, const ToolEvent& toolEvent);
    /// True when the tool took a drop of data other than files. False by default.
    virtual bool drop(QDropEvent* event, const ToolEvent& toolEvent);

private:
    CanvasView* m_view;
    QString m_id;
};

} // namespace qv::ui
