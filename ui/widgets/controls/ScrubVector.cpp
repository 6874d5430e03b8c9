/*
 * Builds a row of two or three number fields and links them through the chain. When a field starts
 * an interaction the values of the whole row are stored; each later change of that field runs
 * applyConstraint, which works out the others from the stored values and then announces the row.
 * Because the base stays fixed during the interaction, rounding errors do not build up from one
 * change to the next.
 */
#include "ui/widgets/controls/ScrubVector.h"

#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace qv::ui {

namespace {
constexpr QSize kChainButtonSize(16, 18);
constexpr int kChainIconSide = 14;
// The separating comma keeps a little room before the next field.
constexpr int kSeparatorRightMargin = 3;
} // namespace

ScrubVector::ScrubVector(int count, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_chainButton = new ChainButton(this);
    connect(m_chainButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_constrained == on)
            return;
        m_constrained = on;
        Q_EMIT constrainedChanged(on);
    });
    layout->addWidget(m_chainButton);
    m_chainButton->hide();

    const QStringList names = {tr("X"), tr("Y"), tr("Z")};
    // A count below 2 still gives two fields and one above 3 gives three, so the index stays
    // within the names.
    const int fieldCount = count < 3 ? 2 : 3;
    for (int i = 0; i < fieldCount; ++i) {
        if (i > 0) {
            auto* separator = new QLabel(QStringLiteral(","), this);
            separator->setProperty("dim", true);
            separator->setContentsMargins(0, 0, kSeparatorRightMargin, 0);
            layout->addWidget(separator);
        }
        auto* field = new ScrubValue(this);
        field->setAccessibleName(names.at(i));
        m_fields.append(field);
        layout->addWidget(field);
        connect(field, &HotText::editingStarted, this, [this] {
            // setUserValue marks the start before it stores, so these are the values from before
            // the first change.
            m_startValues = values();
            Q_EMIT editingStarted();
        });
        connect(field, &ScrubValue::valueChanged, this, [this, i](double v) { applyConstraint(i, v); });
        connect(field, &HotText::editingFinished, this, &ScrubVector::editingFinished);
    }
    layout->addStretch(1);
}

QList<double> ScrubVector::values() const
{
    QList<double> result;
    for (const ScrubValue* field : m_fields)
        result.append(field->value());
    return result;
}

void ScrubVector::setDecimals(int n)
{
    for (ScrubValue* field : std::as_const(m_fields))
        field->setDecimals(n);
}

void ScrubVector::applyConstraint(int index, double value)
{
    // Before the first interaction m_startValues is empty, and there is no base to scale from.
    if (m_constrained && m_startValues.size() == m_fields.size()) {
        // With starts of 4 and 10, moving the first field to 6 puts the second at 6 / 4 * 10 = 15.
        // With starts of 0 and 10, moving the first to 3 puts the second at 3 - 0 + 10 = 13.
        const double start = m_startValues.at(index);
        for (int j = 0; j < m_fields.size(); ++j) {
            if (j == index)
                continue;
            // From a start of 0 there is no ratio: the others move by the same amount instead.
            const double target = start != 0 ? value / start * m_startValues.at(j) : value - start + m_startValues.at(j);
            ScrubValue* field = m_fields.at(j);
            // followValue emits nothing, so the other fields do not call back into this method. A
            // target beyond a field's range is bounded and the ratio is lost for the moment; it
            // returns once the target, computed afresh from the start values, fits again.
            field->followValue(field->bounded(target));
        }
    }
    Q_EMIT valuesChanged(values());
}

ScrubVector::ChainButton::ChainButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(ScrubVector::tr("Constrain proportions"));
    setAccessibleName(ScrubVector::tr("Constrain proportions"));
    Theme::updateOnChange(this);
}

QSize ScrubVector::ChainButton::sizeHint() const
{
    return kChainButtonSize;
}

void ScrubVector::ChainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled button keeps the icon of its state and only loses the bright colour.
    const bool lit = isChecked() && isEnabled();
    QRectF iconRect(0, 0, kChainIconSide, kChainIconSide);
    iconRect.moveCenter(QRectF(rect()).center());
    Theme::paintIcon(&painter, iconRect, isChecked() ? QStringLiteral("chain") : QStringLiteral("chain-off"),
                     Theme::color(lit ? ColorRole::Text : ColorRole::TextDisabled));
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so both are
        // pulled in to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace qv::ui
