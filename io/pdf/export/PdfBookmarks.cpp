#include "io/pdf/export/PdfBookmarks.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/results/LayoutSnapshot.h"
#include "text/query/CaretGeometry.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace qv::io {

namespace {

constexpr double kSameLineTolerance = 0.5; // points: headings whose tops differ by this much share a line
constexpr QChar kObjectReplacement = QChar(0xFFFC);

struct BookmarkCandidate
{
    int page = 0;
    double y = 0;
    double x = 0;
    QString title;
    int level = 1;
    int band = 0; ///< the line of headings the candidate belongs to, counted over the document
};

struct CollectedLevels
{
    QHash<core::Id, int> levelOfStyle;
    QSet<core::Id> excludedStories; ///< the generated text of tables of contents
};

CollectedLevels collectedLevels(const model::DocumentData& document)
{
    CollectedLevels result;
    for (const model::TocSpec& toc : document.settings.tocs) {
        if (toc.story != core::kNoId)
            result.excludedStories.insert(toc.story);
        for (const model::TocLevel& level : toc.levels) {
            if (level.paragraphStyle != core::kNoId && !result.levelOfStyle.contains(level.paragraphStyle))
                result.levelOfStyle.insert(level.paragraphStyle, std::max(level.level, 1));
        }
    }
    return result;
}

void collectStoryCandidates(const model::DocumentData& document, const text::LayoutSnapshot& layout,
    const model::Story& story, core::Id storyId, const CollectedLevels& levels,
    std::vector<BookmarkCandidate>& out)
{
    for (int p = 0; p < story.paragraphCount(); ++p) {
        const model::StoryParagraph paragraph = story.paragraph(p);
        if (!paragraph.attr || paragraph.length == 0)
            continue;
        const auto level = levels.levelOfStyle.constFind(paragraph.attr->style);
        if (level == levels.levelOfStyle.cend())
            continue;
        const text::CaretGeometry caret = text::locate(layout, { storyId, paragraph.start }, false);
        if (!caret.found || caret.overset)
            continue;
        const int pageIndex = document.pageIndex(caret.page);
        if (pageIndex < 0)
            continue;
        QString title = story.text(paragraph.start, paragraph.length);
        title.remove(kObjectReplacement);
        title = title.simplified();
        if (title.isEmpty())
            continue;
        const QRectF pageRect = document.pageRect(caret.page);
        out.push_back({ pageIndex, caret.bounds.top() - pageRect.top(), caret.bounds.left() - pageRect.left(),
            title, *level, 0 });
    }
}

/// Puts the candidates in reading order. Tops within kSameLineTolerance of each other form one line,
/// read left to right; a plain pairwise comparison with that tolerance is no strict weak ordering (a
/// close to b and b close to c while a and c are not), so the lines are found on the tops sorted
/// first. Candidates equal in page, line and x keep their collection order.
void sortInReadingOrder(std::vector<BookmarkCandidate>& candidates)
{
    std::vector<size_t> byTop(candidates.size());
    for (size_t i = 0; i < byTop.size(); ++i)
        byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
        const BookmarkCandidate& ca = candidates[a];
        const BookmarkCandidate& cb = candidates[b];
        return ca.page != cb.page ? ca.page < cb.page : ca.y < cb.y;
    });
    int band = 0;
    for (size_t i = 0; i < byTop.size(); ++i) {
        if (i > 0) {
            const BookmarkCandidate& previous = candidates[byTop[i - 1]];
            const BookmarkCandidate& current = candidates[byTop[i]];
            if (current.page != previous.page || current.y - previous.y > kSameLineTolerance)
                ++band;
        }
        candidates[byTop[i]].band = band;
    }
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const BookmarkCandidate& a, const BookmarkCandidate& b) {
            return a.band != b.band ? a.band < b.band : a.x < b.x;
        });
}

} // namespace

QList<OutlineEntry> collectPdfBookmarks(
    const model::DocumentData& document, const text::LayoutSnapshot& layout)
{
    if (layout.isNull())
        return {};
    const CollectedLevels levels = collectedLevels(document);
    if (levels.levelOfStyle.isEmpty())
        return {};
    std::vector<BookmarkCandidate> candidates;
    for (const core::Id id : document.storyIds()) {
        const model::Story* story = document.story(id);
        if (!story || story->kind != model::StoryKind::main || levels.excludedStories.contains(id))
            continue;
        collectStoryCandidates(document, layout, *story, id, levels, candidates);
    }
    sortInReadingOrder(candidates);
    QList<OutlineEntry> entries;
    entries.reserve(qsizetype(candidates.size()));
    for (const BookmarkCandidate& c : candidates)
        entries.append({ c.title, c.level, c.page, std::max(c.y, 0.0) });
    return entries;
}

} // namespace qv::io
