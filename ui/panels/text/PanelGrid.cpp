/*
 * Places label and field pairs in a QGridLayout of four columns, labels in 0 and 2, fields in 1
 * and 3, and builds and wires the fields that go there. PanelGrid keeps a cursor of row and half
 * row that addPair and addWide move on, so the order of the calls is the order on screen. The free
 * functions do not depend on the grid: they return or wire a field, which the caller then hands to
 * addPair or addWide.
 */
#include "ui/panels/text/PanelGrid.h"

#include "ui/panels/base/PanelBase.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/ValueField.h"
#include "ui/widgets/theme/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace qv::ui {

namespace {
constexpr int kGridSpacing = 4;
constexpr int kFieldMinimumWidth = 48;
constexpr int kRowMinimumHeight = 22;
constexpr int kGridColumns = 4;
const QSize kTextToggleSize(26, 24);
constexpr int kMaximumDecimals = 9;
} // namespace

PanelGrid::PanelGrid(QWidget* parent, int labelWidth)
    : m_parent(parent)
    , m_grid(new QGridLayout)
    , m_labelWidth(labelWidth)
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kGridSpacing);
    m_grid->setVerticalSpacing(kGridSpacing);
    for (const int fieldColumn : { 1, 3 }) {
        m_grid->setColumnStretch(fieldColumn, 1);
        m_grid->setColumnMinimumWidth(fieldColumn, kFieldMinimumWidth);
    }
}

// The tool tip is copied once, so it has to be set on the field before the field is added; a later
// change does not reach the label.
QWidget* PanelGrid::label(const QString& text, const QWidget* field) const
{
    QLabel* label = makeDimLabel(text, m_parent, m_labelWidth);
    label->setToolTip(field ? field->toolTip() : QString());
    return label;
}

void PanelGrid::nextRow()
{
    ++m_row;
    m_column = 0;
}

// m_column is the half row, 0 or 1, so a label lands in grid column 0 or 2 and its field in 1 or
// 3. Three calls on a new grid fill row 0 left, row 0 right and row 1 left.
void PanelGrid::addPair(const QString& text, QWidget* field, QWidget* trailing)
{
    m_grid->addWidget(label(text, field), m_row, 2 * m_column);
    if (trailing) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(field, 1);
        box->addWidget(trailing, 0);
        m_grid->addLayout(box, m_row, 2 * m_column + 1);
    } else {
        m_grid->addWidget(field, m_row, 2 * m_column + 1);
    }
    m_grid->setRowMinimumHeight(m_row, kRowMinimumHeight);
    if (m_column == 1)
        nextRow();
    else
        m_column = 1;
}

void PanelGrid::addWide(const QString& text, QWidget* field)
{
    // A half-filled row is closed first, its right half left empty; otherwise the wide field would
    // overlap the pair already there.
    if (m_column == 1)
        nextRow();
    m_grid->addWidget(label(text, field), m_row, 0);
    m_grid->addWidget(field, m_row, 1, 1, kGridColumns - 1);
    m_grid->setRowMinimumHeight(m_row, kRowMinimumHeight);
    nextRow();
}

ValueField* makeUnitField(const QString& objectName, const QString& tooltip, core::Unit unit, double min,
    double max, QWidget* parent)
{
    auto* field = new ValueField(unit, parent);
    field->setObjectName(objectName);
    field->setToolTip(tooltip);
    field->setAccessibleName(tooltip);
    field->setRange(min, max);
    return field;
}

ValueField* makeNumberField(const QString& objectName, const QString& tooltip, double min, double max,
    int decimals, const QString& suffix, QWidget* parent)
{
    auto* field = new ValueField(parent);
    field->setObjectName(objectName);
    field->setToolTip(tooltip);
    field->setAccessibleName(tooltip);
    field->setRange(min, max);
    field->setDecimals(std::clamp(decimals, 0, kMaximumDecimals));
    if (!suffix.isEmpty())
        field->setSuffix(suffix);
    return field;
}

QToolButton* makeTextToggleButton(
    const QString& text, const QString& tooltip, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setFont(Theme::uiFont());
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCheckable(true);
    button->setAutoRaise(true);
    // Tab reaches the button but a click does not focus it, so the keyboard stays with the widget
    // that had it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(kTextToggleSize);
    return button;
}

// The panel is the context object of the three connections, so they end with it as well as with
// the field.
void bindLiveTextField(PanelBase* panel, ValueField* field, const QString& label, std::function<void(double)> apply)
{
    QObject::connect(field, &ValueField::editingStarted, panel, [panel, label, field] { panel->beginScrub(label, field); });
    QObject::connect(field, &ValueField::valueChanged, panel, [panel, apply = std::move(apply)](double value) {
        if (panel->document())
            apply(value);
    });
    QObject::connect(field, &ValueField::editingFinished, panel, [panel] { panel->endScrub(); });
}

} // namespace qv::ui
