/*
 * Edits the options of a text frame in one form, keeping the options last given to it beside the
 * widgets. `setValue` stores them whole and then fills the widgets with the handler put aside.
 * `value` starts from that stored copy and overwrites each option that has a widget, so anything
 * the form does not show passes through unchanged. User edits do not touch the stored copy; they
 * only call the shared handler, and the owner then asks for the value.
 */
#include "ui/styleopts/editors/TextFrameEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/styleopts/editors/EditorParts.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

namespace qv::ui::styleopts {

TextFrameEditor::TextFrameEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const std::function<void()> edited = [this] { announce(onChanged); };
    // The unit is copied for the fields built here; the context itself is not kept.
    const core::Unit unit = context.unit;

    m_columns = new QSpinBox(this);
    m_columns->setObjectName(QStringLiteral("frameColumns"));
    // At least one column: QSpinBox clamps, so options with 0 columns show 1, and `value` then
    // returns 1.
    m_columns->setRange(1, kMaxColumns);
    connect(m_columns, &QSpinBox::valueChanged, this, edited);
    form->addRow(trOptions("Columns:"), m_columns);
    m_gutter = parts::length(this, "frameGutter", unit, 0, kMaxFrameSpacing, edited);
    form->addRow(trOptions("Gutter:"), m_gutter);
    m_fixedColumnWidth = parts::check(this, "frameFixedColumnWidth", QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Fixed column width"), edited);
    form->addRow(m_fixedColumnWidth);
    // Starts at 1 point where the gutter and insets start at 0. The field stays editable whether
    // or not "Fixed column width" is checked, and `value` returns both independently.
    m_columnWidth = parts::length(this, "frameColumnWidth", unit, 1, kMaxColumnWidth, edited);
    form->addRow(trOptions("Column width:"), m_columnWidth);
    m_balance = parts::check(this, "frameBalanceColumns", QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Balance columns"), edited);
    form->addRow(m_balance);
    m_insetTop = parts::length(this, "frameInsetTop", unit, 0, kMaxFrameSpacing, edited);
    form->addRow(trOptions("Inset top:"), m_insetTop);
    m_insetBottom = parts::length(this, "frameInsetBottom", unit, 0, kMaxFrameSpacing, edited);
    form->addRow(trOptions("Inset bottom:"), m_insetBottom);
    m_insetLeft = parts::length(this, "frameInsetLeft", unit, 0, kMaxFrameSpacing, edited);
    form->addRow(trOptions("Inset left:"), m_insetLeft);
    m_insetRight = parts::length(this, "frameInsetRight", unit, 0, kMaxFrameSpacing, edited);
    form->addRow(trOptions("Inset right:"), m_insetRight);
    // The position of a name becomes its item data, here "Top" 0 to "Justify" 3, and `value` casts
    // that number to the enumeration. The names of this and the next two combos therefore have to
    // keep the order of their enumerations; a name put in the middle would shift the meaning of
    // those after it.
    m_verticalJustify = parts::enumCombo(this, "frameVerticalJustify",
        { QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Top"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Center"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Bottom"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Justify") },
        edited);
    form->addRow(trOptions("Vertical justification:"), m_verticalJustify);
    m_firstBaseline = parts::enumCombo(this, "frameFirstBaseline",
        { QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Ascent"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Cap Height"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Leading"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "x Height"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Fixed") },
        edited);
    form->addRow(trOptions("First baseline:"), m_firstBaseline);
    m_firstBaselineMin = parts::length(this, "frameFirstBaselineMin", unit, 0, kMaxFrameSpacing, edited);
    form->addRow(trOptions("Minimum:"), m_firstBaselineMin);
    // "Width Only" is the third name and so reads back as the AutoSize of value 2.
    m_autoSize = parts::enumCombo(this, "frameAutoSize",
        { QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Off"), QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Height Only"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Width Only"),
            QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Height and Width") },
        edited);
    form->addRow(trOptions("Auto-size:"), m_autoSize);
    m_ignoreWrap = parts::check(this, "frameIgnoreTextWrap", QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Ignore text wrap"), edited);
    form->addRow(m_ignoreWrap);
}

model::TextFrameOptions TextFrameEditor::value() const
{
    // An option that gets a widget has to be read below as well, or the one from the last
    // `setValue` would win over the user's edit.
    model::TextFrameOptions options = m_value;
    options.columns = m_columns->value();
    options.gutter = m_gutter->value();
    options.fixedColumnWidth = m_fixedColumnWidth->isChecked();
    options.columnWidth = m_columnWidth->value();
    options.balanceColumns = m_balance->isChecked();
    // Filled by position in the order top, bottom, left, right, unlike `setValue`, which goes by
    // member name; the order here must match that of the insets type.
    options.insets = { m_insetTop->value(), m_insetBottom->value(), m_insetLeft->value(), m_insetRight->value() };
    // Reads the item data and not the row, so the result depends on the numbers enumCombo gave
    // out.
    options.verticalJustify = model::VerticalJustification(comboValue(m_verticalJustify, 0));
    options.firstBaseline = model::FirstBaseline(comboValue(m_firstBaseline, 0));
    options.firstBaselineMin = m_firstBaselineMin->value();
    options.autoSize = model::AutoSize(comboValue(m_autoSize, 0));
    options.ignoreTextWrap = m_ignoreWrap->isChecked();
    return options;
}

void TextFrameEditor::setValue(const model::TextFrameOptions& options)
{
    // Stays in force until the function returns. The setters below run one by one, and an
    // announcement between them would let the owner read new columns with old insets.
    const ChangeHandlerAside aside(onChanged);
    // Stored before the widgets are filled, so the options without a widget already belong to the
    // new frame. Shown options are read from the widgets afterwards, including any limit those
    // applied.
    m_value = options;
    m_columns->setValue(options.columns);
    m_gutter->setValue(options.gutter);
    m_fixedColumnWidth->setChecked(options.fixedColumnWidth);
    m_columnWidth->setValue(options.columnWidth);
    m_balance->setChecked(options.balanceColumns);
    m_insetTop->setValue(options.insets.top);
    m_insetBottom->setValue(options.insets.bottom);
    m_insetLeft->setValue(options.insets.left);
    m_insetRight->setValue(options.insets.right);
    // Chosen by item data, the counterpart of comboValue in `value`, so both directions use the
    // enumeration's number.
    setComboValue(m_verticalJustify, int(options.verticalJustify));
    setComboValue(m_firstBaseline, int(options.firstBaseline));
    m_firstBaselineMin->setValue(options.firstBaselineMin);
    setComboValue(m_autoSize, int(options.autoSize));
    m_ignoreWrap->setChecked(options.ignoreTextWrap);
}

} // namespace qv::ui::styleopts
