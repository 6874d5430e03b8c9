// The swatch list, its row painting and the helpers that fill it and select rows by id.

#include "ui/panels/colour/SwatchesList.h"

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/colour/ColorChips.h"
#include "ui/panels/targets/ColorValues.h"
#include "ui/widgets/theme/Theme.h"

#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <cmath>

namespace qv::ui {

namespace {

// A row of the list view and a cell of the grid, in logical pixels.
constexpr int kListRowWidth = 120;
constexpr int kListRowHeight = 22;
constexpr int kListGridCell = 24;
// The chip of a row, its left inset and where the name starts after it.
constexpr int kListRowChip = 16;
constexpr int kListChipLeft = 6;
constexpr int kListNameLeft = 28;
// The grid's chip inset within its cell, and the accent frame of a selected cell.
constexpr int kListGridChipInset = 3;
constexpr int kListGridFrameWidth = 2;
// The marks to the left of the model column: the kind mark, then the lock of a built-in swatch.
constexpr int kListModelGap = 8;
constexpr int kListKindMarkOffset = 28;
constexpr int kListLockOffset = 44;
constexpr int kListLockSize = 12;
constexpr int kListUserNameReserve = 62;
constexpr int kListBuiltInNameReserve = 78;

/// Paints the rows of a swatch list from its snapshot.
class SwatchesItemDelegate : public QStyledItemDelegate
{
public:
    explicit SwatchesItemDelegate(SwatchesListWidget* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_view->viewMode() == QListView::IconMode ? QSize(kListGridCell, kListGridCell) : QSize(kListRowWidth, kListRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const core::Id id = index.data(Qt::UserRole).toULongLong();
        const model::DocumentData* data = m_view->snapshot.get();
        const model::Swatch* swatch = data ? data->swatch(id) : nullptr;
        if (!swatch)
            return;
        painter->save();
        if (m_view->viewMode() == QListView::IconMode)
            paintCell(painter, option, *data, id);
        else
            paintRow(painter, option, *data, *swatch);
        painter->restore();
    }

private:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const model::DocumentData& data, core::Id id) const
    {
        const QRect rect = option.rect;
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        paintSwatchChip(painter, rect.adjusted(kListGridChipInset, kListGridChipInset, -kListGridChipInset, -kListGridChipInset), data,
            m_view->colorEngine, id, 100, enabled);
        if (option.state.testFlag(QStyle::State_Selected)) {
            painter->setPen(QPen(Theme::color(ColorRole::Accent), kListGridFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(rect.adjusted(1, 1, -1, -1));
        }
    }

    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const model::DocumentData& data,
        const model::Swatch& swatch) const
    {
        const QRect rect = option.rect;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        if (selected)
            painter->fillRect(rect, Theme::color(ColorRole::Selection));
        else if (option.state.testFlag(QStyle::State_MouseOver))
            painter->fillRect(rect, Theme::color(ColorRole::Hover));

        const int chipTop = rect.top() + (rect.height() - kListRowChip) / 2;
        paintSwatchChip(painter, QRectF(rect.left() + kListChipLeft, chipTop, kListRowChip, kListRowChip), data, m_view->colorEngine,
            swatch.id, 100, enabled);

        const QColor primary = !enabled ? Theme::color(ColorRole::TextDisabled)
            : selected                  ? Theme::color(ColorRole::SelectionText)
                                        : Theme::color(ColorRole::Text);
        const QColor secondary = !enabled ? primary : selected ? primary : Theme::color(ColorRole::TextDim);
        const int right = rect.right();
        const QFont small = Theme::smallFont();
        // One model column for every row, as wide as its widest text.
        const int modelWidth = QFontMetrics(small).horizontalAdvance(QStringLiteral("CMYK"));

        const QString model = modelText(data, swatch);
        if (!model.isEmpty()) {
            painter->setFont(small);
            painter->setPen(secondary);
            painter->drawText(QRect(right - modelWidth - kListModelGap, rect.top(), modelWidth + 4, rect.height()),
                Qt::AlignRight | Qt::AlignVCenter, model);
        }
        paintSwatchKindGlyph(painter, QRectF(right - modelWidth - kListKindMarkOffset, chipTop, kListRowChip, kListRowChip), swatch.kind,
            secondary);
        const bool builtIn = model::isBuiltInSwatch(swatch.id);
        if (builtIn) {
            Theme::paintIcon(painter, QRectF(right - modelWidth - kListLockOffset, chipTop + 2, kListLockSize, kListLockSize),
                QStringLiteral("lock"), secondary);
        }

        const QFont font = Theme::uiFont();
        painter->setFont(font);
        painter->setPen(primary);
        const int reserve = builtIn ? kListBuiltInNameReserve : kListUserNameReserve;
        const int nameWidth = std::max(0, right - rect.left() - modelWidth - reserve);
        const QString name = QFontMetrics(font).elidedText(swatch.name, Qt::ElideRight, nameWidth);
        painter->drawText(QRect(rect.left() + kListNameLeft, rect.top(), nameWidth, rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    /// The colour model of a colour or tint swatch's resolved colour; empty for other kinds.
    static QString modelText(const model::DocumentData& data, const model::Swatch& swatch)
    {
        switch (swatch.kind) {
        case model::SwatchKind::process:
        case model::SwatchKind::spot:
        case model::SwatchKind::tint: return colorSpaceName(data.swatchColor(swatch.id, 100).space);
        default: return {};
        }
    }

    SwatchesListWidget* m_view;
};

/// Gives a row the id, accessible name, tool tip and flags of its swatch; built-in rows cannot be
/// dragged.
void describeSwatchItem(QListWidgetItem* item, const model::DocumentData& data, const model::Swatch& swatch)
{
    item->setData(Qt::UserRole, QVariant::fromValue<quint64>(swatch.id));
    item->setData(Qt::AccessibleTextRole, swatch.name);
    item->setToolTip(swatchToolTip(data, swatch));
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!model::isBuiltInSwatch(swatch.id))
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
}

/// Whether a row's texts, made from `before`, still hold for `swatch` of `after`: the swatch and,
/// for a tint, the base it names are unchanged.
bool sameRowText(const model::DocumentData& before, const model::DocumentData& after, const model::Swatch& swatch)
{
    const model::Swatch* old = before.swatch(swatch.id);
    if (!old || !(*old == swatch))
        return false;
    if (swatch.kind != model::SwatchKind::tint)
        return true;
    const model::Swatch* oldBase = before.swatch(swatch.base);
    const model::Swatch* newBase = after.swatch(swatch.base);
    return oldBase && newBase && oldBase->name == newBase->name;
}

/// Whether the rows show the swatches of `data` in its order, so that only their texts can differ.
bool rowsMatchSwatches(QListWidget* list, const model::DocumentData& data)
{
    if (list->count() != data.swatches.size())
        return false;
    for (int row = 0; row < list->count(); ++row) {
        if (swatchIdOf(list->item(row)) != data.swatches.at(row).id)
            return false;
    }
    return true;
}

/// Dragging and dropping its own rows, which every change of the view mode resets.
void enableInternalMoves(QListView* list)
{
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::InternalMove);
}

} // namespace

SwatchesListWidget::SwatchesListWidget(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new SwatchesItemDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    enableInternalMoves(this);
    setDropIndicatorShown(true);
    setDefaultDropAction(Qt::MoveAction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QListWidget::itemClicked, this, &SwatchesListWidget::clickRow);
    Theme::updateOnChange(viewport());
}

void SwatchesListWidget::clickRow(QListWidgetItem* item)
{
    // Shift and Ctrl clicks only extend or toggle the selection, which the view has done.
    if (!item || (m_pressModifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    Q_EMIT swatchClicked(swatchIdOf(item));
}

void SwatchesListWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressModifiers = event->modifiers();
    QListWidget::mousePressEvent(event);
}

void SwatchesListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (QListWidgetItem* hit = itemAt(event->position().toPoint())) {
            event->accept();
            Q_EMIT swatchActivated(swatchIdOf(hit));
            return;
        }
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void SwatchesListWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        event->accept();
        Q_EMIT deleteRequested();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void SwatchesListWidget::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    int index = count();
    if (QListWidgetItem* hit = itemAt(pos)) {
        index = row(hit);
        const QRect rect = visualItemRect(hit);
        // The far half of a row (or of a grid cell) inserts after it.
        const bool after = viewMode() == QListView::IconMode ? rect.center().x() < pos.x() : rect.center().y() < pos.y();
        if (after)
            ++index;
    }
    const QList<core::Id> ids = selectedSwatchIds(this);
    // Neither the view nor the drag source moves a row: the panel reorders the document.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    QMetaObject::invokeMethod(
        this, [this, ids, index] { Q_EMIT swatchesDropped(ids, index); }, Qt::QueuedConnection);
}

core::Id swatchIdOf(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toULongLong() : core::kNoId;
}

QListWidgetItem* findSwatchItem(QListWidget* list, core::Id id)
{
    for (int row = 0; row < list->count(); ++row) {
        if (swatchIdOf(list->item(row)) == id)
            return list->item(row);
    }
    return nullptr;
}

QList<core::Id> selectedSwatchIds(QListWidget* list)
{
    QList<core::Id> ids;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            ids.append(swatchIdOf(list->item(row)));
    }
    return ids;
}

void selectSwatchIds(QListWidget* list, const QList<core::Id>& ids)
{
    const QSignalBlocker blocker(list);
    const QSet<core::Id> wanted(ids.cbegin(), ids.cend());
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        item->setSelected(wanted.contains(swatchIdOf(item)));
    }
    list->viewport()->update();
}

void fillSwatchList(SwatchesListWidget* list, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine)
{
    const std::shared_ptr<const model::DocumentData> before = list->snapshot;
    list->snapshot = data;
    list->colorEngine = engine;
    const QSignalBlocker blocker(list);
    // A swatch edited in place (a colour slider drag rewrites one per step) keeps every row, its
    // selection and the current row: only the texts of rows whose swatch changed are redone.
    if (data && rowsMatchSwatches(list, *data)) {
        for (int row = 0; row < list->count(); ++row) {
            const model::Swatch& swatch = data->swatches.at(row);
            if (!before || !sameRowText(*before, *data, swatch))
                describeSwatchItem(list->item(row), *data, swatch);
        }
        list->viewport()->update();
        return;
    }
    const QList<core::Id> selected = selectedSwatchIds(list);
    const core::Id current = swatchIdOf(list->currentItem());
    list->clear();
    if (data) {
        for (const model::Swatch& swatch : data->swatches) {
            auto* item = new QListWidgetItem;
            describeSwatchItem(item, *data, swatch);
            list->addItem(item);
        }
    }
    selectSwatchIds(list, selected);
    if (QListWidgetItem* item = current ? findSwatchItem(list, current) : nullptr)
        list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
}

void setSwatchViewMode(QListView* list, bool small)
{
    const bool isSmall = list->viewMode() == QListView::IconMode && list->flow() == QListView::LeftToRight;
    const bool isList = list->viewMode() == QListView::ListMode;
    if ((small && isSmall) || (!small && isList))
        return;
    list->setViewMode(small ? QListView::IconMode : QListView::ListMode);
    list->setFlow(small ? QListView::LeftToRight : QListView::TopToBottom);
    list->setWrapping(small);
    list->setMovement(QListView::Static);
    list->setGridSize(small ? QSize(kListGridCell, kListGridCell) : QSize());
    list->setSpacing(0);
    enableInternalMoves(list);
    list->doItemsLayout();
}

QString swatchToolTip(const model::DocumentData& data, const model::Swatch& swatch)
{
    switch (swatch.kind) {
    case model::SwatchKind::process:
    case model::SwatchKind::spot: {
        const QString value = ui::colorValueText(swatch.color);
        return swatch.name == value ? swatch.name : QStringLiteral("%1\n%2").arg(swatch.name, value);
    }
    case model::SwatchKind::tint:
        if (const model::Swatch* base = data.swatch(swatch.base)) {
            return QStringLiteral("%1\n%2 %3%")
                .arg(swatch.name, base->name, QString::number(std::round(swatch.tint), 'f', 0));
        }
        return swatch.name;
    default: return swatch.name;
    }
}

} // namespace qv::ui
