// The Gradient panel: its widget, the refresh that follows the applied gradient, and its edits.

#include "ui/panels/colour/GradientPanel.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/colour/GradientRamp.h"
#include "ui/panels/colour/SwatchDialogs.h"
#include "ui/panels/targets/PaintTarget.h"
#include "ui/widgets/state/UiState.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr int kGradientDockArea = 2;
constexpr int kGradientLabelWidth = 62;
// Lower bound for the width the swatch name is elided to, so a label that is still very narrow
// yields some readable text instead of a bare ellipsis.
constexpr int kGradientNameElideWidth = 80;
constexpr double kGradientFullTint = 100;
// Shown in the midpoint field when there is no midpoint to show, and in both centre fields when no
// object geometry applies.
constexpr double kGradientMidpoint = 50;
constexpr double kGradientMaxGradientLength = 100000;
// In percent of the object's size, so the centre fields accept -500 to 500 and pass on fractions
// from -5 to 5.
constexpr double kGradientCentreLimit = 500;
// Converts between the percentages shown in the fields and the fractions kept in stops and paint
// properties: 25 in a field is 0.25 in the model.
constexpr double kGradientPercent = 100;

} // namespace

GradientPanel::GradientPanel(QObject* parent)
    : PanelBase(QStringLiteral("gradient"), tr("Gradient"), QKeySequence(), parent, kGradientDockArea)
{
    // The widgets are created inside this callback and not in the constructor, so the member
    // pointers stay null until it has run.
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

// Creates the controls as children of the returned root, which therefore owns them. The members
// are plain pointers into that tree.
QWidget* GradientPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    m_nameLabel = new QLabel(root);
    m_nameLabel->setObjectName(QStringLiteral("gradientPanelName"));
    // With the Ignored policy a long swatch name cannot widen the panel; refresh() shortens the
    // text to the width the label gets.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_nameLabel);

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(makeDimLabel(tr("Type"), root, kGradientLabelWidth));
    m_typeCombo = new QComboBox(root);
    m_typeCombo->setObjectName(QStringLiteral("gradientPanelType"));
    // The order is relied on elsewhere: connectControls() and refresh() both take index 0 as
    // linear and index 1 as radial.
    m_typeCombo->addItems({ tr("Linear"), tr("Radial") });
    typeRow->addWidget(m_typeCombo, 1);
    m_reverseButton = makePanelToolButton(
        QStringLiteral("flip-h"), tr("Reverse the gradient"), QStringLiteral("gradientPanelReverse"), root);
    typeRow->addWidget(m_reverseButton);
    layout->addLayout(typeRow);

    m_ramp = new GradientRampEditor(root);
    m_ramp->setObjectName(QStringLiteral("gradientPanelRamp"));
    layout->addWidget(m_ramp);

    auto* stopRow = new QHBoxLayout;
    stopRow->setSpacing(4);
    stopRow->addWidget(makeDimLabel(tr("Stop"), root, kGradientLabelWidth));
    m_stopSwatchCombo = new SwatchCombo(root);
    m_stopSwatchCombo->setObjectName(QStringLiteral("gradientPanelStopSwatch"));
    m_stopSwatchCombo->setToolTip(tr("Color of the selected stop"));
    stopRow->addWidget(m_stopSwatchCombo, 1);
    m_stopValuesButton = makePanelToolButton(QStringLiteral("settings"),
        tr("Color values of the selected stop (CMYK, RGB or Lab)..."), QStringLiteral("gradientPanelStopValues"), root);
    stopRow->addWidget(m_stopValuesButton);
    layout->addLayout(stopRow);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(2, 1);
    m_locationField = makePercentField(root, QStringLiteral("gradientPanelLocation"), 0, kGradientPercent);
    // The same limits the ramp editor clamps midpoints to; a wider range here would let the field
    // show values that the ramp then changes.
    m_midpointField = makePercentField(root, QStringLiteral("gradientPanelMidpoint"), 13, 87);
    m_angleField = new ValueField(root);
    m_angleField->setObjectName(QStringLiteral("gradientPanelAngle"));
    m_angleField->setRange(-180, 180);
    m_angleField->setDecimals(1);
    m_angleField->setSuffix(QStringLiteral("\u00B0"));
    m_angleField->setToolTip(tr("Angle of the gradient in each selected object"));
    m_lengthField = new ValueField(horizontalUnit(), root);
    m_lengthField->setObjectName(QStringLiteral("gradientPanelLength"));
    // Zero is a real choice here and not just the lower end: refresh() displays it as "Auto".
    m_lengthField->setRange(0, kGradientMaxGradientLength);
    m_lengthField->setToolTip(tr("Length of the gradient in each selected object (0 = automatic: across the object)"));
    m_centerXField = makePercentField(root, QStringLiteral("gradientPanelCenterX"), -kGradientCentreLimit, kGradientCentreLimit);
    m_centerXField->setToolTip(tr("Center of the gradient: percent of the object's width"));
    m_centerYField = makePercentField(root, QStringLiteral("gradientPanelCenterY"), -kGradientCentreLimit, kGradientCentreLimit);
    m_centerYField->setToolTip(tr("Center of the gradient: percent of the object's height"));
    // The list index is the grid row, so these take rows 0 to 3. The centre row below is placed at
    // row 4 by a literal, which has to move if an entry is added here.
    const QList<std::pair<QString, ValueField*>> rows { { tr("Location"), m_locationField },
        { tr("Midpoint"), m_midpointField }, { tr("Angle"), m_angleField }, { tr("Length"), m_lengthField } };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(makeDimLabel(rows.at(row).first, root, kGradientLabelWidth), row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    grid->addWidget(makeDimLabel(tr("Center"), root, kGradientLabelWidth), 4, 0);
    auto* centre = new QHBoxLayout;
    centre->setSpacing(8);
    centre->addWidget(m_centerXField);
    centre->addWidget(m_centerYField);
    centre->addStretch(1);
    // Spans columns 1 and 2 because it holds two fields side by side, while the single fields
    // above use column 1 and leave the stretch to column 2.
    grid->addLayout(centre, 4, 1, 1, 2);
    layout->addLayout(grid);

    m_newButton = new QPushButton(tr("New Gradient"), root);
    m_newButton->setObjectName(QStringLiteral("gradientPanelNew"));
    m_newButton->setToolTip(tr("Make a gradient swatch and apply it to the selection"));
    layout->addWidget(m_newButton, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Has to come after the last control is created, since it connects through the member
    // pointers.
    connectControls();
    return root;
}

// Edits take two routes. Stop controls change the ramp, whose gradientChanged signal leads to
// gradientEdited() and the shared swatch; angle, length and centre skip the ramp and go to the
// selected objects through applyPaint().
void GradientPanel::connectControls()
{
    connect(m_ramp, &GradientRampEditor::editingStarted, this, [this] {
        m_rampDragging = true;
        // A stop field has already opened a scrub under its own label when it drives the ramp, so
        // the ramp's start signal must not open another one.
        if (!m_fieldEditing)
            beginScrub(tr("Edit Gradient"));
    });
    connect(m_ramp, &GradientRampEditor::gradientChanged, this, &GradientPanel::gradientEdited);
    connect(m_ramp, &GradientRampEditor::editingFinished, this, [this] {
        // Cleared before refresh(), which would otherwise count the ramp as busy and not reload
        // its gradient from the document.
        m_rampDragging = false;
        if (!m_fieldEditing) {
            endScrub();
            refresh();
        }
    });
    connect(m_ramp, &GradientRampEditor::selectionChanged, this, [this] { refresh(); });
    // QComboBox::activated is sent for a user's choice and not for setCurrentIndex(), so the index
    // set by refresh() does not come back as an edit.
    connect(m_typeCombo, &QComboBox::activated, this, [this](int index) {
        m_ramp->setGradientType(index == 1 ? model::GradientType::radial : model::GradientType::linear);
    });
    connect(m_reverseButton, &QToolButton::clicked, m_ramp, &GradientRampEditor::reverseStops);
    connect(m_stopSwatchCombo, &SwatchCombo::swatchChosen, this, [this](quint64 id) {
        const int stop = m_ramp->selectedStop();
        // The ramp can be without a selected stop (-1), and at() needs an index inside the list.
        if (stop < 0 || stop >= m_ramp->gradient().stops.size())
            return;
        model::GradientStop chosen = m_ramp->gradient().stops.at(stop);
        chosen.swatch = id;
        // A newly chosen swatch starts at full strength; the tint of the previous colour is not
        // carried over.
        chosen.tint = kGradientFullTint;
        m_ramp->setStop(stop, chosen);
    });
    // The field works in percent and the ramp in fractions, so 25 moves the stop to 0.25. The
    // selected index is read again for each value, because a stop that passes a neighbour gets a
    // new index.
    connectStopField(m_locationField, tr("Gradient Stop Location"), [this](double value) {
        if (m_ramp->selectedStop() >= 0)
            m_ramp->setStopPosition(m_ramp->selectedStop(), value / kGradientPercent);
    });
    // After the first value setMidpoint() has made this midpoint the selected one, so
    // editedMidpoint() keeps returning the same index for the rest of the entry.
    connectStopField(m_midpointField, tr("Gradient Midpoint"), [this](double value) {
        if (const int midpoint = editedMidpoint(); midpoint >= 0)
            m_ramp->setMidpoint(midpoint, value);
    });
    connectPaintField(m_angleField, tr("Gradient Angle"), [this](double value) { applyAngle(value); });
    connectPaintField(
        m_lengthField, tr("Gradient Length"), [this](double value) { applyPaintField(PaintField::length, value); });
    // The centre goes on as a fraction of the object's size: 150 typed here is applied as 1.5.
    connectPaintField(m_centerXField, tr("Gradient Center"),
        [this](double value) { applyPaintField(PaintField::centerX, value / kGradientPercent); });
    connectPaintField(m_centerYField, tr("Gradient Center"),
        [this](double value) { applyPaintField(PaintField::centerY, value / kGradientPercent); });
    connect(m_stopValuesButton, &QToolButton::clicked, this, &GradientPanel::editStopColor);
    connect(m_newButton, &QPushButton::clicked, this, &GradientPanel::newGradient);
}

// Wraps the value changes between editingStarted and editingFinished in one scrub carrying the
// label. The label and the function are captured by value, because the connections outlive this
// call.
void GradientPanel::connectPaintField(ValueField* field, const QString& label, const std::function<void(double)>& apply)
{
    connect(field, &ValueField::editingStarted, this, [this, label] { beginScrub(label); });
    connect(field, &ValueField::valueChanged, this, [this, apply](double value) {
        if (document())
            apply(value);
    });
    connect(field, &ValueField::editingFinished, this, [this] {
        // The scrub has to end first: refresh() leaves the geometry fields alone while
        // isScrubbing() is true, so the reverse order would skip showing the applied values.
        endScrub();
        refresh();
    });
}

void GradientPanel::connectStopField(ValueField* field, const QString& label, const std::function<void(double)>& apply)
{
    connect(field, &ValueField::editingStarted, this, [this, label] {
        // Set before any value arrives. Each ramp setter sends its own editingStarted and
        // editingFinished, and this flag keeps those from starting or ending a scrub in the middle
        // of the field's one.
        m_fieldEditing = true;
        beginScrub(label);
    });
    connect(field, &ValueField::valueChanged, this, apply);
    connect(field, &ValueField::editingFinished, this, [this] {
        endScrub();
        // Cleared after the scrub has ended and before refresh(), so that the location and
        // midpoint fields are filled again from the ramp.
        m_fieldEditing = false;
        refresh();
    });
}

// ---- Edits ----

core::Id GradientPanel::appliedGradient() const
{
    const auto data = documentData();
    if (!data)
        return core::kNoId;
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
    const PaintProps paint = commonPaint(data.get(), selection(), state, target);
    // Both an absent common swatch and a swatch that is not a gradient give kNoId, so callers can
    // use the result as a yes or no test.
    return paint.swatch && data->isGradientSwatch(*paint.swatch) ? *paint.swatch : core::kNoId;
}

// Replaces only the gradient inside a copy of the applied swatch, so its name and other properties
// are kept. It runs for each change the ramp reports, including each step of a drag.
void GradientPanel::gradientEdited(const model::Gradient& gradient)
{
    const auto data = documentData();
    const core::Id applied = appliedGradient();
    const model::Swatch* swatch = data && applied ? data->swatch(applied) : nullptr;
    // An unchanged gradient opens no transaction.
    if (!swatch || swatch->gradient == gradient)
        return;
    model::Swatch edited = *swatch;
    edited.gradient = gradient;
    // Stays false unless setSwatch() accepts the edit, in which case no hint is shown.
    bool ok = false;
    editInTransaction(tr("Edit Gradient"), [&](model::Document& doc) { ok = doc.setSwatch(edited); });
    if (!ok && document())
        showHint(document()->lastError());
}

void GradientPanel::applyAngle(double degrees)
{
    QObject* state = context().uiState;
    PaintProps change;
    // This is the one property given a value; the rest of the change keeps its defaults. The
    // target is worked out again for each call, so the angle goes to the side that has the focus
    // now.
    change.gradientAngle = degrees;
    applyPaint(document(), selection(), context().uiState, colorEngine(),
        paintTarget(documentData().get(), selection(), state, strokeHasFocus(state)), change, tr("Gradient Angle"));
}

void GradientPanel::applyPaintField(PaintField field, double value)
{
    QObject* state = context().uiState;
    // The conditional below yields the chosen member itself and not a copy, so the assignment
    // after it writes into the change. This needs the three members to have the same type.
    PaintProps change;
    (field == PaintField::length ? change.gradientLength
            : field == PaintField::centerX ? change.gradientCenterX
                                           : change.gradientCenterY)
        = value;
    applyPaint(document(), selection(), context().uiState, colorEngine(),
        paintTarget(documentData().get(), selection(), state, strokeHasFocus(state)), change,
        field == PaintField::length ? tr("Gradient Length") : tr("Gradient Center"));
}

void GradientPanel::editStopColor()
{
    const auto data = documentData();
    const int index = m_ramp->selectedStop();
    if (!data || !appliedGradient() || index < 0 || index >= m_ramp->gradient().stops.size())
        return;
    model::GradientStop stop = m_ramp->gradient().stops.at(index);
    // The dialog starts from the swatch's colour at full tint when the stop uses a swatch, and
    // from the stop's own colour otherwise. The variable is passed by pointer and read back after
    // the dialog is accepted.
    core::ColorValue colour = stop.swatch ? data->swatchColor(stop.swatch, kGradientFullTint) : stop.color;
    if (!colorValuesDialog(dialogParent(), colorEngine(), tr("Stop Color"), &colour))
        return;
    // Typed values detach the stop from its swatch. If the id stayed, stopColor() would go on
    // using the swatch and ignore the new colour.
    stop.swatch = core::kNoId;
    stop.color = colour;
    stop.tint = kGradientFullTint;
    // The ramp takes the swatch, colour and tint from this and keeps the stop's position and
    // midpoint; its signals then carry the edit to the swatch.
    m_ramp->setStop(index, stop);
}

void GradientPanel::newGradient()
{
    const auto data = documentData();
    if (!data)
        return;
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
    // There has to be something to paint: without a target, or with just the defaults as target,
    // no swatch is created.
    if (target.kind == PaintTarget::Kind::none || target.kind == PaintTarget::Kind::defaults)
        return;
    model::Swatch swatch;
    swatch.kind = model::SwatchKind::gradient;
    swatch.color = core::ColorValue {};
    swatch.name = document()->uniqueSwatchName(tr("New Gradient Swatch"));
    swatch.gradient = paperToBlackGradient();
    const QString label = tr("New Gradient");
    // Adding the swatch and applying it share one transaction. applyPaint() works on the document
    // handed to the function, where the new swatch exists, and is skipped when addSwatch() returns
    // no id.
    editInTransaction(label, [&](model::Document& doc) {
        if (const core::Id id = doc.addSwatch(swatch)) {
            PaintProps change;
            change.swatch = id;
            change.tint = kGradientFullTint;
            applyPaint(&doc, selection(), context().uiState, colorEngine(), target, change, label);
        }
    });
}

// ---- Following the target ----

int GradientPanel::editedMidpoint() const
{
    const int count = int(m_ramp->gradient().stops.size());
    int index = m_ramp->selectedMidpoint();
    if (index < 0) {
        // The midpoint after the selected stop; before it for the last stop or without one.
        const int stop = m_ramp->selectedStop();
        // With three stops, no selected stop gives 1, the last stop gives 1, and the first gives
        // 0.
        index = stop < 0 ? count - 2 : stop == count - 1 ? stop - 1 : stop;
    }
    // N stops have N - 1 midpoints. A single stop leads to index -1 and an empty gradient to -2;
    // both are reported as -1.
    return index >= 0 && index < count - 1 ? index : -1;
}

void GradientPanel::refresh()
{
    const auto data = documentData();
    const std::shared_ptr<color::ColorEngine> engine = colorEngine();
    QObject* state = context().uiState;
    const PaintTarget target = paintTarget(data.get(), selection(), state, strokeHasFocus(state));
    // Without a document the properties stay at their defaults and the gradient below stays null,
    // which disables the controls in the rest of this method.
    const PaintProps paint = data ? commonPaint(data.get(), selection(), state, target) : PaintProps {};
    const model::Swatch* gradient
        = data && paint.swatch && data->isGradientSwatch(*paint.swatch) ? data->swatch(*paint.swatch) : nullptr;
    // The gradient is tested first, so document() is not dereferenced when there was no snapshot
    // to find a gradient in.
    const bool editable = gradient && !document()->isReadOnly();
    // During a drag or scrub the controls are the source of the values; writing document values
    // back into them would disturb the gesture.
    const bool busy = m_rampDragging || isScrubbing();

    // Done even while busy, so that the ramp paints its stops with the colours of the newest
    // snapshot.
    m_ramp->setDocument(data, engine);
    // Loading can change the selected stop, and that signal calls refresh() again. The nested call
    // passes an equal gradient, for which setGradient() returns at once, so the recursion ends
    // there.
    if (!busy)
        m_ramp->setGradient(gradient ? gradient->gradient : model::Gradient {});
    m_ramp->setEnabled(editable);

    QString name;
    if (gradient)
        name = gradient->name;
    else if (data)
        name = target.kind == PaintTarget::Kind::none || target.kind == PaintTarget::Kind::defaults
            ? tr("Nothing selected")
            : tr("No gradient applied");
    const int width = std::max(m_nameLabel->width(), kGradientNameElideWidth);
    m_nameLabel->setText(QFontMetrics(m_nameLabel->font()).elidedText(name, Qt::ElideRight, width));
    m_nameLabel->setToolTip(gradient ? gradient->name : QString());
    m_nameLabel->setEnabled(bool(data));

    {
        const QSignalBlocker blocker(m_typeCombo);
        // Index -1 leaves the box blank when no gradient is applied.
        m_typeCombo->setCurrentIndex(!gradient ? -1 : gradient->gradient.type == model::GradientType::radial ? 1 : 0);
    }
    m_typeCombo->setEnabled(editable);
    m_reverseButton->setEnabled(editable);

    // Stops and type belong to the swatch and need just an editable gradient. Angle, length and
    // centre belong to objects, so they also need a target of that kind.
    const bool geometry = editable && target.kind == PaintTarget::Kind::objects;
    const bool linear = geometry && m_ramp->gradient().type == model::GradientType::linear;
    refreshFields(editable, geometry, linear);
    if (!busy) {
        // A field with an open editor is being typed into, so its value is left alone. The same
        // test guards the length, centre, location and midpoint fields.
        if (!m_angleField->editor())
            linear ? m_angleField->setOptionalValue(paint.gradientAngle) : m_angleField->setValue(0);
        if (!m_lengthField->editor()) {
            geometry ? m_lengthField->setOptionalValue(paint.gradientLength) : m_lengthField->setValue(0);
            // An unset or zero length, or no object geometry, reads "Auto", while a length of 12
            // shows as 12. A mixed field keeps its own display.
            if (!m_lengthField->isMixed() && (!geometry || paint.gradientLength.value_or(0) <= 0))
                m_lengthField->setDisplayText(tr("Auto"));
        }
        const auto showCentre = [&](ValueField* field, std::optional<double> value) {
            if (field->editor())
                return;
            // A missing value is passed on as missing instead of being turned into a number; a
            // fraction of 0.5 becomes 50.
            if (geometry)
                field->setOptionalValue(value ? std::optional<double>(*value * kGradientPercent) : std::nullopt);
            else
                field->setValue(kGradientMidpoint);
        };
        showCentre(m_centerXField, paint.gradientCenterX);
        showCentre(m_centerYField, paint.gradientCenterY);
    }
    // Offered for a target that has no gradient yet; while one is applied, the panel edits that
    // one instead.
    m_newButton->setEnabled(data && !gradient && !document()->isReadOnly() && target.kind != PaintTarget::Kind::none
        && target.kind != PaintTarget::Kind::defaults);
}

void GradientPanel::refreshFields(bool editable, bool geometry, bool linear)
{
    const auto data = documentData();
    // Read from the ramp and not from the swatch, so refresh() has to load the ramp first. During
    // a drag the ramp holds the current stops.
    const QList<model::GradientStop>& stops = m_ramp->gradient().stops;
    const int stop = m_ramp->selectedStop();
    const bool stopOk = editable && stop >= 0 && stop < stops.size();
    // Filled only while a gradient is applied: a colour drag elsewhere rewrites a swatch per step,
    // and a thousand chips per step would be wasted on a disabled combo.
    if (editable)
        m_stopSwatchCombo->setSwatches(data, colorEngine(), false, false);
    // A stop with its own colour has no swatch id, so the box then shows no swatch although it
    // stays enabled.
    m_stopSwatchCombo->setCurrentSwatch(stopOk ? stops.at(stop).swatch : core::kNoId);
    m_stopSwatchCombo->setEnabled(stopOk);
    m_locationField->setEnabled(stopOk);
    m_stopValuesButton->setEnabled(stopOk);
    // The ramp's selectionChanged signal runs refresh() in the middle of a stop field's scrub.
    // Without this hold the field would be overwritten while the user is changing it.
    const bool holdStopFields = m_fieldEditing && isScrubbing();
    if (!m_locationField->editor() && !holdStopFields)
        m_locationField->setValue(stopOk ? stops.at(stop).position * kGradientPercent : 0);
    const int midpoint = editable ? editedMidpoint() : -1;
    m_midpointField->setEnabled(midpoint >= 0);
    // Midpoints are stored in percent already, unlike positions, so there is no scaling here.
    if (!m_midpointField->editor() && !holdStopFields)
        m_midpointField->setValue(midpoint >= 0 ? stops.at(midpoint).midpoint : kGradientMidpoint);
    // The angle applies to linear gradients, whereas length and centre stay available for radial
    // ones too.
    m_angleField->setEnabled(linear);
    m_lengthField->setEnabled(geometry);
    m_centerXField->setEnabled(geometry);
    m_centerYField->setEnabled(geometry);
    m_lengthField->setUnitKind(horizontalUnit());
}

void GradientPanel::stateChanged(const QByteArray& key)
{
    // refresh() derives its target and paint from this UI state, so these keys have to trigger it;
    // other keys are ignored.
    if (key == "qv.strokeFocus" || key == "qv.formatTarget" || key == "qv.fillSwatch" || key == "qv.strokeSwatch")
        refresh();
}

} // namespace qv::ui
