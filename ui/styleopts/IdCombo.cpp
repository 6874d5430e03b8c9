#include "ui/styleopts/IdCombo.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/widgets/controls/ComboItems.h"

namespace qv::ui::styleopts {

IdCombo::IdCombo(const IdItems& items, QWidget* parent)
    : QComboBox(parent)
{
    for (const auto& [text, id] : items)
        addItem(text, QVariant(qulonglong(id)));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { announce(onChanged); });
}

core::Id IdCombo::value() const
{
    return comboCurrentId(this);
}

void IdCombo::setValue(core::Id id)
{
    const ChangeHandlerAside aside(onChanged);
    selectComboId(this, id);
}

} // namespace qv::ui::styleopts
