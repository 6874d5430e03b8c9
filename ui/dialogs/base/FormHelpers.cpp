/*
 * Small builders for the parts dialogs have in common, with no state kept between calls. Each one
 * hooks what it makes into the layout or parent it is given. alignGroupLabels works the other way
 * round: it measures forms that are already filled, so it has to run after their rows have been
 * added.
 */
#include "ui/dialogs/base/FormHelpers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// Space between the rows of a form group.
constexpr int kFormRowSpacing = 6;
/// Space around the content of a dialog.
constexpr int kDialogMargin = 16;

} // namespace

QFormLayout* addFormGroup(QBoxLayout* into, const QString& title, QGroupBox** box)
{
    // Made without a parent; the layout it is added to hands it to the widget that layout is
    // installed on.
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    form->setVerticalSpacing(kFormRowSpacing);
    into->addWidget(group, 0);
    if (box)
        *box = group;
    return form;
}

QVBoxLayout* makeDialogLayout(QWidget* dialog, int spacing)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    layout->setSpacing(spacing);
    return layout;
}

QTreeWidget* makeDialogList(QWidget* parent, const QString& objectName, const QStringList& headers)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->header()->setStretchLastSection(true);
    // Rows measured before the style sheet reaches the list would keep the unpadded height.
    list->ensurePolished();
    return list;
}

void addCloseButton(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close carries the reject role, so a click on it arrives as rejected and never as accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

void alignGroupLabels(const QList<QGroupBox*>& groups)
{
    QList<QWidget*> labels;
    int widest = 0;
    for (const QGroupBox* group : groups) {
        auto* form = qobject_cast<QFormLayout*>(group->layout());
        // A group with some other layout gives a null form and is skipped. Rows without a label
        // widget, such as spanning ones, are passed over as well.
        for (int row = 0; form && row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (QWidget* label = item ? item->widget() : nullptr) {
                labels.append(label);
                widest = std::max(widest, label->sizeHint().width());
            }
        }
    }
    // A second pass, because the widest label is known only once every group has been measured.
    // Labels of 40, 72 and 55 pixels all get a minimum of 72.
    for (QWidget* label : std::as_const(labels))
        label->setMinimumWidth(widest);
}

} // namespace qv::ui
