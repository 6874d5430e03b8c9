#pragma once

// Color Settings: the document's RGB and CMYK working spaces among the installed profiles, the
// rendering intent, black point compensation and the overprinting of [Black].

#include "model/DocumentSettings.h"
#include "ui/dialogs/base/DocumentDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace qv::color {
class ProfileCatalog;
} // namespace qv::color

namespace qv::ui {

/// Edits the colour settings of the active document as one undo step "Color Settings", with a
/// live preview; only the fields the user changed are written, so an untouched OK records
/// nothing. It opens at once: while the session still scans the installed profiles the two
/// profile lists wait, disabled, and fill when the catalogue arrives. A stored profile that is
/// not installed is listed as "NAME (not installed)" and can be kept; the warning line says what
/// is used instead.
class ColorSettingsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Characters a profile list is wide enough for: long descriptions do not widen the dialog.
    static constexpr int kProfileComboChars = 34;

    /// The dialog for the context's active document.
    explicit ColorSettingsDialog(const ShellContext& context);
    ~ColorSettingsDialog() override;

    /// The values shown; a profile whose list has not arrived yet is the stored one.
    model::ColorSettings settings() const;
    /// The warning line: no CMYK profile installed, or a chosen profile not installed, else the
    /// document's own colour warnings while nothing was changed.
    QString warningText() const;
    /// True once the profile lists are filled from the session's catalogue.
    bool hasProfileLists() const { return m_listsFilled; }

protected:
    bool apply(model::Document& document) override;

private:
    void buildWorkingSpaces();
    void buildConversion();
    void fillProfileLists(const color::ProfileCatalog& catalog);
    void updateWarning();

    model::ColorSettings m_stored; ///< the document's settings when the dialog opened
    model::ColorSettings m_shown; ///< what the widgets showed after loading
    QString m_documentWarnings;
    bool m_hasCmykProfiles = false;
    bool m_listsFilled = false;
    QComboBox* m_rgb = nullptr;
    QComboBox* m_cmyk = nullptr;
    QComboBox* m_intent = nullptr;
    QCheckBox* m_blackPoint = nullptr;
    QCheckBox* m_blackOverprints = nullptr;
    QLabel* m_warning = nullptr;
};

} // namespace qv::ui
