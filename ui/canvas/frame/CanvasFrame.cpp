/*
 * Lays out the canvas view with its rulers, corner and scroll bars, and keeps the bars and the
 * view's scroll in step. A change in the view reaches syncScrollBars, which recomputes both bars;
 * a bar moved by the user reaches scrollFromBar, which writes one axis back to the view. m_syncing
 * separates the two directions, so that setting a bar from the view does not scroll the view
 * again.
 */
#include "ui/canvas/frame/CanvasFrame.h"

#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/frame/PresentationWindow.h"
#include "ui/canvas/frame/RulerWidget.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/view/CanvasView.h"

#include <QGridLayout>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qv::ui {

namespace {

/// Pixels a click on a scroll bar's arrow scrolls.
constexpr int kScrollBarSingleStep = 24;
/// Bar positions stay well inside an int, however large the board at 6400 %.
constexpr double kBarLimit = INT_MAX / 2;

/// A bar position from pixels: truncated towards zero inside the bar's range.
int barPosition(double pixels)
{
    // Infinity and NaN give 0; the rest is clamped before the cast, because converting a double
    // outside int's range is undefined.
    return std::isfinite(pixels) ? int(std::clamp(pixels, -kBarLimit, kBarLimit)) : 0;
}

} // namespace

void setScrollBarFromAxis(QScrollBar* bar, double low, double high, double viewport, double scroll, double scale, bool bound)
{
    // The scroll coordinate is that of the viewport's leading edge, hence the half viewport taken
    // off. With edges 0 and 600 points, 2 pixels per point and a viewport of 800 pixels, the range
    // runs from -400 to 800.
    const int minimum = barPosition(std::floor(low * scale - viewport / 2));
    const int maximum = std::max(minimum, barPosition(std::ceil(high * scale - viewport / 2)));
    bar->setEnabled(bound && maximum > minimum);
    // The range goes before the value, since a bar clamps its value to the range it has at that
    // moment.
    bar->setRange(minimum, maximum);
    bar->setPageStep(std::max(1, barPosition(viewport)));
    bar->setSingleStep(kScrollBarSingleStep);
    bar->setValue(barPosition(std::round(scroll * scale)));
}

CanvasFrame::CanvasFrame(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("canvasFrame"));
    // The view comes first because the rulers and the corner take it in their constructors.
    m_view = createCanvasView(this);
    m_horizontalRuler = new RulerWidget(Qt::Horizontal, m_view, this);
    m_verticalRuler = new RulerWidget(Qt::Vertical, m_view, this);
    m_corner = new RulerCorner(m_view, this);
    m_horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_verticalScrollBar = new QScrollBar(Qt::Vertical, this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_corner, 0, 0);
    grid->addWidget(m_horizontalRuler, 0, 1);
    grid->addWidget(m_verticalRuler, 1, 0);
    grid->addWidget(m_view, 1, 1);
    grid->addWidget(m_verticalScrollBar, 1, 2);
    grid->addWidget(m_horizontalScrollBar, 2, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setFocusProxy(m_view);

    connect(m_view, &CanvasView::viewChanged, this, &CanvasFrame::syncScrollBars);
    connect(m_view, &CanvasView::flagsChanged, this, &CanvasFrame::updateRulerVisibility);
    connect(m_view, &CanvasView::rulerOriginChanged, m_horizontalRuler, qOverload<>(&QWidget::update));
    connect(m_view, &CanvasView::rulerOriginChanged, m_verticalRuler, qOverload<>(&QWidget::update));
    connect(m_view, &CanvasView::presentationRequested, this, [this] { openPresentation(m_view); });
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this,
        [this](int value) { scrollFromBar(Qt::Horizontal, value); });
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this,
        [this](int value) { scrollFromBar(Qt::Vertical, value); });

    // The signals connected above report later changes only, so the first state is read here.
    updateRulerVisibility();
    syncScrollBars();
}

CanvasFrame::~CanvasFrame() = default;

CanvasView* CanvasFrame::view() const
{
    return m_view;
}

RulerWidget* CanvasFrame::horizontalRuler() const
{
    return m_horizontalRuler;
}

RulerWidget* CanvasFrame::verticalRuler() const
{
    return m_verticalRuler;
}

RulerCorner* CanvasFrame::corner() const
{
    return m_corner;
}

QScrollBar* CanvasFrame::horizontalScrollBar() const
{
    return m_horizontalScrollBar;
}

QScrollBar* CanvasFrame::verticalScrollBar() const
{
    return m_verticalScrollBar;
}

void CanvasFrame::syncScrollBars()
{
    // Both setRange and setValue can emit valueChanged, so the flag covers the two bars' whole
    // update.
    m_syncing = true;
    const double scale = m_view->zoom() * kPixelsPerPoint;
    const QRectF board = m_view->pageLayout().boardRect;
    const bool bound = m_view->document() != nullptr;
    setScrollBarFromAxis(m_horizontalScrollBar, board.left(), board.right(), m_view->width(), m_view->scroll().x(), scale, bound);
    setScrollBarFromAxis(m_verticalScrollBar, board.top(), board.bottom(), m_view->height(), m_view->scroll().y(), scale, bound);
    m_syncing = false;
}

void CanvasFrame::scrollFromBar(Qt::Orientation axis, int value)
{
    // Without this return, the bar's whole-pixel, clamped value would replace the view's finer
    // scroll position.
    if (m_syncing)
        return;
    const double scale = m_view->zoom() * kPixelsPerPoint;
    // Starting from the current scroll keeps the other axis exactly as it is. At 2 pixels per
    // point, a bar value of 300 becomes 150 points.
    QPointF scroll = m_view->scroll();
    if (axis == Qt::Horizontal)
        scroll.setX(value / scale);
    else
        scroll.setY(value / scale);
    m_view->setScroll(scroll);
}

void CanvasFrame::updateRulerVisibility()
{
    const bool shown = m_view->flags().rulers;
    m_horizontalRuler->setVisible(shown);
    m_verticalRuler->setVisible(shown);
    m_corner->setVisible(shown);
}

} // namespace qv::ui
