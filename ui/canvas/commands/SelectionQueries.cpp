#include "ui/canvas/commands/SelectionQueries.h"

#include "ui/canvas/commands/CommandSupport_p.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>

namespace qv::ui::commands {

bool canEdit(const CanvasView* view)
{
    return view && view->document() && !view->isReadOnly();
}

bool isEditingText(const CanvasView* view)
{
    if (!view || !view->document())
        return false;
    const TextEditor* editor = TextEditor::of(view);
    return editor && editor->isActive();
}

QList<core::Id> selectedObjects(const CanvasView* view)
{
    if (!view || !view->document() || !view->selection())
        return {};
    const auto doc = view->snapshot();
    const QList<core::Id> selection = view->selection()->objects();
    static detail::ListCache cache;
    return detail::cachedList(cache, { view, -1, {}, selection }, doc, [&] {
        QList<core::Id> ids;
        for (const core::Id id : selection)
            if (doc->object(id))
                ids.append(id);
        return ids;
    });
}

QList<core::Id> transformTargets(const CanvasView* view)
{
    if (!canEdit(view))
        return {};
    const auto doc = view->snapshot();
    static detail::ListCache cache;
    return detail::cachedList(cache, { view, -1, {}, view->selection()->objects() }, doc, [&] {
        QList<core::Id> ids;
        for (const core::Id id : selectedObjects(view))
            if (!doc->isLocked(id))
                ids.append(id);
        return ids;
    });
}

QRectF selectionBounds(const CanvasView* view)
{
    const QList<core::Id> ids = selectedObjects(view);
    if (ids.isEmpty())
        return {};
    return render::selectionBounds(*view->snapshot(), ids, false);
}

int referencePoint(const CanvasView* view)
{
    return objtools::referencePointIndex(view);
}

QPointF referencePosition(const CanvasView* view)
{
    const QList<core::Id> ids = selectedObjects(view);
    const int point = referencePoint(view);
    if (ids.size() == 1) {
        const auto doc = view->snapshot();
        const model::PageObject* object = doc->object(ids.first());
        if (object && object->kind != model::ObjectKind::group && object->anchorStory == core::kNoId)
            return doc->sceneTransform(object->id).map(model::referencePoint(model::objectBounds(*object), point));
    }
    return model::referencePoint(selectionBounds(view), point);
}

namespace detail {

QString commandLabel(const char* text)
{
    return QCoreApplication::translate("qv::ui::CanvasCommands", text);
}

void showRefusal(const CanvasView* view, const model::Document& document)
{
    const QString reason = document.lastError();
    if (view && !reason.isEmpty())
        view->showHint(reason);
}

} // namespace detail

} // namespace qv::ui::commands
