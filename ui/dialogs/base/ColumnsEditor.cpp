/*
 * Pairs a spin box and a length field into one value: user edits of either leave through changed,
 * while setValue loads both silently.
 */
#include "ui/dialogs/base/ColumnsEditor.h"

#include "ui/widgets/controls/LengthEdit.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

namespace qv::ui {

ColumnsEditor::ColumnsEditor(const QString& prefix, core::Unit unit, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_count = new QSpinBox(this);
    m_count->setObjectName(prefix + QStringLiteral("Count"));
    m_count->setRange(1, kMaxColumns);
    m_gutter = new LengthEdit(unit, this);
    m_gutter->setObjectName(prefix + QStringLiteral("Gutter"));
    m_gutter->setRange(0, kMaxGutter);
    form->addRow(tr("Number:"), m_count);
    form->addRow(tr("Gutter:"), m_gutter);
    // Connected after the ranges are set: raising the minimum to 1 moves the new spin box off 0,
    // which would otherwise be announced as a change.
    connect(m_count, &QSpinBox::valueChanged, this, &ColumnsEditor::changed);
    connect(m_gutter, &LengthEdit::valueChanged, this, &ColumnsEditor::changed);
}

ColumnsEditor::~ColumnsEditor() = default;

model::Columns ColumnsEditor::value() const
{
    return { m_count->value(), m_gutter->value() };
}

void ColumnsEditor::setValue(const model::Columns& columns)
{
    // Both fields stay blocked until the function returns, so loading a record does not look like
    // an edit. The spin box clamps what it is given: a count of 60 shows as 40, and value() then
    // returns 40.
    const QSignalBlocker countBlocker(m_count);
    const QSignalBlocker gutterBlocker(m_gutter);
    m_count->setValue(columns.count);
    m_gutter->setValue(columns.gutter);
}

} // namespace qv::ui
