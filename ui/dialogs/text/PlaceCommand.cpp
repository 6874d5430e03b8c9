// The Place command: the file dialog, the text import options, and the report of what could not
// be placed.

#include "ui/dialogs/text/PlaceFiles.h"

#include "io/image/ImageFormat.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/contracts/ShellText.h"
#include "ui/dialogs/text/TextImportOptionsDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

namespace qv::ui {

namespace {

// Read by placeStartFolder before the file dialog opens and written by placeFromDialog as soon as
// files were chosen.
const QString kPlaceFolderKey = QStringLiteral("place/dialogFolder");
const QString kShowImportOptionsKey = QStringLiteral("place/showImportOptions");

// The lookup context is the fixed string "QObject", so a text passed here is translated only if it
// is filed under that context. Markers such as %1 are filled by the caller afterwards.
QString placeCommandText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

/// The patterns joined by spaces, each followed by its upper-case form: file dialogs that match
/// patterns by case would otherwise hide "PHOTO.JPG".
QString caseFreePatterns(const QStringList& patterns)
{
    // "*.png" becomes "*.png *.PNG"; a pattern that upper-casing leaves unchanged goes in once.
    QStringList both;
    for (const QString& pattern : patterns) {
        both.append(pattern);
        if (pattern.toUpper() != pattern)
            both.append(pattern.toUpper());
    }
    return both.join(QLatin1Char(' '));
}

QString placeFilter()
{
    const QString images = caseFreePatterns(io::imageFilePatterns());
    const QString texts = caseFreePatterns(io::textFileNameFilters());
    // %1 and %2 each appear twice. The two-argument arg() fills every occurrence in a single pass,
    // so the pattern lists are not searched for markers themselves.
    return placeCommandText("All placeable files (%1 %2);;Images (%1);;Text (%2);;All files (*)").arg(images, texts);
}

// `prefs` may be null, `open` may not; placeFromDialog has checked it by then.
QString placeStartFolder(services::Preferences* prefs, services::OpenDocument* open)
{
    const QString stored = prefs ? prefs->value(kPlaceFolderKey).toString() : QString();
    // The remembered folder may have been deleted or unmounted since, so it counts only while it
    // is still a directory.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    if (!open->folder().isEmpty())
        return open->folder();
    return services::AppPaths::documentsDir();
}

/// The chosen paths trimmed, without empty ones and repeats, in the order chosen.
QStringList cleanedPaths(const QStringList& chosen)
{
    // The list keeps the order and the set finds repeats. Paths are compared as trimmed strings,
    // so two spellings of the same file both stay.
    QStringList paths;
    QSet<QString> seen;
    for (const QString& raw : chosen) {
        const QString path = raw.trimmed();
        if (!path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    return paths;
}

void warnNotPlaced(const ShellContext& context, const QString& path, const QString& reason)
{
    context.services->showWarning(QStringLiteral("placeFailed"), placeCommandText("Place"),
        placeCommandText("\"%1\" could not be placed.").arg(QDir::toNativeSeparators(path)), reason);
}

/// The options of this command's text files: the start values, then the import options dialog
/// when it is wanted; false when the user cancelled it.
bool chooseImportOptions(
    const ShellContext& context, const QStringList& paths, bool wanted, io::TextImportOptions* options)
{
    // Preferences may be null: smart quotes are then off and no wish for the dialog is remembered.
    services::Preferences* prefs = context.services->preferences();
    options->smartQuotes = prefs && prefs->smartQuotes();
    const bool remembered = prefs && prefs->value(kShowImportOptionsKey, false).toBool();
    // Returning true without the dialog keeps the start values set above.
    if (!wanted && !remembered)
        return true;
    // The loop ends at the first text file, so the dialog opens at most once. With images alone it
    // runs through without any dialog, even when the caller wanted one.
    for (const QString& path : paths) {
        const PlaceableFile file = classifyPlaceableFile(path);
        if (file.kind != PlaceableFile::Text)
            continue;
        // The Plain Text group follows the first text file; the options serve every one.
        TextImportOptionsDialog dialog(
            QFileInfo(path).fileName(), file.format == io::TextFormat::PlainText, remembered, context.mainWindow);
        dialog.setOptions(*options);
        // Cancelling returns before the options or the preference are written, so neither changes.
        if (context.services->runModal(&dialog) != QDialog::Accepted)
            return false;
        *options = dialog.options();
        // The check box state is stored when it is off as well, which is how a remembered wish is
        // withdrawn.
        if (prefs)
            prefs->setValue(kShowImportOptionsKey, dialog.showsOptionsWhenPlacing());
        return true;
    }
    return true;
}

// Hands the outcome back unchanged, so that the caller can report and return in one expression.
PlaceOutcome reportPlacedFile(const ShellContext& context, const QString& path, const PlaceOutcome& outcome)
{
    if (outcome.status == PlaceOutcome::NotPlaced) {
        warnNotPlaced(context, path, outcome.message);
    } else if (!outcome.notes.isEmpty() && context.showHint) {
        // The single-note text is built whatever the count is, so constFirst() relies on the
        // isEmpty() test above.
        context.showHint(countText(int(outcome.notes.size()),
            placeCommandText("Placed with 1 note: %1").arg(outcome.notes.constFirst()),
            placeCommandText("Placed; %1 things in the file were left out")));
    }
    return outcome;
}

// Expects parallel lists: the outcome at i belongs to the path at i. All failures share one
// warning, one line per file.
PlaceOutcome reportPlacedFiles(
    const ShellContext& context, const QStringList& paths, const QList<PlaceOutcome>& outcomes)
{
    // Its NotPlaced status doubles as "none found yet": for NotPlaced, IntoNewFrame,
    // HandedToCanvas the second outcome is returned. When every file failed, the result has an
    // empty message and the reasons appear only in the warning.
    PlaceOutcome first;
    QStringList failures;
    qsizetype notes = 0;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        const PlaceOutcome& outcome = outcomes.at(i);
        notes += outcome.notes.size();
        if (outcome.status == PlaceOutcome::NotPlaced)
            failures.append(QStringLiteral("%1: %2").arg(QFileInfo(paths.at(i)).fileName(), outcome.message));
        else if (first.status == PlaceOutcome::NotPlaced)
            first = outcome;
    }
    // The warning takes precedence: with one failure and three notes, the notes are not mentioned.
    if (!failures.isEmpty()) {
        context.services->showWarning(QStringLiteral("placeFailed"), placeCommandText("Place"),
            countText(int(failures.size()), placeCommandText("One file could not be placed."),
                placeCommandText("%1 files could not be placed.")),
            failures.join(QLatin1Char('\n')));
    } else if (notes > 0 && context.showHint) {
        context.showHint(countText(int(notes), placeCommandText("Placed; 1 thing in the files was left out"),
            placeCommandText("Placed; %1 things in the files were left out")));
    }
    return first;
}

} // namespace

PlaceOutcome placeFromDialog(const ShellContext& context, bool showOptions)
{
    services::OpenDocument* open = context.session ? context.session->activeDocument() : nullptr;
    if (!open || !context.services) {
        if (context.showHint)
            context.showHint(placeCommandText("Open or create a document first"));
        return {};
    }
    // Read before the file dialog opens, because the user may have released Shift by the time it
    // closes.
    const bool shiftHeld = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    services::Preferences* prefs = context.services->preferences();
    FileDialogRequest request;
    request.mode = FileDialogRequest::OpenFile;
    request.id = QStringLiteral("place");
    request.caption = placeCommandText("Place");
    request.directory = placeStartFolder(prefs, open);
    request.filter = placeFilter();
    const QStringList paths = cleanedPaths(context.services->askFileNames(request));
    // A cancelled dialog and a choice of nothing but blank names both arrive here as an empty
    // list.
    if (paths.isEmpty())
        return {};
    // Stored before anything is placed, so the folder is remembered even if the import options are
    // cancelled or placing fails.
    if (prefs)
        prefs->setValue(kPlaceFolderKey, QFileInfo(paths.constFirst()).absolutePath());
    // A lone missing file is answered here, ahead of the import options. Among several files it
    // becomes one entry in the list of failures.
    if (paths.size() == 1 && classifyPlaceableFile(paths.constFirst()).kind == PlaceableFile::Missing) {
        PlaceOutcome missing;
        missing.message = placeCommandText("The file does not exist.");
        warnNotPlaced(context, paths.constFirst(), missing.message);
        return missing;
    }
    io::TextImportOptions options;
    // Cancelling the options gives up the whole command, including any images chosen along with
    // the text.
    if (!chooseImportOptions(context, paths, showOptions || shiftHeld, &options))
        return {};
    // A single text can go to the caret or the selected frame through placeFile; with several
    // files, placeFiles does not consider those places.
    if (paths.size() == 1)
        return reportPlacedFile(context, paths.constFirst(), placeFile(context, paths.constFirst(), options));
    return reportPlacedFiles(context, paths, placeFiles(context, paths, options));
}

} // namespace qv::ui
