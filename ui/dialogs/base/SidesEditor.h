#pragma once

// Four lengths (top, bottom, left or inside, right or outside) with a link that keeps them equal.

#include "core/Sides.h"
#include "core/Units.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;

namespace qv::ui {

class LengthEdit;

/// The editor of margins, insets, bleed and slug: four length fields named prefix + "Top",
/// "Bottom", "Left", "Right" (0 to 14400 pt), and the check box prefix + "Link", "Make all the
/// same", which copies the top value to the others and keeps the four equal while checked.
/// `changed` tells of the user's changes only. GUI thread only.
class SidesEditor : public QWidget
{
    Q_OBJECT

public:
    /// Highest value of a side, in points (200 in).
    static constexpr double kMaxSide = 14400;

    /// The editor with fields in `unit`, its widgets named after `prefix`.
    SidesEditor(const QString& prefix, core::Unit unit, QWidget* parent = nullptr);
    ~SidesEditor() override;

    /// The four values in points.
    core::Sides sides() const;
    /// Shows `sides` without announcing it; the link is checked exactly when the four are equal.
    void setSides(const core::Sides& sides);
    /// Labels the third and fourth fields "Inside:" and "Outside:" for facing pages, else "Left:"
    /// and "Right:"; the values keep their places.
    void setFacing(bool facing);
    /// Sets the range of all four fields, in points.
    void setRange(double minimum, double maximum);

Q_SIGNALS:
    /// A field or the link changed through the user.
    void changed();

private:
    void onSideChanged(int side, double value);

    std::array<LengthEdit*, 4> m_fields {};
    std::array<QLabel*, 4> m_labels {};
    QCheckBox* m_link = nullptr;
    bool m_updating = false;
};

} // namespace qv::ui
