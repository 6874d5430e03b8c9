#pragma once

// The Pages panel: masters and pages as thumbnails in spreads, its own page or master selection,
// the page and master commands and dialogs, and the drops of its thumbnail view, each one undo step.

#include "core/Id.h"
#include "ui/panels/base/PanelBase.h"

#include <QHash>
#include <QList>
#include <QSet>

class QAction;
class QLabel;
class QToolButton;

namespace qv::model {
struct Master;
struct Section;
} // namespace qv::model

namespace qv::render {
class Thumbnails;
} // namespace qv::render

namespace qv::ui {

class PagesThumbnailView;

/// Where dropped pages land relative to spreads arranged by hand.
enum class PagesDropMode : int {
    Auto = 0, ///< no spread position: derived when spreads are arranged by hand
    NewSpread = 1, ///< beside a spread: the pages form spreads of their own
    IntoSpread = 2, ///< inside a spread after its first page: they join the page before them
    SpreadStart = 3, ///< in front of a spread's first page: they join the page after them
};

/// A master as lists show it: "A-Master", or the name alone without a prefix.
QString masterDisplayName(const model::Master& master);

/// The docked panel "pages" (F12). Its selection of document pages, or of one master, is its own
/// and published as "qv.selectedPages". Thumbnails come from the bound open document's service.
/// GUI thread only; translation context "qv::ui::PagesPanel".
class PagesPanel : public PanelBase
{
    Q_OBJECT

public:
    /// The panel with its actions, view and footer.
    explicit PagesPanel(QObject* parent = nullptr);

    /// The thumbnail view.
    PagesThumbnailView* view() const { return m_view; }

    // ---- selection, read and changed by the view ----

    /// The selected document pages in document order.
    QList<core::Id> selectedPages() const;
    /// The selected pages, else the active document page alone; empty otherwise.
    QList<core::Id> targetPages() const;
    /// The page clicked or selected last, else the active document page; 0 when neither.
    core::Id currentPage() const;
    /// Whether the page is among the selected ones.
    bool isPageSelected(core::Id page) const { return m_selectedPageIds.contains(page); }
    /// The selected master; 0 when none.
    core::Id selectedMaster() const { return m_selectedMaster; }
    /// The "[None]" item is the selected master item.
    bool isNoneMasterSelected() const { return m_noneMasterSelected; }
    /// A click: Ctrl toggles, Shift extends from the anchor, otherwise the page alone.
    void selectPage(core::Id page, Qt::KeyboardModifiers modifiers);
    /// A keyboard move onto `page`; `extend` (Shift) extends from the anchor.
    void selectPageFromKeyboard(core::Id page, bool extend);
    /// Selects a master item; 0 (or an unknown master) selects "[None]".
    void selectMaster(core::Id master);
    /// Selects a master the panel has just made.
    void setSelectedMaster(core::Id master);
    /// Selects exactly the document pages of `pages`; the last becomes anchor and focus.
    void setSelectedPages(const QList<core::Id>& pages);
    /// Makes the page the active page.
    void activatePage(core::Id page);
    /// Makes the master's first page the active page.
    void activateMaster(core::Id master);

    /// Facing pages without shuffling: spreads are arranged by hand.
    bool keepSpreads() const;
    /// The thumbnail height: 44, 68 or 104 pixels.
    int thumbHeight() const;
    /// 0 small, 1 medium, 2 large.
    int thumbSize() const { return m_thumbSize; }
    /// The bound open document's thumbnail service; null when none.
    render::Thumbnails* thumbnails() const;

    // ---- commands ----

    void addPage();
    void duplicateSelection();
    /// The selected master when the masters area has the focus or no page is selected, else the pages.
    void deleteSelection();
    void deletePages();
    void deleteMaster();
    void overrideAllMasterItems();
    void removeOverrides();
    void joinSpread();
    void splitSpread();
    void setAllowShuffle(bool on);
    /// 0 small, 1 medium, 2 large; written to the settings.
    void setThumbnailSize(int size);

    // ---- dialogs ----

    void insertPagesDialog();
    void movePagesDialog();
    void applyMasterDialog();
    void pageSizeDialog();
    void sectionOptionsDialog();
    /// New Master (an id that names no master) or Master Options; true when the document changed.
    bool runMasterDialog(core::Id master);

    // ---- drops ----

    /// Moves the pages to insertion index `index`; true when the document changed.
    bool dropPages(const QList<core::Id>& pages, int index, PagesDropMode mode);
    /// Applies the master (0 none) to the pages.
    bool dropMasterOnPages(core::Id master, const QList<core::Id>& pages);
    /// Inserts one page using the master at insertion index `index`.
    bool dropMasterOnPagesArea(core::Id master, int index, PagesDropMode mode);

    /// Publishes the selection, then enables the actions and footer buttons.
    void updateActions();

protected:
    void documentBound() override;
    void refresh() override;
    void documentChanged(const model::ChangeSet& change) override;
    void selectionChanged() override;

private:
    void addActions();
    void buildUi();
    void pruneSelection();
    void publishSelectedPages();
    /// Runs `edit` on each target page in document order as one step named `label`.
    void editTargetPages(const QString& label, const std::function<void(model::Document&, core::Id)>& edit);
    /// The Delete Master question; false when cancelled, else the replacement in `replacement`.
    bool askDeleteMaster(const model::Master& master, int usingPages, bool hasItems, core::Id* replacement);
    /// Sets the spread breaks around moved or inserted pages after a drop, inside its step.
    void settleSpreadBreaks(model::Document& document, const QList<core::Id>& block, PagesDropMode mode,
        const QSet<core::Id>& innerJoins, const QList<core::Id>& orphans);

    PagesThumbnailView* m_view = nullptr;
    QLabel* m_statusLabel = nullptr;
    QToolButton* m_newMasterButton = nullptr;
    QToolButton* m_newPageButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QHash<QString, QAction*> m_actions;

    QSet<core::Id> m_selectedPageIds;
    core::Id m_anchorPage = core::kNoId;
    core::Id m_focusPage = core::kNoId;
    core::Id m_selectedMaster = core::kNoId;
    bool m_noneMasterSelected = false;
    bool m_masterFocus = false;
    int m_thumbSize = 1;
};

} // namespace qv::ui
