#pragma once

// The frame every small canvas dialog shares: named and titled over the view's window, a form in
// a column above OK and Cancel, and length fields in the user's units.

#include "core/Units.h"

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QVBoxLayout;

namespace qv::ui {

class CanvasValueField;
class CanvasView;

/// The unit of the user's horizontal (or vertical) lengths; points before the view has preferences.
core::Unit canvasAxisUnit(const CanvasView* view, bool horizontal);

/// A canvas dialog: its object name and title set, a form at the top of its column. Subclasses
/// add rows and further widgets, then `finish` adds the buttons. GUI thread only.
class CanvasFormDialog : public QDialog
{
public:
    /// A dialog over `view`'s window (none without a view).
    CanvasFormDialog(CanvasView* view, const char* objectName, const QString& title);

    /// The form the rows go in.
    QFormLayout* form() const { return m_form; }
    /// The column under the form (check boxes, notes), above the buttons.
    QVBoxLayout* column() const { return m_column; }
    /// Adds OK and Cancel under the column; their box.
    QDialogButtonBox* finish();

protected:
    /// The view's horizontal (or vertical) unit.
    core::Unit axisUnit(bool horizontal) const { return canvasAxisUnit(view, horizontal); }
    /// A length field in the horizontal (or vertical) unit of the preferences, showing `points`.
    CanvasValueField* lengthField(const char* objectName, bool horizontal, double points);

    CanvasView* view;

private:
    QVBoxLayout* m_column;
    QFormLayout* m_form;
};

} // namespace qv::ui
