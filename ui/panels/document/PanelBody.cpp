/*
 * Builds the widget tree top to bottom, view, separator, then footer, and hands back bare
 * pointers; the root has no parent, so the caller must adopt or delete it, and everything else
 * goes with it.
 */
#include "ui/panels/document/PanelBody.h"

#include "ui/panels/base/PanelChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr int kFooterMarginLeft = 8;
constexpr int kFooterMarginVertical = 2;
constexpr int kFooterMarginRight = 4;
constexpr int kFooterSpacing = 4;

} // namespace

PanelBody makePanelBody(
    const QSize& minimumSize, const QString& statusName, const std::function<QWidget*(QWidget* root)>& makeView)
{
    PanelBody body;
    body.root = new QWidget;
    body.root->setMinimumSize(minimumSize);
    auto* layout = new QVBoxLayout(body.root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeView(body.root), 1);
    layout->addWidget(makePanelSeparator(body.root), 0);

    body.footer = new QHBoxLayout;
    body.footer->setContentsMargins(
        kFooterMarginLeft, kFooterMarginVertical, kFooterMarginRight, kFooterMarginVertical);
    body.footer->setSpacing(kFooterSpacing);
    body.status = makeDimLabel(QString(), body.root);
    body.status->setObjectName(statusName);
    // The Ignored policy drops the text's width from the layout's minimum, so a long status gets
    // clipped instead of forcing the panel wider.
    body.status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    body.footer->addWidget(body.status, 1);
    // The footer gets its parent only here, which ties its lifetime to the root's layout.
    layout->addLayout(body.footer);
    return body;
}

} // namespace qv::ui
