/*
 * Shows the geometry of the selected objects in value fields and turns edits of those fields into
 * geometry operations on the document. Display and edits both start from selectionGeometry, which
 * measures the selection about the picker's reference point: refresh hands the result to
 * showValues, and the apply functions compare a typed value with it. A lone object that is not a
 * group is edited through its own rectangle and transform. Other selections have no stored scale,
 * rotation or shear, so fieldEditingStarted must first set the baseline and fixed point from which
 * live steps are measured.
 */
#include "ui/panels/object/TransformPanel.h"

#include "model/PageObject.h"
#include "model/document/Document.h"
#include "model/geometry/ImageFitting.h"
#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectWidgets.h"
#include "ui/panels/object/TransformRefProxy.h"
#include "ui/widgets/state/UiState.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::ui {

namespace {

// Key under which the preferences keep the point; kRefPointProperty below names the same value in
// the shared UI state.
const QString kRefPointKey = QStringLiteral("panels/transform/refPoint");
const QString kConstrainKey = QStringLiteral("panels/transform/constrain");
constexpr const char* kRefPointProperty = "qv.referencePoint";
constexpr int kCentrePoint = 4;
constexpr int kLastPoint = 8;
constexpr double kFieldLimit = 100000;
/// Changes below these do nothing: a typed value equal to the shown one moves nothing.
constexpr double kLengthEpsilon = 1e-9;
// Compared with the distance of a factor from 1, so it has no unit.
constexpr double kRatioEpsilon = 1e-12;
// In percent. A scale this close to 0 is refused, because no later factor could bring the size
// back from it.
constexpr double kScaleEpsilon = 1e-6;
/// Rotations and shears this small show as 0 rather than as -0.00.
constexpr double kShownZero = 5e-10;

// The range reaches below zero because a negative percentage mirrors the object: -100 is a flip at
// full size.
ValueField* makeScaleField(const char* objectName, const QString& toolTip)
{
    auto* field = new ValueField;
    field->setObjectName(QLatin1String(objectName));
    field->setRange(-kFieldLimit, kFieldLimit);
    field->setDecimals(2);
    field->setSuffix(QStringLiteral("%"));
    field->setToolTip(toolTip);
    return field;
}

// Starts from a scale field and replaces its range and suffix; the two decimals stay.
ValueField* makeAngleField(const char* objectName, const QString& toolTip, double limit)
{
    ValueField* field = makeScaleField(objectName, toolTip);
    field->setRange(-limit, limit);
    field->setSuffix(QStringLiteral("\u00b0"));
    return field;
}

// Also turns a negative zero into 0, which showValues produces when it negates a rotation of 0.
double shownAngle(double degrees)
{
    return std::abs(degrees) < kShownZero ? 0 : degrees;
}

/// `transform` followed by the move that brings `local` back to `point`.
QTransform keepingPoint(const QTransform& transform, const QPointF& local, const QPointF& point)
{
    // QTransform products apply the left factor first, so the correcting move comes after
    // `transform`. Example: if `transform` doubles x, local (10, 0) lands on (20, 0); with `point`
    // at (10, 0) the added move is (-10, 0).
    const QPointF moved = transform.map(local);
    return transform * QTransform::fromTranslate(point.x() - moved.x(), point.y() - moved.y());
}

// Turns a stored value into a usable cell index: an invalid variant gives the centre, 12 gives 8
// and -1 gives 0.
int clampedPoint(const QVariant& value)
{
    return value.isValid() ? std::clamp(value.toInt(), 0, kLastPoint) : kCentrePoint;
}

} // namespace

// The widget pointers stay null until the lambda has run build().
TransformPanel::TransformPanel(QObject* parent)
    : ObjectPanelBase(QStringLiteral("transform"), tr("Transform"), QKeySequence(Qt::Key_F9), parent)
{
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

QWidget* TransformPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(buildPosition(root));
    layout->addWidget(makePanelSeparator(root));
    layout->addWidget(buildTransformRows(root));
    layout->addWidget(buildActions(root));
    layout->addStretch(1);

    // The bindings come after the build calls because they take the field pointers those calls
    // fill in. The number passed on is the axis: 1 is horizontal, 2 is vertical.
    bindLiveField(m_x, &ScrubValue::valueChanged, tr("Move"), [this](double v) { applyPosition(1, v); });
    bindLiveField(m_y, &ScrubValue::valueChanged, tr("Move"), [this](double v) { applyPosition(2, v); });
    bindLiveField(m_width, &ScrubValue::valueChanged, tr("Resize"), [this](double v) { applySize(1, v); });
    bindLiveField(m_height, &ScrubValue::valueChanged, tr("Resize"), [this](double v) { applySize(2, v); });
    bindLiveField(m_scaleX, &ScrubValue::valueChanged, tr("Scale"), [this](double v) { applyScale(1, v); });
    bindLiveField(m_scaleY, &ScrubValue::valueChanged, tr("Scale"), [this](double v) { applyScale(2, v); });
    bindLiveField(m_rotation, &ScrubValue::valueChanged, tr("Rotate"), [this](double v) { applyRotation(v); });
    bindLiveField(m_shear, &ScrubValue::valueChanged, tr("Shear"), [this](double v) { applyShear(v); });
    bindLiveField(m_anchorOffset, &ScrubValue::valueChanged, tr("Anchored Object Offset"),
        [this](double v) { applyAnchorOffset(v); });
    return root;
}

QWidget* TransformPanel::buildPosition(QWidget* root)
{
    auto* block = new QWidget(root);
    block->setProperty("hotTextRow", true);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    // Columns: 0 picker, 1 gap, 2 and 3 label and field of X and Y, 4 gap, 5 and 6 label and field
    // of W and H, 7 chain button. The two field columns share the spare width.
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(6, 1);
    grid->setColumnMinimumWidth(1, 4);
    grid->setColumnMinimumWidth(4, 4);

    m_picker = new TransformRefProxy(block);
    m_picker->setObjectName(QStringLiteral("transformRefPoint"));
    connect(m_picker, &TransformRefProxy::pointChosen, this, [this](int index) { setReferencePoint(index, false); });
    grid->addWidget(m_picker, 0, 0, 2, 1, Qt::AlignCenter);

    // Puts the label in `column` and the field in the one after it. Points are just the starting
    // unit; refresh sets the document's horizontal or vertical unit.
    const auto field = [&](const char* name, const QString& label, const QString& tip, double minimum, int row, int column) {
        ValueField* value = makeObjectValueField(QLatin1String(name), core::Unit::pt, minimum, kFieldLimit);
        value->setToolTip(tip);
        grid->addWidget(makeDimLabel(label, block), row, column);
        grid->addWidget(value, row, column + 1);
        return value;
    };
    m_x = field("transformX", tr("X"), tr("Horizontal position of the reference point on its page"), -kFieldLimit, 0, 2);
    m_y = field("transformY", tr("Y"), tr("Vertical position of the reference point on its page"), -kFieldLimit, 1, 2);
    m_width = field("transformW", tr("W"), tr("Width"), 0, 0, 5);
    m_height = field("transformH", tr("H"), tr("Height"), 0, 1, 5);

    m_constrain = makePanelToggleButton(QStringLiteral("chain"),
        tr("Constrain proportions: width and height, and the two scale percentages, change together"),
        QStringLiteral("transformConstrain"), block);
    // Nothing is written before the settings are restored, so the setChecked call in documentBound
    // does not store its own default.
    connect(m_constrain, &QToolButton::toggled, this, [this](bool checked) {
        if (m_settingsRestored && preferences())
            preferences()->setValue(kConstrainKey, checked);
    });
    grid->addWidget(m_constrain, 0, 7, 2, 1, Qt::AlignVCenter);
    return block;
}

QWidget* TransformPanel::buildTransformRows(QWidget* root)
{
    auto* block = new QWidget(root);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Returns the caption together with the row widget, so that a caller can hide both; only the
    // anchor offset needs this.
    const auto addRow = [&](const QString& label, ValueField* field) {
        QWidget* fieldRow = makeHotTextRow({ field }, true, block);
        return std::pair { addCaptionedRow(grid, row, label, fieldRow, block), fieldRow };
    };
    m_scaleX = makeScaleField("transformScaleX", tr("Horizontal scale"));
    m_scaleY = makeScaleField("transformScaleY", tr("Vertical scale"));
    // The limit allows ten full turns either way.
    m_rotation = makeAngleField("transformRotation", tr("Rotation angle (counter-clockwise)"), 3600);
    // The limit stays short of 90 degrees, where the tangent used for shearing has no finite
    // value; at 89 it is about 57.3.
    m_shear = makeAngleField("transformShear", tr("Shear angle"), 89);
    addRow(tr("Scale X"), m_scaleX);
    addRow(tr("Scale Y"), m_scaleY);
    addRow(tr("Rotation"), m_rotation);
    addRow(tr("Shear"), m_shear);
    m_anchorOffset = makeObjectValueField(QStringLiteral("transformInlineOffset"), verticalUnit(), -10000, 10000);
    m_anchorOffset->setToolTip(tr("Shift of the anchored object from the baseline (up is positive)"));
    std::tie(m_anchorLabel, m_anchorRow) = addRow(tr("Y Offset"), m_anchorOffset);
    // Hidden until refresh finds a single anchored object.
    m_anchorLabel->hide();
    m_anchorRow->hide();
    return block;
}

QWidget* TransformPanel::buildActions(QWidget* root)
{
    // `make` builds the transform for a given fixed point. It is called at the click, when the
    // reference point is known, not while the buttons are built.
    struct ActionSpec
    {
        const char* objectName;
        const char* icon;
        const char* toolTip;
        std::function<QTransform(const QPointF&)> make;
    };
    const ActionSpec specs[] = {
        { "transformRotateCw", "rotate-right", QT_TR_NOOP("Rotate 90\u00b0 Clockwise"),
            [](const QPointF& p) { return model::rotateAround(QTransform(), p, 90); } },
        { "transformRotateCcw", "rotate-left", QT_TR_NOOP("Rotate 90\u00b0 Counterclockwise"),
            [](const QPointF& p) { return model::rotateAround(QTransform(), p, -90); } },
        { "transformFlipH", "flip-h", QT_TR_NOOP("Flip Horizontal"),
            [](const QPointF& p) { return model::scaleAround(QTransform(), p, -1, 1); } },
        { "transformFlipV", "flip-v", QT_TR_NOOP("Flip Vertical"),
            [](const QPointF& p) { return model::scaleAround(QTransform(), p, 1, -1); } },
    };
    QList<QWidget*> buttons;
    for (const ActionSpec& spec : specs) {
        // The table holds untranslated text marked by QT_TR_NOOP; it is translated here and serves
        // both as tooltip and as the label of the edit.
        const QString tip = tr(spec.toolTip);
        QToolButton* button = makePanelToolButton(QLatin1String(spec.icon), tip, QLatin1String(spec.objectName), root);
        // `make` is copied into the lambda because `specs` is a local array that is gone by the
        // time a button is clicked.
        connect(button, &QToolButton::clicked, this, [this, tip, make = spec.make] { applyDelta(tip, make); });
        m_actions.append(button);
        buttons.append(button);
    }
    return makeHotTextRow(buttons, true, root);
}

// Computed afresh on each call, so an edit in the middle of a drag sees the result of the step
// before it. Without a document or targets it returns the defaults. Locked objects stay in
// `targets`, to be shown, but not in `editable`, to be changed.
TransformPanel::SelectionGeometry TransformPanel::selectionGeometry() const
{
    SelectionGeometry g;
    const auto data = documentData();
    if (!data)
        return g;
    g.targets = targetObjects();
    for (const core::Id id : std::as_const(g.targets)) {
        if (!data->isLocked(id))
            g.editable.append(id);
    }
    if (g.targets.isEmpty())
        return g;
    const model::PageObject* first = data->object(g.targets.constFirst());
    // Without a placed page the origin stays (0, 0), and positions then read as spread
    // coordinates.
    if (first && data->pagePlacement(first->page).page)
        g.pageOrigin = data->pageRect(first->page).topLeft();
    const int point = m_picker->index();
    // A group takes the bounding-box path below even when it is the one target. In the single case
    // `editable` holds either this object or nothing, so the edit functions may use its first
    // entry once they know it is not empty.
    if (g.targets.size() == 1 && first && first->kind != model::ObjectKind::group) {
        g.single = true;
        g.anchored = first->anchorStory != core::kNoId;
        g.anchorOffset = first->anchorYOffset;
        g.rect = first->rect;
        g.transform = first->transform;
        g.parts = model::decomposeTransform(g.transform);
        // The point is picked on the untransformed rectangle and then mapped, so for a rotated
        // object it is a corner, edge middle or centre of the object itself, not of its upright
        // bounding box.
        g.localReferencePoint = model::referencePoint(g.rect, point);
        g.referencePoint = g.transform.map(g.localReferencePoint);
        g.bounds = data->bounds(first->id);
        return g;
    }
    // The box covers what an edit would change: the unlocked objects, or all targets when every
    // one is locked. Uniting with the initial null rectangle yields the other rectangle, so the
    // first object needs no special case.
    for (const core::Id id : g.editable.isEmpty() ? g.targets : g.editable)
        g.bounds = g.bounds.united(data->bounds(id));
    g.referencePoint = model::referencePoint(g.bounds, point);
    return g;
}

void TransformPanel::refresh()
{
    setFieldUnit(m_x, horizontalUnit());
    setFieldUnit(m_width, horizontalUnit());
    setFieldUnit(m_y, verticalUnit());
    setFieldUnit(m_height, verticalUnit());
    setFieldUnit(m_anchorOffset, verticalUnit());
    const SelectionGeometry g = selectionGeometry();
    const bool editable = !g.editable.isEmpty();
    // This must run before showValues, which disables X and Y again for an anchored object.
    for (QWidget* widget : { static_cast<QWidget*>(m_x), static_cast<QWidget*>(m_y),
             static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_scaleX),
             static_cast<QWidget*>(m_scaleY), static_cast<QWidget*>(m_rotation), static_cast<QWidget*>(m_shear),
             static_cast<QWidget*>(m_constrain) })
        widget->setEnabled(editable);
    for (QAbstractButton* button : std::as_const(m_actions))
        button->setEnabled(editable);
    // Stays usable for locked targets, since choosing another point changes which coordinates are
    // shown and not the objects.
    m_picker->setEnabled(!g.targets.isEmpty());
    m_anchorLabel->setVisible(g.anchored);
    m_anchorRow->setVisible(g.anchored);
    m_anchorOffset->setEnabled(g.anchored && editable);
    setFieldValue(m_anchorOffset, g.anchored ? g.anchorOffset : 0);
    showValues(g);
}

void TransformPanel::showValues(const SelectionGeometry& g)
{
    // With nothing selected the fields show neutral values: 100 for the scales, 0 for the rest.
    if (g.targets.isEmpty()) {
        for (ValueField* field : { m_x, m_y, m_width, m_height, m_rotation, m_shear })
            setFieldValue(field, 0);
        setFieldValue(m_scaleX, 100);
        setFieldValue(m_scaleY, 100);
        return;
    }
    if (g.anchored) {
        // An anchored object sits where its text puts it: no position of its own to show.
        m_x->setEnabled(false);
        m_y->setEnabled(false);
        m_x->setOptionalValue(std::nullopt);
        m_y->setOptionalValue(std::nullopt);
    } else {
        // The reference point is in spread coordinates; subtracting the page's corner makes it
        // relative to the page. Example: a point at x 650 on a page that starts at 600 shows as
        // 50.
        setFieldValue(m_x, g.referencePoint.x() - g.pageOrigin.x());
        setFieldValue(m_y, g.referencePoint.y() - g.pageOrigin.y());
    }
    if (g.single) {
        // The shown size includes the scale but not its sign. A rectangle 100 wide with scale -1.5
        // shows a width of 150 and a horizontal scale of -150.
        setFieldValue(m_width, g.rect.width() * std::abs(g.parts.scaleX));
        setFieldValue(m_height, g.rect.height() * std::abs(g.parts.scaleY));
        setFieldValue(m_scaleX, g.parts.scaleX * 100);
        setFieldValue(m_scaleY, g.parts.scaleY * 100);
        // Negated because the field counts counter-clockwise; applyRotation reverses this.
        setFieldValue(m_rotation, shownAngle(-g.parts.rotation));
        setFieldValue(m_shear, shownAngle(g.parts.shear));
    } else {
        // The size is that of the common box. The other four values are neutral starting points
        // for relative edits, the same ones fieldEditingStarted uses as its baseline.
        setFieldValue(m_width, g.bounds.width());
        setFieldValue(m_height, g.bounds.height());
        setFieldValue(m_scaleX, 100);
        setFieldValue(m_scaleY, 100);
        setFieldValue(m_rotation, 0);
        setFieldValue(m_shear, 0);
    }
}

// Moves the unlocked objects together by the distance between the typed and the current position
// along one axis. Typing 70 where 50 is shown moves them by 20. An anchored object is left alone
// because its text places it.
void TransformPanel::applyPosition(int axis, double value)
{
    const SelectionGeometry g = selectionGeometry();
    if (g.editable.isEmpty() || g.anchored)
        return;
    const double current = axis == 1 ? g.referencePoint.x() - g.pageOrigin.x() : g.referencePoint.y() - g.pageOrigin.y();
    const double delta = value - current;
    if (std::abs(delta) < kLengthEpsilon)
        return;
    document()->moveObjects(g.editable, axis == 1 ? QPointF(delta, 0) : QPointF(0, delta));
}

// Sizes of zero or less are refused. A single object gets a new rectangle and its scale is left
// out of it; other selections are scaled about the reference point.
void TransformPanel::applySize(int axis, double value)
{
    const SelectionGeometry g = selectionGeometry();
    if (g.editable.isEmpty() || value <= kLengthEpsilon)
        return;
    const bool constrained = m_constrain->isChecked();
    if (g.single) {
        const double current
            = axis == 1 ? g.rect.width() * std::abs(g.parts.scaleX) : g.rect.height() * std::abs(g.parts.scaleY);
        if (current <= kLengthEpsilon || std::abs(value / current - 1) < kRatioEpsilon)
            return;
        // The ratio is taken on the shown size and applied to the unscaled rectangle. Width 100 at
        // scale 2 shows 200; typing 300 gives r = 1.5 and a new local width of 150.
        const double r = value / current;
        const double w = axis == 1 || constrained ? r * g.rect.width() : g.rect.width();
        const double h = axis == 2 || constrained ? r * g.rect.height() : g.rect.height();
        const int point = m_picker->index();
        // The column and row of the point (0, 1 or 2) times one half give its share of the width
        // and height, which keeps the local reference point in place. With the centre chosen, x =
        // 50 and w = 150, the left edge becomes 50 - 75 = -25.
        const QRectF resized(g.localReferencePoint.x() - (point % 3) * 0.5 * w,
            g.localReferencePoint.y() - (point / 3) * 0.5 * h, w, h);
        document()->resizeObject(g.editable.constFirst(), resized);
        return;
    }
    const double current = axis == 1 ? g.bounds.width() : g.bounds.height();
    if (current <= kLengthEpsilon)
        return;
    // Measured against the present box, so unlike the scale field this needs no baseline from the
    // start of the edit.
    const double r = value / current;
    if (std::abs(r - 1) < kRatioEpsilon)
        return;
    const double sx = axis == 1 || constrained ? r : 1;
    const double sy = axis == 2 || constrained ? r : 1;
    document()->transformObjects(g.editable, model::scaleAround(QTransform(), g.referencePoint, sx, sy));
}

// For a single object the percentage is absolute. For other selections it is relative to the start
// of the edit, and each live step applies just the part not yet applied.
void TransformPanel::applyScale(int axis, double percent)
{
    const SelectionGeometry g = selectionGeometry();
    if (g.editable.isEmpty() || std::abs(percent) < kScaleEpsilon)
        return;
    const bool constrained = m_constrain->isChecked();
    if (g.single) {
        const double current = axis == 1 ? g.parts.scaleX : g.parts.scaleY;
        if (std::abs(current) < kLengthEpsilon)
            return;
        // Working with a factor lets the constrained axis keep its proportion. From scales 0.5 and
        // 2, typing 75 for X gives f = 1.5, and Y becomes 3.
        const double f = percent / 100 / current;
        if (std::abs(f - 1) < kRatioEpsilon)
            return;
        model::TransformParts parts = g.parts;
        if (axis == 1 || constrained)
            parts.scaleX *= f;
        if (axis == 2 || constrained)
            parts.scaleY *= f;
        // Recomposing from changed parts can shift the object, so keepingPoint moves the reference
        // point back to where it was.
        document()->setTransform(g.editable.constFirst(),
            keepingPoint(model::composeTransform(parts), g.localReferencePoint, g.referencePoint));
        return;
    }
    const double start = m_liveStartValue;
    if (std::abs(start) < kScaleEpsilon)
        return;
    // Becomes the baseline of the next step. Dragging 100, 110, 121 applies 1.1 twice, which makes
    // 1.21 in total; without this the second step would apply 1.21 on top of 1.1.
    m_liveStartValue = percent;
    const double r = percent / start;
    if (std::abs(r - 1) < kRatioEpsilon)
        return;
    const double sx = axis == 1 || constrained ? r : 1;
    const double sy = axis == 2 || constrained ? r : 1;
    document()->transformObjects(g.editable, model::scaleAround(QTransform(), m_liveReferencePoint, sx, sy));
}

void TransformPanel::applyRotation(double degrees)
{
    // The field counts counter-clockwise; a transform's positive turn is clockwise on the page.
    const double angle = degrees == 0 ? 0 : -degrees;
    const SelectionGeometry g = selectionGeometry();
    if (g.editable.isEmpty())
        return;
    if (g.single) {
        // Turns by the missing part only. With 10 shown the stored rotation is -10; typing 30
        // gives angle -30 and delta -20.
        const double delta = angle - g.parts.rotation;
        if (std::abs(delta) >= kLengthEpsilon)
            document()->setTransform(g.editable.constFirst(), model::rotateAround(g.transform, g.referencePoint, delta));
        return;
    }
    // The baseline is kept in the transform's sign, not the field's. Field values 30 and then 45
    // turn by -30 and then by -15.
    const double previous = m_liveStartValue;
    m_liveStartValue = angle;
    if (std::abs(angle - previous) >= kLengthEpsilon)
        document()->transformObjects(g.editable, model::rotateAround(QTransform(), m_liveReferencePoint, angle - previous));
}

void TransformPanel::applyShear(double degrees)
{
    const SelectionGeometry g = selectionGeometry();
    if (g.editable.isEmpty())
        return;
    if (g.single) {
        if (std::abs(g.parts.shear - degrees) < kLengthEpsilon)
            return;
        model::TransformParts parts = g.parts;
        parts.shear = degrees;
        document()->setTransform(g.editable.constFirst(),
            keepingPoint(model::composeTransform(parts), g.localReferencePoint, g.referencePoint));
        return;
    }
    // Successive shears along one axis add up by their tangents, not by their angles. Going from
    // 30 to 45 degrees therefore adds 1 - 0.577 = 0.423.
    const auto tangent = [](double d) { return std::tan(d * std::numbers::pi / 180); };
    const double a = tangent(degrees);
    const double b = tangent(m_liveStartValue);
    // Stored after `b` has been taken from the old value; the other order would make every step
    // zero.
    m_liveStartValue = degrees;
    if (std::abs(a - b) < kLengthEpsilon)
        return;
    const QPointF p = m_liveReferencePoint;
    // Moves the fixed point to the origin, shears and moves back. The matrix adds (a - b) * y to
    // x, so points level with the fixed point do not move.
    const QTransform shear = QTransform::fromTranslate(-p.x(), -p.y()) * QTransform(1, 0, a - b, 1, 0, 0)
        * QTransform::fromTranslate(p.x(), p.y());
    document()->transformObjects(g.editable, shear);
}

void TransformPanel::applyAnchorOffset(double value)
{
    const SelectionGeometry g = selectionGeometry();
    if (g.anchored && !g.editable.isEmpty())
        document()->setInlineObjectOptions(g.editable.constFirst(), value);
}

// Runs a click action as one labelled transaction about the current reference point, on the
// unlocked objects.
void TransformPanel::applyDelta(const QString& label, const std::function<QTransform(const QPointF&)>& makeTransform)
{
    const SelectionGeometry g = selectionGeometry();
    if (g.editable.isEmpty())
        return;
    editInTransaction(label, [&](model::Document& doc) { doc.transformObjects(g.editable, makeTransform(g.referencePoint)); });
}

// Sets the state read by applyScale, applyRotation and applyShear when the selection is not a
// single object. The point is frozen here because turning or shearing changes the bounding box,
// and a point taken from the new box at each step would drift during a drag.
void TransformPanel::fieldEditingStarted(QObject* field)
{
    m_liveStartValue = field == m_scaleX || field == m_scaleY ? 100 : 0;
    m_liveReferencePoint = selectionGeometry().referencePoint;
}

// Takes the index from a click or from the shared state. `fromState` suppresses writing it back to
// the state it came from; the preference is stored either way.
void TransformPanel::setReferencePoint(int index, bool fromState)
{
    m_picker->setIndex(index);
    // Read back from the picker because setIndex clamps the value.
    if (preferences())
        preferences()->setValue(kRefPointKey, m_picker->index());
    if (!fromState && context().uiState)
        setStateProperty(context().uiState, kRefPointProperty, m_picker->index());
    // X and Y describe the chosen point, so they change although the objects do not.
    refresh();
}

void TransformPanel::stateChanged(const QByteArray& key)
{
    if (!m_settingsRestored || key != kRefPointProperty)
        return;
    const int index = clampedPoint(stateProperty(context().uiState, kRefPointProperty));
    // An unchanged index ends here, which also stops the panel from reacting to a value it has
    // just published itself.
    if (index != m_picker->index())
        setReferencePoint(index, true);
}

// Restores the settings once; binding another document later keeps the current choices. A point
// already in the shared state wins over the stored preference, and the centre is used when neither
// exists.
void TransformPanel::documentBound()
{
    if (m_settingsRestored || !preferences())
        return;
    const QVariant shared = stateProperty(context().uiState, kRefPointProperty);
    const int index = clampedPoint(shared.isValid() ? shared : preferences()->value(kRefPointKey, kCentrePoint));
    m_picker->setIndex(index);
    m_constrain->setChecked(preferences()->value(kConstrainKey, false).toBool()); // not stored: not restored yet
    // Set only after setChecked, because the toggle handler stores its value as soon as this is
    // true.
    m_settingsRestored = true;
    // Publishes the restored point when the shared state had none.
    if (!shared.isValid() && context().uiState)
        setStateProperty(context().uiState, kRefPointProperty, index);
}

} // namespace qv::ui
