#pragma once

// One line of a slider panel: label, track with a round handle, and the value as text.

#include "ui/widgets/controls/InteractionSpan.h"

#include <QGradientStops>
#include <QPointF>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>


namespace qv::ui {

/// A labelled value slider: drag the handle or click the track, scrub the value text, step with
/// keys or the wheel (the wheel only with focus, so a scrolling panel still scrolls), double-click
/// the label or handle to reset, or click the value text to type. One interaction is reported as
/// `editingStarted`, changes, `editingFinished`. Values and bounds are finite.
class SliderRow : public QWidget
{
    Q_OBJECT

public:
    /// A row labelled `label` over 0 to 100, no decimals, step 1.
    explicit SliderRow(const QString& label, QWidget* parent = nullptr);
    /// Deletes an open editor.
    ~SliderRow() override;

    double value() const { return m_value; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double defaultValue() const { return m_defaultValue; }
    int decimals() const { return m_decimals; }
    QString label() const { return m_label; }
    /// The line edit while the value is being typed, or null.
    QLineEdit* editor() const { return m_editor; }

    /// The label text, also the accessible name.
    void setLabel(const QString& label);
    /// Width of the label column; 0 hides the label.
    void setLabelWidth(int width);
    /// Width of the value column, at least 16; 0 hides it, for a row whose value a field beside it
    /// shows and takes (the row then opens no editor of its own).
    void setValueWidth(int width);
    /// Bounds in either order; the default and the value are brought inside silently. A bound
    /// that is not finite leaves the range as it was.
    void setRange(double a, double b);
    /// The value of a reset and the start of the accent fill, kept inside the range.
    void setDefaultValue(double value);
    /// Digits after the point, 0 to 6; the value is rounded to them silently.
    void setDecimals(int n);
    /// One keyboard or wheel step; 1 unless positive and finite.
    void setStep(double step);
    void setSuffix(const QString& suffix);
    /// Shows a "+" before positive values.
    void setShowPlusSign(bool on);
    /// A colour ramp drawn as the track; empty for the plain groove.
    void setGradientStops(const QGradientStops& stops);
    /// The owner's silent setter: rounded and clamped, no signal; a non-finite x is ignored.
    void setValue(double x);
    /// The user's change path: rounded and clamped; emits the interaction signals on a change.
    void setUserValue(double x);
    /// The value as shown, with its suffix.
    QString displayText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void valueChanged(double value);
    void editingStarted();
    void editingFinished();
    /// A double click asked for the default value.
    void resetRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class DragMode { None, Handle, Scrub, ValuePress };

    void finishInteraction() { m_span.finish(); }
    double bound(double v) const;
    double fraction(double v) const;
    double valueAt(double t) const;
    double trackLeft() const;
    double trackWidth() const;
    double fractionAt(double x) const;
    double handleCentreX() const;
    QRect handleHitRect() const;
    QRect valueColumn() const;
    void stepBy(int n, Qt::KeyboardModifiers modifiers);
    void openEditor(const QString& initial);
    /// Closes the editor; applies its entry when `apply` is true.
    void closeEditor(bool apply);
    void paintTrack(QPainter& painter) const;
    void paintHandle(QPainter& painter) const;

    QString m_label;
    QString m_suffix;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_defaultValue = 0;
    double m_step = 1;
    double m_value = 0;
    int m_decimals = 0;
    bool m_showPlusSign = false;
    QGradientStops m_gradientStops;
    int m_labelWidth = 84;
    int m_valueWidth = 48;
    DragMode m_dragMode = DragMode::None;
    bool m_handleHovered = false;
    double m_grabOffset = 0;
    QPointF m_pressPos;
    double m_pressFraction = 0;
    InteractionSpan m_span{this, &SliderRow::editingStarted, &SliderRow::editingFinished};
    QPointer<QLineEdit> m_editor;
};

/// The gradient stops {(0, from), (1, to)} of a two-colour track.
QGradientStops twoColorStops(const QColor& from, const QColor& to);

} // namespace qv::ui
