#pragma once

// The Export PDF dialog's state and controls, shared by the sources that build its pages, its
// presets and its summary.

#include "ui/output/pdf/ExportPdfDialog.h"

#include "core/Sides.h"
#include "core/Units.h"
#include "ui/contracts/ShellContext.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

class LengthEdit;

/// The four controls of one image group, in this order.
struct ExportPdfDialog::ImageGroupControls
{
    QCheckBox* downsample = nullptr;
    QDoubleSpinBox* target = nullptr;
    QDoubleSpinBox* above = nullptr;
    QComboBox* compression = nullptr;
};

/// The first of `presets` named exactly `name`; null when none is.
inline const io::PdfPreset* presetNamed(const QList<io::PdfPreset>& presets, const QString& name)
{
    for (const io::PdfPreset& preset : presets) {
        if (preset.name == name)
            return &preset;
    }
    return nullptr;
}

/// Page keys of the dialog, in the order of the list.
inline constexpr char kGeneralPageKey[] = "general";
inline constexpr char kOutputPageKey[] = "output";
inline constexpr char kSummaryPageKey[] = "summary";

struct ExportPdfDialog::Private
{
    ShellContext shell;
    QPointer<services::OpenDocument> document;
    /// The options last written into the controls; `options()` starts from a copy.
    io::PdfExportOptions base;
    /// The built-in presets, then the user's.
    QList<io::PdfPreset> presets;
    /// True while the controls are written: no change tracking, no refresh.
    bool loading = false;
    /// The unit of the offset and bleed fields.
    core::Unit unit = core::Unit::mm;
    /// Why an export under a standard would fail for want of an output profile, by destination and
    /// standard: the answer reads profile files, so it is asked once until the colours change.
    mutable QHash<QString, QString> profileProblems;

    QComboBox* presetCombo = nullptr;
    QPushButton* savePresetButton = nullptr;
    QPushButton* loadPresetButton = nullptr;
    QPushButton* deletePresetButton = nullptr;
    QListWidget* pageList = nullptr;
    QStackedWidget* pageStack = nullptr;
    QLabel* problemLabel = nullptr;
    QPushButton* exportButton = nullptr;

    // General
    QLineEdit* pageRange = nullptr;
    QCheckBox* spreads = nullptr;
    QComboBox* standard = nullptr;
    QComboBox* version = nullptr;
    QCheckBox* viewAfter = nullptr;
    QCheckBox* bookmarks = nullptr;
    QCheckBox* hyperlinks = nullptr;
    QComboBox* viewLayout = nullptr;
    QComboBox* viewZoom = nullptr;
    QCheckBox* showBookmarksPanel = nullptr;
    QCheckBox* displayTitle = nullptr;
    QLineEdit* title = nullptr;
    QLineEdit* author = nullptr;

    // Compression
    ImageGroupControls colorImages;
    ImageGroupControls grayImages;
    ImageGroupControls monoImages;
    QCheckBox* cropImagesToFrames = nullptr;

    // Marks and Bleeds: the marks in the order crop, bleed, registration, colour bars, page
    // information; the bleed fields in the order top, bottom, inside, outside.
    std::array<QCheckBox*, 5> marks {};
    LengthEdit* markWeight = nullptr;
    LengthEdit* markOffset = nullptr;
    QCheckBox* useDocumentBleed = nullptr;
    std::array<LengthEdit*, 4> bleed {};
    /// The options' own bleed, kept while the fields show the document's, which the export then
    /// takes in its place.
    core::Sides ownBleed;
    QCheckBox* includeSlug = nullptr;

    // Output
    QComboBox* conversion = nullptr;
    QComboBox* destination = nullptr;
    QComboBox* profileInclusion = nullptr;
    QCheckBox* spotsToProcess = nullptr;
    QLineEdit* outputConditionIdentifier = nullptr;
    QLineEdit* outputCondition = nullptr;
    QLineEdit* registryName = nullptr;

    // Advanced
    QDoubleSpinBox* flattenResolution = nullptr;
    QDoubleSpinBox* shadowResolution = nullptr;

    QPlainTextEdit* summary = nullptr;
};

} // namespace qv::ui
