// The get_text tool: a story, or one range of it, as tool text with its fit, word and line counts,
// anchors and hyperlinks, and with detail "runs" every paragraph the range touches with its style,
// overrides and character runs. It changes nothing.

#include "headless/session/HeadlessSession.h"

#include "headless/codec/CharPropsJson.h"
#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/StyleRefs.h"
#include "headless/codec/TextMarkers.h"
#include "headless/text/StoryFit.h"
#include "headless/text/TextRanges.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "text/query/StoryQueries.h"

#include <QJsonArray>

namespace qv::headless {

using qv::model::DocumentData;
using qv::model::Story;

namespace {

/// The words of "detail", in the order the message lists them.
const QStringList& getTextDetailNames()
{
    // readEnum answers with a position in this list, so "plain" is 0 and "runs" is 1.
    static const QStringList names { QStringLiteral("plain"), QStringLiteral("runs") };
    return names;
}
// Must match the position of "runs" in getTextDetailNames().
constexpr int kGetTextDetailRuns = 1;

/// An anchor's kind word; a kind beyond the known ones as its number.
QString anchorKindName(qv::model::AnchorKind kind)
{
    switch (kind) {
    case qv::model::AnchorKind::inlineObject:
        return QStringLiteral("inlineObject");
    case qv::model::AnchorKind::table:
        return QStringLiteral("table");
    case qv::model::AnchorKind::footnote:
        return QStringLiteral("footnote");
    }
    return QString::number(int(kind));
}

// The key that carries the id depends on the kind: "table" for a table, "footnote_story" for a
// footnote and "object" for the rest, including kinds that anchorKindName writes as a number.
QJsonObject getTextAnchorJson(const qv::model::TextAnchor& anchor)
{
    QJsonObject json { { QStringLiteral("at"), anchor.pos }, { QStringLiteral("kind"), anchorKindName(anchor.kind) } };
    if (anchor.kind == qv::model::AnchorKind::table)
        json.insert(QStringLiteral("table"), idToJson(anchor.id));
    else if (anchor.kind == qv::model::AnchorKind::footnote)
        json.insert(QStringLiteral("footnote_story"), idToJson(anchor.id));
    else
        json.insert(QStringLiteral("object"), idToJson(anchor.id));
    return json;
}

/// The story's hyperlinks that overlap the range (a range of length 0: those running across it).
QJsonArray getTextHyperlinksJson(const DocumentData& snapshot, const Story& story, const TextRange& range)
{
    QJsonArray links;
    // One past the last character of the range.
    const int end = range.start + range.length;
    for (const DocumentData::HyperlinkRange& link : snapshot.hyperlinks(story.id)) {
        // Links that merely touch the range are left out. For the range 10 to 15, a link at 5 of
        // length 5 ends at 10 and is skipped, while one at 14 is kept. For an empty range at 10, a
        // link at 8 of length 5 is kept because it runs across 10, but one that starts at 10 is
        // not.
        if (link.start >= end || link.start + link.length <= range.start)
            continue;
        // Start, length and text are those of the whole link, even where it reaches beyond the
        // range.
        links.append(QJsonObject {
            { QStringLiteral("start"), link.start },
            { QStringLiteral("length"), link.length },
            { QStringLiteral("url"), link.url },
            { QStringLiteral("text"), textWithMarkers(story.text(link.start, link.length)) },
        });
    }
    return links;
}

// The character properties form the base object, and the position, text and style are inserted
// into it. A run without attributes has no property keys and no "style".
QJsonObject getTextRunJson(const DocumentData& snapshot, const Story& story, const qv::model::StoryRun& run)
{
    QJsonObject json = run.attr ? charPropsToJson(snapshot, run.attr->props) : QJsonObject();
    json.insert(QStringLiteral("start"), run.start);
    json.insert(QStringLiteral("length"), run.length);
    json.insert(QStringLiteral("text"), textWithMarkers(story.text(run.start, run.length)));
    // A missing "style" key means that the run has no character style.
    if (run.attr && run.attr->style != qv::core::kNoId)
        json.insert(QStringLiteral("style"), characterStyleNameJson(snapshot, run.attr->style));
    return json;
}

// Describes the paragraph as a whole: its text and runs are not cut to the range that was asked
// for.
QJsonObject getTextParagraphJson(const DocumentData& snapshot, const Story& story, int index)
{
    const qv::model::StoryParagraph paragraph = story.paragraph(index);
    QJsonObject json {
        { QStringLiteral("index"), paragraph.index },
        { QStringLiteral("start"), paragraph.start },
        { QStringLiteral("length"), paragraph.length },
        { QStringLiteral("style"),
            paragraphStyleNameJson(snapshot, paragraph.attr ? paragraph.attr->style : qv::core::kNoId) },
        { QStringLiteral("text"), textWithMarkers(story.text(paragraph.start, paragraph.length)) },
    };
    // "overrides" appears only when the paragraph has local properties of its own, so its absence
    // means that there are none.
    if (paragraph.attr && !paragraph.attr->props.isEmpty())
        json.insert(QStringLiteral("overrides"), paraPropsToJson(snapshot, paragraph.attr->props));
    QJsonArray runs;
    // An empty paragraph has no runs to visit, but it still gets "runs" as an empty array, so
    // readers can count on the key.
    if (paragraph.length > 0) {
        story.forEachRun(paragraph.start, paragraph.start + paragraph.length,
            [&](const qv::model::StoryRun& run) { runs.append(getTextRunJson(snapshot, story, run)); });
    }
    json.insert(QStringLiteral("runs"), runs);
    return json;
}

} // namespace

// Builds the answer in layers: the story's fit first, then the range with its text, then
// statistics, anchors and links where they exist, and the paragraphs last if "runs" was asked for.
// All the text comes from one snapshot, so the offsets in the different parts agree with each
// other.
HeadlessSession::Result HeadlessSession::getText(const QJsonObject& args)
{
    TextTarget target;
    QString error;
    if (!resolveTextTarget(args, target, error))
        return Result::failure(error);
    // Starts at 0, which is "plain", and keeps that value when "detail" is missing.
    int detail = 0;
    const QString detailKey = QStringLiteral("detail");
    if (args.contains(detailKey) && !readEnum(args.value(detailKey), getTextDetailNames(), detail, detailKey, error))
        return Result::failure(error);

    // The fit object is the base of the answer, and the later keys are inserted into it.
    QJsonObject answer = storyFitJson(*this, target.story);
    qv::services::OpenDocument* const open = current();
    const std::shared_ptr<const DocumentData> snapshot = open->document()->data();
    const Story* const story = snapshot->story(target.story);
    if (!story)
        return Result::failure(QStringLiteral("There is no story %1 (document_info lists the stories).").arg(target.story));
    QList<TextRange> ranges;
    if (!readTextRange(*story, 0, args, false, ranges, error))
        return Result::failure(error);
    // This tool answers for a single range, so only the first entry is used.
    const TextRange range = ranges.constFirst();

    answer.insert(QStringLiteral("start"), range.start);
    answer.insert(QStringLiteral("length"), range.length);
    answer.insert(QStringLiteral("text"), textWithMarkers(story->text(range.start, range.length)));
    // Word and line counts are given for main and path text stories only. For other kinds, or when
    // there is no layout, both keys are left out instead of being written as 0.
    const bool laidOutOnItsOwn
        = story->kind == qv::model::StoryKind::main || story->kind == qv::model::StoryKind::pathText;
    if (const qv::text::LayoutSnapshot* layout = open->layoutService()->documentLayout(); layout && laidOutOnItsOwn) {
        // The statistics are asked for by story, so the counts cover the whole story even when the
        // answer holds only a part of its text.
        const qv::text::TextStatistics statistics = qv::text::textStatistics(*layout, story->id);
        answer.insert(QStringLiteral("words"), statistics.words);
        answer.insert(QStringLiteral("lines"), statistics.lines);
    }
    QJsonArray anchors;
    for (const qv::model::TextAnchor& anchor : story->anchors(range.start, range.start + range.length))
        anchors.append(getTextAnchorJson(anchor));
    // An empty list is left out, and "hyperlinks" below follows the same rule, so a missing key
    // means there are none in the range.
    if (!anchors.isEmpty())
        answer.insert(QStringLiteral("anchors"), anchors);
    if (const QJsonArray links = getTextHyperlinksJson(*snapshot, *story, range); !links.isEmpty())
        answer.insert(QStringLiteral("hyperlinks"), links);
    if (detail == kGetTextDetailRuns) {
        QJsonArray paragraphs;
        // Both ends are inclusive. A range from the middle of paragraph 3 into paragraph 4 lists
        // both of them in full, so "paragraph_list" can hold more text than "text".
        const auto [first, last] = story->paragraphSpan(range.start, range.length);
        for (int index = first; index <= last; ++index)
            paragraphs.append(getTextParagraphJson(*snapshot, *story, index));
        answer.insert(QStringLiteral("paragraph_list"), paragraphs);
    }
    return Result::success(answer);
}

} // namespace qv::headless
