#pragma once

// What the Pages panel's dialogs share: the form, the page position row, the master combo, the
// count field, and page lists written as text that reads back as the same pages.

#include "core/Id.h"

#include <QList>
#include <QString>

class QComboBox;
class QDialog;
class QFormLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

class ValueField;

/// A form added to `layout`: spacing 8 across and 6 down, labels right-aligned and centred.
QFormLayout* addPanelFormLayout(QVBoxLayout* layout);

/// A page position row: where pages go, and the page field for "After Page" and "Before Page".
struct PagePositionRow
{
    QComboBox* combo = nullptr;
    QLineEdit* field = nullptr;
};
/// Adds the row `label` to `form`: the combo `comboName` ("After Page", "Before Page", "At Start
/// of Document", "At End of Document") and the page field `fieldName` holding `pageText`, enabled
/// only for the first two.
PagePositionRow addPagePositionRow(QDialog* dialog, QFormLayout* form, const QString& label, const QString& comboName,
    const QString& fieldName, const QString& pageText);
/// The insertion index the row names: 0 at the start, the page count at the end, else the lowest
/// page of the field's list (plus 1 after it); -1 with the parser's message in `error`.
int readPagePosition(const PagePositionRow& row, const model::DocumentData& data, QString* error);

/// Fills `combo` with "[None]" (data 0) and every master (its id as data), leaving out `exclude`
/// and the masters based on it; selects `current`, else "[None]".
void fillMasterCombo(QComboBox* combo, const model::DocumentData& data, core::Id current, core::Id exclude);
/// The master id of the selected item.
core::Id comboMasterId(const QComboBox* combo);

/// A whole-number field of `min` to `max` showing `value`, at least 80 pixels wide.
ValueField* makeCountField(QWidget* parent, const QString& objectName, int min, int max, int value);

/// The pages at `pageIndexes` as a list such as "1-4, 7": runs joined with "-", items with ", ".
/// Labels are written when every label reads back as its own page (all differ ignoring case,
/// none holds "-" or ",", starts with "+" or has blanks around it); otherwise positions ("+1-+4").
QString pageRangeText(const model::DocumentData& data, QList<int> pageIndexes);

} // namespace qv::ui
