#pragma once

// The Swatches panel: the bound document's swatches in document order. A click colours the fill
// or stroke of the selection (or the defaults for new objects); swatches are made, duplicated,
// deleted with a replacement, reordered by dragging, edited and saved as swatch exchange files.

#include "core/Id.h"
#include "ui/panels/base/PanelBase.h"

#include <QList>

#include <optional>

class QAction;
class QActionGroup;
class QToolButton;

namespace qv::ui {

class SwatchesListWidget;
class ValueField;

/// The panel "swatches" (F5). Every change is a document operation in one undo step.
class SwatchesPanel : public PanelBase
{
    Q_OBJECT

public:
    /// The panel with its widget, bound to nothing until attached.
    explicit SwatchesPanel(QObject* parent = nullptr);

    /// Applies the swatch at 100 % to the fill or stroke target as one step.
    void applySwatch(core::Id swatchId);
    /// Sets the tint of the applied swatch on the focused side.
    void applyTint(double tint);
    /// Asks for a new colour swatch, starting on the one selected colour.
    void newColorSwatch();
    /// Asks for a tint of the one selected colour swatch.
    void newTintSwatch();
    /// Asks for a new gradient from [Paper] to [Black].
    void newGradientSwatch();
    /// Copies the selected user swatches as "%1 copy".
    void duplicateSwatches();
    /// Deletes the selected user swatches, asking for a replacement when one is in use.
    void deleteSwatches();
    /// Swatch Options of `swatchId`.
    void editSwatch(core::Id swatchId);
    /// Moves the dropped user swatches before row `index`, in their order.
    void dropSwatches(const QList<core::Id>& ids, int index);
    /// Selects every user swatch nothing refers to.
    void selectUnused();
    /// Selects the colours named after their values.
    void selectUnnamedColors();
    /// Saves the selected colour swatches (or all) as a swatch exchange file.
    void saveSwatches();
    /// 0 the list, 1 small swatches; kept in the settings.
    void setView(int mode);
    /// Brings buttons, tint field and command states up to date.
    void updateControls();
    /// `name` made unique among the swatch names other than `except`'s; unchanged without a document.
    QString uniqueName(const QString& name, core::Id except) const;

    /// The list of swatches.
    SwatchesListWidget* list() const { return m_list; }

protected:
    void documentBound() override;
    void refresh() override;
    void selectionChanged() override;
    void stateChanged(const QByteArray& key) override;

private:
    void buildUi();
    void buildActions();
    /// Adds `swatch` as one undo step named `label` that also applies it to the focused side of
    /// what is selected (objects, text or cells), as the panels' other "new" commands take the
    /// selection along; then selects the new row, or tells why no swatch was made.
    void addNewSwatch(const QString& label, const model::Swatch& swatch);
    /// -1 no document, 0 nothing, 1 text, 2 cells, 3 objects.
    int currentSelectionKind() const;
    /// The selected rows' swatches that exist and are no built-in ones, in row order.
    QList<core::Id> selectedUserSwatches() const;
    void updatePaintButtons();
    void updateTintField();
    void updateCommands();

    SwatchesListWidget* m_list = nullptr;
    QToolButton* m_fillButton = nullptr;
    QToolButton* m_strokeButton = nullptr;
    QToolButton* m_containerButton = nullptr;
    QToolButton* m_textButton = nullptr;
    ValueField* m_tintField = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QAction* m_newColor = nullptr;
    QAction* m_newTint = nullptr;
    QAction* m_newGradient = nullptr;
    QAction* m_duplicate = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_options = nullptr;
    QAction* m_selectUnused = nullptr;
    QAction* m_addUnnamed = nullptr;
    QAction* m_load = nullptr;
    QAction* m_save = nullptr;
    QAction* m_viewList = nullptr;
    QAction* m_viewSmall = nullptr;
    const model::Document* m_lastDocument = nullptr; ///< compared, never dereferenced
    quint64 m_lastSwatchRevision = 0;
    bool m_listBuilt = false;
    bool m_syncPending = true;
    std::optional<core::Id> m_shownSwatch;
    int m_selectionKind = -1;
};

} // namespace qv::ui
