/*
 * Lays out a drop shadow as a form and converts between its widgets and the model in both
 * directions. The widgets hold the whole state: `value` builds a new shadow from them on each
 * call, and `setValue` spreads one over them with the change handler put aside. User edits of
 * every field end in the same handler, which tells the owner that something changed but not what,
 * so the owner reads the shadow whole.
 */
#include "ui/styleopts/editors/ShadowEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/IdCombo.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/styleopts/editors/EditorParts.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace qv::ui::styleopts {

ShadowEditor::ShadowEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const std::function<void()> edited = [this] { announce(onChanged); };
    m_on = parts::check(this, "shadowOn", QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Drop shadow"), edited);
    form->addRow(m_on);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("shadowMode"));
    // Filled by hand instead of through parts::enumCombo because the names come as pairs with
    // their mode. The mode's number is stored as item data, which `value` and `setValue` go by.
    for (const auto& [text, mode] : blendModeItems())
        addComboItem(m_mode, text, int(mode));
    // Connected after the items are in, since the first one becomes current and would signal a
    // change.
    connect(m_mode, &QComboBox::currentIndexChanged, this, edited);
    form->addRow(trOptions("Mode:"), m_mode);
    m_swatch = new IdCombo(swatchItems(context, false), this);
    m_swatch->setObjectName(QStringLiteral("shadowSwatch"));
    m_swatch->onChanged = edited;
    form->addRow(trOptions("Color:"), m_swatch);
    m_tint = parts::percent(this, "shadowTint", edited);
    form->addRow(trOptions("Tint:"), m_tint);
    m_opacity = parts::percent(this, "shadowOpacity", edited);
    form->addRow(trOptions("Opacity:"), m_opacity);
    // The offsets keep the field's own range, while the size below is limited to 0 to kMaxBlur
    // points.
    m_offsetX = parts::length(this, "shadowOffsetX", context.unit, edited);
    form->addRow(trOptions("X offset:"), m_offsetX);
    m_offsetY = parts::length(this, "shadowOffsetY", context.unit, edited);
    form->addRow(trOptions("Y offset:"), m_offsetY);
    m_blur = parts::length(this, "shadowBlur", context.unit, 0, kMaxBlur, edited);
    form->addRow(trOptions("Size:"), m_blur);
    m_spread = parts::percent(this, "shadowSpread", edited);
    form->addRow(trOptions("Spread:"), m_spread);
}

model::DropShadow ShadowEditor::value() const
{
    model::DropShadow shadow;
    shadow.on = m_on->isChecked();
    shadow.swatch = m_swatch->value();
    shadow.tint = m_tint->value();
    shadow.opacity = m_opacity->value();
    shadow.offset = QPointF(m_offsetX->value(), m_offsetY->value());
    shadow.blur = m_blur->value();
    shadow.spread = m_spread->value();
    // Turns the item data back into the mode; 0 stands for the first entry, "Normal".
    shadow.mode = model::BlendMode(comboValue(m_mode, 0));
    return shadow;
}

void ShadowEditor::setValue(const model::DropShadow& shadow)
{
    // Each setter below can signal by itself. Going from offset (7, 7) to (3, 5) without this, the
    // owner could read (3, 7) after the X field was set.
    const ChangeHandlerAside aside(onChanged);
    m_on->setChecked(shadow.on);
    m_swatch->setValue(shadow.swatch);
    m_tint->setValue(shadow.tint);
    m_opacity->setValue(shadow.opacity);
    m_offsetX->setValue(shadow.offset.x());
    m_offsetY->setValue(shadow.offset.y());
    // What is clamped here stays clamped: a size of 1500 points reads back from `value` as 1000.
    m_blur->setValue(shadow.blur);
    m_spread->setValue(shadow.spread);
    setComboValue(m_mode, int(shadow.mode));
}

} // namespace qv::ui::styleopts
