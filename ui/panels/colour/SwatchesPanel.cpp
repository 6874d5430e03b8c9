// The Swatches panel: its widget, commands and the refresh that keeps the list on the applied swatch.

#include "ui/panels/colour/SwatchesPanel.h"

#include "color/ColorEngine.h"
#include "io/swatches/AseFile.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/colour/ColorChips.h"
#include "ui/panels/colour/GradientRamp.h"
#include "ui/panels/colour/SwatchDialogs.h"
#include "ui/panels/colour/SwatchesList.h"
#include "ui/panels/targets/PaintTarget.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

constexpr int kSwatchesDockArea = 2;
constexpr QSize kSwatchesPanelMinimumSize(160, 150);
constexpr int kSwatchesListMinimumHeight = 66;
constexpr int kSwatchesTintFieldMinWidth = 44;
constexpr int kSwatchesPaintIconSize = 16;
constexpr int kSwatchesButtonGroupGap = 8;
constexpr int kSwatchesTintLabelGap = 4;
// Tints in this panel are percentages from 0 to 100. 100 means the swatch as stored, so it serves
// as the upper limit of the tint field, the tint a clicked swatch is applied with and the fallback
// when a paint has no common tint.
constexpr double kSwatchesSwatchFullTint = 100;
// Starting tint when the new tint swatch is made from a plain colour. One made from an existing
// tint starts at that swatch's own tint instead.
constexpr double kSwatchesNewTintPercent = 50;
// Holds "small" or "list". documentBound() treats any value other than "small", including a
// missing one, as the list view.
const QString kViewSetting = QStringLiteral("panels/swatches/view");

/// The colour kinds a swatch exchange file holds.
bool isSavableKind(model::SwatchKind kind)
{
    // Kinds are listed one by one, so gradients and any kind added later stay out of the file
    // until they are named here.
    switch (kind) {
    case model::SwatchKind::process:
    case model::SwatchKind::spot:
    case model::SwatchKind::tint:
    case model::SwatchKind::paper:
    case model::SwatchKind::black: return true;
    default: return false;
    }
}

// Decides whether the selected swatch's values can be the starting point of the colour dialog; a
// colour in any other space leaves the default in place there.
bool isEditableSpace(core::ColorSpace space)
{
    return space == core::ColorSpace::rgb || space == core::ColorSpace::cmyk || space == core::ColorSpace::lab;
}

/// The entries of a swatch exchange file: the chosen swatches, or every colour when none is chosen.
QList<io::AseColor> aseEntries(const model::DocumentData& data, const QList<core::Id>& chosen)
{
    QList<io::AseColor> entries;
    for (const model::Swatch& swatch : data.swatches) {
        // A savable kind is not enough: a swatch whose colour resolves to no colour space has no
        // values to write. saveSwatches() applies the same two tests to the selection, and the two
        // must stay in step.
        if (!isSavableKind(swatch.kind) || data.swatchColor(swatch.id, kSwatchesSwatchFullTint).space == core::ColorSpace::none)
            continue;
        // An empty `chosen` means no filter, so built-in paper and black are exported too if they
        // pass the test above, although they can never be chosen one by one.
        if (!chosen.isEmpty() && !chosen.contains(swatch.id))
            continue;
        io::AseColor entry;
        entry.name = swatch.name;
        // The tint is worked into the colour values here, so the entry carries the resulting
        // colour rather than a base colour and a percentage.
        entry.color = color::applyTint(data.swatchColor(swatch.id, kSwatchesSwatchFullTint));
        const bool spot = swatch.kind == model::SwatchKind::spot;
        // Only a swatch of kind spot keeps its spot name. A tint swatch based on a spot colour is
        // therefore written as a global colour with plain values.
        if (!spot)
            entry.color.spot.clear();
        entry.type = spot ? io::kAseSpot : io::kAseGlobal;
        entries.append(entry);
    }
    return entries;
}

} // namespace

SwatchesPanel::SwatchesPanel(QObject* parent)
    : PanelBase(QStringLiteral("swatches"), tr("Swatches"), QKeySequence(Qt::Key_F5), parent, kSwatchesDockArea)
{
    buildUi();
}

// Builds the widgets first and the flyout actions after them, then connects the signals and hands
// the root to the panel last. updateControls() touches both buttons and actions without null
// checks, so it must not run before buildActions() has finished.
void SwatchesPanel::buildUi()
{
    auto* root = new QWidget;
    root->setMinimumSize(kSwatchesPanelMinimumSize);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 4, 0);
    top->setSpacing(2);
    m_fillButton = makePanelToggleButton(
        QStringLiteral("swatch"), tr("Fill: swatches color the fill (X)"), QStringLiteral("swatchesFill"), root);
    m_strokeButton = makePanelToggleButton(
        QStringLiteral("swatch"), tr("Stroke: swatches color the stroke (X)"), QStringLiteral("swatchesStroke"), root);
    m_containerButton = makePanelToggleButton(QStringLiteral("graphic-frame"), tr("Formatting affects the container"),
        QStringLiteral("swatchesFormatContainer"), root);
    m_textButton = makePanelToggleButton(
        QStringLiteral("tool-type"), tr("Formatting affects the text"), QStringLiteral("swatchesFormatText"), root);
    m_tintField = new ValueField(root);
    m_tintField->setObjectName(QStringLiteral("swatchesTint"));
    m_tintField->setRange(0, kSwatchesSwatchFullTint);
    m_tintField->setDecimals(0);
    m_tintField->setSuffix(QStringLiteral("%"));
    m_tintField->setToolTip(tr("Tint of the applied swatch"));
    m_tintField->setMinimumWidth(kSwatchesTintFieldMinWidth);
    top->addWidget(m_fillButton);
    top->addWidget(m_strokeButton);
    top->addSpacing(kSwatchesButtonGroupGap);
    top->addWidget(m_containerButton);
    top->addWidget(m_textButton);
    top->addSpacing(kSwatchesButtonGroupGap);
    top->addWidget(makeDimLabel(tr("Tint"), root));
    top->addSpacing(kSwatchesTintLabelGap);
    top->addWidget(m_tintField);
    top->addStretch(1);
    top->addWidget(createFlyoutButton(root));
    layout->addLayout(top);
    layout->addWidget(makePanelSeparator(root));

    m_list = new SwatchesListWidget(root);
    m_list->setObjectName(QStringLiteral("swatchesList"));
    m_list->setMinimumHeight(kSwatchesListMinimumHeight);
    // Without this policy Qt does not emit customContextMenuRequested, and the right-click menu
    // connected below would never open.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);
    layout->addWidget(makePanelSeparator(root));

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 4, 4);
    bottom->setSpacing(2);
    bottom->addStretch(1);
    m_newButton = makePanelToolButton(QStringLiteral("plus"), tr("New color swatch"), QStringLiteral("swatchesNew"), root);
    m_deleteButton = makePanelToolButton(
        QStringLiteral("trash"), tr("Delete the selected swatches"), QStringLiteral("swatchesDelete"), root);
    bottom->addWidget(m_newButton);
    bottom->addWidget(m_deleteButton);
    layout->addLayout(bottom);

    buildActions();

    // The handlers listen to clicked rather than toggled, because updatePaintButtons() calls
    // setChecked() and must not set off the handlers again. The closing updateControls() also
    // restores the check marks: a click on a button that is already checked would otherwise leave
    // it unchecked.
    connect(m_fillButton, &QToolButton::clicked, this, [this] {
        setStrokeFocus(context().uiState, false);
        updateControls();
    });
    connect(m_strokeButton, &QToolButton::clicked, this, [this] {
        setStrokeFocus(context().uiState, true);
        updateControls();
    });
    // The choice is kept in the shared UI state, not in the panel. paintTarget() is handed that
    // state on each call, and selectionChanged() clears the choice when the kind of selection
    // changes.
    connect(m_containerButton, &QToolButton::clicked, this, [this] {
        setStateProperty(context().uiState, "qv.formatTarget", QStringLiteral("container"));
        updateControls();
    });
    connect(m_textButton, &QToolButton::clicked, this, [this] {
        setStateProperty(context().uiState, "qv.formatTarget", QStringLiteral("text"));
        updateControls();
    });
    connect(m_newButton, &QToolButton::clicked, this, &SwatchesPanel::newColorSwatch);
    connect(m_deleteButton, &QToolButton::clicked, this, &SwatchesPanel::deleteSwatches);
    connect(m_list, &SwatchesListWidget::swatchClicked, this, &SwatchesPanel::applySwatch);
    connect(m_list, &SwatchesListWidget::swatchActivated, this, &SwatchesPanel::editSwatch);
    connect(m_list, &SwatchesListWidget::swatchesDropped, this, &SwatchesPanel::dropSwatches);
    connect(m_list, &SwatchesListWidget::deleteRequested, this, &SwatchesPanel::deleteSwatches);
    // Fires for selection changes made by the user. The panel's own changes go through
    // selectSwatchIds(), which blocks signals, so code that calls it has to follow up with
    // updateControls() itself.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SwatchesPanel::updateControls);
    // For a scroll area such as this list, Qt reports the position in viewport coordinates, hence
    // the mapping through the viewport and not through the list.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = flyoutMenu())
            execPanelMenu(menu, m_list->viewport()->mapToGlobal(pos));
    });
    // The three connections bracket one gesture: the scrub opens when editing starts, each value
    // in between is applied through applyTint(), and the scrub closes at the end. While it is
    // open, updateTintField() leaves the field's value alone.
    connect(m_tintField, &ValueField::editingStarted, this, [this] { beginScrub(tr("Tint")); });
    connect(m_tintField, &ValueField::valueChanged, this, [this](double value) {
        if (document())
            applyTint(value);
    });
    connect(m_tintField, &ValueField::editingFinished, this, [this] { endScrub(); });
    setWidget(root);
}

// Creates the flyout commands and keeps their pointers, as updateCommands() enables and disables
// them later. The lambdas read the selection when they are triggered, not when they are made.
void SwatchesPanel::buildActions()
{
    m_newColor = addFlyoutAction(QStringLiteral("newColor"), tr("New Color Swatch..."), [this] { newColorSwatch(); });
    m_newTint = addFlyoutAction(QStringLiteral("newTint"), tr("New Tint Swatch..."), [this] { newTintSwatch(); });
    m_newGradient
        = addFlyoutAction(QStringLiteral("newGradient"), tr("New Gradient Swatch..."), [this] { newGradientSwatch(); });
    m_duplicate
        = addFlyoutAction(QStringLiteral("duplicate"), tr("Duplicate Swatch"), [this] { duplicateSwatches(); });
    m_delete = addFlyoutAction(QStringLiteral("delete"), tr("Delete Swatch..."), [this] { deleteSwatches(); });
    m_options = addFlyoutAction(QStringLiteral("options"), tr("Swatch Options..."), [this] {
        // Options work on a single swatch. With none or several selected the command does nothing,
        // even if it is triggered while updateCommands() has not yet disabled it.
        const QList<core::Id> selected = selectedSwatchIds(m_list);
        if (selected.size() == 1)
            editSwatch(selected.constFirst());
    });
    addFlyoutSeparator();
    m_selectUnused = addFlyoutAction(QStringLiteral("selectUnused"), tr("Select All Unused"), [this] { selectUnused(); });
    m_addUnnamed
        = addFlyoutAction(QStringLiteral("addUnnamed"), tr("Add Unnamed Colors"), [this] { selectUnnamedColors(); });
    const QString unnamedTip = tr("Colors made with the Color panel are swatches named after their values "
                                  "(\"C=10 M=20 Y=0 K=0\"). This selects them so that they can be renamed with "
                                  "Swatch Options, or deleted.");
    m_addUnnamed->setToolTip(unnamedTip);
    m_addUnnamed->setStatusTip(unnamedTip);
    m_load = addFlyoutAction(QStringLiteral("load"), tr("Load Swatches..."), [this] {
        if (document())
            openDialog(QStringLiteral("loadSwatches"));
    });
    m_save = addFlyoutAction(QStringLiteral("save"), tr("Save Swatches..."), [this] { saveSwatches(); });
    m_save->setToolTip(tr("Saves the selected color swatches (or all of them) as an ASE swatch file (.ase)"));
    addFlyoutSeparator();
    m_viewList = addFlyoutAction(QStringLiteral("viewList"), tr("List"), [this] { setView(0); });
    m_viewSmall = addFlyoutAction(QStringLiteral("viewSmall"), tr("Small Swatches"), [this] { setView(1); });
    // The exclusive group makes checking one view uncheck the other, so setView() and
    // documentBound() only need to check the right one.
    auto* views = new QActionGroup(this);
    views->setExclusive(true);
    for (QAction* view : { m_viewList, m_viewSmall }) {
        view->setCheckable(true);
        views->addAction(view);
    }
    m_viewList->setChecked(true);
    if (QMenu* menu = flyoutMenu())
        menu->setToolTipsVisible(true);
}

// ---- Applying ----

void SwatchesPanel::applySwatch(core::Id swatchId)
{
    const auto data = documentData();
    if (!data || !data->swatch(swatchId))
        return;
    if (document()->isReadOnly()) {
        showHint(tr("This document is read-only."));
        return;
    }
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
    PaintProps change;
    change.swatch = swatchId;
    // A click always applies the full tint. An object filled at 40% that gets another swatch ends
    // up at 100%, not at 40%.
    change.tint = kSwatchesSwatchFullTint;
    applyPaint(document(), selection(), context().uiState, colorEngine(), target, change,
        target.stroke ? tr("Stroke Color") : tr("Fill Color"));
    // Forces the list back onto the swatch that is really applied, even if that is the same as
    // before. Without it, refresh() would see no change and leave the clicked row selected when
    // the paint did not take.
    m_syncPending = true;
    refresh();
}

// Sets only the tint and leaves the swatch of the change unset, so objects painted with different
// swatches can take a common tint without being given a common swatch. The caller checks that
// there is a document; this method does not.
void SwatchesPanel::applyTint(double tint)
{
    const auto data = documentData();
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
    PaintProps change;
    change.tint = tint;
    applyPaint(document(), selection(), context().uiState, colorEngine(), target, change, tr("Tint"));
}

// ---- Making and editing swatches ----

void SwatchesPanel::addNewSwatch(const QString& label, const model::Swatch& swatch)
{
    const auto data = documentData();
    UiState* state = context().uiState;
    // The target is resolved before the edit starts, so it describes the selection as the user saw
    // it when accepting the dialog.
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
    // Only real content is painted with the new swatch. With nothing selected the target is the
    // default paint, and creating a swatch leaves that as it is.
    const bool selected = target.kind == PaintTarget::Kind::objects || target.kind == PaintTarget::Kind::text
        || target.kind == PaintTarget::Kind::cells;
    // Stays kNoId if the edit never runs or the document refuses the swatch, so the check after
    // the transaction covers both cases.
    core::Id newId = core::kNoId;
    editInTransaction(label, [&](model::Document& doc) {
        newId = doc.addSwatch(swatch);
        if (newId == core::kNoId || !selected)
            return;
        PaintProps change;
        change.swatch = newId;
        change.tint = kSwatchesSwatchFullTint;
        // Painting inside the same transaction keeps adding the swatch and applying it together as
        // a single edit under one label.
        applyPaint(&doc, selection(), state, colorEngine(), target, change, label);
    });
    if (newId == core::kNoId) {
        if (document())
            showHint(document()->lastError());
        return;
    }
    // The order matters. refresh() selects the applied swatch, which is not the new one when
    // nothing was painted, so the new row has to be selected after it. The selection is silent,
    // hence the explicit updateControls().
    m_syncPending = true;
    refresh();
    selectSwatchIds(m_list, { newId });
    updateControls();
}

// Opens the colour dialog on a sensible start value: the colour of the single selected swatch if
// its space can be edited, otherwise CMYK black. Nothing is added until the dialog is accepted.
void SwatchesPanel::newColorSwatch()
{
    const auto data = documentData();
    if (!data)
        return;
    model::Swatch swatch;
    swatch.color.space = core::ColorSpace::cmyk;
    swatch.color.c = { 0, 0, 0, 1 };
    const QList<core::Id> selected = selectedSwatchIds(m_list);
    if (selected.size() == 1 && swatchHasColor(*data, selected.constFirst())) {
        const core::ColorValue start = data->swatchColor(selected.constFirst(), kSwatchesSwatchFullTint);
        if (isEditableSpace(start.space)) {
            // Space, values and tint are copied one by one instead of the whole colour, so the
            // spot name of the source does not carry over to the new swatch.
            swatch.color.space = start.space;
            swatch.color.c = start.c;
            swatch.color.tint = start.tint;
        }
    }
    if (!colorSwatchDialog(dialogParent(), data, colorEngine(), &swatch, true))
        return;
    addNewSwatch(tr("New Color Swatch"), swatch);
}

void SwatchesPanel::newTintSwatch()
{
    const auto data = documentData();
    const QList<core::Id> selected = selectedSwatchIds(m_list);
    if (!data || selected.size() != 1 || !swatchHasColor(*data, selected.constFirst()))
        return;
    const model::Swatch* from = data->swatch(selected.constFirst());
    model::Swatch swatch;
    swatch.kind = model::SwatchKind::tint;
    // A tint is never based on another tint. From a plain colour with id 12 the new swatch gets
    // base 12 and tint 50; from a 30% tint of swatch 12 it also gets base 12, and starts at 30.
    const bool fromTint = from->kind == model::SwatchKind::tint;
    swatch.base = fromTint ? from->base : from->id;
    swatch.tint = fromTint ? from->tint : kSwatchesNewTintPercent;
    if (!tintSwatchDialog(dialogParent(), data, colorEngine(), &swatch, true))
        return;
    addNewSwatch(tr("New Tint Swatch"), swatch);
}

void SwatchesPanel::newGradientSwatch()
{
    const auto data = documentData();
    if (!data)
        return;
    model::Swatch swatch;
    // The gradient gets a free name before the dialog opens. kNoId means that no existing swatch
    // is exempt from the name check, since the new one has no id yet.
    swatch.name = uniqueName(tr("New Gradient Swatch"), core::kNoId);
    swatch.kind = model::SwatchKind::gradient;
    swatch.color = core::ColorValue {};
    swatch.gradient = paperToBlackGradient();
    if (!gradientSwatchDialog(dialogParent(), data, colorEngine(), &swatch, true))
        return;
    addNewSwatch(tr("New Gradient Swatch"), swatch);
}

// The selected rows that may be copied, deleted or saved, in row order. Ids missing from the
// current snapshot are dropped, so callers holding that same snapshot can look the ids up without
// a null check.
QList<core::Id> SwatchesPanel::selectedUserSwatches() const
{
    QList<core::Id> ids;
    const auto data = documentData();
    if (!data)
        return ids;
    for (const core::Id id : selectedSwatchIds(m_list)) {
        if (data->swatch(id) && !model::isBuiltInSwatch(id))
            ids.append(id);
    }
    return ids;
}

void SwatchesPanel::duplicateSwatches()
{
    const auto data = documentData();
    if (!data)
        return;
    const QList<core::Id> sources = selectedUserSwatches();
    QList<core::Id> newIds;
    editInTransaction(tr("Duplicate Swatch"), [&](model::Document& doc) {
        // Reads from the snapshot taken before the edit, so the swatches added in this loop cannot
        // affect what is being copied.
        for (const core::Id id : sources) {
            model::Swatch copy = *data->swatch(id);
            // Clearing the id makes the copy a new swatch rather than a second entry with the id
            // of its source.
            copy.id = core::kNoId;
            copy.name = tr("%1 copy").arg(copy.name);
            // A refused copy yields a zero id and is skipped; the others are still made, and only
            // those that succeeded are selected afterwards.
            if (const core::Id made = doc.addSwatch(copy))
                newIds.append(made);
        }
    });
    if (!newIds.isEmpty()) {
        selectSwatchIds(m_list, newIds);
        updateControls();
    }
}

// Reached from the button, the menu and the Delete key. The key is not held back by the disabled
// commands, so this method has to deal with empty and built-in selections itself.
void SwatchesPanel::deleteSwatches()
{
    const auto data = documentData();
    if (!data)
        return;
    const QList<core::Id> ids = selectedUserSwatches();
    if (ids.isEmpty()) {
        // Tells apart two empty cases: only built-in swatches selected, which earns an
        // explanation, and nothing selected, which is ignored. In a mixed selection the built-in
        // ones are passed over and the rest deleted.
        if (!selectedSwatchIds(m_list).isEmpty())
            showHint(tr("The built-in swatches cannot be deleted."));
        return;
    }
    // The replacement is asked for once and serves all the swatches, and only if at least one of
    // them is in use. Unused swatches go without a question, with black passed as the replacement.
    // Cancelling the dialog leaves the document untouched.
    const bool inUse = std::any_of(ids.cbegin(), ids.cend(), [&](core::Id id) { return data->isSwatchUsed(id); });
    core::Id replacement = model::kBlackSwatch;
    if (inUse && !deleteSwatchDialog(dialogParent(), data, colorEngine(), ids, &replacement))
        return;
    QString error;
    editInTransaction(ids.size() == 1 ? tr("Delete Swatch") : tr("Delete Swatches"), [&](model::Document& doc) {
        for (const core::Id id : ids) {
            // A failure does not stop the loop. The message of the last one that failed is kept
            // and shown once after the edit.
            if (!doc.deleteSwatch(id, replacement))
                error = doc.lastError();
        }
    });
    if (!error.isEmpty())
        showHint(error);
}

// Edits a copy in the dialog that fits its kind and writes it back only if something changed.
// `data` keeps the snapshot, and with it `stored`, alive while the dialog is open, so the
// comparison afterwards still has a valid original.
void SwatchesPanel::editSwatch(core::Id swatchId)
{
    const auto data = documentData();
    const model::Swatch* stored = data ? data->swatch(swatchId) : nullptr;
    if (!stored)
        return;
    if (model::isBuiltInSwatch(swatchId)) {
        showHint(tr("%1 is a built-in swatch and cannot be changed.").arg(stored->name));
        return;
    }
    model::Swatch copy = *stored;
    bool accepted = false;
    if (copy.kind == model::SwatchKind::tint)
        accepted = tintSwatchDialog(dialogParent(), data, colorEngine(), &copy, false);
    else if (copy.kind == model::SwatchKind::gradient)
        accepted = gradientSwatchDialog(dialogParent(), data, colorEngine(), &copy, false);
    else
        accepted = colorSwatchDialog(dialogParent(), data, colorEngine(), &copy, false);
    // Accepting the dialog without a change ends here, so no empty "Swatch Options" edit is made.
    if (!accepted || copy == *stored)
        return;
    // The swatch's own id is exempt from the name check; otherwise a swatch that keeps its name
    // would clash with itself and be renamed.
    copy.name = uniqueName(copy.name, copy.id);
    bool ok = false;
    editInTransaction(tr("Swatch Options"), [&](model::Document& doc) { ok = doc.setSwatch(copy); });
    if (!ok && document())
        showHint(document()->lastError());
}

// Turns a drop "before row index" into moves in the document. The index counts rows as they were
// before the drop, including those being dragged, so it has to be corrected first.
void SwatchesPanel::dropSwatches(const QList<core::Id>& ids, int index)
{
    const auto data = documentData();
    if (!data)
        return;
    QList<core::Id> moving;
    for (const core::Id id : ids) {
        // Built-in swatches stay where they are even when dragged along with others, and an id
        // given twice is moved once.
        if (data->swatch(id) && !model::isBuiltInSwatch(id) && !moving.contains(id))
            moving.append(id);
    }
    if (moving.isEmpty())
        return;
    // The rows above the drop that move away no longer count towards its place.
    int target = std::clamp(index, 0, int(data->swatches.size()));
    // `end` freezes the limit, because the body lowers `target`. Example: six swatches, rows 2 and
    // 4 dropped before row 5. Both lie above the drop, so target goes from 5 to 3.
    for (int i = 0, end = target; i < end; ++i) {
        if (moving.contains(data->swatches.at(i).id))
            --target;
    }
    const int count = int(data->swatches.size());
    // Keeps a drop among the first rows from pushing swatches in between the built-in ones; it
    // lands just below them instead.
    const int first = std::max(target, model::kBuiltInSwatchCount);
    editInTransaction(tr("Move Swatch"), [&](model::Document& doc) {
        // All moving swatches go to the end first, so the others close up and the second loop
        // fills a run of places. Continuing the example with first = 3: rows 0 1 2 3 4 5 become 0
        // 1 3 5 2 4, then 0 1 3 2 5 4, then 0 1 3 2 4 5. Both now stand before the old row 5, in
        // their dragged order.
        for (const core::Id id : moving)
            doc.moveSwatch(id, count - 1);
        for (int k = 0; k < moving.size(); ++k)
            doc.moveSwatch(moving.at(k), first + k);
    });
    selectSwatchIds(m_list, moving);
    updateControls();
}

// ---- Selecting and saving ----

void SwatchesPanel::selectUnused()
{
    const auto data = documentData();
    if (!data)
        return;
    QList<core::Id> ids;
    for (const model::Swatch& swatch : data->swatches) {
        if (!model::isBuiltInSwatch(swatch.id) && !data->isSwatchUsed(swatch.id))
            ids.append(swatch.id);
    }
    selectSwatchIds(m_list, ids);
    updateControls();
    showHint(ids.isEmpty() ? tr("Every swatch is in use.")
                           : pluralText(ids.size(), tr("%1 unused swatch selected"), tr("%1 unused swatches selected")));
}

// Works like selectUnused(), but picks the swatches that isValueNamed() recognises. Despite the
// menu text nothing is added to the document; only the selection changes.
void SwatchesPanel::selectUnnamedColors()
{
    const auto data = documentData();
    if (!data)
        return;
    QList<core::Id> ids;
    for (const model::Swatch& swatch : data->swatches) {
        if (isValueNamed(swatch))
            ids.append(swatch.id);
    }
    selectSwatchIds(m_list, ids);
    updateControls();
    showHint(ids.isEmpty() ? tr("The document has no unnamed colors.")
                           : pluralText(ids.size(), tr("%1 unnamed color is in the Swatches panel"),
                                 tr("%1 unnamed colors are in the Swatches panel")));
}

void SwatchesPanel::saveSwatches()
{
    const auto data = documentData();
    if (!data)
        return;
    QList<core::Id> chosen;
    for (const core::Id id : selectedUserSwatches()) {
        const model::Swatch* swatch = data->swatch(id);
        // Drops selected swatches that cannot be written. If none remain, for instance when only
        // gradients are selected, `chosen` is empty and aseEntries() takes every savable colour.
        if (isSavableKind(swatch->kind) && data->swatchColor(id, kSwatchesSwatchFullTint).space != core::ColorSpace::none)
            chosen.append(id);
    }
    const QList<io::AseColor> entries = aseEntries(*data, chosen);
    if (entries.isEmpty()) {
        showHint(tr("There are no color swatches to save."));
        return;
    }
    // The chooser adds the suffix, so it can ask before a name typed as "Brand" replaces Brand.ase.
    const QString path = chooseSaveFile(dialogParent(), tr("Save Swatches"), QStringLiteral("Swatches.ase"),
        tr("ASE swatch files (*.ase)"), QStringLiteral("ase"));
    // An empty path means the chooser was cancelled, which needs no message.
    if (path.isEmpty())
        return;
    QString error;
    if (io::writeAseFile(path, entries, &error))
        showHint(pluralText(entries.size(), tr("%1 swatch saved"), tr("%1 swatches saved")));
    else
        showMessage(dialogParent(), tr("Save Swatches"), tr("The swatches could not be saved."), error);
}

// Mode 1 is the grid of small swatches; any other value is the list. The choice is stored at once,
// and documentBound() reads it back.
void SwatchesPanel::setView(int mode)
{
    const bool small = mode == 1;
    setSwatchViewMode(m_list, small);
    (small ? m_viewSmall : m_viewList)->setChecked(true);
    if (services::Preferences* settings = preferences())
        settings->setValue(kViewSetting, small ? QStringLiteral("small") : QStringLiteral("list"));
}

// Without a document there is nothing to clash with, so the name comes back unchanged. `except` is
// the id whose name may be kept, or kNoId for a new swatch.
QString SwatchesPanel::uniqueName(const QString& name, core::Id except) const
{
    return document() ? availableSwatchName(*document(), name, except) : name;
}

// ---- Following the document ----

int SwatchesPanel::currentSelectionKind() const
{
    const model::Selection* current = selection();
    if (!current)
        return -1;
    if (current->text().story != core::kNoId)
        return 1;
    if (current->cells().table != core::kNoId)
        return 2;
    const auto data = documentData();
    return data && !selectedObjects(current, *data).isEmpty() ? 3 : 0;
}

void SwatchesPanel::documentBound()
{
    // Forces the next refresh() to rebuild the rows. The pointer and revision comparison there is
    // not enough alone, since a new document could have the address and revision of an earlier
    // one.
    m_listBuilt = false;
    m_syncPending = true;
    // Recorded now so that the first selectionChanged() compares against this document's selection
    // and not the previous one's.
    m_selectionKind = currentSelectionKind();
    if (services::Preferences* settings = preferences()) {
        const bool small = settings->value(kViewSetting, QVariant()).toString() == QLatin1String("small");
        // Sets the view directly instead of calling setView(), which would write the setting it
        // has just read.
        setSwatchViewMode(m_list, small);
        (small ? m_viewSmall : m_viewList)->setChecked(true);
    }
}

// Brings the whole panel up to date in three steps: the rows, then the selected row, then the
// controls. The order is fixed, because the row of the applied swatch can only be found once the
// rows exist, and the commands depend on which rows are selected.
void SwatchesPanel::refresh()
{
    const auto data = documentData();
    const model::Document* doc = document();
    // Rows are reused only for the same document at the same swatch revision with a matching row
    // count. Revisions of two documents can coincide, so the revision is never trusted without the
    // document.
    const bool sameRows = m_listBuilt && doc == m_lastDocument
        && (!data || (data->swatchRevision == m_lastSwatchRevision && m_list->count() == data->swatches.size()));
    if (sameRows) {
        // Chips follow colour settings that change without a swatch edit: repaint, keep the rows.
        m_list->snapshot = data;
        m_list->colorEngine = colorEngine();
        m_list->viewport()->update();
    } else {
        fillSwatchList(m_list, data, colorEngine());
        m_lastDocument = doc;
        m_lastSwatchRevision = data ? data->swatchRevision : 0;
        m_listBuilt = true;
    }
    m_list->setEnabled(bool(data));

    QObject* state = context().uiState;
    // Stays empty without a document, and also when the target has no single common swatch; in
    // both cases a sync clears the selection.
    std::optional<core::Id> applied;
    if (data) {
        const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
        applied = commonPaint(data.get(), selection(), state, target).swatch;
    }
    // The selection follows the applied swatch only on request or when that swatch changed. Rows
    // the user picked with Ctrl or Shift, say three to be deleted, thus survive a refresh caused
    // by an unrelated edit.
    if (m_syncPending || applied != m_shownSwatch) {
        selectSwatchIds(m_list, applied ? QList<core::Id> { *applied } : QList<core::Id> {});
        if (QListWidgetItem* item = applied ? findSwatchItem(m_list, *applied) : nullptr) {
            // NoUpdate moves the current row without touching the selection that was just set; the
            // default command would select again and emit signals.
            m_list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            m_list->scrollToItem(item, QAbstractItemView::EnsureVisible);
        }
    }
    m_shownSwatch = applied;
    m_syncPending = false;
    updateControls();
}

void SwatchesPanel::selectionChanged()
{
    const int kind = currentSelectionKind();
    if (kind != m_selectionKind) {
        m_selectionKind = kind;
        // Container or text is chosen anew for a new kind of selection.
        if (stateProperty(context().uiState, "qv.formatTarget").isValid())
            setStateProperty(context().uiState, "qv.formatTarget", QVariant());
    }
    // A new selection always resets the list to its applied swatch, even if both selections use
    // the same one, so rows picked for the old selection do not linger.
    m_syncPending = true;
    refresh();
}

void SwatchesPanel::stateChanged(const QByteArray& key)
{
    // Switching between fill and stroke, or container and text, changes what is being painted, so
    // the list is synced without condition. The default paints handled below only need a refresh,
    // which moves the selection if the applied swatch is different.
    if (key == "qv.strokeFocus" || key == "qv.formatTarget") {
        m_syncPending = true;
        refresh();
    } else if (key == "qv.fillSwatch" || key == "qv.strokeSwatch" || key == "qv.fillTint" || key == "qv.strokeTint"
        || key == "qv.fillColor" || key == "qv.strokeColor") {
        refresh();
    }
}

// ---- Controls ----

void SwatchesPanel::updateControls()
{
    updatePaintButtons();
    updateTintField();
    updateCommands();
}

void SwatchesPanel::updatePaintButtons()
{
    const auto data = documentData();
    QObject* state = context().uiState;
    // Each side gets its own target, since fill and stroke of one selection can resolve
    // differently, as with cells.
    for (const bool stroke : { false, true }) {
        const PaintTarget target = paintTarget(data.get(), selection(), state, stroke);
        const PaintProps paint = data ? commonPaint(data.get(), selection(), state, target) : PaintProps {};
        std::optional<QColor> override;
        // A direct colour belongs to the default paint only. Its chip shows that colour in place
        // of a swatch, made fully opaque.
        if (target.kind == PaintTarget::Kind::defaults) {
            if (const std::optional<core::ColorValue> direct = directColor(state, stroke)) {
                QColor screen = colorEngine()->displayColor(*direct);
                screen.setAlpha(255);
                override = screen;
            }
        }
        QToolButton* button = stroke ? m_strokeButton : m_fillButton;
        // A mixed tint has no value, so the chip is then drawn at 100%.
        setChipIcon(button,
            paintChipIcon(data.get(), colorEngine(), paint.swatch, paint.tint.value_or(kSwatchesSwatchFullTint),
                stroke, kSwatchesPaintIconSize, button->devicePixelRatioF(), override),
            kSwatchesPaintIconSize);
        button->setEnabled(bool(data));
    }
    const bool strokeFocus = strokeHasFocus(state);
    m_fillButton->setChecked(!strokeFocus);
    m_strokeButton->setChecked(strokeFocus);

    // The buttons show where the focused side's paint really goes: cells take their fill
    // themselves, a frame selection with "text" over graphic frames paints the frames.
    const bool textMode = paintTarget(data.get(), selection(), state, strokeFocus).kind == PaintTarget::Kind::text;
    // Without a document both buttons are unchecked and disabled; otherwise exactly one of the two
    // is checked.
    m_containerButton->setChecked(data && !textMode);
    m_textButton->setChecked(data && textMode);
    m_containerButton->setEnabled(bool(data));
    m_textButton->setEnabled(bool(data));
}

// Shows the common tint of the focused side and decides whether it can be changed.
void SwatchesPanel::updateTintField()
{
    const auto data = documentData();
    QObject* state = context().uiState;
    const bool strokeFocus = strokeHasFocus(state);
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeFocus);
    const PaintProps paint = data ? commonPaint(data.get(), selection(), state, target) : PaintProps {};
    // A default paint set to a direct colour has no swatch that could be tinted.
    const bool directDefault = target.kind == PaintTarget::Kind::defaults && directColor(state, strokeFocus);
    // The None swatch has nothing to tint. A mixed selection has an empty swatch, which differs
    // from None, so the field stays usable there.
    const bool tintEnabled = data && target.kind != PaintTarget::Kind::none && !directDefault
        && paint.swatch != std::optional<core::Id>(model::kNoneSwatch);
    // The value is left alone while the user types or drags. Each step applies a tint and may lead
    // back here, and writing the field then would overwrite the input.
    if (!m_tintField->editor() && !isScrubbing()) {
        // An optional value lets the field show that the tints differ. A disabled field shows a
        // plain 100 instead of the last tint.
        if (tintEnabled)
            m_tintField->setOptionalValue(paint.tint);
        else
            m_tintField->setValue(kSwatchesSwatchFullTint);
    }
    m_tintField->setEnabled(tintEnabled);
}

void SwatchesPanel::updateCommands()
{
    const auto data = documentData();
    const bool bound = bool(data);
    const QList<core::Id> selected = selectedSwatchIds(m_list);
    // `user` counts only the selected swatches that are not built in, while `selected` holds every
    // selected row. The commands below need one or the other, or both.
    const qsizetype user = selectedUserSwatches().size();
    for (QAction* action : { m_newColor, m_newGradient, m_selectUnused, m_addUnnamed, m_load, m_save })
        action->setEnabled(bound);
    m_newButton->setEnabled(bound);
    // The check for a document comes first because `*data` is read later in the same condition.
    // Paper is excluded although it has a colour.
    m_newTint->setEnabled(bound && selected.size() == 1 && swatchHasColor(*data, selected.constFirst())
        && selected.constFirst() != model::kPaperSwatch);
    m_duplicate->setEnabled(user > 0);
    m_delete->setEnabled(user > 0);
    m_deleteButton->setEnabled(user > 0);
    // Both counts must be 1: the one selected row has to be a user swatch. One user swatch
    // selected together with a built-in one gives 2 and 1, and the command stays disabled.
    m_options->setEnabled(selected.size() == 1 && user == 1);
}

} // namespace qv::ui
