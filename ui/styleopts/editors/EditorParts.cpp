/*
 * Builds the ready-made fields that compound editors assemble their forms from. Each builder in
 * `parts` gives its widget the owner as parent, names it and connects its change signal to the
 * caller's handler, so the editor only has to place the result in a layout. The spin box, check
 * box and combo signals also fire when code changes a value, so an editor has to silence its
 * handler while it loads one.
 */
#include "ui/styleopts/editors/EditorParts.h"

#include "ui/styleopts/StyleOptionsText.h"

#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>

#include <array>

namespace qv::ui::styleopts {

namespace {

/// Decimals of a percent field.
constexpr int kPercentDecimals = 1;

/// The blend modes' names, in the order of `model::BlendMode`.
constexpr std::array<const char*, 16> kBlendModeNames {
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Normal"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Multiply"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Screen"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Overlay"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Soft Light"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Hard Light"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Color Dodge"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Color Burn"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Darken"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Lighten"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Difference"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Exclusion"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Hue"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Saturation"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Color"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Luminosity"),
};

} // namespace

// A value set later is rounded to the one decimal and held to the range: 12.34 reads back as 12.3,
// and 120 in a 0 to 100 field as 100.
QDoubleSpinBox* percentSpin(double min, double max, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(kPercentDecimals);
    box->setRange(min, max);
    box->setSuffix(QStringLiteral(" %"));
    return box;
}

QList<std::pair<QString, model::BlendMode>> blendModeItems()
{
    QList<std::pair<QString, model::BlendMode>> items;
    items.reserve(int(kBlendModeNames.size()));
    // The index itself becomes the mode, so the table has to follow the enumeration from 0 without
    // gaps: entry 2, "Screen", must be the mode of value 2.
    for (std::size_t mode = 0; mode < kBlendModeNames.size(); ++mode)
        items.append({ trOptions(kBlendModeNames[mode]), model::BlendMode(mode) });
    return items;
}

namespace parts {

LengthEdit* length(QWidget* owner, const char* name, core::Unit unit, double min, double max,
    const std::function<void()>& edited)
{
    // `edited` is connected inside this call, before the range is set, so a valueChanged caused by
    // setRange would already reach it.
    LengthEdit* field = length(owner, name, unit, edited);
    field->setRange(min, max);
    return field;
}

LengthEdit* length(QWidget* owner, const char* name, core::Unit unit, const std::function<void()>& edited)
{
    auto* field = new LengthEdit(unit, owner);
    field->setObjectName(QLatin1String(name));
    // The connection keeps its own copy of `edited`, so a caller may pass a local function; the
    // signal's argument is dropped, as the handler takes none.
    QObject::connect(field, &LengthEdit::valueChanged, owner, edited);
    return field;
}

QDoubleSpinBox* percent(QWidget* owner, const char* name, const std::function<void()>& edited)
{
    QDoubleSpinBox* box = percentSpin(0, 100, owner);
    box->setObjectName(QLatin1String(name));
    QObject::connect(box, &QDoubleSpinBox::valueChanged, owner, edited);
    return box;
}

QCheckBox* check(QWidget* owner, const char* name, const char* text, const std::function<void()>& edited)
{
    auto* box = new QCheckBox(trOptions(text), owner);
    box->setObjectName(QLatin1String(name));
    QObject::connect(box, &QCheckBox::toggled, owner, edited);
    return box;
}

QComboBox* enumCombo(QWidget* owner, const char* name, std::initializer_list<const char*> names,
    const std::function<void()>& edited)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(QLatin1String(name));
    int value = 0;
    for (const char* text : names)
        addComboItem(box, trOptions(text), value++);
    // Connected only after the loop: the first item put into an empty combo becomes current, which
    // would otherwise count as an edit.
    QObject::connect(box, &QComboBox::currentIndexChanged, owner, edited);
    return box;
}

} // namespace parts

} // namespace qv::ui::styleopts
