#pragma once

// An angle edited on a small dial with revolutions and degrees fields.

#include "ui/widgets/controls/InteractionSpan.h"

#include <QWidget>

namespace qv::ui {

class ScrubValue;

/// A dial whose hand the user drags (Shift snaps to 15°), steps with the arrow keys (Shift: 10°)
/// or sets through its revolutions and degrees fields. Every run of changes is one edit framed by
/// `editingStarted` and `editingFinished`. The angle is kept within ±kMaxDialAngle degrees and
/// never becomes infinite or NaN.
class AngleDial : public QWidget
{
    Q_OBJECT

public:
    /// A dial at 0° with both fields shown.
    explicit AngleDial(QWidget* parent = nullptr);

    /// The owner's silent setter: stored as given (within the bound), no signal; a NaN or
    /// infinite value is ignored.
    void setDegrees(double degrees);
    /// The degree part: the angle less its whole revolutions (the whole angle without the
    /// revolutions field).
    double degrees() const;
    /// The whole angle in degrees.
    double angle() const { return m_angle; }
    /// Shows or hides the revolutions field.
    void setShowRevolutions(bool on);
    bool showsRevolutions() const { return m_showRevolutions; }
    ScrubValue* revolutionsField() const { return m_revolutionsField; }
    ScrubValue* degreesField() const { return m_degreesField; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editingStarted();
    /// The user changed the angle; `degrees` is the new whole angle.
    void degreesChanged(double degrees);
    void editingFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// The one path of every user change: rounded to four decimals, kept within the bound.
    void applyUserAngle(double value);
    void idleTimeout();
    void syncFields();
    void layoutFields();
    double revolutions() const;
    QRectF circleRect() const;
    /// `dragAngle`, snapped to 15° with Shift.
    double dragTarget(Qt::KeyboardModifiers modifiers) const;

    double m_angle = 0;
    ScrubValue* m_revolutionsField = nullptr;
    ScrubValue* m_degreesField = nullptr;
    bool m_showRevolutions = true;
    bool m_fieldEditing = false;
    bool m_dragging = false;
    double m_lastPointerAngle = 0;
    double m_dragAngle = 0;
    int m_laidOutWidth = -1;
    InteractionSpan m_span{this, &AngleDial::editingStarted, &AngleDial::editingFinished};
};

} // namespace qv::ui
