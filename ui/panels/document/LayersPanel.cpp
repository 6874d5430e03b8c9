/*
 * Builds the Layers panel and carries out its commands on the bound document. Buttons, flyout
 * entries and the list view call its methods, which read a document snapshot, check it, and make
 * their edits inside editInTransaction under a translated label. The active layer lives in the
 * shared Selection, while the panel keeps its own sets of additionally selected and of expanded
 * layer ids. refresh() drops ids that no longer exist, turns snapshot and sets into rows for the
 * view, and ends in updateActions(), which decides what is enabled. Code that changes both
 * selections sets the panel's ids before the active layer.
 */
#include "ui/panels/document/LayersPanel.h"

#include "model/document/Document.h"
#include "model/document/DraftHelpers.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/document/PanelBody.h"
#include "ui/panels/document/LayerDialog.h"
#include "ui/panels/document/LayersListView.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace qv::ui {

namespace {

using core::Id;

constexpr QSize kLayersMinimumSize(160, 110);
/// New layers take the sixteen label colours in turn, so that a 17th is Red again.
constexpr int kLayerLabelCount = 16;

/// One flyout entry of the panel: its key, text and command; a null key is a separator.
struct LayersActionSpec
{
    // Also the name under which addFlyoutActions stores the action and updateActions finds it
    // again, so a renamed key has to change in each of these places.
    const char* key;
    // Only marked for translation here; addFlyoutActions translates it with the class's own tr(),
    // so the context in the table has to stay "qv::ui::LayersPanel".
    const char* text;
    // Null on an entry with a key means that addFlyoutActions takes the handler from its own table
    // of lambdas, looked up by that key.
    void (LayersPanel::*run)();
};

// Ten commands and two separators, in the order the flyout shows them. The array size counts the
// separators too.
constexpr std::array<LayersActionSpec, 12> kLayersActions { {
    { "newLayer", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "New Layer..."), &LayersPanel::newLayerDialog },
    { "duplicateLayer", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Duplicate Layer"), &LayersPanel::duplicateLayer },
    { "deleteLayer", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Delete Layer"), &LayersPanel::deleteLayers },
    { "layerOptions", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Layer Options..."), nullptr },
    { nullptr, nullptr, nullptr },
    { "showAll", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Show All Layers"), nullptr },
    { "unlockAll", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Unlock All Layers"), nullptr },
    { "hideOthers", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Hide Others"), nullptr },
    { "lockOthers", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Lock Others"), nullptr },
    { nullptr, nullptr, nullptr },
    { "mergeLayers", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Merge Layers"), &LayersPanel::mergeSelectedLayers },
    { "selectItems", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Select Items on Layer"),
        &LayersPanel::selectItemsOnLayer },
} };

/// The proposal for a layer added after `layerCount` layers: default flags and the label colour
/// the layers take in turn. Its name is left to the caller.
model::Layer proposedLayer(qsizetype layerCount)
{
    // Label colours are numbered from 1, hence the + 1 after the remainder: with 5 layers present
    // the new one gets 5 % 16 + 1 = 6, with 15 it gets 16, and with 16 it gets 0 + 1 = 1.
    model::Layer layer;
    layer.color = Theme::labelColor(int(layerCount % kLayerLabelCount) + 1);
    return layer;
}

/// Whether any object of the snapshot (anywhere, grouped or not) lies on one of the layers.
bool anyObjectOn(const model::DocumentData& data, const QList<Id>& layers)
{
    // A set keeps the scan at one lookup per object, however many layers are asked about. The scan
    // stops at the first hit.
    const QSet<Id> wanted(layers.cbegin(), layers.cend());
    for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
        if (wanted.contains(it.value()->layer))
            return true;
    }
    return false;
}

/// The objects a layer's copy takes: its outermost objects in stacking order, without group
/// members, anchored objects and frame contents (their frames' copies bring them along).
QList<Id> objectsToDuplicate(const model::DocumentData& data, Id layer)
{
    // An object qualifies only if it lies on the layer itself and has no group, anchor story or
    // container. A frame's content on this layer is therefore left out even when the frame lies on
    // another layer.
    QList<Id> objects;
    for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
        const model::PageObject& object = *it.value();
        if (object.layer == layer && object.group == core::kNoId && object.anchorStory == core::kNoId
            && object.container == core::kNoId)
            objects.append(it.key());
    }
    return data.topLevelObjects(objects);
}

} // namespace

// The order matters: updateActions() reaches into the actions made by addFlyoutActions() and the
// buttons made by buildUi(), so both have to exist before it runs. With no document bound yet it
// leaves the commands disabled.
LayersPanel::LayersPanel(QObject* parent)
    : PanelBase(QStringLiteral("layers"), tr("Layers"), QKeySequence(Qt::Key_F7), parent, Qt::RightDockWidgetArea)
{
    addFlyoutActions();
    buildUi();
    updateActions();
}

void LayersPanel::addFlyoutActions()
{
    // Handlers for the table entries whose run is null. An entry with neither a run nor a lambda
    // here would get an empty function from value().
    const QHash<QString, std::function<void()>> lambdas {
        { QStringLiteral("layerOptions"), [this] { activeLayerOptions(); } },
        { QStringLiteral("showAll"), [this] { showAllLayers(); } },
        { QStringLiteral("unlockAll"), [this] { unlockAllLayers(); } },
        { QStringLiteral("hideOthers"), [this] { hideOtherLayers(); } },
        { QStringLiteral("lockOthers"), [this] { lockOtherLayers(); } },
    };
    for (const LayersActionSpec& spec : kLayersActions) {
        if (!spec.key) {
            addFlyoutSeparator();
            continue;
        }
        const QString key = QLatin1StringView(spec.key);
        // run is copied into the lambda because spec is only a loop variable, while the handler is
        // called much later.
        std::function<void()> handler = spec.run ? std::function<void()>([this, run = spec.run] { (this->*run)(); })
                                                 : lambdas.value(key);
        m_actions.insert(key, addFlyoutAction(key, tr(spec.text), std::move(handler)));
    }
}

void LayersPanel::buildUi()
{
    // The view is created in the callback because it needs the body's root widget as its parent.
    // m_view is used without a null check by refresh() and selectLayer().
    const PanelBody body = makePanelBody(kLayersMinimumSize, QStringLiteral("layersStatus"), [this](QWidget* root) {
        m_view = new LayersListView(this, root);
        return m_view;
    });
    QWidget* root = body.root;
    QHBoxLayout* footer = body.footer;
    m_statusLabel = body.status;
    m_newButton = makePanelToolButton(QStringLiteral("plus"), tr("New layer"), QStringLiteral("layersNew"), root);
    connect(m_newButton, &QToolButton::clicked, this, &LayersPanel::newLayer);
    footer->addWidget(m_newButton);
    m_deleteButton = makePanelToolButton(
        QStringLiteral("trash"), tr("Delete the selected layers"), QStringLiteral("layersDelete"), root);
    connect(m_deleteButton, &QToolButton::clicked, this, &LayersPanel::deleteLayers);
    footer->addWidget(m_deleteButton);
    footer->addWidget(createFlyoutButton(root));
    setWidget(root);
}

// Returns the layers the commands work on, top layer first: the snapshot stores them bottom first,
// so it is walked backwards. The active layer counts as selected even if its id is not in
// m_selectedLayerIds. Ids of deleted layers drop out because only layers of the snapshot are
// visited. Empty without a document.
QList<Id> LayersPanel::selectedLayers() const
{
    QList<Id> layers;
    const auto data = documentData();
    if (!data)
        return layers;
    const Id active = selection() ? selection()->activeLayer() : core::kNoId;
    for (auto it = data->layers.crbegin(); it != data->layers.crend(); ++it) {
        if (it->id == active || m_selectedLayerIds.contains(it->id))
            layers.append(it->id);
    }
    return layers;
}

// Applies a click on a layer row. A plain click selects that layer alone and makes it active; Ctrl
// and Shift change only the panel's set and leave the active layer where it is. Ctrl is tested
// first, so it wins when both are held.
void LayersPanel::selectLayer(Id layer, Qt::KeyboardModifiers modifiers)
{
    const auto data = documentData();
    model::Selection* sel = selection();
    if (!data || !sel || !data->layer(layer))
        return;
    const Id active = sel->activeLayer();
    if (modifiers & Qt::ControlModifier) {
        // Ctrl on the active layer does nothing, since selectedLayers() would count it anyway.
        if (layer != active) {
            if (!m_selectedLayerIds.remove(layer))
                m_selectedLayerIds.insert(layer);
        }
    } else if (modifiers & Qt::ShiftModifier) {
        // Shift replaces the set by the range between the active and the clicked layer, both
        // included. With the active layer at index 1, a click on index 3 gives 1, 2, 3, and a
        // further Shift click on index 0 gives 0, 1, because the active layer stays the anchor.
        // Without an active layer the set ends up empty.
        m_selectedLayerIds.clear();
        const int from = data->layerIndex(active);
        if (from >= 0) {
            const int to = data->layerIndex(layer);
            for (int i = std::min(from, to); i <= std::max(from, to); ++i)
                m_selectedLayerIds.insert(data->layers.at(i).id);
        }
    } else {
        // The set comes first: setActiveLayer() can trigger the handler made in documentBound(),
        // which clears a set that lacks the new active layer.
        m_selectedLayerIds = { layer };
        sel->setActiveLayer(layer);
    }
    m_view->viewport()->update();
    updateActions();
}

// Ctrl toggles the object, Shift adds it to the selection, and no modifier makes it the only
// selected object. The active layer is not touched here.
void LayersPanel::selectObject(Id object, Qt::KeyboardModifiers modifiers)
{
    model::Selection* sel = selection();
    if (!sel)
        return;
    if (modifiers & Qt::ControlModifier)
        sel->toggleObject(object);
    else if (modifiers & Qt::ShiftModifier)
        sel->selectObject(object, true);
    else
        sel->setObjects({ object });
}

// Expansion is view state only, so no transaction is opened. The refresh rebuilds the rows, adding
// or dropping the object rows under the layer.
void LayersPanel::setLayerExpanded(Id layer, bool expanded)
{
    if (expanded)
        m_expandedLayerIds.insert(layer);
    else
        m_expandedLayerIds.remove(layer);
    refresh();
}

bool LayersPanel::layerHasSelectedObjects(Id layer) const
{
    const auto data = documentData();
    const model::Selection* sel = selection();
    if (!data || !sel)
        return false;
    for (const Id id : sel->objects()) {
        // Each selected object is traced to its outermost object, and that object's layer counts.
        // A selected group member thus marks the layer of its group.
        const model::PageObject* top = data->object(data->topLevelObject(id));
        if (top && top->layer == layer)
            return true;
    }
    return false;
}

// Lists a layer's objects on the active master or spread, front-most first. This is the order of
// the object rows and also the one moveObjectInStack() indexes into, so the two have to stay the
// same.
QList<Id> LayersPanel::layerObjects(Id layer) const
{
    QList<Id> objects;
    const auto data = documentData();
    const model::Selection* sel = selection();
    if (!data || !sel)
        return objects;
    QList<model::DrawItem> items;
    // An active master takes precedence over the active spread. With neither, the list stays
    // empty.
    if (sel->activeMaster() != core::kNoId)
        items = data->masterSpreadItems(sel->activeMaster());
    else if (sel->activeSpread() >= 0)
        items = data->spreadItems(sel->activeSpread());
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        // Items a spread shows from its master belong to the master, so they get no row among the
        // spread's own objects.
        if (it->fromMaster)
            continue;
        const model::PageObject* object = data->object(it->object);
        if (object && object->layer == layer)
            objects.append(it->object);
    }
    return objects;
}

void LayersPanel::documentBound()
{
    // Layer ids mean something only within their own document, so both sets start empty for a
    // newly bound one.
    m_selectedLayerIds.clear();
    m_expandedLayerIds.clear();
    model::Selection* sel = selection();
    if (!document() || !sel)
        return;
    documentConnections().append(connect(sel, &model::Selection::activeLayerChanged, this, [this](Id layer) {
        // A change to a layer that is already in the set keeps the multiple selection; a change to
        // one outside it, made elsewhere, drops the old set. This is why selectLayer() and
        // takeNewLayer() fill the set before they set the active layer.
        if (!m_selectedLayerIds.contains(layer))
            m_selectedLayerIds.clear();
        refresh();
    }));
    documentConnections().append(connect(sel, &model::Selection::activePageChanged, this, [this] { refresh(); }));
}

// Rebuilds what the panel shows from the current snapshot. Without a document the view is
// disabled, the status is blank, both sets are emptied and the row list is empty.
void LayersPanel::refresh()
{
    const auto data = documentData();
    m_view->setEnabled(bool(data));
    QList<LayersListView::Row> rows;
    QString status;
    if (data) {
        // Layers may have vanished since the last refresh, so their ids are removed before the
        // rows are built from the sets.
        const auto gone = [&data](Id id) { return data->layer(id) == nullptr; };
        m_selectedLayerIds.removeIf(gone);
        m_expandedLayerIds.removeIf(gone);
        for (auto it = data->layers.crbegin(); it != data->layers.crend(); ++it) {
            rows.append({ it->id, core::kNoId });
            if (m_expandedLayerIds.contains(it->id)) {
                for (const Id object : layerObjects(it->id))
                    rows.append({ it->id, object });
            }
        }
        status = pluralText(quint64(data->layers.size()), tr("%1 layer"), tr("%1 layers"));
    } else {
        m_selectedLayerIds.clear();
        m_expandedLayerIds.clear();
    }
    if (m_statusLabel->text() != status)
        m_statusLabel->setText(status);
    // A drag keeps the rows it started over until the refresh after its drop.
    if (m_view->dragKind() == LayersListView::DragKind::None)
        m_view->setRows(rows);
    updateActions();
}

// Enables each command according to the snapshot and the selected layers, and has to run after
// anything that changes either. n counts the active layer too, as selectedLayers() does.
void LayersPanel::updateActions()
{
    const auto data = documentData();
    const bool bound = data && document() && selection();
    const qsizetype n = bound ? selectedLayers().size() : 0;
    const qsizetype c = bound ? data->layers.size() : 0;
    const bool anyHidden = data && std::any_of(data->layers.cbegin(), data->layers.cend(), [](const model::Layer& l) {
        return !l.visible;
    });
    const bool anyLocked = data && std::any_of(data->layers.cbegin(), data->layers.cend(), [](const model::Layer& l) {
        return l.locked;
    });
    // Deleting must leave a layer over, and hiding or locking the others needs others to exist.
    // With 3 layers, 2 selected enable these commands and 3 selected disable them.
    const bool someButNotAll = bound && n >= 1 && n < c;
    const QList<std::pair<const char*, bool>> states {
        { "newLayer", bound },
        { "duplicateLayer", bound && n >= 1 },
        { "deleteLayer", someButNotAll },
        { "layerOptions", bound && n >= 1 },
        { "showAll", anyHidden },
        { "unlockAll", anyLocked },
        { "hideOthers", someButNotAll },
        { "lockOthers", someButNotAll },
        { "mergeLayers", bound && n >= 2 },
        { "selectItems", bound && n >= 1 },
    };
    // Each key here needs an entry in kLayersActions: value() gives a null pointer for an unknown
    // key, and it is used unchecked.
    for (const auto& [key, enabled] : states)
        m_actions.value(QLatin1StringView(key))->setEnabled(enabled);
    m_newButton->setEnabled(bound);
    m_deleteButton->setEnabled(someButNotAll);
}

// Adds the record as a new layer directly above the active one and returns its id, or kNoId when
// the document adds none. It is meant to run inside the caller's transaction and needs a
// selection, which both callers check beforehand.
Id LayersPanel::addLayerAboveActive(model::Document& doc, model::Layer record) const
{
    const auto data = doc.data();
    const int active = data->layerIndex(selection()->activeLayer());
    // Layers are stored bottom first, so above means the next higher index: an active layer at 2
    // puts the new one at 3. Without an active layer the position passed is -1.
    record.id = doc.addLayer(record.name, active < 0 ? -1 : active + 1);
    if (record.id == core::kNoId)
        return core::kNoId;
    // An empty name lets the document choose one. It is read back through doc.data(), as the
    // snapshot fetched above predates the new layer, so that setLayerOptions() gets a record with
    // the real name.
    if (record.name.isEmpty())
        record.name = doc.data()->layer(record.id)->name;
    doc.setLayerOptions(record);
    return record.id;
}

// Makes a just added layer the only selected and the active one. kNoId, which callers still hold
// when nothing was added, changes nothing.
void LayersPanel::takeNewLayer(Id layer)
{
    if (layer == core::kNoId)
        return;
    m_selectedLayerIds = { layer };
    selection()->setActiveLayer(layer);
    refresh();
}

void LayersPanel::newLayer()
{
    const auto data = documentData();
    if (!data || !selection())
        return;
    // The document names it; the colour is the label colour the dialog would propose.
    const model::Layer record = proposedLayer(data->layers.size());
    Id added = core::kNoId;
    editInTransaction(tr("New Layer"), [&](model::Document& doc) { added = addLayerAboveActive(doc, record); });
    takeNewLayer(added);
}

void LayersPanel::newLayerDialog()
{
    const auto data = documentData();
    if (!data || !selection())
        return;
    // The proposal, numbered by layer count, is only a starting point: the dialog edits the record
    // in place, and cancelling it leaves the document untouched.
    model::Layer record = proposedLayer(data->layers.size());
    record.name = tr("Layer %1").arg(data->layers.size() + 1);
    if (!execLayerDialog(record, true, dialogParent()))
        return;
    Id added = core::kNoId;
    editInTransaction(tr("New Layer"), [&](model::Document& doc) { added = addLayerAboveActive(doc, record); });
    takeNewLayer(added);
}

// Copies the active layer only, even when several are selected, and puts the copy directly above
// it. Layer, options and objects are handled in one transaction.
void LayersPanel::duplicateLayer()
{
    const auto data = documentData();
    const model::Layer* source = data && selection() ? data->layer(selection()->activeLayer()) : nullptr;
    if (!source)
        return;
    // Taken by value, together with the object list, before the document changes, so the edit
    // below works from the state at the time of the command.
    const model::Layer original = *source;
    const QList<Id> objects = objectsToDuplicate(*data, original.id);
    // Made unique: tools and scripts find layers by name.
    const QString name = model::uniqueName(tr("%1 copy").arg(original.name), [&data](const QString& candidate) {
        return std::any_of(data->layers.cbegin(), data->layers.cend(),
            [&candidate](const model::Layer& layer) { return layer.name == candidate; });
    });
    const int index = data->layerIndex(original.id);
    Id added = core::kNoId;
    editInTransaction(tr("Duplicate Layer"), [&](model::Document& doc) {
        added = doc.addLayer(name, index + 1);
        if (added == core::kNoId)
            return;
        model::Layer copy = original;
        copy.id = added;
        copy.name = doc.data()->layer(added)->name;
        // The copy stays unlocked while objects are moved onto it; the original's lock is put on
        // at the very end. Copying the lock at once would have the move target a locked layer.
        copy.locked = false;
        doc.setLayerOptions(copy);
        if (!objects.isEmpty()) {
            // A zero offset leaves the copied objects exactly over their originals. They are then
            // moved to the new layer as a separate step.
            const QList<Id> copies = doc.duplicateObjects(objects, QPointF(0, 0));
            if (!copies.isEmpty())
                doc.moveToLayer(copies, added);
        }
        if (original.locked) {
            copy.locked = true;
            doc.setLayerOptions(copy);
        }
    });
    takeNewLayer(added);
}

// Deletes the selected layers with their objects. Selecting all layers is refused with a message,
// and a question comes up only if some object lies on one of them; empty layers go without asking.
void LayersPanel::deleteLayers()
{
    const auto data = documentData();
    const QList<Id> layers = selectedLayers();
    if (!data || layers.isEmpty())
        return;
    if (layers.size() >= data->layers.size()) {
        showMessage(dialogParent(), tr("Delete Layer"), tr("A document needs at least one layer."), QString());
        return;
    }
    if (anyObjectOn(*data, layers)) {
        const QString question = layers.size() == 1
            ? tr("The layer \"%1\" has objects on it. Delete the layer and its objects?").arg(data->layer(layers.first())->name)
            : tr("The selected layers have objects on them. Delete %1 layers and their objects?").arg(layers.size());
        // The result is the index of the chosen button, so 0 is Delete and anything else leaves
        // the document as it is.
        if (messageDialog(dialogParent(), tr("Delete Layer"), question, { tr("Delete"), tr("Cancel") }, QString()) != 0)
            return;
    }
    editInTransaction(layers.size() == 1 ? tr("Delete Layer") : tr("Delete Layers"),
        [&layers](model::Document& doc) { doc.deleteLayers(layers); });
}

void LayersPanel::layerOptionsDialog(Id layer)
{
    const auto data = documentData();
    const model::Layer* stored = data ? data->layer(layer) : nullptr;
    if (!stored)
        return;
    model::Layer copy = *stored;
    // Confirming the dialog without a change opens no transaction.
    if (!execLayerDialog(copy, false, dialogParent()) || copy == *stored)
        return;
    editInTransaction(tr("Layer Options"), [&copy](model::Document& doc) { doc.setLayerOptions(copy); });
}

void LayersPanel::activeLayerOptions()
{
    if (document() && selection())
        layerOptionsDialog(selection()->activeLayer());
}

// Offers a copy of each layer to `change`, which returns whether it altered the copy; only altered
// copies are written back. All layers share one transaction, whose result is returned; false
// without a document.
bool LayersPanel::setAllLayers(const QString& label, const std::function<bool(model::Layer&)>& change)
{
    const auto data = documentData();
    if (!data)
        return false;
    return editInTransaction(label, [&](model::Document& doc) {
        for (const model::Layer& layer : data->layers) {
            model::Layer copy = layer;
            if (change(copy))
                doc.setLayerOptions(copy);
        }
    });
}

void LayersPanel::showAllLayers()
{
    // exchange() yields the old value: a hidden layer gives false, negated to true, and is
    // written, while a visible one is skipped.
    setAllLayers(tr("Show All Layers"), [](model::Layer& layer) { return !std::exchange(layer.visible, true); });
}

void LayersPanel::unlockAllLayers()
{
    setAllLayers(tr("Unlock All Layers"), [](model::Layer& layer) { return std::exchange(layer.locked, false); });
}

void LayersPanel::hideOtherLayers()
{
    const QList<Id> kept = selectedLayers();
    setAllLayers(tr("Hide Others"), [&kept](model::Layer& layer) {
        // The test for kept layers has to come first, since it keeps exchange() from running on
        // them. For the others the old visibility is the answer: only a layer that was visible has
        // changed.
        return !kept.contains(layer.id) && std::exchange(layer.visible, false);
    });
}

void LayersPanel::lockOtherLayers()
{
    const QList<Id> kept = selectedLayers();
    setAllLayers(tr("Lock Others"), [&kept](model::Layer& layer) {
        // Negated, unlike in hideOtherLayers(), because here the change is from false to true: an
        // already locked layer gives false and is not written again.
        return !kept.contains(layer.id) && !std::exchange(layer.locked, true);
    });
}

void LayersPanel::mergeSelectedLayers()
{
    const QList<Id> layers = selectedLayers();
    if (layers.size() < 2 || !selection())
        return;
    // The active layer receives the merge. selectedLayers() includes it whenever it exists in the
    // document, so it is one of the merged layers.
    const Id target = selection()->activeLayer();
    if (editInTransaction(tr("Merge Layers"), [&](model::Document& doc) { doc.mergeLayers(layers, target); })) {
        // The merged ids are replaced by the target only if the transaction succeeded; otherwise
        // the selection stays as it was.
        m_selectedLayerIds = { target };
        refresh();
    }
}

// Selects the objects of the active layer that lie on the active spread or master, leaving out
// hidden and locked ones. If none remain, the empty list still replaces the previous selection.
void LayersPanel::selectItemsOnLayer()
{
    const auto data = documentData();
    model::Selection* sel = selection();
    if (!data || !sel)
        return;
    QList<Id> kept;
    for (const Id id : layerObjects(sel->activeLayer())) {
        if (data->isVisible(id) && !data->isLocked(id))
            kept.append(id);
    }
    sel->setObjects(kept);
}

bool LayersPanel::toggleLayerVisible(Id layer)
{
    const auto data = documentData();
    const model::Layer* stored = data ? data->layer(layer) : nullptr;
    if (!stored)
        return false;
    model::Layer copy = *stored;
    copy.visible = !copy.visible;
    // The label follows the stored state, not the copy: a visible layer is about to be hidden.
    return editInTransaction(stored->visible ? tr("Hide Layer") : tr("Show Layer"),
        [&copy](model::Document& doc) { doc.setLayerOptions(copy); });
}

bool LayersPanel::toggleLayerLocked(Id layer)
{
    const auto data = documentData();
    const model::Layer* stored = data ? data->layer(layer) : nullptr;
    if (!stored)
        return false;
    model::Layer copy = *stored;
    copy.locked = !copy.locked;
    return editInTransaction(stored->locked ? tr("Unlock Layer") : tr("Lock Layer"),
        [&copy](model::Document& doc) { doc.setLayerOptions(copy); });
}

bool LayersPanel::toggleObjectVisible(Id object)
{
    const auto data = documentData();
    const model::PageObject* stored = data ? data->object(object) : nullptr;
    if (!stored)
        return false;
    // Only the flag being toggled is assigned; the rest of the flags keep their defaults.
    // toggleObjectLocked() does the same with the lock.
    model::ObjectFlags flags;
    flags.hidden = !stored->hidden;
    return editInTransaction(stored->hidden ? tr("Show Object") : tr("Hide Object"),
        [&](model::Document& doc) { doc.setObjectFlags({ object }, flags); });
}

bool LayersPanel::toggleObjectLocked(Id object)
{
    const auto data = documentData();
    const model::PageObject* stored = data ? data->object(object) : nullptr;
    if (!stored)
        return false;
    model::ObjectFlags flags;
    flags.locked = !stored->locked;
    return editInTransaction(stored->locked ? tr("Unlock Object") : tr("Lock Object"),
        [&](model::Document& doc) { doc.setObjectFlags({ object }, flags); });
}

void LayersPanel::renameObject(Id object)
{
    const auto data = documentData();
    const model::PageObject* stored = data ? data->object(object) : nullptr;
    if (!stored)
        return;
    const QString current = stored->name;
    QString text = current;
    // The dialog edits `text` in place, so it is compared with the name kept in `current`;
    // cancelling or confirming the same name makes no edit.
    if (!textInputDialog(dialogParent(), tr("Rename Object"), tr("Name:"), text) || text == current)
        return;
    editInTransaction(tr("Rename Object"), [&](model::Document& doc) { doc.renameObject(object, text); });
}

void LayersPanel::deleteObject(Id object)
{
    const auto data = documentData();
    if (!data || !data->object(object))
        return;
    editInTransaction(tr("Delete"), [object](model::Document& doc) { doc.deleteObjects({ object }); });
}

void LayersPanel::moveLayerTo(Id layer, int position)
{
    const auto data = documentData();
    if (!data || !data->layer(layer))
        return;
    editInTransaction(tr("Move Layer"), [=](model::Document& doc) { doc.moveLayer(layer, position); });
}

// Returns whether the edit was made. An empty list or an unknown layer gives false without opening
// a transaction.
bool LayersPanel::moveObjectsToLayer(const QList<Id>& objects, Id layer)
{
    const auto data = documentData();
    if (objects.isEmpty() || !data || !data->layer(layer))
        return false;
    return editInTransaction(tr("Move to Layer"), [&](model::Document& doc) { doc.moveToLayer(objects, layer); });
}

// Moves an object to place `index` among its layer's objects on the active spread or master, 0
// being the front. With z values A 9, B 5, C 2, moving C to 0 gives the order C, A, B, which
// receive 9, 5, 2.
bool LayersPanel::moveObjectInStack(Id object, int index)
{
    const auto data = documentData();
    const model::PageObject* stored = data ? data->object(object) : nullptr;
    if (!stored)
        return false;
    QList<Id> list = layerObjects(stored->layer);
    const int from = int(list.indexOf(object));
    const int target = std::clamp(index, 0, int(list.size()) - 1);
    if (from < 0 || from == target)
        return false;
    QList<qint64> zs;
    for (const Id id : std::as_const(list))
        zs.append(data->object(id)->z);
    // Highest first, to match the front-first list: the value at place i then belongs to the
    // object at place i. Sorting also brings equal values side by side, which the check for
    // duplicates relies on.
    std::sort(zs.begin(), zs.end(), std::greater<>());
    const bool distinct = std::adjacent_find(zs.cbegin(), zs.cend()) == zs.cend();
    list.move(from, target);
    return editInTransaction(tr("Arrange"), [&](model::Document& doc) {
        if (distinct) {
            // The same z values handed out again in the new order: nothing outside the list
            // changes its place relative to the objects in it.
            for (int i = 0; i < list.size(); ++i) {
                const qint64 z = zs.at(i);
                // Objects that already have the right value are not edited. Moving B to the front
                // of A 9, B 5, C 2 changes B and A, but not C.
                if (data->object(list.at(i))->z != z)
                    doc.editObject(list.at(i), tr("Arrange"), [z](model::PageObject& o) {
                        o.z = z;
                        return true;
                    });
            }
            return;
        }
        // With equal z values, handing them out again could not express the new order, so the
        // object is moved one step at a time. From place 3 to 1 this makes two steps forward, as
        // lower places are nearer the front.
        const model::ArrangeMode mode = target < from ? model::ArrangeMode::bringForward : model::ArrangeMode::sendBackward;
        for (int step = 0; step < std::abs(target - from); ++step)
            doc.arrangeObjects({ object }, mode);
    });
}

} // namespace qv::ui
