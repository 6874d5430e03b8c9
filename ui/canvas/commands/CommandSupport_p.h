#pragma once

// What the canvas commands repeat: their translated undo labels, one undo step around several
// document operations, and the refusal passed on to the user.

#include "model/document/Document.h"

#include <QString>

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
