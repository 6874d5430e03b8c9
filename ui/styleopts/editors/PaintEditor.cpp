/*
 * Shows a paint as a swatch combo and a tint field, and keeps the whole paint it was given so that
 * the parts without a widget survive an edit.
 */
#include "ui/styleopts/editors/PaintEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/IdCombo.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/styleopts/editors/EditorParts.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

namespace qv::ui::styleopts {

PaintEditor::PaintEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_swatch = new IdCombo(swatchItems(context, true), this);
    m_swatch->setObjectName(QStringLiteral("paintSwatch"));
    m_tint = percentSpin(0, 100, this);
    m_tint->setObjectName(QStringLiteral("paintTint"));
    auto* tintLabel = new QLabel(trOptions("Tint:"), this);
    tintLabel->setBuddy(m_tint);
    row->addWidget(m_swatch, 1);
    row->addWidget(tintLabel);
    row->addWidget(m_tint);
    // Reads `onChanged` through `this` at the time of the edit, so the owner may set or replace it
    // after construction.
    m_swatch->onChanged = [this] { announce(onChanged); };
    connect(m_tint, &QDoubleSpinBox::valueChanged, this, [this] { announce(onChanged); });
}

model::Paint PaintEditor::value() const
{
    model::Paint paint = m_value;
    paint.swatch = m_swatch->value();
    paint.tint = m_tint->value();
    return paint;
}

void PaintEditor::setValue(const model::Paint& paint)
{
    const ChangeHandlerAside aside(onChanged);
    m_value = paint;
    m_swatch->setValue(paint.swatch == core::kNoId ? model::kNoneSwatch : paint.swatch);
    m_tint->setValue(paint.tint);
    m_value.swatch = m_swatch->value();
}

} // namespace qv::ui::styleopts
