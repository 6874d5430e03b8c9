// The Export PDF dialog's preset row: the preset list with "[Custom]" last, Save Preset..., Load...
// and Delete Preset, with the naming rules of user presets.

#include "ui/output/pdf/ExportPdfDialog.h"

#include "io/files/RegularFile.h"
#include "io/pdf/options/PdfPresetFiles.h"
#include "services/presets/PdfPresets.h"
#include "services/settings/AppPaths.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/pdf/ExportPdfDialog_p.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace qv::ui {

// Rebuilds the list from d->presets and shows `name`, matched by case. An empty or unknown name
// selects the last entry, "[Custom]". It changes no setting: the caller applies the preset when
// the controls should follow.
void ExportPdfDialog::fillPresetCombo(const QString& name)
{
    {
        // Clearing, filling and selecting would each announce a new current entry; the blocker
        // silences the combo until the inner braces end.
        const QSignalBlocker blocker(d->presetCombo);
        d->presetCombo->clear();
        for (const io::PdfPreset& preset : std::as_const(d->presets)) {
            d->presetCombo->addItem(preset.name);
            if (!preset.description.isEmpty())
                d->presetCombo->setItemData(d->presetCombo->count() - 1, preset.description, Qt::ToolTipRole);
        }
        d->presetCombo->addItem(QLatin1String(kCustomPresetName));
        const int index = d->presetCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        d->presetCombo->setCurrentIndex(index >= 0 ? index : d->presetCombo->count() - 1);
    }
    // While "[Custom]" is shown the selected name is empty and no preset is found, so Delete goes
    // grey, as it does for a built-in.
    const io::PdfPreset* shown = presetNamed(d->presets, selectedPresetName());
    d->deletePresetButton->setEnabled(shown && !shown->builtIn);
}

void ExportPdfDialog::onPresetActivated()
{
    const QString name = d->presetCombo->currentText();
    if (name != QLatin1String(kCustomPresetName))
        applyPreset(name);
}

void ExportPdfDialog::reloadPresets()
{
    // Replacing the list invalidates pointers that presetNamed returned earlier. Built-ins come
    // first, so a lookup finds them before a user preset of the same name.
    d->presets = output::builtinPresets() + output::userPresets();
}

bool ExportPdfDialog::mayTakeFileOf(const QString& name, const QString& title)
{
    // A preset of this very name is replaced by design; one of another name whose file name is the
    // same ("a:b" and "a_b") would go without a word.
    const QString fileName = io::pdfPresetFileName(name);
    const auto other = std::find_if(d->presets.cbegin(), d->presets.cend(), [&](const io::PdfPreset& preset) {
        return !preset.builtIn && preset.name.trimmed() != name && preset.fileName == fileName;
    });
    // Take "a:b" saved and "a_b" asked for: `other` is the preset "a:b", and the question follows
    // unless the list already has an "a_b". Without a shell there is nobody to ask, so the answer
    // is no.
    if (other == d->presets.cend() || presetNamed(d->presets, name))
        return true;
    if (!d->shell.services)
        return false;
    MessageRequest request;
    request.objectName = QStringLiteral("pdfPresetReplace");
    request.title = title;
    request.text = tr("Replace the preset \"%1\"?").arg(other->name);
    request.informativeText
        = tr("\"%1\" is kept in the same file as \"%2\": saving it replaces \"%2\".").arg(name, other->name);
    request.buttons = { tr("Replace"), tr("Cancel") };
    // Both the default and the escape choice are Cancel, index 1; only index 0, Replace, gives
    // true.
    request.defaultButton = 1;
    request.escapeButton = 1;
    request.icon = QMessageBox::Question;
    return d->shell.services->ask(request) == 0;
}

void ExportPdfDialog::savePreset()
{
    ShellServices* services = d->shell.services;
    if (!services)
        return;
    const QString name = services
                             ->askText({ QStringLiteral("pdfPresetName"), tr("Save Preset"), tr("Save preset as:"),
                                 tr("My PDF Preset"), QStringList() })
                             .trimmed();
    if (name.isEmpty())
        return;
    QString reason;
    if (!savePresetAs(name, &reason) && !reason.isEmpty())
        services->showWarning(QStringLiteral("pdfPresetRefused"), tr("Save Preset"),
            tr("The preset could not be saved as \"%1\".").arg(name), reason);
}

bool ExportPdfDialog::savePresetAs(const QString& name, QString* reason)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || services::isReservedPdfPresetName(n)) {
        *reason = tr("Names in square brackets belong to the built-in presets.");
        return false;
    }
    // Declining to replace another preset is no failure to tell of.
    if (!mayTakeFileOf(n, tr("Save Preset"))) {
        reason->clear();
        return false;
    }
    io::PdfPreset preset;
    preset.name = n;
    // The controls are read as they stand, but options() carries the shown preset's name or
    // "[Custom]" and the typed pages; the name is replaced and the pages are cleared before
    // saving.
    preset.options = options();
    preset.options.name = n;
    preset.options.pageRange.clear();
    if (!output::saveUserPreset(preset, reason))
        return false;
    // The list is reloaded first because fillPresetCombo finds only names in d->presets. The
    // controls already hold these options, so nothing is applied.
    reloadPresets();
    fillPresetCombo(n);
    return true;
}

bool ExportPdfDialog::deleteSelectedPreset()
{
    const QString name = selectedPresetName();
    const io::PdfPreset* preset = presetNamed(d->presets, name);
    if (!preset || preset->builtIn || !output::deleteUserPreset(name))
        return false;
    // `preset` points into the old list and must not be used from here on. The controls keep their
    // values, now shown as "[Custom]".
    reloadPresets();
    fillPresetCombo(QLatin1String(kCustomPresetName));
    return true;
}

void ExportPdfDialog::loadPreset()
{
    ShellServices* services = d->shell.services;
    if (!services)
        return;
    FileDialogRequest request;
    request.mode = FileDialogRequest::OpenFile;
    request.id = QStringLiteral("loadPdfPreset");
    request.caption = tr("Load PDF Preset");
    // Before ::, C++ looks up only namespaces and types, so this names the namespace although a
    // local variable is also called services.
    request.directory = services::AppPaths::documentsDir();
    request.filter = tr("PDF Presets (*.pdfpreset.json *.json)");
    const QString path = services->askFileName(request);
    if (path.isEmpty())
        return;
    QString reason;
    if (!addPresetFromFile(path, &reason) && !reason.isEmpty())
        services->showWarning(QStringLiteral("pdfPresetRefused"), tr("Load PDF Preset"),
            tr("\"%1\" could not be added as a PDF preset.").arg(QDir::toNativeSeparators(path)), reason);
}

// Reads, parses, asks about a clashing file and saves, and only then touches the dialog, so a
// failure on the way leaves the list and the controls as they were. `reason` must not be null.
bool ExportPdfDialog::addPresetFromFile(const QString& path, QString* reason)
{
    // A file from anywhere: a regular file of a preset's size at most, never a FIFO to wait on.
    QByteArray bytes;
    if (io::readRegularFile(path, io::kMaxPdfPresetFileSize, &bytes, reason) != io::FileReadStatus::ok)
        return false;
    io::PdfPreset preset;
    if (!services::readPdfPresetFile(bytes, path, &preset)) {
        *reason = tr("It is not a PDF preset file, or it has the name of a built-in preset.");
        return false;
    }
    if (!mayTakeFileOf(preset.name, tr("Load PDF Preset"))) {
        reason->clear();
        return false;
    }
    if (!output::saveUserPreset(preset, reason))
        return false;
    reloadPresets();
    // fillPresetCombo silences the combo, so showing the name does not load the settings;
    // applyPreset has to do that.
    fillPresetCombo(preset.name);
    applyPreset(preset.name);
    return true;
}

} // namespace qv::ui
