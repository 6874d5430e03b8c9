/*
 * Edits the options of one table, found by its id each time it is needed. The constructor builds
 * the three pages, loads the table into the widgets, records what they then show in m_shown, and
 * only then connects the change signals; that order matters. On apply, collectOptions reads the
 * widgets again and dropUnchanged clears whatever still equals m_shown, so only real changes reach
 * the document. m_loading silences the reactions while code, not the user, sets the widgets.
 */
#include "ui/dialogs/tables/TableOptionsDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/tables/TableWidgets.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The widest space before or after a table, in points.
constexpr double kMaximumTableSpace = 2000;
/// The longest run of rows or columns a fill pattern takes.
constexpr int kMaximumPatternCount = 999;

/// Leaves `now` engaged only where it differs from what was shown.
template<typename T> void keepChanged(std::optional<T>& now, const std::optional<T>& shown)
{
    // Two engaged optionals are equal when their values are. Shown 2 and now 2 is cleared; shown 2
    // and now 0 stays engaged with 0.
    if (now == shown)
        now.reset();
}

/// `options` with every field that equals `shown` cleared; true when any is left.
bool dropUnchanged(model::TableOptions& options, const model::TableOptions& shown)
{
    // A field added to the options needs a line here, a term in the test below and a line in
    // collectOptions. Without the first it would be written on each apply, even when untouched.
    keepChanged(options.headerRows, shown.headerRows);
    keepChanged(options.footerRows, shown.footerRows);
    keepChanged(options.spaceBefore, shown.spaceBefore);
    keepChanged(options.spaceAfter, shown.spaceAfter);
    keepChanged(options.border, shown.border);
    keepChanged(options.alternating, shown.alternating);
    keepChanged(options.alternatingFirstCount, shown.alternatingFirstCount);
    keepChanged(options.alternatingFirstSwatch, shown.alternatingFirstSwatch);
    keepChanged(options.alternatingFirstTint, shown.alternatingFirstTint);
    keepChanged(options.alternatingSecondCount, shown.alternatingSecondCount);
    keepChanged(options.alternatingSecondSwatch, shown.alternatingSecondSwatch);
    keepChanged(options.alternatingSecondTint, shown.alternatingSecondTint);
    // This tests whether a field is engaged, not its value, so a count changed to 0 still counts
    // as a change.
    return options.headerRows || options.footerRows || options.spaceBefore || options.spaceAfter || options.border
        || options.alternating || options.alternatingFirstCount || options.alternatingFirstSwatch
        || options.alternatingFirstTint || options.alternatingSecondCount || options.alternatingSecondSwatch
        || options.alternatingSecondTint;
}

} // namespace

TableOptionsDialog::TableOptionsDialog(const ShellContext& shell, core::Id table)
    : DocumentDialog(shell, QStringLiteral("tableOptionsDialog"), tr("Table Options"), tr("Table Options"), true)
    , m_table(table)
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tableTabs"));
    tabs->addTab(buildSetupPage(), tr("Table Setup"));
    tabs->addTab(buildFillsPage(), tr("Fills"));
    tabs->addTab(buildHeadersPage(), tr("Headers and Footers"));
    body->addWidget(tabs);
    // The widgets must exist by now, since load writes to them directly.
    load();
    // Taken from the widgets rather than the table, so a value that a widget rounds or clamps
    // looks the same here and in apply, and is not mistaken for an edit.
    m_shown = collectOptions();
    // Connected last, so filling the widgets reports no change.
    connectReactions();
}

TableOptionsDialog::~TableOptionsDialog() = default;

QWidget* TableOptionsDialog::buildSetupPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* borderBox = new QGroupBox(tr("Table border"), page);
    auto* borderLayout = new QVBoxLayout(borderBox);
    m_border = new ShellCellStrokeEditor(openDocument(), QStringLiteral("tableBorder"), borderBox);
    borderLayout->addWidget(m_border);
    layout->addWidget(borderBox);

    QFormLayout* spacing = addFormGroup(layout, tr("Table spacing"));
    // Both spaces run down the page, so they share the vertical unit.
    const core::Unit unit = verticalUnit(context);
    m_spaceBefore = new LengthEdit(unit, page);
    m_spaceBefore->setObjectName(QStringLiteral("tableSpaceBefore"));
    m_spaceBefore->setRange(0, kMaximumTableSpace);
    spacing->addRow(tr("Space before:"), m_spaceBefore);
    m_spaceAfter = new LengthEdit(unit, page);
    m_spaceAfter->setObjectName(QStringLiteral("tableSpaceAfter"));
    m_spaceAfter->setRange(0, kMaximumTableSpace);
    spacing->addRow(tr("Space after:"), m_spaceAfter);
    layout->addStretch(1);
    return page;
}

QWidget* TableOptionsDialog::buildFillsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QFormLayout;
    m_alternating = new QComboBox(page);
    m_alternating->setObjectName(QStringLiteral("tableAlternating"));
    // The enumerator's number is stored with each item; load selects by it and collectOptions
    // casts it back, so the order of the items is free to change.
    addComboItem(m_alternating, tr("None"), int(model::AlternatingFills::none));
    addComboItem(m_alternating, tr("Every Other Row"), int(model::AlternatingFills::rows));
    addComboItem(m_alternating, tr("Every Other Column"), int(model::AlternatingFills::columns));
    top->addRow(tr("Alternating pattern:"), m_alternating);
    layout->addLayout(top);
    m_first = addPatternGroup(layout, tr("First"), QStringLiteral("tableFirst"));
    m_second = addPatternGroup(layout, tr("Next"), QStringLiteral("tableSecond"));
    layout->addStretch(1);
    return page;
}

// Builds one half of the alternating pattern and returns its three widgets. The prefix keeps the
// object names of the two halves apart: "tableFirst" gives tableFirstCount, tableFirstSwatch and
// tableFirstTint.
TableOptionsDialog::Pattern TableOptionsDialog::addPatternGroup(QBoxLayout* into, const QString& title, const QString& prefix)
{
    QFormLayout* form = addFormGroup(into, title);
    // The layout must already be installed on a widget, as it is in buildFillsPage; otherwise this
    // is null and the new widgets start without a parent.
    QWidget* owner = into->parentWidget();
    Pattern pattern;
    pattern.count = new QSpinBox(owner);
    pattern.count->setObjectName(prefix + QStringLiteral("Count"));
    // A run has at least one row or column. A table holding 0 would show 1, but m_shown then also
    // holds 1, so the 0 stays until the user changes the field.
    pattern.count->setRange(1, kMaximumPatternCount);
    form->addRow(tr("Rows / columns:"), pattern.count);
    pattern.swatch = new ShellSwatchCombo(openDocument(), owner);
    pattern.swatch->setObjectName(prefix + QStringLiteral("Swatch"));
    form->addRow(tr("Color:"), pattern.swatch);
    pattern.tint = makeTintSpin(prefix + QStringLiteral("Tint"), owner);
    form->addRow(tr("Tint:"), pattern.tint);
    return pattern;
}

QWidget* TableOptionsDialog::buildHeadersPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    // No range is set here, because it depends on the table's row count, which load reads.
    m_headerRows = new QSpinBox(page);
    m_headerRows->setObjectName(QStringLiteral("tableHeaderRows"));
    form->addRow(tr("Header rows:"), m_headerRows);
    m_footerRows = new QSpinBox(page);
    m_footerRows->setObjectName(QStringLiteral("tableFooterRows"));
    form->addRow(tr("Footer rows:"), m_footerRows);
    form->addRow(makeNoteLabel(tr("Header and footer rows repeat in every frame and column the table runs through."), page));
    return page;
}

void TableOptionsDialog::load()
{
    // Both the document and the table may be gone; the widgets then keep their initial values, and
    // apply reports a missing table.
    const model::Document* edited = document();
    const model::Table* table = edited ? edited->data()->table(m_table) : nullptr;
    m_loading = true;
    if (table) {
        m_rowCount = int(table->rows.size());
        // The widest possible range comes first, so that the stored counts below are not clamped
        // by a spin box's default maximum of 99. One row is held back for the body: 5 rows allow 0
        // to 4.
        m_headerRows->setRange(0, std::max(0, m_rowCount - 1));
        m_footerRows->setRange(0, std::max(0, m_rowCount - 1));
        m_border->setStroke(table->border);
        m_spaceBefore->setValue(table->spaceBefore);
        m_spaceAfter->setValue(table->spaceAfter);
        setComboValue(m_alternating, int(table->alternating));
        m_first.count->setValue(table->alternatingFirstCount);
        m_first.swatch->selectSwatch(table->alternatingFirstSwatch);
        m_first.tint->setValue(table->alternatingFirstTint);
        m_second.count->setValue(table->alternatingSecondCount);
        m_second.swatch->selectSwatch(table->alternatingSecondSwatch);
        m_second.tint->setValue(table->alternatingSecondTint);
        m_headerRows->setValue(table->headerRows);
        m_footerRows->setValue(table->footerRows);
    }
    // Must follow the two counts above, as each maximum is worked out from the other field's
    // value.
    boundHeaderRows();
    m_loading = false;
}

// Keeps header and footer rows together below the row count, so at least one body row remains.
// With 5 rows, 3 header rows and 1 footer row, the maxima become 4 - 1 = 3 and 4 - 3 = 1.
void TableOptionsDialog::boundHeaderRows()
{
    const int bodyless = std::max(0, m_rowCount - 1);
    // Lowering a maximum can clamp the value and emit valueChanged, which would call this method
    // again. The old flag is restored at the end rather than cleared, because load calls this
    // while it is still loading.
    const bool wasLoading = std::exchange(m_loading, true);
    m_headerRows->setMaximum(std::max(0, bodyless - m_footerRows->value()));
    // Reads the header value after the line above may have clamped it. Loaded counts of 3 and 3 in
    // a table of 5 rows first cut the header to 1, and the footer may then keep its 3.
    m_footerRows->setMaximum(std::max(0, bodyless - m_headerRows->value()));
    m_loading = wasLoading;
}

void TableOptionsDialog::connectReactions()
{
    const auto changed = [this] {
        if (!m_loading)
            inputChanged();
    };
    // The stroke editor reports through a single callback instead of a signal, so assigning
    // another one later would replace this.
    m_border->onChanged = changed;
    connect(m_spaceBefore, &LengthEdit::valueChanged, this, changed);
    connect(m_spaceAfter, &LengthEdit::valueChanged, this, changed);
    connect(m_alternating, &QComboBox::currentIndexChanged, this, changed);
    for (const Pattern* pattern : { &m_first, &m_second }) {
        connect(pattern->count, &QSpinBox::valueChanged, this, changed);
        connect(pattern->swatch, &QComboBox::currentIndexChanged, this, changed);
        connect(pattern->tint, &QDoubleSpinBox::valueChanged, this, changed);
    }
    // Either count moves the limit of the other, so the bounds are renewed before the change is
    // reported; whoever reacts then reads a valid pair.
    for (QSpinBox* rows : { m_headerRows, m_footerRows }) {
        connect(rows, &QSpinBox::valueChanged, this, [this, changed] {
            if (m_loading)
                return;
            boundHeaderRows();
            changed();
        });
    }
}

// Engages all twelve fields, changed or not. The constructor needs the full set as its baseline,
// and apply thins it out afterwards.
model::TableOptions TableOptionsDialog::collectOptions() const
{
    model::TableOptions options;
    options.headerRows = m_headerRows->value();
    options.footerRows = m_footerRows->value();
    options.spaceBefore = m_spaceBefore->value();
    options.spaceAfter = m_spaceAfter->value();
    options.border = m_border->stroke();
    options.alternating = model::AlternatingFills(comboValue(m_alternating, 0));
    options.alternatingFirstCount = m_first.count->value();
    options.alternatingFirstSwatch = m_first.swatch->currentSwatch();
    options.alternatingFirstTint = m_first.tint->value();
    options.alternatingSecondCount = m_second.count->value();
    options.alternatingSecondSwatch = m_second.swatch->currentSwatch();
    options.alternatingSecondTint = m_second.tint->value();
    return options;
}

bool TableOptionsDialog::apply(model::Document& edited)
{
    // The table is looked up again because it may have been removed since the dialog was loaded.
    if (!edited.data()->table(m_table)) {
        showProblem(tr("The table is no longer there."));
        return false;
    }
    model::TableOptions options = collectOptions();
    // Nothing differs from what was shown, so there is nothing to write, and that counts as
    // success.
    if (!dropUnchanged(options, m_shown))
        return true;
    if (edited.setTableOptions(m_table, options))
        return true;
    // The document's own error text explains the refusal; returning false tells the caller that
    // the options were not applied.
    showProblem(edited.lastError());
    return false;
}

} // namespace qv::ui
