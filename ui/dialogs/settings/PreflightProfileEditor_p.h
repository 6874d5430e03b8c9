#pragma once

// The right-hand half of the Preflight Profiles dialog: one profile's name, description, rules
// and limits in controls.

#include "core/Units.h"
#include "services/preflight/PreflightProfile.h"

#include <QWidget>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::ui {

class LengthEdit;

/// Shows one preflight profile and reads back what the user changed. A built-in profile is shown
/// with every control locked. The editor remembers what its controls showed, so that reading it
/// back changes only the fields the user touched: a stored value its control cannot show (a ppi
/// limit of 0, a stroke limit over 100 pt) is kept as it was unless the user edits that control.
class PreflightProfileEditor : public QWidget
{
    Q_OBJECT

public:
    /// An empty editor whose bleed field shows `bleedUnit`.
    PreflightProfileEditor(core::Unit bleedUnit, QWidget* parent);

    /// Shows `profile`, locked when it is built in; what the controls then show becomes the
    /// baseline of `edited`.
    void display(const services::PreflightProfile& profile);
    /// `stored` with every field whose control moved from the baseline taken from the control; the
    /// name only when the trimmed field is not empty.
    services::PreflightProfile edited(const services::PreflightProfile& stored) const;
    /// Makes what the controls show now the baseline, once their values have been stored.
    void rebase();

private:
    /// One rule's row in the rules tree and its severity selector.
    struct RuleRow
    {
        QTreeWidgetItem* item = nullptr;
        QComboBox* severity = nullptr;
    };

    void buildRules();
    void setLocked(bool locked);
    /// `base` with every field that has a control replaced by what the control shows.
    services::PreflightProfile controlValues(const services::PreflightProfile& base) const;

    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_builtInNote = nullptr;
    QTreeWidget* m_rules = nullptr;
    std::array<RuleRow, services::kPreflightRuleCount> m_ruleRows {};
    QDoubleSpinBox* m_colorPpi = nullptr;
    QDoubleSpinBox* m_grayPpi = nullptr;
    QDoubleSpinBox* m_bitmapPpi = nullptr;
    QSpinBox* m_maxSpots = nullptr;
    LengthEdit* m_minStroke = nullptr;
    LengthEdit* m_minText = nullptr;
    LengthEdit* m_minBleed = nullptr;
    /// What the controls showed after `display` or the last `rebase`.
    services::PreflightProfile m_shown;
};

} // namespace qv::ui
