/*
 * Builds a fixed dialog entirely in its constructor: the icon on the left, the name, version and
 * purpose stacked on its right, and the shared Close button below. Nothing is kept in members,
 * since the widgets belong to the dialog and do not change afterwards.
 */
#include "ui/shell/dialogs/AboutDialog.h"

#include "ui/shell/dialogs/DialogChrome.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The application icon's size in the dialog.
constexpr int kAboutIconSize = 64;
/// How much larger than the UI font the program's name is.
constexpr double kTitleScale = 1.6;

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About Quorvane Sellevon"));
    auto* layout = makeDialogLayout(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setPixmap(Theme::appIcon().pixmap(kAboutIconSize, kAboutIconSize));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(tr("Quorvane Sellevon"), this);
    QFont titleFont = name->font();
    // Scaled from the label's own font, so the title follows the UI font: 10 pt becomes 16 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * kTitleScale);
    titleFont.setBold(true);
    name->setFont(titleFont);
    texts->addWidget(name);
    auto* version = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    texts->addWidget(version);
    auto* purpose = new QLabel(tr("Page layout and publishing."), this);
    texts->addWidget(purpose);
    // Takes up spare height, keeping the texts level with the top-aligned icon.
    texts->addStretch();
    row->addLayout(texts, 1);
    layout->addLayout(row);

    addCloseButton(this, layout);
}

} // namespace qv::ui
