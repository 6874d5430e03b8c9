#pragma once

// The four corners of a shape, each a type and a radius, with a link that keeps them alike.

#include "model/PropertyValues.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;

namespace qv::ui {
class LengthEdit;
}

namespace qv::ui::styleopts {

struct FormContext;

/// Edits `model::CornerOptions` whole: the link box "cornerLink" ("Make all corners the same")
/// above four rows of a type combo ("cornerType" + suffix) and a radius field ("cornerRadius" +
/// suffix, in the context's unit), the suffix empty for the top left corner and "TopRight",
/// "BottomRight", "BottomLeft" for the others. While the link is checked an edit of one corner
/// is copied to all four. Compound editor contract: `onChanged` on every user edit and when the
/// link becomes checked; `setValue` announces nothing. GUI thread only.
class CornerEditor : public QWidget
{
    Q_OBJECT

public:
    /// Largest radius, in points; the Corner Options dialog takes the same, so that a stored radius
    /// is never clamped by one of the two.
    static constexpr double kMaxRadius = 10000;

    explicit CornerEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The edited corners.
    model::CornerOptions value() const { return m_value; }
    /// Shows `corners`; the link is checked exactly when the four are alike.
    void setValue(const model::CornerOptions& corners);

    /// Called on every user edit; set by the owner.
    std::function<void()> onChanged;

private:
    void cornerEdited(int corner);
    void linkToggled(bool linked);
    void syncWidgets(const model::CornerOptions& corners);

    QCheckBox* m_link = nullptr;
    std::array<QComboBox*, 4> m_types {};
    std::array<LengthEdit*, 4> m_radii {};
    model::CornerOptions m_value;
};

} // namespace qv::ui::styleopts
