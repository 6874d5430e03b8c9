// Find and change texts from outside (users and agents): the pattern built and run over a short
// story, through windows as every search runs, checked against one search over the whole text,
// then every match changed in a document.
//
// Input: one byte of flags (1 pattern mode, 2 match case, 4 whole word), then the find text, the
// change text and the story text, in UTF-8, separated by NUL bytes.

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/find/FindChange.h"
#include "services/find/FindSearch.h"

#include <QByteArrayList>

#include <cstdint>
#include <cstdlib>

namespace {

/// Longest story text taken: the check against one unwindowed search stays quick.
constexpr qsizetype kMaxFuzzStory = 400;

/// The non-empty matches of one search over the whole text; false when the engine gave up.
bool unwindowedMatches(const qv::services::FindPattern& pattern, const QString& text,
    QList<std::pair<qsizetype, qsizetype>>* matches)
{
    QRegularExpression plain(QStringLiteral("(*LIMIT_MATCH=10000)(*LIMIT_DEPTH=10000)") + pattern.pattern,
        pattern.anchored.patternOptions());
    QRegularExpressionMatchIterator it = plain.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(0) > 0)
            matches->append({ match.capturedStart(0), match.capturedLength(0) });
    }
    return it.isValid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int flags = data[0];
    const QByteArrayList parts = QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1).split('\0');
    const QString findText = QString::fromUtf8(parts.value(0));
    const QString changeText = QString::fromUtf8(parts.value(1));
    const QString story = QString::fromUtf8(parts.value(2)).left(kMaxFuzzStory);

    qv::services::FindLimits limits;
    limits.timeLimitMs = 2000;
    const qv::services::FindPattern pattern
        = qv::services::buildFindPattern(findText, flags & 1, flags & 2, flags & 4, limits, nullptr);
    if (!pattern.isValid())
        return 0;
    const QString text = qv::services::searchableText(story);
    QList<std::pair<qsizetype, qsizetype>> expected;
    if (unwindowedMatches(pattern, text, &expected)) {
        qv::services::PatternSearch search(pattern, limits.timeLimitMs);
        QList<std::pair<qsizetype, qsizetype>> found;
        qsizetype from = 0;
        while (std::optional<QRegularExpressionMatch> match = search.next(text, from)) {
            found.append({ match->capturedStart(0), match->capturedLength(0) });
            from = match->capturedEnd(0);
        }
        if (!search.stopped() && found != expected)
            std::abort();
        // Bounded to start positions before the middle, the same matches up to there.
        const qsizetype before = text.size() / 2;
        qv::services::PatternSearch bounded(pattern, limits.timeLimitMs);
        QList<std::pair<qsizetype, qsizetype>> foundBefore;
        from = 0;
        while (std::optional<QRegularExpressionMatch> match = bounded.next(text, from, before)) {
            if (match->capturedStart(0) >= before)
                break;
            foundBefore.append({ match->capturedStart(0), match->capturedLength(0) });
            from = match->capturedEnd(0);
        }
        QList<std::pair<qsizetype, qsizetype>> expectedBefore;
        for (const auto& match : std::as_const(expected)) {
            if (match.first < before)
                expectedBefore.append(match);
        }
        if (!bounded.stopped() && !search.stopped() && foundBefore != expectedBefore)
            std::abort();
    }

    qv::model::Document document;
    const qv::core::Id frame = document.addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 200, 200)),
        document.data()->pages.constFirst().id, true);
    const qv::core::Id storyId = document.data()->object(frame)->story;
    document.insertText(storyId, 0, story, false, std::nullopt);
    qv::services::FindContext context;
    context.documents = { &document };
    context.active = &document;
    qv::services::FindChange find(context);
    find.setLimits(limits);
    qv::services::FindChange::Query query;
    query.mode = flags & 1 ? qv::services::FindChange::Mode::Grep : qv::services::FindChange::Mode::Text;
    query.findText = findText;
    query.changeText = changeText;
    query.matchCase = flags & 2;
    query.wholeWord = flags & 4;
    if (find.setQuery(query)) {
        (void)find.findNext(true);
        (void)find.change();
        (void)find.changeAll();
    }
    return 0;
}
