/*
 * Fills and reads combo boxes through the user data of their items, so callers work with values
 * and ids instead of row numbers. Integers are stored as signed 64-bit data and ids as unsigned.
 */
#include "ui/widgets/controls/ComboItems.h"

#include <QComboBox>
#include <QCoreApplication>

namespace qv::ui {

void addComboItem(QComboBox* box, const QString& text, int value)
{
    box->addItem(text, QVariant(qint64(value)));
}

int comboValue(const QComboBox* box, int fallback)
{
    const QVariant data = box->currentData();
    return data.isValid() ? int(data.toLongLong()) : fallback;
}

void setComboValue(QComboBox* box, int value)
{
    // Searches with the same `qint64` type that `addComboItem` stores, since the match is an exact
    // one.
    const int index = box->findData(QVariant(qint64(value)), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void selectComboId(QComboBox* box, core::Id id)
{
    // Compared as ids, whatever integer type an item's data was stored with.
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        // Data that is not valid would convert to 0 and pass for id 0, so it is ruled out first.
        if (data.isValid() && data.toULongLong() == id) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->addItem(QCoreApplication::translate("qv::ui::StyleOptions", "(missing)"), QVariant(qulonglong(id)));
    box->setCurrentIndex(box->count() - 1);
}

core::Id comboCurrentId(const QComboBox* box)
{
    const QVariant data = box->currentData();
    return data.isValid() ? core::Id(data.toULongLong()) : core::kNoId;
}

} // namespace qv::ui
