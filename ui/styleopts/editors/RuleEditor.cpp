/*
 * Lays out one paragraph rule as a form whose widgets are the only store of the edited state. User
 * edits in all the fields run through one shared handler to `onChanged`, and the owner then calls
 * `value`, which assembles a fresh rule from the widgets. `setValue` goes the other way with the
 * handler put aside, so loading a rule does not look like an edit. A new field needs its line in
 * the constructor, in `value` and in `setValue`.
 */
#include "ui/styleopts/editors/RuleEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/IdCombo.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/styleopts/editors/EditorParts.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace qv::ui::styleopts {

namespace {

/// The width combo's entries by index: the rule spans the column, or the text.
constexpr int kRuleWidthColumn = 0;
// Both constants are positions in the name list the constructor gives "ruleWidth"; reordering the
// names without them would swap column and text.
constexpr int kRuleWidthText = 1;

} // namespace

RuleEditor::RuleEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    // Captures only `this`, so the copies held by the widgets stay valid after this local function
    // is gone.
    const std::function<void()> edited = [this] { announce(onChanged); };
    m_on = parts::check(this, "ruleOn", QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Rule on"), edited);
    form->addRow(m_on);
    m_weight = parts::length(this, "ruleWeight", core::Unit::pt, 0, kMaxWeight, edited);
    form->addRow(trOptions("Weight:"), m_weight);
    m_swatch = new IdCombo(swatchItems(context, false), this);
    m_swatch->setObjectName(QStringLiteral("ruleSwatch"));
    m_swatch->onChanged = edited;
    form->addRow(trOptions("Color:"), m_swatch);
    m_tint = parts::percent(this, "ruleTint", edited);
    form->addRow(trOptions("Tint:"), m_tint);
    m_width = parts::enumCombo(this, "ruleWidth",
        { QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Column"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Text") }, edited);
    form->addRow(trOptions("Width:"), m_width);
    m_offset = parts::length(this, "ruleOffset", context.unit, edited);
    form->addRow(trOptions("Offset:"), m_offset);
    m_leftIndent = parts::length(this, "ruleLeftIndent", context.unit, edited);
    form->addRow(trOptions("Left indent:"), m_leftIndent);
    m_rightIndent = parts::length(this, "ruleRightIndent", context.unit, edited);
    form->addRow(trOptions("Right indent:"), m_rightIndent);
}

// Starts from a default rule, so a member without a widget comes back with its default and not
// with what `setValue` was given.
model::ParaRule RuleEditor::value() const
{
    model::ParaRule rule;
    rule.on = m_on->isChecked();
    rule.weight = m_weight->value();
    rule.swatch = m_swatch->value();
    rule.tint = m_tint->value();
    rule.offset = m_offset->value();
    rule.leftIndent = m_leftIndent->value();
    rule.rightIndent = m_rightIndent->value();
    // Index 1 gives true; index 0, and the -1 of a combo without a current item, give false, the
    // column width.
    rule.widthOfText = m_width->currentIndex() == kRuleWidthText;
    return rule;
}

void RuleEditor::setValue(const model::ParaRule& rule)
{
    // Has to come before the first setter: an announcement halfway would let the owner read a mix
    // of the old and the new rule.
    const ChangeHandlerAside aside(onChanged);
    m_on->setChecked(rule.on);
    m_weight->setValue(rule.weight);
    m_swatch->setValue(rule.swatch);
    m_tint->setValue(rule.tint);
    m_offset->setValue(rule.offset);
    m_leftIndent->setValue(rule.leftIndent);
    m_rightIndent->setValue(rule.rightIndent);
    m_width->setCurrentIndex(rule.widthOfText ? kRuleWidthText : kRuleWidthColumn);
}

} // namespace qv::ui::styleopts
