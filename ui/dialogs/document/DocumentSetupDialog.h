#pragma once

// Document Setup: intent, facing pages, start page number, page size and orientation, bleed and
// slug of the open document.

#include "model/DocumentSettings.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QSizeF>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace qv::ui {

class LengthEdit;
class SidesEditor;

/// Edits the document-wide page setup as one undo step "Document Setup", with a live preview.
/// The size fields, the page preset and the orientation follow one another; the page size and
/// the bleed and slug keep to the bounds a new document keeps to.
class DocumentSetupDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for the context's active document (the default settings without one).
    explicit DocumentSetupDialog(const ShellContext& context);
    ~DocumentSetupDialog() override;

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    void buildWidgets();
    void connectWidgets();
    void syncSizeControls(const QSizeF& size);
    void onPresetChosen();
    void onOrientationChosen();
    model::DocumentSettings collectSettings() const;
    /// Why the pages that take the document's size cannot take `page` under their margins and
    /// columns; empty when they can, or when `page` is the size they have now.
    QString marginsProblem(QSizeF page) const;

    model::DocumentSettings m_settings;
    QComboBox* m_intent = nullptr;
    QCheckBox* m_facing = nullptr;
    QSpinBox* m_startPage = nullptr;
    QComboBox* m_preset = nullptr;
    LengthEdit* m_width = nullptr;
    LengthEdit* m_height = nullptr;
    QComboBox* m_orientation = nullptr;
    SidesEditor* m_bleed = nullptr;
    SidesEditor* m_slug = nullptr;
    bool m_updating = false;
};

} // namespace qv::ui
