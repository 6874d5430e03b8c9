/*
 * Sorts a temporary editor's keys into discard, apply and the editor's own, and accepts the
 * shortcut override of the first two so they arrive as ordinary key presses.
 */
#include "ui/widgets/controls/InteractionSpan.h"

#include <QKeyEvent>

namespace qv::ui {

EditorKey editorKeyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: return EditorKey::Discard;
    case Qt::Key_Return:
    case Qt::Key_Enter: return EditorKey::Apply;
    default: return EditorKey::Other;
    }
}

bool claimEditorShortcut(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || editorKeyOf(static_cast<QKeyEvent*>(event)) == EditorKey::Other)
        return false;
    event->accept();
    return true;
}

} // namespace qv::ui
