#pragma once

// A vertically scrolling column of panel sections on the panel colour.

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace qv::ui {

class PanelSection;

/// Stacks panel sections from the top and scrolls them; keeps its width within 220 to 480 pixels
/// and widens itself to fit its content without a horizontal scroll bar. In solo mode (Alt on a
/// section's header) unfolding one section folds the others.
class PanelColumn : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 220;
    static constexpr int kMaximumWidth = 480;

    /// An empty column.
    explicit PanelColumn(QWidget* parent = nullptr);
    /// Disconnects the sections before they are destroyed with the body.
    ~PanelColumn() override;

    /// Appends `section` (the column takes it) after the sections already there.
    void addSection(PanelSection* section);
    /// Takes `section` out of the column and gives it back to the caller, unparented.
    void removeSection(PanelSection* section);
    /// The sections in order.
    QList<PanelSection*> sections() const;
    bool isSoloMode() const { return m_soloMode; }
    /// Turns solo mode on or off silently; turning it on leaves only the first unfolded section open.
    void setSoloMode(bool on);

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// Solo mode was switched by a section's request.
    void soloModeChanged(bool solo);
    /// A section folded, unfolded or was switched on or off.
    void stateChanged();

private:
    void foldOthers(PanelSection* open);

    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QList<QObject*> m_sections;
    bool m_soloMode = false;
    // Set while the column folds sections itself, so their toggles do not fold again.
    bool m_applyingSolo = false;
};

} // namespace qv::ui
