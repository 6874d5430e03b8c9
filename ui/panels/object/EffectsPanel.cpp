/*
 * Builds the controls for opacity, blending, drop shadow and overprint, and keeps them in step
 * with the selected objects. Clicks go through editProps or editShadow, drags and typed values
 * through the bindings made in bindLiveFields, and both end as changes to the targets'
 * ObjectProps. In the other direction, refresh reads the targets' appearances and shows a value
 * where they agree or a mixed state where they differ. A shadow's position is an x/y offset, so
 * distance and angle are derived from it and written back through the free functions here, with
 * the dial supplying a direction when an offset has none.
 */
#include "ui/panels/object/EffectsPanel.h"

#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/object/ObjectWidgets.h"
#include "ui/widgets/controls/AngleDial.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace qv::ui {

namespace {

/// An offset this short or shorter has no direction.
constexpr double kNoDirection = 1e-9;
/// Two directions closer than this are one.
constexpr double kSameAngle = 1e-6;
// The dial starts here, so this is the fallback direction for a distance given to a zero offset
// until the dial is moved or refreshAngle sets it.
constexpr double kStartAngle = 135; // down and to the right
// Upper limit for distance and blur size, and the limit either way for the X and Y offsets.
constexpr double kMaxShadowLength = 1000;
constexpr int kEmptyDialSize = 24;

// The position in this table is the combo index, which is cast to model::BlendMode when the user
// picks an entry and back when refresh shows one. The entries must therefore stay in the order of
// that enum; a moved entry would apply a different mode from the one it names.
const char* const kBlendModes[] = {
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Normal"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Multiply"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Screen"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Overlay"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Soft Light"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Hard Light"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Color Dodge"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Color Burn"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Darken"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Lighten"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Difference"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Exclusion"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Hue"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Saturation"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Color"),
    QT_TRANSLATE_NOOP("qv::ui::EffectsPanel", "Luminosity"),
};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// Angles run clockwise from up while y grows downwards, hence sine for x and negated cosine for y.
// For 135 degrees and length 10 this gives about (7.07, 7.07), down and to the right.
QPointF offsetAt(double angle, double length)
{
    const double r = radians(angle);
    return { std::sin(r) * length, -std::cos(r) * length };
}

double offsetLength(const QPointF& offset)
{
    return std::hypot(offset.x(), offset.y());
}

// The names are only marked for translation in the table and looked up here, under the same
// context they were marked with; a different context would find no translation.
QComboBox* makeBlendCombo(const QString& objectName, const QString& toolTip, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setToolTip(toolTip);
    for (const char* mode : kBlendModes)
        combo->addItem(QCoreApplication::translate("qv::ui::EffectsPanel", mode));
    return combo;
}

/// The empty circle that stands in for the dial while the shadows point different ways.
class EffectsEmptyDial : public QWidget
{
public:
    explicit EffectsEmptyDial(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kEmptyDialSize, kEmptyDialSize);
        Theme::updateOnChange(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The circle spans 1.5 to 22.5 in a widget 24 wide, so the one pixel pen around it stays
        // inside the edges.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::color(ColorRole::TextDisabled), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    }
};

} // namespace

// Inverse of offsetAt for the direction. For example (3, 4) gives about 143.13 degrees, and (-5,
// 0) gives -90, which is turned into 270. A zero offset still yields a number, but a meaningless
// one, so callers check the length against kNoDirection first.
double shadowAngleOf(const QPointF& offset)
{
    double angle = std::atan2(offset.x(), -offset.y()) * 180 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    // Adding 360 to a tiny negative angle can round to exactly 360, which would fall outside the
    // half-open range.
    return angle >= 360 ? 0 : angle;
}

// With distance 10, (3, 4) becomes (6, 8). A zero offset with fallback 135 becomes about (7.07,
// 7.07); without the fallback its direction would be arbitrary.
QPointF shadowOffsetAtDistance(const QPointF& offset, double distance, double fallbackAngle)
{
    const double angle = offsetLength(offset) > kNoDirection ? shadowAngleOf(offset) : fallbackAngle;
    return offsetAt(angle, distance);
}

// Turning (3, 4) to 90 degrees gives (5, 0) up to rounding. An offset of zero length stays zero
// whatever the angle, so the chosen direction then lives only in the dial until a distance is
// given.
QPointF shadowOffsetAtAngle(const QPointF& offset, double angle)
{
    return offsetAt(angle, offsetLength(offset));
}

EffectsPanel::EffectsPanel(QObject* parent)
    : ObjectPanelBase(QStringLiteral("effects"), tr("Effects"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), parent)
{
    // The control members stay null until this callback has run, because build is what creates
    // them. The widget has to be set before it can be wrapped in the scroll area.
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

QWidget* EffectsPanel::build()
{
    auto* root = new QWidget;
    QGridLayout* grid = makeObjectPanelGrid(root);
    // Index of the next free grid row. It is shared by the row helpers and passed by reference to
    // buildShadowRows, so the rows added after the shadow section land below it.
    int row = 0;
    const auto labelled = [&](const QString& caption, QWidget* widget) { addCaptionedRow(grid, row, caption, widget, root); };
    const auto spanning = [&](QWidget* widget) { grid->addWidget(widget, row++, 0, 1, 2); };

    m_blend = makeBlendCombo(QStringLiteral("effectsBlendMode"), tr("Blending mode"), root);
    // The activated signal comes only from a choice by the user, so refresh can set the combo's
    // index without writing the value back to the document.
    connect(m_blend, &QComboBox::activated, this, [this](int index) {
        editProps(tr("Blending Mode"), targetObjects(),
            [index](const auto&, model::ObjectProps& props) { props.blendMode = model::BlendMode(index); });
        refresh();
    });
    m_clear = addFlyoutAction(QStringLiteral("clearEffects"), tr("Clear Effects"), [this] { clearEffects(); });
    labelled(tr("Mode"), makeHotTextRow({ m_blend, createFlyoutButton(root) }, false, root));
    m_opacity = makePercentField(QStringLiteral("effectsOpacity"), 0, 100);
    m_opacity->setToolTip(tr("Opacity"));
    labelled(tr("Opacity"), makeHotTextRow({ m_opacity }, true, root));
    spanning(makePanelSeparator(root));

    m_shadowOn = new MixedCheckBox(tr("Drop Shadow"), root);
    m_shadowOn->setObjectName(QStringLiteral("effectsShadowOn"));
    connect(m_shadowOn, &MixedCheckBox::toggledByUser, this,
        [this](bool on) { editShadow(tr("Drop Shadow"), [on](model::DropShadow& shadow) { shadow.on = on; }); });
    spanning(m_shadowOn);
    buildShadowRows(grid, root, row);

    spanning(makePanelSeparator(root));
    spanning(makeBoldLabel(tr("Attributes"), root));
    // Makes one overprint checkbox. The label and the fill flag are captured by value because the
    // connection outlives this call. The edit goes to the leaf objects, unlike the other controls,
    // which act on the targets themselves.
    const auto overprintBox = [&](const QString& text, const char* name, const QString& label, bool fill) {
        auto* box = new MixedCheckBox(text, root);
        box->setObjectName(QLatin1String(name));
        connect(box, &MixedCheckBox::toggledByUser, this, [this, label, fill](bool on) {
            editProps(label, targetLeafObjects(), [on, fill](const auto&, model::ObjectProps& props) {
                (fill ? props.overprintFill : props.overprintStroke) = on;
            });
            refresh();
        });
        spanning(box);
        return box;
    };
    m_overprintFill = overprintBox(tr("Overprint Fill"), "effectsOverprintFill", tr("Overprint Fill"), true);
    m_overprintStroke = overprintBox(tr("Overprint Stroke"), "effectsOverprintStroke", tr("Overprint Stroke"), false);
    // The row counter now points past the last control; stretching that empty row takes up the
    // spare height and keeps the controls together at the top.
    grid->setRowStretch(row, 1);

    // Must come after every control exists, since the bindings copy the member pointers as they
    // are at this moment.
    bindLiveFields();
    return root;
}

void EffectsPanel::buildShadowRows(QGridLayout* grid, QWidget* root, int& row)
{
    // Also records each row's widget so that refresh can enable or disable the whole shadow
    // section. For a composed row the container is recorded, and disabling it disables the fields
    // inside.
    const auto labelled = [&](const QString& caption, QWidget* widget) {
        addCaptionedRow(grid, row, caption, widget, root);
        m_shadowWidgets.append(widget);
    };
    const auto withTip = [](ValueField* field, const QString& tip) {
        field->setToolTip(tip);
        return field;
    };

    m_shadowMode = makeBlendCombo(QStringLiteral("effectsShadowMode"), tr("Blending mode of the shadow"), root);
    connect(m_shadowMode, &QComboBox::activated, this, [this](int index) {
        editShadow(tr("Shadow Blending Mode"), [index](model::DropShadow& shadow) { shadow.mode = model::BlendMode(index); });
    });
    labelled(tr("Mode"), m_shadowMode);

    m_shadowColor = new SwatchCombo(root);
    m_shadowColor->setObjectName(QStringLiteral("effectsShadowColor"));
    m_shadowColor->setToolTip(tr("Shadow color"));
    connect(m_shadowColor, &SwatchCombo::swatchChosen, this, [this](quint64 swatch) {
        editShadow(tr("Shadow Color"), [swatch](model::DropShadow& shadow) { shadow.swatch = core::Id(swatch); });
    });
    m_shadowTint = withTip(makePercentField(QStringLiteral("effectsShadowTint"), 0, 100), tr("Shadow tint"));
    labelled(tr("Color"), makeHotTextRow({ m_shadowColor, m_shadowTint }, false, root));
    m_shadowOpacity = withTip(makePercentField(QStringLiteral("effectsShadowOpacity"), 0, 100), tr("Shadow opacity"));
    labelled(tr("Opacity"), makeHotTextRow({ m_shadowOpacity }, true, root));
    m_distance = withTip(makeObjectValueField(QStringLiteral("effectsShadowDistance"), horizontalUnit(), 0, kMaxShadowLength),
        tr("Distance of the shadow from the object"));
    labelled(tr("Distance"), makeHotTextRow({ m_distance }, true, root));

    m_angle = new AngleDial(root);
    m_angle->setObjectName(QStringLiteral("effectsShadowAngle"));
    m_angle->setToolTip(tr("Direction the shadow falls in"));
    m_angle->setShowRevolutions(false);
    m_angle->setDegrees(kStartAngle);
    m_mixedAngle = new ValueField(root);
    m_mixedAngle->setObjectName(QStringLiteral("effectsShadowAngleMixed"));
    // Negative input is allowed because angles are periodic: -90 gives the same offset as 270, and
    // the next reading of the offset brings it back into 0 to 360.
    m_mixedAngle->setRange(-360, 360);
    m_mixedAngle->setDecimals(1);
    m_mixedAngle->setSuffix(QStringLiteral("\u00b0"));
    m_mixedAngle->setToolTip(m_angle->toolTip());
    // Alternative to the dial for shadows that point different ways: an empty circle beside a
    // field without a value. Both share the Angle row, and refreshAngle shows one of them at a
    // time.
    m_mixedAngleRow = makeHotTextRow({ new EffectsEmptyDial(root), m_mixedAngle }, false, root);
    m_mixedAngleRow->setObjectName(QStringLiteral("effectsShadowAngleMixedRow"));
    m_mixedAngleRow->hide();
    labelled(tr("Angle"), makeHotTextRow({ m_angle, m_mixedAngleRow }, true, root));

    m_shadowX = withTip(makeObjectValueField(QStringLiteral("effectsShadowX"), horizontalUnit(), -kMaxShadowLength, kMaxShadowLength),
        tr("Horizontal offset of the shadow"));
    labelled(tr("X offset"), makeHotTextRow({ m_shadowX }, true, root));
    m_shadowY = withTip(makeObjectValueField(QStringLiteral("effectsShadowY"), verticalUnit(), -kMaxShadowLength, kMaxShadowLength),
        tr("Vertical offset of the shadow"));
    labelled(tr("Y offset"), makeHotTextRow({ m_shadowY }, true, root));
    m_shadowSize = withTip(makeObjectValueField(QStringLiteral("effectsShadowSize"), horizontalUnit(), 0, kMaxShadowLength),
        tr("Blur size of the shadow"));
    labelled(tr("Size"), makeHotTextRow({ m_shadowSize }, true, root));
    m_shadowSpread = withTip(makePercentField(QStringLiteral("effectsShadowSpread"), 0, 100),
        tr("Spread: how much of the size is solid before the shadow fades"));
    labelled(tr("Spread"), makeHotTextRow({ m_shadowSpread }, true, root));
}

void EffectsPanel::bindLiveFields()
{
    // The ten live controls: a drag or a typed value in each is one undo step of its label.
    using Write = void (*)(model::DropShadow& shadow, double value, double dialAngle);
    // One row per control. The writers capture nothing, so they convert to plain function
    // pointers, and each receives the dial's angle even though only the distance writer needs it.
    struct LiveBinding
    {
        QObject* control;
        const char* label;
        Write write; // null: the objects' own opacity
    };
    // The dial and the mixed angle field share a label and the same operation, so an angle edit
    // behaves alike whichever of the two is visible. The X and Y writers touch one coordinate and
    // leave each object's other one alone.
    const LiveBinding bindings[] = {
        { m_opacity, QT_TR_NOOP("Opacity"), nullptr },
        { m_shadowTint, QT_TR_NOOP("Shadow Tint"), [](model::DropShadow& s, double v, double) { s.tint = v; } },
        { m_shadowOpacity, QT_TR_NOOP("Shadow Opacity"), [](model::DropShadow& s, double v, double) { s.opacity = v; } },
        { m_distance, QT_TR_NOOP("Shadow Distance"),
            [](model::DropShadow& s, double v, double dial) { s.offset = shadowOffsetAtDistance(s.offset, v, dial); } },
        { m_angle, QT_TR_NOOP("Shadow Angle"),
            [](model::DropShadow& s, double v, double) { s.offset = shadowOffsetAtAngle(s.offset, v); } },
        { m_mixedAngle, QT_TR_NOOP("Shadow Angle"),
            [](model::DropShadow& s, double v, double) { s.offset = shadowOffsetAtAngle(s.offset, v); } },
        { m_shadowX, QT_TR_NOOP("Shadow Offset"), [](model::DropShadow& s, double v, double) { s.offset.setX(v); } },
        { m_shadowY, QT_TR_NOOP("Shadow Offset"), [](model::DropShadow& s, double v, double) { s.offset.setY(v); } },
        { m_shadowSize, QT_TR_NOOP("Shadow Size"), [](model::DropShadow& s, double v, double) { s.blur = v; } },
        { m_shadowSpread, QT_TR_NOOP("Shadow Spread"), [](model::DropShadow& s, double v, double) { s.spread = v; } },
    };
    for (const LiveBinding& binding : bindings) {
        // Copied out of the table because the table is local to this function, while the callback
        // is called later, when a control changes.
        const Write write = binding.write;
        const auto apply = [this, write](double value) {
            // Opacity belongs to the object's properties and not to its shadow, so it bypasses
            // changeShadow.
            if (!write) {
                applyProps(targetObjects(), [value](const auto&, model::ObjectProps& props) { props.opacity = value; });
                return;
            }
            // Read at each change rather than at binding time, so a distance given to a zero
            // offset follows the direction the dial shows now.
            const double dial = m_angle->degrees();
            changeShadow([write, value, dial](model::DropShadow& shadow) { write(shadow, value, dial); });
        };
        // The dial and the value fields report changes through different signals. Anything that is
        // not a dial is cast to ValueField unchecked, so a control added to the table must be one
        // of these two types.
        if (auto* dial = qobject_cast<AngleDial*>(binding.control))
            bindLiveField(dial, &AngleDial::degreesChanged, tr(binding.label), apply);
        else
            bindLiveField(static_cast<ValueField*>(binding.control), &ScrubValue::valueChanged, tr(binding.label), apply);
    }
}

// The shadow is written as a whole, so each target's current shadow is copied and only the edited
// part changed. Setting distance 10 on objects with offsets (3, 4) and (0, 5) gives (6, 8) and (0,
// 10): each keeps its own direction, colour and blur.
void EffectsPanel::changeShadow(const std::function<void(model::DropShadow&)>& edit)
{
    applyProps(targetObjects(), [&edit](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        model::DropShadow shadow = appearance.shadow;
        edit(shadow);
        props.shadow = shadow;
    });
}

void EffectsPanel::editShadow(const QString& label, const std::function<void(model::DropShadow&)>& edit)
{
    // Without targets no transaction is opened. The refresh below runs regardless, so the control
    // just clicked returns to what the selection really holds.
    if (!targetObjects().isEmpty())
        editInTransaction(label, [&](model::Document&) { changeShadow(edit); });
    refresh();
}

void EffectsPanel::clearEffects()
{
    editProps(tr("Clear Effects"), targetObjects(), [](const model::ObjectAppearance& appearance, model::ObjectProps& props) {
        props.opacity = 100;
        props.blendMode = model::BlendMode::normal;
        // Only the switch is turned off; colour, offset and blur are kept, so ticking Drop Shadow
        // again brings back the same shadow. Overprint is not touched.
        model::DropShadow shadow = appearance.shadow;
        shadow.on = false;
        props.shadow = shadow;
    });
    refresh();
}

void EffectsPanel::refresh()
{
    const QList<model::ObjectAppearance> appearances = appearancesOf(targetObjects());
    const bool hasTargets = !appearances.isEmpty();
    // Units are applied on each refresh, before any values are shown. Distance and size have no
    // axis of their own and use the horizontal unit.
    setFieldUnit(m_distance, horizontalUnit());
    setFieldUnit(m_shadowX, horizontalUnit());
    setFieldUnit(m_shadowSize, horizontalUnit());
    setFieldUnit(m_shadowY, verticalUnit());
    for (QWidget* widget : { static_cast<QWidget*>(m_blend), static_cast<QWidget*>(m_opacity),
             static_cast<QWidget*>(m_shadowOn) })
        widget->setEnabled(hasTargets);
    m_clear->setEnabled(hasTargets);

    // Overprint is read from the leaf objects, the same set its checkboxes edit, and is handled
    // before the early return below because it has its own enabled state.
    const QList<model::ObjectAppearance> leaves = appearancesOf(targetLeafObjects());
    m_overprintFill->setEnabled(!leaves.isEmpty());
    m_overprintStroke->setEnabled(!leaves.isEmpty());
    setCheckValue(m_overprintFill,
        leaves.isEmpty() ? std::optional<bool>(false) : commonValue(leaves, [](const auto& a) { return a.overprintFill; }));
    setCheckValue(m_overprintStroke,
        leaves.isEmpty() ? std::optional<bool>(false) : commonValue(leaves, [](const auto& a) { return a.overprintStroke; }));

    // The list is refilled before refreshShadow or showEmptySelection selects a swatch in it.
    fillSwatchCombo(m_shadowColor, false, false);
    const auto on = commonValue(appearances, [](const auto& a) { return a.shadow.on; });
    // A mixed state has no common value, and an empty optional differs from false, so the rows
    // stay enabled when some of the shadows are on. They are disabled only when all are off or
    // nothing is selected.
    for (QWidget* widget : std::as_const(m_shadowWidgets))
        widget->setEnabled(hasTargets && on != false);
    if (!hasTargets) {
        showEmptySelection();
        return;
    }
    const auto blend = commonValue(appearances, [](const auto& a) { return a.blendMode; });
    setComboValue(m_blend, blend ? std::optional<int>(int(*blend)) : std::nullopt);
    setFieldValue(m_opacity, commonValue(appearances, [](const auto& a) { return a.opacity; }));
    setCheckValue(m_shadowOn, on);
    refreshShadow(appearances);
}

void EffectsPanel::refreshShadow(const QList<model::ObjectAppearance>& appearances)
{
    const auto mode = commonValue(appearances, [](const auto& a) { return a.shadow.mode; });
    setComboValue(m_shadowMode, mode ? std::optional<int>(int(*mode)) : std::nullopt);
    // Differing swatches are shown as no swatch.
    m_shadowColor->setCurrentSwatch(commonValue(appearances, [](const auto& a) { return a.shadow.swatch; }).value_or(core::kNoId));
    setFieldValue(m_shadowTint, commonValue(appearances, [](const auto& a) { return a.shadow.tint; }));
    setFieldValue(m_shadowOpacity, commonValue(appearances, [](const auto& a) { return a.shadow.opacity; }));
    setFieldValue(m_shadowX, commonValue(appearances, [](const auto& a) { return a.shadow.offset.x(); }));
    setFieldValue(m_shadowY, commonValue(appearances, [](const auto& a) { return a.shadow.offset.y(); }));
    setFieldValue(m_shadowSize, commonValue(appearances, [](const auto& a) { return a.shadow.blur; }));
    setFieldValue(m_shadowSpread, commonValue(appearances, [](const auto& a) { return a.shadow.spread; }));
    // Offsets compare as points do (fuzzily), as the shadow record itself compares them.
    const auto offset = commonValue(appearances, [](const auto& a) { return a.shadow.offset; });
    // Distance has a common value only when the whole offsets agree. Shadows at (3, 4) and (4, 3)
    // are both 5 long, yet the field gets no value.
    setFieldValue(m_distance, offset ? std::optional<double>(offsetLength(*offset)) : std::nullopt);
    refreshAngle(appearances);
}

// Decides between the dial and the mixed row. Offsets without a direction are skipped, so one zero
// offset beside a shadow at 135 degrees still shows 135. If no offset has a direction, the dial
// keeps its angle, which then serves as the fallback for a new distance.
void EffectsPanel::refreshAngle(const QList<model::ObjectAppearance>& appearances)
{
    std::optional<double> angle;
    bool mixed = false;
    for (const model::ObjectAppearance& appearance : appearances) {
        if (offsetLength(appearance.shadow.offset) <= kNoDirection)
            continue;
        const double direction = shadowAngleOf(appearance.shadow.offset);
        if (!angle)
            angle = direction;
        else if (std::abs(direction - *angle) > kSameAngle)
            mixed = true;
    }
    const QObject* editing = editingField();
    // Typing an angle into the mixed field gives the shadows one direction, so a refresh during
    // that edit would hide the very field in use. The swap waits until neither angle control is
    // being edited.
    if (editing != m_angle && editing != m_mixedAngle) {
        m_angle->setVisible(!mixed);
        m_mixedAngleRow->setVisible(mixed);
        if (mixed)
            m_mixedAngle->setOptionalValue(std::nullopt);
    }
    // The dial is updated even while the mixed field is being edited, so it already shows the
    // right angle when it reappears. It is left alone during its own drag, where setting it would
    // interfere with the user's movement.
    if (editing != m_angle && !mixed && angle)
        m_angle->setDegrees(*angle);
}

// Fills the controls that refresh has just disabled with neutral values, taken from a
// default-constructed shadow where they concern the shadow, so nothing from the previous selection
// lingers.
void EffectsPanel::showEmptySelection()
{
    const model::DropShadow defaults;
    setComboValue(m_blend, int(model::BlendMode::normal));
    setFieldValue(m_opacity, 100);
    setCheckValue(m_shadowOn, false);
    setComboValue(m_shadowMode, int(defaults.mode));
    m_shadowColor->setCurrentSwatch(core::kNoId);
    setFieldValue(m_shadowTint, defaults.tint);
    setFieldValue(m_shadowOpacity, defaults.opacity);
    setFieldValue(m_distance, offsetLength(defaults.offset));
    setFieldValue(m_shadowX, defaults.offset.x());
    setFieldValue(m_shadowY, defaults.offset.y());
    setFieldValue(m_shadowSize, defaults.blur);
    setFieldValue(m_shadowSpread, defaults.spread);
    // Leaves the mixed row if the last selection needed it. The dial's angle is not reset.
    m_angle->show();
    m_mixedAngleRow->hide();
}

} // namespace qv::ui
