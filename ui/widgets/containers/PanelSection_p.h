#pragma once

// The header strip of a PanelSection.

#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace qv::ui {

class PanelSection;

/// Paints the chevron and the title and turns clicks and keys into the section's folding and
/// signals; holds the enable switch and the reset glyph at its right end.
class PanelSectionHeader : public QWidget
{
public:
    /// The header of `section`, titled `title`.
    PanelSectionHeader(PanelSection* section, const QString& title);

    /// The row the switch and the glyph go into (after a stretch).
    QHBoxLayout* row() const { return rowLayout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Toggles the section, or asks for solo when Alt is held.
    void activate(Qt::KeyboardModifiers modifiers);

    PanelSection* section;
    QString title;
    QHBoxLayout* rowLayout;
    bool pressed = false;
};

} // namespace qv::ui
