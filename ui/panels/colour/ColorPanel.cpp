// The Color panel: its widget, the refresh that follows the target, and colour edits as one step.

#include "ui/panels/colour/ColorPanel.h"

#include "color/ColorEngine.h"
#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/colour/ColorControls.h"
#include "ui/panels/colour/ColorSliders.h"
#include "ui/panels/targets/ColorValues.h"
#include "ui/panels/targets/PaintTarget.h"
#include "ui/widgets/controls/SliderRow.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr int kColorDockArea = 2;
// Tints of a paint are percentages here, while the tint inside a core::ColorValue is a fraction
// that is full at 1.
constexpr double kColorFullTint = 100;
// How far (delta E) through the CMYK profile a colour may move before it counts as out of gamut.
constexpr double kColorGamutTolerance = 5.0;
constexpr int kColorNameMinWidth = 40;
// The name is elided to at least this width, even while the label is still narrower.
constexpr int kColorNameElideWidth = 60;
constexpr int kColorRowLabelWidth = 18;
constexpr int kColorRowValueWidth = 40;

/// `colour` as the sliders keep it: rounded, no spot name, full strength.
core::ColorValue plainColor(const core::ColorValue& colour)
{
    // Rounding first lets colours that look the same in the sliders compare equal, which the
    // search for an existing unnamed swatch relies on.
    core::ColorValue plain = roundColorValue(colour);
    plain.spot.clear();
    plain.tint = 1;
    return plain;
}

QColor opaqueScreenColor(const color::ColorEngine& engine, const core::ColorValue& value)
{
    QColor screen = engine.displayColor(value);
    screen.setAlpha(255);
    return screen;
}

// Sets the swatch and the tint together, so a new swatch does not inherit the tint of the one it
// replaces. A change of the tint alone leaves `swatch` unset, as applyTint does.
PaintProps swatchChange(core::Id swatch, double tint)
{
    PaintProps change;
    change.swatch = swatch;
    change.tint = tint;
    return change;
}

} // namespace

ColorPanel::ColorPanel(QObject* parent)
    : PanelBase(QStringLiteral("color"), tr("Color"), QKeySequence(Qt::Key_F6), parent, kColorDockArea)
{
    setWidget(build());
    wrapInScrollArea();
}

// Makes the controls first, then the flyout actions and the connections, which need the control
// pointers to be set. Because connecting comes last, the starting values given to the tint row
// here do not reach applyTint.
QWidget* ColorPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    m_proxy = new ColorProxyWidget(root);
    m_proxy->setObjectName(QStringLiteral("colorProxy"));
    top->addWidget(m_proxy);
    auto* sideButtons = new QVBoxLayout;
    sideButtons->setSpacing(0);
    m_swapButton = makePanelToolButton(QStringLiteral("sync"), tr("Swap fill and stroke"), QStringLiteral("colorSwap"), root);
    m_noneButton = makePanelToolButton(QStringLiteral("none-color"), tr("Apply none"), QStringLiteral("colorNone"), root);
    sideButtons->addWidget(m_swapButton);
    sideButtons->addWidget(m_noneButton);
    top->addLayout(sideButtons);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    auto* nameRow = new QHBoxLayout;
    m_nameLabel = new QLabel(root);
    m_nameLabel->setObjectName(QStringLiteral("colorSwatchName"));
    m_nameLabel->setMinimumWidth(kColorNameMinWidth);
    // The width of the text is ignored by the layout, so a long swatch name cannot widen the
    // panel; refreshNameAndTint elides it instead.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameRow->addWidget(m_nameLabel, 1);
    nameRow->addWidget(createFlyoutButton(root));
    rows->addLayout(nameRow);
    auto* modeRow = new QHBoxLayout;
    m_modeCombo = new QComboBox(root);
    m_modeCombo->setObjectName(QStringLiteral("colorMode"));
    // The order has to match colorModeIndex and colorModeSpace: refresh takes index 1 for RGB, 2
    // for Lab and the rest for CMYK.
    m_modeCombo->addItems({ QStringLiteral("CMYK"), QStringLiteral("RGB"), QStringLiteral("Lab") });
    m_modeCombo->setToolTip(tr("Color mode of the sliders"));
    modeRow->addWidget(m_modeCombo);
    modeRow->addStretch(1);
    m_gamutButton = makePanelToolButton(QStringLiteral("warning"),
        tr("Out of the CMYK gamut: click to use the nearest printable color"), QStringLiteral("colorGamutWarning"), root);
    m_addButton = makePanelToolButton(
        QStringLiteral("plus"), tr("Add to Swatches: give this color a name"), QStringLiteral("colorAddToSwatches"), root);
    modeRow->addWidget(m_gamutButton);
    modeRow->addWidget(m_addButton);
    rows->addLayout(modeRow);
    top->addLayout(rows, 1);
    layout->addLayout(top);

    m_sliders = new ColorSlidersWidget(QStringLiteral("color"), root);
    layout->addWidget(m_sliders);
    m_tintRow = new SliderRow(tr("T"), root);
    m_tintRow->setObjectName(QStringLiteral("colorTint"));
    m_tintRow->setToolTip(tr("Tint of the applied swatch"));
    m_tintRow->setRange(0, kColorFullTint);
    m_tintRow->setDecimals(0);
    m_tintRow->setSuffix(QStringLiteral("%"));
    m_tintRow->setLabelWidth(kColorRowLabelWidth);
    m_tintRow->setValueWidth(kColorRowValueWidth);
    m_tintRow->setValue(kColorFullTint);
    layout->addWidget(m_tintRow);
    m_spectrum = new ColorSpectrumBar(root);
    m_spectrum->setObjectName(QStringLiteral("colorSpectrum"));
    m_spectrum->setToolTip(tr("Click or drag to pick a color"));
    layout->addWidget(m_spectrum);
    layout->addStretch(1);

    buildActions();
    connectControls();
    return root;
}

void ColorPanel::buildActions()
{
    m_cmykAction = addFlyoutAction(QStringLiteral("modeCmyk"), QStringLiteral("CMYK"),
        [this] { setColorMode(core::ColorSpace::cmyk); });
    m_rgbAction
        = addFlyoutAction(QStringLiteral("modeRgb"), QStringLiteral("RGB"), [this] { setColorMode(core::ColorSpace::rgb); });
    m_labAction
        = addFlyoutAction(QStringLiteral("modeLab"), QStringLiteral("Lab"), [this] { setColorMode(core::ColorSpace::lab); });
    // The group keeps one mode checked at a time; which one is decided in refresh from the space
    // of the sliders, so the menu and the combo box agree.
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    for (QAction* mode : { m_cmykAction, m_rgbAction, m_labAction }) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    addFlyoutSeparator();
    m_addAction = addFlyoutAction(QStringLiteral("addToSwatches"), tr("Add to Swatches..."), [this] { addToSwatches(); });
}

void ColorPanel::connectControls()
{
    // The click stores the focus in the shared UI state; refresh reads it from there and hands it
    // back to the proxy as the chip in front.
    connect(m_proxy, &ColorProxyWidget::halfClicked, this, [this](bool stroke) {
        setStrokeFocus(context().uiState, stroke);
        refresh();
    });
    connect(m_swapButton, &QToolButton::clicked, this, &ColorPanel::swapFillAndStroke);
    connect(m_noneButton, &QToolButton::clicked, this, &ColorPanel::applyNone);
    // Uses activated, which answers a user's pick, so the index that refresh sets does not change
    // the mode.
    connect(m_modeCombo, &QComboBox::activated, this, [this](int index) { setColorMode(colorModeSpace(index)); });
    connect(m_gamutButton, &QToolButton::clicked, this, &ColorPanel::fixGamut);
    connect(m_addButton, &QToolButton::clicked, this, &ColorPanel::addToSwatches);
    // The sliders and the spectrum share one edit cycle: begin, any number of colours, end. The
    // colours in between are dropped unless begin came first.
    connect(m_sliders, &ColorSlidersWidget::editingStarted, this, &ColorPanel::beginColorEdit);
    connect(m_sliders, &ColorSlidersWidget::colorChanged, this, &ColorPanel::colorEdited);
    connect(m_sliders, &ColorSlidersWidget::editingFinished, this, &ColorPanel::endColorEdit);
    connect(m_spectrum, &ColorSpectrumBar::editingStarted, this, &ColorPanel::beginColorEdit);
    connect(m_spectrum, &ColorSpectrumBar::colorPicked, this, &ColorPanel::pickSpectrumColor);
    connect(m_spectrum, &ColorSpectrumBar::editingFinished, this, &ColorPanel::endColorEdit);
    // A tint drag is a plain scrub without m_editing, since it makes no swatch that would have to
    // be merged at the end. The refresh methods test isScrubbing() as well for this reason.
    connect(m_tintRow, &SliderRow::editingStarted, this, [this] { beginScrub(tr("Tint")); });
    connect(m_tintRow, &SliderRow::valueChanged, this, [this](double value) {
        if (document())
            applyTint(value);
    });
    connect(m_tintRow, &SliderRow::editingFinished, this, [this] { endScrub(); });
}

// ---- Following the target ----

bool ColorPanel::isDefaultsTarget() const
{
    // Without a document the answer is false, so callers then take the path for document paints,
    // which has its own checks.
    const auto data = documentData();
    QObject* state = context().uiState;
    return data && paintTarget(data.get(), selection(), state, strokeHasFocus(state)).kind == PaintTarget::Kind::defaults;
}

QString ColorPanel::sideLabel() const
{
    return strokeHasFocus(context().uiState) ? tr("Stroke Color") : tr("Fill Color");
}

// Brings the controls in line with the target, the document and the UI state. Both sides are
// resolved because the proxy shows both; the focused side alone then drives the sliders, the name,
// the tint and the buttons. It can run in the middle of an edit, so the helpers it calls hold back
// while the user is dragging.
void ColorPanel::refresh()
{
    const auto data = documentData();
    const std::shared_ptr<color::ColorEngine> engine = colorEngine();
    QObject* state = context().uiState;
    const bool focus = strokeHasFocus(state);
    const PaintTarget fillTarget = paintTarget(data.get(), selection(), state, false);
    const PaintTarget strokeTarget = paintTarget(data.get(), selection(), state, true);
    const PaintProps fillPaint = data ? commonPaint(data.get(), selection(), state, fillTarget) : PaintProps {};
    const PaintProps strokePaint = data ? commonPaint(data.get(), selection(), state, strokeTarget) : PaintProps {};

    m_proxy->setState(data, engine, fillPaint.swatch, strokePaint.swatch, fillPaint.tint.value_or(kColorFullTint),
        strokePaint.tint.value_or(kColorFullTint), focus);
    // Indexed by `stroke`: 0 is the fill, 1 the stroke. Both stay unset unless the defaults are
    // the target, which also clears direct colours the proxy showed before.
    std::optional<QColor> directs[2];
    if (isDefaultsTarget()) {
        for (const bool stroke : { false, true }) {
            if (const std::optional<core::ColorValue> direct = directColor(state, stroke))
                directs[stroke] = opaqueScreenColor(*engine, *direct);
        }
    }
    m_proxy->setDirectColors(directs[0], directs[1]);
    m_proxy->setEnabled(bool(data));

    const PaintTarget& target = focus ? strokeTarget : fillTarget;
    const PaintProps& paint = focus ? strokePaint : fillPaint;
    // A direct colour of the defaults takes the place of the swatch, so `swatch` below is null
    // whenever this is set. It is also null for mixed paints and for an id the document does not
    // know.
    const std::optional<core::ColorValue> defaultColor
        = data && target.kind == PaintTarget::Kind::defaults ? directColor(state, focus) : std::nullopt;
    const model::Swatch* swatch = data && paint.swatch && !defaultColor ? data->swatch(*paint.swatch) : nullptr;

    m_sliders->setColorEngine(engine);
    refreshSliders(defaultColor, swatch);
    // Updated after refreshSliders, which compares the old value with the new swatch to see
    // whether the target has changed. During an edit it stays as it was.
    if (!m_editing && !isScrubbing())
        m_lastSwatch = paint.swatch;

    // A read-only document still shows its colours, but the controls that would change it are off.
    // The document is asked last, once `data` is known to be there.
    const bool active = data && target.kind != PaintTarget::Kind::none && !document()->isReadOnly();
    m_sliders->setEnabled(active);
    m_spectrum->setEnabled(active);
    m_noneButton->setEnabled(active);
    // A swap writes both sides, so both need a target, not just the focused one.
    m_swapButton->setEnabled(
        active && fillTarget.kind != PaintTarget::Kind::none && strokeTarget.kind != PaintTarget::Kind::none);
    // Needs a document but not a writable one: the mode of the sliders can be changed just to read
    // the numbers in another space.
    m_modeCombo->setEnabled(bool(data));
    // Read after refreshSliders, which may have given the sliders a colour in another space.
    const int mode = colorModeIndex(m_sliders->color().space);
    {
        const QSignalBlocker blocker(m_modeCombo);
        m_modeCombo->setCurrentIndex(mode);
    }
    for (QAction* action : { m_cmykAction, m_rgbAction, m_labAction })
        action->setEnabled(bool(data));
    (mode == 1 ? m_rgbAction : mode == 2 ? m_labAction : m_cmykAction)->setChecked(true);

    refreshNameAndTint(active && target.kind != PaintTarget::Kind::none, defaultColor, swatch, paint.swatch, paint.tint);
    // The test uses the colour in the sliders, so the warning follows a drag when a refresh runs
    // during it.
    m_gamutButton->setVisible(active && engine->isOutOfGamut(m_sliders->color(), kColorGamutTolerance));
    // A value-named swatch is one that bears its colour numbers as its name. Such a colour, or a
    // direct colour of the defaults, is what can still be given a name.
    const bool unnamed = swatch && isValueNamed(*swatch);
    const bool canAdd = active && (unnamed || defaultColor);
    m_addButton->setEnabled(canAdd);
    m_addAction->setEnabled(canAdd);
}

// Decides whether the sliders take over the colour of the target. m_lastColor remembers the swatch
// colour they were last set from, not what they show now, so a user's choice of another mode
// survives a refresh: a CMYK swatch viewed in RGB stays in RGB until the swatch or its colour
// changes.
void ColorPanel::refreshSliders(const std::optional<core::ColorValue>& defaultColor, const model::Swatch* swatch)
{
    const auto data = documentData();
    if (defaultColor) {
        // The sliders may hold finer numbers than the stored colour. When they round to it they
        // are left alone, so the refresh does not disturb them.
        if (!m_editing && !(m_sliders->color() == *defaultColor) && !(roundColorValue(m_sliders->color()) == *defaultColor))
            m_sliders->setColor(*defaultColor);
        // Forgotten, so that a swatch shown after this sets the sliders anew.
        m_lastColor.reset();
        return;
    }
    if (swatch && swatchHasColor(*data, swatch->id)) {
        // Taken at full tint: the sliders show the colour of the swatch itself, while the tint row
        // shows how much of it is applied.
        core::ColorValue colour = data->swatchColor(swatch->id, kColorFullTint);
        colour.spot.clear();
        colour.tint = 1;
        // During an edit the sliders lead; what they were last set from stays, so the refresh at
        // the edit's end shows the colour the edit left.
        if (m_editing || isScrubbing())
            return;
        // Another swatch, nothing remembered, or the same swatch with an edited colour: any one of
        // these sets the sliders again.
        const bool changed = m_lastSwatch != std::optional<core::Id>(swatch->id) || !m_lastColor || !(*m_lastColor == colour);
        if (changed)
            m_sliders->setColor(colour);
        m_lastColor = colour;
        return;
    }
    m_lastColor.reset(); // mixed, a gradient or [None]: the sliders keep what they show
}

// `active` decides about the tint row alone. The name depends on there being a target, so it is
// shown for a read-only document too. It is the numbers of a direct colour, the name of the
// swatch, or "Mixed" when no common swatch was found; a swatch id the document does not know gives
// an empty name.
void ColorPanel::refreshNameAndTint(bool active, const std::optional<core::ColorValue>& defaultColor,
    const model::Swatch* swatch, std::optional<core::Id> appliedSwatch, std::optional<double> tint)
{
    const auto data = documentData();
    QObject* state = context().uiState;
    const bool hasTarget
        = data && paintTarget(data.get(), selection(), state, strokeHasFocus(state)).kind != PaintTarget::Kind::none;
    QString name;
    if (hasTarget) {
        if (defaultColor)
            name = ui::colorValueText(*defaultColor);
        else if (appliedSwatch)
            name = swatch ? swatch->name : QString();
        else
            name = tr("Mixed");
    }
    // The label may be as narrow as 40 pixels, in which case the text is elided to 60. The tool
    // tip carries the full name.
    const int width = std::max(m_nameLabel->width(), kColorNameElideWidth);
    m_nameLabel->setText(QFontMetrics(m_nameLabel->font()).elidedText(name, Qt::ElideRight, width));
    m_nameLabel->setToolTip(name);

    const bool colourSwatch = swatch && swatchHasColor(*data, swatch->id);
    // Unnamed colours and the paper swatch get no tint row, and neither do gradients and other
    // swatches without a single colour.
    const bool showTint
        = active && colourSwatch && !isValueNamed(*swatch) && swatch->id != model::kPaperSwatch;
    m_tintRow->setVisible(showTint);
    // During a drag the row leads and is not written back to. Differing tints, which leave `tint`
    // unset, are shown as 100.
    if (showTint && !isScrubbing()) {
        m_tintRow->setValue(tint.value_or(kColorFullTint));
        // The track runs from the swatch at 0 percent to the swatch at 100, so it previews what a
        // drag will give.
        m_tintRow->setGradientStops({ { 0, swatchDisplayColor(*data, colorEngine(), swatch->id, 0) },
            { 1, swatchDisplayColor(*data, colorEngine(), swatch->id, kColorFullTint) } });
    }
}

void ColorPanel::stateChanged(const QByteArray& key)
{
    // The state keys the shown target and paints depend on. When the panel comes to depend on
    // another key, it has to be listed here, or the panel goes stale when that key changes.
    static const QList<QByteArray> watched { "qv.strokeFocus", "qv.formatTarget", "qv.fillSwatch", "qv.strokeSwatch",
        "qv.fillTint", "qv.strokeTint", "qv.fillColor", "qv.strokeColor" };
    if (watched.contains(key))
        refresh();
}

// ---- Colour edits ----

void ColorPanel::beginColorEdit()
{
    // A second start during a running edit is ignored, so the swatch that edit has made so far is
    // not forgotten.
    if (!document() || m_editing)
        return;
    m_editing = true;
    m_editSwatch = core::kNoId;
    // Decided once and kept for the whole edit, so that endColorEdit closes a scrub exactly when
    // one was asked for here. Defaults are kept in the UI state and need no scrub on the document.
    m_editingDefaults = isDefaultsTarget();
    if (!m_editingDefaults)
        beginScrub(sideLabel());
}

// Sends one step of an edit to where it belongs: the direct colour of the defaults, or an unnamed
// swatch in the document. When no scrub is running for a document edit, the step is dropped.
void ColorPanel::colorEdited(const core::ColorValue& colour)
{
    if (!m_editing || !document())
        return;
    if (m_editingDefaults) {
        setDirectColor(context().uiState, documentData().get(), colorEngine(), strokeHasFocus(context().uiState), colour);
    } else if (isScrubbing()) {
        applyUnnamedColor(*document(), colour);
    }
}

void ColorPanel::pickSpectrumColor(const QColor& picked)
{
    core::ColorValue colour;
    colour.space = core::ColorSpace::rgb;
    colour.c = { picked.redF(), picked.greenF(), picked.blueF(), 0 };
    // The picked colour is converted to the mode the sliders are in, so a pick does not switch the
    // mode.
    const core::ColorSpace mode = m_sliders->color().space;
    if (mode != core::ColorSpace::rgb)
        colour = colorEngine()->convert(colour, mode);
    colour = roundColorValue(colour);
    m_sliders->setColor(colour);
    // Read back from the sliders, so the applied colour is the one they now hold.
    colorEdited(m_sliders->color());
}

void ColorPanel::endColorEdit()
{
    if (!m_editing)
        return;
    if (!m_editingDefaults) {
        // The merge has to come before endScrub to belong to the same step as the drag itself.
        if (document() && isScrubbing())
            mergeEditedSwatch(*document());
        endScrub();
    }
    // Cleared before the refresh, which would otherwise still leave the sliders as they are.
    m_editing = false;
    m_editingDefaults = false;
    m_editSwatch = core::kNoId;
    refresh();
}

// Gives the target a colour through a swatch named after its numbers. The first step of a drag
// reuses a matching unnamed swatch or adds one; an added one is remembered in m_editSwatch and
// later steps recolour it. A drag from C=10 over C=11 to C=12 thus adds one swatch and changes it
// twice. The caller has to have a scrub or a transaction open.
void ColorPanel::applyUnnamedColor(model::Document& doc, const core::ColorValue& colour)
{
    const core::ColorValue value = plainColor(colour);
    const QString text = ui::colorValueText(value);
    const auto data = doc.data();
    core::Id id = core::kNoId;
    if (const model::Swatch* own = m_editSwatch ? data->swatch(m_editSwatch) : nullptr) {
        id = own->id;
        if (!(own->color == value)) {
            // The drag moves its own swatch along rather than leaving one per step.
            model::Swatch moved = *own;
            moved.color = value;
            // The name follows the colour. The swatch's own id is passed along with the wanted
            // name.
            moved.name = availableSwatchName(doc, text, own->id);
            doc.setSwatch(moved);
        }
    } else {
        // A match belongs to other users as well, so it is not put into m_editSwatch: the next
        // step must not recolour it.
        id = findValueNamedSwatch(*data, value);
        if (id == core::kNoId) {
            id = doc.addSwatch(model::makeProcessSwatch(text, value));
            m_editSwatch = id;
            if (id == core::kNoId)
                return;
        }
    }
    QObject* state = context().uiState;
    // The data is fetched again, because `data` above was taken before the swatch was added or
    // changed.
    const PaintTarget target = paintTarget(doc.data().get(), selection(), state, strokeHasFocus(state));
    applyPaint(&doc, selection(), context().uiState, colorEngine(), target, swatchChange(id, kColorFullTint), sideLabel());
}

// Ends an edit without leaving two unnamed swatches of one colour. If a drag made swatch 12 and
// stopped on the colour unnamed swatch 5 already has, 12 is deleted in favour of 5. Nothing
// happens when the edit made no swatch, or when the search finds that swatch itself.
void ColorPanel::mergeEditedSwatch(model::Document& doc)
{
    const auto data = doc.data();
    const model::Swatch* own = m_editSwatch ? data->swatch(m_editSwatch) : nullptr;
    if (!own)
        return;
    const core::Id other = findValueNamedSwatch(*data, own->color);
    if (other == core::kNoId || other == m_editSwatch)
        return;
    // The defaults refer to swatches by id in the UI state, outside the document. They are moved
    // over first, or they would keep the id of a deleted swatch.
    QObject* state = context().uiState;
    for (const char* key : { "qv.fillSwatch", "qv.strokeSwatch" }) {
        if (stateProperty(state, key).toULongLong() == m_editSwatch)
            setStateProperty(state, key, QVariant::fromValue<quint64>(other));
    }
    doc.deleteSwatch(m_editSwatch, other);
    m_editSwatch = core::kNoId;
}

// The swatch stays unset in the change, so the applied one is kept. The caller has to check that
// there is a document.
void ColorPanel::applyTint(double tint)
{
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(documentData().get(), selection(), state, strokeHasFocus(state));
    PaintProps change;
    change.tint = tint;
    applyPaint(document(), selection(), context().uiState, colorEngine(), target, change, tr("Tint"));
}

void ColorPanel::applyNone()
{
    if (!documentData())
        return;
    // The [None] swatch is applied like any other, at full tint, to the focused side.
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(documentData().get(), selection(), state, strokeHasFocus(state));
    applyPaint(document(), selection(), context().uiState, colorEngine(), target,
        swatchChange(model::kNoneSwatch, kColorFullTint), sideLabel());
    refresh();
}

void ColorPanel::swapFillAndStroke()
{
    const auto data = documentData();
    if (!data)
        return;
    QObject* state = context().uiState;
    const PaintTarget fillTarget = paintTarget(data.get(), selection(), state, false);
    const PaintTarget strokeTarget = paintTarget(data.get(), selection(), state, true);
    // Both paints are read before either is written. Reading the stroke after the fill was changed
    // could give back the new value.
    const PaintProps fill = commonPaint(data.get(), selection(), state, fillTarget);
    const PaintProps stroke = commonPaint(data.get(), selection(), state, strokeTarget);
    // A mixed side has no single swatch to hand over, so the swap is refused with a hint.
    if (!fill.swatch || !stroke.swatch) {
        showHint(tr("The selection has different fills or strokes."));
        return;
    }
    const QString label = tr("Swap Fill and Stroke");
    // One transaction makes the two changes a single step. A fill of swatch 7 at 40 percent and a
    // stroke of swatch 9 at 100 become a fill of 9 at 100 and a stroke of 7 at 40.
    editInTransaction(label, [&](model::Document& doc) {
        applyPaint(&doc, selection(), context().uiState, colorEngine(), fillTarget,
            swatchChange(*stroke.swatch, stroke.tint.value_or(kColorFullTint)), label);
        applyPaint(&doc, selection(), context().uiState, colorEngine(), strokeTarget,
            swatchChange(*fill.swatch, fill.tint.value_or(kColorFullTint)), label);
    });
    refresh();
}

// For a swatch only the sliders change their mode; the swatch keeps its own space until a colour
// is edited. A direct colour of the defaults is stored again from the sliders, because
// refreshSliders would otherwise set them back to the stored colour and so to the old mode.
void ColorPanel::setColorMode(core::ColorSpace space)
{
    m_sliders->setColorEngine(colorEngine());
    m_sliders->setColorSpace(space);
    QObject* state = context().uiState;
    const bool focus = strokeHasFocus(state);
    if (isDefaultsTarget() && directColor(state, focus))
        setDirectColor(context().uiState, documentData().get(), colorEngine(), focus, m_sliders->color());
    refresh();
}

void ColorPanel::fixGamut()
{
    if (!document())
        return;
    const core::ColorValue colour = m_sliders->color();
    const std::shared_ptr<color::ColorEngine> engine = colorEngine();
    if (!engine->isOutOfGamut(colour, kColorGamutTolerance))
        return;
    // The way to CMYK and back brings the colour into the printable range, and ending in its own
    // space keeps the mode of the sliders.
    const core::ColorValue fixed
        = roundColorValue(engine->convert(engine->convert(colour, core::ColorSpace::cmyk), colour.space));
    if (isDefaultsTarget()) {
        m_sliders->setColor(fixed);
        setDirectColor(context().uiState, documentData().get(), engine, strokeHasFocus(context().uiState), fixed);
        refresh();
        return;
    }
    // Set by hand, as there is no drag: refreshes that run during the transaction then leave the
    // sliders alone. With m_editSwatch cleared, the colour goes to a matching or a new swatch
    // rather than changing an earlier one.
    m_editing = true;
    m_editSwatch = core::kNoId;
    m_sliders->setColor(fixed);
    editInTransaction(tr("Fix Out-of-Gamut Color"), [&](model::Document& doc) {
        applyUnnamedColor(doc, fixed);
        mergeEditedSwatch(doc);
    });
    m_editing = false;
    m_editSwatch = core::kNoId;
    refresh();
}

// Names the colour in use. An unnamed swatch is renamed in place; a direct colour of the defaults
// becomes a new swatch, which is then applied to the defaults. Any other paint, such as a swatch
// that already has a name, ends the method before the dialog opens.
void ColorPanel::addToSwatches()
{
    const auto data = documentData();
    if (!data)
        return;
    QObject* state = context().uiState;
    const bool focus = strokeHasFocus(state);
    const PaintTarget target = paintTarget(data.get(), selection(), state, focus);
    const std::optional<core::ColorValue> defaultColor
        = target.kind == PaintTarget::Kind::defaults ? directColor(state, focus) : std::nullopt;
    // Points into `data`, which is held until the end of the method, so it stays valid while the
    // dialog is open.
    const model::Swatch* unnamed = nullptr;
    if (!defaultColor) {
        const PaintProps paint = commonPaint(data.get(), selection(), state, target);
        unnamed = paint.swatch ? data->swatch(*paint.swatch) : nullptr;
        if (!unnamed || !isValueNamed(*unnamed))
            return;
    }
    QString name = document()->uniqueSwatchName(tr("New Color Swatch"));
    if (!textInputDialog(dialogParent(), tr("Add to Swatches"), tr("Swatch name:"), name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    core::Id id = core::kNoId;
    bool ok = false;
    if (unnamed) {
        // The unchanged name would leave the swatch unnamed, so there is nothing to do.
        if (name == unnamed->name)
            return;
        model::Swatch named = *unnamed;
        named.name = availableSwatchName(*document(), name, named.id);
        id = named.id;
        // The swatch keeps its id, so whatever used the unnamed colour now uses the named swatch.
        ok = editInTransaction(tr("Add to Swatches"), [&](model::Document& doc) { doc.setSwatch(named); });
    } else {
        editInTransaction(tr("Add to Swatches"),
            [&](model::Document& doc) { id = doc.addSwatch(model::makeProcessSwatch(name, *defaultColor)); });
        // An unset id tells that no swatch was added; the direct colour then stays as it is.
        ok = id != core::kNoId;
        if (ok) {
            // The direct colour has to go, since refresh prefers it to a swatch and would go on
            // showing it.
            clearDirectColor(state, focus);
            applyPaint(document(), selection(), context().uiState, colorEngine(), target,
                swatchChange(id, kColorFullTint), tr("Add to Swatches"));
        }
    }
    // Read back from the document, so the hint shows the name the swatch really got, which may
    // differ from the one typed.
    const model::Swatch* made = ok ? document()->data()->swatch(id) : nullptr;
    if (made)
        showHint(tr("\"%1\" is in the Swatches panel.").arg(made->name));
    else
        showHint(document()->lastError());
    refresh();
}

} // namespace qv::ui
