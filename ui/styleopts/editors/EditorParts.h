#pragma once

// Widgets and entry lists the compound editors and the object pages share.

#include "core/Units.h"
#include "model/PropertyValues.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QWidget;

namespace qv::ui {
class LengthEdit;
}

namespace qv::ui::styleopts {

/// A percent field: range `min` to `max`, 1 decimal, suffix " %"; Qt's step and first value.
QDoubleSpinBox* percentSpin(double min, double max, QWidget* parent);
/// The 16 blend modes in the enumeration's order with their translated names, built anew.
QList<std::pair<QString, model::BlendMode>> blendModeItems();

/// The child widgets of an editor, each named and wired to the editor's edit handler.
namespace parts {

/// A length field of `owner` named `name`, in `unit`, within `min` to `max` points.
LengthEdit* length(QWidget* owner, const char* name, core::Unit unit, double min, double max,
    const std::function<void()>& edited);
/// A length field with the field's own range.
LengthEdit* length(QWidget* owner, const char* name, core::Unit unit, const std::function<void()>& edited);
/// A percent field (0 to 100).
QDoubleSpinBox* percent(QWidget* owner, const char* name, const std::function<void()>& edited);
/// A check box showing `text` (untranslated).
QCheckBox* check(QWidget* owner, const char* name, const char* text, const std::function<void()>& edited);
/// A combo of an enumeration: the (untranslated) names in order, item data 0, 1, 2 ...
QComboBox* enumCombo(QWidget* owner, const char* name, std::initializer_list<const char*> names,
    const std::function<void()>& edited);

} // namespace parts

} // namespace qv::ui::styleopts
