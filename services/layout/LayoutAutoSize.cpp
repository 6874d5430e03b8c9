// The auto-size step of the layout service, and undo and redo that pair its steps with the
// edits that caused them.

#include "services/layout/LayoutService.h"
#include "services/layout/LayoutService_p.h"

#include "services/UndoMacro.h"

#include "model/snapshot/DocumentData.h"

#include <cmath>

namespace qv::services {

namespace {

/// Passes of one auto-size step: resizing a frame composes again, and the composed text may
/// then ask for one more size at once.
constexpr int kAutoSizePassesPerStep = 2;
/// Rounds of resizes one edit may cause in all: the text of a resized frame can ask for yet
/// another size each time (a width that rewraps the text into a new height, say), so without a
/// bound one edit could resize forever.
constexpr int kMaxAutoSizeRoundsPerEdit = 4;
/// A wanted rectangle this close to the stored one in every coordinate changes nothing.
constexpr double kAutoSizeTolerance = 0.01;

bool sameRect(const QRectF& a, const QRectF& b)
{
    const auto near = [](double x, double y) { return std::abs(x - y) <= kAutoSizeTolerance; };
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width())
        && near(a.height(), b.height());
}

} // namespace

void LayoutService::Private::startAutoSizeEdit()
{
    autoSizeRounds = 0;
    autoSizeSeen.clear();
}

void LayoutService::Private::applyAutoSize()
{
    if (applyingAutoSize || !document || document->isReadOnly())
        return;
    applyingAutoSize = true;
    for (int pass = 0; pass < kAutoSizePassesPerStep; ++pass) {
        // A view of an older snapshot would resize to sizes of text that changed since.
        if (view->revision() != document->revision())
            break;
        const QList<Resize> resizes = wantedResizes(*document->data());
        if (resizes.isEmpty())
            break;
        if (autoSizeRounds >= kMaxAutoSizeRoundsPerEdit || repeatsEarlierSize(resizes)) {
            // Settled as far as it will: later results of this edit do not try again.
            autoSizePending = false;
            break;
        }
        ++autoSizeRounds;
        for (const Resize& resize : resizes) {
            QList<QRectF>& seen = autoSizeSeen[resize.frame];
            if (seen.isEmpty())
                seen.append(document->data()->object(resize.frame)->rect);
            seen.append(resize.rect);
        }
        // The resizes announce themselves; each announcement composes again at once, so the
        // next pass sees the resized document (unless a macro holds the announcement back).
        resizeFrames(resizes);
    }
    applyingAutoSize = false;
}

QList<LayoutService::Private::Resize> LayoutService::Private::wantedResizes(
    const qv::model::DocumentData& data) const
{
    QList<Resize> resizes;
    for (const AutoSizeRequest& request : view->autoSizeRequests()) {
        const qv::model::PageObject* frame = data.object(request.key.frame);
        if (!frame || !(request.rect.width() > 0) || !(request.rect.height() > 0))
            continue;
        // A master frame shown on a document page follows its own page's layout only.
        if (request.key.page != qv::core::kNoId && request.key.page != frame->page)
            continue;
        if (sameRect(request.rect, frame->rect))
            continue;
        resizes.append({ frame->id, request.rect });
    }
    return resizes;
}

bool LayoutService::Private::repeatsEarlierSize(const QList<Resize>& resizes) const
{
    for (const Resize& resize : resizes) {
        const QList<QRectF> seen = autoSizeSeen.value(resize.frame);
        if (std::any_of(
                seen.begin(), seen.end(), [&](const QRectF& rect) { return sameRect(rect, resize.rect); }))
            return true;
    }
    return false;
}

void LayoutService::Private::resizeFrames(const QList<Resize>& resizes)
{
    // A refused resize (the frame became a group, say) is left as it is.
    const auto resizeAll = [&] {
        for (const Resize& resize : resizes)
            document->resizeObject(resize.frame, resize.rect);
    };
    if (document->isInMacro()) {
        resizeAll();
    } else if (document->canUndo() && !document->canRedo()) {
        document->amendLast(resizeAll);
    } else {
        UndoMacro macro(*document, QString::fromLatin1(kAutoSizeLabel), UndoMacro::kDeferred);
        resizeAll();
        macro.commit();
    }
}

// ---- Undo and redo in pairs ----

bool LayoutService::undo()
{
    qv::model::Document* const document = d->document;
    if (document)
        document->prepareHistoryStep();
    if (!document || !document->canUndo())
        return false;
    const bool autoSizeStep = document->undoText() == QLatin1String(kAutoSizeLabel);
    if (!document->undo())
        return false;
    if (autoSizeStep && document->canUndo())
        document->undo();
    return true;
}

bool LayoutService::redo()
{
    qv::model::Document* const document = d->document;
    if (document)
        document->prepareHistoryStep();
    if (!document || !document->canRedo() || !document->redo())
        return false;
    if (document->canRedo() && document->redoText() == QLatin1String(kAutoSizeLabel))
        document->redo();
    return true;
}

QString LayoutService::undoText() const
{
    const qv::model::Document* const document = d->document;
    if (!document)
        return {};
    const QString label = document->undoText();
    if (label != QLatin1String(kAutoSizeLabel))
        return label;
    const int index = document->undoIndex();
    const QStringList labels = document->undoLabels();
    return index > 1 && index - 1 < labels.size() ? labels.at(index - 1) : label;
}

} // namespace qv::services
