#pragma once

// A dismissable strip of text that floats above the main window's status bar.

#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qv::ui {

/// A rounded strip with a text, a link button and a close button, centred over the bottom of its
/// parent and kept there as the parent resizes. It starts hidden; the close button and the timer
/// hide it, the link button hides it and says so.
class HintBanner : public QWidget
{
    Q_OBJECT

public:
    /// The banner over `parent`, hidden.
    explicit HintBanner(QWidget* parent);

    /// How far its bottom edge stays above the parent's (16 at first).
    int bottomOffset() const { return m_bottomOffset; }
    void setBottomOffset(int pixels);
    /// Centres the banner over the parent's bottom, `bottomOffset` above it.
    void reposition();

    /// The text, link button, close button and timer.
    QLabel* textLabel() const { return m_text; }
    QToolButton* linkButton() const { return m_link; }
    QToolButton* closeButton() const { return m_close; }
    QTimer* timer() { return &m_timer; }

Q_SIGNALS:
    /// The link button was clicked.
    void linkActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTextColour();

    QLabel* m_text;
    QToolButton* m_link;
    QToolButton* m_close;
    QTimer m_timer;
    int m_bottomOffset = 16;
};

} // namespace qv::ui
