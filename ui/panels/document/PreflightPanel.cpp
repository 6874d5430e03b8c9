/*
 * Turns the results of the bound document's PreflightService into a tree of findings, a hint text,
 * a status light and a set of enabled actions. Service signals and the panel's own controls lead
 * to rebuildTree(), which copies the listed findings into m_issues and stores their indexes in the
 * rows, and to updateSummary(). Clicks go the other way: a row's index leads back to its finding,
 * and goToIssue() turns the finding's target into a page, text or object selection. m_updating is
 * raised around changes made by code so that handlers do not take them for user input.
 */
#include "ui/panels/document/PreflightPanel.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/widgets/containers/SegmentedControl.h"
#include "ui/widgets/containers/SwitchButton.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

using services::PreflightIssue;

namespace {

// Column 0 of a tree row carries two values: a string key that is the same again after a rebuild,
// and an index into m_issues that holds good until the next rebuild. The index is -1 on rows that
// are not a finding.
constexpr int kRowKeyRole = Qt::UserRole;
constexpr int kIssueIndexRole = Qt::UserRole + 1;
constexpr int kLightSize = 12;
constexpr int kPageColumnWide = 48;
constexpr int kInfoAreaHeight = 68;
constexpr int kGroupWeight = 700;
const QString kGroupingKey = QStringLiteral("panels/preflight/grouping");
// Item data of the combo's last row. Comparing this and not the text keeps a profile that has the
// same name as that row selectable as a profile.
const QString kDefineItem = QStringLiteral("define");

/// What identifies a finding across checks, so that the current row survives a new result.
QString issueKey(const PreflightIssue& issue)
{
    // The subject goes in last because each arg() fills the lowest-numbered marker left, so a "%1"
    // inside the subject text cannot be filled by a later call. Findings that agree in all six
    // values share a key, and rebuildTree() then settles on the first of them.
    return QStringLiteral("i%1/%2/%3/%4/%5/%6")
        .arg(issue.rule)
        .arg(issue.page)
        .arg(issue.object)
        .arg(issue.story)
        .arg(quint32(issue.start))
        .arg(issue.subject);
}

// The colour is drawn into the pixmap, so an icon keeps the colour of the theme it was made in
// until its row is built again. Severities other than warning and error get the info icon.
QIcon severityIcon(int severity, double ratio)
{
    switch (severity) {
    case int(services::PreflightSeverity::Warning):
        return QIcon(Theme::iconPixmap(QStringLiteral("warning"), 16, ratio, Theme::color(ColorRole::Warning)));
    case int(services::PreflightSeverity::Error):
        return QIcon(Theme::iconPixmap(QStringLiteral("preflight-error"), 16, ratio, Theme::color(ColorRole::Error)));
    default:
        return QIcon(Theme::iconPixmap(QStringLiteral("info"), 16, ratio, Theme::color(ColorRole::TextDim)));
    }
}

void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

/// Every row below `row`, depth first.
void forEachRow(QTreeWidgetItem* row, const std::function<void(QTreeWidgetItem*)>& visit)
{
    // A child is visited before its own children. The starting row itself is left out, which is
    // why rebuildTree() applies its visitor to the top row separately.
    for (int i = 0; i < row->childCount(); ++i) {
        visit(row->child(i));
        forEachRow(row->child(i), visit);
    }
}

} // namespace

// ---- The light ----

PreflightLight::PreflightLight(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kLightSize, kLightSize);
    Theme::updateOnChange(this);
}

void PreflightLight::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

QColor PreflightLight::stateColor(int state)
{
    switch (state) {
    case clean: return Theme::color(ColorRole::Success);
    case warnings: return Theme::color(ColorRole::Warning);
    case errors: return Theme::color(ColorRole::Error);
    // Covers noDocument and off, and also a number outside the enum.
    default: return Theme::color(ColorRole::TextDisabled);
    }
}

QSize PreflightLight::sizeHint() const
{
    return QSize(kLightSize, kLightSize);
}

QSize PreflightLight::minimumSizeHint() const
{
    return sizeHint();
}

void PreflightLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stateColor(m_state));
    // At the fixed size of 12 this gives a diameter of 9 and a radius of 4.5, which leaves 1.5
    // pixels free on each side so that the smoothed edge is not cut off.
    const double diameter = std::min(width(), height()) - 3;
    painter.drawEllipse(QRectF(rect()).center(), diameter / 2, diameter / 2);
}

// ---- The panel ----

PreflightPanel::PreflightPanel(QObject* parent)
    : PanelBase(QStringLiteral("preflight"), tr("Preflight"),
          QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F), parent, 2)
{
    // The widget and action members stay null until this runs. The order matters: build() creates
    // the widgets, buildFlyout() the actions, and updateSummary() ends in updateActions(), which
    // uses both without checking for null.
    buildWhenShown([this] {
        setWidget(build());
        buildFlyout();
        contentWidget()->installEventFilter(this);
        // Row icons and the grey of the "more" rows are taken from the theme while the rows are
        // built, so a new theme shows there only after a rebuild.
        connect(ThemeNotifier::instance(), &ThemeNotifier::changed, this, &PreflightPanel::rebuildTree);
        updateSummary();
    });
}

QWidget* PreflightPanel::build()
{
    auto* root = new QWidget;
    root->setMinimumSize(160, 200);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    m_onSwitch = new SwitchButton(root);
    m_onSwitch->setObjectName(QStringLiteral("preflightOn"));
    m_onSwitch->setToolTip(tr("Preflight on / off"));
    m_onSwitch->setAccessibleName(tr("Preflight on"));
    first->addWidget(m_onSwitch);
    first->addWidget(makeDimLabel(tr("Profile"), root));
    m_profileCombo = new QComboBox(root);
    m_profileCombo->setObjectName(QStringLiteral("preflightProfile"));
    // With this policy the minimum width follows the content length set below and not the longest
    // entry, so a long profile name cannot force the panel wider.
    m_profileCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_profileCombo->setMinimumContentsLength(8);
    m_profileCombo->setToolTip(tr("Preflight profile"));
    first->addWidget(m_profileCombo, 1);
    first->addWidget(createFlyoutButton(root));
    layout->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(makeDimLabel(tr("Group"), root));
    m_groupingControl = new SegmentedControl(root);
    m_groupingControl->setObjectName(QStringLiteral("preflightGrouping"));
    m_groupingControl->addSegment(tr("By Category"), QString(), tr("Findings by category and rule"));
    m_groupingControl->addSegment(tr("By Page"), QString(), tr("Findings by page"));
    // Comes before the connection further down, so choosing the first segment here does not reach
    // setGrouping() and write a preference.
    m_groupingControl->setCurrentIndex(0);
    second->addWidget(m_groupingControl);
    second->addStretch(1);
    layout->addLayout(second);

    m_stack = new QStackedWidget(root);
    m_stack->setMinimumHeight(72);
    m_tree = new QTreeWidget(m_stack);
    m_tree->setObjectName(QStringLiteral("preflightTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({ tr("Error"), tr("Page") });
    // Lets the view measure one row instead of all of them, which counts when groups list hundreds
    // of findings.
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setIndentation(14);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setTextElideMode(Qt::ElideRight);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The message column takes whatever width the fixed page column leaves. A stretched last
    // section would override that fixed width.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_tree->header()->resizeSection(1, kPageColumnWide);
    m_tree->header()->setSectionsClickable(false);
    // Second page of the stack; rebuildTree() shows it in place of the tree when there is no
    // document or preflight is off.
    m_messageLabel = new QLabel(m_stack);
    m_messageLabel->setObjectName(QStringLiteral("preflightMessage"));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_stack->addWidget(m_tree);
    m_stack->addWidget(m_messageLabel);
    layout->addWidget(m_stack, 1);

    layout->addWidget(makePanelSeparator(root));
    auto* infoArea = new QScrollArea(root);
    infoArea->setObjectName(QStringLiteral("preflightInfoArea"));
    infoArea->setFrameShape(QFrame::NoFrame);
    infoArea->setWidgetResizable(true);
    infoArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoArea->setFocusPolicy(Qt::NoFocus);
    infoArea->setFixedHeight(kInfoAreaHeight);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_infoLabel = new QLabel;
    m_infoLabel->setObjectName(QStringLiteral("preflightInfo"));
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Finding texts are shown as they are; with automatic format detection, angle brackets in one
    // could be read as markup.
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_infoLabel->setContentsMargins(2, 2, 2, 2);
    infoArea->setWidget(m_infoLabel);
    layout->addWidget(infoArea);
    layout->addWidget(makePanelSeparator(root));

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    m_light = new PreflightLight(root);
    m_light->setObjectName(QStringLiteral("preflightLight"));
    bottom->addWidget(m_light);
    m_summaryLabel = new QLabel(root);
    m_summaryLabel->setObjectName(QStringLiteral("preflightSummary"));
    bottom->addWidget(m_summaryLabel, 1);
    layout->addLayout(bottom);

    // refresh() sets the switch from the service's state under m_updating; without the check that
    // would be sent back to the service as if the user had toggled it.
    connect(m_onSwitch, &QAbstractButton::toggled, this, [this](bool checked) {
        if (m_updating)
            return;
        if (services::PreflightService* preflight = service())
            preflight->setEnabled(checked);
        rebuildTree();
        updateSummary();
    });
    // activated is emitted for a choice by the user and not for index changes made by code, so
    // refilling the combo does not select a profile.
    connect(m_profileCombo, &QComboBox::activated, this, &PreflightPanel::profileActivated);
    connect(m_groupingControl, &SegmentedControl::currentChanged, this,
        [this](int index) { setGrouping(index == 1 ? 1 : 0); });
    // Needs m_tree, so it has to come after the tree is created.
    connectTree();
    return root;
}

void PreflightPanel::connectTree()
{
    // Folding by the user is remembered by key, since the row objects are deleted at the next
    // rebuild. Folding and unfolding done by code runs under m_updating and leaves the set alone.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        if (!m_updating)
            m_collapsedKeys.insert(row->data(0, kRowKeyRole).toString());
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (!m_updating)
            m_collapsedKeys.remove(row->data(0, kRowKeyRole).toString());
    });
    // Clearing and refilling the tree can change the selection several times; rebuildTree() mutes
    // those and updates the info and actions once at its end.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_updating)
            return;
        updateInfo();
        updateActions();
    });
    // Group and "more" rows hold -1 and lead nowhere. The finding is copied before the call
    // because going to it changes the selection, and a rebuild set off by that would clear
    // m_issues under a reference.
    const auto goToRow = [this](QTreeWidgetItem* row) {
        const int index = row ? row->data(0, kIssueIndexRole).toInt() : -1;
        if (index >= 0 && index < m_issues.size())
            goToIssue(PreflightIssue(m_issues.at(index)));
    };
    connect(m_tree, &QTreeWidget::itemClicked, this, goToRow);
    connect(m_tree, &QTreeWidget::itemActivated, this, goToRow);
    // The position arrives in viewport coordinates, so the viewport and not the tree has to map
    // it; otherwise the menu would be off by the header's height. The menu is the panel's flyout,
    // with the same actions and enabled states.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = flyoutMenu())
            execPanelMenu(menu, m_tree->viewport()->mapToGlobal(pos));
    });
}

void PreflightPanel::buildFlyout()
{
    m_defineProfilesAction = addFlyoutAction(QStringLiteral("defineProfiles"), tr("Define Profiles…"), [this] {
        defineProfiles();
    });
    m_checkNowAction = addFlyoutAction(QStringLiteral("checkNow"), tr("Check Now"), [this] {
        // The service is looked up when the action runs, not captured when the menu is built,
        // because the panel can be bound to another document in between.
        if (services::PreflightService* preflight = service())
            preflight->checkNowIfPending();
    });
    addFlyoutSeparator();
    m_expandAllAction = addFlyoutAction(QStringLiteral("expandAll"), tr("Expand All"), [this] { expandAll(); });
    m_collapseAllAction = addFlyoutAction(QStringLiteral("collapseAll"), tr("Collapse All"), [this] { collapseAll(); });
    addFlyoutSeparator();
    m_goToIssueAction = addFlyoutAction(QStringLiteral("goToIssue"), tr("Go To Issue"), [this] { goToCurrentIssue(); });
}

services::PreflightService* PreflightPanel::service() const
{
    // Null without a bound document, and callers rely on that to tell "no document" from "off".
    services::OpenDocument* open = boundDocument();
    return open ? open->preflightService() : nullptr;
}

bool PreflightPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The saved profiles may have changed while the panel was hidden.
    if (watched == contentWidget() && event->type() == QEvent::Show)
        refreshProfiles();
    // The event is only observed; the base class decides whether it goes on to the widget.
    return PanelBase::eventFilter(watched, event);
}

// ---- Binding ----

void PreflightPanel::documentBound()
{
    // Keys such as "p3" or "g2" name a page or rule but no document, so folds kept from the
    // previous document would close unrelated groups in this one.
    m_collapsedKeys.clear();
    m_issues.clear();
    // The old findings are already gone here, so the selection handler is kept quiet while the old
    // rows are removed.
    m_updating = true;
    m_tree->clear();
    m_updating = false;
    if (services::PreflightService* preflight = service()) {
        // New results change both rows and counts, while the next two signals touch just the
        // light, the text and the actions and so skip the costlier rebuild.
        documentConnections() << connect(preflight, &services::PreflightService::resultsChanged, this, [this] {
            rebuildTree();
            updateSummary();
        });
        documentConnections() << connect(
            preflight, &services::PreflightService::summaryChanged, this, &PreflightPanel::updateSummary);
        documentConnections() << connect(
            preflight, &services::PreflightService::checkingChanged, this, &PreflightPanel::updateSummary);
        documentConnections() << connect(
            preflight, &services::PreflightService::profileChanged, this, &PreflightPanel::refreshProfiles);
    }
    // Runs without a service too, in which case it leaves the combo empty.
    refreshProfiles();
}

void PreflightPanel::refresh()
{
    if (services::Preferences* prefs = preferences()) {
        // Any value other than "page", a missing one included, means grouping by category.
        // m_grouping is set before the control so that the control's signal finds setGrouping()
        // with nothing to do: no preference is written and no extra rebuild runs.
        m_grouping = prefs->value(kGroupingKey, QVariant()).toString() == QLatin1String("page") ? 1 : 0;
        m_groupingControl->setCurrentIndex(m_grouping);
    }
    services::PreflightService* preflight = service();
    contentWidget()->setEnabled(preflight != nullptr);
    // Keeps the toggled handler from passing the state just read back to the service.
    m_updating = true;
    m_onSwitch->setChecked(preflight && preflight->isEnabled());
    m_updating = false;
    rebuildTree();
    updateSummary();
}

void PreflightPanel::documentChanged(const model::ChangeSet&)
{
    // The service checks after edits and announces its results; edits alone change nothing here.
}

void PreflightPanel::selectionChanged()
{
}

// ---- Profiles and grouping ----

void PreflightPanel::refreshProfiles()
{
    // The combo is refilled from scratch, so its index passes through several values before it
    // settles on the current profile.
    m_updating = true;
    m_profileCombo->clear();
    services::PreflightService* preflight = service();
    if (preflight) {
        const QString current = preflight->profile().name;
        QStringList names;
        for (const services::PreflightProfile& profile : services::PreflightService::profiles())
            names.append(profile.name);
        // The document's profile may be absent from the saved ones. It is added at the end so that
        // the combo can still show it.
        if (!current.isEmpty() && !names.contains(current))
            names.append(current);
        m_profileCombo->addItems(names);
        // The separator takes up an index of its own: with two profiles at 0 and 1 it is 2 and the
        // define row is 3. The names come first, so a position in `names` is also the combo index.
        m_profileCombo->insertSeparator(m_profileCombo->count());
        m_profileCombo->addItem(tr("Define Profiles…"), kDefineItem);
        // indexOf() gives -1 for a name that is not in the list, which leaves the combo with no
        // current entry.
        m_profileCombo->setCurrentIndex(names.indexOf(current));
    }
    m_updating = false;
}

void PreflightPanel::profileActivated(int index)
{
    if (m_updating)
        return;
    // The define row is a command, not a profile. defineProfiles() refills the combo, which puts
    // the current profile back in place of this row.
    if (m_profileCombo->itemData(index).toString() == kDefineItem) {
        defineProfiles();
        return;
    }
    services::PreflightService* preflight = service();
    // If the service refuses the name, the combo already shows the rejected entry, so it is
    // refilled to show the profile still in force.
    if (preflight && !preflight->setProfileByName(m_profileCombo->itemText(index)))
        refreshProfiles();
}

void PreflightPanel::defineProfiles()
{
    openDialog(QStringLiteral("preflightProfiles"));
    refreshProfiles();
}

void PreflightPanel::setGrouping(int mode)
{
    // If this changes the control, its signal can enter setGrouping() again. The inner call then
    // does the work, and the outer one stops at the comparison below.
    if (m_groupingControl->currentIndex() != mode)
        m_groupingControl->setCurrentIndex(mode);
    if (mode == m_grouping)
        return;
    // Has to be set before rebuildTree(), which reads it to choose the layout. Folded keys are
    // kept, so each grouping finds its folds again after switching back and forth.
    m_grouping = mode;
    if (services::Preferences* prefs = preferences())
        prefs->setValue(kGroupingKey, mode == 1 ? QStringLiteral("page") : QStringLiteral("category"));
    rebuildTree();
}

// ---- The tree ----

QTreeWidgetItem* PreflightPanel::groupRow(QTreeWidgetItem* parent, const QString& text, const QString& key)
{
    // With a null parent the row belongs to nobody until rebuildTree() adds it to the tree; with a
    // parent, the parent owns it.
    auto* row = new QTreeWidgetItem(parent);
    row->setText(0, text);
    row->setFirstColumnSpanned(true);
    row->setData(0, kRowKeyRole, key);
    // Marks the row as not being a finding, so that clicks and currentIssue() pass over it.
    row->setData(0, kIssueIndexRole, -1);
    return row;
}

void PreflightPanel::addIssueRows(QTreeWidgetItem* parent, const QList<PreflightIssue>& issues)
{
    const double ratio = m_tree->devicePixelRatioF();
    QFont pageFont = m_tree->font();
    pageFont.setUnderline(true);
    // For example, 1234 findings give 500 rows and one row reading "734 more". The count in a page
    // or category title still covers all of them.
    const qsizetype shown = std::min<qsizetype>(issues.size(), kMaxRowsPerGroup);
    for (qsizetype i = 0; i < shown; ++i) {
        const PreflightIssue& issue = issues.at(i);
        auto* row = new QTreeWidgetItem(parent);
        row->setText(0, issue.message);
        row->setIcon(0, severityIcon(int(issue.severity), ratio));
        row->setToolTip(0, issue.detail.isEmpty() ? issue.message : issue.message + QLatin1Char('\n') + issue.detail);
        row->setText(1, issue.pageLabel);
        row->setFont(1, pageFont);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (!issue.pageLabel.isEmpty())
            row->setToolTip(1, tr("Go to page %1").arg(issue.pageLabel));
        row->setData(0, kRowKeyRole, issueKey(issue));
        // The size before the append is the index the finding is about to get, so these two lines
        // must stay together and in this order.
        row->setData(0, kIssueIndexRole, int(m_issues.size()));
        m_issues.append(issue);
    }
    if (issues.size() > shown) {
        QTreeWidgetItem* more = groupRow(parent, tr("%1 more").arg(issues.size() - shown),
            parent->data(0, kRowKeyRole).toString() + QStringLiteral("/more"));
        more->setForeground(0, Theme::color(ColorRole::TextDim));
        // Enabled but not selectable, so this row cannot become the selected finding.
        more->setFlags(Qt::ItemIsEnabled);
    }
}

void PreflightPanel::fillByPage(const services::PreflightResult& result, QList<QTreeWidgetItem*>& rows)
{
    QFont bold = m_tree->font();
    bold.setWeight(QFont::Weight(kGroupWeight));
    // Gives two levels, page and finding. The "p" prefix keeps page keys apart from category and
    // rule keys, which share the same set of folded keys.
    for (const services::PreflightPageGroup& group : result.byPage()) {
        QTreeWidgetItem* row = groupRow(nullptr, QStringLiteral("%1 (%2)").arg(group.title).arg(group.issues.size()),
            QStringLiteral("p%1").arg(group.page));
        row->setFont(0, bold);
        addIssueRows(row, group.issues);
        rows.append(row);
    }
}

void PreflightPanel::fillByCategory(const services::PreflightResult& result, QList<QTreeWidgetItem*>& rows)
{
    QFont bold = m_tree->font();
    bold.setWeight(QFont::Weight(kGroupWeight));
    const double ratio = m_tree->devicePixelRatioF();
    // Gives three levels: category, rule and finding. With the prefixes "c" and "g", category 3
    // and rule 3 have different keys and fold independently.
    for (const services::PreflightCategory& category : result.categories) {
        QTreeWidgetItem* row = groupRow(nullptr,
            QStringLiteral("%1 (%2)").arg(category.title).arg(category.issueCount()),
            QStringLiteral("c%1").arg(category.category));
        row->setFont(0, bold);
        for (const services::PreflightGroup& group : category.groups) {
            QTreeWidgetItem* ruleRow = groupRow(row, group.title, QStringLiteral("g%1").arg(group.rule));
            ruleRow->setIcon(0, severityIcon(int(group.severity), ratio));
            addIssueRows(ruleRow, group.issues);
        }
        rows.append(row);
    }
}

void PreflightPanel::rebuildTree()
{
    // Every step below works without a service or with preflight off: the result is then empty, so
    // the tree and m_issues are emptied and the message page is shown.
    services::PreflightService* preflight = service();
    const bool on = preflight && preflight->isEnabled();
    const QString message = !preflight ? tr("No document") : on ? QString() : tr("Preflight is off");
    setTextIfChanged(m_messageLabel, message);
    m_stack->setCurrentWidget(on ? static_cast<QWidget*>(m_tree) : m_messageLabel);

    // Taken before anything is cleared, because currentIssue() points into m_issues and the
    // current row is deleted with the tree. A group row is remembered by its own key.
    QString remembered;
    if (const PreflightIssue* issue = currentIssue())
        remembered = issueKey(*issue);
    else if (const QTreeWidgetItem* current = m_tree->currentItem())
        remembered = current->data(0, kRowKeyRole).toString();

    const services::PreflightResult result = on ? preflight->summary() : services::PreflightResult();
    m_updating = true;
    m_tree->clear();
    m_issues.clear();
    QList<QTreeWidgetItem*> rows;
    if (m_grouping == 1)
        fillByPage(result, rows);
    else
        fillByCategory(result, rows);
    // The rows go in at once, each group expanded unless the user folded it.
    m_tree->addTopLevelItems(rows);
    // The search for the remembered row stops at the first match. If its finding is gone from the
    // new result, nothing is made current here.
    QTreeWidgetItem* current = nullptr;
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        // A row can be expanded only once it is in a tree, so this has to run after the rows were
        // added. Rows without children are not expanded but can still be the remembered one.
        const auto place = [&](QTreeWidgetItem* item) {
            const QString key = item->data(0, kRowKeyRole).toString();
            if (item->childCount() > 0 && !m_collapsedKeys.contains(key))
                item->setExpanded(true);
            if (!current && !remembered.isEmpty() && key == remembered)
                current = item;
        };
        place(row);
        forEachRow(row, place);
    }
    if (current)
        m_tree->setCurrentItem(current);
    m_updating = false;
    // The selection handler was muted during the rebuild, so the info text and the actions are
    // brought up to date here.
    updateInfo();
    updateActions();
}

// ---- Summary, actions, info ----

QString PreflightPanel::summaryText(int errors, int warnings)
{
    // A count of zero adds no part: 0 errors and 3 warnings name just the warnings, and "No
    // errors" appears when both are zero.
    QStringList parts;
    if (errors > 0)
        parts << pluralText(quint64(errors), tr("%1 error"), tr("%1 errors"));
    if (warnings > 0)
        parts << pluralText(quint64(warnings), tr("%1 warning"), tr("%1 warnings"));
    return parts.isEmpty() ? tr("No errors") : parts.join(QStringLiteral(", "));
}

void PreflightPanel::updateSummary()
{
    services::PreflightService* preflight = service();
    int state = PreflightLight::noDocument;
    QString text = tr("No document");
    if (preflight && !preflight->isEnabled()) {
        state = PreflightLight::off;
        text = tr("Preflight is off");
    } else if (preflight) {
        // One error outweighs any number of warnings: 1 error and 20 warnings show the error
        // state.
        state = preflight->errorCount() >= 1 ? PreflightLight::errors
            : preflight->warningCount() > 0  ? PreflightLight::warnings
                                             : PreflightLight::clean;
        // While a check runs the light keeps the last result's state.
        text = preflight->isChecking() && !preflight->isUpToDate()
            ? tr("Checking…")
            : summaryText(preflight->errorCount(), preflight->warningCount());
    }
    m_light->setState(state);
    setTextIfChanged(m_summaryLabel, text);
    updateActions();
}

void PreflightPanel::updateActions()
{
    // Called at the end of rebuildTree() and updateSummary() and on a new selection, so it derives
    // every state afresh and does not depend on which of them ran first.
    services::PreflightService* preflight = service();
    const bool on = preflight && preflight->isEnabled();
    const bool rows = m_tree->topLevelItemCount() > 0;
    const PreflightIssue* issue = currentIssue();
    m_defineProfilesAction->setEnabled(preflight != nullptr);
    m_checkNowAction->setEnabled(on);
    m_expandAllAction->setEnabled(on && rows);
    m_collapseAllAction->setEnabled(on && rows);
    // A finding can lack a place to go to, so a selected finding alone is not enough.
    m_goToIssueAction->setEnabled(on && issue && issue->target().valid);
    m_profileCombo->setEnabled(preflight != nullptr);
}

QString PreflightPanel::fixHint(int rule)
{
    // A rule's number is its index here, so the entries must follow the numbering of the rules.
    // They are marked for translation here and translated by tr() on lookup.
    static const char* const hints[] = {
        QT_TR_NOOP("Relink the file in the Links panel."),
        QT_TR_NOOP("Update the link in the Links panel."),
        QT_TR_NOOP("Make the frame larger, thread it to another frame or shorten the text."),
        QT_TR_NOOP("Install the font or replace it with Type > Find Font."),
        QT_TR_NOOP("Use a font whose license allows embedding, or convert the text to outlines."),
        QT_TR_NOOP("Scale the image down or place a version with more pixels."),
        QT_TR_NOOP("Convert the image to CMYK in an image editor, or let export convert it."),
        QT_TR_NOOP("Change the swatch to CMYK in the Swatches panel."),
        QT_TR_NOOP("Convert spot swatches you do not print as inks to process colors."),
        QT_TR_NOOP("Give the stroke more weight in the Stroke panel."),
        QT_TR_NOOP("Increase the size of the text."),
        QT_TR_NOOP("Extend the object to the bleed edge, or move it away from the page edge."),
        QT_TR_NOOP("Move the object onto a page or delete it."),
        QT_TR_NOOP("Transparency is flattened in PDF/X-1a: check the result, or remove the opacity, blend mode or "
                   "shadow."),
        QT_TR_NOOP("PDF/X files carry no clickable links: export without a PDF/X standard to keep the hyperlink, or "
                   "ignore this for print."),
        QT_TR_NOOP("The frame is not a plain rectangle or text wraps inside it: vertical justification falls back to "
                   "the top. Change it in Text Frame Options."),
    };
    // Stops the build when a rule is added without a hint. It compares counts only, so a wrong
    // order would pass unnoticed.
    static_assert(std::size(hints) == services::kPreflightRuleCount);
    return rule >= 0 && rule < int(std::size(hints)) ? tr(hints[rule]) : QString();
}

void PreflightPanel::updateInfo()
{
    QString text;
    if (const PreflightIssue* issue = currentIssue()) {
        QStringList parts { issue->message };
        if (!issue->detail.isEmpty())
            parts << issue->detail;
        if (const QString hint = fixHint(issue->rule); !hint.isEmpty())
            parts << hint;
        text = parts.join(QLatin1Char('\n'));
    } else if (const QTreeWidgetItem* row = m_tree->currentItem();
               row && row->isSelected() && row->parent() && row->childCount() > 0) {
        // A selected row with both a parent and children is a rule group, which exists only when
        // grouping by category. Its first child is a finding, since the "more" row comes last, and
        // that finding's rule gives the hint for the whole group.
        const int index = row->child(0)->data(0, kIssueIndexRole).toInt();
        if (index >= 0 && index < m_issues.size())
            text = fixHint(m_issues.at(index).rule);
    }
    setTextIfChanged(m_infoLabel, text);
}

const PreflightIssue* PreflightPanel::currentIssue() const
{
    // The current row may be unselected, and such a row does not count. The returned pointer leads
    // into m_issues and is valid only until the next rebuild, so it must not be stored.
    const QTreeWidgetItem* row = m_tree->currentItem();
    if (!row || !row->isSelected())
        return nullptr;
    const int index = row->data(0, kIssueIndexRole).toInt();
    return index >= 0 && index < m_issues.size() ? &m_issues.at(index) : nullptr;
}

void PreflightPanel::goToCurrentIssue()
{
    // Passes a copy for the same reason as a click on a row does.
    if (const PreflightIssue* issue = currentIssue())
        goToIssue(PreflightIssue(*issue));
}

bool PreflightPanel::goToIssue(const PreflightIssue& issue)
{
    model::Selection* selected = selection();
    const auto data = documentData();
    if (!selected || !data)
        return false;
    const services::PreflightTarget target = issue.target();
    if (!target.valid)
        return false;
    // The page is activated first and the text or object selected after it, so a finding with both
    // ends with the selection. With only a page to go to, this flag carries the outcome.
    bool result = false;
    if (target.page != core::kNoId) {
        if (data->page(target.page))
            activatePage(selected, target.page);
        result = true;
    }
    const model::Story* story = target.story != core::kNoId ? data->story(target.story) : nullptr;
    const bool objectExists = target.object != core::kNoId && data->object(target.object);
    // A text range wins over the object that holds it. A story with an empty range is used only
    // when there is no object to select.
    if (story && (target.length > 0 || !objectExists)) {
        const int length = story->length();
        // The text may have become shorter since the check. With a story of 10, start 8 and length
        // 5 select 8 to 10, while start 12 gives 10 to 10, a plain insertion point. The max()
        // below keeps the end from falling before the start, as with start -1 and length 0.
        const int start = std::clamp(target.start, 0, length);
        const int end = std::min(length, target.start + target.length);
        selected->setText(target.story, start, std::max(start, end));
        return true;
    }
    if (objectExists) {
        selected->setObjects({ target.object });
        return true;
    }
    return result;
}

void PreflightPanel::expandAll()
{
    // Drops the folds of both groupings, not just of the one on show.
    m_collapsedKeys.clear();
    m_updating = true;
    m_tree->expandAll();
    m_updating = false;
}

void PreflightPanel::collapseAll()
{
    m_updating = true;
    m_tree->collapseAll();
    m_updating = false;
    // The handler was muted above, so the folded keys are recorded here. Two levels are enough:
    // categories or pages, and the rule rows below categories. Finding and "more" rows have no
    // children and are left out.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = m_tree->topLevelItem(i);
        m_collapsedKeys.insert(top->data(0, kRowKeyRole).toString());
        for (int j = 0; j < top->childCount(); ++j) {
            if (top->child(j)->childCount() > 0)
                m_collapsedKeys.insert(top->child(j)->data(0, kRowKeyRole).toString());
        }
    }
}

} // namespace qv::ui
