#pragma once

// Numbering & Section Options: starts, changes or removes the numbering section of one page.

#include "core/Id.h"
#include "model/PageRecords.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace qv::ui {

/// Edits the section that starts at the active document page (the first page while a master is
/// active) as one undo step "Section Options"; unchecking "Start section" removes it.
class NumberingSectionDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for the context's active document.
    explicit NumberingSectionDialog(const ShellContext& context);
    ~NumberingSectionDialog() override;

    /// The page whose section it edits; 0 when the document has none.
    core::Id page() const { return m_page; }

protected:
    bool apply(model::Document& document) override;

private:
    void loadSection(const std::optional<model::Section>& section);
    void updateEnabled();

    core::Id m_page = core::kNoId;
    QCheckBox* m_start = nullptr;
    QRadioButton* m_continue = nullptr;
    QRadioButton* m_startAt = nullptr;
    QSpinBox* m_number = nullptr;
    QComboBox* m_style = nullptr;
    QLineEdit* m_prefix = nullptr;
    QCheckBox* m_includePrefix = nullptr;
    QLineEdit* m_marker = nullptr;
};

/// Opens Numbering & Section Options on the active document; refuses while a master is active.
void openNumberingAndSection(const ShellContext& context);

} // namespace qv::ui
