#pragma once

// A colour offset of colour grading picked on a hue wheel, with a luminance slider under it.

#include "ui/widgets/controls/InteractionSpan.h"

#include <QImage>
#include <QMetaType>
#include <QWidget>

namespace qv::ui {

class SliderRow;

/// A colour offset: the hue angle in degrees (0 points east, counter-clockwise, 0 to under 360),
/// the saturation in percent of the radius (0 to 100) and a luminance offset (-100 to 100).
struct ColorWheel
{
    double hue = 0;
    double saturation = 0;
    double luminance = 0;

    friend bool operator==(const ColorWheel&, const ColorWheel&) = default;
};

/// The wheel of a colour offset: press or drag to pick hue and amount (Shift keeps the hue,
/// Ctrl the amount), arrow keys step (Shift: 10), Backspace, Delete or a double click reset.
/// One interaction is reported as `editingStarted`, `wheelChanged`, `editingFinished`.
class ColorWheelWidget : public QWidget
{
    Q_OBJECT

public:
    /// A wheel at (0, 0, 0) without a title.
    explicit ColorWheelWidget(QWidget* parent = nullptr);

    /// The owner's silent setter: wrapped, clamped and rounded like a user change, no signal;
    /// a non-finite field is ignored.
    void setWheel(const ColorWheel& wheel);
    ColorWheel wheel() const { return m_wheel; }
    /// The text drawn above the wheel; empty for none.
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    SliderRow* luminanceSlider() const { return m_luminanceSlider; }
    /// The square the wheel is drawn in.
    QRectF wheelRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void wheelChanged(qv::ui::ColorWheel wheel);
    void editingStarted();
    void editingFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// The one path of every user change (hue wrapped, values clamped and rounded).
    void applyUserChange(double hue, double saturation, double luminance);
    void applyPointer(const QPointF& pos, Qt::KeyboardModifiers modifiers);
    void reset();
    void idleTimeout();
    void layoutSlider();
    int reservedSliderHeight() const;
    void paintWheelImage(QPainter& painter, const QRectF& square);
    void paintMarks(QPainter& painter, const QRectF& square);

    QString m_title;
    ColorWheel m_wheel;
    SliderRow* m_luminanceSlider = nullptr;
    QImage m_wheelImage;
    bool m_dragging = false;
    bool m_sliderEditing = false;
    InteractionSpan m_span{this, &ColorWheelWidget::editingStarted, &ColorWheelWidget::editingFinished};
};

} // namespace qv::ui

Q_DECLARE_METATYPE(qv::ui::ColorWheel)
