// The text dialogs' ids: the seven sections of the Paragraph dialog.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/text/ParagraphDialog.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

/// A Paragraph dialog section runs only over text: a caret, a text selection or a text frame.
void openParagraphSection(const ShellContext& context, int section)
{
    if (!checkedDocument(context, DocumentCheck::Open) || !context.services)
        return;
    ParagraphDialog dialog(context, section);
    if (dialog.targets().isEmpty()) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", "Put the caret in text, or select a text frame, first"));
        return;
    }
    context.services->runModal(&dialog);
}

} // namespace

void registerTextDialogs(DialogRegistry& registry, const ShellContext& context)
{
    for (int section = 0; section < kParagraphSectionCount; ++section) {
        registry.registerDialog(
            paragraphSectionId(section), [context, section] { openParagraphSection(context, section); });
    }
}

} // namespace qv::ui
