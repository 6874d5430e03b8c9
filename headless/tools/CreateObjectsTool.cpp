// The create_objects tool and the per-object worker createObject, which place_image and text
// import use too: a spec's type, its place (a page, a master page or a position in a story), its
// outline and box, then every other key through applyObjectKeys. The whole list is one undo step.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/ObjectTypeNames.h"
#include "headless/codec/PathData.h"
#include "headless/codec/Readers.h"
#include "headless/tools/ObjectEdits_p.h"
#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "vocabulary/KeyVocabulary.h"

#include <cmath>

namespace qv::headless {

using qv::core::Id;
using qv::core::kNoId;
using qv::model::ObjectKind;
using qv::model::PageObject;

namespace {

/// Highest occurrence of an "after" text an inline object may name.
constexpr int kMaxOccurrence = 100000;

// These words are compared exactly with the type createObject takes from objectTypeNames(), so
// each must be spelled as it is in that table.
const QString kGroupType = QStringLiteral("group");
const QString kLineType = QStringLiteral("line");
const QString kPathType = QStringLiteral("path");
const QString kTextFrameType = QStringLiteral("text_frame");
const QString kGraphicFrameType = QStringLiteral("graphic_frame");
// For a path these four go together: giving any one of them asks for a box, which then needs
// "width" and "height". A line refuses all four.
const QStringList kBoxKeys { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height") };
// The first entry is the outline a frame gets when its spec has no "shape".
const QStringList kFrameOutlines { QStringLiteral("rectangle"), QStringLiteral("ellipse"), QStringLiteral("polygon") };

// Tests presence only: a key that is there with a null value counts as given.
bool containsAnyKey(const QJsonObject& object, const QStringList& keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return object.contains(key); });
}

/// The first of `keys` that `object` holds; empty when none.
QString firstKeyOf(const QJsonObject& object, const QStringList& keys)
{
    // The order of `keys`, not that of the object, decides which key an error message names.
    for (const QString& key : keys) {
        if (object.contains(key))
            return key;
    }
    return {};
}

/// The position of the `occurrence`-th (1-based) case-sensitive occurrence of `after` in `text`;
/// -1 when there are fewer.
int findOccurrence(const QString& text, const QString& after, int occurrence)
{
    int hit = -1;
    qsizetype from = 0;
    for (int found = 0; found < occurrence; ++found) {
        hit = int(text.indexOf(after, from));
        if (hit < 0)
            return -1;
        // The search goes on behind the whole hit, so occurrences never overlap: in "aaaa", "aa"
        // is found at 0 and 2, not at 1. An empty `after` would not move the search on; readInline
        // refuses it before calling.
        from = hit + after.size();
    }
    return hit;
}

/// Where a new object goes: a page or master page, or a position in a story.
struct Placement
{
    // After a successful read either `target` or `story` is set, not both; createObject tells the
    // two cases apart by `story`.
    Id target = kNoId; ///< the page or master page, when not inline
    Id story = kNoId; ///< the story it is anchored in; 0 when not inline
    int position = 0; ///< the anchor's position in that story
    double yOffset = 0; ///< shift of an inline object from the baseline, up positive
};

/// Reads the placement and the outline of one spec (every type but a group) into a new object.
class SpecReader
{
public:
    SpecReader(HeadlessSession& session, const QJsonObject& spec, const QString& type, const QString& label)
        : m_session(session)
        , m_spec(spec)
        , m_type(type)
        , m_label(label)
    { }

    // Says why read() returned false. Use `placement` and `object` only after it returned true,
    // since a failure can leave them partly filled.
    QString error;
    Placement placement;
    PageObject object;

    /// Reads the place (with its default target), then the geometry, then the layer.
    bool read(Id defaultTarget) { return readPlacement(defaultTarget) && readGeometry() && readLayer(); }

private:
    // Returns false whatever the message, so a reading step can store its error and end in one
    // return statement.
    bool fail(const QString& message)
    {
        error = message;
        return false;
    }

    bool readPlacement(Id defaultTarget)
    {
        // The mere presence of "inline" decides, so a null value is refused below rather than
        // taken as an object placed on a page.
        if (!m_spec.contains(u"inline")) {
            placement.target = m_session.resolvePageOrMaster(m_spec, defaultTarget, error);
            return placement.target != kNoId;
        }
        const QJsonValue value = m_spec.value(u"inline");
        if (!value.isObject())
            return fail(QStringLiteral("%1: \"inline\" must be { story | object , at | after , occurrence , y_offset }.")
                            .arg(m_label));
        return readInline(value.toObject());
    }

    bool readInline(const QJsonObject& anchor)
    {
        if (const QString unknown
            = vocabulary::unknownKeyErrorFor(anchor, QStringLiteral("inline"), QStringLiteral("\"inline\""));
            !unknown.isEmpty())
            return fail(unknown);
        // "width" and "height" are absent here because an inline object still has a size of its
        // own. The end points are listed, and readLine cannot do without them, so a line can never
        // be inline.
        static const QStringList placedKeys { QStringLiteral("page"), QStringLiteral("master"),
            QStringLiteral("master_page"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("layer"),
            QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2") };
        if (const QString key = firstKeyOf(m_spec, placedKeys); !key.isEmpty())
            return fail(QStringLiteral("%1: an inline object takes its place from the text; \"%2\" cannot be set.")
                            .arg(m_label, key));
        // Only the keys that name the text are handed on; the position keys of "inline" are read
        // here, further down.
        QJsonObject named;
        for (const char* key : { "story", "object" }) {
            if (anchor.contains(QLatin1StringView(key)))
                named.insert(QLatin1StringView(key), anchor.value(QLatin1StringView(key)));
        }
        TextTarget target;
        if (!m_session.resolveTextTarget(named, target, error))
            return false;
        const qv::model::Story* story = m_session.document()->data()->story(target.story);
        if (!story)
            return fail(QStringLiteral("%1: there is no such story.").arg(m_label));
        placement.story = story->id;
        // The end of the story is the default. It stands when neither "at" nor "after" is given,
        // and readAt relies on it for the word "end", so it must be set before that call.
        placement.position = story->length();
        ArgReader reader(anchor);
        const int occurrence = reader.integer(QStringLiteral("occurrence"), 1, 1, kMaxOccurrence);
        if (anchor.contains(u"at") && anchor.contains(u"after"))
            return fail(QStringLiteral("%1: give \"at\" or \"after\" in \"inline\", not both.").arg(m_label));
        if (anchor.contains(u"after")) {
            const QString after = reader.text(QStringLiteral("after"), QString());
            // An empty text counts as not found; findOccurrence would otherwise report a hit at
            // once.
            const int hit = after.isEmpty() ? -1 : findOccurrence(story->plainText(), after, occurrence);
            if (hit < 0)
                return fail(
                    QStringLiteral("%1: \"%2\" does not occur in the story (that often).").arg(m_label, after));
            // The anchor goes behind the found text, not in front of it: "cat" in "a cat sat" is
            // hit at 2, which gives position 5.
            placement.position = hit + int(after.size());
        } else if (anchor.contains(u"at") && !readAt(anchor.value(u"at"), story->length())) {
            return false;
        }
        placement.yOffset = reader.length(QStringLiteral("y_offset"), 0);
        // One check at the end covers the values taken through this reader, "occurrence" included,
        // even when there is no "after" for it to count.
        return reader.ok() || fail(reader.error);
    }

    // Takes "start" or "end" in any letter case, or a whole number from 0 to `length`, where
    // `length` itself is the same place as "end".
    bool readAt(const QJsonValue& at, int length)
    {
        const QString word = at.toString();
        if (at.isString() && word.compare(QStringLiteral("start"), Qt::CaseInsensitive) == 0) {
            placement.position = 0;
            return true;
        }
        // Nothing to set: readInline has already put the position at the end of the story.
        if (at.isString() && word.compare(QStringLiteral("end"), Qt::CaseInsensitive) == 0)
            return true;
        return readWholeNumber(at, placement.position, QStringLiteral("inline.at"), error, 0, length);
    }

    bool readGeometry()
    {
        // The box keys are read before the type is looked at, so a malformed length is refused for
        // every type that comes through here.
        ArgReader reader(m_spec);
        const double height = reader.length(QStringLiteral("height"), 0);
        const double width = reader.length(QStringLiteral("width"), 0);
        const double y = reader.length(QStringLiteral("y"), 0);
        const double x = reader.length(QStringLiteral("x"), 0);
        if (!reader.ok())
            return fail(reader.error);
        const QRectF box(x, y, width, height);
        // A missing key and a given 0 both read as 0 above, so whether a box was asked for has to
        // be taken from the spec itself.
        const bool boxKeysGiven = containsAnyKey(m_spec, kBoxKeys);
        if (m_type == kLineType)
            return readLine(boxKeysGiven);
        // A path without box keys skips these checks and keeps the coordinates of its data. With
        // only "x" given it is refused, as a box needs both sizes.
        if (m_type != kPathType || boxKeysGiven) {
            if (!m_spec.contains(u"width") || !m_spec.contains(u"height"))
                return fail(QStringLiteral("%1 needs \"width\" and \"height\" (lengths; \"x\" and \"y\" default to 0).")
                                .arg(m_label));
            // Written as a negated test so that a NaN, which compares false with everything, is
            // refused along with zero and negative sizes.
            if (!(width > 0 && height > 0))
                return fail(QStringLiteral("%1: \"width\" and \"height\" must be greater than 0.").arg(m_label));
            // A box that reaches past the largest number would be stored as null.
            if (!std::isfinite(x + width))
                return fail(mustBeLength(QStringLiteral("width")));
            // Checks the sum because two finite numbers can overflow together: 1e308 + 1e308 is
            // infinite.
            if (!std::isfinite(y + height))
                return fail(mustBeLength(QStringLiteral("height")));
        }
        if (m_type == kPathType)
            return readPath(boxKeysGiven, box);
        return makeBoxObject(box);
    }

    bool makeBoxObject(const QRectF& box)
    {
        const bool frame = m_type == kTextFrameType || m_type == kGraphicFrameType;
        // For a plain shape the type word is itself the outline, and a word other than "polygon"
        // or "ellipse" ends as a rectangle. For a frame the outline comes from "shape" and the
        // type only picks the kind, so a text_frame with shape "ellipse" is an elliptical text
        // frame.
        QString outline = m_type;
        ObjectKind kind = ObjectKind::shape;
        if (frame) {
            ArgReader reader(m_spec);
            outline = reader.choice(QStringLiteral("shape"), kFrameOutlines, kFrameOutlines.constFirst());
            if (!reader.ok())
                return fail(reader.error);
            kind = m_type == kTextFrameType ? ObjectKind::textFrame : ObjectKind::graphicFrame;
        }
        // These values stand for a polygon whose spec gives neither key. The keys are read for the
        // other outlines too, so a bad value is reported before the key is refused as out of
        // place.
        int sides = 6;
        double inset = 0;
        if (!object_edits::readPolygonKeys(m_spec, sides, inset, error))
            return false;
        const bool polygon = outline == QLatin1String("polygon");
        if (!polygon && (m_spec.contains(u"sides") || m_spec.contains(u"star_inset")))
            return fail(QStringLiteral("%1: \"sides\" and \"star_inset\" go with shape \"polygon\".").arg(m_label));
        if (polygon)
            object = qv::model::makePolygonObject(kind, box, sides, inset);
        else if (outline == QLatin1String("ellipse"))
            object = qv::model::makeEllipseObject(kind, box);
        else
            object = qv::model::makeRectObject(kind, box);
        return true;
    }

    bool readLine(bool boxKeysGiven)
    {
        static const QStringList ends { QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2") };
        // All four ends must be named; none is quietly taken as 0.
        if (!std::all_of(ends.cbegin(), ends.cend(), [&](const QString& key) { return m_spec.contains(key); }))
            return fail(QStringLiteral("%1 needs \"x1\", \"y1\", \"x2\", \"y2\": its end points on the page.").arg(m_label));
        if (boxKeysGiven)
            return fail(QStringLiteral("%1: a line is placed with x1 / y1 / x2 / y2, not with x / y / width / height.")
                            .arg(m_label));
        ArgReader reader(m_spec);
        // The defaults of 0 are never used for a missing key, since the presence of all four was
        // checked above.
        const QPointF from(reader.length(ends.at(0), 0), reader.length(ends.at(1), 0));
        const QPointF to(reader.length(ends.at(2), 0), reader.length(ends.at(3), 0));
        if (!reader.ok())
            return fail(reader.error);
        object = qv::model::makeLineObject(from, to);
        return true;
    }

    bool readPath(bool boxKeysGiven, const QRectF& box)
    {
        const QJsonValue d = m_spec.value(u"d");
        if (!d.isString())
            return fail(QStringLiteral("%1 needs \"d\": SVG path data such as \"M 10 10 L 100 10 L 55 80 Z\".").arg(m_label));
        QList<qv::model::Subpath> path;
        if (!readPathData(d.toString(), path, error))
            return false;
        // With a box the path is fitted into it, whatever coordinates its data uses; without one
        // the data's coordinates are kept.
        if (boxKeysGiven)
            path = qv::model::mapPathToRect(path, box);
        object = qv::model::makePathObject(path);
        return true;
    }

    // Has to run after readGeometry, which assigns the whole of `object` and would wipe a layer
    // set earlier. Without the key the object keeps the layer its factory function gave it.
    bool readLayer()
    {
        if (!m_spec.contains(u"layer"))
            return true;
        object.layer = m_session.resolveLayer(m_spec.value(u"layer"), error);
        return object.layer != kNoId;
    }

    HeadlessSession& m_session;
    // References, not copies: the spec, type and label passed to the constructor must outlive the
    // reader.
    const QJsonObject& m_spec;
    const QString& m_type;
    const QString& m_label;
};

} // namespace

// Creates the objects in list order inside one edit() call. The first spec that fails ends the
// loop, and its message becomes the result of the whole call.
HeadlessSession::Result HeadlessSession::createObjects(const QJsonObject& args)
{
    const QJsonArray specs = toArray(args.value(u"objects"));
    if (specs.isEmpty())
        return Result::failure(QStringLiteral("\"objects\" is an object spec or a list of them."));
    QList<Id> created;
    const QString undoName = specs.size() == 1 ? QStringLiteral("Create Object") : QStringLiteral("Create Objects");
    const Result edited = edit(undoName, [&]() -> Result {
        QString error;
        Id defaultTarget = kNoId;
        // The call's own page or master is resolved once and serves each spec as its default. With
        // neither key the default stays kNoId, and resolvePageOrMaster settles the place per
        // object.
        if (args.contains(u"page") || args.contains(u"master")) {
            defaultTarget = resolvePageOrMaster(args, kNoId, error);
            if (defaultTarget == kNoId)
                return Result::failure(error);
        }
        // Each spec is resolved only when its turn comes, against the document as the earlier
        // objects left it.
        for (qsizetype index = 0; index < specs.size(); ++index) {
            const QString label = QStringLiteral("object %1").arg(index + 1);
            if (!specs.at(index).isObject())
                return Result::failure(QStringLiteral("%1 must be an object spec { type , ... }.").arg(label));
            // A copy, so the "master" added below stays out of the caller's arguments.
            QJsonObject spec = specs.at(index).toObject();
            // An object spec's own "master_page" picks a page of the call's master.
            if (args.contains(u"master") && !spec.contains(u"page") && !spec.contains(u"master")
                && spec.contains(u"master_page"))
                spec.insert(QStringLiteral("master"), args.value(u"master"));
            const Id id = createObject(spec, defaultTarget, label, &error);
            if (id == kNoId)
                return Result::failure(error);
            created.append(id);
        }
        return Result::success();
    });
    if (!edited.ok())
        return edited;
    return describedObjects(QStringLiteral("created"), created);
}

// Returns the new object's id, or kNoId with the reason in `error`, which must not be null. kNoId
// does not mean the document is untouched: the object may already have been added when its offset
// or a later key is refused, so a caller has to let the whole edit fail, as createObjects does.
Id HeadlessSession::createObject(const QJsonObject& spec, Id defaultTarget, const QString& label, QString* error)
{
    int typeIndex = 0;
    QString unmatched;
    if (!readEnum(spec.value(u"type"), objectTypeNames(), typeIndex, QStringLiteral("type"), unmatched)) {
        *error = QStringLiteral("%1 needs \"type\": one of %2.")
                     .arg(label, vocabulary::joinWithCommas(objectTypeNames()));
        return kNoId;
    }
    // From here on the table's spelling is used, which the exact comparisons with the type
    // constants depend on.
    const QString type = objectTypeNames().at(typeIndex);
    const QString typed = QStringLiteral("%1 (%2)").arg(label, type);
    // Each type has its own key list, named after it: a path is checked against "object.path".
    // Messages name both the object and its type, as in "object 2 (path)".
    if (const QString unknown = vocabulary::unknownKeyErrorFor(spec, QStringLiteral("object.") + type, typed);
        !unknown.isEmpty()) {
        *error = unknown;
        return kNoId;
    }
    qv::model::Document& doc = *document();
    Id id = kNoId;
    if (type == kGroupType) {
        if (!spec.contains(u"members")) {
            *error = QStringLiteral("%1 needs \"members\": the objects to group.").arg(typed);
            return kNoId;
        }
        // An empty list means failure here, with the reason already written to `error` by the
        // call.
        const QList<Id> members = resolveObjects(spec.value(u"members"), *error);
        if (members.isEmpty())
            return kNoId;
        static const QStringList placedKeys { QStringLiteral("page"), QStringLiteral("master"), QStringLiteral("x"),
            QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("layer") };
        if (const QString key = firstKeyOf(spec, placedKeys); !key.isEmpty()) {
            *error = QStringLiteral("%1: a group takes its place from its members; \"%2\" cannot be set when grouping.")
                         .arg(typed, key);
            return kNoId;
        }
        // The default target plays no part for a group.
        id = doc.groupObjects(members);
    } else {
        // The placement, outline and layer are read in full before the document is changed, so a
        // spec refused at this stage adds no object.
        SpecReader reader(*this, spec, type, typed);
        if (!reader.read(defaultTarget)) {
            *error = reader.error;
            return kNoId;
        }
        const Placement& place = reader.placement;
        if (place.story == kNoId) {
            id = doc.addObject(reader.object, place.target, true);
        } else {
            id = doc.insertInlineObject(place.story, place.position, reader.object);
            // The offset is set by a second call once the anchor exists, and skipped when it is 0.
            // If that call fails the id is dropped, so the check below reports the document's
            // error.
            if (id != kNoId && place.yOffset != 0 && !doc.setInlineObjectOptions(id, place.yOffset))
                id = kNoId;
        }
    }
    if (id == kNoId) {
        *error = QStringLiteral("%1: %2").arg(typed, doc.lastError());
        return kNoId;
    }
    // Runs last because it needs the id of an object that exists. It gets the whole spec,
    // including the keys already used above.
    return applyObjectKeys(id, spec, true, typed, error) ? id : kNoId;
}

} // namespace qv::headless
