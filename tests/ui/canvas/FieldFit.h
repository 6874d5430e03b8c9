#pragma once

// Whether a line edit shows its whole text: the test of Qt's line edit painting, which scrolls
// the text once its advance and the cursor's pixel pass the room inside the frame.

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace qv::ui::test {

/// Room a line edit keeps on each side of its text.
inline constexpr int kLineEditTextMargin = 2;

/// True when `field` at its present size shows its text whole, nothing scrolled out of sight.
inline bool showsWholeText(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents
        = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field).marginsRemoved(field.textMargins());
    return field.fontMetrics().horizontalAdvance(field.text()) + 1 <= contents.width() - 2 * kLineEditTextMargin;
}

} // namespace qv::ui::test
