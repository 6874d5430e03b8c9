/*
 * Builds a form for the baseline grid and the document grid, plus one checkbox that belongs to the
 * application's preferences. load fills the grid widgets and records their reading in m_shown, and
 * apply merges the fields that have changed since into the document's current settings. Changes in
 * the grid widgets go to inputChanged, while validate checks the smallest distances. The checkbox
 * takes a separate path: it is read from the preferences in the constructor and written back in
 * accept, after the base class has accepted the dialog.
 */
#include "ui/dialogs/document/GridSettingsDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/ShellServices.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/widgets/controls/ColorButton.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// The caller sets the lower limit: 0 for the baseline start, which may lie right at its origin,
// and 1 for distances that repeat, since a repeat distance of 0 gives no grid.
LengthEdit* makeGridLength(const QString& name, core::Unit unit, double minimum, double maximum, QWidget* parent)
{
    auto* field = new LengthEdit(unit, parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    return field;
}

// The range starts at 1, which leaves the space between two gridlines undivided.
QSpinBox* makeSubdivisions(const QString& name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, GridSettingsDialog::kMaxSubdivisions);
    return box;
}

} // namespace

GridSettingsDialog::GridSettingsDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("gridSettingsDialog"), tr("Grids"), tr("Grid Settings"), true)
{
    // Both groups must exist before load, which uses their widgets without a null test.
    buildBaselineGrid();
    buildDocumentGrid();
    m_inBack = new QCheckBox(tr("Guides and grids in back"), this);
    m_inBack->setObjectName(QStringLiteral("gridGuidesInBack"));
    m_inBack->setToolTip(tr("An application preference: it applies to every document and is not part of Undo."));
    // Without services or preferences the box stays unchecked. It is left out of the connections
    // below, so toggling it does not call inputChanged.
    if (context.services && context.services->preferences())
        m_inBack->setChecked(context.services->preferences()->guidesInBack());
    body->addWidget(m_inBack);
    body->addStretch(1);
    // findChildren sees the groups that exist at this moment, so this has to come after both build
    // methods.
    alignGroupLabels(findChildren<QGroupBox*>());
    if (const model::Document* edited = document())
        load(edited->data()->settings.grid);
    else
        load(model::GridSettings());

    // Connected after load, so filling the widgets does not trigger this handler for each value.
    // load calls inputChanged itself, once.
    const auto edited = [this] { inputChanged(); };
    for (LengthEdit* field : { m_baselineStart, m_increment, m_everyH, m_everyV })
        connect(field, &LengthEdit::valueChanged, this, edited);
    connect(m_subdivisionsH, &QSpinBox::valueChanged, this, edited);
    connect(m_subdivisionsV, &QSpinBox::valueChanged, this, edited);
    connect(m_threshold, &QDoubleSpinBox::valueChanged, this, edited);
    connect(m_relativeTo, &QComboBox::currentIndexChanged, this, edited);
    connect(m_baselineColor, &ColorButton::colorChanged, this, edited);
    connect(m_gridColor, &ColorButton::colorChanged, this, edited);
}

GridSettingsDialog::~GridSettingsDialog() = default;

void GridSettingsDialog::buildBaselineGrid()
{
    QFormLayout* form = addFormGroup(body, tr("Baseline Grid"));
    m_baselineColor = new ColorButton(this);
    m_baselineColor->setObjectName(QStringLiteral("gridBaselineColor"));
    form->addRow(tr("Color:"), m_baselineColor);
    m_baselineStart = makeGridLength(QStringLiteral("gridBaselineStart"), verticalUnit(context), 0, kMaxGridLength, this);
    form->addRow(tr("Start:"), m_baselineStart);
    m_relativeTo = new QComboBox(this);
    m_relativeTo->setObjectName(QStringLiteral("gridBaselineRelativeTo"));
    // The item carries the enumerator as a number, which load selects by and shownGrid casts back,
    // so the order of the rows has no meaning.
    addComboItem(m_relativeTo, tr("Top of Page"), static_cast<int>(model::BaselineOrigin::pageTop));
    addComboItem(m_relativeTo, tr("Top Margin"), static_cast<int>(model::BaselineOrigin::topMargin));
    form->addRow(tr("Relative to:"), m_relativeTo);
    // The increment matches leading, which is always given in points.
    m_increment = makeGridLength(QStringLiteral("gridBaselineIncrement"), core::Unit::pt, 1, kMaxIncrement, this);
    form->addRow(tr("Increment every:"), m_increment);
    m_threshold = new QDoubleSpinBox(this);
    m_threshold->setObjectName(QStringLiteral("gridBaselineThreshold"));
    // The field holds whole percents. A stored 62.4 would show as 62, and because m_shown records
    // 62 as well, the 62.4 survives unless the user changes the threshold.
    m_threshold->setDecimals(0);
    m_threshold->setSuffix(QStringLiteral(" %"));
    m_threshold->setRange(kMinThreshold, kMaxThreshold);
    form->addRow(tr("View threshold:"), m_threshold);
}

void GridSettingsDialog::buildDocumentGrid()
{
    QFormLayout* form = addFormGroup(body, tr("Document Grid"));
    m_gridColor = new ColorButton(this);
    m_gridColor->setObjectName(QStringLiteral("gridColor"));
    form->addRow(tr("Color:"), m_gridColor);
    // The horizontal distance uses the horizontal unit and the vertical one further down uses the
    // vertical unit. Both have the same limits, 1 to 14400 points.
    m_everyH = makeGridLength(QStringLiteral("gridEveryH"), horizontalUnit(context), 1, kMaxGridLength, this);
    form->addRow(tr("Horizontal gridline every:"), m_everyH);
    m_subdivisionsH = makeSubdivisions(QStringLiteral("gridSubdivisionsH"), this);
    form->addRow(tr("Horizontal subdivisions:"), m_subdivisionsH);
    m_everyV = makeGridLength(QStringLiteral("gridEveryV"), verticalUnit(context), 1, kMaxGridLength, this);
    form->addRow(tr("Vertical gridline every:"), m_everyV);
    m_subdivisionsV = makeSubdivisions(QStringLiteral("gridSubdivisionsV"), this);
    form->addRow(tr("Vertical subdivisions:"), m_subdivisionsV);
}

void GridSettingsDialog::load(const model::GridSettings& grid)
{
    m_baselineColor->setColor(grid.baselineColor);
    m_baselineStart->setValue(grid.baselineStart);
    setComboValue(m_relativeTo, static_cast<int>(grid.baselineRelativeTo));
    m_increment->setValue(grid.baselineIncrement);
    m_threshold->setValue(grid.baselineViewThreshold);
    m_gridColor->setColor(grid.gridColor);
    m_everyH->setValue(grid.gridEveryH);
    m_subdivisionsH->setValue(grid.subdivisionsH);
    m_everyV->setValue(grid.gridEveryV);
    m_subdivisionsV->setValue(grid.subdivisionsV);
    // Read back after the last setter, so it holds what the widgets made of the values. With 250
    // subdivisions stored, the spin box shows 100 and m_shown holds 100, so the field does not
    // count as edited and 250 stays in the document.
    m_shown = shownGrid();
    inputChanged();
}

model::GridSettings GridSettingsDialog::shownGrid() const
{
    // The ten fields read here are the ones load sets and apply lists. A new grid setting has to
    // be added in all three places, or its edits are not shown or not written.
    model::GridSettings grid;
    grid.baselineStart = m_baselineStart->value();
    grid.baselineIncrement = m_increment->value();
    grid.baselineRelativeTo = static_cast<model::BaselineOrigin>(comboValue(m_relativeTo, 0));
    grid.baselineColor = m_baselineColor->color();
    grid.baselineViewThreshold = m_threshold->value();
    grid.gridEveryH = m_everyH->value();
    grid.subdivisionsH = m_subdivisionsH->value();
    grid.gridEveryV = m_everyV->value();
    grid.subdivisionsV = m_subdivisionsV->value();
    grid.gridColor = m_gridColor->color();
    return grid;
}

QString GridSettingsDialog::validate() const
{
    // The first failing rule decides the message, with the increment tested before the gridlines.
    // Exactly 1 passes and 0.5 does not. Upper limits are left to the ranges of the fields, and an
    // empty result means the input is accepted.
    if (m_increment->value() < 1)
        return tr("The baseline grid increment must be at least 1 pt.");
    if (m_everyH->value() < 1 || m_everyV->value() < 1)
        return tr("Gridlines must be at least 1 pt apart.");
    return {};
}

bool GridSettingsDialog::apply(model::Document& edited)
{
    model::DocumentSettings settings = edited.data()->settings;
    using Grid = model::GridSettings;
    // Merges three states: the document's current grid, the widgets after loading and the widgets
    // now. The member pointers name the fields that take part, and a member missing from the list
    // would not be carried over.
    const model::GridSettings wanted = withUserEdits(settings.grid, m_shown, shownGrid(),
        &Grid::baselineStart, &Grid::baselineIncrement, &Grid::baselineRelativeTo, &Grid::baselineColor,
        &Grid::baselineViewThreshold, &Grid::gridEveryH, &Grid::subdivisionsH, &Grid::gridEveryV,
        &Grid::subdivisionsV, &Grid::gridColor);
    // With no effective change the document is not called, and the dialog can still close as
    // successful.
    if (wanted == settings.grid)
        return true;
    settings.grid = wanted;
    return edited.setDocumentSettings(settings);
}

void GridSettingsDialog::accept()
{
    DocumentDialog::accept();
    // The base accept returns nothing and may leave the dialog open, so result() is what tells
    // whether it really ended accepted. Writing the preference before this test would change it
    // even when the grid input was refused.
    if (result() == QDialog::Accepted && context.services && context.services->preferences())
        context.services->preferences()->setGuidesInBack(m_inBack->isChecked());
}

} // namespace qv::ui
