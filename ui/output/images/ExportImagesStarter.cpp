/*
 * Runs an image export from the chosen file name to the started job: options dialog, search for
 * files already there, replace question, start. The dialog and the question can each end it with
 * 0, and the document is held through a guarded pointer that is tested again after each of them.
 * The search uses the options as completed with the base name, so it must follow that step.
 */
#include "ui/output/images/ExportImagesStarter.h"

#include "io/output/raster/ImageExport.h"
#include "io/output/sheets/PageRange.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/images/ExportImagesDialog.h"
#include "ui/output/jobs/OutputEntryPoints.h"
#include "ui/output/jobs/OutputStarters.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qv::ui::output {

namespace {

/// How many replaced files the question names before it says how many more there are.
constexpr int kNamedReplacedImages = 8;

/// Asks once whether the images in `existing` may be replaced; true when they may.
bool mayReplaceImages(ShellServices* services, const QStringList& existing)
{
    // Needs at least one path, since constFirst is called below. With 11 paths the list shows 8
    // names and then "and 3 more".
    QStringList names;
    for (const QString& path : existing.mid(0, kNamedReplacedImages))
        names.append(QFileInfo(path).fileName());
    if (existing.size() > kNamedReplacedImages)
        names.append(starterText("and %1 more").arg(existing.size() - kNamedReplacedImages));
    MessageRequest request;
    request.objectName = QStringLiteral("replaceImages");
    request.title = starterText("Export Images");
    // One folder speaks for all, as existingExportImages joins every name to the same directory.
    const QString folder = QDir::toNativeSeparators(QFileInfo(existing.constFirst()).absolutePath());
    request.text = existing.size() == 1
        ? starterText("An image of this export already exists in %1. Replace it?").arg(folder)
        : starterText("%1 images of this export already exist in %2. Replace them?").arg(existing.size()).arg(folder);
    request.informativeText = names.join(QLatin1Char('\n'));
    request.buttons = { starterText("Replace"), starterText("Cancel") };
    // Button 1 is Cancel, so both Enter and Escape leave the files alone; only index 0, Replace,
    // counts as consent.
    request.defaultButton = 1;
    request.escapeButton = 1;
    request.icon = QMessageBox::Warning;
    return services->ask(request) == 0;
}

} // namespace

QStringList existingExportImages(
    const model::DocumentData& data, const io::RasterExportOptions& options, const QString& folder)
{
    QList<int> pages;
    // A range that cannot be parsed yields no names to look for, hence an empty list and no
    // question.
    if (!io::parsePageRange(data, options.pageRange, &pages, nullptr))
        return {};
    const QDir dir(folder);
    QStringList existing;
    for (const QString& name : io::exportFileNames(options, io::collectOutputItems(data, pages, options.spreads))) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

int exportImagesThroughDialog(const ShellContext& shell, services::OpenDocument* document, const QString& path, int format)
{
    if (!shell.services)
        return 0;
    const QPointer<services::OpenDocument> guard(document);
    io::RasterExportOptions options;
    {
        // The block destroys the dialog before the question can appear; the options are copied out
        // first.
        ExportImagesDialog dialog(shell, document, format);
        if (shell.services->runModal(&dialog) != QDialog::Accepted || !guard)
            return 0;
        options = dialog.options();
    }
    const QFileInfo chosen(path);
    // Drops only the last suffix: "trip.v2.png" gives "trip.v2".
    options.baseName = chosen.completeBaseName();
    const QString folder = chosen.absolutePath();
    const QStringList existing = existingExportImages(*guard->document()->data(), options, folder);
    // With no existing files nothing has been asked and the guard still holds from above; after a
    // question it is tested again, since the document may have closed meanwhile.
    if (!existing.isEmpty() && (!mayReplaceImages(shell.services, existing) || !guard))
        return 0;
    // Reached only once nothing was declined, and before the start, so the folder is kept even if
    // the start is refused.
    setExportDialogFolder(folder);
    return startOrWarn(shell.services, starterText("Export Images"),
        [&](QString* error) { return startImageExport(shell, guard, options, folder, error); });
}

} // namespace qv::ui::output
