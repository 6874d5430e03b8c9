#pragma once

// The canvas with its real tools over a document of a real Session: pages of 300 x 200 points, the
// view at 100 % on the first page, and real mouse events sent at spread points.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "model/geometry/ObjectFactory.h"

#include <QMouseEvent>

namespace qv::ui::test {

/// A small page, so that a whole one shows at 100 % in the 800 x 600 view.
inline constexpr QSizeF kToolPageSize(300, 200);
/// At 75 % a point is one pixel: pointer positions are whole points.
inline constexpr double kOnePixelZoom = 0.75;

/// A shown canvas with the tools CanvasParts registers, over a new document.
class CanvasToolTest : public CanvasViewTest
{
protected:
    explicit CanvasToolTest(int pages = 1)
    {
        attach();
        open = newDocument(pages, kToolPageSize);
        document = open->document();
        show();
        showPage(0, 1.0);
    }

    /// Zooms and scrolls so that page `index` sits in the view with room around it.
    void showPage(int index, double zoom)
    {
        view->setZoom(zoom);
        view->goToPage(index);
        const int entry = view->spreadOfPage(builder().page(index));
        const QRectF page = document->data()->pageRect(builder().page(index));
        const double s = zoom * 4.0 / 3.0;
        view->setScroll(view->pageEntry(entry)->offset + page.center() - QPointF(view->width(), view->height()) / (2 * s));
    }

    DocumentBuilder builder() const { return DocumentBuilder(*document); }

    /// Makes tool `id` current through the UI state, as the tool actions do.
    void useTool(const QString& id)
    {
        uiState->setTool(id);
        ASSERT_TRUE(view->currentTool() && view->currentTool()->id() == id) << id.toStdString();
    }

    /// A ruler guide of the first page at `position`.
    core::Id addGuide(model::Orientation orientation, double position)
    {
        model::Guide guide;
        guide.page = builder().page();
        guide.orientation = orientation;
        guide.position = position;
        return document->addGuide(guide);
    }

    /// The view pixel of a point of the spread showing page `pageIndex`.
    QPoint at(QPointF spreadPoint, int pageIndex = 0) const
    {
        const int entry = view->spreadOfPage(DocumentBuilder(*document).page(pageIndex));
        return view->spreadToView(entry, spreadPoint).toPoint();
    }

    /// A mouse event sent to the view, with the buttons it leaves held.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(pos), view->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    void press(QPoint pos, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, pos, button, button, modifiers);
    }
    void moveTo(QPoint pos, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        send(QEvent::MouseMove, pos, Qt::NoButton, buttons, modifiers);
    }
    void release(QPoint pos, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
    }
    /// Press, a move halfway and one at the end, release.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        press(from, modifiers, button);
        moveTo((from + to) / 2, modifiers, button);
        moveTo(to, modifiers, button);
        release(to, modifiers, button);
    }

    /// The undo labels after the document's own first entry.
    QStringList steps() const { return document->undoLabels().mid(1); }

    services::OpenDocument* open = nullptr;
    model::Document* document = nullptr;
};

} // namespace qv::ui::test
