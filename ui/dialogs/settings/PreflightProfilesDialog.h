#pragma once

// The Preflight Profiles dialog: the built-in and the user's preflight profiles, edited on a
// working copy that OK stores in the Preflight folder.

#include "services/preflight/PreflightProfile.h"
#include "ui/contracts/ShellContext.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

class PreflightProfileEditor;

/// Lists the preflight profiles, creates, duplicates, deletes, imports and exports them, and edits
/// the selected one; built-in profiles are shown read-only. Nothing is written to the Preflight
/// folder before OK (an export writes its file at once); OK saves every new or changed profile
/// before it removes a file, so that a failing save loses nothing, and can make the selected
/// profile the active document's. Questions go through the shell. GUI thread only.
class PreflightProfilesDialog : public QDialog
{
    Q_OBJECT

public:
    /// Over the shell's main window, on the profiles as the Preflight folder holds them, opening on
    /// the active document's profile (on the first profile without a document).
    explicit PreflightProfilesDialog(const ShellContext& context);
    ~PreflightProfilesDialog() override;

    /// Saves the changes and, when asked, gives the document the selected profile; stays open
    /// with the reason shown when either fails.
    void accept() override;

private:
    void buildLayout();
    /// The profile of the working copy with exactly that name; null when there is none.
    services::PreflightProfile* profileNamed(const QString& name);
    const services::PreflightProfile* profileNamed(const QString& name) const;
    bool isNameFree(const QString& name) const;
    void refreshList(const QString& select);
    void showMessage(const QString& text);
    void selectProfile(const QString& name);

    void askNew();
    void askDuplicate();
    void askImport();
    void askExport();
    /// Commits the editor, then the trimmed name when no profile has it in any case; else empty,
    /// with the reason shown.
    QString takeNewName(const QString& name);
    /// Appends `profile` under its name, to be saved on OK, and shows it.
    void appendProfile(const services::PreflightProfile& profile);
    bool newProfile(const QString& name);
    bool duplicateProfile(const QString& name);
    bool deleteCurrent();
    bool importFromFile(const QString& path);
    bool exportCurrent(const QString& path);
    bool saveChanges();
    bool applyToDocument();

    void loadEditor(const services::PreflightProfile& profile);
    services::PreflightProfile readEditor() const;
    void commitEditor();
    /// Marks that the file of a saved user profile of that name goes on OK.
    void forgetSavedName(const QString& name);

    ShellContext m_context;
    QPointer<services::OpenDocument> m_document;
    QList<services::PreflightProfile> m_profiles;
    QStringList m_saveNames;
    QStringList m_deleteNames;
    QString m_currentName;
    bool m_loading = false;

    QListWidget* m_list = nullptr;
    PreflightProfileEditor* m_editor = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QCheckBox* m_useForDocument = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace qv::ui
