#pragma once

// A column count and the gutter between the columns.

#include "core/Units.h"
#include "model/DocumentSettings.h"

#include <QWidget>

class QSpinBox;

namespace qv::ui {

class LengthEdit;

/// The editor of a page's column grid: "Number:" (prefix + "Count", 1 to 40) and "Gutter:"
/// (prefix + "Gutter", 0 to 1440 pt). `changed` tells of every change of either. GUI thread only.
class ColumnsEditor : public QWidget
{
    Q_OBJECT

public:
    /// Most columns the editor offers.
    static constexpr int kMaxColumns = 40;
    /// Widest gutter, in points (20 in).
    static constexpr double kMaxGutter = 1440;

    /// The editor with the gutter in `unit`, its widgets named after `prefix`.
    ColumnsEditor(const QString& prefix, core::Unit unit, QWidget* parent = nullptr);
    ~ColumnsEditor() override;

    /// The count and the gutter in points.
    model::Columns value() const;
    /// Shows `columns` without announcing it.
    void setValue(const model::Columns& columns);

Q_SIGNALS:
    /// The count or the gutter changed.
    void changed();

private:
    QSpinBox* m_count = nullptr;
    LengthEdit* m_gutter = nullptr;
};

} // namespace qv::ui
