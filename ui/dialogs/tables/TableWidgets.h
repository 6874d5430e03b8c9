#pragma once

// The small widgets the table and cell dialogs build their pages from: a swatch chooser, a tint
// field, the editor of one border line and the picker of the cell edges a stroke goes to.

#include "core/Id.h"
#include "model/Table.h"

#include <QComboBox>
#include <QWidget>

#include <functional>

class QDoubleSpinBox;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

class LengthEdit;

/// A combo box of the document's colour swatches (gradients left out), each item a 12 x 12 chip,
/// the name and the swatch id as its data. The list is read once, when it is made.
class ShellSwatchCombo : public QComboBox
{
    Q_OBJECT

public:
    /// The swatches of `document`; an empty list without one.
    ShellSwatchCombo(const services::OpenDocument* document, QWidget* parent = nullptr);
    ~ShellSwatchCombo() override;

    /// Selects the swatch `id`; an id the list lacks is appended once as "(missing)", so it survives.
    void selectSwatch(core::Id id);
    /// The current swatch; the "[None]" swatch when nothing is current.
    core::Id currentSwatch() const;
};

/// A tint field named `objectName`: 0 to 100 %, one decimal, showing 100.
QDoubleSpinBox* makeTintSpin(const QString& objectName, QWidget* parent);

/// Edits one border line: weight (always in points), type, colour and tint, its parts named by a
/// prefix and "Weight", "Type", "Swatch", "Tint". Loading through `setStroke` announces nothing.
class ShellCellStrokeEditor : public QWidget
{
    Q_OBJECT

public:
    /// Heaviest line it offers, in points.
    static constexpr double kMaximumWeight = 800;

    /// An editor over the swatches of `document`, its parts named from `prefix`.
    ShellCellStrokeEditor(const services::OpenDocument* document, const QString& prefix, QWidget* parent = nullptr);
    ~ShellCellStrokeEditor() override;

    /// The line as the widgets show it.
    model::BorderLine stroke() const;
    /// Shows `line`; a type the list lacks keeps the type shown. Calls no `onChanged`.
    void setStroke(const model::BorderLine& line);

    /// Called after every change the user makes; set by the owner.
    std::function<void()> onChanged;

private:
    void announce();

    LengthEdit* m_weight = nullptr;
    QComboBox* m_type = nullptr;
    ShellSwatchCombo* m_swatch = nullptr;
    QDoubleSpinBox* m_tint = nullptr;
    bool m_loading = false;
};

/// A picture of a cell whose lines the user clicks to choose which edges a stroke goes to. The
/// masks' bits: 1 top, 2 bottom, 4 left, 8 right, 16 the lines between rows, 32 between columns.
class ShellCellEdgeProxy : public QWidget
{
    Q_OBJECT

public:
    /// Edge bits.
    enum Edge : int { Top = 1, Bottom = 2, Left = 4, Right = 8, InnerHorizontal = 16, InnerVertical = 32 };
    /// The four outer edges.
    static constexpr int kOuterEdges = Top | Bottom | Left | Right;
    /// Every edge.
    static constexpr int kAllEdges = kOuterEdges | InnerHorizontal | InnerVertical;

    /// A picker with every edge available and selected.
    explicit ShellCellEdgeProxy(QWidget* parent = nullptr);
    ~ShellCellEdgeProxy() override;

    /// Offers only the edges of `mask`; selected edges outside it are dropped.
    void setAvailableEdges(int mask);
    /// The edges offered.
    int availableEdges() const { return m_available; }
    /// The edges selected.
    int selectedEdges() const { return m_selected; }
    /// The edge a click at `point` toggles; 0 when it is on no offered line.
    int edgeAt(const QPointF& point) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The user toggled an edge.
    void edgesChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_selected = kAllEdges;
    int m_available = kAllEdges;
};

} // namespace qv::ui
