/*
 * Edits the options of a rectangle of table cells, with the values of its top-left cell as the
 * starting point. The constructor builds three tabs, fills them through load and only then
 * connects the signals. From there each edit goes through touch, which marks its group in
 * m_touched; collectOptions turns the marked groups into options, and apply sends these, the row
 * height and the column width to the document. m_loading silences the handlers while the code
 * itself sets values, so groups the user leaves alone stay unmarked and the cells keep their
 * differing values.
 */
#include "ui/dialogs/tables/CellOptionsDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/dialogs/tables/TableWidgets.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The widest cell inset, in points.
constexpr double kMaximumCellInset = 1000;
/// The bounds of a row height and a column width, in points.
constexpr double kMinimumCellSize = 1;
constexpr double kMaximumCellSize = 10000;
/// The quarter turns a cell's text can take.
constexpr std::array kCellRotations { 0, 90, 180, 270 };

/// The edges of the picker a cell rectangle offers: the outer four, and the lines between its
/// rows and columns when it has more than one.
int availableEdges(const model::Selection::CellRange& cells)
{
    // Rows 2 to 4 of a single column offer the outer edges and the inner horizontal lines, but no
    // inner vertical ones.
    int edges = ShellCellEdgeProxy::kOuterEdges;
    if (cells.row0 < cells.row1)
        edges |= ShellCellEdgeProxy::InnerHorizontal;
    if (cells.col0 < cells.col1)
        edges |= ShellCellEdgeProxy::InnerVertical;
    return edges;
}

} // namespace

CellOptionsDialog::CellOptionsDialog(const ShellContext& shell, const model::Selection::CellRange& cells)
    : DocumentDialog(shell, QStringLiteral("cellOptionsDialog"), tr("Cell Options"), tr("Cell Options"), true)
    , m_cells(cells)
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("cellTabs"));
    tabs->addTab(buildTextPage(), tr("Text"));
    tabs->addTab(buildStrokesPage(), tr("Strokes and Fills"));
    tabs->addTab(buildSizesPage(), tr("Rows and Columns"));
    body->addWidget(tabs);
    body->addWidget(makeNoteLabel(tr("Only what you change here is applied to the selected cells."), this));
    // load writes into widgets that the three builders create, so it has to follow them. The
    // signals are connected last, so that nothing reacts to the first filling.
    load();
    connectReactions();
}

CellOptionsDialog::~CellOptionsDialog() = default;

QWidget* CellOptionsDialog::buildTextPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    QFormLayout* insets = addFormGroup(layout, tr("Cell insets"));
    // All four insets use the horizontal unit, also top and bottom, so equal insets read the same
    // in every field.
    const core::Unit unit = horizontalUnit(context);
    // This order (top, bottom, left, right) is the index order of m_insets, on which load and
    // collectOptions rely; a change here must be made in both.
    const std::array<std::pair<QString, QString>, 4> rows { {
        { tr("Top:"), QStringLiteral("cellInsetTop") },
        { tr("Bottom:"), QStringLiteral("cellInsetBottom") },
        { tr("Left:"), QStringLiteral("cellInsetLeft") },
        { tr("Right:"), QStringLiteral("cellInsetRight") },
    } };
    for (size_t i = 0; i < rows.size(); ++i) {
        m_insets[i] = new LengthEdit(unit, page);
        m_insets[i]->setObjectName(rows[i].second);
        m_insets[i]->setRange(0, kMaximumCellInset);
        insets->addRow(rows[i].first, m_insets[i]);
    }
    m_insetLink = new QToolButton(page);
    m_insetLink->setObjectName(QStringLiteral("cellInsetLink"));
    m_insetLink->setCheckable(true);
    m_insetLink->setIcon(Theme::icon(QStringLiteral("chain")));
    m_insetLink->setToolTip(tr("Make all insets the same"));
    m_insetLink->setAccessibleName(tr("Make all insets the same"));
    insets->addRow(QString(), m_insetLink);

    QFormLayout* text = addFormGroup(layout, tr("Text"));
    m_verticalAlign = new QComboBox(page);
    m_verticalAlign->setObjectName(QStringLiteral("cellVerticalAlign"));
    // The enum value travels as the item's data and is cast back in collectOptions, so the entries
    // can be translated or reordered freely.
    addComboItem(m_verticalAlign, tr("Top"), int(model::CellVerticalAlign::top));
    addComboItem(m_verticalAlign, tr("Center"), int(model::CellVerticalAlign::center));
    addComboItem(m_verticalAlign, tr("Bottom"), int(model::CellVerticalAlign::bottom));
    addComboItem(m_verticalAlign, tr("Justify"), int(model::CellVerticalAlign::justify));
    text->addRow(tr("Vertical align:"), m_verticalAlign);
    m_rotation = new QComboBox(page);
    m_rotation->setObjectName(QStringLiteral("cellRotation"));
    for (const int degrees : kCellRotations)
        addComboItem(m_rotation, tr("%1°").arg(degrees), degrees);
    text->addRow(tr("Rotation:"), m_rotation);
    layout->addStretch(1);
    return page;
}

QWidget* CellOptionsDialog::buildStrokesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* strokeBox = new QGroupBox(tr("Cell stroke"), page);
    auto* strokeLayout = new QHBoxLayout(strokeBox);
    m_edges = new ShellCellEdgeProxy(strokeBox);
    m_edges->setObjectName(QStringLiteral("cellEdges"));
    // m_cells must already be set here, which the constructor's initializer list sees to.
    m_edges->setAvailableEdges(availableEdges(m_cells));
    strokeLayout->addWidget(m_edges, 0, Qt::AlignTop);
    // The editor holds a single line; the picker beside it decides which edges receive that line.
    m_stroke = new ShellCellStrokeEditor(openDocument(), QStringLiteral("cellStroke"), strokeBox);
    strokeLayout->addWidget(m_stroke, 1);
    layout->addWidget(strokeBox);

    QFormLayout* fill = addFormGroup(layout, tr("Cell fill"));
    m_fillSwatch = new ShellSwatchCombo(openDocument(), page);
    m_fillSwatch->setObjectName(QStringLiteral("cellFillSwatch"));
    fill->addRow(tr("Color:"), m_fillSwatch);
    m_fillTint = makeTintSpin(QStringLiteral("cellFillTint"), page);
    fill->addRow(tr("Tint:"), m_fillTint);
    layout->addStretch(1);
    return page;
}

QWidget* CellOptionsDialog::buildSizesPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_rowMode = new QComboBox(page);
    m_rowMode->setObjectName(QStringLiteral("cellRowMode"));
    addComboItem(m_rowMode, tr("At Least"), int(model::RowHeightMode::atLeast));
    addComboItem(m_rowMode, tr("Exactly"), int(model::RowHeightMode::exactly));
    form->addRow(tr("Row height:"), m_rowMode);
    m_rowHeight = new LengthEdit(verticalUnit(context), page);
    m_rowHeight->setObjectName(QStringLiteral("cellRowHeight"));
    m_rowHeight->setRange(kMinimumCellSize, kMaximumCellSize);
    // The empty label sets the height under its mode. The two form one setting and share the
    // RowHeight group.
    form->addRow(QString(), m_rowHeight);
    m_columnWidth = new LengthEdit(horizontalUnit(context), page);
    m_columnWidth->setObjectName(QStringLiteral("cellColumnWidth"));
    m_columnWidth->setRange(kMinimumCellSize, kMaximumCellSize);
    form->addRow(tr("Column width:"), m_columnWidth);
    return page;
}

void CellOptionsDialog::load()
{
    const model::Document* edited = document();
    const model::Table* table = edited ? edited->data()->table(m_cells.table) : nullptr;
    const int columns = table ? int(table->columnWidths.size()) : 0;
    // Without a valid top-left cell the widgets keep their initial values. The return comes before
    // m_loading is set, so the flag cannot stay on.
    if (!table || m_cells.row0 < 0 || m_cells.col0 < 0 || m_cells.row0 >= table->rows.size() || m_cells.col0 >= columns)
        return;
    // Cells are stored row by row: row 2, column 3 of a table with 5 columns is cell 2 * 5 + 3 =
    // 13.
    const qsizetype index = qsizetype(m_cells.row0) * columns + m_cells.col0;
    if (index >= table->cells.size())
        return;
    const model::TableCell& cell = table->cells.at(index);
    // While this is set, touch and insetChanged return at once, so showing the cell's values marks
    // no group as changed.
    m_loading = true;
    const core::Sides& insets = cell.insets;
    m_insets[0]->setValue(insets.top);
    m_insets[1]->setValue(insets.bottom);
    m_insets[2]->setValue(insets.left);
    m_insets[3]->setValue(insets.right);
    // The link starts checked only when all four insets are exactly equal: 4, 4, 4, 4 checks it,
    // 4, 4, 4, 5 does not.
    m_insetLink->setChecked(insets.top == insets.bottom && insets.top == insets.left && insets.top == insets.right);
    setComboValue(m_verticalAlign, int(cell.verticalAlign));
    const int rotation = m_rotation->findData(QVariant::fromValue<qint64>(cell.rotation));
    // findData gives -1 for an angle that is not in the list, and the maximum turns this into the
    // first entry. A cell at 45 is thus shown as 0°, yet keeps its 45 as long as the user does not
    // change the rotation.
    m_rotation->setCurrentIndex(std::max(0, rotation));
    m_fillSwatch->selectSwatch(cell.fillSwatch);
    m_fillTint->setValue(cell.fillTint);
    // The top edge stands for all of them; other edges of the cell may have different lines that
    // are not shown.
    m_stroke->setStroke(cell.top);
    const model::TableRow& row = table->rows.at(m_cells.row0);
    setComboValue(m_rowMode, int(row.mode));
    m_rowHeight->setValue(row.height);
    m_columnWidth->setValue(table->columnWidths.at(m_cells.col0));
    m_loading = false;
}

void CellOptionsDialog::connectReactions()
{
    // `i` is captured by value, so each field reports its own index after the loop has ended.
    for (size_t i = 0; i < m_insets.size(); ++i)
        connect(m_insets[i], &LengthEdit::valueChanged, this, [this, i](double value) { insetChanged(int(i), value); });
    // Checking the link copies the top inset to the others: 2, 5, 3, 1 becomes 2, 2, 2, 2.
    // Unchecking it changes no value.
    connect(m_insetLink, &QToolButton::toggled, this, [this](bool linked) {
        if (linked && !m_loading)
            insetChanged(0, m_insets[0]->value());
    });
    connect(m_verticalAlign, &QComboBox::currentIndexChanged, this, [this] { touch(VerticalAlign); });
    connect(m_rotation, &QComboBox::currentIndexChanged, this, [this] { touch(Rotation); });
    connect(m_fillSwatch, &QComboBox::currentIndexChanged, this, [this] { touch(FillSwatch); });
    connect(m_fillTint, &QDoubleSpinBox::valueChanged, this, [this] { touch(FillTint); });
    m_stroke->onChanged = [this] { touch(Stroke); };
    // Picking edges alone marks nothing, as there is no new line to draw yet. Once the stroke has
    // been changed, the edges decide where it goes, so a new pick is a change of input.
    connect(m_edges, &ShellCellEdgeProxy::edgesChanged, this, [this] {
        if (!m_loading && m_touched[Stroke])
            inputChanged();
    });
    // Mode and height share a group because setRowHeight takes both. Changing only the mode
    // therefore also writes the shown height to every row of the range.
    connect(m_rowMode, &QComboBox::currentIndexChanged, this, [this] { touch(RowHeight); });
    connect(m_rowHeight, &LengthEdit::valueChanged, this, [this] { touch(RowHeight); });
    connect(m_columnWidth, &LengthEdit::valueChanged, this, [this] { touch(ColumnWidth); });
}

void CellOptionsDialog::touch(Group group)
{
    if (m_loading)
        return;
    // Marked before inputChanged, so that whatever this sets off already finds the group in
    // collectOptions. Putting the old value back does not unmark it.
    m_touched[group] = true;
    inputChanged();
}

void CellOptionsDialog::insetChanged(int index, double value)
{
    if (m_loading)
        return;
    if (m_insetLink->isChecked()) {
        // Each setValue below can emit valueChanged and so re-enter this method; the flag makes
        // those calls return. The edited field is skipped, as it already holds the value.
        m_loading = true;
        for (size_t i = 0; i < m_insets.size(); ++i) {
            if (int(i) != index)
                m_insets[i]->setValue(value);
        }
        // Cleared before touch, which would otherwise return without marking the insets.
        m_loading = false;
    }
    touch(Insets);
}

model::CellOptions CellOptionsDialog::collectOptions() const
{
    model::CellOptions options;
    // The insets are one group: changing the top one writes all four to every selected cell.
    if (m_touched[Insets])
        options.insets = core::Sides { m_insets[0]->value(), m_insets[1]->value(), m_insets[2]->value(), m_insets[3]->value() };
    if (m_touched[VerticalAlign])
        options.verticalAlign = model::CellVerticalAlign(comboValue(m_verticalAlign, 0));
    if (m_touched[Rotation])
        options.rotation = comboValue(m_rotation, 0);
    if (m_touched[FillSwatch])
        options.fillSwatch = m_fillSwatch->currentSwatch();
    if (m_touched[FillTint])
        options.fillTint = m_fillTint->value();
    // Only picked edges get the line, the other slots stay empty. With Top and InnerHorizontal
    // picked, just options.top and options.innerHorizontal are set; with no edge picked, a changed
    // stroke sets nothing.
    if (m_touched[Stroke]) {
        const model::BorderLine line = m_stroke->stroke();
        const int edges = m_edges->selectedEdges();
        const auto strokeOn = [&](int edge, std::optional<model::BorderLine>& slot) {
            if (edges & edge)
                slot = line;
        };
        strokeOn(ShellCellEdgeProxy::Top, options.top);
        strokeOn(ShellCellEdgeProxy::Bottom, options.bottom);
        strokeOn(ShellCellEdgeProxy::Left, options.left);
        strokeOn(ShellCellEdgeProxy::Right, options.right);
        strokeOn(ShellCellEdgeProxy::InnerHorizontal, options.innerHorizontal);
        strokeOn(ShellCellEdgeProxy::InnerVertical, options.innerVertical);
    }
    return options;
}

bool CellOptionsDialog::apply(model::Document& edited)
{
    const model::Table* table = edited.data()->table(m_cells.table);
    // The table may have shrunk since the dialog opened, so the range's last row and column are
    // checked against its current size. Rows 2 to 4 are refused once only 4 rows are left, as 4 is
    // no longer a valid index.
    if (!table || m_cells.row1 < 0 || m_cells.col1 < 0 || m_cells.row1 >= table->rows.size()
        || m_cells.col1 >= table->columnWidths.size()) {
        showProblem(tr("The cells are no longer there."));
        return false;
    }
    const model::CellOptions options = collectOptions();
    // An option added to collectOptions must be added here as well, or changing it alone would
    // send nothing.
    const bool anyOption = options.insets || options.verticalAlign || options.rotation || options.fillSwatch
        || options.fillTint || options.top || options.bottom || options.left || options.right
        || options.innerHorizontal || options.innerVertical;
    // With no option set the call is skipped and counts as success, so a change of the sizes alone
    // still goes through.
    bool ok = !anyOption
        || edited.setCellOptions(m_cells.table, m_cells.row0, m_cells.col0, m_cells.row1, m_cells.col1, options);
    if (ok && m_touched[RowHeight]) {
        // The document takes a first row and a count: rows 2 to 4 become 2 and 4 - 2 + 1 = 3.
        ok = edited.setRowHeight(m_cells.table, m_cells.row0, m_cells.row1 - m_cells.row0 + 1,
            model::RowHeightMode(comboValue(m_rowMode, 0)), m_rowHeight->value());
    }
    if (ok && m_touched[ColumnWidth])
        ok = edited.setColumnWidth(m_cells.table, m_cells.col0, m_cells.col1 - m_cells.col0 + 1, m_columnWidth->value());
    // A failed step keeps the later ones from running, so lastError still holds the reason of the
    // one that failed.
    if (!ok)
        showProblem(edited.lastError());
    return ok;
}

} // namespace qv::ui
