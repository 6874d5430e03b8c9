#pragma once

// The gradient ramp editor: a ramp with a marker under it per stop and a diamond over it per
// midpoint. Stops are selected, added below the ramp, dragged along it or down off it, nudged with
// the arrow keys; midpoints are dragged between their stops. It edits its own copy of a gradient
// and reports every change; it never touches a document.

#include "model/Swatch.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

class ValueField;

/// A stop at `position` of `swatch` (0: its own colour, CMYK black) at full tint, midpoint centred.
model::GradientStop makeGradientStop(core::Id swatch, double position);
/// The linear gradient of a new gradient swatch: [Paper] at 0 to [Black] at 1.
model::Gradient paperToBlackGradient();
/// A stop's percent field (location, midpoint): `minimum`..`maximum`, 1 decimal, "%".
ValueField* makePercentField(QWidget* parent, const QString& objectName, double minimum, double maximum);

/// The ramp editor of the Gradient panel and the gradient swatch dialog.
class GradientRampEditor : public QWidget
{
    Q_OBJECT

public:
    explicit GradientRampEditor(QWidget* parent = nullptr);

    /// The snapshot swatch stops are resolved in and the engine that paints them.
    void setDocument(const std::shared_ptr<const model::DocumentData>& snapshot,
        const std::shared_ptr<color::ColorEngine>& engine);
    /// Replaces the gradient (nothing when equal), keeping the selection within it; emits only
    /// `selectionChanged`, and only when the selected stop changed.
    void setGradient(const model::Gradient& gradient);
    const model::Gradient& gradient() const { return m_gradient; }
    /// The selected stop; -1 for none.
    int selectedStop() const { return m_selectedStop; }
    /// Selects a stop, clamped to -1 .. count - 1.
    void setSelectedStop(int index);
    /// The selected midpoint (between stops i and i + 1); -1 for none.
    int selectedMidpoint() const { return m_selectedMidpoint; }
    /// Gives stop `index` the swatch, colour and tint of `stop`, keeping its position and midpoint.
    void setStop(int index, const model::GradientStop& stop);
    /// Moves stop `index` to `position` (0..1), keeping the stops in order; it stays selected.
    void setStopPosition(int index, double position);
    /// Sets the midpoint after stop `index`, clamped to 13..87 percent.
    void setMidpoint(int index, double percent);
    /// Linear or radial.
    void setGradientType(model::GradientType type);
    /// Mirrors the stops, each midpoint staying at its place on the mirrored ramp.
    void reverseStops();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editingStarted();
    /// The whole gradient after a change.
    void gradientChanged(const qv::model::Gradient& gradient);
    void editingFinished();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class DragMode { none, stop, midpoint };

    QRect rampRect() const;
    int positionToX(double position) const;
    double xToPosition(int x) const;
    QPoint stopAnchor(int index) const;
    int midpointX(int index) const;
    QColor stopColor(const model::GradientStop& stop) const;
    int stopAt(const QPoint& pos) const;
    int midpointAt(const QPoint& pos) const;
    int moveStop(int index, double position);
    int addStop(double position);
    void removeStop(int index);
    void startEditing();
    void emitChange();

    std::shared_ptr<const model::DocumentData> m_data;
    std::shared_ptr<color::ColorEngine> m_engine;
    model::Gradient m_gradient;
    int m_selectedStop = -1;
    int m_selectedMidpoint = -1;
    DragMode m_dragMode = DragMode::none;
    int m_dragIndex = -1;
    bool m_editing = false;
    bool m_dragOff = false;
};

} // namespace qv::ui
