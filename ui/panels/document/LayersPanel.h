#pragma once

// The Layers panel: the layers top first, the objects of the active spread under the expanded
// ones, and every layer and object command as one undo step.

#include "core/Id.h"
#include "ui/panels/base/PanelBase.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

class QAction;
class QLabel;
class QToolButton;

namespace qv::model {
struct Layer;
} // namespace qv::model

namespace qv::ui {

class LayersListView;

/// The docked panel "layers" (F7): picks the active layer and further selected layers; creates,
/// duplicates, deletes, merges, restacks and edits layers; shows, hides, locks, renames, deletes
/// and restacks objects and moves them between layers. Every change is one undo step. The
/// further selected and the expanded layers are the panel's own state, emptied at every binding.
/// GUI thread only; translation context "qv::ui::LayersPanel".
class LayersPanel : public PanelBase
{
    Q_OBJECT

public:
    /// The panel with its flyout actions and its list.
    explicit LayersPanel(QObject* parent = nullptr);

    /// The list.
    LayersListView* view() const { return m_view; }

    /// The active layer and the further selected layers, top layer first.
    QList<core::Id> selectedLayers() const;
    /// A press on a layer row: Ctrl toggles a further layer, Shift selects the run from the
    /// active layer, otherwise the layer alone becomes selected and active.
    void selectLayer(core::Id layer, Qt::KeyboardModifiers modifiers);
    /// A press on an object row: Ctrl toggles it, Shift adds it, otherwise it alone is selected.
    void selectObject(core::Id object, Qt::KeyboardModifiers modifiers);
    /// The layer is among the further selected ones.
    bool isLayerSelected(core::Id layer) const { return m_selectedLayerIds.contains(layer); }
    /// The layer's objects are listed under it.
    bool isLayerExpanded(core::Id layer) const { return m_expandedLayerIds.contains(layer); }
    /// Lists the layer's objects under it, or not.
    void setLayerExpanded(core::Id layer, bool expanded);
    /// Some selected object's outermost group lies on the layer.
    bool layerHasSelectedObjects(core::Id layer) const;
    /// The layer's top-level objects on the active spread (or master spread), topmost first.
    QList<core::Id> layerObjects(core::Id layer) const;

    /// Adds a layer above the active one (on top without one), named and coloured by default.
    void newLayer();
    /// Proposes the next layer in the dialog and adds it as given there.
    void newLayerDialog();
    /// Copies the active layer with its objects directly above it, locked when the source is.
    void duplicateLayer();
    /// Deletes the selected layers, asking first when they hold objects.
    void deleteLayers();
    /// Edits the layer in the Layer Options dialog.
    void layerOptionsDialog(core::Id layer);
    /// One step named `label` that runs `change` on a copy of every layer and stores those for
    /// which it answers true.
    bool setAllLayers(const QString& label, const std::function<bool(model::Layer&)>& change);
    /// Merges the selected layers into the active one.
    void mergeSelectedLayers();
    /// Selects the visible, unlocked objects of the active layer on the active spread.
    void selectItemsOnLayer();
    /// Shows or hides, locks or unlocks a layer or an object; true when the document changed.
    bool toggleLayerVisible(core::Id layer);
    bool toggleLayerLocked(core::Id layer);
    bool toggleObjectVisible(core::Id object);
    bool toggleObjectLocked(core::Id object);
    /// Asks for a new name of the object.
    void renameObject(core::Id object);
    /// Deletes the object.
    void deleteObject(core::Id object);
    /// Moves the layer to `position` of the document's layer list (0 the bottom).
    void moveLayerTo(core::Id layer, int position);
    /// Moves the objects (with their groups) onto the layer.
    bool moveObjectsToLayer(const QList<core::Id>& objects, core::Id layer);
    /// Restacks one object so that it ends at `index` (0 the topmost) of its layer's objects.
    bool moveObjectInStack(core::Id object, int index);
    /// Enables the actions and the footer buttons.
    void updateActions();

protected:
    void documentBound() override;
    void refresh() override;

private:
    void buildUi();
    void addFlyoutActions();
    /// Selects and activates a layer the panel has just made.
    void takeNewLayer(core::Id layer);
    /// Adds a layer above the active one (on top without one) in the current step and gives it
    /// `record`'s name (the document's default name when empty), colour and flags.
    core::Id addLayerAboveActive(model::Document& document, model::Layer record) const;
    void showAllLayers();
    void unlockAllLayers();
    void hideOtherLayers();
    void lockOtherLayers();
    void activeLayerOptions();

    LayersListView* m_view = nullptr;
    QLabel* m_statusLabel = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QSet<core::Id> m_selectedLayerIds;
    QSet<core::Id> m_expandedLayerIds;
    QHash<QString, QAction*> m_actions;
};

} // namespace qv::ui
