/*
 * Edits a 2D point in two number fields and lets the owner supply it from a viewer. Checking the
 * button starts a pick and emits pickRequested; the owner then feeds positions to setPickedPoint
 * and ends with finishPick, while unchecking the button or Escape goes through cancelPick. The
 * three flags keep editingStarted and editingFinished paired, so a pick that changes nothing emits
 * neither.
 */
#include "ui/widgets/periphery/PointControl.h"

#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/controls/ScrubVector.h"
#include "ui/widgets/theme/Theme.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

#include <cmath>

namespace qv::ui {

PointControl::PointControl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_pickButton = new QToolButton(this);
    m_pickButton->setIcon(Theme::icon(QStringLiteral("target")));
    m_pickButton->setIconSize(QSize(16, 16));
    m_pickButton->setCheckable(true);
    m_pickButton->setToolTip(tr("Pick the point in the viewer"));
    m_pickButton->setAccessibleName(tr("Pick point"));
    layout->addWidget(m_pickButton, 0);
    connect(m_pickButton, &QToolButton::clicked, this, [this](bool checked) {
        if (checked) {
            m_picking = true;
            m_pickButton->setChecked(true);
            Q_EMIT pickRequested();
        } else {
            cancelPick();
        }
    });

    m_vector = new ScrubVector(2, this);
    m_vector->setDecimals(1);
    layout->addWidget(m_vector, 1);
    connect(m_vector, &ScrubVector::editingStarted, this, &PointControl::editingStarted);
    connect(m_vector, &ScrubVector::editingFinished, this, &PointControl::editingFinished);
    connect(m_vector, &ScrubVector::valuesChanged, this, [this](const QList<double>& values) {
        Q_EMIT pointChanged(QPointF(values.value(0, 0.0), values.value(1, 0.0)));
    });
}

QPointF PointControl::point() const
{
    const QList<double> values = m_vector->values();
    return {values.value(0, 0.0), values.value(1, 0.0)};
}

void PointControl::setPoint(const QPointF& point)
{
    m_vector->fields()[0]->setValue(point.x());
    m_vector->fields()[1]->setValue(point.y());
}

void PointControl::setPickedPoint(const QPointF& point)
{
    // Positions that arrive when no pick is running are dropped, as are NaN and infinite ones.
    if (!m_picking || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    const QPointF before = this->point();
    setPoint(point);
    // Reads the fields back instead of comparing the argument, because the fields decide what they
    // store.
    const QPointF now = this->point();
    if (now == before)
        return;
    m_pickUpdating = true;
    if (!m_pickEditOpen) {
        m_pickEditOpen = true;
        Q_EMIT editingStarted();
    }
    Q_EMIT pointChanged(now);
}

void PointControl::finishPick()
{
    // Read before the flags are cleared. The signal goes out last, so a slot already sees
    // isPicking() as false.
    const bool editOpen = m_pickUpdating && m_pickEditOpen;
    m_pickUpdating = false;
    m_pickEditOpen = false;
    m_picking = false;
    // QAbstractButton::setChecked emits toggled but not clicked, so the button's handler does not
    // run again.
    m_pickButton->setChecked(false);
    if (editOpen)
        Q_EMIT editingFinished();
}

void PointControl::cancelPick()
{
    // finishPick clears m_picking, so it is remembered first; editingFinished therefore precedes
    // pickCancelled.
    const bool wasPicking = m_picking;
    finishPick();
    if (wasPicking)
        Q_EMIT pickCancelled();
}

void PointControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_picking) {
        cancelPick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qv::ui
