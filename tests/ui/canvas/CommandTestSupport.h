#pragma once

// The canvas commands over a real view and a real document of a real Session: the tool fixture's
// shown canvas, with helpers to select, lock and read back objects.

#include "ToolTestSupport.h"

#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"

#include <cmath>

namespace qv::ui::test {

/// A shown canvas over a new document, with the command helpers.
class CanvasCommandTest : public CanvasToolTest
{
protected:
    explicit CanvasCommandTest(int pages = 1)
        : CanvasToolTest(pages)
    { }

    /// Starts counting undo steps from here: the fixture's own building steps are not the test's.
    void markSteps() { m_mark = document->undoLabels().size(); }
    /// The undo labels recorded since `markSteps`.
    QStringList newSteps() const { return document->undoLabels().mid(m_mark); }

    const model::PageObject& object(core::Id id) const { return *document->data()->object(id); }
    QRectF bounds(core::Id id) const { return document->data()->bounds(id); }
    /// A graphic frame at `rect` whose image link names a file; nothing here reads it.
    core::Id addImageFrame(const QRectF& rect, bool autoFit = false)
    {
        model::PageObject frame = model::makeRectObject(model::ObjectKind::graphicFrame, rect);
        frame.image.link.absolutePath = QStringLiteral("/nonexistent/picture.png");
        frame.image.fitting.autoFit = autoFit;
        return builder().addObject(frame);
    }
    /// A rectangle at `rect` (spread points) on the master the document's pages show.
    core::Id addMasterItem(const QRectF& rect)
    {
        const model::Master& master = document->data()->masters.constFirst();
        model::PageObject item = model::makeRectObject(model::ObjectKind::shape, rect);
        item.page = master.pages.constFirst().id;
        return builder().addObjectAsIs(item);
    }
    void select(const QList<core::Id>& ids) const { view->selection()->setObjects(ids); }
    QList<core::Id> selected() const { return view->selection()->objects(); }
    void setFlags(const QList<core::Id>& ids, std::optional<bool> locked, std::optional<bool> hidden = std::nullopt)
    {
        model::ObjectFlags flags;
        flags.locked = locked;
        flags.hidden = hidden;
        ASSERT_TRUE(document->setObjectFlags(ids, flags));
    }

private:
    qsizetype m_mark = 0;
};

/// Two rectangles are the same within a thousandth of a point.
inline bool nearRect(const QRectF& a, const QRectF& b, double tolerance = 1e-3)
{
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance
        && std::abs(a.right() - b.right()) < tolerance && std::abs(a.bottom() - b.bottom()) < tolerance;
}

/// Two points are the same within a thousandth of a point.
inline bool nearPoint(QPointF a, QPointF b, double tolerance = 1e-3)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

} // namespace qv::ui::test
