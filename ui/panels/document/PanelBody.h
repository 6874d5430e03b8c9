#pragma once

// The content of a document panel built around one view: the view over a separator and a footer
// row that starts with the panel's status text.

#include <QSize>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace qv::ui {

/// The parts of a panel body its panel goes on filling.
struct PanelBody
{
    QWidget* root = nullptr; ///< the content widget, without a parent
    QLabel* status = nullptr; ///< the footer's dim status text, stretched
    QHBoxLayout* footer = nullptr; ///< the footer row, for the panel's buttons after the status
};

/// A content widget of at least `minimumSize` whose vertical layout (no margins, no spacing) holds
/// the view `makeView` makes inside it (stretch 1), a separator line and the footer row (margins
/// 8, 2, 4, 2, spacing 4) led by the status label named `statusName`.
PanelBody makePanelBody(
    const QSize& minimumSize, const QString& statusName, const std::function<QWidget*(QWidget* root)>& makeView);

} // namespace qv::ui
