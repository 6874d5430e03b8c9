/*
 * Sets the dim colour for all palette groups on a copy of the label's own palette, so a disabled
 * note looks the same.
 */
#include "ui/widgets/containers/NoteLabel.h"

#include "ui/widgets/theme/Theme.h"

#include <QLabel>

namespace qv::ui {

QLabel* makeNoteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, Theme::color(ColorRole::TextDim));
    label->setPalette(palette);
    return label;
}

} // namespace qv::ui
