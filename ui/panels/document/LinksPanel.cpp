/*
 * Builds the panel that lists a document's links from the link service, shows the details of one
 * of them and runs the link commands. Each link is one row found by its frame id, and hidden data
 * roles on the row hold its sort keys and the text it was last drawn from, so a rebuild fills just
 * the rows that differ. Updates arrive through the service's linksChanged signal or
 * documentChanged, and m_builtRevision keeps one revision from being handled twice. While
 * m_updating is set, the list's selection signals are ignored, so code that alters rows clears the
 * flag and refreshes the details itself. Commands read the selected rows, ask their questions
 * first and then call the service, mostly inside one transaction through runOnEach.
 */
#include "ui/panels/document/LinksPanel.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/document/InfoTexts.h"
#include "ui/widgets/containers/ElidedLabel.h"
#include "ui/widgets/containers/PanelSection.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qv::ui {

using core::Id;
using services::LinkInfo;

namespace {

// These roles are all stored on column 0, whichever column they help to sort.
constexpr int kIdRole = Qt::UserRole;
constexpr int kStatusKeyRole = Qt::UserRole + 1;
constexpr int kPageKeyRole = Qt::UserRole + 2;
/// What the row shows, so that a row is drawn again only when that changed.
constexpr int kShownRole = Qt::UserRole + 3;
/// The page key of frames on the pasteboard or a master: after every page.
constexpr int kOffPageKey = 1000000;
// Column 0 holds the name and is the one that stretches; these two keep fixed widths.
constexpr int kStatusColumn = 1;
constexpr int kPageColumn = 2;
constexpr int kStatusColumnWidth = 30;
constexpr int kPageColumnWidth = 52;
constexpr int kInfoCaptionWidth = 84;
/// Scales closer than this show as one number.
constexpr double kSameScale = 0.05;
constexpr QChar kLinksTimesSign(0x00D7);
const QString kSearchSubfoldersKey = QStringLiteral("panels/links/searchSubfolders");

/// The sort rank of a status: missing links first, then modified, embedded and ok ones.
int statusOrder(int status)
{
    // The rank is separate from the status value, so the sort order does not depend on how the
    // service numbers its statuses.
    switch (status) {
    case services::kLinkMissing: return 0;
    case services::kLinkModified: return 1;
    case services::kLinkEmbedded: return 2;
    default: return 3;
    }
}

// A null row gives 0, so the list's current item can be passed without a check.
Id rowId(const QTreeWidgetItem* row)
{
    return row ? row->data(0, kIdRole).toULongLong() : Id(0);
}

/// A row that sorts by status or page with ties broken by name (ignoring case), then frame id.
class LinksRowItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ~LinksRowItem() override = default;

    // QTreeWidget calls this for each sort. A descending order swaps the operands, so the
    // tie-breakers are reversed along with the main key.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item that is in no tree has no sort column and compares by name.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == kStatusColumn) {
            // The low byte is the rank from statusOrder; fillRow packs the status itself above it,
            // and the mask drops that part.
            const int a = data(0, kStatusKeyRole).toInt() & 0xFF;
            const int b = other.data(0, kStatusKeyRole).toInt() & 0xFF;
            if (a != b)
                return a < b;
        } else if (column == kPageColumn) {
            const int a = data(0, kPageKeyRole).toInt();
            const int b = other.data(0, kPageKeyRole).toInt();
            if (a != b)
                return a < b;
        }
        const int byName = QString::compare(text(0), other.text(0), Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        // Two frames can show the same image and so share a name; the id gives them a fixed order,
        // so they do not swap places between sorts.
        return rowId(this) < rowId(&other);
    }
};

QString statusText(int status)
{
    switch (status) {
    case services::kLinkModified: return LinksPanel::tr("Modified");
    case services::kLinkMissing: return LinksPanel::tr("Missing");
    case services::kLinkEmbedded: return LinksPanel::tr("Embedded");
    default: return LinksPanel::tr("OK");
    }
}

/// The status a link's row and info show: for a missing link with something else at its path,
/// what is there.
QString statusText(const LinkInfo& link)
{
    // Only a missing link can carry this text. A missing link with nothing at its path falls
    // through to the plain "Missing".
    if (link.status == services::kLinkMissing && !link.notAFile.isEmpty())
        return LinksPanel::tr("Not a file: %1").arg(link.notAFile);
    return statusText(link.status);
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? emDashText() : text;
}

QString scaleText(double x, double y)
{
    // Scales of 50 and 75 show both numbers. 100 and 100.04 differ by 0.04, which is within the
    // limit, so only the first is shown.
    if (std::abs(x - y) > kSameScale)
        return QStringLiteral("%1% %2 %3%").arg(numberText(x, 1), kLinksTimesSign, numberText(y, 1));
    return QStringLiteral("%1%").arg(numberText(x, 1));
}

/// The info rows: key, title, elide mode of the value.
struct InfoRow
{
    // The key ties three places together: the entry in infoValues, the label in m_infoLabels and
    // the end of the label's object name. A key without an entry in infoValues would show a dash
    // for good.
    const char* key;
    // Marked for translation in the table and translated by tr() when the label is made, since a
    // constexpr table cannot hold translated text.
    const char* title;
    // Names and paths lose their middle, so that the start and the file's ending stay readable;
    // other values lose their end.
    Qt::TextElideMode elide;
};
constexpr InfoRow kInfoRows[] = {
    { "Name", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Name"), Qt::ElideMiddle },
    { "Status", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Status"), Qt::ElideRight },
    { "Page", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Page"), Qt::ElideRight },
    { "Path", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Path"), Qt::ElideMiddle },
    { "Size", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Size"), Qt::ElideRight },
    { "Modified", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Modified"), Qt::ElideRight },
    { "Format", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Format"), Qt::ElideRight },
    { "ColorSpace", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Color Space"), Qt::ElideRight },
    { "BitDepth", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Bit Depth"), Qt::ElideRight },
    { "Alpha", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Alpha"), Qt::ElideRight },
    { "Icc", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "ICC Profile"), Qt::ElideRight },
    { "Dimensions", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Dimensions"), Qt::ElideRight },
    { "ActualPpi", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Actual PPI"), Qt::ElideRight },
    { "EffectivePpi", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Effective PPI"), Qt::ElideRight },
    { "Scale", QT_TRANSLATE_NOOP("qv::ui::LinksPanel", "Scale"), Qt::ElideRight },
};

/// The value of each info row for a link.
QHash<QString, QString> infoValues(const LinkInfo& link)
{
    QHash<QString, QString> values;
    // Without image info the fields read from the image show a dash, not "No" or "None", which
    // would claim something about the file.
    const bool info = link.hasImageInfo;
    values[QStringLiteral("Name")] = orDash(link.name);
    values[QStringLiteral("Status")] = statusText(link);
    values[QStringLiteral("Page")] = orDash(link.pageName);
    values[QStringLiteral("Path")] = orDash(QDir::toNativeSeparators(link.path));
    // A negative size means that none is known; an empty file with size 0 still shows its size.
    values[QStringLiteral("Size")] = link.fileSize < 0 ? emDashText() : formatByteSize(link.fileSize);
    values[QStringLiteral("Modified")] = link.modified.isValid()
        ? QLocale().toString(link.modified.toLocalTime(), QLocale::ShortFormat)
        : emDashText();
    values[QStringLiteral("Format")] = info ? orDash(link.format) : emDashText();
    values[QStringLiteral("ColorSpace")] = info ? orDash(link.colorSpace) : emDashText();
    // Vector images have no bits per channel to show, so they get a dash even when a depth is set.
    values[QStringLiteral("BitDepth")] = info && link.bitDepth >= 1 && !link.vector
        ? LinksPanel::tr("%1 bits per channel").arg(link.bitDepth)
        : emDashText();
    values[QStringLiteral("Alpha")] = info ? (link.hasAlpha ? LinksPanel::tr("Yes") : LinksPanel::tr("No")) : emDashText();
    values[QStringLiteral("Icc")] = info ? (link.iccProfile.isEmpty() ? LinksPanel::tr("None") : link.iccProfile)
                                         : emDashText();
    // A size with a zero or negative side gives a dash; 800 by 600 gives "800 × 600 px".
    values[QStringLiteral("Dimensions")] = link.pixelSize.isValid() && !link.pixelSize.isEmpty()
        ? QStringLiteral("%1 %2 %3 px").arg(link.pixelSize.width()).arg(kLinksTimesSign).arg(link.pixelSize.height())
        : emDashText();
    values[QStringLiteral("ActualPpi")] = info ? ppiText(link.actualPpi.width(), link.actualPpi.height()) : emDashText();
    // Unlike the actual resolution, this does not wait for image info; the values are passed to
    // ppiText as they are.
    values[QStringLiteral("EffectivePpi")] = ppiText(link.effectivePpi.width(), link.effectivePpi.height());
    values[QStringLiteral("Scale")] = scaleText(link.scaleX, link.scaleY);
    return values;
}

/// The status icon of a row: tinted with the look's colours.
QIcon statusIcon(int status, double ratio)
{
    QString name;
    ColorRole role = ColorRole::Text;
    switch (status) {
    case services::kLinkModified: name = QStringLiteral("link-modified"); role = ColorRole::Warning; break;
    case services::kLinkMissing: name = QStringLiteral("link-missing"); role = ColorRole::Error; break;
    case services::kLinkEmbedded: name = QStringLiteral("import"); break;
    // The null icon matters: when a link becomes OK, fillRow sets it and so removes the icon of
    // the former status.
    default: return QIcon();
    }
    // The colour is baked into the pixmap at this moment, which is why a theme change has to fill
    // every row again.
    return QIcon(Theme::iconPixmap(name, 16, ratio, Theme::color(role)));
}

/// The page key of a link's row: its page's index, or after every page.
int pageKeyOf(const model::DocumentData& data, const LinkInfo& link)
{
    // A page that the document does not list gives a negative index and is treated like no page. A
    // frame on the page with index 4 gets key 4, a frame on the pasteboard gets 1000000 and sorts
    // behind it.
    const int index = link.page == core::kNoId ? -1 : data.pageIndex(link.page);
    return index < 0 ? kOffPageKey : index;
}

/// What a row shows of its link, compared before a row is drawn again.
QString shownText(const LinkInfo& link, int pageKey)
{
    // A difference in one of these five fields is what makes rebuildList and refreshRows fill a
    // row again. The separator is a control character, so that text moving from one field to the
    // next, such as "ab" and "c" against "a" and "bc", does not compare equal.
    return QStringList { link.name, link.path, QString::number(link.status), link.pageName, QString::number(pageKey) }
        .join(QChar(0x1F));
}

/// Whether the change can alter a row without the link service announcing it: a frame moved to
/// another page, or the settings that name pages.
bool needsWholeList(const model::ChangeSet& change)
{
    // Inserting a page, for example, shifts the index and so the sort key of frames on later
    // pages, although none of those objects changed.
    return change.kind == model::ChangeSet::reset || change.settings || change.pages || change.masters
        || change.embeddedFiles;
}

} // namespace

// The order matters: buildFlyout fills m_actions and build makes the label and the buttons, and
// updateStatusLine and updateActions use them without a null check.
LinksPanel::LinksPanel(QObject* parent)
    : PanelBase(QStringLiteral("links"), tr("Links"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), parent, 2)
{
    setWidget(build());
    buildFlyout();
    connect(ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] {
        // A new theme changes no link, so the rows would compare as unchanged and keep icons in
        // the old colours. The flag skips that comparison for this one rebuild.
        m_repaintAll = true;
        rebuildList();
        m_repaintAll = false;
    });
    updateStatusLine();
    updateActions();
}

// Creates the widgets and connects them. The object names given here are also how updateActions
// finds the buttons.
QWidget* LinksPanel::build()
{
    auto* root = new QWidget;
    root->setMinimumSize(160, 150);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* countsRow = new QHBoxLayout;
    countsRow->setSpacing(4);
    m_countsLabel = makeDimLabel(QString(), root);
    m_countsLabel->setObjectName(QStringLiteral("linksCounts"));
    countsRow->addWidget(m_countsLabel, 1);
    countsRow->addWidget(createFlyoutButton(root));
    layout->addLayout(countsRow);

    m_list = new QTreeWidget(root);
    m_list->setObjectName(QStringLiteral("linksList"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({ tr("Name"), QString(), tr("Page") });
    QTreeWidgetItem* header = m_list->headerItem();
    header->setIcon(kStatusColumn, Theme::icon(QStringLiteral("link")));
    header->setToolTip(0, tr("Sort by name"));
    header->setToolTip(kStatusColumn, tr("Status"));
    header->setToolTip(kPageColumn, tr("Sort by page"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumHeight(72);
    QHeaderView* headerView = m_list->header();
    headerView->setStretchLastSection(false);
    headerView->setSectionResizeMode(0, QHeaderView::Stretch);
    headerView->setSectionResizeMode(kStatusColumn, QHeaderView::Fixed);
    headerView->setSectionResizeMode(kPageColumn, QHeaderView::Fixed);
    headerView->setMinimumSectionSize(24);
    headerView->resizeSection(kStatusColumn, kStatusColumnWidth);
    headerView->resizeSection(kPageColumn, kPageColumnWidth);
    headerView->setSectionsClickable(true);
    // From here on QTreeWidget sorts again whenever a row's data changes, so code that fills rows
    // turns sorting off first.
    m_list->setSortingEnabled(true);
    // The list starts in page order, with frames off the pages last.
    m_list->sortByColumn(kPageColumn, Qt::AscendingOrder);
    layout->addWidget(m_list, 1);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Rebuilding or selecting rows in code raises this signal many times; that code refreshes
        // the details once at its end.
        if (m_updating)
            return;
        updateInfo();
        updateActions();
    });
    // The current row can change while the selection stays the same, and the details prefer the
    // current row, so this signal is needed as well.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_updating)
            updateInfo();
    });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int column) {
        // A single click navigates only in the page column, which is underlined like a link; in
        // the other columns it takes a double click.
        if (column == kPageColumn)
            goToFrame(rowId(row));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* row, int) { goToFrame(rowId(row)); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The context menu is the flyout menu itself, so both share the same actions and enabled
        // states.
        if (QMenu* menu = flyoutMenu())
            execPanelMenu(menu, m_list->viewport()->mapToGlobal(pos));
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const auto addButton = [&](const char* icon, const QString& tip, const char* name, void (LinksPanel::*slot)()) {
        QToolButton* button = makePanelToolButton(QLatin1String(icon), tip, QLatin1String(name), root);
        connect(button, &QToolButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton("link", tr("Relink…"), "linksRelink", &LinksPanel::relink);
    addButton("target", tr("Go to Link"), "linksGoTo", &LinksPanel::goToLink);
    buttons->addStretch(1);
    addButton("sync", tr("Update Link"), "linksUpdate", &LinksPanel::updateSelected);
    QToolButton* all = addButton("sync", tr("Update All Links"), "linksUpdateAll", &LinksPanel::updateAll);
    // Both update buttons have the same icon; the text tells them apart.
    all->setText(tr("All"));
    all->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addLayout(buttons);

    layout->addWidget(buildInfoArea(root));
    return root;
}

QWidget* LinksPanel::buildInfoArea(QWidget* parent)
{
    m_infoArea = new QScrollArea(parent);
    m_infoArea->setObjectName(QStringLiteral("linksInfoArea"));
    m_infoArea->setFrameShape(QFrame::NoFrame);
    m_infoArea->setWidgetResizable(true);
    m_infoArea->setFocusPolicy(Qt::NoFocus);
    m_infoArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_infoArea->setMinimumHeight(26);
    // The area may shrink and scroll but does not grow past its content, so spare height goes to
    // the list.
    m_infoArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    m_infoSection = new PanelSection(tr("Link Info"));
    m_infoSection->setObjectName(QStringLiteral("linksInfoSection"));
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(4, 2, 4, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const InfoRow& info : kInfoRows) {
        grid->addWidget(makeDimLabel(tr(info.title), content, kInfoCaptionWidth), row, 0);
        auto* value = new ElidedLabel(emDashText(), content);
        value->setObjectName(QStringLiteral("linksInfo") + QLatin1String(info.key));
        value->setElideMode(info.elide);
        grid->addWidget(value, row, 1);
        // updateInfo goes through this map, so a new line in kInfoRows needs no change there, only
        // a value in infoValues.
        m_infoLabels.insert(QLatin1String(info.key), value);
        ++row;
    }
    m_infoSection->setBody(content);
    m_infoArea->setWidget(m_infoSection);
    // The limit follows the section's present size hint. It is computed once now and again at each
    // toggle, so that a folded section does not keep the height of an open one.
    const auto fitArea = [this] { m_infoArea->setMaximumHeight(m_infoSection->sizeHint().height() + 2); };
    fitArea();
    connect(m_infoSection, &PanelSection::toggled, this, fitArea);
    return m_infoArea;
}

// Fills the flyout and stores each action in m_actions under its key. updateActions, documentBound
// and relinkToFolder look actions up by these keys, so a renamed key has to change there too.
void LinksPanel::buildFlyout()
{
    const auto add = [this](const char* key, const QString& text, std::function<void()> handler) {
        m_actions.insert(QLatin1String(key), addFlyoutAction(QLatin1String(key), text, std::move(handler)));
    };
    add("relink", tr("Relink…"), [this] { relink(); });
    add("relinkToFolder", tr("Relink to Folder…"), [this] { relinkToFolder(); });
    // It has no handler because it is a setting: toggled() below stores it, and relinkToFolder
    // reads the check mark.
    add("searchSubfolders", tr("Search Subfolders When Relinking to a Folder"), {});
    QAction* search = m_actions.value(QStringLiteral("searchSubfolders"));
    search->setCheckable(true);
    connect(search, &QAction::toggled, this, [this](bool on) {
        // documentBound sets the check mark from the preferences under m_updating; without this
        // test that would write the value straight back.
        if (!m_updating && preferences())
            preferences()->setValue(kSearchSubfoldersKey, on);
    });
    addFlyoutSeparator();
    add("update", tr("Update Link"), [this] { updateSelected(); });
    add("updateAll", tr("Update All Links"), [this] { updateAll(); });
    addFlyoutSeparator();
    add("goTo", tr("Go To Link"), [this] { goToLink(); });
    add("embed", tr("Embed Link"), [this] { embedSelected(); });
    add("unembed", tr("Unembed Link"), [this] { unembedSelected(); });
    addFlyoutSeparator();
    // The desktop's file manager, whichever it is, shows the file selected in its folder.
    add("reveal", tr("Show in File Manager"), [this] { reveal(); });
    add("editOriginal", tr("Edit Original"), [this] { editOriginal(); });
    addFlyoutSeparator();
    add("copyPath", tr("Copy Path"), [this] { copyPath(false); });
    add("copyFullPath", tr("Copy Full Path"), [this] { copyPath(true); });
    addFlyoutSeparator();
    add("refresh", tr("Refresh"), [this] { refreshLinks(); });
}

// Null while no document is bound, so callers test it before use.
services::LinkService* LinksPanel::linkService() const
{
    services::OpenDocument* open = boundDocument();
    return open ? open->linkService() : nullptr;
}

// True also guarantees a link service, which updateActions relies on when it asks for counts.
bool LinksPanel::isWritable() const
{
    return linkService() && document() && !document()->isReadOnly();
}

// ---- Binding and refreshing ----

void LinksPanel::documentBound()
{
    // Clearing the list and setting the check mark below raise signals that must not act on a
    // panel that is only half bound.
    m_updating = true;
    m_list->clear();
    // A revision kept from the previous document could equal one of the new document's and make
    // documentChanged skip a real change.
    m_builtRevision = 0;
    if (services::LinkService* service = linkService())
        documentConnections().append(connect(service, &services::LinkService::linksChanged, this, &LinksPanel::rebuildList));
    if (boundDocument() && preferences())
        m_actions.value(QStringLiteral("searchSubfolders"))
            ->setChecked(preferences()->value(kSearchSubfoldersKey, false).toBool());
    m_updating = false;
}

void LinksPanel::refresh()
{
    // The rows must exist first, since syncToSelection does nothing for a frame that has no row.
    rebuildList();
    syncToSelection();
}

// Takes the cheapest path that is still right: nothing for a revision already listed, a full
// rebuild when pages, settings or the set of objects changed, and otherwise only the rows of the
// changed objects.
void LinksPanel::documentChanged(const model::ChangeSet& change)
{
    const auto data = documentData();
    // The link service announced this change already, and the list was built from it.
    if (!data || data->revision == m_builtRevision)
        return;
    if (needsWholeList(change)) {
        rebuildList();
        return;
    }
    QList<Id> frames;
    for (const model::ObjectChange& object : change.objects) {
        // An added or removed object may bring or take a link, which refreshRows cannot handle
        // because it only fills rows that exist.
        if (object.removed || object.added) {
            rebuildList();
            return;
        }
        // Includes the members of a changed object, since moving a group also moves the frames
        // inside it. Ids without a row are dropped in refreshRows.
        frames += data->objectAndMembers(object.id);
    }
    if (!frames.isEmpty())
        refreshRows(frames);
}

void LinksPanel::selectionChanged()
{
    syncToSelection();
}

// Matches the rows to the service's links by frame id instead of clearing the list, so unchanged
// rows keep their selection and cost no redraw. Without a service or document the link list is
// empty and every row is removed.
void LinksPanel::rebuildList()
{
    services::LinkService* service = linkService();
    const auto data = documentData();
    contentWidget()->setEnabled(service != nullptr);
    // Noted even when no row changes, so that a documentChanged for the same revision returns at
    // once.
    m_builtRevision = data ? data->revision : 0;
    m_updating = true;
    // Kept as an id, not a pointer, because the row may be deleted below.
    const Id current = rowId(m_list->currentItem());
    const QList<LinkInfo> links = service && data ? service->links() : QList<LinkInfo>();

    QHash<Id, QTreeWidgetItem*> existing;
    existing.reserve(m_list->topLevelItemCount());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        existing.insert(rowId(m_list->topLevelItem(i)), m_list->topLevelItem(i));

    // Sorting stays on unless a row changes, so that a rebuild that changes nothing costs no sort.
    bool sortingOff = false;
    // Turns sorting off at the first real change. With sorting on, each new row and each value set
    // could move rows while they are being filled.
    const auto beginChange = [&] {
        if (!sortingOff) {
            m_list->setSortingEnabled(false);
            sortingOff = true;
        }
    };
    for (const LinkInfo& link : links) {
        // Taking the row out leaves in the map just the rows whose links are gone; a null result
        // means that the link is new.
        QTreeWidgetItem* row = existing.take(link.frame);
        // The data cannot be null here: without it the link list above is empty and the loop does
        // not run.
        const int pageKey = pageKeyOf(*data, link);
        if (row && !m_repaintAll && row->data(0, kShownRole).toString() == shownText(link, pageKey))
            continue;
        beginChange();
        if (!row)
            row = new LinksRowItem(m_list);
        fillRow(row, link, pageKey);
    }
    if (!existing.isEmpty()) {
        beginChange();
        // Deleting a QTreeWidgetItem also takes it out of its tree.
        qDeleteAll(existing);
    }
    if (sortingOff) {
        // Turning sorting on again sorts once by the header's present column and order.
        m_list->setSortingEnabled(true);
        if (QTreeWidgetItem* row = rowOf(current))
            m_list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
    m_updating = false;
    updateStatusLine();
    updateInfo();
    updateActions();
}

// Updates existing rows only. The differing ones are collected first, so that sorting is switched
// off and on at most once, and not at all when nothing shown has changed.
void LinksPanel::refreshRows(const QList<Id>& frames)
{
    services::LinkService* service = linkService();
    const auto data = documentData();
    if (!service || !data)
        return;
    const Id current = currentLinkId();
    bool currentTouched = false;
    QList<std::pair<QTreeWidgetItem*, LinkInfo>> changed;
    QSet<Id> seen;
    for (const Id id : frames) {
        QTreeWidgetItem* row = rowOf(id);
        if (!row || seen.contains(id))
            continue;
        seen.insert(id);
        // The details show values that a row does not, such as scale and effective resolution, so
        // they are refreshed for the current link even when its row looks the same.
        currentTouched = currentTouched || id == current;
        LinkInfo link = service->linkInfo(id);
        if (row->data(0, kShownRole).toString() != shownText(link, pageKeyOf(*data, link)))
            changed.append({ row, std::move(link) });
    }
    if (!changed.isEmpty()) {
        // A row whose page changed moves: the list sorts once, at the end.
        m_updating = true;
        m_list->setSortingEnabled(false);
        for (const auto& [row, link] : std::as_const(changed))
            fillRow(row, link, pageKeyOf(*data, link));
        m_list->setSortingEnabled(true);
        m_updating = false;
    }
    if (currentTouched)
        updateInfo();
}

// Both callers turn sorting off and set m_updating first; otherwise the row could move between two
// of these calls.
void LinksPanel::fillRow(QTreeWidgetItem* row, const LinkInfo& link, int pageKey)
{
    const QString shown = shownText(link, pageKey);
    ++m_filledRows;
    row->setData(0, kShownRole, shown);
    row->setData(0, kIdRole, QVariant::fromValue<quint64>(link.frame));
    // Rank in the low byte, status above it. A modified link, rank 1, with status value s is
    // stored as 1 + 256 * s, and the mask in the comparison gives back 1.
    row->setData(0, kStatusKeyRole, statusOrder(link.status) + link.status * 256);
    row->setData(0, kPageKeyRole, pageKey);
    row->setText(0, link.name.isEmpty() ? tr("(unnamed)") : link.name);
    row->setToolTip(0, link.path.isEmpty() ? link.name : QDir::toNativeSeparators(link.path));
    row->setIcon(kStatusColumn, statusIcon(link.status, m_list->devicePixelRatioF()));
    row->setToolTip(kStatusColumn, statusText(link));
    row->setText(kPageColumn, link.pageName);
    QFont font = m_list->font();
    font.setUnderline(true);
    row->setFont(kPageColumn, font);
    row->setTextAlignment(kPageColumn, Qt::AlignRight | Qt::AlignVCenter);
    row->setToolTip(kPageColumn, tr("Go to page %1").arg(link.pageName));
}

// Problems take the place of the total: 2 missing and 1 modified give "2 missing, 1 modified", and
// only without either does the number of links appear. That number is the row count, so the list
// has to be up to date before this runs.
void LinksPanel::updateStatusLine()
{
    QString text;
    if (services::LinkService* service = linkService()) {
        QStringList parts;
        if (const int missing = service->missingCount(); missing >= 1)
            parts << tr("%1 missing").arg(missing);
        if (const int modified = service->modifiedCount(); modified >= 1)
            parts << tr("%1 modified").arg(modified);
        if (!parts.isEmpty())
            text = parts.join(QStringLiteral(", "));
        else if (const int rows = m_list->topLevelItemCount(); rows > 0)
            text = pluralText(quint64(rows), tr("%1 link"), tr("%1 links"));
        else
            text = tr("No links");
    } else {
        text = tr("No document");
    }
    if (m_countsLabel->text() != text)
        m_countsLabel->setText(text);
}

void LinksPanel::updateInfo()
{
    const LinkInfo link = currentLink();
    // No current link leaves the map empty, and each label then falls back to a dash.
    const QHash<QString, QString> values = link.frame == core::kNoId ? QHash<QString, QString>() : infoValues(link);
    for (auto it = m_infoLabels.cbegin(); it != m_infoLabels.cend(); ++it)
        it.value()->setText(values.value(it.key(), emDashText()));
}

// Sets each action and its button together, so the two do not disagree. Commands that change the
// document need a writable one; going to a link, revealing it or copying its path do not.
void LinksPanel::updateActions()
{
    const bool writable = isWritable();
    services::LinkService* service = linkService();
    const QList<LinkInfo> selected = selectedLinks();
    const LinkInfo current = currentLink();
    bool anyModified = false;
    bool anyEmbedded = false;
    bool anyLinked = false;
    bool anyPath = false;
    for (const LinkInfo& link : selected) {
        anyModified = anyModified || link.status == services::kLinkModified;
        anyEmbedded = anyEmbedded || link.embedded;
        anyLinked = anyLinked || !link.embedded;
        anyPath = anyPath || !link.path.isEmpty();
    }
    const bool hasCurrent = current.frame != core::kNoId;
    const auto enable = [this](const char* key, bool on, const char* button = nullptr) {
        m_actions.value(QLatin1String(key))->setEnabled(on);
        if (button) {
            if (auto* tool = contentWidget()->findChild<QToolButton*>(QLatin1String(button)))
                tool->setEnabled(on);
        }
    };
    enable("relink", writable && !selected.isEmpty(), "linksRelink");
    // Also offered without a selection while links are missing. The service is only asked when
    // writable is true, which implies that it exists.
    enable("relinkToFolder", writable && (!selected.isEmpty() || service->missingCount() > 0));
    enable("update", writable && anyModified, "linksUpdate");
    enable("updateAll", writable && service->modifiedCount() > 0, "linksUpdateAll");
    enable("goTo", hasCurrent, "linksGoTo");
    enable("embed", writable && anyLinked);
    enable("unembed", writable && anyEmbedded);
    enable("reveal", hasCurrent && !current.path.isEmpty());
    enable("editOriginal",
        hasCurrent && !current.embedded && !current.path.isEmpty() && current.status != services::kLinkMissing);
    enable("copyPath", anyPath);
    enable("copyFullPath", anyPath);
    enable("refresh", service != nullptr);
}

// Follows the document's selection when it is exactly one object that has a row; otherwise the
// list keeps its own selection. The other direction is not automatic: selecting rows changes the
// document's selection only through goToFrame.
void LinksPanel::syncToSelection()
{
    model::Selection* selected = selection();
    if (!selected)
        return;
    const QList<Id> objects = selected->objects();
    if (objects.size() != 1)
        return;
    QTreeWidgetItem* row = rowOf(objects.constFirst());
    if (!row)
        return;
    // A row that is already the sole selected and current one is left alone, which saves
    // refreshing the details and the actions.
    if (!(row->isSelected() && m_list->selectedItems().size() == 1 && m_list->currentItem() == row))
        selectRows({ objects.constFirst() });
    m_list->scrollToItem(row, QAbstractItemView::EnsureVisible);
}

// The first id becomes the current row. If it has no row, the first wanted row in list order does:
// for ids 7 and 9 with no row for 7, that is the row of 9.
void LinksPanel::selectRows(const QList<Id>& ids)
{
    m_updating = true;
    m_list->clearSelection();
    QTreeWidgetItem* current = ids.isEmpty() ? nullptr : rowOf(ids.constFirst());
    const QSet<Id> wanted(ids.cbegin(), ids.cend());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (!wanted.contains(rowId(row)))
            continue;
        if (!current)
            current = row;
    }
    // Only moves the current mark; the selection is set row by row below.
    if (current)
        m_list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (wanted.contains(rowId(row)))
            row->setSelected(true);
    }
    m_updating = false;
    updateInfo();
    updateActions();
}

void LinksPanel::goToFrame(Id id)
{
    services::LinkService* service = linkService();
    model::Selection* selected = selection();
    if (!service || !selected || id == core::kNoId)
        return;
    const LinkInfo link = service->linkInfo(id);
    // The row may name a frame that the service no longer knows as a link; then neither the page
    // nor the selection changes.
    if (link.frame == core::kNoId)
        return;
    // The page comes first, so that the frame is selected once its page is active.
    activatePage(selected, link.page);
    selected->setObjects({ id });
}

// ---- Current and selected links ----

QTreeWidgetItem* LinksPanel::rowOf(Id id) const
{
    if (id == core::kNoId)
        return nullptr;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (rowId(m_list->topLevelItem(i)) == id)
            return m_list->topLevelItem(i);
    }
    return nullptr;
}

// Walks the rows from top to bottom, so the ids come in the order shown. File dialogs, copied
// paths and failure messages follow it.
QList<Id> LinksPanel::selectedIds() const
{
    QList<Id> ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->isSelected())
            ids.append(rowId(row));
    }
    return ids;
}

// The link that the details and the single-link commands act on. The current row counts only if it
// is selected: after Ctrl+click deselects it while others stay selected, the topmost selected row
// is used.
Id LinksPanel::currentLinkId() const
{
    const QTreeWidgetItem* current = m_list->currentItem();
    if (current && current->isSelected())
        return rowId(current);
    const QList<Id> ids = selectedIds();
    return ids.isEmpty() ? core::kNoId : ids.constFirst();
}

// Asks the service anew for each row, so commands work with the present state and not with what
// the row was drawn from. Ids the service has no link for are left out.
QList<LinkInfo> LinksPanel::selectedLinks() const
{
    QList<LinkInfo> links;
    services::LinkService* service = linkService();
    if (!service)
        return links;
    for (const Id id : selectedIds()) {
        LinkInfo link = service->linkInfo(id);
        if (link.frame != core::kNoId)
            links.append(std::move(link));
    }
    return links;
}

LinkInfo LinksPanel::currentLink() const
{
    services::LinkService* service = linkService();
    const Id id = currentLinkId();
    return service && id != core::kNoId ? service->linkInfo(id) : LinkInfo();
}

// ---- Commands ----

void LinksPanel::reportFailures(const QStringList& messages)
{
    // Many files often fail for the same reason, so each message is kept once, in order of first
    // appearance.
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& message : messages) {
        if (message.isEmpty() || seen.contains(message))
            continue;
        seen.insert(message);
        distinct.append(message);
    }
    if (distinct.isEmpty())
        distinct.append(tr("The command could not be carried out."));
    // A report over a thousand files lists the first ones and counts the rest.
    if (distinct.size() > kMaxReportedFailures) {
        // Counted before the list is cut: with five messages over the limit, the last line reads
        // "and 5 more".
        const qsizetype more = distinct.size() - kMaxReportedFailures;
        distinct.resize(kMaxReportedFailures);
        distinct.append(tr("and %1 more").arg(more));
    }
    showMessage(dialogParent(), tr("Links"), distinct.join(QLatin1Char('\n')));
}

// Runs the operation for each frame within one transaction, named `one` for a single frame and
// `many` otherwise. A failure does not stop the remaining frames.
void LinksPanel::runOnEach(const QList<Id>& ids, const QString& one, const QString& many,
    const std::function<services::OpResult(Id)>& operation)
{
    if (ids.isEmpty())
        return;
    QStringList failures;
    // Kept apart from the messages because a failure may come without a text; reportFailures then
    // shows its general sentence.
    bool anyFailed = false;
    editInTransaction(ids.size() == 1 ? one : many, [&](model::Document&) {
        for (const Id id : ids) {
            const services::OpResult result = operation(id);
            if (!result.ok) {
                anyFailed = true;
                failures.append(result.message);
            }
        }
    });
    // Reported after the transaction has ended, so that no dialog waits inside it.
    if (anyFailed)
        reportFailures(failures);
}

void LinksPanel::relink()
{
    services::LinkService* service = linkService();
    const QList<LinkInfo> links = selectedLinks();
    if (!service || links.isEmpty())
        return;
    // All files are chosen before anything changes, so no transaction is open while the dialogs
    // are.
    QList<std::pair<Id, QString>> chosen;
    for (const LinkInfo& link : links) {
        const QString title = links.size() == 1 ? tr("Relink") : tr("Relink %1").arg(link.name);
        const QString path = chooseOpenFile(dialogParent(), title, link.path, tr("All files (*)"));
        // Cancelling ends the questions but keeps the earlier answers: with three links and a
        // cancel at the second, the first is still relinked. A cancel at the first leaves no ids,
        // and runOnEach then does nothing.
        if (path.isEmpty())
            break;
        chosen.append({ link.frame, path });
    }
    QList<Id> ids;
    QHash<Id, QString> paths;
    for (const auto& [id, path] : chosen) {
        ids.append(id);
        paths.insert(id, path);
    }
    runOnEach(ids, tr("Relink"), tr("Relink Links"),
        [service, &paths](Id id) { return service->relinkFrames(id, paths.value(id)); });
}

void LinksPanel::relinkToFolder()
{
    services::LinkService* service = linkService();
    if (!service)
        return;
    const QList<Id> ids = selectedIds();
    // With nothing selected the command goes on only if links are missing, and the service
    // receives an empty id list.
    if (ids.isEmpty() && service->missingCount() == 0)
        return;
    // The bound document exists here, because the service was obtained from it.
    const QString folder = chooseFolder(dialogParent(), tr("Relink to Folder"), boundDocument()->folder());
    if (folder.isEmpty())
        return;
    const bool subfolders = m_actions.value(QStringLiteral("searchSubfolders"))->isChecked();
    const services::RelinkToFolderResult result = service->relinkToFolder(folder, ids, subfolders);
    // Four found and one not gives "4 relinked, 1 not found", with the service's notice on a line
    // of its own.
    QString hint = tr("%1 relinked").arg(result.relinked);
    if (result.failed > 0)
        hint += QStringLiteral(", ") + tr("%1 not found").arg(result.failed);
    if (!result.notice.isEmpty())
        hint += QLatin1Char('\n') + result.notice;
    showHint(hint);
}

void LinksPanel::updateSelected()
{
    services::LinkService* service = linkService();
    if (!service)
        return;
    QList<Id> ids;
    for (const LinkInfo& link : selectedLinks()) {
        // Other selected links are passed over; if none is modified, runOnEach returns without a
        // transaction.
        if (link.status == services::kLinkModified)
            ids.append(link.frame);
    }
    runOnEach(ids, tr("Update Link"), tr("Update Links"), [service](Id id) { return service->update(id); });
}

void LinksPanel::updateAll()
{
    services::LinkService* service = linkService();
    if (!service || !isWritable())
        return;
    // One call to the service does the whole job and returns the number updated, so runOnEach and
    // its failure report are not involved.
    const int updated = service->updateAll();
    showHint(updated > 0 ? pluralText(quint64(updated), tr("%1 link updated"), tr("%1 links updated"))
                         : tr("No links needed updating"));
}

void LinksPanel::goToLink()
{
    goToFrame(currentLinkId());
}

void LinksPanel::embedSelected()
{
    services::LinkService* service = linkService();
    if (!service)
        return;
    QList<Id> ids;
    for (const LinkInfo& link : selectedLinks()) {
        // Links that are already embedded are skipped, so a mixed selection is fine.
        if (!link.embedded)
            ids.append(link.frame);
    }
    runOnEach(ids, tr("Embed Link"), tr("Embed Links"), [service](Id id) { return service->embed(id); });
}

void LinksPanel::unembedSelected()
{
    services::LinkService* service = linkService();
    if (!service)
        return;
    QList<Id> ids;
    bool needsFolder = false;
    for (const LinkInfo& link : selectedLinks()) {
        if (!link.embedded)
            continue;
        ids.append(link.frame);
        // A folder is needed as soon as one image has no path or no regular file at its path.
        needsFolder = needsFolder || link.path.isEmpty() || !QFileInfo(link.path).isFile();
    }
    if (ids.isEmpty())
        return;
    // One question for all of them: the images without their file go into one folder.
    QString folder;
    if (needsFolder) {
        folder = chooseFolder(
            dialogParent(), tr("Unembed: Choose a Folder for the Image Files"), boundDocument()->folder());
        // Cancelling gives up the whole command, including the images that still have their file.
        if (folder.isEmpty())
            return;
    }
    // The folder is passed for every image and stays empty when none of them needed one.
    runOnEach(ids, tr("Unembed Link"), tr("Unembed Links"),
        [service, &folder](Id id) { return service->unembed(id, folder); });
}

void LinksPanel::reveal()
{
    const LinkInfo link = currentLink();
    if (!link.path.isEmpty())
        revealFile(link.path);
}

void LinksPanel::editOriginal()
{
    services::LinkService* service = linkService();
    const Id id = currentLinkId();
    if (!service || id == core::kNoId)
        return;
    // The service names the file to open; an empty answer means that there is none, and the user
    // is told so.
    const QString path = service->originalPath(id);
    if (path.isEmpty()) {
        reportFailures({ tr("There is no original file to open for this link.") });
        return;
    }
    if (!openFileExternally(path))
        reportFailures({ tr("\"%1\" is not an image another program may open.").arg(QFileInfo(path).fileName()) });
}

QString LinksPanel::copyPathText(const QString& folder, const QString& path)
{
    if (!folder.isEmpty()) {
        // Relative only for a file inside the document's folder: "../" paths name another place.
        const QString relative = QDir(folder).relativeFilePath(path);
        // For a document in /a/doc, /a/doc/img/x.png becomes "img/x.png", while /a/pics/x.png
        // would be "../pics/x.png" and is returned in full. A file on another Windows drive has no
        // relative form, and QDir gives its absolute path. Testing for "../" with the slash keeps
        // a subfolder such as "..old" relative.
        if (QDir::isRelativePath(relative) && relative != QLatin1String("..")
            && !relative.startsWith(QLatin1String("../")))
            return relative;
    }
    return path;
}

void LinksPanel::copyPath(bool full)
{
    // Without a folder, the short form also copies the path as the link holds it.
    const QString folder = boundDocument() ? boundDocument()->folder() : QString();
    QStringList paths;
    for (const LinkInfo& link : selectedLinks()) {
        if (link.path.isEmpty())
            continue;
        paths.append(full ? QDir::toNativeSeparators(link.path) : copyPathText(folder, link.path));
    }
    // With no path among the selected links, the clipboard keeps what it had.
    if (paths.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
    showHint(paths.size() == 1 ? tr("Path copied") : tr("%1 paths copied").arg(paths.size()));
}

// Only asks the service to look again; the rows follow when it emits linksChanged, which
// documentBound connected to rebuildList.
void LinksPanel::refreshLinks()
{
    if (services::LinkService* service = linkService())
        service->refresh();
}

} // namespace qv::ui
