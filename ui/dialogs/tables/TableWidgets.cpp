#include "ui/dialogs/tables/TableWidgets.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cmath>
#include <limits>

namespace qv::ui {

namespace {

/// The side of a swatch chip, in pixels.
constexpr int kSwatchChipSide = 12;
/// The swatch combo is wide enough for a name of this many characters beside its chip.
constexpr int kSwatchComboCharacters = 14;
/// The edge picker's size, and the inset of the cell it draws from its border.
constexpr QSize kEdgePickerSize(96, 72);
constexpr double kEdgePickerInset = 10;
/// A click counts for a line up to this far past its ends, and closer than this to it.
constexpr double kEdgeEndSlack = 4;
constexpr double kEdgeHitDistance = 8;
/// Line widths of a selected and an unselected edge.
constexpr double kSelectedEdgeWidth = 3;
constexpr double kPlainEdgeWidth = 1;

/// The chip of one swatch: its screen colour at full tint, transparent for "[None]".
QIcon swatchChip(const model::DocumentData& data, const color::ColorEngine& engine, core::Id swatch)
{
    QPixmap chip(kSwatchChipSide, kSwatchChipSide);
    chip.fill(swatch == model::kNoneSwatch ? QColor(Qt::transparent)
                                           : engine.displayColor(data.swatchColor(swatch, 100)));
    // An outline, so that a chip as dark as the list, or an empty one, still shows.
    QPainter painter(&chip);
    painter.setPen(Theme::color(ColorRole::Border));
    painter.drawRect(QRect(0, 0, kSwatchChipSide - 1, kSwatchChipSide - 1));
    return QIcon(chip);
}

/// The line of one edge bit in the picture's cell rectangle.
QLineF edgeLine(const QRectF& cell, int edge)
{
    switch (edge) {
    case ShellCellEdgeProxy::Top:
        return { cell.topLeft(), cell.topRight() };
    case ShellCellEdgeProxy::Bottom:
        return { cell.bottomLeft(), cell.bottomRight() };
    case ShellCellEdgeProxy::Left:
        return { cell.topLeft(), cell.bottomLeft() };
    case ShellCellEdgeProxy::Right:
        return { cell.topRight(), cell.bottomRight() };
    case ShellCellEdgeProxy::InnerHorizontal:
        return { QPointF(cell.left(), cell.center().y()), QPointF(cell.right(), cell.center().y()) };
    default:
        return { QPointF(cell.center().x(), cell.top()), QPointF(cell.center().x(), cell.bottom()) };
    }
}

/// How far a click lies from an edge's line; infinite when it is beyond the line's slack ends.
double distanceToEdge(const QLineF& line, const QPointF& point)
{
    if (qFuzzyCompare(line.y1(), line.y2())) {
        const bool along = line.x1() - kEdgeEndSlack <= point.x() && point.x() <= line.x2() + kEdgeEndSlack;
        return along ? std::abs(point.y() - line.y1()) : std::numeric_limits<double>::infinity();
    }
    const bool along = line.y1() - kEdgeEndSlack <= point.y() && point.y() <= line.y2() + kEdgeEndSlack;
    return along ? std::abs(point.x() - line.x1()) : std::numeric_limits<double>::infinity();
}

} // namespace

ShellSwatchCombo::ShellSwatchCombo(const services::OpenDocument* document, QWidget* parent)
    : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kSwatchComboCharacters);
    setIconSize(QSize(kSwatchChipSide, kSwatchChipSide));
    if (!document || !document->document())
        return;
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const color::ColorEngine engine = document->colorEngine();
    for (const model::Swatch& swatch : snapshot->swatches) {
        if (swatch.kind == model::SwatchKind::gradient)
            continue;
        addItem(swatchChip(*snapshot, engine, swatch.id), swatch.name, QVariant::fromValue<quint64>(swatch.id));
    }
}

ShellSwatchCombo::~ShellSwatchCombo() = default;

void ShellSwatchCombo::selectSwatch(core::Id id)
{
    selectComboId(this, id);
}

core::Id ShellSwatchCombo::currentSwatch() const
{
    return currentIndex() < 0 ? model::kNoneSwatch : comboCurrentId(this);
}

QDoubleSpinBox* makeTintSpin(const QString& objectName, QWidget* parent)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(objectName);
    spin->setRange(0, 100);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" %"));
    spin->setValue(100);
    return spin;
}

ShellCellStrokeEditor::ShellCellStrokeEditor(const services::OpenDocument* document, const QString& prefix, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_weight = new LengthEdit(core::Unit::pt, this);
    m_weight->setObjectName(prefix + QStringLiteral("Weight"));
    m_weight->setRange(0, kMaximumWeight);
    form->addRow(tr("Weight:"), m_weight);
    m_type = new QComboBox(this);
    m_type->setObjectName(prefix + QStringLiteral("Type"));
    addComboItem(m_type, tr("Solid"), int(model::StrokeType::solid));
    addComboItem(m_type, tr("Dashed"), int(model::StrokeType::dashed));
    addComboItem(m_type, tr("Dotted"), int(model::StrokeType::dotted));
    addComboItem(m_type, tr("Double"), int(model::StrokeType::doubleLine));
    form->addRow(tr("Type:"), m_type);
    m_swatch = new ShellSwatchCombo(document, this);
    m_swatch->setObjectName(prefix + QStringLiteral("Swatch"));
    form->addRow(tr("Color:"), m_swatch);
    m_tint = makeTintSpin(prefix + QStringLiteral("Tint"), this);
    form->addRow(tr("Tint:"), m_tint);

    connect(m_weight, &LengthEdit::valueChanged, this, &ShellCellStrokeEditor::announce);
    connect(m_type, &QComboBox::currentIndexChanged, this, &ShellCellStrokeEditor::announce);
    connect(m_swatch, &QComboBox::currentIndexChanged, this, &ShellCellStrokeEditor::announce);
    connect(m_tint, &QDoubleSpinBox::valueChanged, this, &ShellCellStrokeEditor::announce);
}

ShellCellStrokeEditor::~ShellCellStrokeEditor() = default;

model::BorderLine ShellCellStrokeEditor::stroke() const
{
    model::BorderLine line;
    line.weight = m_weight->value();
    line.swatch = m_swatch->currentSwatch();
    line.tint = m_tint->value();
    line.type = model::StrokeType(comboValue(m_type, 0));
    return line;
}

void ShellCellStrokeEditor::setStroke(const model::BorderLine& line)
{
    m_loading = true;
    m_weight->setValue(line.weight);
    m_swatch->selectSwatch(line.swatch);
    m_tint->setValue(line.tint);
    setComboValue(m_type, int(line.type));
    m_loading = false;
}

void ShellCellStrokeEditor::announce()
{
    if (!m_loading && onChanged)
        onChanged();
}

ShellCellEdgeProxy::ShellCellEdgeProxy(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(kEdgePickerSize);
    setToolTip(tr("Click the lines the stroke applies to"));
    setAccessibleName(tr("Stroke edges"));
    Theme::updateOnChange(this);
}

ShellCellEdgeProxy::~ShellCellEdgeProxy() = default;

void ShellCellEdgeProxy::setAvailableEdges(int mask)
{
    m_available = mask & kAllEdges;
    m_selected &= m_available;
    update();
}

QSize ShellCellEdgeProxy::sizeHint() const
{
    return kEdgePickerSize;
}

int ShellCellEdgeProxy::edgeAt(const QPointF& point) const
{
    // On a tie the earlier edge wins: the outer edges come first, so that a click where an inner
    // line meets one (the middle of the top edge) takes the edge clicked on; top and bottom come
    // before left and right, so that a corner takes a horizontal edge; the line between rows
    // comes before the one between columns, so that the centre takes it.
    static constexpr std::array kHitOrder { Top, Bottom, Left, Right, InnerHorizontal, InnerVertical };
    const QRectF cell = QRectF(rect()).adjusted(kEdgePickerInset, kEdgePickerInset, -kEdgePickerInset, -kEdgePickerInset);
    int hit = 0;
    double nearest = kEdgeHitDistance;
    for (const int edge : kHitOrder) {
        if (!(m_available & edge))
            continue;
        const double distance = distanceToEdge(edgeLine(cell, edge), point);
        if (distance < nearest) {
            nearest = distance;
            hit = edge;
        }
    }
    return hit;
}

void ShellCellEdgeProxy::mousePressEvent(QMouseEvent* event)
{
    const int hit = edgeAt(event->position());
    if (!hit)
        return;
    const int toggled = (m_selected ^ hit) & m_available;
    if (toggled == m_selected)
        return;
    m_selected = toggled;
    update();
    Q_EMIT edgesChanged();
}

void ShellCellEdgeProxy::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::Input));
    const QRectF cell = QRectF(rect()).adjusted(kEdgePickerInset, kEdgePickerInset, -kEdgePickerInset, -kEdgePickerInset);
    for (const int edge : { Top, Bottom, Left, Right, InnerHorizontal, InnerVertical }) {
        if (!(m_available & edge))
            continue;
        const bool selected = m_selected & edge;
        QPen pen(Theme::color(selected ? ColorRole::Accent : ColorRole::Border), selected ? kSelectedEdgeWidth : kPlainEdgeWidth,
            Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawLine(edgeLine(cell, edge));
    }
}

} // namespace qv::ui
