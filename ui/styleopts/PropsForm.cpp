#include "ui/styleopts/PropsForm.h"

#include "ui/styleopts/StyleOptionsText.h"

#include <memory>

namespace qv::ui::styleopts::detail {

namespace {

/// How far below its lowest number a line measure keeps "Auto": one step of the box.
constexpr double kLineMeasureStep = 0.25;
/// Decimals of a line measure, in points.
constexpr int kLineMeasureDecimals = 2;
/// Every stored line measure below this reads as "Auto".
constexpr double kAutoThreshold = -999;


} // namespace

QCheckBox* makeSetBox(const QString& key, const QString& label)
{
    auto* box = new QCheckBox(label);
    box->setObjectName(QStringLiteral("set.") + key);
    box->setToolTip(trOptions("Checked: the style defines this. Unchecked: the style leaves it alone."));
    return box;
}

void alignSetBox(QFormLayout* layout, QCheckBox* setBox, QWidget* editor)
{
    // Compound editors and check boxes keep the box's own height: their first line is no taller.
    // The others are measured on an empty widget of their kind, once per page: a combo box
    // measures all its items (hundreds in a style list) to answer.
    const auto* combo = qobject_cast<QComboBox*>(editor);
    const char* kind = qobject_cast<QAbstractSpinBox*>(editor) ? "qv.spinHeight"
        : combo ? (combo->isEditable() ? "qv.editableComboHeight" : "qv.comboHeight")
        : qobject_cast<QLineEdit*>(editor) ? "qv.lineHeight"
        : nullptr;
    if (!kind)
        return;
    QVariant height = layout->property(kind);
    if (!height.isValid()) {
        std::unique_ptr<QWidget> probe;
        if (qobject_cast<QAbstractSpinBox*>(editor)) {
            probe = std::make_unique<QDoubleSpinBox>();
        } else if (combo) {
            auto probeCombo = std::make_unique<QComboBox>();
            probeCombo->setEditable(combo->isEditable());
            probe = std::move(probeCombo);
        } else {
            probe = std::make_unique<QLineEdit>();
        }
        probe->ensurePolished();
        height = probe->sizeHint().height();
        layout->setProperty(kind, height);
    }
    setBox->setMinimumHeight(height.toInt());
}

QCheckBox* makeCheckEditor(bool styleMode)
{
    return new QCheckBox(styleMode ? trOptions("On") : QString());
}

QDoubleSpinBox* makeLineMeasureEditor(double min, double max)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(kLineMeasureDecimals);
    box->setSingleStep(kLineMeasureStep);
    box->setRange(min - kLineMeasureStep, max);
    box->setSpecialValueText(trOptions("Auto"));
    box->setSuffix(QStringLiteral(" pt"));
    return box;
}

void writeLineMeasure(QDoubleSpinBox* box, double points)
{
    box->setValue(points < kAutoThreshold ? box->minimum() : points);
}

double readLineMeasure(const QDoubleSpinBox* box)
{
    return box->value() <= box->minimum() ? kAutoLineMeasure : box->value();
}

} // namespace qv::ui::styleopts::detail
