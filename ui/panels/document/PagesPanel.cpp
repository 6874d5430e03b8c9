/*
 * Runs a panel of page and master thumbnails and turns its menu entries and buttons into named
 * document transactions. The selection is held as ids, with an anchor for ranges, a focus page, a
 * selected master and a flag telling whether commands go to the master; positions are looked up in
 * the current document data when needed. Changes to pages, masters or settings go through refresh,
 * which drops ids that are gone before it lays out the view again. Selection changes end in
 * updateActions, which publishes the selected pages and then sets the state of the actions and
 * buttons.
 */
#include "ui/panels/document/PagesPanel.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/thumbnails/Thumbnails.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/document/PanelBody.h"
#include "ui/panels/document/PagesThumbnailView.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace qv::ui {

namespace {

using core::Id;

constexpr QSize kPagesMinimumSize(160, 140);
const QString kThumbnailSizeKey = QStringLiteral("panels/pages/thumbnailSize");
/// The thumbnail heights and their setting words, small to large.
constexpr std::array<int, 3> kThumbHeights { 44, 68, 104 };
// Index into both arrays, used when the size in force is out of range and as the default for the
// preference.
constexpr int kMediumThumbnails = 1;
// The preference stores the word and the panel stores its index, so both arrays must keep the same
// order: "large" is found at index 2, which gives a height of 104.
const std::array<QString, 3> kThumbSizeWords { QStringLiteral("small"), QStringLiteral("medium"),
    QStringLiteral("large") };

/// Whether any page of `pages` holds objects.
bool anyPageHoldsObjects(const model::DocumentData& data, const QList<Id>& pages)
{
    return std::any_of(pages.cbegin(), pages.cend(), [&data](Id page) { return !data.objectsOnPage(page).isEmpty(); });
}

} // namespace

QString masterDisplayName(const model::Master& master)
{
    // Prefix "A" and name "Master" give "A-Master"; without a prefix the name stands alone, with
    // no leading dash.
    return master.prefix.isEmpty() ? master.name : master.prefix + QLatin1Char('-') + master.name;
}

PagesPanel::PagesPanel(QObject* parent)
    : PanelBase(QStringLiteral("pages"), tr("Pages"), QKeySequence(Qt::Key_F12), parent, Qt::RightDockWidgetArea)
{
    // The order matters: buildUi looks up the addPage action for a tooltip, and updateActions
    // dereferences the actions as well as the footer buttons.
    addActions();
    buildUi();
    updateActions();
}

void PagesPanel::addActions()
{
    // Made apart from the table below, whose entries have no place for a shortcut.
    QAction* addPageAction = createAction(QStringLiteral("addPage"), tr("Add Page"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(addPageAction, &QAction::triggered, this, &PagesPanel::addPage);
    flyoutMenu()->addAction(addPageAction);
    m_actions.insert(QStringLiteral("addPage"), addPageAction);

    // The panel menu after Add Page; an empty key is a separator.
    const struct
    {
        const char* key;
        const char* text;
        // Left empty for allowShuffle, whose handler needs the new checked state and is connected
        // after the loop.
        std::function<void()> run;
    } entries[] = {
        { "insertPages", QT_TR_NOOP("Insert Pages..."), [this] { insertPagesDialog(); } },
        { "movePages", QT_TR_NOOP("Move Pages..."), [this] { movePagesDialog(); } },
        { "duplicate", QT_TR_NOOP("Duplicate"), [this] { duplicateSelection(); } },
        { "delete", QT_TR_NOOP("Delete"), [this] { deleteSelection(); } },
        { nullptr, nullptr, {} },
        { "newMaster", QT_TR_NOOP("New Master..."), [this] { runMasterDialog(core::kNoId); } },
        { "masterOptions", QT_TR_NOOP("Master Options..."),
            [this] {
                // The dialog opened with kNoId is the one for a new master, so without this test
                // the options entry would offer to create one when none is selected.
                if (m_selectedMaster != core::kNoId)
                    runMasterDialog(m_selectedMaster);
            } },
        { "deleteMaster", QT_TR_NOOP("Delete Master"), [this] { deleteMaster(); } },
        { "applyMaster", QT_TR_NOOP("Apply Master to Pages..."), [this] { applyMasterDialog(); } },
        { nullptr, nullptr, {} },
        { "overrideAll", QT_TR_NOOP("Override All Master Items"), [this] { overrideAllMasterItems(); } },
        { "removeOverrides", QT_TR_NOOP("Remove All Local Overrides"), [this] { removeOverrides(); } },
        { nullptr, nullptr, {} },
        { "pageSize", QT_TR_NOOP("Page Size..."), [this] { pageSizeDialog(); } },
        { "section", QT_TR_NOOP("Numbering && Section Options..."), [this] { sectionOptionsDialog(); } },
        { "allowShuffle", QT_TR_NOOP("Allow Document Pages to Shuffle"), {} },
        { "joinSpread", QT_TR_NOOP("Join Spread of Previous Page"), [this] { joinSpread(); } },
        { "splitSpread", QT_TR_NOOP("Start New Spread"), [this] { splitSpread(); } },
        { nullptr, nullptr, {} },
        { "thumbnailsSmall", QT_TR_NOOP("Small Thumbnails"), [this] { setThumbnailSize(0); } },
        { "thumbnailsMedium", QT_TR_NOOP("Medium Thumbnails"), [this] { setThumbnailSize(1); } },
        { "thumbnailsLarge", QT_TR_NOOP("Large Thumbnails"), [this] { setThumbnailSize(2); } },
    };
    for (const auto& entry : entries) {
        if (!entry.key) {
            addFlyoutSeparator();
            continue;
        }
        // The key names the flyout action and is also how updateActions finds it, so a key changed
        // here must be changed there too. The text was only marked for translation in the table
        // and is translated on the next line.
        const QString key = QLatin1StringView(entry.key);
        m_actions.insert(key, addFlyoutAction(key, tr(entry.text), entry.run));
    }
    QAction* shuffle = m_actions.value(QStringLiteral("allowShuffle"));
    shuffle->setCheckable(true);
    // The triggered signal comes from a user's choice and not from setChecked, so updateActions
    // can set the check mark from the document without starting another edit.
    connect(shuffle, &QAction::triggered, this, [this](bool checked) { setAllowShuffle(checked); });
    auto* sizes = new QActionGroup(this);
    sizes->setExclusive(true);
    for (const char* key : { "thumbnailsSmall", "thumbnailsMedium", "thumbnailsLarge" }) {
        QAction* action = m_actions.value(QLatin1StringView(key));
        action->setCheckable(true);
        sizes->addAction(action);
    }
    // The same action objects go into the Layout menu, so enabling or disabling one in
    // updateActions affects both places.
    for (const char* key : { "addPage", "insertPages", "movePages", "duplicate", "delete", "applyMaster", "pageSize",
             "section" })
        placeInMenu(QStringLiteral("Layout"), QStringLiteral("Pages"), m_actions.value(QLatin1StringView(key)));
}

void PagesPanel::buildUi()
{
    const PanelBody body = makePanelBody(kPagesMinimumSize, QStringLiteral("pagesStatus"), [this](QWidget* root) {
        m_view = new PagesThumbnailView(this, root);
        return m_view;
    });
    QWidget* root = body.root;
    QHBoxLayout* footer = body.footer;
    m_statusLabel = body.status;
    m_newMasterButton
        = makePanelToolButton(QStringLiteral("master-page"), tr("New master"), QStringLiteral("pagesNewMaster"), root);
    connect(m_newMasterButton, &QToolButton::clicked, this, [this] { runMasterDialog(core::kNoId); });
    footer->addWidget(m_newMasterButton);
    m_newPageButton = makePanelToolButton(QStringLiteral("plus"), tr("Add page"), QStringLiteral("pagesNewPage"), root);
    connect(m_newPageButton, &QToolButton::clicked, this, &PagesPanel::addPage);
    bindActionToolTip(m_newPageButton, m_actions.value(QStringLiteral("addPage")), tr("Add page"));
    footer->addWidget(m_newPageButton);
    m_deleteButton = makePanelToolButton(
        QStringLiteral("trash"), tr("Delete the selected pages or master"), QStringLiteral("pagesDelete"), root);
    connect(m_deleteButton, &QToolButton::clicked, this, &PagesPanel::deleteSelection);
    footer->addWidget(m_deleteButton);
    footer->addWidget(createFlyoutButton(root));
    setWidget(root);
}

// ---- selection ----

QList<Id> PagesPanel::selectedPages() const
{
    // The ids sit in an unordered set, so they are paired with their positions and sorted: pages
    // picked at 4, 0 and 2 come back as 0, 2, 4. Ids no longer in the document are left out.
    QList<Id> pages;
    const auto data = documentData();
    if (!data)
        return pages;
    QList<std::pair<int, Id>> indexed;
    for (const Id id : m_selectedPageIds) {
        const int index = data->pageIndex(id);
        if (index >= 0)
            indexed.append({ index, id });
    }
    std::sort(indexed.begin(), indexed.end());
    for (const auto& [index, id] : std::as_const(indexed))
        pages.append(id);
    return pages;
}

QList<Id> PagesPanel::targetPages() const
{
    // Falls back to the active page when nothing is selected, but only if that page is in the
    // document's page list. With any other active page the result is empty, and commands built on
    // it do nothing.
    QList<Id> pages = selectedPages();
    const auto data = documentData();
    if (pages.isEmpty() && data && selection() && data->pageIndex(selection()->activePage()) >= 0)
        pages.append(selection()->activePage());
    return pages;
}

Id PagesPanel::currentPage() const
{
    const auto data = documentData();
    if (!data)
        return core::kNoId;
    // The focus page comes first, then the active page; either counts only while it has a position
    // in the document.
    if (data->pageIndex(m_focusPage) >= 0)
        return m_focusPage;
    if (selection() && data->pageIndex(selection()->activePage()) >= 0)
        return selection()->activePage();
    return core::kNoId;
}

void PagesPanel::selectPage(Id page, Qt::KeyboardModifiers modifiers)
{
    const auto data = documentData();
    if (!data || data->pageIndex(page) < 0)
        return;
    // Only the focus leaves the masters; the selected master stays selected, and commands go back
    // to it once no page is selected.
    m_masterFocus = false;
    if (modifiers & Qt::ControlModifier) {
        // QSet::remove tells whether the page was in the set, which makes this a toggle.
        if (!m_selectedPageIds.remove(page))
            m_selectedPageIds.insert(page);
        // The anchor moves here even when the click took the page out of the selection, so a
        // following Shift click starts its range at this page.
        m_anchorPage = page;
    } else if ((modifiers & Qt::ShiftModifier) && data->pageIndex(m_anchorPage) >= 0) {
        // The range replaces the selection and leaves the anchor alone, so later Shift clicks turn
        // around the same page. With the anchor at 2, a click on 5 selects 2 to 5 and a click on 0
        // then selects 0 to 2.
        const int from = data->pageIndex(m_anchorPage);
        const int to = data->pageIndex(page);
        m_selectedPageIds.clear();
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            m_selectedPageIds.insert(data->pages.at(i).id);
    } else {
        // A Shift click without a valid anchor also ends here, and its page becomes the anchor for
        // the next one.
        m_selectedPageIds = { page };
        m_anchorPage = page;
    }
    m_focusPage = page;
    m_view->viewport()->update();
    updateActions();
}

void PagesPanel::selectPageFromKeyboard(Id page, bool extend)
{
    const auto data = documentData();
    if (!data || data->pageIndex(page) < 0)
        return;
    if (!extend) {
        selectPage(page, Qt::NoModifier);
        return;
    }
    // The first extension may come before any page was clicked, so the current page serves as the
    // anchor. If there is none either, the page is selected on its own.
    if (data->pageIndex(m_anchorPage) < 0)
        m_anchorPage = currentPage();
    selectPage(page, m_anchorPage != core::kNoId ? Qt::ShiftModifier : Qt::NoModifier);
}

void PagesPanel::selectMaster(Id master)
{
    const auto data = documentData();
    // An id without a master record sets m_noneMasterSelected instead of a master. The focus goes
    // to the masters in both cases.
    const bool exists = data && data->master(master);
    m_selectedMaster = exists ? master : core::kNoId;
    m_noneMasterSelected = !exists;
    m_masterFocus = true;
    m_view->viewport()->update();
    updateActions();
}

void PagesPanel::setSelectedMaster(Id master)
{
    const auto data = documentData();
    // Unlike selectMaster, an unknown id here clears the master selection altogether and takes the
    // focus off the masters.
    m_selectedMaster = data && data->master(master) ? master : core::kNoId;
    m_noneMasterSelected = false;
    m_masterFocus = m_selectedMaster != core::kNoId;
    m_view->viewport()->update();
    updateActions();
}

void PagesPanel::setSelectedPages(const QList<Id>& pages)
{
    // Read at the time of the call, so after an insertion or move this has to run once the
    // transaction is done; ids the data does not know yet would be dropped.
    const auto data = documentData();
    m_selectedPageIds.clear();
    for (const Id id : pages) {
        if (data && data->pageIndex(id) >= 0)
            m_selectedPageIds.insert(id);
    }
    if (!m_selectedPageIds.isEmpty()) {
        // The list has a last entry here, because at least one of its ids went into the set.
        m_anchorPage = m_focusPage = pages.constLast();
        m_masterFocus = false;
    } else {
        m_anchorPage = m_focusPage = core::kNoId;
    }
    m_view->viewport()->update();
    updateActions();
}

void PagesPanel::pruneSelection()
{
    const auto data = documentData();
    if (!data) {
        m_selectedPageIds.clear();
        m_anchorPage = core::kNoId;
        m_noneMasterSelected = false;
        m_selectedMaster = core::kNoId;
        return;
    }
    // Ids outlive the pages they name, for example after a deletion, so each one is checked
    // against the current data.
    m_selectedPageIds.removeIf([&data](Id id) { return data->pageIndex(id) < 0; });
    if (data->pageIndex(m_anchorPage) < 0)
        m_anchorPage = core::kNoId;
    if (data->pageIndex(m_focusPage) < 0)
        m_focusPage = core::kNoId;
    if (!data->master(m_selectedMaster))
        m_selectedMaster = core::kNoId;
}

void PagesPanel::activatePage(Id page)
{
    // The qualifier is needed: inside the class the plain name would find this method and call it
    // again without end.
    ui::activatePage(selection(), page);
    m_view->viewport()->update();
}

void PagesPanel::activateMaster(Id master)
{
    const auto data = documentData();
    // A master is made active through its first page. One that has no pages, or no record, leaves
    // the active page as it is.
    const model::Master* record = data ? data->master(master) : nullptr;
    if (record && !record->pages.isEmpty())
        ui::activatePage(selection(), record->pages.constFirst().id);
    m_view->viewport()->update();
}

bool PagesPanel::keepSpreads() const
{
    const auto data = documentData();
    // Breaks are set by hand only with facing pages on and shuffling off. The drop code and the
    // join and split commands depend on this test before they touch any break.
    return data && document() && data->settings.facingPages && !data->settings.allowShuffle;
}

int PagesPanel::thumbHeight() const
{
    // An index outside the table gives the medium height, 68.
    return m_thumbSize >= 0 && m_thumbSize < int(kThumbHeights.size()) ? kThumbHeights.at(size_t(m_thumbSize))
                                                                      : kThumbHeights.at(kMediumThumbnails);
}

render::Thumbnails* PagesPanel::thumbnails() const
{
    return boundDocument() ? boundDocument()->thumbnails() : nullptr;
}

void PagesPanel::publishSelectedPages()
{
    QList<Id> pages = selectedPages();
    const auto data = documentData();
    // Without selected pages the pages of the selected master are published in their place, so the
    // property can hold ids that are not in the document's page list.
    if (pages.isEmpty() && data) {
        if (const model::Master* master = data->master(m_selectedMaster)) {
            for (const model::Page& page : master->pages)
                pages.append(page.id);
        }
    }
    // Stays an invalid QVariant when there is nothing to publish, which differs from an empty
    // list.
    QVariant value;
    if (!pages.isEmpty()) {
        QVariantList ids;
        for (const Id id : std::as_const(pages))
            ids.append(QVariant::fromValue<quint64>(id));
        value = ids;
    }
    setStateProperty(context().uiState, "qv.selectedPages", value);
}

void PagesPanel::updateActions()
{
    // Comes first so that the published ids are renewed with every update of the actions,
    // whichever change caused it.
    publishSelectedPages();
    const auto data = documentData();
    const bool hasData = bool(data);
    const QList<Id> selected = selectedPages();
    const bool targets = hasData && !targetPages().isEmpty();
    const int pageCount = hasData ? int(data->pages.size()) : 0;
    const bool hasMaster = hasData && m_selectedMaster != core::kNoId;
    // Follows the choice made in deleteSelection between master and pages, and keeps at least one
    // page: of 3 pages, 2 may be deleted but not 3. With no page selected it depends on the master
    // alone.
    const bool canDelete
        = (m_masterFocus && hasMaster) || (selected.isEmpty() ? hasMaster : selected.size() < pageCount);
    // Every key must have been inserted by addActions, because value() returns null for an unknown
    // one and the result is dereferenced in the loop.
    const QList<std::pair<const char*, bool>> states {
        { "addPage", hasData },
        { "insertPages", hasData },
        { "newMaster", hasData },
        { "applyMaster", hasData },
        { "movePages", hasData && pageCount >= 2 },
        { "duplicate", hasMaster || !selected.isEmpty() },
        { "delete", canDelete },
        { "masterOptions", hasMaster },
        { "deleteMaster", hasMaster },
        { "overrideAll", targets },
        { "removeOverrides", targets },
        { "pageSize", targets },
        { "section", targets },
        { "joinSpread", targets && keepSpreads() },
        { "splitSpread", targets && keepSpreads() },
        { "allowShuffle", hasData },
        { "thumbnailsSmall", true },
        { "thumbnailsMedium", true },
        { "thumbnailsLarge", true },
    };
    for (const auto& [key, enabled] : states)
        m_actions.value(QLatin1StringView(key))->setEnabled(enabled);
    m_actions.value(QStringLiteral("allowShuffle"))->setChecked(hasData && data->settings.allowShuffle);
    m_actions.value(QStringLiteral("thumbnailsSmall"))->setChecked(m_thumbSize == 0);
    m_actions.value(QStringLiteral("thumbnailsMedium"))->setChecked(m_thumbSize == 1);
    m_actions.value(QStringLiteral("thumbnailsLarge"))->setChecked(m_thumbSize == 2);
    m_newPageButton->setEnabled(hasData);
    m_newMasterButton->setEnabled(hasData);
    m_deleteButton->setEnabled(canDelete);
}

// ---- binding ----

void PagesPanel::documentBound()
{
    // Ids from the previous document mean nothing in the next one, so they are dropped before
    // anything can look them up.
    m_selectedPageIds.clear();
    m_anchorPage = m_focusPage = m_selectedMaster = core::kNoId;
    m_noneMasterSelected = m_masterFocus = false;
    if (services::Preferences* prefs = preferences()) {
        const QString word = prefs->value(kThumbnailSizeKey, kThumbSizeWords.at(kMediumThumbnails)).toString();
        // A stored word that is not in the list leaves the current size as it was.
        const auto found = std::find(kThumbSizeWords.cbegin(), kThumbSizeWords.cend(), word);
        if (found != kThumbSizeWords.cend())
            m_thumbSize = int(found - kThumbSizeWords.cbegin());
    }
    // The selection reset and the thumbnail size apply without a document too; only the
    // connections below need one.
    if (!boundDocument())
        return;
    if (render::Thumbnails* service = thumbnails())
        documentConnections().append(
            connect(service, &render::Thumbnails::thumbnailReady, m_view, &PagesThumbnailView::thumbnailArrived));
    if (services::LayoutService* layout = layoutService())
        documentConnections().append(
            connect(layout, &services::LayoutService::layoutChanged, m_view, &PagesThumbnailView::contentChanged));
    // With no page selected the active page is the target of the page commands, so a change of
    // active page can enable or disable them.
    if (model::Selection* sel = selection())
        documentConnections().append(connect(sel, &model::Selection::activePageChanged, this, [this](Id page) {
            m_view->ensurePageVisible(page);
            m_view->viewport()->update();
            updateActions();
        }));
}

void PagesPanel::refresh()
{
    // Pruning has to come before the layout and the action update, so that neither works with the
    // id of a deleted page or master.
    pruneSelection();
    const auto data = documentData();
    m_view->setEnabled(bool(data));
    m_view->relayout();
    const QString status = data ? tr("%1 in %2").arg(pluralText(quint64(data->pages.size()), tr("%1 page"), tr("%1 pages")),
                                      pluralText(quint64(data->spreadCount()), tr("%1 spread"), tr("%1 spreads")))
                                : QString();
    if (m_statusLabel->text() != status)
        m_statusLabel->setText(status);
    updateActions();
}

void PagesPanel::documentChanged(const model::ChangeSet& change)
{
    // These changes can alter the thumbnails' number, order or grouping, or the ids the selection
    // holds. Any other change leaves the layout standing and only tells the view that its content
    // is different.
    if (change.settings || change.pages || change.masters || change.kind == model::ChangeSet::reset) {
        refresh();
        return;
    }
    m_view->contentChanged();
    updateActions();
}

void PagesPanel::selectionChanged()
{
    updateActions();
}

// ---- commands ----

void PagesPanel::addPage()
{
    const auto data = documentData();
    model::Selection* sel = selection();
    if (!data || !document() || !sel)
        return;
    const int active = data->pageIndex(sel->activePage());
    // The new page goes right after the active one and takes over its master. If the active page
    // is not in the page list, the index is -1 and the selection's active master is used.
    const int at = active >= 0 ? active + 1 : -1;
    const Id master = active >= 0 ? data->pages.at(active).master : sel->activeMaster();
    QList<Id> added;
    editInTransaction(tr("Add Page"), [&](model::Document& doc) { added = doc.insertPages(at, 1, master); });
    // The list is filled only inside the edit, so an empty one means that no page was inserted and
    // the selection must stay.
    if (added.isEmpty())
        return;
    ui::activatePage(sel, added.constFirst());
    setSelectedPages(added);
}

void PagesPanel::duplicateSelection()
{
    if (!document())
        return;
    const QList<Id> pages = selectedPages();
    // The same rule as in deleteSelection: the master is meant when the masters have the focus or
    // when no page is selected.
    if (m_selectedMaster != core::kNoId && (pages.isEmpty() || m_masterFocus)) {
        Id copy = core::kNoId;
        // Copied before the edit, since a document change can lead to refresh, which may reset
        // m_selectedMaster.
        const Id master = m_selectedMaster;
        editInTransaction(tr("Duplicate Master"), [&](model::Document& doc) { copy = doc.duplicateMaster(master); });
        if (copy != core::kNoId)
            setSelectedMaster(copy);
        return;
    }
    if (pages.isEmpty())
        return;
    QList<Id> copies;
    editInTransaction(pages.size() == 1 ? tr("Duplicate Page") : tr("Duplicate Pages"),
        [&](model::Document& doc) { copies = doc.duplicatePages(pages); });
    if (!copies.isEmpty())
        setSelectedPages(copies);
}

void PagesPanel::deleteSelection()
{
    if (!document())
        return;
    if (m_selectedMaster != core::kNoId && (m_masterFocus || selectedPages().isEmpty()))
        deleteMaster();
    else
        deletePages();
}

void PagesPanel::deletePages()
{
    const auto data = documentData();
    const QList<Id> pages = selectedPages();
    if (!data || pages.isEmpty())
        return;
    // The delete action is disabled in this case as well, but the limit is checked here again,
    // before any question is asked.
    if (pages.size() >= data->pages.size()) {
        showMessage(dialogParent(), tr("Delete Pages"), tr("A document needs at least one page."), QString());
        return;
    }
    // Empty pages are deleted without a question.
    if (anyPageHoldsObjects(*data, pages)) {
        const QString question = pages.size() == 1
            ? tr("The page has objects on it. Delete the page and its objects?")
            : tr("The selected pages have objects on them. Delete %1 pages and their objects?").arg(pages.size());
        // The result is the position of the chosen button, so 0 is Delete and any other value
        // leaves the pages alone.
        if (messageDialog(dialogParent(), tr("Delete Pages"), question, { tr("Delete"), tr("Cancel") }, QString()) != 0)
            return;
    }
    editInTransaction(pages.size() == 1 ? tr("Delete Page") : tr("Delete Pages"),
        [&pages](model::Document& doc) { doc.deletePages(pages); });
}

void PagesPanel::deleteMaster()
{
    const auto data = documentData();
    const model::Master* master = data ? data->master(m_selectedMaster) : nullptr;
    if (!master)
        return;
    // Three things make a deletion worth asking about: document pages that use the master, objects
    // on its own pages, and other masters based on it.
    const int usingPages = int(std::count_if(
        data->pages.cbegin(), data->pages.cend(), [master](const model::Page& page) { return page.master == master->id; }));
    bool hasItems = false;
    for (const model::Page& page : master->pages)
        hasItems = hasItems || !data->objectsOnPage(page.id).isEmpty();
    const bool isBase = std::any_of(data->masters.cbegin(), data->masters.cend(),
        [master](const model::Master& other) { return other.basedOn == master->id; });
    // Stays kNoId when no question is needed; otherwise the dialog gets its address and can fill
    // in the master to use instead.
    Id replacement = core::kNoId;
    if ((usingPages > 0 || hasItems || isBase) && !askDeleteMaster(*master, usingPages, hasItems, &replacement))
        return;
    const Id id = master->id;
    // Carried out of the transaction so that the message box opens after the edit has ended and
    // not in the middle of it.
    QString refusal;
    editInTransaction(tr("Delete Master"), [&](model::Document& doc) {
        if (!doc.deleteMaster(id, replacement))
            refusal = doc.lastError();
    });
    if (!refusal.isEmpty())
        showMessage(dialogParent(), tr("Delete Master"), refusal, QString());
}

void PagesPanel::editTargetPages(const QString& label, const std::function<void(model::Document&, Id)>& edit)
{
    // The pages are collected before the edit starts, so the loop runs over a fixed list even if
    // the edits change the selection. All of them share one transaction.
    const QList<Id> pages = targetPages();
    if (pages.isEmpty())
        return;
    editInTransaction(label, [&](model::Document& doc) {
        for (const Id page : pages)
            edit(doc, page);
    });
}

void PagesPanel::overrideAllMasterItems()
{
    editTargetPages(tr("Override All Master Items"), [](model::Document& doc, Id page) { doc.overrideAllMasterItems(page); });
}

void PagesPanel::removeOverrides()
{
    editTargetPages(tr("Remove All Local Overrides"), [](model::Document& doc, Id page) { doc.removeAllOverrides(page); });
}

void PagesPanel::joinSpread()
{
    const QList<Id> pages = targetPages();
    // Breaks mean something only while spreads are kept by hand, so the test is repeated here and
    // does not rest on the action being disabled.
    if (pages.isEmpty() || !keepSpreads())
        return;
    editInTransaction(tr("Join Spread"), [&pages](model::Document& doc) { doc.setSpreadBreak(pages, true); });
}

void PagesPanel::splitSpread()
{
    const QList<Id> pages = targetPages();
    if (pages.isEmpty() || !keepSpreads())
        return;
    // False clears the join with the previous page, the reverse of joinSpread, so with several
    // target pages each one starts its own spread.
    editInTransaction(tr("Start New Spread"), [&pages](model::Document& doc) { doc.setSpreadBreak(pages, false); });
}

void PagesPanel::setAllowShuffle(bool on)
{
    const auto data = documentData();
    if (data && data->settings.allowShuffle != on) {
        // The settings are handed back as a whole, so the change is made on a copy that keeps the
        // other values.
        model::DocumentSettings settings = data->settings;
        settings.allowShuffle = on;
        editInTransaction(
            tr("Allow Document Pages to Shuffle"), [&settings](model::Document& doc) { doc.setDocumentSettings(settings); });
    }
    // Runs without an edit too: a checkable action flips its own mark when clicked, and this sets
    // the mark back to what the document holds.
    updateActions();
}

void PagesPanel::setThumbnailSize(int size)
{
    // An index outside the table or equal to the current size changes nothing and writes no
    // preference.
    if (size >= 0 && size < int(kThumbHeights.size()) && size != m_thumbSize) {
        m_thumbSize = size;
        // Without preferences the new size still applies to the panel; it is just not stored.
        if (services::Preferences* prefs = preferences())
            prefs->setValue(kThumbnailSizeKey, kThumbSizeWords.at(size_t(size)));
        m_view->relayout();
    }
    updateActions();
}

} // namespace qv::ui
