// The short form of an object description, which lists and tool results use; the detailed form
// goes on in ObjectDetails.cpp.

#include "headless/describe/ObjectDescription.h"

#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/ObjectTypeNames.h"
#include "headless/codec/TextMarkers.h"
#include "headless/describe/ObjectBox.h"
#include "headless/describe/ObjectDescription_p.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/layout/LayoutView.h"

#include <QDir>

#include <cmath>

namespace qv::headless {

using qv::core::kNoId;
using qv::model::DocumentData;
using qv::model::PageObject;

namespace {

/// A rotation of at most this many degrees is no rotation in the short form.
constexpr double kShownRotation = 1e-9;

/// Where the object lies: anchored in a story, inside a frame, on a master page or on a page.
void describePlacement(const DocumentData& snapshot, const PageObject& object, QJsonObject& json)
{
    // The cases are tried in a fixed order and the first match returns, so an object that is both
    // anchored and inside a frame is reported only as anchored.
    if (object.anchorStory != kNoId) {
        QJsonObject anchor {
            { QStringLiteral("story"), idToJson(object.anchorStory) },
            { QStringLiteral("y_offset"), roundForJson(object.anchorYOffset) },
        };
        if (const qv::model::Story* story = snapshot.story(object.anchorStory))
            anchor.insert(
                QStringLiteral("at"), story->anchorPosition(qv::model::AnchorKind::inlineObject, object.id));
        json.insert(QStringLiteral("inline"), anchor);
        return;
    }
    if (object.container != kNoId) {
        json.insert(QStringLiteral("content_of"), idToJson(object.container));
        return;
    }
    const qv::model::PagePlacement placement = snapshot.pagePlacement(object.page);
    if (placement.master != kNoId) {
        const qv::model::Master* master = snapshot.master(placement.master);
        json.insert(QStringLiteral("master"), master ? masterLabel(*master) : QString());
        // Positions count from 0 in the snapshot and from 1 in the JSON, so position 0 is written
        // as 1; the page number below is shifted the same way.
        json.insert(QStringLiteral("master_page"), placement.position + 1);
        return;
    }
    json.insert(QStringLiteral("page"), placement.index + 1);
}

void describeBox(const DocumentData& snapshot, const PageObject& object, bool detailed, QJsonObject& json)
{
    const ObjectBox box = objectGeometry(snapshot, object);
    json.insert(QStringLiteral("x"), roundForJson(box.x));
    json.insert(QStringLiteral("y"), roundForJson(box.y));
    json.insert(QStringLiteral("width"), roundForJson(box.width));
    json.insert(QStringLiteral("height"), roundForJson(box.height));
    // The magnitude is compared, so -15 degrees is written in both forms, while a leftover such as
    // 1e-12 gets a key only in the detailed one. A reader of the short form must take a missing
    // rotation as 0.
    if (detailed || std::abs(box.rotation) > kShownRotation)
        json.insert(QStringLiteral("rotation"), roundForJson(box.rotation));
}

void describeFlagsAndRelations(const PageObject& object, bool detailed, QJsonObject& json)
{
    // Gives the flags one rule: the short form writes a flag only when it is set, the detailed
    // form writes it as true or false. The relations below appear only where they apply, in both
    // forms.
    const auto flag = [&](const char* key, bool on) {
        if (detailed || on)
            json.insert(QLatin1StringView(key), on);
    };
    flag("locked", object.locked);
    flag("hidden", object.hidden);
    flag("non_printing", object.nonPrinting);
    if (object.group != kNoId)
        json.insert(QStringLiteral("in_group"), idToJson(object.group));
    if (object.masterItem != kNoId)
        json.insert(QStringLiteral("overrides_master_item"), idToJson(object.masterItem));
    if (object.kind == qv::model::ObjectKind::group)
        json.insert(QStringLiteral("members"), idsToJson(object.children));
    if (object.content != kNoId)
        json.insert(QStringLiteral("content"), idToJson(object.content));
}

/// Type on the object's path: where the text runs and the whole text.
void describePathText(const DocumentData& snapshot, const PageObject& object, QJsonObject& json)
{
    const qv::model::TextPathOptions& path = object.textPath;
    if (path.story == kNoId)
        return;
    QJsonObject text {
        { QStringLiteral("story"), idToJson(path.story) },
        { QStringLiteral("start"), roundForJson(path.start) },
        { QStringLiteral("end"), roundForJson(path.end) },
        { QStringLiteral("flip"), path.flip },
        { QStringLiteral("align"), enumValueName(path.align) },
        { QStringLiteral("spacing"), roundForJson(path.spacing) },
    };
    if (const qv::model::Story* story = snapshot.story(path.story))
        text.insert(QStringLiteral("text"), textWithMarkers(story->plainText()));
    json.insert(QStringLiteral("path_text"), text);
}

/// A text frame's story, its excerpt, its place in the thread and what did not fit.
void describeFrameText(const DocumentData& snapshot, const DocumentViews& views, const PageObject& object,
    bool detailed, ThreadList* threads, QJsonObject& json)
{
    // The id is written before the lookup, so a frame whose story the snapshot lacks still names
    // it, and the keys that need the story itself are left out.
    json.insert(QStringLiteral("story"), idToJson(object.story));
    const qv::model::Story* story = snapshot.story(object.story);
    if (!story)
        return;
    json.insert(QStringLiteral("excerpt"), storyExcerpt(*story, kExcerptLength));
    // In the short form a story with a single frame gets no thread keys. In a story with three
    // frames the second one gets thread_index 1, since the index counts from 0.
    if (detailed || story->frames.size() > 1) {
        json.insert(QStringLiteral("thread_index"), int(story->frames.indexOf(object.id)));
        if (threads)
            threads->add(*story);
        else
            json.insert(QStringLiteral("thread_frames"), idsToJson(story->frames));
    }
    // Without a layout the key is missing even in the detailed form, which keeps an unknown count
    // apart from a real 0. In the short form a missing key can mean either.
    if (views.layout) {
        const int overset = views.layout->oversetCharacters(object.story);
        if (detailed || overset > 0)
            json.insert(QStringLiteral("overset_characters"), overset);
    }
}

} // namespace

bool holdsImage(const PageObject& object)
{
    return object.kind == qv::model::ObjectKind::graphicFrame && !object.image.link.isEmpty();
}

void ThreadList::add(const qv::model::Story& story)
{
    // describeFrameText may call this for several frames of one story, and the later calls end
    // here. The set answers the lookup, while the array keeps the order in which stories were
    // first met.
    if (m_stories.contains(story.id))
        return;
    m_stories.insert(story.id);
    m_threads.append(QJsonObject {
        { QStringLiteral("story"), idToJson(story.id) },
        { QStringLiteral("frames"), idsToJson(story.frames) },
    });
}

void ThreadList::insertInto(QJsonObject& data) const
{
    if (!m_threads.isEmpty())
        data.insert(QStringLiteral("threads"), m_threads);
}

QJsonObject describeObject(const DocumentData& snapshot, const DocumentViews& views, qv::core::Id id,
    bool detailed, ThreadList* threads)
{
    // An id that names nothing must be caught here, since the helpers below take the object by
    // reference.
    const PageObject* object = snapshot.object(id);
    if (!object)
        return {};
    QJsonObject json {
        { QStringLiteral("id"), idToJson(object->id) },
        { QStringLiteral("type"), objectTypeName(*object) },
    };
    if (!object->name.isEmpty())
        json.insert(QStringLiteral("name"), object->name);
    describePlacement(snapshot, *object, json);
    if (const qv::model::Layer* layer = snapshot.layer(object->layer))
        json.insert(QStringLiteral("layer"), layer->name);
    describeBox(snapshot, *object, detailed, json);
    describeFlagsAndRelations(*object, detailed, json);
    describePathText(snapshot, *object, json);
    if (object->kind == qv::model::ObjectKind::textFrame)
        describeFrameText(snapshot, views, *object, detailed, threads, json);
    if (holdsImage(*object))
        json.insert(QStringLiteral("src"), QDir::toNativeSeparators(object->image.link.absolutePath));
    // This step runs last, and QJsonObject::insert replaces a value already stored under a key, so
    // for a key written in both places the detailed value would win.
    if (detailed)
        describe_detail::describeDetails(snapshot, views, *object, json);
    return json;
}

QString storyExcerpt(const qv::model::Story& story, int limit)
{
    const int length = story.length();
    // The limit counts UTF-16 units, not visible characters. With limit 60 and a surrogate pair in
    // units 60 and 61, the copy ends in a lone high surrogate, and dropping it leaves 59 units.
    // The empty test must come first, as back() needs at least one character.
    QString start = story.text(0, std::min(limit, length));
    if (!start.isEmpty() && start.back().isHighSurrogate())
        start.chop(1); // never half a character
    // The conversion must precede the replacement below, because it is what turns paragraph
    // separators into the line feeds being replaced: the paragraphs One and Two become "One /
    // Two".
    QString excerpt = textWithMarkers(start);
    excerpt.replace(u'\n', QStringLiteral(" / "));
    // The story's length is compared, not the excerpt's, so markers that lengthen the text do not
    // add the dots, and a story of exactly `limit` units gets none.
    if (limit < length)
        excerpt += QStringLiteral("...");
    return excerpt;
}

} // namespace qv::headless
