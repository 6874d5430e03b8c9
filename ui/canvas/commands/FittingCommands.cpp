/*
 * Turns the selection into lists of ids that may be changed, then edits those ids. Two kinds of
 * content run side by side: an image placed in a frame is fitted by the document itself, while an
 * object pasted into a frame is moved and scaled here, from the bounds of both. The queries build
 * on each other, from selected objects to leaves to image frames to unlocked image frames, and the
 * checks for enabling a command use the same queries as the command. Each command gathers its ids
 * before it edits, so its own edits cannot change the list it walks.
 */
#include "ui/canvas/commands/FittingCommands.h"

#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/view/CanvasView.h"

#include <QSet>

#include <algorithm>

namespace qv::ui::commands {

namespace {

/// Fits pasted-in `content` to `frame` as `mode` asks.
void fitFrameContent(model::Document& document, core::Id frame, core::Id content, model::FittingMode mode)
{
    // Read anew on each call, since a pair fitted earlier in the same step may have changed these
    // bounds.
    const auto doc = document.data();
    const model::PageObject* holder = doc->object(frame);
    if (!holder || !doc->object(content))
        return;
    const QRectF f = model::objectBounds(*holder);
    const QRectF c = doc->bounds(content);
    // In this mode the frame changes and the content stays put; content without area leaves the
    // frame as it is.
    if (mode == model::FittingMode::frameToContent) {
        if (c.width() > 0 && c.height() > 0)
            document.resizeObject(frame, c);
        return;
    }
    double sx = 1;
    double sy = 1;
    if (mode != model::FittingMode::center) {
        if (!(c.width() > 0 && c.height() > 0 && f.width() > 0 && f.height() > 0))
            return;
        // Content of 400 by 100 in a frame of 200 by 100 gives sx 0.5 and sy 1. Proportional uses
        // 0.5 for both, so all of it fits; fillProportional uses 1 for both, so it covers the
        // frame and overhangs at the sides; the remaining modes keep the two factors and may
        // distort it.
        sx = f.width() / c.width();
        sy = f.height() / c.height();
        if (mode == model::FittingMode::proportional)
            sx = sy = std::min(sx, sy);
        else if (mode == model::FittingMode::fillProportional)
            sx = sy = std::max(sx, sy);
    }
    // Qt applies the leftmost factor first: the content's centre goes to the origin, the scale
    // acts around it, and the centre then lands on the frame's centre. In center mode both scales
    // are 1 and only the move remains.
    const QTransform t = QTransform::fromTranslate(-c.center().x(), -c.center().y()) * QTransform::fromScale(sx, sy)
        * QTransform::fromTranslate(f.center().x(), f.center().y());
    if (!t.isIdentity())
        document.transformObjects({ content }, t);
}

} // namespace

QList<core::Id> selectedLeafObjects(const CanvasView* view)
{
    if (!view || !view->document() || !view->selection())
        return {};
    const auto doc = view->snapshot();
    // One cache serves all views, so the view is part of the key. The spread plays no part in the
    // answer, hence the -1 and the empty spread.
    static detail::ListCache cache;
    return detail::cachedQuery(cache, { view, -1, {}, view->selection()->objects() }, doc, [&] {
        QList<core::Id> ids;
        QSet<core::Id> seen;
        for (const core::Id id : selectedObjects(view))
            for (const core::Id leaf : doc->leafObjects(id))
                if (!seen.contains(leaf)) {
                    // A leaf may turn up twice, as when a group and one of its members are both
                    // selected; its first place in the order counts.
                    seen.insert(leaf);
                    ids.append(leaf);
                }
        return ids;
    });
}

QList<core::Id> imageFrames(const CanvasView* view)
{
    QList<core::Id> ids;
    // The selection facts settle the common case without an image frame, before the leaves are
    // looked at.
    if (!view || !view->document() || !selectionFacts(view).anyImageFrame)
        return ids;
    const auto doc = view->snapshot();
    for (const core::Id id : selectedLeafObjects(view))
        if (detail::isImageFrame(doc->object(id)))
            ids.append(id);
    return ids;
}

QList<core::Id> fittableImageFrames(const CanvasView* view)
{
    QList<core::Id> ids;
    if (!canEdit(view) || isEditingText(view))
        return ids;
    const auto doc = view->snapshot();
    for (const core::Id id : imageFrames(view))
        if (!doc->isLocked(id))
            ids.append(id);
    return ids;
}

QList<QPair<core::Id, core::Id>> contentPairs(const CanvasView* view)
{
    QList<QPair<core::Id, core::Id>> pairs;
    const SelectionFacts facts = selectionFacts(view);
    if (!canEdit(view) || !(facts.framed || facts.holdingContent))
        return pairs;
    const auto doc = view->snapshot();
    QList<core::Id> frames;
    for (const core::Id id : selectedObjects(view)) {
        const model::PageObject* object = doc->object(id);
        QPair<core::Id, core::Id> pair;
        if (object->container != core::kNoId) {
            // A pasted-in object that is itself an image frame is left to the image route, which
            // fits the image inside it; its own place in the container stays unless the container
            // is selected too.
            if (detail::isImageFrame(object))
                continue;
            pair = { object->container, id };
        } else if (object->content != core::kNoId) {
            pair = { id, object->content };
        } else {
            continue;
        }
        // With a frame and its content both selected, each leads to the same pair; the second is
        // dropped so that the content is fitted once.
        if (doc->isLocked(pair.first) || frames.contains(pair.first))
            continue;
        frames.append(pair.first);
        pairs.append(pair);
    }
    return pairs;
}

QList<core::Id> extractableFrames(const CanvasView* view)
{
    QList<core::Id> ids;
    const SelectionFacts facts = selectionFacts(view);
    if (!canEdit(view) || isEditingText(view) || !(facts.framed || facts.holdingContent))
        return ids;
    const auto doc = view->snapshot();
    for (const core::Id id : selectedObjects(view)) {
        // A selected content stands for the frame around it. Only an object outside any frame is
        // taken as the frame itself, so with nested frames the outer one gives up its content.
        core::Id frame = doc->containerOf(id);
        if (frame == core::kNoId && doc->contentOf(id) != core::kNoId)
            frame = id;
        if (frame != core::kNoId && !doc->isLocked(frame) && !ids.contains(frame))
            ids.append(frame);
    }
    return ids;
}

bool hasFittingTargets(const CanvasView* view)
{
    // contentPairs does not look at text editing itself, so that test is made here, as fitContent
    // makes it.
    return !fittableImageFrames(view).isEmpty() || (!isEditingText(view) && !contentPairs(view).isEmpty());
}

bool fitContent(CanvasView* view, model::FittingMode mode)
{
    if (!canEdit(view) || isEditingText(view))
        return false;
    const QList<core::Id> frames = fittableImageFrames(view);
    const auto pairs = contentPairs(view);
    if (frames.isEmpty() && pairs.isEmpty())
        return false;
    model::Document& document = *view->document();
    return detail::runStep(document, "Fitting", [&] {
        for (const core::Id frame : frames)
            document.fitContent(frame, mode);
        for (const auto& pair : pairs)
            fitFrameContent(document, pair.first, pair.second, mode);
        return true;
    });
}

bool isAutoFitOn(const CanvasView* view)
{
    const QList<core::Id> frames = fittableImageFrames(view);
    // std::all_of is true for an empty list, so without this the check mark would show with
    // nothing to refit.
    if (frames.isEmpty())
        return false;
    const auto doc = view->snapshot();
    return std::all_of(frames.cbegin(), frames.cend(), [&](core::Id id) { return doc->object(id)->image.fitting.autoFit; });
}

bool hasContentFrames(const CanvasView* view)
{
    return !fittableImageFrames(view).isEmpty();
}

bool setAutoFit(CanvasView* view, bool on)
{
    const QList<core::Id> frames = fittableImageFrames(view);
    if (frames.isEmpty())
        return false;
    model::Document& document = *view->document();
    const auto doc = view->snapshot();
    return detail::runStep(document, "Auto-Fit", [&] {
        for (const core::Id id : frames) {
            model::FrameFitting options = doc->object(id)->image.fitting;
            // Frames already in the wanted state are not written, so a mixed selection changes
            // only where it differs.
            if (options.autoFit == on)
                continue;
            options.autoFit = on;
            // Refitting needs a mode that fits the image to the frame, so none and frameToContent
            // become proportional. Switching off leaves the mode as it is.
            if (on && (options.mode == model::FittingMode::none || options.mode == model::FittingMode::frameToContent))
                options.mode = model::FittingMode::proportional;
            document.setFittingOptions(id, options);
        }
        return true;
    });
}

ObjectDisplayState objectDisplayOf(const CanvasView* view)
{
    ObjectDisplayState state;
    const QList<core::Id> frames = imageFrames(view);
    if (frames.isEmpty())
        return state;
    const auto doc = view->snapshot();
    // When the frames differ, the value is still the first frame's; callers must look at uniform
    // before showing it as common to all.
    state.value = doc->object(frames.first())->image.display;
    state.uniform = std::all_of(
        frames.cbegin(), frames.cend(), [&](core::Id id) { return doc->object(id)->image.display == state.value; });
    return state;
}

bool setObjectDisplay(CanvasView* view, model::ImageDisplay value)
{
    const QList<core::Id> frames = fittableImageFrames(view);
    if (frames.isEmpty())
        return false;
    model::Document& document = *view->document();
    const quint64 before = document.revision();
    // The document may accept a value the frames already have, so the revision decides whether
    // anything changed.
    return document.setDisplayPerformance(frames, value) && document.revision() != before;
}

bool canExtractContent(const CanvasView* view)
{
    return !extractableFrames(view).isEmpty();
}

bool extractContent(CanvasView* view)
{
    const QList<core::Id> frames = extractableFrames(view);
    if (frames.isEmpty())
        return false;
    model::Document& document = *view->document();
    QList<core::Id> extracted;
    QString reason;
    detail::runStep(document, "Extract Content", [&] {
        for (const core::Id frame : frames) {
            if (const core::Id out = document.extractContent(frame))
                extracted.append(out);
            else
                reason = document.lastError();
        }
        // One frame that gives up its content is enough to keep the step; refusals of the others
        // are then not shown. With none, the step is cancelled and the last reason reaches the
        // user.
        return !extracted.isEmpty();
    });
    if (extracted.isEmpty()) {
        if (!reason.isEmpty())
            view->showHint(reason);
        return false;
    }
    // Selected only after the step is closed, when the extracted objects are sure to stay.
    view->selection()->setObjects(extracted);
    return true;
}

} // namespace qv::ui::commands
