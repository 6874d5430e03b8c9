#pragma once

// Document Footnote Options: numbering, reference formatting, spacing and the rule above footnotes.

#include "model/DocumentSettings.h"
#include "ui/dialogs/base/DocumentDialog.h"

class QCheckBox;
class QFormLayout;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace qv::ui {

class LengthEdit;

/// Edits the document's footnote options as one undo step "Footnote Options", with a live
/// preview. Only what the user changed is written: a stored value a field cannot show (a style
/// that is gone, a length beyond the field's range) stays as it was.
class FootnoteOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for the context's active document.
    explicit FootnoteOptionsDialog(const ShellContext& context);
    ~FootnoteOptionsDialog() override;

    /// The options as the widgets show them, over the loaded ones.
    model::FootnoteOptions options() const;

protected:
    bool apply(model::Document& document) override;

private:
    void buildNumbering();
    void buildFormatting();
    void buildLayout();
    void buildRule();
    void loadOptions(const model::FootnoteOptions& options);
    void connectSignals();
    LengthEdit* addLength(
        QFormLayout* form, const QString& label, const QString& name, core::Unit unit, double minimum);

    model::FootnoteOptions m_loaded;
    /// What the widgets showed right after loading.
    model::FootnoteOptions m_shown;
    bool m_loading = false;
    QComboBox* m_style = nullptr;
    QSpinBox* m_startAt = nullptr;
    QComboBox* m_restart = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_suffix = nullptr;
    QComboBox* m_position = nullptr;
    QComboBox* m_charStyle = nullptr;
    QComboBox* m_paragraphStyle = nullptr;
    QLineEdit* m_separator = nullptr;
    LengthEdit* m_spaceBefore = nullptr;
    LengthEdit* m_spaceBetween = nullptr;
    QCheckBox* m_allowSplit = nullptr;
    QCheckBox* m_ruleOn = nullptr;
    LengthEdit* m_ruleWeight = nullptr;
    LengthEdit* m_ruleWidth = nullptr;
    LengthEdit* m_ruleIndent = nullptr;
    LengthEdit* m_ruleOffset = nullptr;
};

} // namespace qv::ui
