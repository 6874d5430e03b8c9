// arrange_objects and delete_objects. arrange_objects runs its operations in a fixed order (layer,
// page, order, align, distribute, flags, duplicate, extract content, paste into, ungroup, group),
// each the document's own operation on what the one before left, all inside the undo step
// "Arrange"; any refusal takes back the whole call.

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Readers.h"
#include "headless/describe/ObjectDescription.h"
#include "headless/session/HeadlessSession.h"
#include "headless/tools/OperationCall_p.h"
#include "model/document/Document.h"
#include "model/fragments/Fragments.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

#include <cmath>
#include <optional>

namespace qv::headless {

using qv::core::Id;
using qv::model::Document;

namespace {

// restack() casts the index of a word to ArrangeMode, so this list has to keep the order of that
// enum's values: "backward" is index 2 and becomes the mode with value 2. Moving a word here alone
// would silently select another operation.
const QStringList& arrangeOrderWords()
{
    static const QStringList words { QStringLiteral("front"), QStringLiteral("forward"),
        QStringLiteral("backward"), QStringLiteral("back") };
    return words;
}

// The indices become AlignTo values in readReference(), which starts from index 0, so the first
// word is the reference of a call that names none.
const QStringList& arrangeReferenceWords()
{
    static const QStringList words { QStringLiteral("selection"), QStringLiteral("key_object"),
        QStringLiteral("margins"), QStringLiteral("page"), QStringLiteral("spread") };
    return words;
}

const QStringList& arrangeAlignWords()
{
    static const QStringList words { QStringLiteral("left"), QStringLiteral("hcenter"),
        QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("vcenter"), QStringLiteral("bottom") };
    return words;
}

// The first six words equal those for aligning, but these indices are cast to DistributeMode and
// the others to AlignMode, so each list has to follow its own enum.
const QStringList& arrangeDistributeWords()
{
    static const QStringList words { QStringLiteral("left"), QStringLiteral("hcenter"),
        QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("vcenter"), QStringLiteral("bottom"),
        QStringLiteral("hspace"), QStringLiteral("vspace") };
    return words;
}

/// The distance each duplicate moves by default, right and down: a pica.
constexpr double kDuplicateStep = 12;
/// Most levels walked up from a frame to the groups and frames holding it, as the document keeps.
constexpr int kMaxHolderLevels = qv::model::kMaxNestingDepth;

/// The refusal of "paste_into" naming one of the objects, or an object holding one.
constexpr char kPasteIntoItselfMessage[]
    = "\"paste_into\" names the frame; \"objects\" what goes into it. They cannot be the same object.";

/// True when `frame` is one of `objects` or lies inside one of them, as a group member or as a
/// frame's content at any depth: pasting the objects into it would delete it with them.
bool heldByAny(const qv::model::DocumentData& snapshot, Id frame, const QList<Id>& objects)
{
    Id current = frame;
    // One round is for the frame itself and one for each level above it, hence the <=. The bound
    // also ends the walk should the links ever form a loop.
    for (int level = 0; level <= kMaxHolderLevels && current != qv::core::kNoId; ++level) {
        if (objects.contains(current))
            return true;
        const qv::model::PageObject* object = snapshot.object(current);
        if (!object)
            return false;
        // A group member is followed to its group; the container is looked at only for an object
        // without one. For a frame in group 7, which itself is the content of frame 3, the walk
        // visits the frame, then 7, then 3.
        current = object->group != qv::core::kNoId ? object->group : object->container;
    }
    return false;
}

/// One call of arrange_objects: the working list and the answer built so far; the reader keeps the
/// first reading error that is reported at a later step.
class ArrangeCall : public OperationCall
{
public:
    ArrangeCall(HeadlessSession& session, const QJsonObject& args)
        : OperationCall(session, args)
    { }

    /// Runs every step in order: the data and, in `finalList`, the working list at the end; or the
    /// first failure.
    HeadlessSession::Result run(QList<Id>& finalList)
    {
        // The && chain fixes the order and stops at the first step that returns false; a step not
        // asked for returns true. Steps hand objects on through m_list: pasteInto() leaves the
        // frame there, ungroup() the members and group() the new group. A call with both "ungroup"
        // and "group" therefore puts the freed members into one new group.
        const bool done = resolveList() && moveToLayer() && moveToPage() && restack() && readReference()
            && align() && distribute() && setFlags() && duplicate() && extractContent() && pasteInto()
            && ungroup() && group();
        if (!done)
            return HeadlessSession::Result::failure(m_error);
        // extractContent() and ungroup() read their flag without asking the reader for its error,
        // so a value of the wrong type there is reported here, after the other steps have run.
        if (!m_reader.ok())
            return HeadlessSession::Result::failure(m_reader.error);
        // Tested last, so a bad argument gets its own message first. Keys that only qualify
        // others, such as "align_to", and "ungroup" or "group" given as false do not count as
        // something to do.
        if (!m_ran) {
            return HeadlessSession::Result::failure(
                QStringLiteral("arrange_objects needs something to do: order, group, ungroup, align, "
                               "distribute, locked, hidden, "
                               "non_printing, layer, page, duplicate, paste_into or extract_content."));
        }
        finalList = m_list;
        return HeadlessSession::Result::success(m_data);
    }

private:
    // A key with a null value counts as given, so its step goes on to read the null instead of
    // being passed over.
    bool has(const char* key) const { return m_args.contains(QLatin1StringView(key)); }
    QJsonValue value(const char* key) const { return m_args.value(QLatin1StringView(key)); }
    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }
    /// The document's refusal of the last operation.
    bool coreFailed() { return fail(m_document.lastError()); }
    /// A word of `words` under `key`, its index in `*mode`.
    bool readWord(const QJsonValue& word, const QStringList& words, const char* key, int& mode)
    {
        return readEnum(word, words, mode, QString::fromLatin1(key), m_error);
    }
    /// Fails with the deferred reading error, when there is one.
    bool deferredOk() { return m_reader.ok() || fail(m_reader.error); }
    /// Refuses a length that moves the listed objects past what a number holds: the document
    /// would store the positions as null.
    bool checkFiniteReach(double reach, const QString& key)
    {
        // The edge farthest from the origin plus the reach limits how far out the objects can end.
        // Edges at -50 and 300 with a reach of 36 test 336; a sum too large for a double becomes
        // infinite and is refused.
        const QRectF bounds = listBounds();
        const double far = std::max({ std::abs(bounds.left()), std::abs(bounds.right()),
            std::abs(bounds.top()), std::abs(bounds.bottom()) });
        if (std::isfinite(far + std::abs(reach)))
            return true;
        // Called for its message alone, so that this refusal reads like the length reader's own;
        // the number is dropped.
        double unused = 0;
        readLength(QJsonValue(), unused, key, m_error);
        return false;
    }
    // QRectF::united() passes over a null rectangle, so starting from an empty one does not
    // stretch the result to the origin.
    QRectF listBounds() const
    {
        const auto snapshot = m_document.data();
        QRectF united;
        for (const Id id : m_list)
            united = united.united(snapshot->bounds(id));
        return united;
    }

    // Past this step m_list is never empty: the steps that replace it put in one object or a list
    // they have checked.
    bool resolveList()
    {
        m_list = m_session.resolveObjects(value("objects"), m_error);
        return !m_list.isEmpty();
    }

    bool moveToLayer()
    {
        if (!has("layer"))
            return true;
        const Id layer = m_session.resolveLayer(value("layer"), m_error);
        if (layer == qv::core::kNoId)
            return false;
        m_ran = true;
        // When the document refuses, coreFailed() takes over its message and returns false, so the
        // expression is the result of the step either way.
        return m_document.moveToLayer(m_list, layer) || coreFailed();
    }

    bool moveToPage()
    {
        if (!has("page"))
            return true;
        const Id page = m_session.resolvePage(value("page"), m_error);
        if (page == qv::core::kNoId)
            return false;
        m_ran = true;
        return m_document.moveObjectsToPage(m_list, page) || coreFailed();
    }

    bool restack()
    {
        if (!has("order"))
            return true;
        int mode = 0;
        if (!readWord(value("order"), arrangeOrderWords(), "order", mode))
            return false;
        m_ran = true;
        return m_document.arrangeObjects(m_list, static_cast<qv::model::ArrangeMode>(mode)) || coreFailed();
    }

    // Sets the reference that align() and distribute() share, so it has to run before both.
    // "key_object" wins over "align_to": with "page" and a key object the objects align to the key
    // object. A bad word is refused even when the call aligns nothing.
    bool readReference()
    {
        int reference = 0;
        if (has("align_to") && !readWord(value("align_to"), arrangeReferenceWords(), "align_to", reference))
            return false;
        m_reference = static_cast<qv::model::AlignTo>(reference);
        if (has("key_object")) {
            m_keyObject = m_session.resolveObject(value("key_object"), m_error);
            if (m_keyObject == qv::core::kNoId)
                return false;
            m_reference = qv::model::AlignTo::keyObject;
        } else if (m_reference == qv::model::AlignTo::keyObject) {
            return fail(QStringLiteral("align_to key_object needs \"key_object\"."));
        }
        return true;
    }

    bool align()
    {
        if (!has("align"))
            return true;
        m_ran = true;
        // The words apply one after another, each to the positions the one before left. A bad
        // second word is found only after the first has moved the objects, and then the whole call
        // fails.
        for (const QJsonValue& word : toArray(value("align"))) {
            int mode = 0;
            if (!readWord(word, arrangeAlignWords(), "align", mode))
                return false;
            if (!m_document.alignObjects(
                    m_list, static_cast<qv::model::AlignMode>(mode), m_reference, m_keyObject))
                return coreFailed();
        }
        return true;
    }

    bool distribute()
    {
        if (!has("distribute")) {
            return !has("spacing") || fail(QStringLiteral("\"spacing\" goes with \"distribute\"."));
        }
        int mode = 0;
        if (!readWord(value("distribute"), arrangeDistributeWords(), "distribute", mode))
            return false;
        // Stays empty without "spacing", which the document can tell from a spacing of 0.
        std::optional<double> spacing;
        if (has("spacing"))
            spacing = m_reader.length(QStringLiteral("spacing"), 0);
        // Has to come before the operation, or a spacing that could not be read would be used as
        // if it had been given.
        if (!deferredOk())
            return false;
        // Multiplying by the number of objects is a generous estimate: five objects spaced by 10
        // are tested for a reach of 50, though they have four gaps.
        if (spacing && !checkFiniteReach(*spacing * m_list.size(), QStringLiteral("spacing")))
            return false;
        // Distribution has no key object: it spaces within the selection instead.
        const qv::model::AlignTo reference
            = m_reference == qv::model::AlignTo::keyObject ? qv::model::AlignTo::selection : m_reference;
        m_ran = true;
        return m_document.distributeObjects(
                   m_list, static_cast<qv::model::DistributeMode>(mode), reference, spacing)
            || coreFailed();
    }

    bool setFlags()
    {
        // A key left out keeps its optional empty, so "locked" false, which unlocks, differs from
        // not naming the lock at all. With all three empty the step does nothing.
        qv::model::ObjectFlags flags;
        const auto read = [this](const char* key, std::optional<bool>& flag) {
            if (has(key))
                flag = m_reader.boolean(QString::fromLatin1(key), false);
        };
        read("locked", flags.locked);
        read("hidden", flags.hidden);
        read("non_printing", flags.nonPrinting);
        if (!flags.locked && !flags.hidden && !flags.nonPrinting)
            return true;
        if (!deferredOk())
            return false;
        m_ran = true;
        return m_document.setObjectFlags(m_list, flags) || coreFailed();
    }

    // The copies are reported but do not join m_list, so the later steps and the final description
    // still deal with the originals.
    bool duplicate()
    {
        if (!has("duplicate"))
            return true;
        const QJsonValue given = value("duplicate");
        if (!given.isObject())
            return fail(QStringLiteral("\"duplicate\" must be { dx , dy , count }."));
        const QJsonObject object = given.toObject();
        if (!checkKnownKeys(object, vocabulary::acceptedKeys(QStringLiteral("duplicate")),
                QStringLiteral("\"duplicate\""), m_error))
            return false;
        // A reader of its own, as the keys lie in the nested object; its errors are reported at
        // once and do not wait for a later step.
        ArgReader reader(object);
        const double dy = reader.length(QStringLiteral("dy"), kDuplicateStep);
        const double dx = reader.length(QStringLiteral("dx"), kDuplicateStep);
        const int count = reader.integer(QStringLiteral("count"), 1, 1, Document::kMaxRepeatCount);
        if (!reader.ok())
            return fail(reader.error);
        // The farthest copy decides: three copies with a step of 12 are tested for a reach of 36.
        if (!checkFiniteReach(dy * count, QStringLiteral("dy"))
            || !checkFiniteReach(dx * count, QStringLiteral("dx")))
            return false;
        m_ran = true;
        const QPointF step(dx, dy);
        const QList<Id> copies = count == 1 ? m_document.duplicateObjects(m_list, step)
                                            : m_document.stepAndRepeat(m_list, count, step);
        if (copies.isEmpty())
            return coreFailed();
        m_data.insert(QStringLiteral("copies"), idsToJson(copies));
        return true;
    }

    // Each listed object must hold content, and the first that holds none fails the call. The
    // extracted objects are only reported; m_list keeps the frames.
    bool extractContent()
    {
        if (!has("extract_content") || !m_reader.boolean(QStringLiteral("extract_content"), false))
            return true;
        m_ran = true;
        QList<Id> extracted;
        for (const Id frame : m_list) {
            // Taken anew in each round, because the extraction before it changed the document.
            const auto snapshot = m_document.data();
            const qv::model::PageObject* object = snapshot->object(frame);
            if (!object || object->content == qv::core::kNoId)
                return fail(QStringLiteral("Object %1 holds no nested content to extract.").arg(frame));
            const Id content = m_document.extractContent(frame);
            if (content == qv::core::kNoId)
                return coreFailed();
            extracted.append(content);
        }
        m_data.insert(QStringLiteral("extracted"), idsToJson(extracted));
        return true;
    }

    bool pasteInto()
    {
        if (!has("paste_into"))
            return true;
        const Id frame = m_session.resolveObject(value("paste_into"), m_error);
        if (frame == qv::core::kNoId)
            return false;
        // Tested before anything is copied: deleting the originals below would take a frame inside
        // them along, with the content just pasted.
        if (heldByAny(*m_document.data(), frame, m_list))
            return fail(QString::fromLatin1(kPasteIntoItselfMessage));
        m_ran = true;
        // The copies go in first, and the originals are deleted only once the paste has given an
        // object. Deleting first would leave nothing to copy.
        const Id content = m_document.pasteInto(frame, m_document.copyObjects(m_list));
        if (content == qv::core::kNoId || !m_document.deleteObjects(m_list))
            return coreFailed();
        m_data.insert(QStringLiteral("content"), idToJson(content));
        m_data.insert(QStringLiteral("frame"), idToJson(frame));
        // The originals are gone, so a following "ungroup" or "group" acts on the frame.
        m_list = { frame };
        return true;
    }

    bool ungroup()
    {
        if (!has("ungroup") || !m_reader.boolean(QStringLiteral("ungroup"), false))
            return true;
        m_ran = true;
        const QList<Id> members = m_document.ungroupObjects(m_list);
        if (members.isEmpty())
            return coreFailed();
        m_data.insert(QStringLiteral("ungrouped"), idsToJson(members));
        m_list = members;
        return true;
    }

    // True makes a group, a string makes one and names it, and false is the same as leaving the
    // key out. Other values are refused, null among them. A refused name fails the call although
    // the group was made.
    bool group()
    {
        if (!has("group"))
            return true;
        const QJsonValue given = value("group");
        if (given.isBool() && !given.toBool())
            return true;
        if (!given.isBool() && !given.isString())
            return fail(QStringLiteral("\"group\" is true or a name for the group."));
        m_ran = true;
        const Id group = m_document.groupObjects(m_list);
        if (group == qv::core::kNoId)
            return coreFailed();
        if (given.isString() && !m_document.renameObject(group, given.toString()))
            return coreFailed();
        m_data.insert(QStringLiteral("group"), idToJson(group));
        m_list = { group };
        return true;
    }

    QList<Id> m_list; ///< the working list
    // the answer: the objects that steps made, freed or filled, each under its step's own key
    QJsonObject m_data;
    // the message of the step that returned false
    QString m_error;
    qv::model::AlignTo m_reference = qv::model::AlignTo::selection;
    // set only when the call gives "key_object"
    Id m_keyObject = qv::core::kNoId;
    bool m_ran = false; ///< a step reached its core operation
};

} // namespace

HeadlessSession::Result HeadlessSession::arrangeObjects(const QJsonObject& args)
{
    QList<Id> ids;
    // The lambda fills `ids` only when every step succeeded; after a failure the function returns
    // before reading it.
    Result result = edit(QStringLiteral("Arrange"), [&] { return ArrangeCall(*this, args).run(ids); });
    if (!result.ok())
        return result;
    // Taken after the edit, so the descriptions show the objects as the last step left them.
    const auto snapshot = document()->data();
    QJsonArray objects;
    ThreadList threads;
    for (const Id id : ids) {
        // An id the document no longer holds is left out of the answer.
        if (snapshot->object(id))
            objects.append(describeObject(*snapshot, id, false, &threads));
    }
    result.data.insert(QStringLiteral("objects"), objects);
    // Has to follow the loop, in which describeObject() is handed the list for each object.
    threads.insertInto(result.data);
    return result;
}

HeadlessSession::Result HeadlessSession::deleteObjects(const QJsonObject& args)
{
    return edit(QStringLiteral("Delete"), [&] {
        QString error;
        // Resolved before the delete, while the objects can still be looked up; the answer gives
        // these same ids back. An empty result is a refusal, with the message in `error`.
        const QList<Id> ids = resolveObjects(args.value(QLatin1StringView("objects")), error);
        if (ids.isEmpty())
            return Result::failure(error);
        qv::model::Document& document = *this->document();
        if (!document.deleteObjects(ids))
            return Result::failure(document.lastError());
        return Result::success({ { QStringLiteral("deleted"), idsToJson(ids) } });
    });
}

} // namespace qv::headless
