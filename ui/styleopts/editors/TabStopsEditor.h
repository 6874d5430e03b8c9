#pragma once

// A paragraph's tab stops: a list sorted by position, fields for one stop, Add and Remove.

#include "core/TabStop.h"
#include "core/Units.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::ui {
class LengthEdit;
}

namespace qv::ui::styleopts {

struct FormContext;

/// Edits a list of tab stops whole: the list "tabStops" (position in the context's unit,
/// alignment, align-on character, leader), the entry fields "tabPosition", "tabAlign",
/// "tabAlignOn", "tabLeader" and the buttons "tabAdd" and "tabRemove". Adding a stop replaces
/// every stop less than kSamePosition away; the list stays sorted by position, stops of equal
/// position in the order they came. `onChanged` is called after Add and Remove only; choosing a
/// row fills the entry fields. Compound editor contract. GUI thread only.
class TabStopsEditor : public QWidget
{
    Q_OBJECT

public:
    /// Stops nearer than this, in points, are one stop for Add.
    static constexpr double kSamePosition = 0.01;
    /// Largest position the entry field takes, in points.
    static constexpr double kMaxPosition = 14400;

    explicit TabStopsEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The stops, sorted by position.
    QList<core::TabStop> value() const { return m_stops; }
    /// Shows `stops` sorted by position, each kept as given (none merged).
    void setValue(const QList<core::TabStop>& stops);
    /// Called after a stop was added or removed; set by the owner.
    std::function<void()> onChanged;

private:
    /// Adds `stop` in place of the stops at its position and announces the change.
    void addStop(const core::TabStop& stop);
    void addClicked();
    void removeClicked();
    void currentRowChanged(QTreeWidgetItem* current);
    void rebuildList();

    LengthEdit* m_position = nullptr;
    QComboBox* m_align = nullptr;
    QLineEdit* m_alignOn = nullptr;
    QLineEdit* m_leader = nullptr;
    core::Unit m_unit = core::Unit::pt;
    QList<core::TabStop> m_stops;
    QTreeWidget* m_list = nullptr;
};

} // namespace qv::ui::styleopts
