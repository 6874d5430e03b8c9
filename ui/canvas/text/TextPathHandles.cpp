/*
 * Builds, hit-tests, paints and drags the handles of text on a path. textPathHandles works the
 * geometry out afresh from the view's snapshot, and hit testing, painting and each step of a drag
 * start from such a result. Positions along the outline are fractions from 0 to 1 of its length;
 * the walk turns one into a point and an angle, the transform takes that to spread points and the
 * view to pixels. A drag runs from press through moves to release or cancel, and opens its undo
 * macro at the first move that changes an option.
 */
#include "ui/canvas/text/TextPathHandles.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/WalkedOutline.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/tool/ToolEvent.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

// The context is the type tool's own, so the step name below is looked up among that tool's
// translations.
constexpr const char* kPathHandleContext = "qv::ui::TypeTool";
/// Bracket lengths behind and ahead of the outline, and the centre handle's, pixels.
constexpr double kBracketBackPx = 4;
constexpr double kBracketForwardPx = 14;
constexpr double kCentreHandlePx = 10;
/// A handle is hit within this distance, pixels.
constexpr double kHandleHitPx = 5;
/// Brackets closer than this (pixels) lie on each other.
constexpr double kSameBracketPx = 0.5;
/// The centre handle flips the text once it is this far across the outline, pixels.
constexpr double kFlipSlopPx = 3;
/// The brackets stay this far apart, as a fraction of the outline.
constexpr double kMinBracketGap = 0.01;
/// Painting: line width, tick length and grip side, pixels.
constexpr double kHandlePenPx = 1.5;
constexpr double kTickPx = 4;
constexpr double kGripPx = 5;
/// The nearest fraction: this many even steps first, then rounds of refinement.
constexpr int kCoarseSteps = 200;
// These values fit together: 17 samples over a width to either side lie an eighth of the width
// apart, which is the width of the next round. Changing one alone leaves gaps between rounds or
// repeats work.
constexpr int kRefineSamples = 17;
constexpr double kRefineWidth = 0.005;
constexpr int kRefineRounds = 3;
constexpr double kRefineShrink = 8;

/// The outline's point and direction at fraction `f` (clamped to 0..1) of its length.
model::PathWalker::Point outlineAt(const model::PathWalker& walk, double f)
{
    return walk.pointAt(std::clamp(f, 0.0, 1.0) * walk.length());
}

QPointF viewPoint(const CanvasView* view, const TextPathHandles& handles, QPointF outlinePoint)
{
    return view->spreadToView(handles.viewSpread, handles.transform.map(outlinePoint));
}

/// The unit normal on the text's side at an outline angle (degrees).
QPointF textSideNormal(double angleDegrees, bool flip)
{
    // Angles turn counterclockwise while y grows downwards, so the outline's direction is (cos,
    // -sin). At 0 degrees the normal is (0, -1), up on the screen; at 90 degrees the outline runs
    // up and the normal is (-1, 0), to its left.
    const double theta = qDegreesToRadians(angleDegrees);
    const QPointF up(-std::sin(theta), -std::cos(theta));
    return flip ? -up : up;
}

double squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return QPointF::dotProduct(d, d);
}

/// The fraction of the outline nearest to `local`: even steps, then three finer rounds around the best.
double nearestFraction(const model::PathWalker& walk, QPointF local)
{
    double best = 0;
    double bestDistance = squaredDistance(outlineAt(walk, 0).point, local);
    const auto consider = [&](double f) {
        const double distance = squaredDistance(outlineAt(walk, f).point, local);
        // Only a strictly smaller distance wins, so of equal candidates the first one tried stays.
        // Where a closed outline starts and ends on the same point, that point gives 0 and not 1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = f;
        }
    };
    // Fraction 0 was measured above, so the steps begin at 1. They lie 1/200 = 0.005 apart, the
    // first refinement width, so the first round reaches both neighbours of the best step.
    for (int i = 1; i <= kCoarseSteps; ++i)
        consider(double(i) / kCoarseSteps);
    double width = kRefineWidth;
    for (int round = 0; round < kRefineRounds; ++round, width /= kRefineShrink) {
        // Both limits are fixed before the samples are taken, because consider may move best
        // during the round. The widths run 0.005, 0.000625 and 0.000078, which ends with samples
        // about 0.00001 of the outline apart.
        const double from = std::max(best - width, 0.0);
        const double to = std::min(best + width, 1.0);
        for (int i = 0; i < kRefineSamples; ++i)
            consider(from + (to - from) * i / (kRefineSamples - 1));
    }
    return best;
}

bool sameOptions(const model::TextPathOptions& a, const model::TextPathOptions& b)
{
    return a.story == b.story && a.start == b.start && a.end == b.end && a.flip == b.flip && a.align == b.align
        && a.spacing == b.spacing;
}

std::pair<double, double> orderedEnds(const model::TextPathOptions& options)
{
    // The stored start may lie after the end: 0.8 and 0.2 come back as 0.2 and 0.8. Values outside
    // the outline are pulled to its ends.
    return { std::clamp(std::min(options.start, options.end), 0.0, 1.0),
        std::clamp(std::max(options.start, options.end), 0.0, 1.0) };
}

/// The outline of the object last asked for and its walk, kept while what shapes the outline stays
/// as it was: the handles are asked for on every move, paint and cursor query, and a long path
/// costs a walk over all its points to flatten.
const std::shared_ptr<const model::WalkedOutline>& outlineOf(
    const model::PageObject& object, const model::CornerOptions& corners)
{
    // GUI thread only, as every caller.
    static std::shared_ptr<const model::WalkedOutline> memo;
    // The key decides whether the memo still fits. The caller gets a reference to the memo itself,
    // which a call for another object replaces, so whoever keeps the outline must copy the shared
    // pointer.
    if (!memo || memo->key != model::OutlineKey::of(object, corners))
        memo = std::make_shared<const model::WalkedOutline>(model::walkedOutline(object, corners));
    return memo;
}

} // namespace

// ---- Geometry ----

TextPathHandles textPathHandles(const CanvasView* view)
{
    // Early returns leave valid false although object, options or outline may already be filled
    // in, so callers must test valid before they use the rest.
    TextPathHandles handles;
    handles.options.end = 1;
    const model::Document* document = view ? view->document() : nullptr;
    if (!document || view->screenMode() != int(CanvasScreenMode::normal))
        return handles;
    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    core::Id id = core::kNoId;
    // An active editor settles the question alone: the selection is not consulted then, even when
    // the caret is in no path text.
    if (const TextEditor* editor = TextEditor::of(view); editor && editor->isActive()) {
        id = editor->textPathObject();
    } else if (const model::Selection* selection = view->selection(); selection && selection->objects().size() == 1) {
        id = selection->objects().constFirst();
    }
    const model::PageObject* object = doc->object(id);
    if (!object || object->kind == model::ObjectKind::group || object->textPath.story == core::kNoId)
        return handles;
    handles.object = id;
    handles.options = object->textPath;
    const std::shared_ptr<const model::WalkedOutline>& outline = outlineOf(*object, doc->appearance(*object).corners);
    handles.outline = outline->outline;
    // This pointer shares ownership of the whole WalkedOutline but points at the walk inside it,
    // so the walk outlives a change of the memo.
    handles.walk = std::shared_ptr<const model::PathWalker>(outline, &outline->walk);
    handles.viewSpread = view->viewSpreadIndex(render::spreadRefForPage(*doc, object->page));
    if (handles.viewSpread < 0 || handles.walk->length() <= 0)
        return handles;
    // The scene transform serves until the object has a laid-out frame; then the frame's own
    // transform is used, so that handles and text share one mapping.
    handles.transform = doc->sceneTransform(id);
    const text::LayoutSnapshot layout = view->layoutSnapshot();
    if (const text::FrameLayout* frame = layout.isNull() ? nullptr : layout.frame(text::FrameKey { id, core::kNoId }))
        handles.transform = frame->toPage;
    const auto [lo, hi] = orderedEnds(handles.options);
    // textPathBracket reads the walk, transform, spread and flip from handles, so all of them must
    // be set before this call.
    handles.startBracket = textPathBracket(view, handles, lo, kBracketBackPx, kBracketForwardPx);
    handles.endBracket = textPathBracket(view, handles, hi, kBracketBackPx, kBracketForwardPx);
    // The centre handle stands midway between the ordered ends, at 0.4 for 0.2 and 0.6. With
    // nothing behind the outline it starts on it, and its second point is the grip.
    handles.centreHandle = textPathBracket(view, handles, (lo + hi) * 0.5, 0, kCentreHandlePx);
    handles.valid = true;
    return handles;
}

QLineF textPathBracket(const CanvasView* view, const TextPathHandles& handles, double fraction, double back, double forward)
{
    if (!handles.walk)
        return {};
    const model::PathWalker::Point at = outlineAt(*handles.walk, fraction);
    const QPointF p = at.point;
    const QPointF n = textSideNormal(at.angle, handles.options.flip);
    const QPointF pv = viewPoint(view, handles, p);
    // A second point one unit along the normal goes through the same mapping, so the difference
    // carries the rotation, scale and mirroring of object and view. Dividing by its length makes
    // back and forward count in pixels.
    const QPointF delta = viewPoint(view, handles, p + n) - pv;
    const double length = std::hypot(delta.x(), delta.y());
    // A mapping that squeezes the normal to nothing gives no direction; straight up stands in and
    // avoids a division by zero.
    const QPointF u = length > 1e-9 ? delta / length : QPointF(0, -1);
    return QLineF(pv - u * back, pv + u * forward);
}

double distanceToSegment(const QLineF& line, QPointF point)
{
    const QPointF d = line.p2() - line.p1();
    const double squared = QPointF::dotProduct(d, d);
    // A segment without length is taken as a point, since the projection below divides by the
    // squared length.
    if (squared <= 1e-12)
        return std::sqrt(squaredDistance(point, line.p1()));
    // The clamp keeps the nearest point on the segment: for (0, 0) to (10, 0) and the point (13,
    // 4), 1.3 becomes 1 and the distance is 5.
    const double t = std::clamp(QPointF::dotProduct(point - line.p1(), d) / squared, 0.0, 1.0);
    return std::sqrt(squaredDistance(point, line.p1() + d * t));
}

int hitTextPathHandle(const CanvasView* view, const TextPathHandles& handles, const ToolEvent& event)
{
    if (!handles.valid)
        return TextPathHandle::none;
    // The grip is tested first and so wins over a bracket near it. Its stalk is not hit, only the
    // surroundings of the second point.
    if (std::sqrt(squaredDistance(event.viewPos, handles.centreHandle.p2())) <= kHandleHitPx)
        return TextPathHandle::centre;
    const double a = distanceToSegment(handles.startBracket, event.viewPos);
    const double b = distanceToSegment(handles.endBracket, event.viewPos);
    if (a > kHandleHitPx && b > kHandleHitPx)
        return TextPathHandle::none;
    if (a <= kHandleHitPx && b <= kHandleHitPx && std::abs(a - b) < kSameBracketPx) {
        // Brackets on each other: the start's ticks point forward along the outline, the end's
        // back, so the side of the pointer picks one.
        const double lo = orderedEnds(handles.options).first;
        const model::PathWalker::Point at = outlineAt(*handles.walk, lo);
        const QPointF p = at.point;
        const double theta = qDegreesToRadians(at.angle);
        const QPointF pv = viewPoint(view, handles, p);
        // The point one unit further along the outline gives the forward direction in view pixels.
        // A pointer exactly on the bracket has a product of 0 and takes the start.
        const QPointF fv = viewPoint(view, handles, p + QPointF(std::cos(theta), -std::sin(theta)));
        return QPointF::dotProduct(event.viewPos - pv, fv - pv) >= 0 ? TextPathHandle::start : TextPathHandle::end;
    }
    // At least one bracket is in reach here, and the smaller distance belongs to it. A tie goes to
    // the start.
    return a <= b ? TextPathHandle::start : TextPathHandle::end;
}

void paintTextPathHandles(QPainter* painter, const TextPathHandles& handles)
{
    if (!handles.valid)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor accent = Theme::color(ColorRole::Accent);
    painter->setPen(QPen(accent, kHandlePenPx));
    painter->setBrush(accent);
    // Flipping the text turns the bracket lines round, and with them the ticks. This sign turns
    // the ticks back, so the start's still point forward along the outline and the end's backward.
    const double side = handles.options.flip ? -1 : 1;
    const auto bracket = [painter](const QLineF& line, double s) {
        painter->drawLine(line);
        const QPointF d = line.p2() - line.p1();
        const double length = std::max(std::hypot(d.x(), d.y()), 1.0);
        // The tick is the line's direction turned by a right angle: a line going straight up with
        // s = 1 gets ticks 4 pixels to the right.
        const QPointF tick(-d.y() / length * kTickPx * s, d.x() / length * kTickPx * s);
        painter->drawLine(line.p1(), line.p1() + tick);
        painter->drawLine(line.p2(), line.p2() + tick);
    };
    bracket(handles.startBracket, side);
    bracket(handles.endBracket, -side);
    painter->drawLine(handles.centreHandle);
    const QPointF grip = handles.centreHandle.p2();
    painter->drawRect(QRectF(grip.x() - kGripPx / 2, grip.y() - kGripPx / 2, kGripPx, kGripPx));
    painter->restore();
}

// ---- The drag ----

TextPathHandleDrag::TextPathHandleDrag(CanvasView* view)
    : m_view(view)
{ }

bool TextPathHandleDrag::press(const ToolEvent& event)
{
    // A new press first drops whatever an unfinished drag left open, so no macro or held handle
    // carries over.
    m_macro.cancel();
    m_handle = TextPathHandle::none;
    m_object = core::kNoId;
    const TextPathHandles handles = textPathHandles(m_view);
    const int hit = hitTextPathHandle(m_view, handles, event);
    if (hit == TextPathHandle::none)
        return false;
    // A press on the handles of a read-only document or a locked object is taken without a drag.
    if (!m_view->isReadOnly() && !m_view->snapshot()->isLocked(handles.object)) {
        // The object is remembered so that move can ignore events once the handles shown belong to
        // another one.
        m_handle = hit;
        m_object = handles.object;
    }
    return true;
}

void TextPathHandleDrag::move(const ToolEvent& event)
{
    if (m_handle == TextPathHandle::none)
        return;
    // The handles are asked for again at each move, because the previous move may have changed the
    // options and undo may have changed the object.
    const TextPathHandles handles = textPathHandles(m_view);
    model::Document* document = m_view->document();
    if (!handles.valid || handles.object != m_object || !document || m_view->isReadOnly()
        || !handles.transform.isInvertible())
        return;
    const QPointF local = handles.transform.inverted().map(event.point);
    model::TextPathOptions options = handles.options;
    const auto [lo, hi] = orderedEnds(handles.options);
    if (m_handle == TextPathHandle::centre) {
        const double middle = (lo + hi) * 0.5;
        const model::PathWalker::Point at = outlineAt(*handles.walk, middle);
        // The distance is signed and measured towards the unflipped side, whatever the present
        // flip is. The pointer's side therefore sets the flip outright instead of toggling it.
        const double s = QPointF::dotProduct(local - at.point, textSideNormal(at.angle, false));
        // Near the outline the flip stays as it is, so a small tremor does not turn the text back
        // and forth. At zoom 1 the 3 pixels are 2.25 points.
        if (m_view->zoom() * 4.0 / 3.0 * std::abs(s) < kFlipSlopPx)
            return;
        options.flip = s < 0;
    } else {
        const double t = nearestFraction(*handles.walk, local);
        if (m_handle == TextPathHandle::start) {
            // The start stops 0.01 short of the end: with the end at 0.6, a pointer at 0.7 gives
            // 0.59. With an end below 0.01 the start rests at 0.
            options.start = std::max(std::min(t, std::max(hi - kMinBracketGap, 0.0)), 0.0);
            options.end = hi;
        } else {
            options.start = lo;
            // The end mirrors this: with the start at 0.2, a pointer at 0.1 gives 0.21, and near
            // the outline's end the gap gives way so that the result never exceeds 1.
            options.end = std::max(std::min(t, 1.0), std::min(lo + kMinBracketGap, 1.0));
        }
    }
    if (sameOptions(options, handles.options))
        return;
    // The macro opens only now that an option differs, so a press without effect starts none.
    // Typing is ended first, outside the drag's step.
    if (!m_macro.isStarted()) {
        document->endTyping();
        m_macro.begin(document, QCoreApplication::translate(kPathHandleContext, "Type on a Path"),
            services::UndoMacro::kImmediate);
    }
    document->setTextPathOptions(m_object, options);
    m_view->update();
}

bool TextPathHandleDrag::release()
{
    m_handle = TextPathHandle::none;
    m_object = core::kNoId;
    return m_macro.end();
}

bool TextPathHandleDrag::cancel()
{
    // Read before the handle is cleared. It is false after a press on a locked object, which was
    // taken without holding a handle.
    const bool held = m_handle != TextPathHandle::none;
    m_macro.cancel();
    m_handle = TextPathHandle::none;
    m_object = core::kNoId;
    return held;
}

} // namespace qv::ui
