#pragma once

// The checks an opener makes on the active document before it shows its dialog.

#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

/// What a dialog needs of the active document.
enum class DocumentCheck {
    /// A writable document; without one the hint asks to open or create one.
    WritableOrNew,
    /// A writable document.
    Writable,
    /// An open document, read-only or not: what the dialog writes is then refused by the document.
    Open,
};

/// The active document when it passes `check` and no edit of it is in progress (an undo macro
/// open, as while a gesture runs); otherwise null after telling the user why in a hint: "Open or
/// create a document first", "Open a document first", "This document is read-only" or "Finish
/// the current edit first".
services::OpenDocument* checkedDocument(const ShellContext& context, DocumentCheck check);

/// Opens a modal document dialog: the check, then `Dialog(context)` run over the main window.
/// The dialog's result code; 0 when the check refused.
template<typename Dialog> int runCheckedDialog(const ShellContext& context, DocumentCheck check)
{
    if (!checkedDocument(context, check) || !context.services)
        return 0;
    Dialog dialog(context);
    return context.services->runModal(&dialog);
}

} // namespace qv::ui
