/*
 * Shows and edits the table part under the selection: line counts, sizes, insets, fill, strokes,
 * alignment and text rotation. An edit runs through applyToTable, which resolves the selection to
 * a TableTarget, groups the document calls in one macro and holds back refreshes until they are
 * done. The way back is refresh, which reads the document snapshot again and shows a value only
 * where the targeted cells agree on it. Change notices are gathered with tableEditDepth and
 * refreshWaiting, while editedCountField keeps a refresh from overwriting the count being entered.
 */
#include "ui/panels/table/TablePanel.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/text/PanelGrid.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// The grid labels take their own width (0): each label column is as wide as its longest label,
/// so that "Row Height" shows whole and the panel still fits a dock of 300 pixels.
constexpr int kTableLabelWidth = 0;
/// Ranges of the fields: counts, lengths and the stroke weight in points, the tint in percent.
constexpr double kTableMaxRows = 2000;
constexpr double kTableMaxColumns = 200;
constexpr double kTableMaxHeaderRows = 100;
// Limits for lengths apply in points whatever unit a field displays, because the fields are
// created with core::Unit::pt as their base unit.
constexpr double kTableMaxLength = 100000;
constexpr double kTableMaxInset = 10000;
constexpr double kTableMaxStroke = 800;
constexpr int kTableSwatchChars = 6;
constexpr int kTableSmallFieldWidth = 40;
/// The rotation toggles: at least this size, wider when the UI font needs it for "270°" with
/// this room on either side (the style's border and padding included).
const QSize kTableRotationSize(30, 24);
constexpr int kTableRotationPadding = 5;
constexpr int kTableAngles[] = { 0, 90, 180, 270 };
constexpr int kDeferredTableMacro = 1;

/// A value all of `count` items share; none when they differ (or there are none).
template<typename Value, typename Read> std::optional<Value> commonOver(int first, int last, Read&& read)
{
    // Both ends are inclusive, so first > last visits nothing and gives none. Heights 12, 12, 14
    // stop at the third item and give none; 12, 12 give 12.
    std::optional<Value> common;
    for (int i = first; i <= last; ++i) {
        const Value value = read(i);
        if (!common)
            common = value;
        else if (!(*common == value))
            return std::nullopt;
    }
    return common;
}

/// A cell value common to every visited cell; cleared for good at the first that differs.
template<typename Value> struct CommonCellValue
{
    // Empty until the first add. Value may itself be an optional, as for the strokes in showTable;
    // then an empty inner value is a real entry to compare and not the same as "nothing added
    // yet".
    std::optional<Value> value;
    bool differs = false;

    void add(const Value& next)
    {
        // The difference has to stick. For 5, 6, 5 the second value sets differs; if value were
        // merely emptied there, the third would be taken as a new first value and 5 reported as
        // common.
        if (differs)
            return;
        if (!value)
            value = next;
        else if (!(*value == next))
            differs = true;
    }
    std::optional<Value> result() const { return differs ? std::nullopt : value; }
};

/// The one stroke weight or swatch of the four edges of a cell; none when they differ.
template<typename Value, typename Member> std::optional<Value> commonEdge(const model::TableCell& cell, Member member)
{
    // Comparing the other three edges with the top one is enough, since equality to one reference
    // makes all four equal. Weights 1, 1, 1, 2 give none.
    const Value top = cell.top.*member;
    if (cell.bottom.*member == top && cell.left.*member == top && cell.right.*member == top)
        return top;
    return std::nullopt;
}

// Takes zero-based, inclusive indices and writes them one-based: first 2 and last 4 read "Rows
// 3–5", first and last both 2 read "Row 3". The two patterns arrive untranslated, marked with
// QT_TR_NOOP at the caller, and are translated here.
QString rangeText(const char* one, const char* several, int first, int last)
{
    if (first == last)
        return TablePanel::tr(one).arg(first + 1);
    return TablePanel::tr(several).arg(first + 1).arg(last + 1);
}

} // namespace

TablePanel::TablePanel(QObject* parent)
    : PanelBase(QStringLiteral("table"), tr("Table"), QKeySequence(QStringLiteral("Shift+F9")), parent, 2)
{
    setWidget(build());
    wrapInScrollArea();
}

TablePanel::~TablePanel() = default;

// ---- Building ----

QWidget* TablePanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    // The status line and the flyout button sit outside body, so they stay enabled when refresh
    // disables body for want of a table.
    auto* status = new QHBoxLayout;
    status->setSpacing(4);
    statusLabel = makeDimLabel(QString(), root);
    statusLabel->setObjectName(QStringLiteral("tableStatus"));
    status->addWidget(statusLabel, 1);
    status->addWidget(createFlyoutButton(root));
    layout->addLayout(status);

    body = new QWidget(root);
    // This layout must exist before buildGrid runs, because buildGrid appends its grid to the
    // layout it finds on its parent.
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);
    buildGrid(body);
    bodyLayout->addWidget(buildAlignmentRow(body));
    bodyLayout->addStretch(1);
    layout->addWidget(body);
    buildActions();
    return root;
}

// Creates one count field and registers it in countFields, where showTable finds it by its Count.
// Rows and columns start at 1 since the panel does not shrink a table to nothing; header and
// footer rows may be 0.
ValueField* TablePanel::addCountField(
    Count count, const QString& name, const QString& tooltip, double maximum, QWidget* parent)
{
    const double minimum = count == Count::rows || count == Count::columns ? 1 : 0;
    ValueField* field = makeNumberField(name, tooltip, minimum, maximum, 0, QString(), parent);
    // Counts change the table only when the entry or the drag ends: a drag from 8 rows to 3 and
    // back must not delete rows 4 to 8 with their text on the way.
    connect(field, &ValueField::editingStarted, this, [this, field] { editedCountField = field; });
    // The mark is cleared first so that the closing refresh reaches this field too. That refresh
    // also restores the real count when applyCount changed nothing, for instance after the user
    // declined to remove text. The document is checked because applyCount uses it without a test
    // of its own.
    connect(field, &ValueField::editingFinished, this, [this, field, count] {
        editedCountField = nullptr;
        if (document())
            applyCount(count, field->value());
        refresh();
    });
    countFields.append({ count, field });
    return field;
}

// Builds the label and field pairs and connects each to its edit. The parent must already carry a
// box layout, to which the finished grid is added at the end.
void TablePanel::buildGrid(QWidget* parent)
{
    const core::Unit pt = core::Unit::pt;
    PanelGrid grid(parent, kTableLabelWidth);
    grid.addPair(tr("Rows"),
        addCountField(Count::rows, QStringLiteral("tableRows"), tr("Number of rows (added / removed at the end)"),
            kTableMaxRows, parent));
    grid.addPair(tr("Columns"),
        addCountField(Count::columns, QStringLiteral("tableColumns"),
            tr("Number of columns (added / removed at the end)"), kTableMaxColumns, parent));
    grid.addPair(tr("Header"),
        addCountField(Count::headerRows, QStringLiteral("tableHeaderRows"),
            tr("Header rows (repeat at the top of every frame)"), kTableMaxHeaderRows, parent));
    grid.addPair(tr("Footer"),
        addCountField(Count::footerRows, QStringLiteral("tableFooterRows"),
            tr("Footer rows (repeat at the bottom of every frame)"), kTableMaxHeaderRows, parent));

    auto* heightRow = new QWidget(parent);
    heightRow->setToolTip(tr("Height of the selected rows"));
    auto* heightLayout = new QHBoxLayout(heightRow);
    heightLayout->setContentsMargins(0, 0, 0, 0);
    heightLayout->setSpacing(4);
    rowHeightModeCombo = new QComboBox(heightRow);
    rowHeightModeCombo->setObjectName(QStringLiteral("tableRowHeightMode"));
    rowHeightModeCombo->setToolTip(tr("Row height: at least (grows with the text) or exactly"));
    rowHeightModeCombo->setAccessibleName(rowHeightModeCombo->toolTip());
    rowHeightModeCombo->addItem(tr("At Least"), int(model::RowHeightMode::atLeast));
    rowHeightModeCombo->addItem(tr("Exactly"), int(model::RowHeightMode::exactly));
    // QComboBox emits activated only for a choice by the user, so an index set by a refresh never
    // comes back here as an edit.
    connect(rowHeightModeCombo, &QComboBox::activated, this, [this](int index) {
        const auto mode = model::RowHeightMode(rowHeightModeCombo->itemData(index).toInt());
        // Rows are written one at a time so that each keeps its own height: switching rows of 20
        // and 30 points to Exactly leaves them at 20 and 30. One call over the range would need a
        // single height for all.
        applyToTable(tr("Row Height"), [mode](model::Document& doc, const TableTarget& t, const model::Table& table) {
            for (int row = t.row0; row <= t.row1; ++row)
                doc.setRowHeight(t.table, row, 1, mode, table.rows.at(row).height);
        });
        // Puts the combo back to what the document holds, which matters when the edit was turned
        // away and the combo already displays the new choice.
        refresh();
    });
    rowHeightField = makeUnitField(
        QStringLiteral("tableRowHeight"), tr("Height of the selected rows"), pt, 0, kTableMaxLength, heightRow);
    bindLiveTextField(this, rowHeightField, tr("Row Height"), [this](double value) {
        // The counterpart of the mode combo: the new height goes to each selected row together
        // with that row's present mode, so a selection mixing At Least and Exactly stays mixed.
        applyToTable(tr("Row Height"), [value](model::Document& doc, const TableTarget& t, const model::Table& table) {
            for (int row = t.row0; row <= t.row1; ++row)
                doc.setRowHeight(t.table, row, 1, table.rows.at(row).mode, value);
        });
    });
    heightLayout->addWidget(rowHeightModeCombo);
    heightLayout->addWidget(rowHeightField);
    heightLayout->addStretch(1);
    grid.addWide(tr("Row Height"), heightRow);

    columnWidthField = makeUnitField(
        QStringLiteral("tableColumnWidth"), tr("Width of the selected columns"), pt, 1, kTableMaxLength, parent);
    bindLiveTextField(this, columnWidthField, tr("Column Width"), [this](double value) {
        // Unlike a row, a column has no second property to carry over here, so one call covers the
        // range. With col0 = 1 and col1 = 3 it sets three columns starting at index 1.
        applyToTable(tr("Column Width"), [value](model::Document& doc, const TableTarget& t, const model::Table&) {
            doc.setColumnWidth(t.table, t.col0, t.columnCount(), value);
        });
    });
    grid.addPair(tr("Col Width"), columnWidthField);

    auto* linkRow = new QWidget(parent);
    linkRow->setToolTip(tr("Cell insets"));
    auto* linkLayout = new QHBoxLayout(linkRow);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    insetsLinkButton = makePanelToggleButton(
        QStringLiteral("chain"), tr("Make all cell insets the same"), QStringLiteral("tableInsetsLink"), linkRow);
    // The link is a setting of the panel, not of the table: no refresh touches it. It starts on,
    // so an inset entered before it is switched off goes to all four sides.
    insetsLinkButton->setChecked(true);
    linkLayout->addWidget(insetsLinkButton);
    linkLayout->addStretch(1);
    grid.addPair(tr("Insets"), linkRow);

    // The order Top, Bottom, Left, Right is a contract. A row's position becomes the edge number
    // used by applyInset, by the choice of units in refresh and by the insets array in showTable,
    // so reordering the rows means changing those as well.
    const struct
    {
        const char* label;
        const char* name;
        const char* tooltip;
        bool vertical;
    } insets[] = {
        { QT_TR_NOOP("Top"), "tableInsetTop", QT_TR_NOOP("Top cell inset"), true },
        { QT_TR_NOOP("Bottom"), "tableInsetBottom", QT_TR_NOOP("Bottom cell inset"), true },
        { QT_TR_NOOP("Left"), "tableInsetLeft", QT_TR_NOOP("Left cell inset"), false },
        { QT_TR_NOOP("Right"), "tableInsetRight", QT_TR_NOOP("Right cell inset"), false },
    };
    for (const auto& inset : insets) {
        ValueField* field = makeUnitField(
            QString::fromLatin1(inset.name), tr(inset.tooltip), pt, 0, kTableMaxInset, parent);
        // Read before the field is appended, so the four fields get 0 to 3, equal to their index
        // in insetFields.
        const int edge = int(insetFields.size());
        bindLiveTextField(this, field, tr("Cell Insets"), [this, edge](double value) { applyInset(edge, value); });
        insetFields.append(field);
        grid.addPair(tr(inset.label), field);
    }

    // Puts a swatch combo and an existing number field side by side. The combo is returned through
    // the reference to the member pointer, so the row has to be built before swatchChosen of that
    // combo can be connected.
    const auto swatchRow = [&](const QString& rowTooltip, SwatchCombo*& combo, const QString& comboName,
                               const QString& comboTooltip, ValueField* field) {
        auto* row = new QWidget(parent);
        row->setToolTip(rowTooltip);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        combo = new SwatchCombo(row);
        combo->setObjectName(comboName);
        combo->setToolTip(comboTooltip);
        combo->setAccessibleName(comboTooltip);
        // Sizes the combo by the fixed character count below instead of its longest entry, so a
        // long swatch name cannot widen the panel.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kTableSwatchChars);
        // The field was created on the grid's parent; it moves into the row so that it is laid out
        // there and takes part in the row's lifetime.
        field->setParent(row);
        field->setMinimumWidth(kTableSmallFieldWidth);
        rowLayout->addWidget(combo, 1);
        rowLayout->addWidget(field);
        return row;
    };
    fillTintField = makeNumberField(
        QStringLiteral("tableFillTint"), tr("Cell fill tint"), 0, 100, 0, QStringLiteral("%"), parent);
    // Only the tint is filled in here. The fill, alignment and rotation controls likewise each set
    // the one member of CellOptions they stand for.
    bindLiveTextField(this, fillTintField, tr("Cell Fill Tint"), [this](double value) {
        model::CellOptions options;
        options.fillTint = value;
        applyCellOptions(tr("Cell Fill Tint"), options);
    });
    grid.addWide(tr("Fill"),
        swatchRow(tr("Cell fill"), fillCombo, QStringLiteral("tableFill"), tr("Cell fill color"), fillTintField));
    connect(fillCombo, &SwatchCombo::swatchChosen, this, [this](quint64 swatch) {
        model::CellOptions options;
        options.fillSwatch = swatch;
        applyCellOptions(tr("Cell Fill"), options);
        refresh();
    });

    strokeWeightField = makeUnitField(QStringLiteral("tableStrokeWeight"),
        tr("Stroke weight of all edges of the selected cells"), pt, 0, kTableMaxStroke, parent);
    // An absent optional names the stroke property this control does not edit: the weight field
    // passes no swatch, and the swatch combo below passes no weight.
    bindLiveTextField(
        this, strokeWeightField, tr("Cell Stroke"), [this](double value) { applyStroke(value, std::nullopt); });
    grid.addWide(tr("Stroke"),
        swatchRow(tr("Cell strokes (all edges of the selected cells)"), strokeCombo,
            QStringLiteral("tableStrokeSwatch"), tr("Stroke color of all edges of the selected cells"),
            strokeWeightField));
    connect(strokeCombo, &SwatchCombo::swatchChosen, this, [this](quint64 swatch) {
        applyStroke(std::nullopt, swatch);
        refresh();
    });

    // The cast yields null for any layout that is not a box layout, and the result is used
    // unchecked; build meets this by giving body a QVBoxLayout first.
    qobject_cast<QBoxLayout*>(parent->layout())->addLayout(grid.layout());
}

// Builds the alignment and rotation toggles. Within each set, which button is down follows from
// the document: showTable compares every button's stored value with the common cell value, so a
// mixed selection leaves all of them up.
QWidget* TablePanel::buildAlignmentRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const struct
    {
        const char* icon;
        const char* tooltip;
        const char* name;
        model::CellVerticalAlign align;
    } alignments[] = {
        { "align-top", QT_TR_NOOP("Align cell text to the top"), "tableAlignTop", model::CellVerticalAlign::top },
        { "align-center-v", QT_TR_NOOP("Center cell text vertically"), "tableAlignCenter",
            model::CellVerticalAlign::center },
        { "align-bottom", QT_TR_NOOP("Align cell text to the bottom"), "tableAlignBottom",
            model::CellVerticalAlign::bottom },
        { "distribute-v", QT_TR_NOOP("Justify cell text vertically"), "tableAlignJustify",
            model::CellVerticalAlign::justify },
    };
    for (const auto& entry : alignments) {
        QToolButton* button = makePanelToggleButton(
            QString::fromLatin1(entry.icon), tr(entry.tooltip), QString::fromLatin1(entry.name), row);
        const model::CellVerticalAlign align = entry.align;
        connect(button, &QToolButton::clicked, this, [this, align] {
            model::CellOptions options;
            options.verticalAlign = align;
            applyCellOptions(tr("Cell Alignment"), options);
            // A click on the toggle that is already down releases it although the cell value stays
            // the same; the refresh presses it again. The rotation toggles rely on the same step.
            refresh();
        });
        alignmentButtons.append({ button, int(align) });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    for (const int angle : kTableAngles) {
        QToolButton* button = makeTextToggleButton(QStringLiteral("%1\u00B0").arg(angle),
            tr("Rotate cell text %1\u00B0").arg(angle), QStringLiteral("tableRotate%1").arg(angle), row);
        // Every button is measured with the widest label, so all four come out equally wide. A
        // text width of 24 gives max(30, 24 + 2 * 5) = 34 pixels, a width of 18 gives the minimum
        // of 30.
        const int textWidth = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("270\u00B0"));
        button->setFixedSize(
            std::max(kTableRotationSize.width(), textWidth + 2 * kTableRotationPadding), kTableRotationSize.height());
        connect(button, &QToolButton::clicked, this, [this, angle] {
            model::CellOptions options;
            options.rotation = angle;
            applyCellOptions(tr("Cell Rotation"), options);
            refresh();
        });
        rotationButtons.append({ button, angle });
        layout->addWidget(button);
    }
    return row;
}

// ---- Edits ----

void TablePanel::documentChanged(const model::ChangeSet&)
{
    // An edit of many calls in a live drag announces each: the panel shows the end once.
    if (tableEditDepth > 0) {
        // Only remembers that something changed; applyToTable does the one refresh when its
        // outermost call ends.
        refreshWaiting = true;
        return;
    }
    refresh();
}

// The common path of the panel's edits. It reads the selection anew each time and does nothing
// without a document or a targeted table, so callers need not check. The edit receives the table
// as it was before the first change, which lets it loop over old values while it writes new ones.
void TablePanel::applyToTable(const QString& label, const TableEdit& edit)
{
    model::Document* doc = document();
    if (!doc)
        return;
    const auto data = doc->data();
    const TableTarget target = tableTargetOf(*data, selection());
    const model::Table* table = target.hasTable() ? data->table(target.table) : nullptr;
    if (!table)
        return;
    // A read-only document gets the hint and no edit. The refresh then returns the controls to the
    // stored values, since the one just used already shows what the user asked for.
    if (doc->isReadOnly()) {
        showReadOnlyHint();
        refresh();
        return;
    }
    // Inside a macro that is already open the edit joins it, and closing it is left to whoever
    // opened it. Only a macro begun here is ended here.
    const bool opens = !doc->isInMacro();
    // A counter and not a flag, so a nested edit cannot end the gathering early. It rises before
    // beginMacro and falls after endMacro, so a change announced by either of them is held back as
    // well.
    ++tableEditDepth;
    if (opens)
        doc->beginMacro(label, kDeferredTableMacro);
    edit(*doc, target, *table);
    if (opens)
        doc->endMacro();
    --tableEditDepth;
    // Without an announced change no refresh happens here, which is why handlers that must reset
    // their control call refresh themselves.
    if (tableEditDepth == 0 && refreshWaiting) {
        refreshWaiting = false;
        refresh();
    }
}

// For edits whose options vary from cell to cell. The complete list is computed from the old table
// before the first setCellOptions call, and all its entries fall into the one macro opened by
// applyToTable.
void TablePanel::applyCellEdits(
    const QString& label, const std::function<QList<CellEdit>(const TableTarget&, const model::Table&)>& edits)
{
    applyToTable(label, [&edits](model::Document& doc, const TableTarget& t, const model::Table& table) {
        for (const CellEdit& edit : edits(t, table))
            doc.setCellOptions(t.table, edit.row0, edit.col0, edit.row1, edit.col1, edit.options);
    });
}

// For options that are the same throughout the selection: one call covers the whole rectangle from
// row0, col0 to row1, col1, both ends included.
void TablePanel::applyCellOptions(const QString& label, const model::CellOptions& options)
{
    applyToTable(label, [&options](model::Document& doc, const TableTarget& t, const model::Table&) {
        doc.setCellOptions(t.table, t.row0, t.col0, t.row1, t.col1, options);
    });
}

void TablePanel::applyInset(int edge, double value)
{
    // When linked, the edge does not matter: entering 4 in any field writes 4, 4, 4, 4 to the
    // selected cells. Otherwise edits are worked out from the table, as CellOptions takes the four
    // insets together and the cells may differ in the other three.
    if (insetsLinkButton->isChecked()) {
        model::CellOptions options;
        options.insets = core::Sides { value, value, value, value };
        applyCellOptions(tr("Cell Insets"), options);
        return;
    }
    applyCellEdits(tr("Cell Insets"), [edge, value](const TableTarget& t, const model::Table& table) {
        return cellInsetEdits(table, t, edge, value);
    });
}

void TablePanel::applyStroke(const std::optional<double>& weight, const std::optional<quint64>& swatch)
{
    applyCellEdits(tr("Cell Stroke"), [weight, swatch](const TableTarget& t, const model::Table& table) {
        return cellStrokeEdits(table, t, weight, swatch);
    });
}

// Turns a count into insertions or deletions at the end of the table, or into a header or footer
// option. The question about lost text comes before applyToTable, so no macro is open and no
// refresh is held back while the user decides.
void TablePanel::applyCount(Count count, double value)
{
    const int wanted = int(std::lround(value));
    const bool lines = count == Count::rows || count == Count::columns;
    if (lines) {
        const auto data = documentData();
        const TableTarget target = data ? tableTargetOf(*data, selection()) : TableTarget {};
        const model::Table* table = target.hasTable() ? data->table(target.table) : nullptr;
        if (!table)
            return;
        const bool columns = count == Count::columns;
        const int current = int(columns ? table->columnWidths.size() : table->rows.size());
        // The cheap tests come first and the search for text last. A read-only document skips the
        // question because applyToTable will refuse the edit with its hint anyway.
        const bool removesText = wanted > 0 && wanted < current && !document()->isReadOnly()
            && tableLinesHoldText(*data, *table, columns, wanted, current - wanted);
        if (removesText && !confirmRemovingText(count, wanted, current - wanted))
            return;
    }
    // Starts from the table applyToTable passes in, so the count is taken again after the
    // question. From 8 rows, 10 inserts 2 at index 8, and 3 deletes 5 from index 3, which are rows
    // 4 to 8. An equal count makes no call, and 0 never deletes.
    const auto resize = [count, wanted](model::Document& doc, const TableTarget& t, const model::Table& table) {
        const bool columns = count == Count::columns;
        const int current = int(columns ? table.columnWidths.size() : table.rows.size());
        if (wanted > current && columns)
            doc.insertColumns(t.table, current, wanted - current);
        else if (wanted > current)
            doc.insertRows(t.table, current, wanted - current);
        else if (wanted > 0 && wanted < current && columns)
            doc.deleteColumns(t.table, wanted, current - wanted);
        else if (wanted > 0 && wanted < current)
            doc.deleteRows(t.table, wanted, current - wanted);
    };
    if (lines) {
        applyToTable(count == Count::columns ? tr("Table Columns") : tr("Table Rows"), resize);
        return;
    }
    const bool header = count == Count::headerRows;
    // The pointer to member lets one lambda serve both options; only the chosen one is assigned,
    // the other stays unset.
    const auto member = header ? &model::TableOptions::headerRows : &model::TableOptions::footerRows;
    applyToTable(header ? tr("Header Rows") : tr("Footer Rows"),
        [member, wanted](model::Document& doc, const TableTarget& t, const model::Table&) {
            model::TableOptions options;
            options.*member = wanted;
            doc.setTableOptions(t.table, options);
        });
}

// Returns true only if the user chose to remove. The argument first is the zero-based index of the
// first line to go: first 3 and removed 5 give last 7, and the text reads "Rows 4 to 8".
bool TablePanel::confirmRemovingText(Count count, int first, int removed)
{
    // Without anyone to ask, text is never thrown away.
    ShellServices* services = context().services;
    if (!services)
        return false;
    const bool columns = count == Count::columns;
    const int last = first + removed - 1;
    MessageRequest request;
    request.objectName
        = columns ? QStringLiteral("removeTableColumnsWithText") : QStringLiteral("removeTableRowsWithText");
    request.title = columns ? tr("Table Columns") : tr("Table Rows");
    if (columns) {
        request.text = removed == 1
            ? tr("Column %1 holds text. Remove it with its text?").arg(first + 1)
            : tr("Columns %1 to %2 hold text. Remove them with their text?").arg(first + 1).arg(last + 1);
    } else {
        request.text = removed == 1
            ? tr("Row %1 holds text. Remove it with its text?").arg(first + 1)
            : tr("Rows %1 to %2 hold text. Remove them with their text?").arg(first + 1).arg(last + 1);
    }
    request.buttons = { tr("Remove"), tr("Cancel") };
    // Both the default and the escape button are index 1, Cancel, so pressing Enter or Esc keeps
    // the text. Removal is index 0, the value compared with the answer below; reordering the
    // buttons would change all three.
    request.defaultButton = 1;
    request.escapeButton = 1;
    request.icon = QMessageBox::Warning;
    return services->ask(request) == 0;
}

// ---- Refresh ----

void TablePanel::documentBound()
{
    // Forgets which document the swatch lists came from, so the next refresh with a document fills
    // them again.
    swatchesDocument = nullptr;
    if (services::OpenDocument* open = boundDocument()) {
        // A new color engine alters neither the document nor its swatch revision, so the test in
        // refillSwatches would not notice it. Clearing the pointer forces the refill. The
        // connection is kept with the document's connections.
        documentConnections().append(connect(open, &services::OpenDocument::colorEngineChanged, this, [this] {
            swatchesDocument = nullptr;
            refresh();
        }));
    }
}

// Brings the whole panel in line with the current snapshot and selection. Either may be missing;
// the table pointer is then null, body is disabled and the fields are emptied.
void TablePanel::refresh()
{
    const auto data = documentData();
    const TableTarget target = data ? tableTargetOf(*data, selection()) : TableTarget {};
    const model::Table* table = data && target.hasTable() ? data->table(target.table) : nullptr;
    body->setEnabled(table != nullptr);
    updateActions(data.get(), target);
    rowHeightField->setUnitKind(verticalUnit());
    columnWidthField->setUnitKind(horizontalUnit());
    // Indices 0 and 1 are Top and Bottom and follow the vertical unit, 2 and 3 are Left and Right
    // and follow the horizontal one.
    for (int edge = 0; edge < insetFields.size(); ++edge)
        insetFields[edge]->setUnitKind(edge < 2 ? verticalUnit() : horizontalUnit());
    strokeWeightField->setUnitKind(strokeUnit());
    // The lists are filled before showTable, which selects entries in them.
    if (data)
        refillSwatches(data);
    if (table)
        showTable(*table, target);
    else
        showNoTable();
}

// Refills both combos only when the document or its swatch revision has changed, so the many
// refreshes caused by other edits leave the lists alone. The snapshot must not be null.
void TablePanel::refillSwatches(const std::shared_ptr<const model::DocumentData>& snapshot)
{
    if (swatchesDocument == document() && swatchesRevision == snapshot->swatchRevision)
        return;
    swatchesDocument = document();
    swatchesRevision = snapshot->swatchRevision;
    const auto engine = colorEngine();
    fillCombo->setSwatches(snapshot, engine, false, true);
    strokeCombo->setSwatches(snapshot, engine, false, true);
}

void TablePanel::showTable(const model::Table& table, const TableTarget& t)
{
    // With rows 1 to 3 and column 0 targeted, the line reads "Rows 2–4, Column 1".
    statusLabel->setText(tr("%1, %2").arg(
        rangeText(QT_TR_NOOP("Row %1"), QT_TR_NOOP("Rows %1\u2013%2"), t.row0, t.row1),
        rangeText(QT_TR_NOOP("Column %1"), QT_TR_NOOP("Columns %1\u2013%2"), t.col0, t.col1)));
    for (const auto& [count, field] : std::as_const(countFields)) {
        // A refresh can arrive while a count is being typed or dragged; writing the old count now
        // would undo the entry.
        if (field == editedCountField)
            continue;
        switch (count) {
        case Count::rows: field->setValue(double(table.rows.size())); break;
        case Count::columns: field->setValue(double(table.columnWidths.size())); break;
        case Count::headerRows: field->setValue(table.headerRows); break;
        case Count::footerRows: field->setValue(table.footerRows); break;
        }
    }

    const auto mode
        = commonOver<model::RowHeightMode>(t.row0, t.row1, [&](int row) { return table.rows.at(row).mode; });
    {
        const QSignalBlocker blocker(rowHeightModeCombo);
        // Index -1 leaves the combo blank, which stands for rows of different modes.
        rowHeightModeCombo->setCurrentIndex(mode ? rowHeightModeCombo->findData(int(*mode)) : -1);
    }
    rowHeightField->setOptionalValue(
        commonOver<double>(t.row0, t.row1, [&](int row) { return table.rows.at(row).height; }));
    columnWidthField->setOptionalValue(
        commonOver<double>(t.col0, t.col1, [&](int column) { return table.columnWidths.at(column); }));

    CommonCellValue<model::CellVerticalAlign> align;
    CommonCellValue<int> rotation;
    // Indexed like insetFields: top, bottom, left, right.
    CommonCellValue<double> insets[4];
    CommonCellValue<core::Id> fill;
    CommonCellValue<double> tint;
    // Two levels of "none": the inner one means the edges of a single cell differ, the outer one
    // that the cells differ or none was visited. A cell with weight 1 all round beside one with
    // mixed edges compares 1 with empty and counts as different.
    CommonCellValue<std::optional<double>> strokeWeight;
    CommonCellValue<std::optional<core::Id>> strokeSwatch;
    forEachUncoveredCell(table, t, [&](int, int, const model::TableCell& cell) {
        align.add(cell.verticalAlign);
        rotation.add(cell.rotation);
        insets[0].add(cell.insets.top);
        insets[1].add(cell.insets.bottom);
        insets[2].add(cell.insets.left);
        insets[3].add(cell.insets.right);
        fill.add(cell.fillSwatch);
        tint.add(cell.fillTint);
        strokeWeight.add(commonEdge<double>(cell, &model::BorderLine::weight));
        strokeSwatch.add(commonEdge<core::Id>(cell, &model::BorderLine::swatch));
    });
    for (const auto& [button, value] : std::as_const(alignmentButtons))
        button->setChecked(align.result() && int(*align.result()) == value);
    for (const auto& [button, angle] : std::as_const(rotationButtons))
        button->setChecked(rotation.result() && *rotation.result() == angle);
    for (int edge = 0; edge < insetFields.size(); ++edge)
        insetFields[edge]->setOptionalValue(insets[edge].result());
    fillCombo->setCurrentSwatch(fill.result().value_or(core::kNoId));
    fillTintField->setOptionalValue(tint.result());
    // Folds both levels into one, so the field is blank whether the difference lies within a cell
    // or between cells. The stroke swatch below takes one more step, since its combo expects an id
    // and gets kNoId in either case.
    strokeWeightField->setOptionalValue(strokeWeight.result().value_or(std::nullopt));
    strokeCombo->setCurrentSwatch(strokeSwatch.result().value_or(std::nullopt).value_or(core::kNoId));
}

// Blanks every field instead of leaving the values of the last table in the disabled controls. The
// count field in use is passed over here as well; its own editingFinished refreshes it.
void TablePanel::showNoTable()
{
    statusLabel->setText(tr("No table cells selected"));
    for (const auto& entry : std::as_const(countFields)) {
        if (entry.second != editedCountField)
            entry.second->setOptionalValue(std::nullopt);
    }
    for (ValueField* field : { rowHeightField, columnWidthField, fillTintField, strokeWeightField })
        field->setOptionalValue(std::nullopt);
    for (ValueField* field : std::as_const(insetFields))
        field->setOptionalValue(std::nullopt);
    {
        const QSignalBlocker blocker(rowHeightModeCombo);
        rowHeightModeCombo->setCurrentIndex(-1);
    }
    fillCombo->setCurrentSwatch(core::kNoId);
    strokeCombo->setCurrentSwatch(core::kNoId);
    for (const auto& entry : std::as_const(alignmentButtons))
        entry.first->setChecked(false);
    for (const auto& entry : std::as_const(rotationButtons))
        entry.first->setChecked(false);
}

} // namespace qv::ui
