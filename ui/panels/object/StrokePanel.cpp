/*
 * Builds the controls for the stroke, arrowheads, gap colour and corners of the selected objects,
 * and keeps them showing the selection. Combos, buttons and the check box write one undo step and
 * then refresh; number fields are wired by bindLiveField and write inside its open step. Corner
 * edits take the same two routes but reach only rectangles. refresh reads the appearances back and
 * gives the controls the common value, the mixed state or, with no target, a default. Enum values
 * double as combo and button positions, so the order of entries is part of the logic.
 */
#include "ui/panels/object/StrokePanel.h"

#include "core/Units.h"
#include "model/PageObject.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectWidgets.h"
#include "ui/panels/object/StrokeGlyphs.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

constexpr double kMaxWeight = 800;
constexpr double kMaxDash = 1000;
constexpr double kMaxCornerRadius = 5000;
// Shown in the miter field when nothing is selected; it is not written to an object.
constexpr double kDefaultMiterLimit = 4;
/// An automatic dash and gap are three stroke weights each.
constexpr double kAutoDashFactor = 3;
// Weights in points. refresh uses the position of a match here as the combo index, so the combo
// has to be filled in this order.
const double kWeightPresets[] = { 0.25, 0.5, 0.75, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };

/// Equal within a relative 1e-12: a weight typed in another unit still finds its preset.
bool sameWeight(double a, double b)
{
    // The tolerance grows with the smaller of the two magnitudes: 1 and 1 + 1e-13 match, 1 and
    // 1.001 do not. Zero matches only zero.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

const char* const kCornerNames[] = {
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Top left"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Top right"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Bottom right"),
    QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Bottom left"),
};

/// One button of a glyph row: its object name, tooltip and glyph.
struct GlyphButtonSpec
{
    // Both are literals; the tooltip is the untranslated source text, which goes through tr when
    // the row is built.
    const char* objectName;
    const char* toolTip;
};

// The position is the enum value: button i shows the glyph of model::CapStyle(i), and a click on
// it writes that value. The two tables below follow the same rule for joins and alignments.
const GlyphButtonSpec kCapButtons[] = {
    { "strokeCapButt", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Butt cap") },
    { "strokeCapRound", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Round cap") },
    { "strokeCapProjecting", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Projecting cap") },
};
const GlyphButtonSpec kJoinButtons[] = {
    { "strokeJoinMiter", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Miter join") },
    { "strokeJoinRound", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Round join") },
    { "strokeJoinBevel", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Bevel join") },
};
const GlyphButtonSpec kStrokeAlignButtons[] = {
    { "strokeAlignCenter", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Align stroke to center") },
    { "strokeAlignInside", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Align stroke to inside") },
    { "strokeAlignOutside", QT_TRANSLATE_NOOP("qv::ui::StrokePanel", "Align stroke to outside") },
};

void addSpanningRow(QGridLayout* grid, int& row, QWidget* widget)
{
    grid->addWidget(widget, row++, 0, 1, 2);
}

bool isRectangle(const model::PageObject& object)
{
    // Groups are ruled out whatever shape they carry, since the corners belong to their members.
    return object.kind != model::ObjectKind::group && object.shape == model::ShapeKind::rectangle;
}

} // namespace

// Replaces one entry of a dash pattern, after bringing the pattern into whole dash and gap pairs
// and making it long enough to hold the index, which must not be negative. With weight 2, an empty
// pattern and 5 for index 3, it starts from {6, 6}, grows to {6, 6, 6, 6} and returns {6, 6, 6,
// 5}.
QList<double> dashWithEntry(QList<double> dash, double weight, int index, double value)
{
    // A last dash without a gap is dropped, so {12, 3, 5} continues as {12, 3}. The steps below
    // count on an even length.
    if (dash.size() % 2 == 1)
        dash.removeLast();
    if (dash.isEmpty()) {
        // An empty pattern stands for the automatic one, so it is written out before a single
        // entry can differ from it.
        const double automatic = std::max(0.0, kAutoDashFactor * weight);
        dash = { automatic, automatic };
    }
    // index | 1 is the gap of the pair that holds the index, 3 for both 2 and 3, so the list grows
    // to the end of that pair. A new entry repeats the one two places before it: {12, 3} becomes
    // {12, 3, 12, 3} for index 2.
    while (dash.size() <= (index | 1))
        dash.append(dash.at(dash.size() - 2));
    dash[index] = value;
    // Setting both fields of the last pair to zero removes the pair: {12, 3, 0, 0} becomes {12,
    // 3}. The first pair stays even at zero, because an empty list would mean the automatic
    // pattern again.
    while (dash.size() > 2 && dash.at(dash.size() - 1) <= 0 && dash.at(dash.size() - 2) <= 0)
        dash.resize(dash.size() - 2);
    return dash;
}

StrokePanel::StrokePanel(QObject* parent)
    : ObjectPanelBase(QStringLiteral("stroke"), tr("Stroke"), QKeySequence(Qt::Key_F10), parent)
{
    setWidget(build());
    wrapInScrollArea();
}

StrokePanel::~StrokePanel() = default;

QWidget* StrokePanel::build()
{
    auto* root = new QWidget;
    QGridLayout* grid = makeObjectPanelGrid(root);
    // The builders take row by reference and move it on, so the order of these calls is the order
    // of the rows on the panel.
    int row = 0;
    buildStrokeRows(grid, root, row);
    buildArrowRows(grid, root, row);
    buildCornerRows(grid, root, row);
    addSpanningRow(grid, row, makePanelSeparator(root));
    m_overprint = new MixedCheckBox(tr("Overprint stroke"), root);
    m_overprint->setObjectName(QStringLiteral("strokeOverprint"));
    connect(m_overprint, &MixedCheckBox::toggledByUser, this, [this](bool checked) {
        commit(tr("Overprint Stroke"), [checked](const auto&, model::ObjectProps& props) { props.overprintStroke = checked; });
    });
    addSpanningRow(grid, row, m_overprint);
    // row is now one past the last used row; the stretch there takes the spare height and keeps
    // the controls together at the top.
    grid->setRowStretch(row, 1);
    return root;
}

void StrokePanel::buildStrokeRows(QGridLayout* grid, QWidget* root, int& row)
{
    m_weight = makeObjectValueField(QStringLiteral("strokeWeight"), strokeUnit(), 0, kMaxWeight);
    m_weight->setToolTip(tr("Stroke weight"));
    bindLiveField(m_weight, &ScrubValue::valueChanged, tr("Stroke Weight"), [this](double value) {
        live([value](const auto&, model::ObjectProps& props) { props.strokeWeight = value; });
    });
    m_weightPresets = new QComboBox(root);
    m_weightPresets->setObjectName(QStringLiteral("strokeWeightPreset"));
    m_weightPresets->setToolTip(tr("Stroke weight presets"));
    // The item carries the plain number as its data, so a choice does not have to be parsed back
    // from the formatted text.
    for (const double preset : kWeightPresets)
        m_weightPresets->addItem(core::formatLength(preset, core::Unit::pt, 2), preset);
    // activated comes from the user's choices and not from setCurrentIndex, so a refresh cannot
    // start a commit. It also comes when the current entry is chosen again; applyProps then finds
    // no change to write.
    connect(m_weightPresets, &QComboBox::activated, this, [this](int index) {
        const double value = m_weightPresets->itemData(index).toDouble();
        commit(tr("Stroke Weight"), [value](const auto&, model::ObjectProps& props) { props.strokeWeight = value; });
    });
    addCaptionedRow(grid, row, tr("Weight"), makeHotTextRow({ m_weight, m_weightPresets }, true, root), root);

    // Creates the choice object in the member passed by reference and fills it from a table. The
    // loop index is the table position, the argument for the glyph and the index a click reports,
    // so the three cannot drift apart. The panel owns the choice object, while the buttons belong
    // to the widgets.
    const auto glyphRow = [&](ObjectChoiceRow*& choice, const auto& specs, auto icon) {
        choice = new ObjectChoiceRow(this);
        QList<QWidget*> buttons;
        for (int i = 0; i < int(std::size(specs)); ++i) {
            QToolButton* button
                = makeObjectToolButton(icon(i), tr(specs[i].toolTip), QLatin1String(specs[i].objectName), true, root);
            choice->addButton(button);
            buttons.append(button);
        }
        return makeHotTextRow(buttons, true, root);
    };
    addCaptionedRow(grid, row, tr("Cap"),
        glyphRow(m_capRow, kCapButtons, [](int i) { return strokeCapIcon(model::CapStyle(i)); }), root);
    // The row object is created by glyphRow in the call above, so the signal can be connected only
    // from here on.
    connect(m_capRow, &ObjectChoiceRow::choiceClicked, this, [this](int index) {
        commit(tr("Stroke Cap"), [index](const auto&, model::ObjectProps& props) { props.cap = model::CapStyle(index); });
    });
    addCaptionedRow(grid, row, tr("Join"),
        glyphRow(m_joinRow, kJoinButtons, [](int i) { return strokeJoinIcon(model::JoinStyle(i)); }), root);
    connect(m_joinRow, &ObjectChoiceRow::choiceClicked, this, [this](int index) {
        commit(tr("Stroke Join"), [index](const auto&, model::ObjectProps& props) { props.join = model::JoinStyle(index); });
    });

    m_miterLimit = new ValueField(root);
    m_miterLimit->setObjectName(QStringLiteral("strokeMiterLimit"));
    m_miterLimit->setRange(1, 500);
    m_miterLimit->setDecimals(2);
    m_miterLimit->setStep(0.25);
    m_miterLimit->setSuffix(QStringLiteral("x"));
    m_miterLimit->setToolTip(tr("Miter limit: how long a sharp corner may get, as a multiple of the stroke weight"));
    bindLiveField(m_miterLimit, &ScrubValue::valueChanged, tr("Miter Limit"), [this](double value) {
        live([value](const auto&, model::ObjectProps& props) { props.miterLimit = value; });
    });
    addCaptionedRow(grid, row, tr("Miter limit"), makeHotTextRow({ m_miterLimit }, true, root), root);

    addCaptionedRow(grid, row, tr("Align"),
        glyphRow(m_alignRow, kStrokeAlignButtons, [](int i) { return strokeAlignIcon(model::StrokeAlign(i)); }), root);
    connect(m_alignRow, &ObjectChoiceRow::choiceClicked, this, [this](int index) {
        commit(tr("Align Stroke"),
            [index](const auto&, model::ObjectProps& props) { props.strokeAlign = model::StrokeAlign(index); });
    });

    m_type = new QComboBox(root);
    m_type->setObjectName(QStringLiteral("strokeType"));
    // The entries have to stand in the order of model::StrokeType, as the index is cast to the
    // type here and back to an index in refresh.
    m_type->addItems({ tr("Solid"), tr("Dashed"), tr("Dotted"), tr("Double") });
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        commit(tr("Stroke Type"), [index](const auto&, model::ObjectProps& props) { props.strokeType = model::StrokeType(index); });
    });
    addCaptionedRow(grid, row, tr("Type"), m_type, root);

    // The dash fields need two lines, so they get a grid of their own, marked with the same
    // property as the rows of makeHotTextRow. Being one widget, it can be hidden as a whole.
    m_dashGrid = new QWidget(root);
    m_dashGrid->setProperty("hotTextRow", true);
    auto* dashLayout = new QGridLayout(m_dashGrid);
    dashLayout->setContentsMargins(0, 0, 0, 0);
    dashLayout->setSpacing(4);
    for (int i = 0; i < int(m_dashes.size()); ++i) {
        ValueField* field = makeObjectValueField(QStringLiteral("strokeDash%1").arg(i), strokeUnit(), 0, kMaxDash);
        field->setToolTip((i % 2 == 0 ? tr("Dash %1") : tr("Gap %1")).arg(i / 2 + 1));
        bindLiveField(field, &ScrubValue::valueChanged, tr("Dash Pattern"), [this, i](double value) { applyDash(i, value); });
        dashLayout->addWidget(field, i % 2, i / 2);
        dashLayout->setColumnStretch(i / 2, 1);
        m_dashes[std::size_t(i)] = field;
    }
    // The caption is kept so that refreshDashes can hide it with the grid. It is aligned to the
    // top because the grid beside it is two fields high.
    m_dashCaption = addCaptionedRow(grid, row, tr("Dash / gap"), m_dashGrid, root, Qt::AlignTop | Qt::AlignLeft);
}

void StrokePanel::buildArrowRows(QGridLayout* grid, QWidget* root, int& row)
{
    m_startArrow = strokeArrowCombo(QStringLiteral("strokeStartArrow"), true, tr("Arrowhead at the start of the path"));
    m_endArrow = strokeArrowCombo(QStringLiteral("strokeEndArrow"), false, tr("Arrowhead at the end of the path"));
    connect(m_startArrow, &QComboBox::activated, this, [this](int index) {
        commit(tr("Start Arrowhead"), [index](const auto&, model::ObjectProps& props) { props.startArrow = model::ArrowHead(index); });
    });
    connect(m_endArrow, &QComboBox::activated, this, [this](int index) {
        commit(tr("End Arrowhead"), [index](const auto&, model::ObjectProps& props) { props.endArrow = model::ArrowHead(index); });
    });
    m_swapArrows = makePanelToolButton(QStringLiteral("sync"), tr("Swap start and end arrowheads"),
        QStringLiteral("strokeSwapArrows"), root);
    connect(m_swapArrows, &QToolButton::clicked, this, [this] {
        // The four values come from the appearance as it was before the edit, so the swap needs no
        // temporary. In a mixed selection each object exchanges its own two ends, and one with
        // equal ends is left out by applyProps.
        commit(tr("Swap Arrowheads"), [](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
            props.startArrow = appearance.endArrow;
            props.endArrow = appearance.startArrow;
            props.startArrowScale = appearance.endArrowScale;
            props.endArrowScale = appearance.startArrowScale;
        });
    });
    const auto scaleField = [&](const char* name, const QString& tip) {
        auto* field = new ValueField(root);
        field->setObjectName(QLatin1String(name));
        field->setRange(1, 1000);
        field->setDecimals(0);
        field->setSuffix(QStringLiteral("%"));
        field->setToolTip(tip);
        return field;
    };
    m_startScale = scaleField("strokeStartArrowScale", tr("Size of the start arrowhead"));
    m_endScale = scaleField("strokeEndArrowScale", tr("Size of the end arrowhead"));
    bindLiveField(m_startScale, &ScrubValue::valueChanged, tr("Arrowhead Scale"), [this](double value) {
        live([value](const auto&, model::ObjectProps& props) { props.startArrowScale = value; });
    });
    bindLiveField(m_endScale, &ScrubValue::valueChanged, tr("Arrowhead Scale"), [this](double value) {
        live([value](const auto&, model::ObjectProps& props) { props.endArrowScale = value; });
    });
    // An empty widget as wide as the swap button, so that the combo and scale of the end row line
    // up with those of the start row.
    auto* swapRoom = new QWidget(root);
    swapRoom->setFixedWidth(m_swapArrows->sizeHint().width());
    addCaptionedRow(grid, row, tr("Start"), makeHotTextRow({ m_startArrow, m_startScale, m_swapArrows }, false, root), root);
    addCaptionedRow(grid, row, tr("End"), makeHotTextRow({ m_endArrow, m_endScale, swapRoom }, false, root), root);

    m_gapColor = new SwatchCombo(root);
    m_gapColor->setObjectName(QStringLiteral("strokeGapColor"));
    m_gapColor->setToolTip(tr("Color between dashes, dots or the two lines"));
    connect(m_gapColor, &SwatchCombo::swatchChosen, this, [this](quint64 swatch) {
        commit(tr("Gap Color"), [swatch](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
            // The property holds a whole paint, so the edit starts from the object's own one and
            // changes the swatch alone. A fresh paint would lose the tint; the tint handler below
            // keeps the swatch in the same way.
            model::Paint gap = appearance.gapColor;
            gap.swatch = core::Id(swatch);
            props.gapColor = gap;
        });
    });
    m_gapTint = makePercentField(QStringLiteral("strokeGapTint"), 0, 100);
    m_gapTint->setToolTip(tr("Gap tint"));
    bindLiveField(m_gapTint, &ScrubValue::valueChanged, tr("Gap Tint"), [this](double value) {
        live([value](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
            model::Paint gap = appearance.gapColor;
            gap.tint = value;
            props.gapColor = gap;
        });
    });
    addCaptionedRow(grid, row, tr("Gap color"), makeHotTextRow({ m_gapColor, m_gapTint }, false, root), root);
}

void StrokePanel::buildCornerRows(QGridLayout* grid, QWidget* root, int& row)
{
    addSpanningRow(grid, row, makePanelSeparator(root));
    m_cornerLink = makePanelToggleButton(QStringLiteral("chain"), tr("Make all corners the same"),
        QStringLiteral("strokeCornerLink"), root);
    // The link is a state of the panel and not of the document. It starts on, and the corner edits
    // read it at the moment they run.
    m_cornerLink->setChecked(true);
    // refreshCorners shows this hint when something is selected but no rectangle is among it, to
    // tell why the corner controls are disabled.
    m_cornerHint = new QLabel(tr("Rectangles only"), root);
    m_cornerHint->setObjectName(QStringLiteral("strokeCornerHint"));
    m_cornerHint->setToolTip(tr("Corner options apply to rectangles."));
    m_cornerHint->setEnabled(false);
    m_cornerOptions = addFlyoutAction(QStringLiteral("cornerOptions"), tr("Corner Options..."),
        [this] { openDialog(QStringLiteral("cornerOptions")); });
    QWidget* header = makeHotTextRow({ makeBoldLabel(tr("Corners"), root), m_cornerLink, m_cornerHint }, true, root);
    // The row already ends in its stretch, so a button added now lands at the right edge of the
    // header.
    header->layout()->addWidget(createFlyoutButton(header));
    addSpanningRow(grid, row, header);

    // The number is the position in kCornerNames and in the model's corner array alike, clockwise
    // from the top left.
    for (int corner = 0; corner < 4; ++corner) {
        const QString name = tr(kCornerNames[corner]);
        auto* type = new QComboBox(root);
        type->setObjectName(QStringLiteral("strokeCornerType%1").arg(corner));
        // As with the stroke type, the position of an entry is cast to model::CornerType, so the
        // order must match the enum.
        type->addItems({ tr("None"), tr("Rounded"), tr("Inverse Rounded"), tr("Bevel"), tr("Inset") });
        type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        type->setMinimumContentsLength(8);
        type->setToolTip(tr("%1 corner shape").arg(name));
        connect(type, &QComboBox::activated, this,
            [this, corner](int index) { applyCornerType(corner, model::CornerType(index)); });
        // Corner sizes are shown in the horizontal unit, unlike the weight and the dashes, which
        // use the stroke unit.
        ValueField* radius = makeObjectValueField(
            QStringLiteral("strokeCornerRadius%1").arg(corner), horizontalUnit(), 0, kMaxCornerRadius);
        radius->setToolTip(tr("%1 corner size").arg(name));
        bindLiveField(radius, &ScrubValue::valueChanged, tr("Corner Size"),
            [this, corner](double value) { applyCornerRadius(corner, value); });
        m_cornerTypes[std::size_t(corner)] = type;
        m_cornerRadii[std::size_t(corner)] = radius;
        addCaptionedRow(grid, row, name, makeHotTextRow({ type, radius }, false, root), root);
    }
}

void StrokePanel::commit(const QString& label, const ObjectEdit& edit)
{
    // The targets are gathered when the edit runs, so it reaches the objects selected at that
    // moment. The refresh follows even when the edit is refused or changes nothing, and so puts
    // back a control that already shows the user's choice.
    editProps(label, targetLeafObjects(), edit);
    refresh();
}

void StrokePanel::live(const ObjectEdit& edit)
{
    // This neither opens an undo step nor refreshes. bindLiveField does both around it: the step
    // opens when editing starts, or around a single value that comes without a start, and the
    // refresh comes when editing finishes.
    applyProps(targetLeafObjects(), edit);
}

QList<core::Id> StrokePanel::cornerTargets() const
{
    QList<core::Id> rectangles;
    const auto data = documentData();
    if (!data)
        return rectangles;
    // Groups have been replaced by their members by now, so a rectangle inside a selected group
    // counts as well.
    for (const core::Id id : targetLeafObjects()) {
        const model::PageObject* object = data->object(id);
        if (object && isRectangle(*object))
            rectangles.append(id);
    }
    return rectangles;
}

namespace {

/// The four corners with `corner` changed by `change`, all four made alike when linked.
model::CornerOptions cornersWith(model::CornerOptions corners, int corner, bool linked,
    const std::function<void(model::CornerOptions::Corner&)>& change)
{
    change(corners.corners[std::size_t(corner)]);
    // The changed corner is copied as a whole, shape and size. A new size for a rounded top left
    // corner therefore also makes a bevelled top right corner rounded.
    if (linked)
        corners.corners.fill(corners.corners[std::size_t(corner)]);
    return corners;
}

} // namespace

void StrokePanel::applyCornerType(int corner, model::CornerType type)
{
    // Read once and copied into the edit, so the objects of one edit are treated alike.
    const bool linked = m_cornerLink->isChecked();
    editProps(tr("Corner Shape"), cornerTargets(), [=](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        props.corners = cornersWith(appearance.corners, corner, linked, [type](auto& c) { c.type = type; });
    });
    refresh();
}

void StrokePanel::applyCornerRadius(int corner, double radius)
{
    const bool linked = m_cornerLink->isChecked();
    // This runs as the handler of bindLiveField, inside a step that is already open, so unlike
    // applyCornerType it opens none and leaves the refresh to the end of the edit.
    applyProps(cornerTargets(), [=](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        props.corners = cornersWith(appearance.corners, corner, linked, [radius](auto& c) { c.radius = radius; });
    });
}

void StrokePanel::applyDash(int index, double value)
{
    // The pattern is rebuilt from each object's own dash and weight, so a mixed selection comes to
    // share only the edited entry. With 8 for entry 0 and no pattern yet, an object of weight 1
    // gets {8, 3} and one of weight 2 gets {8, 6}.
    live([index, value](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        props.dash = dashWithEntry(appearance.dash, appearance.strokeWeight, index, value);
    });
}

void StrokePanel::refresh()
{
    const QList<model::ObjectAppearance> appearances = appearancesOf(targetLeafObjects());
    // commonValue gives no value both for differing objects and for an empty list. This flag tells
    // the two apart, so that an empty selection shows defaults and not the mixed state.
    const bool hasTargets = !appearances.isEmpty();
    // The fields got their units when the panel was built; setting them here lets a later change
    // of unit show.
    setFieldUnit(m_weight, strokeUnit());
    for (ValueField* field : m_dashes)
        setFieldUnit(field, strokeUnit());
    for (ValueField* field : m_cornerRadii)
        setFieldUnit(field, horizontalUnit());

    const auto weight = commonValue(appearances, [](const auto& a) { return a.strokeWeight; });
    m_weight->setEnabled(hasTargets);
    setFieldValue(m_weight, hasTargets ? weight : std::optional<double>(0));
    m_weightPresets->setEnabled(hasTargets);
    std::optional<int> preset;
    // The loop also tests weight, so differing weights or an empty selection leave preset without
    // a value and the combo without a current entry. A weight that is not in the table, such as
    // 1.5, ends the same way.
    for (int i = 0; weight && i < int(std::size(kWeightPresets)); ++i) {
        if (sameWeight(*weight, kWeightPresets[i]))
            preset = i;
    }
    setComboValue(m_weightPresets, preset);

    const auto rowValue = [&](ObjectChoiceRow* row, auto get) {
        row->setEnabled(hasTargets);
        const auto value = commonValue(appearances, get);
        // Differing values give -1, which matches no button, so the row shows none checked.
        row->setCurrentIndex(value ? int(*value) : -1);
    };
    rowValue(m_capRow, [](const auto& a) { return a.cap; });
    rowValue(m_joinRow, [](const auto& a) { return a.join; });
    rowValue(m_alignRow, [](const auto& a) { return a.strokeAlign; });

    const auto join = commonValue(appearances, [](const auto& a) { return a.join; });
    // The limit matters for miter joins only, so the field is disabled when the targets share a
    // round or a bevel join. With differing joins it stays enabled, as one of them may be a miter.
    m_miterLimit->setEnabled(
        hasTargets && !(join && (*join == model::JoinStyle::round || *join == model::JoinStyle::bevel)));
    setFieldValue(m_miterLimit,
        hasTargets ? commonValue(appearances, [](const auto& a) { return a.miterLimit; })
                   : std::optional<double>(kDefaultMiterLimit));

    const auto type = commonValue(appearances, [](const auto& a) { return a.strokeType; });
    m_type->setEnabled(hasTargets);
    setComboValue(m_type, type ? std::optional<int>(int(*type)) : std::nullopt);

    refreshDashes(appearances, hasTargets);
    refreshArrowsAndGap(appearances, hasTargets);
    refreshCorners(hasTargets);

    m_overprint->setEnabled(hasTargets);
    setCheckValue(m_overprint,
        hasTargets ? commonValue(appearances, [](const auto& a) { return a.overprintStroke; }) : std::optional<bool>(false));
}

void StrokePanel::refreshDashes(const QList<model::ObjectAppearance>& appearances, bool hasTargets)
{
    const auto type = commonValue(appearances, [](const auto& a) { return a.strokeType; });
    // An optional without a value equals no stroke type, so a selection of differing types hides
    // the dash fields.
    const bool dashed = hasTargets && type == model::StrokeType::dashed;
    m_dashCaption->setVisible(dashed);
    m_dashGrid->setVisible(dashed);
    if (!dashed)
        return;
    // Patterns are compared as whole lists: one differing entry puts the fields into the mixed
    // state.
    const auto dash = commonValue(appearances, [](const auto& a) { return a.dash; });
    // constFirst is evaluated even when there is a common weight, so the list must not be empty;
    // the return above makes sure of it. With differing weights the automatic dash shown is that
    // of the first object.
    const double weight = commonValue(appearances, [](const auto& a) { return a.strokeWeight; })
                              .value_or(appearances.constFirst().strokeWeight);
    for (int i = 0; i < int(m_dashes.size()); ++i) {
        ValueField* field = m_dashes[std::size_t(i)];
        // These fields are set without setFieldValue, so the one under a live edit has to be
        // skipped here.
        if (field == editingField())
            continue;
        // A shared pattern shows its own entries first. With weight 2, an empty pattern shows the
        // automatic 6 and 6 in the first pair and blanks after it, while {12, 3} shows 12 and 3
        // and then blanks.
        if (!dash) {
            field->setOptionalValue(std::nullopt);
        } else if (i < dash->size()) {
            field->setValue(dash->at(i));
        } else if (dash->isEmpty() && i < 2) {
            field->setValue(kAutoDashFactor * weight);
        } else {
            field->setValue(0);
            field->setDisplayText(QStringLiteral(" ")); // no entry yet: blank, not a zero
        }
    }
}

void StrokePanel::refreshArrowsAndGap(const QList<model::ObjectAppearance>& appearances, bool hasTargets)
{
    const auto startHead = commonValue(appearances, [](const auto& a) { return a.startArrow; });
    const auto endHead = commonValue(appearances, [](const auto& a) { return a.endArrow; });
    for (QWidget* widget : { static_cast<QWidget*>(m_startArrow), static_cast<QWidget*>(m_endArrow),
             static_cast<QWidget*>(m_swapArrows) })
        widget->setEnabled(hasTargets);
    setComboValue(m_startArrow, startHead ? std::optional<int>(int(*startHead)) : std::nullopt);
    setComboValue(m_endArrow, endHead ? std::optional<int>(int(*endHead)) : std::nullopt);
    // Differing heads compare unequal to none, so the scale stays enabled for the object that has
    // one. It is disabled when the heads at this end are none throughout.
    m_startScale->setEnabled(hasTargets && startHead != model::ArrowHead::none);
    m_endScale->setEnabled(hasTargets && endHead != model::ArrowHead::none);
    setFieldValue(m_startScale,
        hasTargets ? commonValue(appearances, [](const auto& a) { return a.startArrowScale; }) : std::optional<double>(100));
    setFieldValue(m_endScale,
        hasTargets ? commonValue(appearances, [](const auto& a) { return a.endArrowScale; }) : std::optional<double>(100));

    const auto type = commonValue(appearances, [](const auto& a) { return a.strokeType; });
    // Differing types count as gapped: they cannot all be solid, so at least one object has gaps
    // to colour.
    const bool gapped = hasTargets && type != model::StrokeType::solid;
    m_gapColor->setEnabled(gapped);
    m_gapTint->setEnabled(gapped);
    // Done before the current swatch is set below, since a refill replaces the entries. Gradients
    // are left out and None is offered.
    fillSwatchCombo(m_gapColor, false, true);
    // An unset gap swatch is read as the None swatch, so an object without a gap colour agrees
    // with one set to None. That leaves kNoId free to mean differing swatches or no target below.
    const auto gapSwatch = commonValue(appearances, [](const auto& a) {
        return a.gapColor.swatch == core::kNoId ? model::kNoneSwatch : a.gapColor.swatch;
    });
    m_gapColor->setCurrentSwatch(hasTargets ? gapSwatch.value_or(core::kNoId) : core::kNoId);
    setFieldValue(m_gapTint,
        hasTargets ? commonValue(appearances, [](const auto& a) { return a.gapColor.tint; }) : std::optional<double>(100));
}

void StrokePanel::refreshCorners(bool hasTargets)
{
    // The corner controls read their own targets: when rectangles are selected with other shapes,
    // the rectangles alone decide what is shown and whether the controls are enabled.
    const QList<model::ObjectAppearance> corners = appearancesOf(cornerTargets());
    const bool hasCorners = !corners.isEmpty();
    m_cornerLink->setEnabled(hasCorners);
    m_cornerOptions->setEnabled(hasCorners);
    m_cornerHint->setVisible(hasTargets && !hasCorners);
    for (int corner = 0; corner < 4; ++corner) {
        const auto index = std::size_t(corner);
        m_cornerTypes[index]->setEnabled(hasCorners);
        m_cornerRadii[index]->setEnabled(hasCorners);
        const auto type = commonValue(corners, [index](const auto& a) { return a.corners.corners[index].type; });
        const auto radius = commonValue(corners, [index](const auto& a) { return a.corners.corners[index].radius; });
        // Rectangles that differ show no entry. Without a rectangle the disabled combo shows entry
        // 0, "None", and the field below a size of 0.
        setComboValue(m_cornerTypes[index], hasCorners ? (type ? std::optional<int>(int(*type)) : std::nullopt) : 0);
        setFieldValue(m_cornerRadii[index], hasCorners ? radius : std::optional<double>(0));
    }
}

} // namespace qv::ui
