#pragma once

// The New Document dialog: the settings of a document to create, with built-in and saved
// presets and a preview of the first spread.

#include "core/Units.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/dialogs/document/NewDocumentPresets.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qv::services {
class Preferences;
} // namespace qv::services

namespace qv::ui {

class ColumnsEditor;
class LengthEdit;
class PagePreviewWidget;
class SidesEditor;

/// Collects a `NewDocumentSpec`, checked by its own validation as the user types. It edits no
/// document: the caller creates one from `spec()` once it is accepted. The preset list holds the
/// page presets (item data "page:" + id) and, after a separator, the user's presets (item data
/// "user:" + name), which are found by their data, never by the text shown. Saving and deleting a
/// preset writes the settings at once; the accepted settings are remembered for the next
/// opening. Without preferences nothing is read or stored. GUI thread only.
class NewDocumentDialog : public QDialog
{
    Q_OBJECT

public:
    /// A named preset of the user.
    using UserPreset = UserDocumentPreset;

    /// The dialog over `parent`, its widths in `horizontalUnit` and heights in `verticalUnit`,
    /// showing the remembered settings or A4.
    NewDocumentDialog(services::Preferences* prefs, core::Unit horizontalUnit, core::Unit verticalUnit,
        QWidget* parent = nullptr);
    ~NewDocumentDialog() override;

    /// The settings the widgets show.
    services::NewDocumentSpec spec() const;
    /// Shows `spec` in every widget, then refreshes.
    void setSpec(const services::NewDocumentSpec& spec);
    /// Brings the preset list, orientation, side labels, preview and problem line in line with
    /// the values.
    void refresh();
    /// Refills the preset list and makes current the item whose data is `selectData` (the first
    /// item when empty).
    void rebuildPresetList(const QString& selectData);
    /// Applies the preset whose item data is `itemData` ("page:1", "user:Magazine"); false when no
    /// item or stored preset has it.
    bool applyPreset(const QString& itemData);
    /// Stores the current values as the user preset `name` (trimmed; a preset of that name in any
    /// letter case is replaced); false for an empty name, one beginning with "[", a page preset's
    /// name in any case, or when the store refuses it.
    bool savePreset(const QString& name);
    /// Deletes the user preset shown; false when none is shown.
    bool deleteShownPreset();
    /// Validates, remembers the settings and closes; stays open on a problem.
    void accept() override;

    /// Asks the name of a preset to save; empty for cancelled. Nothing is saved while unset.
    std::function<QString()> askPresetName;

private:
    void buildWidgets(core::Unit horizontalUnit, core::Unit verticalUnit);
    void connectWidgets();
    void onOrientationChosen();
    void onIntentChosen();
    bool showsStoredUserPreset(const services::NewDocumentSpec& shown) const;
    void selectPresetData(const QString& itemData);

    services::Preferences* m_prefs = nullptr;
    QComboBox* m_preset = nullptr;
    QPushButton* m_savePreset = nullptr;
    QPushButton* m_deletePreset = nullptr;
    QComboBox* m_intent = nullptr;
    QSpinBox* m_pages = nullptr;
    QSpinBox* m_startPage = nullptr;
    QCheckBox* m_facing = nullptr;
    QCheckBox* m_primaryTextFrame = nullptr;
    QLineEdit* m_title = nullptr;
    LengthEdit* m_width = nullptr;
    LengthEdit* m_height = nullptr;
    QComboBox* m_orientation = nullptr;
    ColumnsEditor* m_columns = nullptr;
    SidesEditor* m_margins = nullptr;
    SidesEditor* m_bleed = nullptr;
    SidesEditor* m_slug = nullptr;
    PagePreviewWidget* m_preview = nullptr;
    QLabel* m_problem = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_updating = false;
};

} // namespace qv::ui
