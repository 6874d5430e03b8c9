/*
 * Adds, edits and locks guides and sends the view to a page. Each command checks its input before
 * touching the document, so a refused call leaves no undo step. Values are read from a snapshot
 * taken beforehand, which stays the same while the document is edited, and changes go back as
 * whole guides or whole settings with only some members altered. Guide positions are measured from
 * the top left of their page, so areas are shifted to that origin before they are divided.
 */
#include "ui/canvas/commands/GuideCommands.h"

#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/view/CanvasView.h"

#include <cmath>

namespace qv::ui::commands {

namespace {

/// Below this a gutter counts as none: one guide per division rather than two.
constexpr double kNoGutter = 1e-12;

struct GuideSeries
{
    model::Orientation orientation;
    int count;
    double gutter;
    double start;
    double extent;
};

void addGuideSeries(model::Document& document, const model::Selection& selection, const GuideSeries& series,
    QList<core::Id>& added)
{
    // A single band has no inner border to mark, and leaving here for a count of 0 also keeps the
    // division below valid.
    if (series.count < 2)
        return;
    const double gutter = std::max(series.gutter, 0.0);
    // Three bands over an extent of 100 with a gutter of 5 are (100 - 2 * 5) / 3 = 30 each, with
    // guides at 30, 35, 65 and 70 from the start. Gutters that use up the whole extent leave no
    // band and add nothing.
    const double band = (series.extent - (series.count - 1) * gutter) / series.count;
    if (band <= 0)
        return;
    model::Guide guide;
    guide.page = selection.activePage();
    guide.orientation = series.orientation;
    guide.layer = selection.activeLayer();
    const auto add = [&](double position) {
        guide.position = position;
        // A refused guide gives id 0 and is left out, so the list holds only guides that exist.
        if (const core::Id id = document.addGuide(guide))
            added.append(id);
    };
    for (int i = 1; i < series.count; ++i) {
        const double position = series.start + i * band + (i - 1) * gutter;
        add(position);
        if (gutter > kNoGutter)
            add(position + gutter);
    }
}

bool isBandCount(int count)
{
    return count >= 0 && count <= kMaxGuideBands;
}

} // namespace

QList<core::Id> createGuides(CanvasView* view, const CreateGuidesOptions& options)
{
    if (!canEdit(view) || !isBandCount(options.rows) || !isBandCount(options.columns)
        || !std::isfinite(options.rowGutter) || !std::isfinite(options.columnGutter))
        return {};
    // No bands at all is still a valid request when the existing guides are to be removed.
    if (options.rows <= 0 && options.columns <= 0 && !options.removeExisting)
        return {};
    model::Document& document = *view->document();
    const model::Selection& selection = *view->selection();
    const core::Id page = selection.activePage();
    const auto doc = view->snapshot();
    if (!doc->page(page))
        return {};
    const QRectF pageRect = doc->pageRect(page);
    // Page and margin boxes are shifted by the page's corner: with the page at x 600, a left
    // margin at x 636 becomes 36.
    const QRectF area = (options.fitToMargins ? doc->marginRect(page) : pageRect).translated(-pageRect.topLeft());
    QList<core::Id> added;
    detail::runStep(document, "Create Guides", [&] {
        // The ids come from the snapshot taken before the step, so guides added below can never be
        // among those deleted.
        if (options.removeExisting) {
            QList<core::Id> doomed;
            for (const model::Guide& guide : doc->guides)
                if (guide.page == page && !guide.locked)
                    doomed.append(guide.id);
            if (!doomed.isEmpty())
                document.deleteGuides(doomed);
        }
        addGuideSeries(document, selection,
            { model::Orientation::horizontal, options.rows, options.rowGutter, area.top(), area.height() }, added);
        addGuideSeries(document, selection,
            { model::Orientation::vertical, options.columns, options.columnGutter, area.left(), area.width() }, added);
        return true;
    });
    // Also empty when the step only removed guides, or when one row or column needed none.
    return added;
}

bool applyRulerGuides(CanvasView* view, const RulerGuidesValues& values, const QList<core::Id>& guides)
{
    if (!canEdit(view) || (values.position && !std::isfinite(*values.position)))
        return false;
    model::Document& document = *view->document();
    // Guides passed in take precedence; the view's selection counts only when the list is empty.
    const QList<core::Id> ids = guides.isEmpty() ? view->selectedGuides() : guides;
    const auto doc = view->snapshot();
    if (!ids.isEmpty()) {
        return detail::runStep(document, "Ruler Guides", [&] {
            for (const core::Id id : ids) {
                const model::Guide* found = doc->guide(id);
                if (!found)
                    continue;
                model::Guide changed = *found;
                if (values.position)
                    changed.position = *values.position;
                if (values.color)
                    changed.color = *values.color;
                if (values.locked)
                    changed.locked = *values.locked;
                // Guides that already have the given values are not written, so a step may end
                // without any change and then returns false.
                if (!(changed == *found))
                    document.moveGuide(changed);
            }
            return true;
        });
    }
    // Without guides, position and locked have nothing to act on; only a valid colour that differs
    // from the present one goes further.
    if (!values.color || !values.color->isValid() || *values.color == doc->settings.guideColor)
        return false;
    model::DocumentSettings settings = doc->settings;
    settings.guideColor = *values.color;
    return document.setDocumentSettings(settings);
}

bool guidesLocked(const CanvasView* view)
{
    return view && view->document() && view->snapshot()->settings.guidesLocked;
}

bool setGuidesLocked(CanvasView* view, bool locked)
{
    if (!canEdit(view) || guidesLocked(view) == locked)
        return false;
    model::DocumentSettings settings = view->snapshot()->settings;
    settings.guidesLocked = locked;
    return view->document()->setDocumentSettings(settings);
}

bool goToPage(CanvasView* view, const QString& text)
{
    if (!view || !view->document())
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const auto doc = view->snapshot();
    const int count = int(doc->pages.size());
    int target = -1;
    bool isNumber = false;
    // A sign always means a relative move, before labels are tried: from the third page "-1" leads
    // to the second. A lone sign is no number and is refused.
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-')) {
        const int steps = trimmed.toInt(&isNumber, 10);
        const int active = doc->pageIndex(view->selection()->activePage());
        if (!isNumber || active < 0)
            return false;
        target = active + steps;
    } else {
        // Labels come before positions: when the first page is labelled "5", typing 5 opens it,
        // and 2 opens the second page only if no page bears the label "2".
        for (int i = 0; i < count && target < 0; ++i)
            if (doc->pageLabelAt(i).compare(trimmed, Qt::CaseInsensitive) == 0)
                target = i;
        if (target < 0) {
            const int position = trimmed.toInt(&isNumber, 10);
            if (!isNumber)
                return false;
            target = position - 1;
        }
    }
    // Catches both routes: a relative move past either end, and "0", which becomes index -1.
    if (target < 0 || target >= count)
        return false;
    view->goToPage(target);
    return true;
}

} // namespace qv::ui::commands
