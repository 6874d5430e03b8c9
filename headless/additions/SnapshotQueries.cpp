/*
 * Read-only helpers that answer from a snapshot, a story or path data given by the caller, and
 * keep no state between calls. Lists come back as new values, while the style lookup returns a
 * pointer into the snapshot itself.
 */
#include "headless/additions/SnapshotQueries.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

namespace qv::headless {

using qv::core::Id;

QList<qv::model::StoryRun> storyRuns(const qv::model::Story& story, int start, int end)
{
    QList<qv::model::StoryRun> runs;
    story.forEachRun(start, end, [&runs](const qv::model::StoryRun& run) { runs.append(run); });
    return runs;
}

// The match is exact and case-sensitive, and the first of several equal names wins. The pointer is
// valid only as long as the snapshot's style list is alive and unchanged.
const qv::model::ObjectStyle* findObjectStyleByName(const qv::model::DocumentData& snapshot, const QString& name)
{
    for (const qv::model::ObjectStyle& style : snapshot.objectStyles) {
        if (style.name == name)
            return &style;
    }
    return nullptr;
}

// Document pages come first, then the pages of masters based on `master`. If B is based on A and a
// page uses B, asking for A gives B's own pages either way, but that page only with
// `throughBasedOn`.
QList<Id> pagesUsingMaster(const qv::model::DocumentData& snapshot, Id master, bool throughBasedOn)
{
    // Whether a page or master that shows `shown` shows `master` too.
    const auto reaches = [&](Id shown) {
        return shown == master || (throughBasedOn && shown != qv::core::kNoId
                                      && snapshot.masterChain(shown).contains(master));
    };
    QList<Id> pages;
    for (const qv::model::Page& page : snapshot.pages) {
        if (reaches(page.master))
            pages.append(page.id);
    }
    for (const qv::model::Master& other : snapshot.masters) {
        // The master's own pages are left out, since they do not use it but make it up.
        if (other.id == master || !reaches(other.basedOn))
            continue;
        for (const qv::model::Page& page : other.pages)
            pages.append(page.id);
    }
    return pages;
}

QList<qv::model::Subpath> transformPathData(const QList<qv::model::Subpath>& subpaths, const QTransform& transform)
{
    QList<qv::model::Subpath> mapped = subpaths;
    for (qv::model::Subpath& subpath : mapped) {
        for (qv::model::PathPoint& point : subpath.points) {
            // The handles are mapped as positions, not as offsets from the point, so a shift of 10
            // takes a point at 5 and its handle at 8 to 15 and 18.
            point.pos = transform.map(point.pos);
            point.in = transform.map(point.in);
            point.out = transform.map(point.out);
        }
    }
    return mapped;
}

} // namespace qv::headless
