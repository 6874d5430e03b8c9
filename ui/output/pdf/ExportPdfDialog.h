#pragma once

// The Export PDF dialog: a preset row, the settings pages beside their list, a problem line and
// Export. Its controls describe one set of PDF export options, started from a built-in or saved
// preset; a change to a setting the preset fixes shows "[Custom]".

#include "io/pdf/options/PdfExportOptions.h"

#include <QDialog>
#include <QString>

#include <memory>

class QFormLayout;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

struct ShellContext;

/// Collects the options of one PDF export of `document`. It writes no settings and starts no
/// export: the starter reads `options`, `selectedPresetName` and `viewAfter` once it is accepted.
/// It writes files only when the user saves, loads or deletes a preset. Without a shell (null
/// services) it reads no settings, shows millimetres, offers only the document's CMYK profile as
/// destination and saves or loads no preset. GUI thread only.
class ExportPdfDialog : public QDialog
{
    Q_OBJECT

public:
    /// The name the preset combo shows for settings no preset describes.
    static constexpr char kCustomPresetName[] = "[Custom]";

    /// The dialog for `document` over `parent` (the shell's window when null), starting from the
    /// preset of "export/lastPdfPreset" (the first preset when that is gone) and the remembered
    /// "export/viewAfter".
    ExportPdfDialog(const ShellContext& shell, services::OpenDocument* document, QWidget* parent = nullptr);
    ~ExportPdfDialog() override;

    /// The options the controls describe over those last set: fields without a control keep
    /// theirs; `name` is the preset shown, or "[Custom]".
    io::PdfExportOptions options() const;
    /// The preset shown; empty while "[Custom]" is.
    QString selectedPresetName() const;
    /// Whether "View PDF after exporting" is checked.
    bool viewAfter() const;
    /// Shows `options` in every control and keeps them as the base of `options()`.
    void setOptions(const io::PdfExportOptions& options);
    /// Applies the preset named exactly `name`, keeping the typed pages, title and author; false
    /// (nothing changed) when no preset has that name.
    bool applyPreset(const QString& name);
    /// The Summary page's text: what the export will do, then the warnings it would give.
    QString summaryText() const;
    /// Closes with Accepted unless the problem line has something to say; then it shows it and
    /// turns to the page where it is mended.
    void accept() override;

private:
    struct Private;
    struct ImageGroupControls;

    void buildFrame();
    QFormLayout* addPage(const QString& key, const QString& title);
    void buildGeneralPage();
    void buildCompressionPage();
    ImageGroupControls addImageGroup(QFormLayout* form, const QString& key, const QString& title, bool jpegAllowed);
    void buildMarksPage();
    core::Sides fieldBleed() const;
    void showBleed();
    void buildOutputPage();
    void buildAdvancedPage();
    void connectChangeTracking();
    void onControlChanged();
    void refresh();
    QString problemText() const;
    QString problemPage() const;
    void fillDestinations();

    void fillPresetCombo(const QString& name);
    void onPresetActivated();
    void savePreset();
    bool savePresetAs(const QString& name, QString* reason);
    bool deleteSelectedPreset();
    void loadPreset();
    bool addPresetFromFile(const QString& path, QString* reason);
    void reloadPresets();
    bool mayTakeFileOf(const QString& name, const QString& title);

    QString imageGroupSummary(const QString& title, const ImageGroupControls& controls) const;

    std::unique_ptr<Private> d;
};

} // namespace qv::ui
