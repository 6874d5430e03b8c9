#include "ui/dialogs/search/FindChangeDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv::ui {

namespace {

/// The window's first size.
constexpr QSize kFindChangeSize(640, 420);

} // namespace

FindChangeDialog::FindChangeDialog(QWidget* mainWindow)
    : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("findChangeDialog"));
    setWindowTitle(tr("Find/Change"));
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(6);
    auto* find = new QLineEdit(this);
    find->setObjectName(QStringLiteral("findChange.find"));
    auto* findLabel = new QLabel(tr("Find what:"), this);
    findLabel->setBuddy(find);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(find, 0, 1);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(1, 1);
    layout->addLayout(fields, 1);
    auto* done = new QPushButton(tr("&Done"), this);
    done->setObjectName(QStringLiteral("findChange.done"));
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(done, 0, Qt::AlignTop);
    resize(kFindChangeSize);
}

} // namespace qv::ui
