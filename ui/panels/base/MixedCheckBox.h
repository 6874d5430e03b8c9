#pragma once

// A tri-state check box that shows the mixed state of a multiple selection and leaves it on the
// first click.

#include <QCheckBox>

#include <optional>

namespace qv::ui {

/// A check box whose partial state means "the selection differs": drawn as a bar over the
/// indicator, never reached by a click (mixed and unchecked both become checked).
class MixedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    /// A tri-state box that repaints when the look changes.
    explicit MixedCheckBox(const QString& text, QWidget* parent = nullptr);

    /// The bar drawn over an indicator of `indicator`: inset max(3, width / 4) on each side,
    /// 2 pixels high, from one pixel above the centre.
    static QRect mixedBarRect(const QRect& indicator);

Q_SIGNALS:
    /// The user changed the state by a click or key; never for setCheckState.
    void toggledByUser(bool checked);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
};

/// Shows `state` on `box` with its signals blocked: checked, unchecked, or partially checked
/// when there is no value.
void setTriState(QCheckBox* box, std::optional<bool> state);

} // namespace qv::ui
