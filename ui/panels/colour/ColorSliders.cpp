// The component sliders: rows laid out for the colour's space, tracks tinted through the engine.

#include "ui/panels/colour/ColorSliders.h"

#include "color/ColorEngine.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/targets/ColorValues.h"
#include "ui/widgets/controls/SliderRow.h"
#include "ui/widgets/theme/Theme.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace qv::ui {

namespace {

// CMYK needs four rows; RGB and Lab use the first three and hide the last.
constexpr int kSliderComponentRows = 4;
constexpr int kSliderLabelWidth = 18;
constexpr int kSliderValueWidth = 40;
constexpr int kSliderRowSpacing = 2;
// A number field beside a row: room for "-128" and for "100%".
constexpr int kSliderFieldWidth = 64;
constexpr int kSliderFieldSpacing = 6;
// Stops along each track: enough for Lab's and RGB's curves to read smoothly.
constexpr int kSliderTrackStops = 7;

/// How a space's components are shown.
struct ComponentScale
{
    QString label;
    double minimum;
    double maximum;
    // Factor from a stored component to its shown number: stored times scale is shown, shown
    // divided by scale is stored.
    double scale;
    QString suffix;
};

// RGB and CMYK components are stored as fractions, so an RGB 0.2 shows as 51 and a CMYK 0.2 as
// 20%. Lab is stored in its shown units, hence scale 1. A space without a case of its own is
// treated as CMYK; index must stay below componentCount(space), as it picks the label's letter.
ComponentScale componentScale(core::ColorSpace space, int index)
{
    const QString percent = QStringLiteral("%");
    switch (space) {
    case core::ColorSpace::rgb:
        return { QString(QStringLiteral("RGB").at(index)), 0, 255, 255, QString() };
    case core::ColorSpace::lab:
        return index == 0 ? ComponentScale { QStringLiteral("L"), 0, 100, 1, QString() }
                          : ComponentScale { QString(QStringLiteral("Lab").at(index)), -128, 127, 1, QString() };
    default: return { QString(QStringLiteral("CMYK").at(index)), 0, 100, 100, percent };
    }
}

int componentCount(core::ColorSpace space)
{
    return space == core::ColorSpace::cmyk ? 4 : 3;
}

// Takes fractions from 0 to 1, not percentages; the value's other fields keep their defaults.
core::ColorValue sliderCmyk(double c, double m, double y, double k)
{
    core::ColorValue value;
    value.space = core::ColorSpace::cmyk;
    value.c = { c, m, y, k };
    return value;
}

} // namespace

// Inverse of colorModeSpace for CMYK (0), RGB (1) and Lab (2); any other space maps to 0. Both
// functions must change together.
int colorModeIndex(core::ColorSpace space)
{
    return space == core::ColorSpace::rgb ? 1 : space == core::ColorSpace::lab ? 2 : 0;
}

core::ColorSpace colorModeSpace(int index)
{
    return index == 1 ? core::ColorSpace::rgb : index == 2 ? core::ColorSpace::lab : core::ColorSpace::cmyk;
}

// Rows and fields are appended in component order, so one index addresses the row, its field and
// the component in m_color. Without ValueEntry::fields, m_fields stays empty and the row shows its
// own number.
ColorSlidersWidget::ColorSlidersWidget(const QString& namePrefix, QWidget* parent, ValueEntry entry)
    : QWidget(parent)
    , m_color(sliderCmyk(0, 0, 0, 1))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSliderRowSpacing);
    const bool withFields = entry == ValueEntry::fields;
    for (int i = 0; i < kSliderComponentRows; ++i) {
        auto* row = new SliderRow(QString(), this);
        row->setObjectName(QStringLiteral("%1Slider%2").arg(namePrefix).arg(i));
        row->setLabelWidth(kSliderLabelWidth);
        row->setValueWidth(withFields ? 0 : kSliderValueWidth);
        row->setDecimals(0);
        row->setStep(1);
        connect(row, &SliderRow::editingStarted, this, &ColorSlidersWidget::editingStarted);
        connect(row, &SliderRow::editingFinished, this, &ColorSlidersWidget::editingFinished);
        connect(row, &SliderRow::valueChanged, this, [this, i](double value) { rowChanged(i, value); });
        m_rows.append(row);
        if (!withFields) {
            layout->addWidget(row);
            continue;
        }
        // Tab goes from field to field; a click on a track still lets the arrow keys step it.
        row->setFocusPolicy(Qt::ClickFocus);
        auto* field = new QSpinBox(this);
        field->setObjectName(QStringLiteral("%1Field%2").arg(namePrefix).arg(i));
        field->setFixedWidth(kSliderFieldWidth);
        field->setAlignment(Qt::AlignRight);
        connect(field, &QSpinBox::valueChanged, this, [this, i](int value) { fieldChanged(i, value); });
        m_fields.append(field);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kSliderFieldSpacing);
        line->addWidget(row, 1);
        line->addWidget(field);
        layout->addLayout(line);
    }
    Theme::updateOnChange(this);
    // Needed here because setColor returns early for a colour equal to the initial black, which
    // would leave the rows without labels and ranges.
    layoutRows();
}

const color::ColorEngine& ColorSlidersWidget::engine() const
{
    return engineOrDefault(m_engine);
}

// Reduces the value to something the rows can edit: registration becomes 100% K, none becomes all
// zeros, and gray is converted to CMYK. The comparison comes after this step, so registration
// following plain black changes nothing.
void ColorSlidersWidget::setColor(const core::ColorValue& value)
{
    core::ColorValue shown = value;
    switch (value.space) {
    case core::ColorSpace::registration: shown = sliderCmyk(0, 0, 0, 1); break;
    case core::ColorSpace::none: shown = sliderCmyk(0, 0, 0, 0); break;
    case core::ColorSpace::gray: shown = roundColorValue(engine().convert(value, core::ColorSpace::cmyk)); break;
    default: break;
    }
    if (shown == m_color)
        return;
    m_color = shown;
    layoutRows();
}

// Converts the current colour instead of resetting it. Asking for the space already in use returns
// early, which spares the components a needless conversion and rounding.
void ColorSlidersWidget::setColorSpace(core::ColorSpace space)
{
    const bool editable
        = space == core::ColorSpace::rgb || space == core::ColorSpace::cmyk || space == core::ColorSpace::lab;
    if (!editable || space == m_color.space)
        return;
    m_color = roundColorValue(engine().convert(m_color, space));
    layoutRows();
}

void ColorSlidersWidget::setColorEngine(const std::shared_ptr<color::ColorEngine>& engine)
{
    // The components stay as they are; only the track colours are computed again.
    m_engine = engine;
    tintRows();
}

void ColorSlidersWidget::layoutRows()
{
    const int shown = componentCount(m_color.space);
    for (int i = 0; i < kSliderComponentRows; ++i) {
        SliderRow* row = m_rows.at(i);
        row->setVisible(i < shown);
        if (i >= shown)
            continue;
        const ComponentScale scale = componentScale(m_color.space, i);
        row->setLabel(scale.label);
        row->setRange(scale.minimum, scale.maximum);
        row->setSuffix(scale.suffix);
        row->setValue(m_color.c[i] * scale.scale);
        // value() yields null when there are no fields, where at() would be out of range.
        if (QSpinBox* field = m_fields.value(i)) {
            // Changing the range can clamp the old number and emit valueChanged, which would reach
            // fieldChanged as if the user had typed it.
            const QSignalBlocker quiet(field);
            field->setRange(int(scale.minimum), int(scale.maximum));
            field->setSuffix(scale.suffix);
            field->setAccessibleName(scale.label);
        }
        showFieldValue(i);
    }
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->setVisible(i < shown);
    tintRows();
}

// Copies the row's number to its field, rounding halves away from zero, so 127.5 shows as 128.
// Signals are blocked to keep the copy from coming back through fieldChanged. Does nothing without
// fields.
void ColorSlidersWidget::showFieldValue(int index)
{
    QSpinBox* field = m_fields.value(index);
    if (!field)
        return;
    const QSignalBlocker quiet(field);
    field->setValue(int(std::lround(m_rows.at(index)->value())));
}

void ColorSlidersWidget::fieldChanged(int index, int value)
{
    SliderRow* row = m_rows.at(index);
    if (row->value() == value)
        return;
    // Each typed value is one edit of its own.
    Q_EMIT editingStarted();
    row->setValue(value);
    // Reads the value back from the row, so m_color follows what the row holds. The surrounding
    // signals give a typed number the same start, change and finish sequence as a drag.
    rowChanged(index, row->value());
    Q_EMIT editingFinished();
}

// Each track varies its own component and holds the others at m_color, so one changed component
// means new gradients for all the shown rows.
void ColorSlidersWidget::tintRows()
{
    const int shown = componentCount(m_color.space);
    for (int i = 0; i < shown; ++i) {
        const ComponentScale scale = componentScale(m_color.space, i);
        QGradientStops stops;
        for (int j = 0; j < kSliderTrackStops; ++j) {
            // Dividing by one less than the stop count puts stops at both ends, 0 and 1.
            const double t = double(j) / (kSliderTrackStops - 1);
            core::ColorValue stop = m_color;
            // Position to shown number to stored component: for j = 3, t is 0.5, giving 127.5 /
            // 255 = 0.5 in RGB and -0.5 for Lab's a.
            stop.c[i] = ((scale.maximum - scale.minimum) * t + scale.minimum) / scale.scale;
            // With no spot name and a full tint, the stops differ only in the component being
            // varied.
            stop.spot.clear();
            stop.tint = 1;
            QColor screen = engine().displayColor(stop);
            screen.setAlpha(255);
            stops.append({ t, screen });
        }
        m_rows.at(i)->setGradientStops(stops);
    }
}

// Stores the shown number as a component, so 51 in RGB becomes 0.2. m_color must be updated first,
// since both the tracks and the emitted colour are taken from it.
void ColorSlidersWidget::rowChanged(int index, double value)
{
    m_color.c[index] = value / componentScale(m_color.space, index).scale;
    showFieldValue(index);
    tintRows();
    Q_EMIT colorChanged(m_color);
}

} // namespace qv::ui
