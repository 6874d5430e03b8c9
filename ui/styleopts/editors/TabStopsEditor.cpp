/*
 * Keeps the tab stops in `m_stops` and shows them in a list that is rebuilt from it after each
 * change. Row i of the list is stop i of `m_stops`, and Remove and the filling of the entry fields
 * both rely on that. The entry fields are only a draft: typing in them changes no stop until Add
 * reads them. Add and Remove change `m_stops`, rebuild the list and announce, in that order, so
 * the owner finds list and value in agreement when it is called.
 */
#include "ui/styleopts/editors/TabStopsEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::ui::styleopts {

namespace {

/// Decimals of a position in the list.
constexpr int kTabListDecimals = 3;
/// Lowest height of the list, so that a few stops show without scrolling.
constexpr int kTabListMinimumHeight = 110;
/// Widths of the align-on and leader fields, and the longest leader.
constexpr int kAlignOnWidth = 32;
constexpr int kLeaderWidth = 64;
// Counts QChars; setText cuts as well, so choosing a row with a longer leader fills the field with
// its first eight.
constexpr int kMaxLeaderLength = 8;
/// The character a stop aligns on when the field is empty.
constexpr char16_t kDefaultAlignOn = u'.';

/// The alignments' names, in the order of `core::TabAlignment`.
constexpr std::array<const char*, 4> kTabAlignNames {
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Left"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Center"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Right"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Decimal"),
};

/// Ascending position; stable, so that stops of one position keep their order and two editors
/// given the same stops list them alike.
void sortByPosition(QList<core::TabStop>& stops)
{
    // The comparison has to stay a strict `<`; with `<=` equal positions would break the ordering
    // std::stable_sort requires.
    std::stable_sort(stops.begin(), stops.end(),
        [](const core::TabStop& a, const core::TabStop& b) { return a.position < b.position; });
}

/// The listed name of an alignment; values outside the enumeration as its nearest end.
QString tabAlignName(core::TabAlignment align)
{
    // Keeps the table index valid: -1 becomes 0, "Left", and 7 becomes 3, "Decimal".
    const int index = std::clamp(int(align), 0, int(kTabAlignNames.size()) - 1);
    return trOptions(kTabAlignNames[std::size_t(index)]);
}

} // namespace

TabStopsEditor::TabStopsEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
    , m_unit(context.unit)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("tabStops"));
    m_list->setHeaderLabels({ trOptions("Position"), trOptions("Alignment"), trOptions("Align on"), trOptions("Leader") });
    m_list->setRootIsDecorated(false);
    m_list->setMinimumHeight(kTabListMinimumHeight);
    column->addWidget(m_list, 1);

    auto* entry = new QHBoxLayout;
    m_position = new LengthEdit(m_unit, this);
    m_position->setObjectName(QStringLiteral("tabPosition"));
    m_position->setRange(0, kMaxPosition);
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("tabAlign"));
    for (std::size_t align = 0; align < kTabAlignNames.size(); ++align)
        addComboItem(m_align, trOptions(kTabAlignNames[align]), int(align));
    m_alignOn = new QLineEdit(QString(QChar(kDefaultAlignOn)), this);
    m_alignOn->setObjectName(QStringLiteral("tabAlignOn"));
    // One QChar at most, so `addClicked` can take the front character as the whole entry.
    m_alignOn->setMaxLength(1);
    m_alignOn->setFixedWidth(kAlignOnWidth);
    m_alignOn->setToolTip(trOptions("The character decimal tabs align on"));
    m_leader = new QLineEdit(this);
    m_leader->setObjectName(QStringLiteral("tabLeader"));
    m_leader->setMaxLength(kMaxLeaderLength);
    m_leader->setFixedWidth(kLeaderWidth);
    m_leader->setPlaceholderText(trOptions("Leader"));
    auto* add = new QPushButton(trOptions("Add"), this);
    add->setObjectName(QStringLiteral("tabAdd"));
    auto* remove = new QPushButton(trOptions("Remove"), this);
    remove->setObjectName(QStringLiteral("tabRemove"));
    // The list type is spelled out because the pointers are of different widget classes, from
    // which no common type would be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*> { m_position, m_align, m_alignOn, m_leader, add, remove })
        entry->addWidget(widget);
    column->addLayout(entry);

    connect(add, &QPushButton::clicked, this, &TabStopsEditor::addClicked);
    connect(remove, &QPushButton::clicked, this, &TabStopsEditor::removeClicked);
    // The signal also passes the previous item, which the lambda leaves out.
    connect(m_list, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current) { currentRowChanged(current); });
}

void TabStopsEditor::setValue(const QList<core::TabStop>& stops)
{
    const ChangeHandlerAside aside(onChanged);
    m_stops = stops;
    sortByPosition(m_stops);
    rebuildList();
}

// `stop` must not refer to an element of `m_stops`, since the removal moves elements; `addClicked`
// passes a local one.
void TabStopsEditor::addStop(const core::TabStop& stop)
{
    // Runs before the append, or the new stop would remove itself. A stop added at 36.005 replaces
    // those at 36 and 36.01, while one at 36.02 is 0.015 away and stays.
    m_stops.removeIf([&stop](const core::TabStop& old) { return std::abs(old.position - stop.position) < kSamePosition; });
    m_stops.append(stop);
    sortByPosition(m_stops);
    rebuildList();
    announce(onChanged);
}

void TabStopsEditor::addClicked()
{
    core::TabStop stop;
    stop.position = m_position->value();
    stop.align = core::TabAlignment(comboValue(m_align, 0));
    const QString alignOn = m_alignOn->text();
    // Stored for every alignment, though the list shows the character for decimal stops alone.
    stop.alignOn = alignOn.isEmpty() ? QChar(kDefaultAlignOn) : alignOn.front();
    stop.leader = m_leader->text();
    addStop(stop);
}

void TabStopsEditor::removeClicked()
{
    QTreeWidgetItem* current = m_list->currentItem();
    if (!current)
        return;
    // Row and stop share the index only while the list keeps its insertion order, so sorting by
    // the header must stay off. A row that is not top level gives -1 and is caught below.
    const int index = m_list->indexOfTopLevelItem(current);
    if (index < 0 || index >= m_stops.size())
        return;
    m_stops.removeAt(index);
    rebuildList();
    announce(onChanged);
}

// Copies the chosen stop into the entry fields, none of which is connected to `onChanged`, so
// browsing the rows announces nothing. `current` is null when the list has no current row; the
// fields then keep their contents.
void TabStopsEditor::currentRowChanged(QTreeWidgetItem* current)
{
    if (!current)
        return;
    const int index = m_list->indexOfTopLevelItem(current);
    if (index < 0 || index >= m_stops.size())
        return;
    const core::TabStop& stop = m_stops.at(index);
    m_position->setValue(stop.position);
    setComboValue(m_align, int(stop.align));
    m_alignOn->setText(QString(stop.alignOn));
    m_leader->setText(stop.leader);
}

void TabStopsEditor::rebuildList()
{
    // Keeps clearing and refilling from running `currentRowChanged`, so the entry fields stay as
    // typed. Only the tree widget's own signals are blocked; its model still updates the view.
    const QSignalBlocker blocker(m_list);
    // Deletes the items and leaves no current row, so an item pointer taken earlier must not be
    // used after this call.
    m_list->clear();
    for (const core::TabStop& stop : std::as_const(m_stops)) {
        const bool decimal = stop.align == core::TabAlignment::decimal;
        m_list->addTopLevelItem(new QTreeWidgetItem({ core::formatLength(stop.position, m_unit, kTabListDecimals),
            tabAlignName(stop.align), decimal ? QString(stop.alignOn) : QString(), stop.leader }));
    }
}

} // namespace qv::ui::styleopts
