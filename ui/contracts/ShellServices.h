#pragma once

// What the canvas, panels, dialogs and output ask of the main window, without knowing its type.

#include "core/Id.h"
#include "ui/contracts/InteractionRequests.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QUrl;

namespace qv::model {
struct StoryFragment;
} // namespace qv::model

namespace qv::services {
struct JobResult;
class NewDocumentSpec;
class Preferences;
} // namespace qv::services

namespace qv::ui {

/// The main window's services for the code below it: the user's answers (message boxes, file
/// dialogs, texts, modal dialogs, warnings), links, job results, placing files, new documents and
/// the preferences. Every question can be answered by a hook of the main window instead of a
/// person. GUI thread only; the main window outlives everything it hands this to.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    /// Runs a dialog modally; its result code.
    virtual int runModal(QDialog* dialog) = 0;
    /// Shows a message box; the index of the chosen button, or the escape button's when the box
    /// was closed another way.
    virtual int ask(const MessageRequest& request) = 0;
    /// Asks for a text, or one of the request's items; empty when cancelled.
    virtual QString askText(const InputRequest& request) = 0;
    /// Asks for a file or folder; empty when cancelled.
    virtual QString askFileName(const FileDialogRequest& request) = 0;
    /// Asks for existing files; empty when cancelled.
    virtual QStringList askFileNames(const FileDialogRequest& request) = 0;
    /// A warning with one "OK" button; always false, so that a failing caller can return it.
    virtual bool showWarning(const QString& objectName, const QString& title, const QString& text,
        const QString& informativeText)
        = 0;
    /// Opens a link in the user's browser or mail program.
    virtual void openUrl(const QUrl& url) = 0;
    /// Calls `onFinished` once with the job's result when the job ends (at once when it has
    /// ended); an id the job queue does not know drops it.
    virtual void watchJob(int jobId, std::function<void(const services::JobResult&)> onFinished) = 0;
    /// Hands files to the canvas's place tool; false when no document or canvas takes them.
    virtual bool placeFiles(const QStringList& paths) = 0;
    /// Hands prepared text to the canvas's place tool, which shows it as `label`; false when no
    /// canvas takes it.
    virtual bool placeText(const model::StoryFragment& text, const QString& label)
    {
        Q_UNUSED(text);
        Q_UNUSED(label);
        return false;
    }
    /// Creates and shows a new document; false (after telling the user why) when refused.
    virtual bool createDocument(const services::NewDocumentSpec& spec) = 0;
    /// The program's preferences.
    virtual services::Preferences* preferences() const = 0;
    /// Why `key` cannot be a style's shortcut (a command or another style of the active document
    /// has it, `excludedStyle` not counted, or it is no key a style may take); empty when it is
    /// free. A shell without commands or styles finds every key free.
    virtual QString styleShortcutConflict(const QKeySequence& key, core::Id excludedStyle) const
    {
        Q_UNUSED(key);
        Q_UNUSED(excludedStyle);
        return {};
    }
};

} // namespace qv::ui
