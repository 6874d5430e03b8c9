#pragma once

// A dash pattern typed as numbers: dash, gap, dash, gap ... in points.

#include <QLineEdit>
#include <QList>

#include <functional>

namespace qv::ui::styleopts {

/// Edits a dash list (empty: automatic) as its numbers separated by spaces. Reading keeps only
/// what a stroke can draw: tokens that are finite numbers within 0 to kMaxDash, at most
/// kMaxDashEntries of them, and a list of zeros alone reads as automatic; anything else is
/// dropped silently. Unlike the other editors, `setValue` announces its change like a typed edit.
/// GUI thread only.
class DashEditor : public QLineEdit
{
    Q_OBJECT

public:
    /// Longest dash or gap, in points.
    static constexpr double kMaxDash = 10000;
    /// Most dashes and gaps in one pattern.
    static constexpr int kMaxDashEntries = 32;

    explicit DashEditor(QWidget* parent = nullptr);

    /// The pattern the text spells.
    QList<double> value() const;
    /// Shows `dashes` with six significant digits each.
    void setValue(const QList<double>& dashes);

    /// Called on every change of the text; set by the owner.
    std::function<void()> onChanged;
};

} // namespace qv::ui::styleopts
