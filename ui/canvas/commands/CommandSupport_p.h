#pragma once

// What the canvas commands repeat: their translated undo labels, one undo step around several
// document operations, the refusal passed on to the user, and the query lists kept while their
// snapshot lives.

#include "core/Id.h"
#include "model/document/Document.h"
#include "render/paint/PaintOptions.h"

#include <QList>
#include <QString>

#include <memory>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands::detail {

/// `text` translated in the context of the canvas commands' undo labels.
QString commandLabel(const char* text);

/// Runs `edits` inside one deferred undo step `label` (a macro of the services). The step is kept
/// when `edits` returns true, else cancelled, which brings the document back as it was. True
/// when the document changed.
template<typename Edits> bool runStep(model::Document& document, const char* label, Edits&& edits);

/// Passes the document's last refusal, when there is one, to the view's hint.
void showRefusal(const CanvasView* view, const model::Document& document);

/// What a kept query answer (a list or facts) was made from: the view, its spread entry and what
/// it showed (for the spread queries), the selected ids (for the selection queries).
struct QueryKey
{
    const CanvasView* view = nullptr; ///< null for an answer no view's own state enters
    int entry = -1;
    render::SpreadRef spread;
    QList<core::Id> selection; ///< shares the selection's own list, so comparing is quick

    friend bool operator==(const QueryKey& a, const QueryKey& b)
    {
        return a.view == b.view && a.entry == b.entry && a.spread.spread == b.spread.spread
            && a.spread.master == b.spread.master && a.selection == b.selection;
    }
};

/// The last answer a query made, kept while its snapshot lives. Snapshots never change, so the
/// answer stands until the document or the key does: the command table asks many such queries
/// after every change, of spreads and selections of thousands of objects.
template<typename Value> struct QueryCache
{
    std::weak_ptr<const model::DocumentData> snapshot; ///< expired: nothing kept
    QueryKey key;
    Value value;
};

/// The kept list of a query.
using ListCache = QueryCache<QList<core::Id>>;

/// `cache`'s answer when it was made for `key` and `snapshot`; else `make()`, kept.
template<typename Value, typename Make>
Value cachedQuery(QueryCache<Value>& cache, const QueryKey& key,
    const std::shared_ptr<const model::DocumentData>& snapshot, Make&& make)
{
    if (cache.key == key && cache.snapshot.lock() == snapshot)
        return cache.value;
    cache = QueryCache<Value> { snapshot, key, make() };
    return cache.value;
}

/// Whether `object` is a graphic frame with an image placed.
bool isImageFrame(const model::PageObject* object);

} // namespace qv::ui::commands::detail

#include "services/UndoMacro.h"

template<typename Edits>
bool qv::ui::commands::detail::runStep(model::Document& document, const char* label, Edits&& edits)
{
    const quint64 before = document.revision();
    services::UndoMacro macro(document, commandLabel(label));
    if (!edits()) {
        macro.cancel();
        return false;
    }
    macro.commit();
    return document.revision() != before;
}
