#pragma once

// An on/off switch: a rounded track with a round knob.

#include <QAbstractButton>

namespace qv::ui {

/// A checkable switch, on when made; clicks and Space toggle it. Callers follow the button's
/// `toggled` and `clicked`.
class SwitchButton : public QAbstractButton
{
    Q_OBJECT

public:
    /// A switch that is on.
    explicit SwitchButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv::ui
