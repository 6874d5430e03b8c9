/*
 * Builds the text wrap form and converts between its widgets and `model::TextWrap`. `setValue`
 * writes every widget and `value` reads them all back, so the widgets are the only store. A user
 * edit reaches the owner through the one `edited` callback that the constructor hands to each
 * widget, while `setValue` keeps the owner's handler aside so that loading does not count as an
 * edit.
 */
#include "ui/styleopts/editors/TextWrapEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/styleopts/editors/EditorParts.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace qv::ui::styleopts {

TextWrapEditor::TextWrapEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    // Looks at `onChanged` when an edit happens, not now: the owner can set it only after the
    // constructor has returned.
    const std::function<void()> edited = [this] { announce(onChanged); };
    const core::Unit unit = context.unit;

    // The texts carry no numbers of their own, and `value` and `setValue` cast the box's number to
    // and from `model::WrapMode`, so their order must stay that of the enumerators.
    m_mode = parts::enumCombo(this, "wrapMode",
        { QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "No Text Wrap"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Wrap Around Bounding Box"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Wrap Around Object Shape"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Jump Object"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Jump to Next Column") },
        edited);
    form->addRow(trOptions("Wrap:"), m_mode);
    m_top = parts::length(this, "wrapTop", unit, -kMaxWrapOffset, kMaxWrapOffset, edited);
    form->addRow(trOptions("Top offset:"), m_top);
    m_bottom = parts::length(this, "wrapBottom", unit, -kMaxWrapOffset, kMaxWrapOffset, edited);
    form->addRow(trOptions("Bottom offset:"), m_bottom);
    m_left = parts::length(this, "wrapLeft", unit, -kMaxWrapOffset, kMaxWrapOffset, edited);
    form->addRow(trOptions("Left offset:"), m_left);
    m_right = parts::length(this, "wrapRight", unit, -kMaxWrapOffset, kMaxWrapOffset, edited);
    form->addRow(trOptions("Right offset:"), m_right);
    m_side = parts::enumCombo(this, "wrapSide",
        { QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Both Right & Left Sides"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Left Side"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Right Side"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Largest Area") },
        edited);
    form->addRow(trOptions("Wrap to:"), m_side);
    m_invert = parts::check(this, "wrapInvert", QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Invert"), edited);
    form->addRow(m_invert);
}

model::TextWrap TextWrapEditor::value() const
{
    model::TextWrap wrap;
    wrap.mode = model::WrapMode(comboValue(m_mode, 0));
    // Filled by position, so the order must match the struct's members; all four are lengths, and
    // a swapped pair would still compile.
    wrap.offsets = { m_top->value(), m_bottom->value(), m_left->value(), m_right->value() };
    wrap.side = model::WrapSide(comboValue(m_side, 0));
    wrap.invert = m_invert->isChecked();
    return wrap;
}

void TextWrapEditor::setValue(const model::TextWrap& wrap)
{
    // Has to precede the first setter and last to the end of the function: the widgets change one
    // by one, and the owner would otherwise hear of half-loaded wraps, such as the new mode with
    // the old offsets.
    const ChangeHandlerAside aside(onChanged);
    setComboValue(m_mode, int(wrap.mode));
    m_top->setValue(wrap.offsets.top);
    m_bottom->setValue(wrap.offsets.bottom);
    m_left->setValue(wrap.offsets.left);
    m_right->setValue(wrap.offsets.right);
    setComboValue(m_side, int(wrap.side));
    m_invert->setChecked(wrap.invert);
}

} // namespace qv::ui::styleopts
