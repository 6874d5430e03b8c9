/*
 * Paints one spread of a stored document revision at a time, fitted to a black full-screen window,
 * and moves between spreads on key presses and clicks. openPresentation builds the window, places
 * it and shows it; the constructor copies what painting needs out of the canvas view and keeps no
 * pointer to the view. Keys and clicks that change the spread end in goToSpread, which limits the
 * index and schedules a repaint, and paintEvent then draws whatever m_spread names. The screen
 * saver is held off between the show and hide events.
 */
#include "ui/canvas/frame/PresentationWindow.h"

#include "model/snapshot/DocumentData.h"
#include "render/ColorResolver.h"
#include "render/ImageCache.h"
#include "render/page/PagePainter.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/desktop/ScreenSaver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>

namespace qv::ui {

namespace {

/// Longest side of a typical-quality image; the presentation asks for full resolution anyway.
constexpr int kPresentationProxySize = 1024;
/// Device pixels per point of rasterised effects.
constexpr double kPresentationEffectsResolution = 4.0;

/// How a key steps through the spreads.
enum class PresentationStep { next, previous, first, last, close };

struct PresentationKey
{
    int key;
    PresentationStep step;
};

// Looked up by key alone, without modifiers, and the first match wins. The array size must equal
// the number of rows: with fewer rows the rest would be zero-filled and map key 0 to next.
constexpr std::array<PresentationKey, 13> kPresentationKeys { {
    { Qt::Key_Space, PresentationStep::next },
    { Qt::Key_Right, PresentationStep::next },
    { Qt::Key_Down, PresentationStep::next },
    { Qt::Key_PageDown, PresentationStep::next },
    { Qt::Key_Return, PresentationStep::next },
    { Qt::Key_Enter, PresentationStep::next },
    { Qt::Key_Backspace, PresentationStep::previous },
    { Qt::Key_Left, PresentationStep::previous },
    { Qt::Key_Up, PresentationStep::previous },
    { Qt::Key_PageUp, PresentationStep::previous },
    { Qt::Key_Home, PresentationStep::first },
    { Qt::Key_End, PresentationStep::last },
    { Qt::Key_Escape, PresentationStep::close },
} };

/// The document spread to start on: the view's current one, the first when it shows a master.
int startSpread(CanvasView* view, int count)
{
    // A negative entry means the view has no current spread, so a default reference is used
    // instead of asking the view.
    const int entry = view->currentSpread();
    const render::SpreadRef ref = entry >= 0 ? view->spreadRef(entry) : render::SpreadRef {};
    if (ref.master != core::kNoId)
        return 0;
    // The inner max keeps the upper bound at 0 when there are no spreads, since std::clamp needs
    // its low bound not to exceed its high one.
    return std::clamp(ref.spread, 0, std::max(count - 1, 0));
}

} // namespace

PresentationWindow::PresentationWindow(CanvasView* view)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_snapshot(view->snapshot())
    , m_layout(view->layoutSnapshot())
    , m_colorEngine(view->colorEngine())
    , m_imageCache(view->imageCache())
{
    setObjectName(QStringLiteral("canvasPresentationWindow"));
    setWindowTitle(tr("Presentation"));
    // Closing by Escape or by the window system deletes the object, so a pointer from
    // openPresentation goes stale then.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Qt skips erasing the background, so paintEvent has to cover the whole widget itself, as its
    // black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    // Set in the body because spreadCount reads m_snapshot, which must already be initialised.
    m_spread = startSpread(view, spreadCount());
    // Painting does not wait for images, so each one that arrives later triggers a repaint that
    // can include it.
    if (m_imageCache)
        connect(m_imageCache, &render::ImageCache::imageReady, this, qOverload<>(&QWidget::update));
}

// Defined here, where ScreenSaverInhibition is a complete type; the header only declares it, and
// the unique_ptr cannot delete an incomplete type.
PresentationWindow::~PresentationWindow() = default;

int PresentationWindow::spreadCount() const
{
    return m_snapshot ? m_snapshot->spreadCount() : 0;
}

void PresentationWindow::goToSpread(int index)
{
    // Stepping past either end stays on the end spread: with 5 spreads, index 5 becomes 4 and -1
    // becomes 0. An empty revision gives 0.
    const int limited = std::clamp(index, 0, std::max(spreadCount() - 1, 0));
    if (limited == m_spread)
        return;
    m_spread = limited;
    update();
}

// QWidget passes a double-click on to this handler by default, so the second click of a quick pair
// steps as well.
void PresentationWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        goToSpread(m_spread + 1);
    else if (event->button() == Qt::RightButton)
        goToSpread(m_spread - 1);
    event->accept();
}

void PresentationWindow::keyPressEvent(QKeyEvent* event)
{
    const auto found = std::find_if(kPresentationKeys.begin(), kPresentationKeys.end(),
        [event](const PresentationKey& entry) { return entry.key == event->key(); });
    if (found == kPresentationKeys.end()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    switch (found->step) {
    case PresentationStep::next:
        goToSpread(m_spread + 1);
        break;
    case PresentationStep::previous:
        goToSpread(m_spread - 1);
        break;
    case PresentationStep::first:
        goToSpread(0);
        break;
    case PresentationStep::last:
        goToSpread(spreadCount() - 1);
        break;
    case PresentationStep::close:
        close();
        break;
    }
}

void PresentationWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Also covers a revision without spreads, where m_spread is 0 and so is the count. The window
    // then stays black.
    if (!m_snapshot || m_spread >= spreadCount())
        return;
    const QRectF bounds = m_snapshot->spread(m_spread).bounds;
    if (bounds.isEmpty() || width() < 1 || height() < 1)
        return;
    // The smaller ratio fits the whole spread: 1200 x 800 in a 1920 x 1080 window gives min(1.6,
    // 1.35) = 1.35, a 1620 x 1080 target with 150 pixels of black on each side.
    const double s = std::min(width() / bounds.width(), height() / bounds.height());
    const QSizeF size = bounds.size() * s;
    const QRectF target(QPointF((width() - size.width()) * 0.5, (height() - size.height()) * 0.5), size);
    // Set before the transforms, because the target is in widget pixels.
    painter.setClipRect(target, Qt::ReplaceClip);
    painter.translate(target.topLeft());
    painter.scale(s, s);
    // Applied to points first, as the last transform set: the spread's top-left moves to zero, is
    // scaled, then lands on the target's corner.
    painter.translate(-bounds.topLeft());

    render::DisplayColorResolver resolver(m_colorEngine);
    render::PaintOptions options;
    options.clip = render::PageClip::page;
    options.displayPerformance = 2;
    options.preserveObjectLevel = false;
    options.proxySize = kPresentationProxySize;
    options.resolver = &resolver;
    options.imageCache = m_imageCache.data();
    options.waitForImages = false;
    options.hideNonPrinting = true;
    options.effectsResolution = kPresentationEffectsResolution;
    render::paintPage(painter, m_snapshot, m_layout.isNull() ? nullptr : &m_layout,
        render::SpreadRef { m_spread, core::kNoId }, options);
}

void PresentationWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come again without a hide that released the hold, so an existing one is
    // kept.
    if (!m_screenSaver)
        m_screenSaver = std::make_unique<ScreenSaverInhibition>(tr("Presenting a document"));
}

void PresentationWindow::hideEvent(QHideEvent* event)
{
    m_screenSaver.reset();
    QWidget::hideEvent(event);
}

QWidget* openPresentation(CanvasView* view)
{
    if (!view || !view->openDocument())
        return nullptr;
    auto* window = new PresentationWindow(view);
    // On the screen the canvas is on, not wherever the windowing system would put a new window.
    if (QWidget* top = view->window(); top && top->windowHandle() && top->windowHandle()->screen()) {
        // The window handle exists only once the top-level window has a native window; without
        // one, the placement is left to the windowing system.
        QScreen* screen = top->windowHandle()->screen();
        window->setScreen(screen);
        window->setGeometry(screen->geometry());
    }
    // Shown before it is activated and focused, so that the key presses reach a visible window.
    window->showFullScreen();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return window;
}

} // namespace qv::ui
