/*
 * Seeds a find field from the selection of the active document, then focuses it. Text already in
 * the field wins over the selection.
 */
#include "ui/dialogs/registry/ModelessDialogs.h"

#include "core/SpecialCharacters.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdlib>

namespace qv::ui {

namespace {

/// The selected text of the active document that may seed a find field; empty when none.
QString findableSelection(const ShellContext& context)
{
    services::OpenDocument* active = context.session ? context.session->activeDocument() : nullptr;
    if (!active)
        return {};
    const model::Selection::TextRange range = active->selection()->text();
    // The cursor may lie before the anchor: anchor 12 and cursor 5 give length 7, read from
    // position 5 below.
    const int length = std::abs(range.cursor - range.anchor);
    if (range.story == core::kNoId || length < 1 || length > kMaxSeededFindText)
        return {};
    const model::Story* story = active->document()->data()->story(range.story);
    if (!story)
        return {};
    const QString text = story->text(std::min(range.anchor, range.cursor), length);
    // One paragraph separator or object placeholder rejects the whole selection; it is not cut
    // down to the part before it.
    if (text.contains(QChar(core::kParagraphSeparator)) || text.contains(QChar(core::kObjectReplacement)))
        return {};
    return text;
}

} // namespace

void seedFindField(const ShellContext& context, QLineEdit* field)
{
    if (!field)
        return;
    if (field->text().isEmpty()) {
        const QString text = findableSelection(context);
        if (!text.isEmpty())
            field->setText(text);
    }
    // Runs even when nothing was seeded, so typing replaces whatever text the field holds.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace qv::ui
