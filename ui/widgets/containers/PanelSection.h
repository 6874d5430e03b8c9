#pragma once

// A titled block of a panel that folds and unfolds by its header.

#include <QPoint>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace qv::ui {

class PanelSectionHeader;
class SwitchButton;

/// A 24-pixel header (chevron, bold title, an enable switch and a reset glyph, both hidden)
/// above a body widget that the section owns. Clicking the header, or Space, Return and Enter on
/// it, folds or unfolds the section; with Alt held it asks for solo instead. Left folds, Right
/// unfolds. The section reports everything through signals and leaves the meaning to its owner.
class PanelSection : public QWidget
{
    Q_OBJECT

public:
    /// An unfolded section titled `title`, without a body.
    explicit PanelSection(const QString& title, QWidget* parent = nullptr);

    /// The title.
    QString title() const { return sectionTitle; }
    /// True while folded.
    bool isCollapsed() const { return collapsed; }
    /// The body, or null.
    QWidget* body() const { return content; }
    /// The enable switch in the header (hidden until its owner shows it).
    SwitchButton* enableSwitch() const { return switchButton; }
    /// The reset glyph in the header (hidden until its owner shows it).
    QAbstractButton* resetButton() const { return resetGlyph; }

    /// Makes `body` (or none) the content below the header, shown unless folded. The old body is
    /// deleted once the current event is done, so a body may replace itself from its own handler.
    void setBody(QWidget* body);
    /// Folds or unfolds the section.
    void setCollapsed(bool collapsed);
    /// Folds an unfolded section and unfolds a folded one.
    void toggle();

Q_SIGNALS:
    /// The section folded (false) or unfolded (true).
    void toggled(bool expanded);
    /// The reset glyph was activated (double-click, Return, Enter or Space).
    void resetRequested();
    /// The enable switch was clicked; carries its new state.
    void enabledChanged(bool enabled);
    /// The header was activated with Alt held.
    void soloRequested();
    /// A context menu was asked for on the header, at `globalPos`.
    void headerContextMenuRequested(const QPoint& globalPos);

private:
    QString sectionTitle;
    bool collapsed = false;
    PanelSectionHeader* header = nullptr;
    QVBoxLayout* layout = nullptr;
    QWidget* content = nullptr;
    SwitchButton* switchButton = nullptr;
    QAbstractButton* resetGlyph = nullptr;
};

} // namespace qv::ui
