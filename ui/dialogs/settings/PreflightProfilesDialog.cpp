/*
 * Edits a working copy of the preflight profiles and writes it through `PreflightService` only
 * when OK is pressed. `m_currentName` ties the list's selection to the profile in the editor, and
 * `commitEditor` moves the editor's changes into `m_profiles` before anything that switches
 * profile, needs a free name or saves. Changes still to be written are kept as names:
 * `m_saveNames` for profiles to store, `m_deleteNames` for stored ones to remove. `accept` runs
 * `saveChanges` and then `applyToDocument`, and the dialog stays open with a message if either
 * fails. `m_loading` keeps list changes made by the code from being taken for the user's
 * selection.
 */
#include "ui/dialogs/settings/PreflightProfilesDialog.h"

#include "io/files/FileNames.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/AppPaths.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/settings/PreflightProfileEditor_p.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

using services::PreflightProfile;
using services::PreflightService;

/// The dialog's first size: room for the list beside every rule of the editor.
constexpr QSize kProfilesDialogSize(820, 620);
/// Width of the profile list.
constexpr int kProfileListWidth = 200;
/// The question both New and Duplicate ask.
constexpr char kNameRequestId[] = "preflightProfileName";
/// What the import and export file dialogs show.
constexpr char kProfileFilter[] = QT_TRANSLATE_NOOP("qv::ui::PreflightProfilesDialog", "Preflight Profiles (*.json)");

QPushButton* makeListButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter could press one of
    // these instead of OK.
    button->setAutoDefault(false);
    return button;
}

/// The failure's own reason, else `fallback`.
QString reasonOr(const services::OpResult& result, const QString& fallback)
{
    return result.message.isEmpty() ? fallback : result.message;
}

} // namespace

// The active document is taken once, here, and the dialog works on that one until it closes.
// Without a session or an open document `m_document` is null and only the profiles themselves can
// be edited.
PreflightProfilesDialog::PreflightProfilesDialog(const ShellContext& context)
    : QDialog(context.mainWindow)
    , m_context(context)
    , m_document(context.session ? context.session->activeDocument() : nullptr)
    , m_profiles(PreflightService::profiles())
{
    setObjectName(QStringLiteral("preflightProfilesDialog"));
    setWindowTitle(tr("Preflight Profiles"));
    buildLayout();

    // Starts on the profile the document checks with. If the list has no profile of that name the
    // first one is chosen, and an empty list leaves nothing selected.
    QString initial = m_document ? m_document->preflightService()->profile().name : QString();
    if (!profileNamed(initial))
        initial = m_profiles.isEmpty() ? QString() : m_profiles.constFirst().name;
    refreshList(initial);
    resize(kProfilesDialogSize);
}

PreflightProfilesDialog::~PreflightProfilesDialog() = default;

void PreflightProfilesDialog::buildLayout()
{
    QVBoxLayout* layout = makeDialogLayout(this);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("preflightProfileList"));
    m_list->setFixedWidth(kProfileListWidth);
    left->addWidget(m_list, 1);
    auto* editRow = new QHBoxLayout;
    auto* newButton = makeListButton(tr("New"), "preflightNew", this);
    auto* duplicateButton = makeListButton(tr("Duplicate"), "preflightDuplicate", this);
    m_deleteButton = makeListButton(tr("Delete"), "preflightDelete", this);
    editRow->addWidget(newButton);
    editRow->addWidget(duplicateButton);
    editRow->addWidget(m_deleteButton);
    left->addLayout(editRow);
    auto* fileRow = new QHBoxLayout;
    auto* importButton = makeListButton(tr("Import..."), "preflightImport", this);
    auto* exportButton = makeListButton(tr("Export..."), "preflightExport", this);
    fileRow->addWidget(importButton);
    fileRow->addWidget(exportButton);
    left->addLayout(fileRow);
    row->addLayout(left);
    m_editor = new PreflightProfileEditor(horizontalUnit(m_context), this);
    row->addWidget(m_editor, 1);
    layout->addLayout(row, 1);

    m_useForDocument = new QCheckBox(tr("Use the selected profile for this document"), this);
    m_useForDocument->setObjectName(QStringLiteral("preflightUseForDocument"));
    // With no document the box stays disabled and clear, and `applyToDocument` has nothing to do.
    m_useForDocument->setEnabled(m_document);
    layout->addWidget(m_useForDocument);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("preflightMessage"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &PreflightProfilesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreflightProfilesDialog::reject);
    // Connected before the constructor first fills the list, because `refreshList` relies on this
    // signal when it falls back to the first row.
    connect(m_list, &QListWidget::currentTextChanged, this, &PreflightProfilesDialog::selectProfile);
    connect(newButton, &QPushButton::clicked, this, &PreflightProfilesDialog::askNew);
    connect(duplicateButton, &QPushButton::clicked, this, &PreflightProfilesDialog::askDuplicate);
    connect(m_deleteButton, &QPushButton::clicked, this, &PreflightProfilesDialog::deleteCurrent);
    connect(importButton, &QPushButton::clicked, this, &PreflightProfilesDialog::askImport);
    connect(exportButton, &QPushButton::clicked, this, &PreflightProfilesDialog::askExport);
}

// ---- The working copy and the list ----

PreflightProfile* PreflightProfilesDialog::profileNamed(const QString& name)
{
    // `std::as_const` picks the const overload; without it this function would call itself
    // forever. The pointer leads into `m_profiles`, so it must not be used after a profile is
    // appended or removed.
    return const_cast<PreflightProfile*>(std::as_const(*this).profileNamed(name));
}

// Matches the exact name, case included, unlike `isNameFree`. Returns null when no profile has it.
const PreflightProfile* PreflightProfilesDialog::profileNamed(const QString& name) const
{
    const auto found = std::find_if(m_profiles.cbegin(), m_profiles.cend(),
        [&name](const PreflightProfile& profile) { return profile.name == name; });
    return found == m_profiles.cend() ? nullptr : &*found;
}

// Blank names are never free, and case is ignored: with "Print" in the list, " print " is taken.
bool PreflightProfilesDialog::isNameFree(const QString& name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    return std::none_of(m_profiles.cbegin(), m_profiles.cend(),
        [&trimmed](const PreflightProfile& profile) { return profile.name.compare(trimmed, Qt::CaseInsensitive) == 0; });
}

// Rebuilds the rows from `m_profiles`, in the same order, and loads the profile named `select`. It
// reloads the editor without committing it, so callers that want to keep pending edits must call
// `commitEditor` first.
void PreflightProfilesDialog::refreshList(const QString& select)
{
    // Clearing and refilling change the current row, and `selectProfile` must not react to those
    // changes.
    m_loading = true;
    m_list->clear();
    for (const PreflightProfile& profile : std::as_const(m_profiles))
        m_list->addItem(profile.name);
    // No row may stay current, or selecting row 0 in the fallback below might be no change and
    // raise no signal.
    m_list->setCurrentRow(-1);
    // The editor still shows the former profile. With no current name, the `commitEditor` reached
    // through the row 0 fallback finds nothing to write to.
    m_currentName.clear();
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->text() != select)
            continue;
        m_list->setCurrentRow(row);
        m_currentName = select;
        loadEditor(m_profiles.at(row));
        m_loading = false;
        return;
    }
    m_loading = false;
    // Selecting row 0 shows its profile through `selectProfile`.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// An empty text hides the label, which is how a successful action clears an earlier failure.
void PreflightProfilesDialog::showMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void PreflightProfilesDialog::selectProfile(const QString& name)
{
    // The list reports an empty text when no row is current, and the profile already shown needs
    // no reload, which would discard its pending edits.
    if (m_loading || name.isEmpty() || name == m_currentName)
        return;
    // Must run while `m_currentName` still names the profile being left; otherwise its edits would
    // be written to the one just picked.
    commitEditor();
    m_currentName = name;
    if (const PreflightProfile* profile = profileNamed(name))
        loadEditor(*profile);
}

// Queues a name for deletion only if the service knows a user profile by it. A profile created in
// this dialog and not yet saved has nothing stored, so it is simply dropped.
void PreflightProfilesDialog::forgetSavedName(const QString& name)
{
    PreflightProfile saved;
    if (PreflightService::findProfile(name, &saved) && !saved.builtIn && !m_deleteNames.contains(name))
        m_deleteNames.append(name);
}

// ---- New, Duplicate, Delete, Import and Export ----

void PreflightProfilesDialog::askNew()
{
    if (!m_context.services)
        return;
    const QString answer = m_context.services->askText(
        { QLatin1String(kNameRequestId), tr("New Preflight Profile"), tr("Name:"), tr("My Profile"), {} });
    // An empty or blank answer is treated as a cancelled question, without a message.
    if (!answer.trimmed().isEmpty())
        newProfile(answer);
}

void PreflightProfilesDialog::askDuplicate()
{
    if (!m_context.services)
        return;
    const QString answer = m_context.services->askText({ QLatin1String(kNameRequestId),
        tr("Duplicate Preflight Profile"), tr("Name:"), tr("%1 copy").arg(m_currentName), {} });
    if (!answer.trimmed().isEmpty())
        duplicateProfile(answer);
}

void PreflightProfilesDialog::askImport()
{
    if (!m_context.services)
        return;
    const QString path = m_context.services->askFileName({ qv::ui::FileDialogRequest::OpenFile,
        QStringLiteral("preflightImport"), tr("Import Preflight Profile"), services::AppPaths::documentsDir(),
        tr(kProfileFilter) });
    if (!path.isEmpty())
        importFromFile(path);
}

void PreflightProfilesDialog::askExport()
{
    if (!m_context.services || !profileNamed(m_currentName))
        return;
    // The name is the user's: separators and control characters in it must not reach the path.
    const QString proposed = services::AppPaths::documentsDir() + QLatin1Char('/')
        + io::safeFileBaseName(m_currentName, QStringLiteral("profile")) + QStringLiteral(".json");
    const QString path = m_context.services->askFileName({ qv::ui::FileDialogRequest::SaveFile,
        QStringLiteral("preflightExport"), tr("Export Preflight Profile"), proposed, tr(kProfileFilter) });
    if (!path.isEmpty())
        exportCurrent(path);
}

// Common end of New, Duplicate and Import. The caller must have made the name unique and committed
// the editor, since `refreshList` replaces what the editor shows.
void PreflightProfilesDialog::appendProfile(const PreflightProfile& profile)
{
    m_profiles.append(profile);
    if (!m_saveNames.contains(profile.name))
        m_saveNames.append(profile.name);
    // The name may belong to a profile deleted earlier in this dialog; the new one is to be saved
    // under it, so the pending deletion is withdrawn.
    m_deleteNames.removeAll(profile.name);
    showMessage(QString());
    refreshList(profile.name);
}

// Returns the trimmed name, or an empty string after showing why it was refused. The pending edits
// are committed in both cases.
QString PreflightProfilesDialog::takeNewName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Committed first, so that a name the editor has just taken counts as taken.
    commitEditor();
    if (isNameFree(trimmed))
        return trimmed;
    showMessage(tr("There is already a profile named \"%1\".").arg(trimmed));
    return QString();
}

bool PreflightProfilesDialog::newProfile(const QString& name)
{
    const QString trimmed = takeNewName(name);
    if (trimmed.isEmpty())
        return false;
    // Starts from the basic profile's rules and limits. The built-in mark is cleared because
    // `commitEditor` and `deleteCurrent` refuse to touch a profile that carries it.
    PreflightProfile profile = services::basicPreflightProfile();
    profile.name = trimmed;
    profile.description.clear();
    profile.builtIn = false;
    appendProfile(profile);
    return true;
}

bool PreflightProfilesDialog::duplicateProfile(const QString& name)
{
    const QString trimmed = takeNewName(name);
    if (trimmed.isEmpty())
        return false;
    // Looked up only after `takeNewName`, whose commit may have renamed the current profile. The
    // copy therefore includes the edits just made in the editor.
    const PreflightProfile* source = profileNamed(m_currentName);
    if (!source)
        return false;
    PreflightProfile copy = *source;
    copy.name = trimmed;
    copy.builtIn = false;
    appendProfile(copy);
    return true;
}

// Removes the profile from the working copy only; the stored one goes in `saveChanges`. The editor
// is not committed, as its edits belong to the profile being removed.
bool PreflightProfilesDialog::deleteCurrent()
{
    const PreflightProfile* profile = profileNamed(m_currentName);
    if (!profile)
        return false;
    if (profile->builtIn) {
        showMessage(tr("Built-in profiles cannot be deleted."));
        return false;
    }
    // Copied, because `profile` points into the list and is no longer valid after `removeAt`.
    const QString name = profile->name;
    m_saveNames.removeAll(name);
    forgetSavedName(name);
    // The pointer's distance from the start of the list is the profile's index.
    m_profiles.removeAt(profile - m_profiles.constData());
    showMessage(QString());
    refreshList(m_profiles.isEmpty() ? QString() : m_profiles.constFirst().name);
    return true;
}

bool PreflightProfilesDialog::importFromFile(const QString& path)
{
    PreflightProfile imported;
    // Read before anything is committed, so a file that cannot be imported leaves the working copy
    // untouched.
    const services::OpResult read = PreflightService::importProfile(path, &imported);
    if (!read.ok) {
        showMessage(reasonOr(read, tr("The file is not a preflight profile.")));
        return false;
    }
    // A name just typed in the editor must count as taken before the search for a free one.
    commitEditor();
    imported.builtIn = false;
    QString base = imported.name.trimmed();
    if (base.isEmpty())
        base = tr("Imported Profile");
    QString candidate = base;
    // Tries the plain name, then numbers from 2: if "Print" and "Print 2" exist, the import
    // becomes "Print 3".
    for (int counter = 2; !isNameFree(candidate); ++counter)
        candidate = QStringLiteral("%1 %2").arg(base).arg(counter);
    imported.name = candidate;
    appendProfile(imported);
    return true;
}

bool PreflightProfilesDialog::exportCurrent(const QString& path)
{
    // Exports what the editor shows now, including edits not yet committed, and leaves the working
    // copy as it is.
    const services::OpResult written = PreflightService::exportProfile(readEditor(), path);
    showMessage(written.ok ? QString() : reasonOr(written, tr("The profile could not be exported.")));
    return written.ok;
}

// ---- OK ----

bool PreflightProfilesDialog::saveChanges()
{
    // Brings a pending rename into both lists before they are compared. Delete a stored "A", then
    // rename a stored "B" to "A": the lists are save "A" and delete "A", "B". The loop below drops
    // "A" from the deletions, so "A" is rewritten and only "B" is removed.
    commitEditor();
    // A name saved again keeps its file: it is rewritten, not deleted.
    for (const QString& name : std::as_const(m_saveNames))
        m_deleteNames.removeAll(name);
    // Every save comes before any deletion: a renamed profile whose new file cannot be written
    // keeps its old one.
    while (!m_saveNames.isEmpty()) {
        // A queued name that no longer has a profile is skipped and dropped from the queue.
        if (const PreflightProfile* profile = profileNamed(m_saveNames.constFirst())) {
            const services::OpResult saved = PreflightService::saveProfile(*profile);
            if (!saved.ok) {
                showMessage(reasonOr(saved, tr("\"%1\" could not be saved.").arg(profile->name)));
                // The failed name and those after it stay queued, and no deletion has run, so
                // another OK carries on from here without repeating the saves that worked.
                return false;
            }
        }
        m_saveNames.removeFirst();
    }
    // A file already gone is what the deletion wanted.
    for (const QString& name : std::as_const(m_deleteNames))
        PreflightService::deleteProfile(name);
    m_deleteNames.clear();
    return true;
}

// Runs after the profiles are saved. Returns false only when the document refuses the new setting;
// having no document or no selected profile counts as success.
bool PreflightProfilesDialog::applyToDocument()
{
    if (!m_document)
        return true;
    PreflightService* service = m_document->preflightService();
    if (!m_useForDocument->isChecked()) {
        // Edits to the profile the document checks with take effect without the box.
        const PreflightProfile active = service->profile();
        // The profile is looked up by name and set only if its contents differ. When the working
        // copy has none of that name, the service keeps what it has.
        if (const PreflightProfile* edited = profileNamed(active.name); edited && !(*edited == active))
            service->setProfile(*edited);
        return true;
    }
    const PreflightProfile* chosen = profileNamed(m_currentName);
    if (!chosen)
        return true;
    model::Document* document = m_document->document();
    model::DocumentSettings settings = document->data()->settings;
    // The document records only the profile's name, so no undo step is made when that name stays
    // the same.
    if (settings.preflight.profile != chosen->name) {
        settings.preflight.profile = chosen->name;
        services::UndoMacro macro(*document, tr("Preflight Profile"));
        const bool changed = document->setDocumentSettings(settings);
        // Read before the macro finishes, so that it is the error `setDocumentSettings` left.
        const QString error = document->lastError();
        if (!macro.finish(changed)) {
            showMessage(error.isEmpty() ? tr("The document's preflight profile could not be changed.") : error);
            return false;
        }
    }
    // Set even if the name was unchanged, because the profile's rules or limits may have been
    // edited.
    service->setProfile(*chosen);
    return true;
}

void PreflightProfilesDialog::accept()
{
    // A pending rename must be in place first, since the check below compares the document's
    // setting with the profile's new name.
    commitEditor();
    // A document that cannot take the choice is reported before anything is stored.
    if (m_document && m_useForDocument->isChecked() && m_document->document()->isReadOnly()) {
        const PreflightProfile* chosen = profileNamed(m_currentName);
        if (chosen && m_document->document()->data()->settings.preflight.profile != chosen->name) {
            showMessage(tr("This document is read-only, so its preflight profile cannot be changed. Clear \"Use "
                           "the selected profile for this document\" to keep the profiles alone."));
            return;
        }
    }
    // Saving comes first, and a failed save leaves the document untouched. If only the document
    // step fails, the profiles are already stored and the dialog stays open.
    if (!saveChanges() || !applyToDocument())
        return;
    QDialog::accept();
}

// ---- The editor half ----

void PreflightProfilesDialog::loadEditor(const PreflightProfile& profile)
{
    // The former value is restored rather than set to false, because `refreshList` calls this
    // while its own guard is still on.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_editor->display(profile);
    m_deleteButton->setEnabled(!profile.builtIn);
    m_loading = wasLoading;
}

// Merges the editor's changes into the current profile without storing them. Built-in profiles are
// returned as stored, and a default-constructed profile stands in when the current name matches
// none.
PreflightProfile PreflightProfilesDialog::readEditor() const
{
    const PreflightProfile* found = profileNamed(m_currentName);
    const PreflightProfile stored = found ? *found : PreflightProfile();
    return stored.builtIn ? stored : m_editor->edited(stored);
}

// Writes the editor's edits into the working copy and queues the profile for saving. Repeating it
// without new edits changes nothing, so callers may commit freely.
void PreflightProfilesDialog::commitEditor()
{
    PreflightProfile* stored = profileNamed(m_currentName);
    if (!stored || stored->builtIn)
        return;
    PreflightProfile edited = readEditor();
    // A name another profile has, in any case, or a blank one is dropped without a word.
    if (edited.name != stored->name && !isNameFree(edited.name))
        edited.name = stored->name;
    // Done before the early return, so that later edits are measured from what the controls show
    // now.
    m_editor->rebase();
    if (edited == *stored)
        return;
    if (edited.name != stored->name) {
        // Renaming a stored "Print" to "Press" takes "Print" off the save queue, puts it on the
        // delete queue and ends with "Press" queued for saving. If "Print" was never stored, only
        // the save of "Press" remains.
        m_saveNames.removeAll(stored->name);
        forgetSavedName(stored->name);
        // The list rows follow the working copy's order.
        if (QListWidgetItem* item = m_list->item(int(stored - m_profiles.constData()))) {
            const bool wasLoading = m_loading;
            m_loading = true;
            item->setText(edited.name);
            m_loading = wasLoading;
        }
        // Compared while `stored` still has its old name. Without the update, the next
        // `profileNamed(m_currentName)` would find nothing and further edits would be dropped.
        if (m_currentName == stored->name)
            m_currentName = edited.name;
    }
    *stored = edited;
    if (!m_saveNames.contains(edited.name))
        m_saveNames.append(edited.name);
}

} // namespace qv::ui
