#pragma once

// The combo box of a swatch or style id.

#include "ui/styleopts/IdItems.h"

#include <QComboBox>

#include <functional>

namespace qv::ui::styleopts {

/// A combo box over (text, id) items, the id as each item's data; an id it does not list is shown
/// as "(missing)" and read back unchanged (`qv::ui::selectComboId`). Follows the compound editor
/// contract: every change of the current item, by the user or the program, calls `onChanged`.
class IdCombo : public QComboBox
{
    Q_OBJECT

public:
    /// One item per pair, in order; the first is current.
    explicit IdCombo(const IdItems& items, QWidget* parent = nullptr);

    /// The current id; 0 when nothing is current.
    core::Id value() const;
    /// Shows `id`, appending "(missing)" for one the list lacks. Announces nothing.
    void setValue(core::Id id);

    /// Called on every change of the current item; set by the owner.
    std::function<void()> onChanged;
};

} // namespace qv::ui::styleopts
