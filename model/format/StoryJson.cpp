// Story records. The writer flattens the chunked text store into one text with run
// lengths, one record per paragraph and a list of anchors; the reader rebuilds the
// store by inserting that content into an empty story, so every rule of the store
// holds after reading as after editing.

#include "model/format/RecordJson.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>

namespace qv::model {

namespace {

/// "style" and "props" of a character or paragraph attribute, each only when it holds something.
template<typename AttrPtr> QJsonObject attrToJ(const AttrPtr& attr)
{
    QJsonObject json;
    if (!attr)
        return json;
    if (attr->style != qv::core::kNoId)
        json.insert(QStringLiteral("style"), idToJ(attr->style));
    if (!attr->props.isEmpty())
        json.insert(QStringLiteral("props"), toJ(attr->props));
    return json;
}

/// Reads the runs of a text of `textLength` characters: runs past the text are cut with a
/// warning, and a run that starts at the text end stops the reading.
void readRuns(JsonObjectCursor& cursor, int textLength, QList<CharRun>& runs)
{
    qint64 total = 0;
    readEachRecord(cursor, "runs", [&](JsonObjectCursor& element) {
        int n = 0;
        CharAttr attr;
        readField(element, "n", n);
        readField(element, "style", attr.style);
        readField(element, "props", attr.props);
        if (n <= 0)
            return true;
        qint64 length = n;
        if (total + length > textLength) {
            JsonReadContext::warn(QStringLiteral("runs are longer than the text"));
            length = textLength - total;
            if (length < 1)
                return false;
        }
        runs.append(CharRun { static_cast<qint32>(length), makeCharAttr(attr) });
        total += length;
        return true;
    });
}

/// Reads the paragraph records in file order. A record equal to the one before, which read
/// without a warning, gives its attribute again unread: a book repeats a few records thousands of
/// times (2 943 of them took 4 to 6 ms of the 200-page book's read).
QList<ParaAttrPtr> readParagraphs(JsonObjectCursor& cursor)
{
    QList<ParaAttrPtr> paragraphs;
    readFieldWith(cursor, "paras", [&](const QJsonValue& value) {
        const QJsonArray array = value.toArray();
        paragraphs.reserve(array.size());
        QJsonValue previous;
        ParaAttrPtr previousAttr;
        bool previousReadClean = false;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue record = array.at(i);
            if (previousReadClean && record == previous) {
                paragraphs.append(previousAttr);
                continue;
            }
            const qint64 warningsBefore = JsonReadContext::warningsGiven();
            {
                JsonPathScope scope(i);
                JsonObjectCursor element(record);
                qv::core::Id style = qv::core::kNoId;
                ParaProps props;
                readField(element, "style", style);
                readField(element, "props", props);
                previousAttr = makeParaAttr(style, props);
            }
            previousReadClean = JsonReadContext::warningsGiven() == warningsBefore;
            previous = record;
            paragraphs.append(previousAttr);
        }
    });
    return paragraphs;
}

/// Reads the anchors, sorted by position with equal positions in file order.
QList<TextAnchor> readAnchors(JsonObjectCursor& cursor)
{
    QList<TextAnchor> anchors;
    readEachRecord(cursor, "anchors", [&](JsonObjectCursor& element) {
        int pos = 0;
        TextAnchor anchor;
        readField(element, "pos", pos);
        readField(element, "kind", anchor.kind);
        readField(element, "id", anchor.id);
        anchor.pos = pos;
        anchors.append(anchor);
        return true;
    });
    std::stable_sort(anchors.begin(), anchors.end(),
        [](const TextAnchor& a, const TextAnchor& b) { return a.pos < b.pos; });
    return anchors;
}

} // namespace

QJsonValue toJ(const Story& story)
{
    QJsonObject json {
        { QStringLiteral("id"), idToJ(story.id) },
        { QStringLiteral("kind"), toJ(story.kind) },
        { QStringLiteral("text"), story.plainText() },
    };
    if (story.owner != qv::core::kNoId)
        json.insert(QStringLiteral("owner"), idToJ(story.owner));
    if (!story.frames.isEmpty())
        json.insert(QStringLiteral("frames"), toJ(story.frames));

    QJsonArray runs;
    story.forEachRun(0, -1, [&](const StoryRun& run) {
        QJsonObject record = attrToJ(run.attr);
        record.insert(QStringLiteral("n"), run.length);
        runs.append(record);
    });
    json.insert(QStringLiteral("runs"), runs);

    QJsonArray paras;
    const int paragraphCount = story.paragraphCount();
    for (int i = 0; i < paragraphCount; ++i)
        paras.append(attrToJ(story.paraAttr(i)));
    json.insert(QStringLiteral("paras"), paras);

    if (const CharAttrPtr end = story.endCharAttr())
        json.insert(QStringLiteral("endAttr"), attrToJ(end));

    const QList<TextAnchor> anchors = story.anchors(0, -1);
    if (!anchors.isEmpty()) {
        QJsonArray records;
        for (const TextAnchor& anchor : anchors) {
            records.append(QJsonObject {
                { QStringLiteral("pos"), anchor.pos },
                { QStringLiteral("kind"), toJ(anchor.kind) },
                { QStringLiteral("id"), idToJ(anchor.id) },
            });
        }
        json.insert(QStringLiteral("anchors"), records);
    }
    return json;
}

namespace {

/// Reads a story as fromJ does, its text from `text` where given, else from the record.
void readStory(const QJsonValue& value, std::optional<QString> text, Story& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "kind", target.kind);
    readField(cursor, "owner", target.owner);
    readField(cursor, "frames", target.frames);
    StoryText content;
    if (text)
        content.text = std::move(*text);
    else
        readField(cursor, "text", content.text);

    readRuns(cursor, static_cast<int>(content.text.size()), content.runs);
    QList<ParaAttrPtr> paragraphs = readParagraphs(cursor);
    content.anchors = readAnchors(cursor);

    // Records are matched to paragraphs from the first one on; missing ones mean no attributes.
    const qsizetype paragraphCount = content.text.count(QChar(kParagraphSeparator)) + 1;
    if (paragraphs.size() != paragraphCount) {
        JsonReadContext::warn(QStringLiteral("%1 paragraph records for %2 paragraphs")
                                  .arg(paragraphs.size())
                                  .arg(paragraphCount));
    }
    paragraphs.resize(paragraphCount);
    const ParaAttrPtr lastParagraph = paragraphs.takeLast();
    content.paraAttrs = std::move(paragraphs);

    target.clear();
    target.setParaAttr(0, lastParagraph);

    CharAttr end;
    readFieldWith(cursor, "endAttr", [&](const QJsonValue& endValue) {
        JsonObjectCursor endCursor(endValue);
        readField(endCursor, "style", end.style);
        readField(endCursor, "props", end.props);
    });

    target.insert(0, content);
    target.setEndCharAttr(makeCharAttr(end));
}

} // namespace

void fromJ(const QJsonValue& value, Story& target)
{
    readStory(value, std::nullopt, target);
}

void fromJ(const QJsonValue& value, QString text, Story& target)
{
    readStory(value, std::move(text), target);
}

} // namespace qv::model
