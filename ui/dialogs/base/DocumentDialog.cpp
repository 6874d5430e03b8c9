/*
 * Runs a subclass's apply in two settings: in a macro kept open for the preview, and in a
 * short-lived one for OK. Input changes pass through validate to refreshPreview, which rolls the
 * old preview back before it applies again. accept rolls the preview back too, so the final step
 * starts from the untouched document. m_applying is set around both applies and keeps signals they
 * raise from starting another one. The document is fixed at construction through a guarded
 * pointer, so a later change of the active document does not redirect the edits.
 */
#include "ui/dialogs/base/DocumentDialog.h"

#include "model/document/Document.h"
#include "services/UndoMacro.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// Space between the dialog's rows and between the rows of its body.
constexpr int kDocumentDialogSpacing = 8;

} // namespace

DocumentDialog::DocumentDialog(const ShellContext& shell, const QString& objectName, const QString& title,
    const QString& label, bool withPreview)
    : QDialog(shell.mainWindow)
    , context(shell)
    , undoLabel(label)
    , m_documentRef(shell.session ? shell.session->activeDocument() : nullptr)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kDocumentDialogSpacing);
    body = new QVBoxLayout;
    body->setSpacing(kDocumentDialogSpacing);
    layout->addLayout(body, 1);

    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("dialogProblem"));
    problem->setWordWrap(true);
    problem->hide();
    layout->addWidget(problem, 0);

    auto* bottom = new QHBoxLayout;
    if (withPreview) {
        preview = new QCheckBox(tr("&Preview"), this);
        preview->setObjectName(QStringLiteral("dialogPreview"));
        bottom->addWidget(preview);
        connect(preview, &QCheckBox::toggled, this, [this](bool checked) {
            if (checked)
                refreshPreview();
            else
                endPreview();
        });
    }
    bottom->addStretch(1);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("dialogButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    bottom->addWidget(buttons);
    layout->addLayout(bottom, 0);
}

DocumentDialog::~DocumentDialog()
{
    // Subclass members are already destroyed here; endPreview calls no virtual function, so it can
    // still run.
    endPreview();
}

services::OpenDocument* DocumentDialog::openDocument() const
{
    return m_documentRef;
}

model::Document* DocumentDialog::document() const
{
    return m_documentRef ? m_documentRef->document() : nullptr;
}

bool DocumentDialog::isPreviewing() const
{
    return m_previewMacro != nullptr;
}

QString DocumentDialog::validate() const
{
    return {};
}

bool DocumentDialog::anotherMacroIsOpen() const
{
    // While the preview is open the document is in a macro because of this dialog, so the answer
    // is false. Callers therefore end the preview before they ask.
    model::Document* edited = document();
    return edited && !m_previewMacro && edited->isInMacro();
}

void DocumentDialog::accept()
{
    if (const QString text = validate(); !text.isEmpty()) {
        showProblem(text);
        return;
    }
    model::Document* edited = document();
    if (!edited) {
        QDialog::reject();
        return;
    }
    // This has to come before the macro check, which would answer false during a preview, and
    // before apply, which would otherwise write on top of the previewed values.
    endPreview();
    if (anotherMacroIsOpen()) {
        showProblem(tr("Another edit of this document is still in progress. Finish it first."));
        return;
    }
    // Clearing the line first means that a text found there after a failed apply was put there by
    // apply itself.
    showProblem(QString());
    m_applying = true;
    bool ok = false;
    {
        // The inner block destroys the macro while m_applying is still set, so signals raised as
        // it ends do not restart the preview either.
        services::UndoMacro macro(*edited, undoLabel, services::UndoMacro::kDeferred);
        ok = macro.finish(apply(*edited));
    }
    m_applying = false;
    if (ok) {
        QDialog::accept();
        return;
    }
    // isHidden asks about the label's own state, where isVisible would also be false whenever the
    // dialog is not on screen. A problem shown by apply is kept; otherwise the document's last
    // error is used, and a general text when that is empty.
    if (problem->isHidden() || problem->text().isEmpty()) {
        const QString reason = edited->lastError();
        showProblem(reason.isEmpty() ? tr("These settings could not be applied.") : reason);
    }
}

void DocumentDialog::reject()
{
    endPreview();
    QDialog::reject();
}

void DocumentDialog::inputChanged()
{
    // Widgets that change while apply writes call back into this method; going on would validate
    // and preview in the middle of a write.
    if (m_applying)
        return;
    const QString text = validate();
    showProblem(text);
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        ok->setEnabled(text.isEmpty());
    refreshPreview();
}

void DocumentDialog::showProblem(const QString& text)
{
    problem->setText(text);
    problem->setVisible(!text.isEmpty());
}

void DocumentDialog::refreshPreview()
{
    model::Document* edited = document();
    // Clearing the box has already ended the preview through its toggled handler, so there is
    // nothing to roll back on this path.
    if (!edited || m_applying || !preview || !preview->isChecked())
        return;
    // The old preview goes before the input is checked, so invalid input leaves the document
    // without any previewed values.
    endPreview();
    if (!validate().isEmpty() || anotherMacroIsOpen())
        return;
    m_applying = true;
    // The macro is stored in the member rather than in a local, so the written values stay visible
    // after this function returns, until endPreview resets it.
    m_previewMacro = std::make_unique<services::UndoMacro>(*edited, undoLabel, services::UndoMacro::kImmediate);
    // The result does not matter: whatever apply wrote is rolled back with the preview.
    apply(*edited);
    m_applying = false;
}

void DocumentDialog::endPreview()
{
    // The macro cancels itself as it goes, and does nothing once its document is gone.
    m_previewMacro.reset();
}

} // namespace qv::ui
