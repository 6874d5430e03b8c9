// The object keys: how the keys of an object spec change one existing page object, for
// create_objects (the keys creation did not consume) and modify_objects (every key). Each change
// is one core operation inside the caller's edit, and each step reads the object afresh, so it
// sees what the steps before it did; the first refusal ends the call and the edit rolls it back.

#include "headless/session/HeadlessSession.h"

#include "headless/additions/SnapshotQueries.h"
#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/ObjectPropsJson.h"
#include "headless/codec/PathData.h"
#include "headless/codec/Readers.h"
#include "headless/codec/StyleRefs.h"
#include "headless/describe/ObjectBox.h"
#include "headless/text/TextContent.h"
#include "headless/tools/ObjectEdits_p.h"
#include "model/ObjectAppearance.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/TransformMath.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "vocabulary/KeyVocabulary.h"

#include <cmath>
#include <optional>

namespace qv::headless {

using qv::core::Id;
using qv::core::kNoId;
using qv::model::ObjectKind;
using qv::model::PageObject;

namespace {

/// Differences of at most this many points or degrees are no change.
constexpr double kGeometryTolerance = 1e-9;
/// A scale factor nearer zero than this counts as this, so that a resize never divides by zero.
constexpr double kMinScale = 1e-9;
/// Bounds of "rotation", in degrees: a thousand turns either way.
constexpr double kMaxRotation = 360000;
/// Bounds of the letter spacing of text on a path.
constexpr double kMaxPathTextSpacing = 1000;

// The same three keys hold text in an object spec and inside "path_text", so both places test and
// copy them through this list.
const QStringList kTextKeys { QStringLiteral("text"), QStringLiteral("runs"), QStringLiteral("paragraphs") };
const QStringList kLineEndKeys { QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2") };
// One of these is enough to rebuild the outline; convertOutline fills in the others from the
// object.
const QStringList kOutlineKeys { QStringLiteral("shape"), QStringLiteral("sides"), QStringLiteral("star_inset") };
const QStringList kGeometryKeys { QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("x"),
    QStringLiteral("y"), QStringLiteral("rotation") };

// Only presence counts: a key whose value is null is found too, which matters for keys where null
// means removal.
bool containsAny(const QJsonObject& object, const QStringList& keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return object.contains(key); });
}

/// The keys of the vocabulary's appearance entry, looked up once.
const QStringList& appearanceKeys()
{
    static const QStringList keys = vocabulary::acceptedKeys(QStringLiteral("appearance"));
    return keys;
}

/// The story content of a spec: those of "text", "runs", "paragraphs" it holds.
QJsonObject textContentOf(const QJsonObject& spec)
{
    // Keys that are absent stay absent rather than becoming null, and the object's other keys do
    // not reach the text reader.
    QJsonObject content;
    for (const QString& key : kTextKeys) {
        if (spec.contains(key))
            content.insert(key, spec.value(key));
    }
    return content;
}

/// Applies the keys of one spec to one object, step by step in the order the keys are documented;
/// the image keys of a graphic frame come between `applyBeforeImage` and `applyAfterImage`.
class ObjectKeyApplier
{
public:
    // Needs an open document, whose reference is kept for the whole run. The spec is also kept by
    // reference, so it must outlive the applier.
    ObjectKeyApplier(HeadlessSession& session, Id object, const QJsonObject& spec, bool creating, const QString& label)
        : m_session(session)
        , m_document(*session.document())
        , m_id(object)
        , m_spec(spec)
        , m_creating(creating)
        , m_label(label)
        , m_reader(spec)
    { }

    QString error;

    /// Name, layer and page, style, anchoring, text on the path, the display check, outline, line
    /// ends and path data, anchor-point edits, geometry, appearance, text and threads.
    bool applyBeforeImage()
    {
        // The chain stops at the first false, with `error` set. The order matters: the style is
        // applied before the appearance keys, so these are laid over it, and the page and the
        // outline are settled before the geometry, so the position and size are those of the
        // object in its new place and form.
        return applyName() && applyLayerAndPage() && applyObjectStyle() && applyInlineOptions()
            && applyPathText() && checkDisplay() && applyOutline() && applyPathEdits() && applyGeometry()
            && applyAppearance() && applyTextAndThreads();
    }

    /// The display quality and the flags, then the first reader error.
    bool applyAfterImage() { return applyDisplay() && applyFlags() && readerOk(); }

private:
    // ---- The protocol every step follows ----

    /// The object as the document holds it now; null when it is gone.
    const PageObject* object()
    {
        // Storing the snapshot keeps the returned pointer valid, but only until the next call of
        // this method, which may let the old snapshot go. A step that has changed the document
        // must call again to see the result.
        m_snapshot = m_document.data();
        return m_snapshot->object(m_id);
    }
    bool fail(const QString& message)
    {
        // Always false, so that a step can end with "return fail(...)".
        error = message;
        return false;
    }
    /// A core operation's answer: true goes on, false ends with "label: the core's message".
    bool done(bool ok)
    {
        return ok || fail(QStringLiteral("%1: %2").arg(m_label, m_document.lastError()));
    }
    /// As `done`, but a refusal without a message (nothing to change) goes on.
    bool doneOrUnchanged(bool ok) { return ok || m_document.lastError().isEmpty() || done(false); }
    bool readerOk() { return m_reader.ok() || fail(m_reader.error); }
    // True for a key that is set to null as well, so the steps must test for null themselves where
    // it has a meaning.
    bool has(const QString& key) const { return m_spec.contains(key); }
    /// The page transform of the current object, which maps its own coordinates to its page's.
    QTransform toPage(const PageObject& current) const { return pageTransform(*m_snapshot, current); }

    // ---- The steps ----

    bool applyName()
    {
        if (!has(QStringLiteral("name")))
            return true;
        const QString name = m_reader.text(QStringLiteral("name"), QString());
        // A name that is no text is reported at the end, as every reader error is.
        return !m_reader.ok() || done(m_document.renameObject(m_id, name));
    }

    bool applyLayerAndPage()
    {
        // A new object was already made on its layer and page, so these keys are not applied a
        // second time.
        if (m_creating)
            return true;
        if (has(QStringLiteral("layer"))) {
            QString message;
            const Id layer = m_session.resolveLayer(m_spec.value(u"layer"), message);
            if (layer == kNoId)
                return fail(message);
            if (!done(m_document.moveToLayer({ m_id }, layer)))
                return false;
        }
        if (!has(QStringLiteral("page")) && !has(QStringLiteral("master")))
            return true;
        // "page" and "master" name the same kind of target, so they are resolved together into one
        // id.
        QString message;
        const Id target = m_session.resolvePageOrMaster(m_spec, kNoId, message);
        if (target == kNoId)
            return fail(message);
        // An object already on the target page is left alone instead of asking the document for a
        // move that changes nothing.
        const PageObject* current = object();
        return !current || current->page == target || done(m_document.moveObjectsToPage({ m_id }, target));
    }

    bool applyObjectStyle()
    {
        if (!has(QStringLiteral("object_style")))
            return true;
        // Unlike a layer or a page, a style id of kNoId is no refusal here: only the false answer
        // of the reader is, and whatever id it leaves goes to the document.
        Id style = kNoId;
        QString message;
        if (!readObjectStyleRef(
                *m_document.data(), m_spec.value(u"object_style"), style, QStringLiteral("object_style"), message))
            return fail(message);
        return done(m_document.applyObjectStyle({ m_id }, style, false));
    }

    bool applyInlineOptions()
    {
        if (m_creating || !has(QStringLiteral("inline")))
            return true;
        // An object without an anchoring story is not inline, and this step cannot make it so.
        const PageObject* current = object();
        if (!current || current->anchorStory == kNoId)
            return fail(QStringLiteral("%1 is not an inline object (an object is anchored in text when it is "
                                       "created with \"inline\").")
                            .arg(m_label));
        // A value that is no object converts to an empty one, so the test for the object type
        // comes first. Exactly one key is allowed: { "y_offset": 3 } passes, while any second key
        // refuses the whole value.
        const QJsonObject options = m_spec.value(u"inline").toObject();
        if (!m_spec.value(u"inline").isObject() || options.size() != 1 || !options.contains(u"y_offset"))
            return fail(QStringLiteral("%1: of \"inline\" only { \"y_offset\": length } can be changed.").arg(m_label));
        double yOffset = 0;
        QString message;
        if (!readLength(options.value(u"y_offset"), yOffset, QStringLiteral("inline.y_offset"), message))
            return fail(message);
        // Setting the offset the object already has may be answered with false and no message,
        // which counts as success.
        return doneOrUnchanged(m_document.setInlineObjectOptions(m_id, yOffset));
    }

    bool applyPathText()
    {
        if (!has(QStringLiteral("path_text")))
            return true;
        // Groups are refused before the value is looked at, so even a null "path_text" on a group
        // is an error.
        const PageObject* current = object();
        if (current && current->kind == ObjectKind::group)
            return fail(QStringLiteral("%1: a group has no outline for text; put the text on one of its members.")
                            .arg(m_label));
        const QJsonValue value = m_spec.value(u"path_text");
        // Null removes the text from the path; when there is none the step succeeds without an
        // operation.
        if (value.isNull())
            return !current || current->textPath.story == kNoId || done(m_document.deleteTextPath(m_id));
        if (!value.isObject())
            return fail(QStringLiteral("%1: \"path_text\" must be { text | runs | paragraphs , start , end , flip , "
                                       "align , spacing } or null.")
                            .arg(m_label));
        return applyPathTextOptions(value.toObject());
    }

    bool applyPathTextOptions(const QJsonObject& pathText)
    {
        if (const QString unknown = vocabulary::unknownKeyErrorFor(
                pathText, QStringLiteral("path_text"), QStringLiteral("\"path_text\""));
            !unknown.isEmpty())
            return fail(unknown);
        // The text path is created before the options are read, because the fallbacks below and
        // the story to write into are those of the new text path.
        const PageObject* current = object();
        if (current && current->textPath.story == kNoId && !done(m_document.setTextPath(m_id) != kNoId))
            return false;
        // Creating the text path made the earlier pointer stale, so the object is fetched again.
        current = object();
        if (!current)
            return true;
        qv::model::TextPathOptions options = current->textPath;
        // A reader of its own, since the keys sit in the nested object and not in the spec that
        // m_reader reads. Its errors must therefore be checked here too; readerOk() would not see
        // them.
        ArgReader reader(pathText);
        options.start = reader.number(QStringLiteral("start"), options.start, 0, 1);
        options.end = reader.number(QStringLiteral("end"), options.end, 0, 1);
        options.flip = reader.boolean(QStringLiteral("flip"), options.flip);
        options.spacing
            = reader.number(QStringLiteral("spacing"), options.spacing, -kMaxPathTextSpacing, kMaxPathTextSpacing);
        if (!reader.ok())
            return fail(reader.error);
        QString message;
        if (pathText.contains(u"align")
            && !readEnumValue(pathText.value(u"align"), options.align, QStringLiteral("path_text.align"), message))
            return fail(message);
        // Checked on the merged values, not on the given ones: with a present end of 0.5, "start":
        // 0.8 alone is refused, and so is a start equal to the end.
        if (!(options.end > options.start))
            return fail(QStringLiteral("%1: \"path_text\" needs start < end (fractions of the path).").arg(m_label));
        if (options != current->textPath && !doneOrUnchanged(m_document.setTextPathOptions(m_id, options)))
            return false;
        if (!containsAny(pathText, kTextKeys))
            return true;
        // The text goes in last, into the story of the text path rather than the one a text frame
        // has. The longer label tells the two apart in messages.
        return writeText(options.story, textContentOf(pathText), m_label + QStringLiteral(", path_text"));
    }

    /// Reads "display" into `m_display` before any edit, since it needs the image the object has
    /// before the image keys run; false with the reader's message.
    bool checkDisplay()
    {
        if (!has(QStringLiteral("display")))
            return true;
        qv::model::ImageDisplay display {};
        QString message;
        if (!readEnumValue(m_spec.value(u"display"), display, QStringLiteral("display"), message))
            return fail(message);
        // Kept until applyDisplay runs after the image keys; the value is read early so that a bad
        // one ends the call before an image is placed.
        m_display = display;
        const PageObject* current = object();
        // An object with no image passes if the same spec brings one with "src".
        if (current && current->image.link.isEmpty() && !has(QStringLiteral("src")))
            return fail(QStringLiteral("%1: \"display\" belongs to a placed image; give \"src\".").arg(m_label));
        return true;
    }

    bool applyOutline()
    {
        if (m_creating)
            return true;
        const PageObject* current = object();
        if (!current || current->kind == ObjectKind::group)
            return true;
        // The three kinds of change run in this order, each on the result of the one before. The
        // reference handed to convertOutline points into m_snapshot, so that method must not call
        // object() while it still uses it.
        if (containsAny(m_spec, kOutlineKeys) && !convertOutline(*current))
            return false;
        if (containsAny(m_spec, kLineEndKeys) && !moveLineEnds())
            return false;
        return !has(QStringLiteral("d")) || replacePath();
    }

    bool convertOutline(const PageObject& current)
    {
        // Without "shape" the present one is kept: { "sides": 8 } turns a five-sided polygon into
        // one with eight sides. On a freeform path the kept shape is `path`, so the same spec is
        // refused below.
        qv::model::ShapeKind shape = current.shape;
        QString message;
        if (has(QStringLiteral("shape")) && !readEnumValue(m_spec.value(u"shape"), shape, QStringLiteral("shape"), message))
            return fail(message);
        if (shape == qv::model::ShapeKind::path)
            return fail(QStringLiteral("%1: \"shape\" is rectangle, ellipse or polygon.").arg(m_label));
        int sides = current.polygonSides;
        double inset = current.polygonInset;
        if (!object_edits::readPolygonKeys(m_spec, sides, inset, message))
            return fail(message);
        return done(m_document.convertShape(m_id, shape, sides, inset));
    }

    bool moveLineEnds()
    {
        const PageObject* current = object();
        // The end points are compared and replaced in page coordinates, in which "x1" to "y2" are
        // given. For a line from (10, 10) to (50, 10), "x2": 90 alone keeps the other three values
        // and ends it at (90, 10).
        const QTransform page = toPage(*current);
        QPointF ends[2];
        // A path with fewer than two points has no ends to keep, so missing keys then count as 0.
        if (!current->path.isEmpty() && current->path.constFirst().points.size() >= 2) {
            ends[0] = page.map(current->path.constFirst().points.at(0).pos);
            ends[1] = page.map(current->path.constFirst().points.at(1).pos);
        }
        ends[0] = QPointF(m_reader.length(QStringLiteral("x1"), ends[0].x()), m_reader.length(QStringLiteral("y1"), ends[0].y()));
        ends[1] = QPointF(m_reader.length(QStringLiteral("x2"), ends[1].x()), m_reader.length(QStringLiteral("y2"), ends[1].y()));
        if (!readerOk())
            return false;
        // The new path is a single subpath of two corner points in the object's own coordinates.
        // It replaces the whole path, so any further points of the old one are dropped.
        const QTransform fromPage = page.inverted();
        qv::model::Subpath line;
        for (int end = 0; end < 2; ++end)
            line.points.append(qv::model::makeCornerPoint(fromPage.map(ends[end])));
        // Lengths that were valid on the page can still overflow when they are mapped back.
        if (!object_edits::isFinitePath({ line }))
            return fail(mustBeLength(QStringLiteral("x2")));
        return done(m_document.editPath(m_id, { line }));
    }

    bool replacePath()
    {
        const QJsonValue value = m_spec.value(u"d");
        if (!value.isString())
            return fail(QStringLiteral("%1: \"d\" is SVG path data.").arg(m_label));
        QList<qv::model::Subpath> path;
        QString message;
        if (!readPathData(value.toString(), path, message))
            return fail(message);
        // The path data is given in page coordinates while editPath takes the object's own, hence
        // the inverse. The finiteness check has to follow it, since the mapping itself can
        // overflow.
        path = transformPathData(path, toPage(*object()).inverted());
        if (!object_edits::isFinitePath(path))
            return fail(QStringLiteral("\"d\": the coordinates are too large to draw."));
        return done(m_document.editPath(m_id, path));
    }

    bool applyPathEdits()
    {
        if (!has(QStringLiteral("path_edit")))
            return true;
        // Refused rather than skipped, unlike the other outline keys on creation, because "d"
        // already gives a new path in full.
        if (m_creating)
            return fail(QStringLiteral("%1: \"path_edit\" changes an existing path (modify_objects); a new path is "
                                       "given with \"d\".")
                            .arg(m_label));
        // A line is excluded although it may have a path; its ends are moved with "x1" to "y2".
        const PageObject* current = object();
        if (!current || current->shape != qv::model::ShapeKind::path || current->kind == ObjectKind::line
            || current->kind == ObjectKind::group)
            return fail(QStringLiteral("%1 is not a freeform path.").arg(m_label));
        // The entries work on one copy in turn, so each index refers to the path as the entry
        // before left it. On points P0 to P3, deleting index 1 twice removes P1 and then P2. The
        // page transform stays right throughout, because the object itself is not touched until
        // the loop is done.
        QList<qv::model::Subpath> path = current->path;
        const QTransform page = toPage(*current);
        QString message;
        for (const QJsonValue& entry : toArray(m_spec.value(u"path_edit"))) {
            if (!object_edits::applyPathEdit(path, entry, page, m_label, message))
                return fail(message);
        }
        // One operation for the whole list; when an entry is refused the copy is simply dropped.
        return done(m_document.editPath(m_id, path));
    }

    bool applyGeometry()
    {
        // Creation has already used the size and position, which leaves only the rotation to
        // apply.
        const bool anyKey = m_creating ? has(QStringLiteral("rotation")) : containsAny(m_spec, kGeometryKeys);
        if (!anyKey)
            return true;
        const PageObject* current = object();
        if (!current)
            return true;
        // The present box supplies the fallback for each missing key.
        const ObjectBox before = objectGeometry(*m_snapshot, *current);
        double x = before.x;
        double y = before.y;
        if (!m_creating) {
            x = m_reader.length(QStringLiteral("x"), before.x);
            y = m_reader.length(QStringLiteral("y"), before.y);
        }
        const double width = m_reader.length(QStringLiteral("width"), before.width);
        const double height = m_reader.length(QStringLiteral("height"), before.height);
        const double rotation = m_reader.number(QStringLiteral("rotation"), before.rotation, -kMaxRotation, kMaxRotation);
        // All five values are checked before the first change, so a bad "rotation" does not come
        // to light after the resize.
        if (!readerOk())
            return false;
        // Size, rotation and position run in this order because the first two can shift the box;
        // moving last makes the final position hold.
        if (!m_creating && (has(QStringLiteral("width")) || has(QStringLiteral("height"))) && !resize(width, height))
            return false;
        if (has(QStringLiteral("rotation")) && !rotate(rotation))
            return false;
        // Without "x" or "y" the target is the position read before the resize and the turn, so an
        // object that these shifted is brought back to it.
        return m_creating || move(x, y);
    }

    bool resize(double width, double height)
    {
        const PageObject* current = object();
        if (current->kind == ObjectKind::group)
            return fail(QStringLiteral("%1: a group has no size of its own; resize its members.").arg(m_label));
        // Written as a negated "greater than" so that a value that is not a number is refused
        // along with zero and negative sizes.
        if (!(width > 0 && height > 0))
            return fail(QStringLiteral("%1: \"width\" and \"height\" must be greater than 0.").arg(m_label));
        // The requested size is the one after scaling, while the rectangle is stored before it, so
        // each side is divided by its scale: a width of 100 at scale 2 stores 50. The absolute
        // value makes a mirrored object, with scale -2, store 50 as well. The rectangle keeps its
        // top left corner in its own coordinates.
        const qv::model::TransformParts parts = qv::model::decomposeTransform(current->transform);
        const QRectF rect(current->rect.topLeft(),
            QSizeF(width / std::max(std::abs(parts.scaleX), kMinScale), height / std::max(std::abs(parts.scaleY), kMinScale)));
        // The width is tried alone first and the height after it, so that the message names the
        // key that made the object undrawable.
        PageObject resized = *current;
        resized.rect.setWidth(rect.width());
        if (!object_edits::isDrawable(resized, resized.transform))
            return fail(mustBeLength(QStringLiteral("width")));
        resized.rect = rect;
        if (!object_edits::isDrawable(resized, resized.transform))
            return fail(mustBeLength(QStringLiteral("height")));
        return done(m_document.resizeObject(m_id, rect));
    }

    bool rotate(double rotation)
    {
        const PageObject* current = object();
        // The key gives the final angle, not a turn: an object at 10 degrees with "rotation": 30
        // is turned by 20.
        const double turn = rotation - objectGeometry(*m_snapshot, *current).rotation;
        if (std::abs(turn) <= kGeometryTolerance)
            return true;
        // The object turns about its own centre on the page. A group has no rectangle to go by, so
        // the centre of its bounds is used.
        const QPointF centre = current->kind == ObjectKind::group ? m_snapshot->bounds(m_id).center()
                                                                  : current->transform.map(current->rect.center());
        // Starting from the identity gives a transform that holds just the turn, which can be
        // tested on every leaf and then applied to the object as a whole.
        const QTransform turning = qv::model::rotateAround(QTransform(), centre, turn);
        if (!isDrawableThrough(*current, turning))
            return fail(mustBeNumber(QStringLiteral("rotation"), -kMaxRotation, kMaxRotation));
        return done(m_document.transformObjects({ m_id }, turning));
    }

    bool move(double x, double y)
    {
        const PageObject* current = object();
        // The box is read again, as the resize and the turn may have changed it since
        // applyGeometry read its own.
        const ObjectBox now = objectGeometry(*m_snapshot, *current);
        const QPointF delta(x - now.x, y - now.y);
        if (std::abs(delta.x()) <= kGeometryTolerance && std::abs(delta.y()) <= kGeometryTolerance)
            return true;
        // The horizontal part is tested on its own so that a failure there is reported as "x"; one
        // that appears only with both parts is reported as "y".
        if (!isDrawableThrough(*current, QTransform::fromTranslate(delta.x(), 0)))
            return fail(mustBeLength(QStringLiteral("x")));
        if (!isDrawableThrough(*current, QTransform::fromTranslate(delta.x(), delta.y())))
            return fail(mustBeLength(QStringLiteral("y")));
        return done(m_document.moveObjects({ m_id }, delta));
    }

    /// Whether the object (every leaf of a group) stays drawable when `change` follows its transform.
    bool isDrawableThrough(const PageObject& current, const QTransform& change) const
    {
        for (const Id leaf : m_snapshot->leafObjects(current.id)) {
            // In Qt's order the left factor acts first, so the change is applied in page space
            // after the object's own transform. Swapping the factors would turn or move the object
            // in its own coordinates.
            const PageObject* record = m_snapshot->object(leaf);
            if (record && !object_edits::isDrawable(*record, record->transform * change))
                return false;
        }
        return true;
    }

    bool applyAppearance()
    {
        if (!containsAny(m_spec, appearanceKeys()))
            return true;
        // The spec is read over the object's present appearance, and only the difference is sent
        // to the document. Repeating values the object already has gives an empty difference and
        // no operation. It is read here, after the style step, so the style's effect is part of
        // the starting point.
        const qv::model::ObjectAppearance before = m_document.data()->appearanceOf(m_id);
        qv::model::ObjectProps props = qv::model::objectStyleFromObject(before);
        QString message;
        if (!readObjectProps(m_document, m_spec, props, message))
            return fail(QStringLiteral("%1: %2").arg(m_label, message));
        qv::model::ObjectAppearance after = before;
        props.applyTo(after);
        const qv::model::ObjectProps changed = qv::model::appearanceDiff(after, before);
        return changed.isEmpty() || done(m_document.applyObjectProps({ m_id }, changed));
    }

    bool applyTextAndThreads()
    {
        const PageObject* current = object();
        if (!current || current->kind != ObjectKind::textFrame)
            return true;
        // Presence is enough, so even a null "thread_from" cannot be combined with text.
        const bool threadFrom = has(QStringLiteral("thread_from"));
        const bool text = containsAny(m_spec, kTextKeys);
        if (threadFrom && text)
            return fail(QStringLiteral("%1: a threaded frame shares the story of the frame it continues, so it takes "
                                       "no text of its own. Put the whole text into the first frame (or use set_text "
                                       "on the story).")
                            .arg(m_label));
        // The text is written before the threads change, into the story the frame has at this
        // moment. "thread_from" comes before "thread_to", so a frame given both is first joined to
        // the one before it and then continued.
        if (text && !writeText(current->story, textContentOf(m_spec), m_label))
            return false;
        if (threadFrom && !applyThreadFrom())
            return false;
        return !has(QStringLiteral("thread_to")) || applyThreadTo();
    }

    /// How many frames the current frame's story runs through.
    qsizetype threadLength()
    {
        const PageObject* current = object();
        // Uses the snapshot that object() has just stored. A missing object or story counts as no
        // frames, which the callers treat as not threaded.
        const qv::model::Story* story = current ? m_snapshot->story(current->story) : nullptr;
        return story ? story->frames.size() : 0;
    }

    bool applyThreadFrom()
    {
        const QJsonValue value = m_spec.value(u"thread_from");
        // Null takes the frame out of its thread. A story with fewer than two frames has no thread
        // to leave, so nothing is done.
        if (value.isNull())
            return threadLength() < 2 || done(m_document.removeFromThread(m_id));
        QString message;
        const Id from = m_session.resolveObject(value, message);
        if (from == kNoId)
            return fail(message);
        // Already in place: without this test the frame would be taken out of its thread and
        // joined again.
        if (m_document.data()->previousFrame(m_id) == from)
            return true;
        // A frame in another thread has to leave it first. The length is counted now, before the
        // new link is made, and a frame on its own skips this.
        if (threadLength() >= 2 && !done(m_document.removeFromThread(m_id)))
            return false;
        return done(m_document.threadFrames(from, m_id));
    }

    bool applyThreadTo()
    {
        const QJsonValue value = m_spec.value(u"thread_to");
        // Null cuts the link to the next frame; for the last frame there is nothing to cut.
        if (value.isNull())
            return m_document.data()->nextFrame(m_id) == kNoId || done(m_document.unthreadFrame(m_id));
        QString message;
        const Id to = m_session.resolveObject(value, message);
        if (to == kNoId)
            return fail(message);
        // The same call as in applyThreadFrom with the roles swapped: here this frame is the one
        // continued.
        return m_document.data()->nextFrame(m_id) == to || done(m_document.threadFrames(m_id, to));
    }

    /// Writes the story content of `content` in place of the text of `story`.
    bool writeText(Id story, const QJsonObject& content, const QString& label);

    /// Sets the display quality `checkDisplay` read, once the image keys have run.
    bool applyDisplay()
    {
        if (!m_display)
            return true;
        // The object is read again because placing an image may have changed its display quality;
        // a value that already matches needs no operation.
        const PageObject* current = object();
        return !current || current->image.display == *m_display
            || done(m_document.setDisplayPerformance({ m_id }, *m_display));
    }

    bool applyFlags()
    {
        // Each flag starts without a value, and only those the spec names are filled in, so the
        // others are handed over as unset rather than as false.
        qv::model::ObjectFlags flags;
        bool any = false;
        const auto read = [&](const QString& key, std::optional<bool>& flag) {
            if (has(key)) {
                // The fallback is only a placeholder: a value that is no boolean leaves a reader
                // error, and the check before setObjectFlags stops it from being applied.
                flag = m_reader.boolean(key, false);
                any = true;
            }
        };
        read(QStringLiteral("locked"), flags.locked);
        read(QStringLiteral("hidden"), flags.hidden);
        read(QStringLiteral("non_printing"), flags.nonPrinting);
        if (!any)
            return true;
        return readerOk() && done(m_document.setObjectFlags({ m_id }, flags));
    }

    HeadlessSession& m_session;
    qv::model::Document& m_document;
    Id m_id;
    const QJsonObject& m_spec;
    bool m_creating;
    QString m_label;
    ArgReader m_reader;
    // Owns the records that the steps point into; replaced by each call of object().
    std::shared_ptr<const qv::model::DocumentData> m_snapshot;
    std::optional<qv::model::ImageDisplay> m_display; ///< "display" as checkDisplay read it
};

bool ObjectKeyApplier::writeText(Id story, const QJsonObject& content, const QString& label)
{
    QString message;
    // The label goes to the text reader, so its message is passed on without adding the label
    // again.
    return readTextContent(m_session, story, 0, content, true, label, nullptr, message) || fail(message);
}

} // namespace

bool HeadlessSession::applyObjectKeys(
    Id object, const QJsonObject& spec, bool creating, const QString& label, QString* error)
{
    // One applier serves both halves, because the display quality read in the first is used in the
    // second, and reader errors carry over until the final check. `error` is written on failure
    // and must not be null.
    ObjectKeyApplier applier(*this, object, spec, creating, label);
    if (!applier.applyBeforeImage()) {
        *error = applier.error;
        return false;
    }
    // Fetched after the first half has run, so the object is seen with those changes. If it no
    // longer exists, the image step is skipped.
    const auto snapshot = document()->data();
    const qv::model::PageObject* current = snapshot->object(object);
    // Runs for a graphic frame whatever keys the spec holds, and writes its own message to
    // `error`.
    if (current && current->kind == qv::model::ObjectKind::graphicFrame && !placeImageInto(object, spec, label, error))
        return false;
    // Has to follow the image step, since the display quality belongs to the image that is now in
    // the frame.
    if (!applier.applyAfterImage()) {
        *error = applier.error;
        return false;
    }
    return true;
}

} // namespace qv::headless
