#include "ui/canvas/tools/ThreadGun.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "services/UndoMacro.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/objtools/GestureMacro.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

constexpr const char* kThreadContext = "qv::ui::ThreadGun";
/// The layout of one flowed page may take this long before the flow gives up.
constexpr int kDefaultLayoutWaitMs = 15000;
/// A column part shorter than this gives the whole column instead, points.
constexpr double kMinColumnPart = 12;

bool isTextFrame(const model::DocumentData& doc, Id id)
{
    const model::PageObject* object = doc.object(id);
    return object && object->kind == model::ObjectKind::textFrame;
}

/// Holds back the user's input while an auto-flow waits for the layout inside an open macro:
/// pointer, wheel, key and drop events are dropped, Escape asks the flow to stop, and a window
/// asked to close closes once the flow is over.
class FlowInputGate : public QObject
{
public:
    FlowInputGate() { QCoreApplication::instance()->installEventFilter(this); }
    ~FlowInputGate() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWidget>& window : std::as_const(m_closing))
            if (window)
                QTimer::singleShot(0, window, [window] { window->close(); });
    }
    FlowInputGate(const FlowInputGate&) = delete;
    FlowInputGate& operator=(const FlowInputGate&) = delete;

    bool escaped() const { return m_escaped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                m_escaped = true;
            return true;
        case QEvent::Close:
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
                if (!m_closing.contains(window))
                    m_closing.append(window);
                event->ignore();
                return true;
            }
            return false;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    bool m_escaped = false;
    QList<QPointer<QWidget>> m_closing;
};

/// Adds a text frame covering the page's margin box and threads `from` into it; false (with the
/// page's frame left out) when either is refused.
Id addFlowFrame(model::Document* document, Id page, Id from)
{
    const std::shared_ptr<const model::DocumentData> doc = document->data();
    const Id frame = document->addObject(
        model::makeRectObject(model::ObjectKind::textFrame, doc->marginRect(page)), page, false);
    if (frame == core::kNoId || !document->threadFrames(from, frame))
        return core::kNoId;
    return frame;
}

} // namespace

AutoFlowLayoutWait& autoFlowLayoutWait()
{
    static AutoFlowLayoutWait wait = [](services::LayoutService& layout) {
        return layout.waitForCompletion(kDefaultLayoutWaitMs);
    };
    return wait;
}

// ---- Helpers ----

void beginThreadGun(CanvasView* view, Id frame)
{
    if (!objtools::canEditDocument(view) || !isTextFrame(*view->snapshot(), frame))
        return;
    view->setTemporaryTool(new ThreadGun(view, frame));
}

bool unthreadAtPort(CanvasView* view, Id frame, bool outPort)
{
    if (!objtools::canEditDocument(view))
        return false;
    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    const Id before = outPort ? frame : doc->previousFrame(frame);
    if (before == core::kNoId || doc->nextFrame(before) == core::kNoId)
        return false;
    return view->document()->unthreadFrame(before);
}

QRectF clickFrameRect(const CanvasView* view, int viewSpread, QPointF point)
{
    const Id page = objtools::pageAtPoint(view, viewSpread, point);
    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    const QRectF margins = doc->marginRect(page);
    if (!margins.contains(point))
        return margins;
    QRectF column = margins;
    for (const QRectF& candidate : doc->columnRects(page))
        if (candidate.left() <= point.x() && point.x() <= candidate.right())
            column = candidate;
    const QRectF part(column.left(), point.y(), column.width(), margins.bottom() - point.y());
    return part.height() >= kMinColumnPart ? part : column;
}

int autoFlowText(CanvasView* view, Id frame, int maximum, AutoFlowStop* stop)
{
    if (stop)
        *stop = AutoFlowStop::done;
    services::OpenDocument* open = view ? view->openDocument() : nullptr;
    if (!open || !objtools::canEditDocument(view) || maximum <= 0)
        return 0;
    model::Document* document = open->document();
    services::LayoutService* layout = open->layoutService();
    FlowInputGate gate;
    int count = 0;
    int previousOverset = -1;
    Id current = frame;
    while (true) {
        // Events flow at least once a page, so that Escape is seen even when the layout keeps up.
        QCoreApplication::processEvents();
        const bool complete = !layout || autoFlowLayoutWait()(*layout);
        if (gate.escaped()) {
            if (stop)
                *stop = AutoFlowStop::cancelled;
            return count;
        }
        if (!complete) {
            if (stop)
                *stop = AutoFlowStop::timedOut;
            return count;
        }
        const std::shared_ptr<const model::DocumentData> doc = document->data();
        const model::PageObject* object = doc->object(current);
        if (!object)
            return count;
        const std::shared_ptr<const services::LayoutView> laidOut = layout ? layout->view() : nullptr;
        const int overset = laidOut ? laidOut->oversetCharacters(object->story) : 0;
        if (overset < 1 || (previousOverset >= 0 && overset >= previousOverset))
            return count;
        const int index = doc->pageIndex(object->page);
        const model::Page* page = index >= 0 ? doc->page(object->page) : nullptr;
        if (!page)
            return count;
        const QList<Id> inserted = document->insertPages(index + 1, 1, page->master);
        if (inserted.isEmpty())
            return count;
        const Id next = addFlowFrame(document, inserted.first(), current);
        if (next == core::kNoId) {
            // A page without its frame would be an empty page the user never asked for.
            document->deletePages(inserted);
            return count;
        }
        current = next;
        if (++count >= maximum)
            return count;
        previousOverset = overset;
    }
}

// ---- The gun ----

ThreadGun::ThreadGun(CanvasView* view, Id source)
    : Tool(view, QStringLiteral("thread-gun"))
    , m_source(source)
{ }

void ThreadGun::deactivate()
{
    m_press.pressed = false;
}

void ThreadGun::mousePress(const ToolEvent& event)
{
    if (event.clickCount >= 2) {
        m_press.pressed = false;
        const Id source = m_source;
        CanvasView* canvas = view();
        canvas->setTemporaryTool(nullptr);
        if (objtools::canEditDocument(canvas) && canvas->snapshot()->nextFrame(source) != core::kNoId)
            canvas->document()->unthreadFrame(source);
        return;
    }
    m_press.press(event);
}

void ThreadGun::mouseMove(const ToolEvent& event)
{
    m_press.currentViewPos = event.viewPos;
    view()->update();
}

Id ThreadGun::targetFrame(const ToolEvent& event, bool dragged)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    QRectF rect;
    if (dragged) {
        rect = QRectF(m_press.point, event.point).normalized();
    } else {
        render::HitOptions options;
        options.tolerance = objtools::hitTolerance(view());
        const render::ItemHit hit = render::itemAt(*doc, event.spread, event.point, options);
        const model::PageObject* target = doc->object(hit.item);
        const model::PageObject* source = doc->object(m_source);
        if (target && source && target->kind == model::ObjectKind::textFrame && target->id != m_source
            && target->story != source->story)
            return target->id;
        rect = clickFrameRect(view(), m_press.spread, event.point);
    }
    if (!(rect.width() >= kMinFrameSide) || !(rect.height() >= kMinFrameSide))
        return core::kNoId;
    const Id page = objtools::pageAtPoint(view(), m_press.spread, rect.center());
    return view()->document()->addObject(model::makeRectObject(model::ObjectKind::textFrame, rect), page, false);
}

void ThreadGun::mouseRelease(const ToolEvent& event)
{
    if (!m_press.pressed)
        return;
    m_press.pressed = false;
    CanvasView* canvas = view();
    if (!objtools::canEditDocument(canvas) || !canvas->snapshot()->object(m_source)) {
        canvas->setTemporaryTool(nullptr);
        return;
    }
    const bool dragged = m_press.isDrag(event.viewPos);
    const bool shift = event.modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = event.modifiers.testFlag(Qt::AltModifier);
    model::Document* document = canvas->document();
    objtools::GestureMacro macro;
    macro.begin(document,
        QCoreApplication::translate(kThreadContext, shift ? "Auto-flow Text" : "Thread Text"),
        services::UndoMacro::kImmediate);
    const Id target = targetFrame(event, dragged);
    if (target == core::kNoId || !document->threadFrames(m_source, target)) {
        const QString reason = document->lastError();
        macro.cancel();
        canvas->showHint(reason.isEmpty()
                ? QCoreApplication::translate(kThreadContext, "The frame is too small to thread into.")
                : reason);
        canvas->update();
        return;
    }
    AutoFlowStop stop = AutoFlowStop::done;
    if (shift)
        autoFlowText(canvas, target, kMaxFlowPages, &stop);
    if (stop == AutoFlowStop::cancelled) {
        // Escape while it flowed: back to the document as it was before the click.
        macro.cancel();
        canvas->update();
        return;
    }
    macro.end();
    if (stop == AutoFlowStop::timedOut)
        canvas->showHint(QCoreApplication::translate(kThreadContext,
            "Auto-flow stopped: the layout did not finish in time. Click the last frame's out port to go on."));
    canvas->selection()->setObjects({ target });
    if (alt && !shift) {
        m_source = target;
        canvas->update();
    } else {
        canvas->setTemporaryTool(nullptr);
    }
}

bool ThreadGun::cancel()
{
    if (!m_press.pressed)
        return false;
    m_press.pressed = false;
    view()->update();
    return true;
}

void ThreadGun::paint(QPainter* painter)
{
    const QColor accent = Theme::color(ColorRole::Accent);
    m_press.paintDrag(painter);
    const QPointF corner = view()->mousePosition() + QPointF(kIconOffsetPx, kIconOffsetPx);
    Theme::paintIcon(painter, QRectF(corner, QSizeF(kIconPx, kIconPx)), QStringLiteral("text-frame"), accent);
}

QCursor ThreadGun::cursor(const ToolEvent&)
{
    return Qt::CrossCursor;
}

} // namespace qv::ui
