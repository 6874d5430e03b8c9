// The modify_objects tool: each entry names an existing object and the keys to change, which
// applyObjectKeys applies; the whole call is one undo step.

#include "headless/session/HeadlessSession.h"

#include "headless/args/JsonHelpers.h"
#include "headless/codec/ObjectTypeNames.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/ToolDefinitions.h"

namespace qv::headless {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// The keys an entry may hold for an object of `type`: "object", then those of the type's spec
/// without the ones only creation takes.
QStringList modifiableKeys(const QString& type)
{
    QStringList keys = vocabulary::acceptedKeys(QStringLiteral("object.") + type);
    keys.removeAll(QStringLiteral("type"));
    keys.removeAll(QStringLiteral("members"));
    keys.prepend(QStringLiteral("object"));
    return keys;
}

} // namespace

HeadlessSession::Result HeadlessSession::modifyObjects(const QJsonObject& args)
{
    const QJsonArray entries = toArray(args.value(u"objects"));
    if (entries.isEmpty())
        return Result::failure(QStringLiteral("\"objects\" is a list of { object , ...keys to change }."));
    QList<Id> modified;
    const QString undoName = entries.size() == 1 ? QStringLiteral("Modify Object") : QStringLiteral("Modify Objects");
    const Result edited = edit(undoName, [&]() -> Result {
        for (qsizetype index = 0; index < entries.size(); ++index) {
            QJsonObject entry = entries.at(index).toObject();
            if (!entries.at(index).isObject() || !entry.contains(u"object"))
                return Result::failure(
                    QStringLiteral("Entry %1 must be { object , ...keys to change }.").arg(index + 1));
            QString error;
            const Id id = resolveObject(entry.value(u"object"), error);
            if (id == kNoId)
                return Result::failure(error);
            const QString type = objectTypeName(*document()->data()->object(id));
            const QString label = QStringLiteral("object %1 (%2)").arg(id).arg(type);
            if (const QString unknown = vocabulary::unknownKeyError(entry, modifiableKeys(type), label);
                !unknown.isEmpty())
                return Result::failure(unknown);
            entry.remove(u"object");
            if (!applyObjectKeys(id, entry, false, label, &error))
                return Result::failure(error);
            modified.append(id);
        }
        return Result::success();
    });
    if (!edited.ok())
        return edited;
    return describedObjects(QStringLiteral("modified"), modified);
}

} // namespace qv::headless
