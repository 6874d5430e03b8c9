#pragma once

// The document shown full screen one spread at a time, scaled to fit on black, stepped through with
// the keyboard and the mouse. It paints the revision the canvas showed when it opened.

#include "color/ColorEngine.h"
#include "text/results/LayoutSnapshot.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace qv::model {
class DocumentData;
}

namespace qv::render {
class ImageCache;
}

namespace qv::ui {

class CanvasView;
class ScreenSaverInhibition;

/// A frameless full-screen window presenting the spreads of the view's document.
class PresentationWindow : public QWidget
{
    Q_OBJECT

public:
    /// Takes the view's snapshot, layout, colour engine and image cache and its current spread.
    explicit PresentationWindow(CanvasView* view);
    /// Releases the snapshots and the screen saver.
    ~PresentationWindow() override;

    /// The spread shown, 0-based.
    int spread() const { return m_spread; }
    /// The number of spreads of the presented revision.
    int spreadCount() const;
    /// Shows a spread, limited to the spreads there are.
    void goToSpread(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::shared_ptr<const model::DocumentData> m_snapshot;
    text::LayoutSnapshot m_layout;
    color::ColorEngine m_colorEngine;
    QPointer<render::ImageCache> m_imageCache;
    std::unique_ptr<ScreenSaverInhibition> m_screenSaver; ///< held while shown
    int m_spread = 0;
};

/// Opens the presentation of the view's document full screen on the screen of the view's window;
/// null when there is no view or no bound document. The window deletes itself when closed.
QWidget* openPresentation(CanvasView* view);

} // namespace qv::ui
