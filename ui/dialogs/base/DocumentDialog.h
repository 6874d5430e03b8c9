#pragma once

// The base of every modal dialog that edits the open document.

#include "ui/contracts/ShellContext.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;

namespace qv::model {
class Document;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
class UndoMacro;
} // namespace qv::services

namespace qv::ui {

/// A dialog whose values become exactly one undo step of the document that was active when it was
/// made: OK validates, then runs `apply` inside one undo macro named `undoLabel` (nothing is
/// recorded when nothing changed; a failed apply leaves the document as it was). With the Preview
/// box checked, every valid change of the input runs `apply` in a macro that is left open and
/// rolled back before the next one, and on Cancel. Its macros are the document's outermost: it
/// previews and applies only while the document has no other macro open, so rolling back never
/// takes an edit of someone else's with it. A subclass fills `body`, calls `inputChanged` from
/// every editing widget's change signal and writes its values in `apply`. GUI thread only.
class DocumentDialog : public QDialog
{
    Q_OBJECT

public:
    /// Builds the frame over the context's main window for its active document (none when no
    /// document is open): `body`, the problem line "dialogProblem", the Preview box
    /// "dialogPreview" when `withPreview`, and OK and Cancel ("dialogButtons").
    DocumentDialog(const ShellContext& context, const QString& objectName, const QString& title,
        const QString& undoLabel, bool withPreview);
    /// Rolls back an open preview.
    ~DocumentDialog() override;

    /// Validates, then applies the values as one undo step and closes; stays open with the
    /// problem shown when the input is invalid or the apply fails; closes as cancelled when the
    /// document has been closed.
    void accept() override;
    /// Rolls back an open preview and closes.
    void reject() override;

    /// The open document the dialog edits; null once it has been closed, or when none was active.
    services::OpenDocument* openDocument() const;
    /// Its editable document; null likewise.
    model::Document* document() const;
    /// True while a preview macro of this dialog is open.
    bool isPreviewing() const;

protected:
    /// Writes the dialog's values through document operations; always runs inside an open macro
    /// of `document`. False when it failed (it may have shown its own problem).
    virtual bool apply(model::Document& document) = 0;
    /// Why the current input cannot be applied, in the user's words; empty when it can.
    virtual QString validate() const;

    /// What every editing widget's change signal calls: validates, shows the problem, enables OK
    /// only for valid input, and refreshes the preview. Nothing while an apply runs.
    void inputChanged();
    /// Shows `text` in the problem line; an empty text hides the line.
    void showProblem(const QString& text);
    /// Rolls back the previous preview and, when the box is checked and the input valid, opens a
    /// new one.
    void refreshPreview();
    /// Rolls back the open preview, when there is one.
    void endPreview();

    const ShellContext context; ///< the shell the dialog was opened in
    const QString undoLabel; ///< the name of the undo step and of the preview macro
    QVBoxLayout* body = nullptr; ///< the layout the subclass fills
    QCheckBox* preview = nullptr; ///< the Preview box; null without preview
    QDialogButtonBox* buttons = nullptr; ///< OK and Cancel
    QLabel* problem = nullptr; ///< the problem line, hidden while empty

private:
    /// True when the document has a macro open that is not this dialog's preview.
    bool anotherMacroIsOpen() const;

    QPointer<services::OpenDocument> m_documentRef;
    std::unique_ptr<services::UndoMacro> m_previewMacro;
    bool m_applying = false;
};

} // namespace qv::ui
