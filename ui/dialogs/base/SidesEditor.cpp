/*
 * Lays out four length fields in two rows with a link check box below them, and keeps the fields
 * equal while the link is on. A typed value reaches onSideChanged, which copies it to the other
 * sides when linked and then emits changed once. The flag m_updating is shared by the loading,
 * range and copying code, so that signals set off by the editor's own writes are not taken for the
 * user's.
 */
#include "ui/dialogs/base/SidesEditor.h"

#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// Spacing between the editor's columns and rows.
constexpr int kSidesColumnSpacing = 8;
constexpr int kSidesRowSpacing = 4;
/// Object-name suffixes of the four sides, in field order.
constexpr std::array<const char*, 4> kSideSuffixes { "Top", "Bottom", "Left", "Right" };

/// Qt's fuzzy comparison of the two values plus one, so that values near zero compare sensibly.
bool sameSide(double a, double b)
{
    // With a = 0 and b = 1e-13 the left side is about 0.1 and the right side 1, so the two count
    // as equal; near 36 pt the tolerance is about 3.7e-11 pt.
    const double x = 1 + a;
    const double y = 1 + b;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

} // namespace

SidesEditor::SidesEditor(const QString& prefix, core::Unit unit, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kSidesColumnSpacing);
    grid->setVerticalSpacing(kSidesRowSpacing);
    const QStringList labels { tr("Top:"), tr("Bottom:"), tr("Left:"), tr("Right:") };
    for (int side = 0; side < 4; ++side) {
        auto* field = new LengthEdit(unit, this);
        field->setObjectName(prefix + QLatin1String(kSideSuffixes.at(std::size_t(side))));
        field->setRange(0, kMaxSide);
        auto* label = new QLabel(labels.at(side), this);
        label->setBuddy(field);
        // Sides run down the rows first: side 1 (bottom) gets row 1, columns 0 and 1; side 2
        // (left) gets row 0, columns 2 and 3.
        grid->addWidget(label, side % 2, 2 * (side / 2));
        grid->addWidget(field, side % 2, 2 * (side / 2) + 1);
        m_fields.at(std::size_t(side)) = field;
        m_labels.at(std::size_t(side)) = label;
        connect(field, &LengthEdit::valueChanged, this, [this, side](double value) { onSideChanged(side, value); });
    }
    m_link = new QCheckBox(tr("Make all the same"), this);
    m_link->setObjectName(prefix + QStringLiteral("Link"));
    grid->addWidget(m_link, 2, 0, 1, 4);
    // Checking the link acts as an edit of the top side, so changed follows; unchecking it emits
    // nothing.
    connect(m_link, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked && !m_updating)
            onSideChanged(0, m_fields.front()->value());
    });
}

SidesEditor::~SidesEditor() = default;

core::Sides SidesEditor::sides() const
{
    return { m_fields[0]->value(), m_fields[1]->value(), m_fields[2]->value(), m_fields[3]->value() };
}

void SidesEditor::setSides(const core::Sides& sides)
{
    m_updating = true;
    m_fields[0]->setValue(sides.top);
    m_fields[1]->setValue(sides.bottom);
    m_fields[2]->setValue(sides.left);
    m_fields[3]->setValue(sides.right);
    // Still under the guard: otherwise checking the link here would copy the top value and emit
    // changed.
    m_link->setChecked(sameSide(sides.bottom, sides.top) && sameSide(sides.left, sides.top)
        && sameSide(sides.right, sides.top));
    m_updating = false;
}

void SidesEditor::setFacing(bool facing)
{
    m_labels[2]->setText(facing ? tr("Inside:") : tr("Left:"));
    m_labels[3]->setText(facing ? tr("Outside:") : tr("Right:"));
}

void SidesEditor::setRange(double minimum, double maximum)
{
    m_updating = true;
    for (LengthEdit* field : m_fields)
        field->setRange(minimum, maximum);
    m_updating = false;
}

void SidesEditor::onSideChanged(int side, double value)
{
    if (m_updating)
        return;
    if (m_link->isChecked()) {
        m_updating = true;
        for (int other = 0; other < 4; ++other) {
            if (other != side)
                m_fields.at(std::size_t(other))->setValue(value);
        }
        m_updating = false;
    }
    // Emitted after the copying, so a listener that calls sides() finds the linked values already
    // equal.
    Q_EMIT changed();
}

} // namespace qv::ui
