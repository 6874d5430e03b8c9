#pragma once

// The Table panel: rows, columns, header and footer rows, row heights, column widths, cell
// insets, fill, strokes, alignment and rotation of the table cells at the selection, and the
// table commands of its menu and the main menu "Table".

#include "core/Id.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/targets/TableTarget.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace qv::model {
class Document;
class DocumentData;
struct Table;
} // namespace qv::model

namespace qv::ui {

class SwatchCombo;
class ValueField;

/// The docked panel "table" (Shift+F9): shows what the targeted cells share and edits them, one
/// undo step per edit. The row and column counts change the table only when an entry or a drag
/// is committed, and ask before rows or columns holding text go.
class TablePanel : public PanelBase
{
    Q_OBJECT

public:
    /// An edit of the target: the document, the target and the table as the edit found it.
    using TableEdit = std::function<void(model::Document&, const TableTarget&, const model::Table&)>;

    /// A panel child of `parent` (the main window).
    explicit TablePanel(QObject* parent = nullptr);
    ~TablePanel() override;

protected:
    void documentBound() override;
    void refresh() override;
    void documentChanged(const model::ChangeSet& change) override;

private:
    /// A count field: the table's rows or columns, or its header or footer rows.
    enum class Count { rows, columns, headerRows, footerRows };

    QWidget* build();
    void buildGrid(QWidget* parent);
    QWidget* buildAlignmentRow(QWidget* parent);
    void buildActions();
    ValueField* addCountField(
        Count count, const QString& name, const QString& tooltip, double maximum, QWidget* parent);
    /// Runs `edit` on the current target as one undo step named `label`; the panel refreshes once
    /// after it, however many document calls it made.
    void applyToTable(const QString& label, const TableEdit& edit);
    /// Runs a list of cell calls as one edit.
    void applyCellEdits(
        const QString& label, const std::function<QList<CellEdit>(const TableTarget&, const model::Table&)>& edits);
    /// Sets `options` over the whole target as one edit.
    void applyCellOptions(const QString& label, const model::CellOptions& options);
    void applyInset(int edge, double value);
    void applyStroke(const std::optional<double>& weight, const std::optional<quint64>& swatch);
    /// A committed count: rows and columns are added or removed at the end, after asking when
    /// those removed hold text.
    void applyCount(Count count, double value);
    bool confirmRemovingText(Count count, int first, int removed);

    QAction* addTableAction(const QString& key, const QString& text, std::function<void()> handler);
    /// An action handler that runs `edit` as one step named `label`, then refreshes.
    std::function<void()> tableActionHandler(const QString& label, TableEdit edit);
    void selectTable();
    void convertTextToTable();
    void updateActions(const model::DocumentData* snapshot, const TableTarget& target);

    void showTable(const model::Table& table, const TableTarget& target);
    void showNoTable();
    void refillSwatches(const std::shared_ptr<const model::DocumentData>& snapshot);

    QWidget* body = nullptr;
    QLabel* statusLabel = nullptr;
    QList<std::pair<Count, ValueField*>> countFields;
    QComboBox* rowHeightModeCombo = nullptr;
    ValueField* rowHeightField = nullptr;
    ValueField* columnWidthField = nullptr;
    QList<ValueField*> insetFields; ///< top, bottom, left, right
    QToolButton* insetsLinkButton = nullptr;
    SwatchCombo* fillCombo = nullptr;
    ValueField* fillTintField = nullptr;
    SwatchCombo* strokeCombo = nullptr;
    ValueField* strokeWeightField = nullptr;
    QList<std::pair<QToolButton*, int>> alignmentButtons;
    QList<std::pair<QToolButton*, int>> rotationButtons;
    QHash<QString, QAction*> actions;
    /// The document and swatch revision the swatch combos were last filled from.
    QPointer<model::Document> swatchesDocument;
    quint64 swatchesRevision = 0;
    /// The count field being dragged or typed into: refreshes leave its value alone.
    QPointer<ValueField> editedCountField;
    /// Inside `applyToTable`: document changes wait for the one refresh after it.
    int tableEditDepth = 0;
    bool refreshWaiting = false;
};

} // namespace qv::ui
