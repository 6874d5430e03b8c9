#pragma once

// Two or three scrub values labelled X, Y (and Z), with a chain that keeps their proportions.

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qv::ui {

class ScrubValue;

/// A row of two or three ScrubValues; while the chain is on, a change of one field scales the
/// others by the same ratio from their values at the start of the interaction.
class ScrubVector : public QWidget
{
    Q_OBJECT

public:
    /// The chain toggle: a checkable button drawn as the "chain" or "chain-off" icon.
    class ChainButton;

    /// A vector of 2 fields when `count` is below 3, else 3.
    explicit ScrubVector(int count, QWidget* parent = nullptr);

    /// The fields' values in order.
    QList<double> values() const;
    /// The fields, in the order X, Y, Z.
    const QList<ScrubValue*>& fields() const { return m_fields; }
    /// The chain button (hidden until its owner shows it).
    ChainButton* chainButton() const { return m_chainButton; }
    /// True while the chain keeps the proportions.
    bool isConstrained() const { return m_constrained; }
    /// Sets the digits after the point of every field.
    void setDecimals(int n);

Q_SIGNALS:
    /// A field started an interaction; the values at this moment are the base of the chain.
    void editingStarted();
    /// A field changed; `values` holds every field after the chain has been applied.
    void valuesChanged(const QList<double>& values);
    /// A field's interaction ended.
    void editingFinished();
    /// The chain button turned the constraint on or off.
    void constrainedChanged(bool on);

private:
    void applyConstraint(int index, double value);

    QList<ScrubValue*> m_fields;
    ChainButton* m_chainButton = nullptr;
    bool m_constrained = false;
    QList<double> m_startValues;
};

class ScrubVector::ChainButton : public QAbstractButton
{
    Q_OBJECT

public:
    /// A checkable chain toggle reached by Tab.
    explicit ChainButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv::ui
