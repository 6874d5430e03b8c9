#pragma once

// The label-and-field grid of the text panels and the builders of its fields.

#include "core/Units.h"

#include <QString>

#include <functional>

class QGridLayout;
class QToolButton;
class QWidget;

namespace qv::ui {

class PanelBase;
class ValueField;

/// Lays short label and field pairs out two to a row (label, field, label, field), the fields
/// stretching; the caller adds `layout()` to its own layout. Kept only while building.
class PanelGrid
{
public:
    /// Labels are children of `parent`, `labelWidth` pixels wide when above 0.
    PanelGrid(QWidget* parent, int labelWidth);

    /// One pair in the next half row; `trailing` (may be null) sits right of the field.
    void addPair(const QString& label, QWidget* field, QWidget* trailing = nullptr);
    /// A label and a field spanning the rest of a row of their own.
    void addWide(const QString& label, QWidget* field);
    /// The grid, made without a parent.
    QGridLayout* layout() const { return m_grid; }

private:
    QWidget* label(const QString& text, const QWidget* field) const;
    void nextRow();

    QWidget* m_parent = nullptr;
    QGridLayout* m_grid = nullptr;
    int m_labelWidth = 0;
    int m_row = 0;
    int m_column = 0;
};

/// A length field in `unit` with that name, tool tip (also the accessible name) and range.
ValueField* makeUnitField(const QString& objectName, const QString& tooltip, core::Unit unit, double min,
    double max, QWidget* parent);
/// A number field with that name, tool tip, range, decimals (0..9) and suffix (when not empty).
ValueField* makeNumberField(const QString& objectName, const QString& tooltip, double min, double max,
    int decimals, const QString& suffix, QWidget* parent);
/// Wires a text panel's value field for live editing: a drag or typed entry is one undo step
/// named `label` on `panel`'s document, every value in it runs `apply` while a document is bound.
void bindLiveTextField(PanelBase* panel, ValueField* field, const QString& label, std::function<void(double)> apply);
/// A checkable auto-raise text button of 26 x 24 pixels in the UI font ("T", "Tr" …).
QToolButton* makeTextToggleButton(
    const QString& text, const QString& tooltip, const QString& objectName, QWidget* parent);

} // namespace qv::ui
