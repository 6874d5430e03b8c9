#pragma once

// The list of the Swatches panel: one row per swatch of a snapshot, painted as a row (chip, name,
// colour model, kind mark) or as a small chip in a grid, turning clicks, double-clicks, the Delete
// key and internal drops into signals. It never changes the document.

#include "core/Id.h"
#include "model/Swatch.h"

#include <QList>
#include <QListWidget>
#include <QString>

#include <memory>

class QListView;

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// The swatch list: rows carry the swatch id; the delegate paints them from `snapshot`.
class SwatchesListWidget : public QListWidget
{
    Q_OBJECT

public:
    /// An empty list in the list view, dragging its own rows.
    explicit SwatchesListWidget(QWidget* parent = nullptr);

    /// The snapshot the rows were built from and are painted from; empty without a document.
    std::shared_ptr<const model::DocumentData> snapshot;
    /// The engine chips are painted with.
    std::shared_ptr<color::ColorEngine> colorEngine;

Q_SIGNALS:
    /// A row was clicked without Shift or Ctrl.
    void swatchClicked(qv::core::Id swatchId);
    /// A row was double-clicked with the left button.
    void swatchActivated(qv::core::Id swatchId);
    /// Rows of this list were dropped before row `index` (queued after the drop).
    void swatchesDropped(const QList<qv::core::Id>& ids, int index);
    /// Delete or Backspace was pressed.
    void deleteRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void clickRow(QListWidgetItem* item);

    Qt::KeyboardModifiers m_pressModifiers;
};

/// The swatch id of a row; 0 for none.
core::Id swatchIdOf(const QListWidgetItem* item);
/// The first row showing `id`; null when none.
QListWidgetItem* findSwatchItem(QListWidget* list, core::Id id);
/// The ids of the selected rows in row order.
QList<core::Id> selectedSwatchIds(QListWidget* list);
/// Selects exactly the rows of `ids`, signals blocked: the current row stays, nothing is emitted.
void selectSwatchIds(QListWidget* list, const QList<core::Id>& ids);
/// Brings the rows to `data` silently: the same swatches in the same order are updated in place,
/// any other change rebuilds the rows, keeping the selection and the current row by id.
void fillSwatchList(SwatchesListWidget* list, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine);
/// Switches between the list view and the grid of small swatches.
void setSwatchViewMode(QListView* list, bool small);
/// The tool tip of a swatch: its name, with the value text or the base and tint where they say more.
QString swatchToolTip(const model::DocumentData& data, const model::Swatch& swatch);

} // namespace qv::ui
