#pragma once

// Combo boxes whose items carry a value: an integer for a choice of an enumeration, an id for a
// record of the document (a style, a swatch).

#include "core/Id.h"

#include <QString>

class QComboBox;

namespace qv::ui {

/// Appends an item showing `text` whose user data is `value` (a 64-bit integer).
void addComboItem(QComboBox* box, const QString& text, int value);
/// The current item's integer value; `fallback` when nothing is current or the item has no value.
int comboValue(const QComboBox* box, int fallback);
/// Makes current the first item whose value is `value`; nothing changes when no item has it.
void setComboValue(QComboBox* box, int value);

/// Makes current the first item whose id (user data, unsigned 64-bit) is `id`; when no item has
/// it, appends an item "(missing)" carrying `id` and makes that current, so that a record the
/// list does not offer keeps its id. A later call with the same id finds the appended item.
void selectComboId(QComboBox* box, core::Id id);
/// The current item's id; 0 when nothing is current or the item carries no id.
core::Id comboCurrentId(const QComboBox* box);

} // namespace qv::ui
