// The swatch dialogs: delete with a replacement, colour swatch, tint swatch and gradient swatch.

#include "ui/panels/colour/SwatchDialogs.h"

#include "color/ColorEngine.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/colour/ColorSliders.h"
#include "ui/panels/colour/GradientRamp.h"
#include "ui/panels/targets/ColorValues.h"
#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/controls/SliderRow.h"
#include "ui/widgets/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qv::ui {

namespace {

constexpr QSize kDialogChipSize(56, 40);
constexpr QSize kDialogValuesChipSize(40, 24);
constexpr int kDialogValuesSlidersMinWidth = 300;
constexpr int kDialogNameMinWidth = 240;
constexpr int kDialogMessageMinWidth = 320;
constexpr int kDialogSwatchSlidersMinWidth = 260;
constexpr int kDialogTintSliderMinWidth = 300;
constexpr int kDialogTintLabelWidth = 40;
constexpr int kDialogBaseChipSize = 16;
constexpr int kDialogFormHorizontalSpacing = 8;
constexpr int kDialogFormVerticalSpacing = 6;
constexpr int kDialogRowSpacing = 8;
// How far (in delta E) a colour may sit outside the CMYK gamut before the warning shows.
constexpr double kDialogGamutTolerance = 5;

// The functions here belong to no QObject class with its own tr(), so they share one fixed
// translation context. Placeholders such as %1 are filled in after translation.
QString dialogText(const char* text)
{
    return QCoreApplication::translate("qv::ui::SwatchDialogs", text);
}

QFormLayout* makeDialogForm(QVBoxLayout* layout)
{
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(kDialogFormHorizontalSpacing);
    form->setVerticalSpacing(kDialogFormVerticalSpacing);
    layout->addLayout(form);
    return form;
}

core::ColorValue dialogCmykBlack()
{
    core::ColorValue value;
    value.space = core::ColorSpace::cmyk;
    // Components run from 0 to 1, so this is 100% black with no other ink.
    value.c = { 0, 0, 0, 1 };
    return value;
}

QComboBox* makeModeCombo(const QString& objectName, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    // The order must agree with colorModeIndex and colorModeSpace, which turn a combo index into a
    // colour space and back.
    combo->addItems({ QStringLiteral("CMYK"), QStringLiteral("RGB"), QStringLiteral("Lab") });
    return combo;
}

/// The colour swatch dialog's controls and the rules that keep them in step.
struct ColorSwatchForm
{
    // The widgets are children of the dialog; this struct only points at them. It lives on the
    // stack of colorSwatchDialog, whose connections hold it by reference while the dialog runs.
    QLineEdit* name = nullptr;
    QCheckBox* nameWithValue = nullptr;
    QComboBox* type = nullptr;
    QComboBox* mode = nullptr;
    ColorSlidersWidget* sliders = nullptr;
    SwatchDialogChip* chip = nullptr;
    QToolButton* gamutWarning = nullptr;
    std::shared_ptr<color::ColorEngine> engine;

    void refresh() const
    {
        // The sliders hold the one current colour. Chip, warning and generated name are all worked
        // out from it, so any control that changes the colour only has to call refresh()
        // afterwards.
        const core::ColorValue& value = sliders->color();
        chip->setColor(engineOrDefault(engine).displayColor(value));
        gamutWarning->setVisible(engineOrDefault(engine).isOutOfGamut(value, kDialogGamutTolerance));
        // While the name is made from the value the field is locked and rewritten at each change.
        // Unticking the box leaves the last text there, ready to be edited.
        name->setEnabled(!nameWithValue->isChecked());
        if (nameWithValue->isChecked())
            name->setText(ui::colorValueText(value));
    }
    /// The nearest printable colour in the colour's own space.
    void bringIntoGamut() const
    {
        // The colour goes to CMYK and back, which leaves a colour that the inks can reach while
        // the sliders stay in the mode the user chose. The value is copied because the sliders are
        // about to be overwritten.
        const core::ColorValue value = sliders->color();
        const core::ColorValue cmyk = engineOrDefault(engine).convert(value, core::ColorSpace::cmyk);
        sliders->setColor(roundColorValue(engineOrDefault(engine).convert(cmyk, value.space)));
        refresh();
    }
};

} // namespace

SwatchDialogChip::SwatchDialogChip(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kDialogChipSize);
    Theme::updateOnChange(this);
}

void SwatchDialogChip::setColor(const QColor& colour)
{
    m_color = colour;
    update();
}

void SwatchDialogChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintColorChip(&painter, rect(), m_color, isEnabled());
}

core::ColorValue startColorOf(const core::ColorValue& color, const std::shared_ptr<color::ColorEngine>& engine)
{
    // Turns any stored colour into one the sliders can edit. RGB, CMYK and Lab pass unchanged,
    // gray is converted to CMYK, and every other space is replaced by black.
    core::ColorValue start = color;
    if (start.space == core::ColorSpace::gray)
        start = roundColorValue(engineOrDefault(engine).convert(start, core::ColorSpace::cmyk));
    // Tested after the gray conversion, so a colour that is still gray because no conversion took
    // place also ends up as black.
    const bool editable = start.space == core::ColorSpace::rgb || start.space == core::ColorSpace::cmyk
        || start.space == core::ColorSpace::lab;
    if (!editable)
        start = dialogCmykBlack();
    start.spot.clear();
    // Tint on a colour value runs from 0 to 1, so 1 is full strength. Swatches and gradient stops
    // count it in percent, where full strength is 100.
    start.tint = 1;
    return start;
}

bool colorValuesDialog(QWidget* parent, const std::shared_ptr<color::ColorEngine>& engine, const QString& title,
    core::ColorValue* value)
{
    // The caller's value is read at the start and written only after the dialog is accepted; on
    // cancel it stays untouched and the result is false.
    if (!value)
        return false;
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("colorValuesDialog"), title);
    auto* row = new QHBoxLayout;
    row->setSpacing(kDialogRowSpacing);
    row->addWidget(makeDimLabel(dialogText("Color mode"), &dialog));
    QComboBox* mode = makeModeCombo(QStringLiteral("colorValuesMode"), &dialog);
    row->addWidget(mode);
    row->addStretch(1);
    auto* chip = new SwatchDialogChip(&dialog);
    chip->setObjectName(QStringLiteral("colorValuesChip"));
    // Replaces the larger fixed size that the chip's constructor sets.
    chip->setFixedSize(kDialogValuesChipSize);
    row->addWidget(chip);
    layout->addLayout(row);
    auto* sliders = new ColorSlidersWidget(
        QStringLiteral("colorValues"), &dialog, ColorSlidersWidget::ValueEntry::fields);
    sliders->setColorEngine(engine);
    sliders->setMinimumWidth(kDialogValuesSlidersMinWidth);
    layout->addWidget(sliders);
    addDialogButtons(&dialog, layout);

    // Gray goes to CMYK through the engine; none and registration start as CMYK black.
    sliders->setColor(startColorOf(*value, engine));
    // The combo follows the converted start colour, not the one passed in: a gray value opens in
    // CMYK mode. This happens before the connections exist, so it does not trigger a change of
    // space.
    mode->setCurrentIndex(colorModeIndex(sliders->color().space));
    // Captures locals by reference. That holds because the dialog runs inside this function and
    // the locals outlive the exec call.
    const auto showChip = [&] { chip->setColor(engineOrDefault(engine).displayColor(sliders->color())); };
    showChip();
    QObject::connect(sliders, &ColorSlidersWidget::colorChanged, &dialog, showChip);
    QObject::connect(mode, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
        sliders->setColorSpace(colorModeSpace(index));
        showChip();
    });
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    *value = sliders->color();
    value->spot.clear();
    value->tint = 1;
    return true;
}

bool deleteSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, const QList<core::Id>& swatchesToDelete,
    core::Id* replacement)
{
    // The dialog only asks for a substitute; it deletes nothing itself. The choice is handed back
    // through the pointer, which is left alone on cancel.
    if (!data || !replacement)
        return false;
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("deleteSwatchDialog"), dialogText("Delete Swatch"));
    // Stays null when several swatches are to go, or when the single id is not in the snapshot.
    // The message then gives the number instead of a name.
    const model::Swatch* one = swatchesToDelete.size() == 1 ? data->swatch(swatchesToDelete.constFirst()) : nullptr;
    auto* message = new QLabel(one ? dialogText("The swatch \"%1\" is in use. Replace it with:").arg(one->name)
                                   : dialogText("Some of the %1 swatches are in use. Replace them with:")
                                         .arg(swatchesToDelete.size()),
        &dialog);
    message->setWordWrap(true);
    message->setMinimumWidth(kDialogMessageMinWidth);
    layout->addWidget(message);
    auto* combo = new SwatchCombo(&dialog);
    combo->setObjectName(QStringLiteral("deleteSwatchReplacement"));
    combo->setSwatches(data, engine, true, true);
    // A swatch that is about to be deleted cannot stand in for itself or for another one in the
    // list. The loop runs backwards because removing an item shifts the indexes of those after it.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (swatchesToDelete.contains(combo->itemData(i, Qt::UserRole).toULongLong()))
            combo->removeItem(i);
    }
    // Black is offered first as the replacement.
    combo->setCurrentSwatch(model::kBlackSwatch);
    layout->addWidget(combo);
    addDialogButtons(&dialog, layout, dialogText("Delete"));
    // Accepting without a swatch chosen counts as a cancel, so on true the caller holds a real id.
    if (execPanelDialog(&dialog) != QDialog::Accepted || combo->currentSwatch() == core::kNoId)
        return false;
    *replacement = combo->currentSwatch();
    return true;
}

bool colorSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>&,
    const std::shared_ptr<color::ColorEngine>& engine, model::Swatch* swatch, bool isNew)
{
    // The swatch is changed only after the dialog is accepted, so a cancelled edit leaves it as it
    // was.
    if (!swatch)
        return false;
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("swatchDialog"),
        isNew ? dialogText("New Color Swatch") : dialogText("Swatch Options"));
    ColorSwatchForm form;
    form.engine = engine;
    QFormLayout* fields = makeDialogForm(layout);
    form.name = new QLineEdit(&dialog);
    form.name->setObjectName(QStringLiteral("swatchName"));
    form.name->setMinimumWidth(kDialogNameMinWidth);
    fields->addRow(dialogText("Swatch name:"), form.name);
    form.nameWithValue = new QCheckBox(dialogText("Name with color value"), &dialog);
    form.nameWithValue->setObjectName(QStringLiteral("swatchNameWithValue"));
    fields->addRow(form.nameWithValue);
    form.type = new QComboBox(&dialog);
    form.type->setObjectName(QStringLiteral("swatchType"));
    form.type->addItems({ dialogText("Process"), dialogText("Spot") });
    fields->addRow(dialogText("Color type:"), form.type);
    form.mode = makeModeCombo(QStringLiteral("swatchMode"), &dialog);
    fields->addRow(dialogText("Color mode:"), form.mode);

    auto* row = new QHBoxLayout;
    row->setSpacing(kDialogRowSpacing);
    form.sliders
        = new ColorSlidersWidget(QStringLiteral("swatch"), &dialog, ColorSlidersWidget::ValueEntry::fields);
    form.sliders->setColorEngine(engine);
    form.sliders->setMinimumWidth(kDialogSwatchSlidersMinWidth);
    row->addWidget(form.sliders, 1);
    auto* chipColumn = new QVBoxLayout;
    form.chip = new SwatchDialogChip(&dialog);
    form.chip->setObjectName(QStringLiteral("swatchChip"));
    chipColumn->addWidget(form.chip);
    form.gamutWarning = makePanelToolButton(QStringLiteral("warning"),
        dialogText("Out of the CMYK gamut: click to use the nearest printable color"),
        QStringLiteral("swatchGamutWarning"), &dialog);
    chipColumn->addWidget(form.gamutWarning, 0, Qt::AlignHCenter);
    chipColumn->addStretch(1);
    row->addLayout(chipColumn);
    layout->addLayout(row);
    addDialogButtons(&dialog, layout);

    // Start: the swatch's colour as the sliders can show it, named after it when it was.
    form.sliders->setColor(startColorOf(swatch->color, engine));
    form.mode->setCurrentIndex(colorModeIndex(form.sliders->color().space));
    form.type->setCurrentIndex(swatch->kind == model::SwatchKind::spot ? 1 : 0);
    // A new swatch without a name gets the box ticked. For an existing one, a name equal to the
    // text of its stored colour shows that it was named by value, and it goes on following the
    // colour.
    form.nameWithValue->setChecked(
        isNew ? swatch->name.isEmpty() : swatch->name == ui::colorValueText(swatch->color));
    // The text comes from the sliders rather than from the stored colour, because the two differ
    // when the start colour had to be converted.
    form.name->setText(form.nameWithValue->isChecked() ? ui::colorValueText(form.sliders->color()) : swatch->name);
    form.refresh();

    QObject::connect(form.sliders, &ColorSlidersWidget::colorChanged, &dialog, [&form] { form.refresh(); });
    QObject::connect(form.nameWithValue, &QCheckBox::toggled, &dialog, [&form] { form.refresh(); });
    QObject::connect(form.mode, &QComboBox::currentIndexChanged, &dialog, [&form](int index) {
        // The sliders switch to the new space first; the refresh then rebuilds the chip and any
        // generated name from the colour as it stands there.
        form.sliders->setColorSpace(colorModeSpace(index));
        form.refresh();
    });
    QObject::connect(form.gamutWarning, &QToolButton::clicked, &dialog, [&form] { form.bringIntoGamut(); });

    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    // Index 1 is "Spot", in the order in which the items were added above.
    swatch->kind = form.type->currentIndex() == 1 ? model::SwatchKind::spot : model::SwatchKind::process;
    swatch->color = form.sliders->color();
    // The ink name and tint are reset on the colour itself; whether the swatch is a spot is held
    // by its kind.
    swatch->color.spot.clear();
    swatch->color.tint = 1;
    const QString name = form.name->text().trimmed();
    // A name of nothing but spaces counts as empty and is replaced by the text of the colour
    // value.
    swatch->name = name.isEmpty() ? ui::colorValueText(swatch->color) : name;
    return true;
}

QString tintSwatchName(const QString& baseName, double tint)
{
    // Rounds to whole percent: "Gold" with 49.6 gives "Gold 50%". Passing both arguments in one
    // arg() call keeps a base name that itself contains "%2" from being filled in. The last
    // percent sign is plain text.
    return QStringLiteral("%1 %2%").arg(baseName, QString::number(std::round(tint), 'f', 0));
}

bool tintSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, model::Swatch* swatch, bool isNew)
{
    // Null when there is no swatch, no snapshot, or no such base in the snapshot; the function
    // then returns false without opening a dialog. The pointer leads into the snapshot, which
    // stays alive while data holds it.
    const model::Swatch* base = swatch && data ? data->swatch(swatch->base) : nullptr;
    if (!base)
        return false;
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("tintSwatchDialog"),
        isNew ? dialogText("New Tint Swatch") : dialogText("Swatch Options"));
    auto* header = new QHBoxLayout;
    auto* chip = new QLabel(&dialog);
    // The pixmap is made for the dialog's pixel ratio, so the chip stays sharp on high-density
    // screens.
    chip->setPixmap(swatchChipPixmap(
        *data, engine, base->id, QSize(kDialogBaseChipSize, kDialogBaseChipSize), dialog.devicePixelRatioF(), 100));
    header->addWidget(chip);
    header->addWidget(new QLabel(dialogText("Tint of %1").arg(base->name), &dialog), 1);
    layout->addLayout(header);
    auto* slider = new SliderRow(dialogText("Tint"), &dialog);
    slider->setObjectName(QStringLiteral("tintSwatchTint"));
    slider->setRange(0, 100);
    slider->setDecimals(0);
    slider->setSuffix(QStringLiteral("%"));
    slider->setLabelWidth(kDialogTintLabelWidth);
    slider->setMinimumWidth(kDialogTintSliderMinWidth);
    slider->setValue(swatch->tint);
    // The track runs from the base swatch at 0% tint to the same swatch at 100%, matching the
    // slider's range.
    slider->setGradientStops({ { 0, swatchDisplayColor(*data, engine, base->id, 0) },
        { 1, swatchDisplayColor(*data, engine, base->id, 100) } });
    layout->addWidget(slider);
    addDialogButtons(&dialog, layout);
    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    // A name made from base and tint follows the tint; a name the user gave stays.
    const bool generated = swatch->name.isEmpty() || swatch->name == tintSwatchName(base->name, swatch->tint);
    swatch->kind = model::SwatchKind::tint;
    swatch->tint = slider->value();
    if (generated)
        swatch->name = tintSwatchName(base->name, swatch->tint);
    return true;
}

namespace {

/// The gradient dialog's stop controls and the rules that keep them on the ramp's selection.
struct GradientStopForm
{
    // The ramp holds the gradient being edited and the selection. The other controls only show
    // what it holds and send changes back to it, so there is no second copy to keep in step.
    GradientRampEditor* ramp = nullptr;
    SwatchCombo* stopSwatch = nullptr;
    ColorSlidersWidget* sliders = nullptr;
    ValueField* location = nullptr;
    ValueField* midpoint = nullptr;
    std::shared_ptr<const model::DocumentData> data;
    std::shared_ptr<color::ColorEngine> engine;

    int selected() const
    {
        const int stop = ramp->selectedStop();
        // An index outside the current stops is reported as -1, so callers can use any other
        // result with at() directly.
        return stop >= 0 && stop < ramp->gradient().stops.size() ? stop : -1;
    }
    /// The midpoint the field shows: the selected one, else after the selected stop (before it for
    /// the last stop or without one).
    int shownMidpoint() const
    {
        const int count = int(ramp->gradient().stops.size());
        int index = ramp->selectedMidpoint();
        if (index < 0) {
            const int stop = selected();
            // With three stops, selecting stop 0 or 1 shows the midpoint of the same number. The
            // last stop has none after it, so stop 2 shows midpoint 1, and so does having no stop
            // selected.
            index = stop < 0 || stop == count - 1 ? count - 2 : stop;
        }
        // A midpoint needs a stop on both sides. With one stop the index works out as -1 and with
        // none as -2, and both are returned as -1.
        return index >= 0 && index + 1 < count ? index : -1;
    }
    void refresh() const
    {
        // Runs after every change of selection or gradient, including changes made through these
        // controls, so the fields show what the ramp accepted rather than what was typed.
        const int stop = selected();
        const bool valid = stop >= 0;
        stopSwatch->setEnabled(valid);
        sliders->setEnabled(valid);
        location->setEnabled(valid);
        if (valid) {
            const model::GradientStop& shown = ramp->gradient().stops.at(stop);
            stopSwatch->setCurrentSwatch(shown.swatch);
            // A stop takes its colour either from a swatch, looked up in the snapshot, or from
            // itself when the swatch id is 0.
            core::ColorValue colour = shown.swatch ? data->swatchColor(shown.swatch, 100) : shown.color;
            colour.spot.clear();
            colour.tint = 1;
            // The stop sliders are always fed CMYK, so any other space is converted first. The
            // second test catches a colour that is still not CMYK after that and shows black
            // instead.
            if (colour.space != core::ColorSpace::cmyk)
                colour = roundColorValue(engineOrDefault(engine).convert(colour, core::ColorSpace::cmyk));
            if (colour.space != core::ColorSpace::cmyk)
                colour = dialogCmykBlack();
            sliders->setColor(colour);
            // The ramp counts positions from 0 to 1 and the field in percent: 0.25 is shown as 25.
            // The handler of the field divides by 100 again.
            location->setValue(shown.position * 100);
        }
        const int m = shownMidpoint();
        midpoint->setEnabled(m >= 0);
        // The field remembers which midpoint it is showing, so that an edit goes to that one. It
        // is -1 when there is none to edit.
        midpoint->setProperty("midpointIndex", m);
        if (m >= 0)
            midpoint->setValue(ramp->gradient().stops.at(m).midpoint);
    }
};

} // namespace

bool gradientSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, model::Swatch* swatch, bool isNew)
{
    // The snapshot is required here, since the stops' swatches are looked up in it.
    if (!swatch || !data)
        return false;
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(&dialog, QStringLiteral("gradientSwatchDialog"),
        isNew ? dialogText("New Gradient Swatch") : dialogText("Gradient Options"));
    QFormLayout* fields = makeDialogForm(layout);
    auto* name = new QLineEdit(swatch->name, &dialog);
    name->setObjectName(QStringLiteral("gradientName"));
    name->setMinimumWidth(kDialogNameMinWidth);
    fields->addRow(dialogText("Swatch name:"), name);
    auto* type = new QComboBox(&dialog);
    type->setObjectName(QStringLiteral("gradientType"));
    type->addItems({ dialogText("Linear"), dialogText("Radial") });
    type->setCurrentIndex(swatch->gradient.type == model::GradientType::radial ? 1 : 0);
    fields->addRow(dialogText("Type:"), type);
    GradientStopForm form;
    form.data = data;
    form.engine = engine;
    form.stopSwatch = new SwatchCombo(&dialog);
    form.stopSwatch->setObjectName(QStringLiteral("gradientStopSwatch"));
    form.stopSwatch->setSwatches(data, engine, false, false);
    form.stopSwatch->setToolTip(dialogText("The swatch of the selected stop (blank: its own CMYK values)"));
    fields->addRow(dialogText("Stop color:"), form.stopSwatch);
    form.sliders = new ColorSlidersWidget(
        QStringLiteral("gradientStop"), &dialog, ColorSlidersWidget::ValueEntry::fields);
    form.sliders->setColorEngine(engine);
    form.sliders->setMinimumWidth(kDialogValuesSlidersMinWidth);
    fields->addRow(form.sliders);

    form.ramp = new GradientRampEditor(&dialog);
    form.ramp->setObjectName(QStringLiteral("gradientRamp"));
    form.ramp->setDocument(data, engine);
    // The ramp works on its own copy, so nothing reaches the swatch before the dialog is accepted.
    form.ramp->setGradient(swatch->gradient);
    // The first stop is selected so that the controls have something to show. In a gradient
    // without stops the selection becomes -1 and refresh() disables them.
    form.ramp->setSelectedStop(0);
    layout->addWidget(form.ramp);
    auto* row = new QHBoxLayout;
    row->setSpacing(kDialogRowSpacing);
    row->addWidget(makeDimLabel(dialogText("Location"), &dialog));
    form.location = makePercentField(&dialog, QStringLiteral("gradientStopLocation"), 0, 100);
    row->addWidget(form.location);
    row->addSpacing(kDialogRowSpacing);
    row->addWidget(makeDimLabel(dialogText("Midpoint"), &dialog));
    // The same 13 to 87 percent that the ramp clamps midpoints to, so a number accepted by the
    // field is not altered afterwards.
    form.midpoint = makePercentField(&dialog, QStringLiteral("gradientMidpoint"), 13, 87);
    row->addWidget(form.midpoint);
    row->addStretch(1);
    layout->addLayout(row);
    addDialogButtons(&dialog, layout);
    // Called by hand because the ramp was filled before its signals were connected. It also sets
    // "midpointIndex" before the midpoint handler can read it; an unset property would read as 0,
    // which is a valid index.
    form.refresh();

    QObject::connect(form.ramp, &GradientRampEditor::selectionChanged, &dialog, [&form] { form.refresh(); });
    QObject::connect(form.ramp, &GradientRampEditor::gradientChanged, &dialog, [&form] { form.refresh(); });
    QObject::connect(type, &QComboBox::currentIndexChanged, &dialog, [&form](int index) {
        form.ramp->setGradientType(index == 1 ? model::GradientType::radial : model::GradientType::linear);
    });
    QObject::connect(form.stopSwatch, &SwatchCombo::swatchChosen, &dialog, [&form](quint64 id) {
        // The selection is read at the time of each signal, not captured, because it moves while
        // the dialog is open.
        if (const int stop = form.selected(); stop >= 0) {
            // Works on a copy of the stop, since the ramp gives only read access to its gradient.
            // setStop takes over swatch, colour and tint and leaves position and midpoint as they
            // are.
            model::GradientStop chosen = form.ramp->gradient().stops.at(stop);
            chosen.swatch = id;
            chosen.tint = 100;
            form.ramp->setStop(stop, chosen);
        }
    });
    QObject::connect(form.sliders, &ColorSlidersWidget::colorChanged, &dialog, [&form](const core::ColorValue& colour) {
        // Moving a slider cuts the stop's link to its swatch. The refresh that follows then passes
        // the swatch combo an id of 0, and the swatch itself is not changed.
        if (const int stop = form.selected(); stop >= 0) {
            model::GradientStop own = form.ramp->gradient().stops.at(stop);
            own.swatch = core::kNoId; // the stop now has its own colour
            own.color = colour;
            own.tint = 100;
            form.ramp->setStop(stop, own);
        }
    });
    QObject::connect(form.location, &ValueField::valueChanged, &dialog, [&form](double value) {
        if (const int stop = form.selected(); stop >= 0)
            form.ramp->setStopPosition(stop, value / 100);
    });
    QObject::connect(form.midpoint, &ValueField::valueChanged, &dialog, [&form](double value) {
        const int index = form.midpoint->property("midpointIndex").toInt();
        // Skips the edit when the field is not showing a midpoint.
        if (index >= 0)
            form.ramp->setMidpoint(index, value);
    });

    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    // The whole gradient is copied back in one go, and the type is read from the combo, so the
    // result matches what the dialog shows.
    swatch->kind = model::SwatchKind::gradient;
    swatch->gradient = form.ramp->gradient();
    swatch->gradient.type = type->currentIndex() == 1 ? model::GradientType::radial : model::GradientType::linear;
    const QString entered = name->text().trimmed();
    // Clearing the name keeps the old one, unlike in the colour swatch dialog, where an empty name
    // is replaced by the colour's text. Here that text is used only when the swatch had no name
    // before either.
    if (!entered.isEmpty())
        swatch->name = entered;
    if (swatch->name.isEmpty())
        swatch->name = ui::colorValueText(swatch->color);
    return true;
}

} // namespace qv::ui
