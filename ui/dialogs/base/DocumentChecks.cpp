#include "ui/dialogs/base/DocumentChecks.h"

#include "model/document/Document.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

QString trCheck(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

void hint(const ShellContext& context, const QString& text)
{
    if (context.showHint)
        context.showHint(text);
}

} // namespace

services::OpenDocument* checkedDocument(const ShellContext& context, DocumentCheck check)
{
    services::OpenDocument* active = context.session ? context.session->activeDocument() : nullptr;
    if (!active) {
        hint(context, check == DocumentCheck::WritableOrNew ? trCheck("Open or create a document first")
                                                            : trCheck("Open a document first"));
        return nullptr;
    }
    if (check != DocumentCheck::Open && active->isReadOnly()) {
        hint(context, trCheck("This document is read-only"));
        return nullptr;
    }
    // A dialog rolls back its preview and a failed apply by cancelling its macro, which would take
    // an outer macro's edits with it: it opens only as the outermost.
    if (active->document()->isInMacro()) {
        hint(context, trCheck("Finish the current edit first"));
        return nullptr;
    }
    return active;
}

} // namespace qv::ui
