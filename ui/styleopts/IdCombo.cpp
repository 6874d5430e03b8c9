/*
 * Fills a combo box with (text, id) rows and passes its index changes on to `onChanged`, while
 * `setValue` selects a row with that handler set aside.
 */
#include "ui/styleopts/IdCombo.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/widgets/controls/ComboItems.h"

#include <QStandardItemModel>

namespace qv::ui::styleopts {

IdCombo::IdCombo(const IdItems& items, QWidget* parent)
    : QComboBox(parent)
{
    // All rows in one insertion: a style list of hundreds costs one model update, not hundreds.
    QList<QStandardItem*> rows;
    rows.reserve(items.size());
    for (const auto& [text, id] : items) {
        auto* row = new QStandardItem(text);
        row->setData(QVariant(qulonglong(id)), Qt::UserRole);
        rows.append(row);
    }
    if (auto* list = qobject_cast<QStandardItemModel*>(model()))
        list->invisibleRootItem()->appendRows(rows);
    else
        qDeleteAll(rows);
    // Connected after the rows are in, so the selection of the first row that their insertion
    // causes does not reach this slot.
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
