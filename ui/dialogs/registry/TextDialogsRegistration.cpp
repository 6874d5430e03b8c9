// The text dialogs' ids: the seven sections of the Paragraph dialog, the hyperlink and the
// underline and strikethrough options, and the Place command.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/text/HyperlinkDialog.h"
#include "ui/dialogs/text/ParagraphDialog.h"
#include "ui/dialogs/text/PlaceFiles.h"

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

/// The underline or strikethrough options of the text selection or of the caret's typing format.
void openTextLineOptions(const ShellContext& context, int kind)
{
    if (!checkedDocument(context, DocumentCheck::Open) || !context.services)
        return;
    TextLineOptionsDialog dialog(context, kind);
    if (dialog.targetStory() == core::kNoId) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", "Select text, or put the caret in text, first"));
        return;
    }
    context.services->runModal(&dialog);
}

/// The link of the selected text, or of the link run at the caret.
void openHyperlink(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::Open);
    if (!open || !context.services)
        return;
    const HyperlinkTarget target = hyperlinkTarget(open);
    if (target.story == core::kNoId || target.length <= 0) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", "Select the text of the link first"));
        return;
    }
    HyperlinkDialog dialog(context, target);
    context.services->runModal(&dialog);
}

} // namespace

void registerTextDialogs(DialogRegistry& registry, const ShellContext& context)
{
    for (int section = 0; section < kParagraphSectionCount; ++section) {
        registry.registerDialog(
            paragraphSectionId(section), [context, section] { openParagraphSection(context, section); });
    }
    registry.registerDialog(QStringLiteral("hyperlink"), [context] { openHyperlink(context); });
    registry.registerDialog(QStringLiteral("underlineOptions"),
        [context] { openTextLineOptions(context, TextLineOptionsDialog::kUnderline); });
    registry.registerDialog(QStringLiteral("strikethroughOptions"),
        [context] { openTextLineOptions(context, TextLineOptionsDialog::kStrikethrough); });
    // Place makes its own checks: a read-only document is refused after the files are chosen.
    registry.registerDialog(QStringLiteral("place"), [context] { placeFromDialog(context, false); });
}

} // namespace qv::ui
